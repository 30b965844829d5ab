// A guide arrow that bobs over what it points at while it is shown: down and up by `height` every
// `period` seconds, from where it was authored.
#pragma once

#include "engine/math/Types.h"
#include "engine/scene/Script.h"
#include "engine/tween/TweenFacility.h"

namespace Client {

class TutorialArrow : public engine::Script {
  BG_COMPONENT(TutorialArrow, engine::Script)

 public:
  float height = 0.6f;
  float period = 0.9f;

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Bob(bool down);
  engine::Vec3 m_rest{0.0f};
  engine::TweenHandle m_tween;
};

}  // namespace Client
