// Placeholder interface: the frame loop's entry point; the facility is being written.
#pragma once

namespace engine {

class Scene;

class PhysicsWorld {
 public:
  explicit PhysicsWorld(Scene& scene) : m_scene(scene) {}
  ~PhysicsWorld();
  void Step(float fixedDeltaTime);

 private:
  Scene& m_scene;
};

}  // namespace engine
