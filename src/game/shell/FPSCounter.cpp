#include "game/shell/FPSCounter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/math/Format.h"

namespace Client {

void FPSCounter::OnCreate() {
  m_frameDeltaTimeArrow.fill(0.0f);
  m_lastFrameIndex = 0;
  engine::GetTime().targetFrameRate = 60;
}

void FPSCounter::OnUpdate() {
  const std::string shown = Record(engine::GetTime().unscaledDeltaTime);
  if (engine::Text* label = text.Get()) label->SetText(shown);
}

std::string FPSCounter::Record(float unscaledSeconds) {
  // A negative or non-finite time would make the sum mean nothing; it counts as no time.
  m_frameDeltaTimeArrow[m_lastFrameIndex] =
      std::isfinite(unscaledSeconds) ? std::max(0.0f, unscaledSeconds) : 0.0f;
  m_lastFrameIndex = (m_lastFrameIndex + 1) % kFrames;
  float sum = 0.0f;
  for (float t : m_frameDeltaTimeArrow)
    sum += t;
  if (!(sum > 0.0f)) return kNoRateText;
  const float rate = std::min(static_cast<float>(kFrames) / sum, static_cast<float>(kMaxShownRate));
  // Halves go to the even neighbour (the default rounding mode).
  return engine::ToString(static_cast<int>(std::nearbyint(rate))) + " FPS";
}

BG_REGISTER(FPSCounter, t.Field("text", &FPSCounter::text));

}  // namespace Client
