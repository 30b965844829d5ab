// A sell point, which buys bricks in batches. Its provider refuses at load a batch size below 1 and
// fewer PointMove slots than a batch needs.
#pragma once

#include <vector>

#include "engine/assets/FieldTraits.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/UiElements.h"
#include "game/frame/ComponentProvider.h"

namespace Client {

struct SellPointComponent {
  BG_RECORD(SellPointComponent)
  /// Where the coins of a sale start from.
  engine::Ref<engine::SceneNode> sellPointPosition;
  /// Bricks handed over towards the current batch.
  int CurrentBrick = 0;
  /// Bricks in one batch; the batch pays when CurrentBrick reaches it.
  int MaxBricksForSale = 0;
  /// Money for one full batch.
  int MoneyForSale = 0;
  /// Shows the batch price.
  engine::Ref<engine::WorldText> BrickCountText;
  /// Handed-over bricks lying at the sell point.
  std::vector<engine::Ref<engine::SceneNode>> SellCubes;
  /// Where handed-over bricks are laid, one per brick.
  std::vector<engine::Ref<engine::SceneNode>> PointMove;
};

class SellPointComponentProvider : public Provider<SellPointComponent> {
  BG_COMPONENT(SellPointComponentProvider, Provider<SellPointComponent>)
};

}  // namespace Client
