// The blow at an ore deposit: each call knocks one brick out of the rock onto the character's stack,
// shakes the rock and sparks the pickaxe. The character's mining animation calls it on its event
// frame, through MiningBlowReceiver, for the deposit it is mining.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/assets/FieldTraits.h"
#include "engine/render/ParticleEffect.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Script.h"

namespace Client {

class OreBricksSpawner : public engine::Script {
  BG_COMPONENT(OreBricksSpawner, engine::Script)

 public:
  /// The character's animator, read for "IsFull".
  engine::Ref<engine::Animator> _playerAnimator;
  /// Where a mined brick appears (position and rotation).
  engine::Ref<engine::SceneNode> _rockTransform;
  /// The rock's visible core, shaken at every blow.
  engine::Ref<engine::SceneNode> _rockCoreTransform;
  /// The carried brick, cloned once per blow.
  engine::TemplateRef _brickClone;
  engine::Ref<engine::ParticleEffect> _pickaxeParticleSystem;
  /// Seconds of the flight onto the stack.
  float _moveTime = 0.5f;

  /// One blow. Does nothing while the backpack is full.
  void MineBrick();
  /// The flight of a mined brick onto the stack: a lift of one unit over its landing spot
  /// (0, 0.5 × brickCount, 0) under `parent`, swelling to 1.5 on the way and settling back to 1.
  void TakeBrick(engine::SceneNode& brick, engine::SceneNode& parent, int brickCount) const;
};

}  // namespace Client
