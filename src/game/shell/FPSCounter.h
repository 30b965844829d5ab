// The frame-rate label: the rate over the last 50 frames, on real (unscaled) time, so the lose
// screen's slow motion does not make it read a hundred times too high.
#pragma once

#include <array>
#include <string>

#include "engine/scene/Script.h"
#include "engine/ui/UiElements.h"

namespace Client {

class FPSCounter : public engine::Script {
  BG_COMPONENT(FPSCounter, engine::Script)

 public:
  static constexpr int kFrames = 50;
  /// Shown until a frame with a measurable time was recorded (the rate of no time is no number).
  static constexpr const char* kNoRateText = "-- FPS";
  /// The highest rate shown: the first frames are averaged with the ring's zeros and read high.
  static constexpr int kMaxShownRate = 999;

  engine::Ref<engine::Text> text;

  void OnCreate() override;
  void OnUpdate() override;

  /// Records one frame's real seconds and returns the label's text.
  std::string Record(float unscaledSeconds);

 private:
  int m_lastFrameIndex = 0;
  std::array<float, kFrames> m_frameDeltaTimeArrow{};
};

}  // namespace Client
