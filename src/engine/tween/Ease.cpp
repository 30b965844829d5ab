/*
 * Turns a tween's linear progress into eased progress with one polynomial per curve; the out and
 * in-out curves also use u = 1 - t, the distance left to the end.
 */
#include "engine/tween/Ease.h"

namespace engine {

namespace {
constexpr float kBack = 1.70158f;
}

float EaseValue(Ease ease, float t) {
  if (!(t > 0.0f)) return 0.0f;  // also maps NaN to the start
  if (t >= 1.0f) return 1.0f;
  const float u = 1.0f - t;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1.0f - u * u;
    case Ease::InOutQuad:
      // The halves meet at t = 0.5: 2 * 0.25 and 1 - 2 * 0.25 both give 0.5.
      return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * u * u;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      return 1.0f - u * u * u;
    case Ease::InOutCubic:
      return t < 0.5f ? 4.0f * t * t * t : 1.0f - 4.0f * u * u * u;
    case Ease::InQuart:
      return t * t * t * t;
    case Ease::OutQuart:
      return 1.0f - u * u * u * u;
    case Ease::InOutQuart:
      return t < 0.5f ? 8.0f * t * t * t * t : 1.0f - 8.0f * u * u * u * u;
    case Ease::InBack:
      // Dips below zero first: t = 0.5 gives 0.25 * (1.35079 - 1.70158), about -0.088.
      return t * t * ((kBack + 1.0f) * t - kBack);
    case Ease::OutBack:
      return 1.0f - u * u * ((kBack + 1.0f) * u - kBack);
  }
  return t;
}

}  // namespace engine
