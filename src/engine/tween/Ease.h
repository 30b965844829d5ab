// Easing curves of the tween facility: maps of normalised time t in [0, 1] to progress.
// Every curve maps 0 to 0 and 1 to 1; the Back curves leave [0, 1] on the way (overshoot).
// Standard polynomial forms; Back uses the usual overshoot constant 1.70158.
#pragma once

namespace engine {

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InBack,
  OutBack,
};

/// The curve a tween uses unless told otherwise: a gentle ease-out, fast start and soft landing.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

/// Progress at normalised time t. t is clamped to [0, 1]; the result may leave [0, 1] for Back curves.
float EaseValue(Ease ease, float t);

}  // namespace engine
