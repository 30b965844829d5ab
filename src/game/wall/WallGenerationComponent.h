// A wall built from courses of bricks.
#pragma once

#include <vector>

#include "engine/assets/FieldTraits.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/render/ParticleEffect.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UiElements.h"
#include "game/frame/ComponentProvider.h"

namespace Client {

struct WallGenerationComponent {
  BG_RECORD(WallGenerationComponent)
  /// Bricks hidden by damage, waiting to be shown again.
  std::vector<engine::Ref<engine::SceneNode>> MissingBrick;
  /// Bricks shown.
  std::vector<engine::Ref<engine::SceneNode>> CurrentBrick;
  engine::TemplateRef BrickPrefab;
  /// Cloned where a brick is knocked out.
  engine::Ref<engine::ParticleEffect> FlyBrick;
  engine::Ref<engine::SceneNode> Parent;
  /// The wall as a whole; the pointer aims at it.
  engine::Ref<engine::SceneNode> MainWallTransform;
  engine::Ref<engine::SceneNode> PointerArrowIcon;
  engine::Ref<engine::Image> PointerImage;
  /// Courses to lay.
  int ColumnCount = 0;
  /// Bricks per course.
  int BricksInRow = 0;
  /// x start of every other course (staggering).
  float offsetForColunm = 0.0f;
  /// Step from one course to the next (y and z are used).
  engine::Vec3 offsetVector{0.0f};
  /// Placement cursor, kept between rebuilds.
  engine::Vec3 CurrentOffset{0.0f};
  /// Courses laid so far.
  int CreateColunm = 0;
};

class WallGenerationComponentProvider : public Provider<WallGenerationComponent> {
  BG_COMPONENT(WallGenerationComponentProvider, Provider<WallGenerationComponent>)
};

}  // namespace Client
