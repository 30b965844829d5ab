// Placeholder interface: the frame loop's entry point; the facility is being written.
#pragma once

namespace engine {

class Scene;

class AnimationSystem {
 public:
  explicit AnimationSystem(Scene& scene) : m_scene(scene) {}
  ~AnimationSystem();
  void Update(float deltaTime);

 private:
  Scene& m_scene;
};

}  // namespace engine
