// Placeholder interface: the frame loop's entry point; the facility is being written.
#pragma once

namespace engine {

class Scene;

class TimerFacility {
 public:
  explicit TimerFacility(Scene& scene) : m_scene(scene) {}
  ~TimerFacility();
  void Update(float scaledDeltaTime, float unscaledDeltaTime);

 private:
  Scene& m_scene;
};

}  // namespace engine
