/*
 * Registers the wall's generation record and its provider by name with the engine's type registry;
 * the rest is plain data in the header.
 */
#include "game/wall/WallGenerationComponent.h"

namespace Client {

// All fourteen members are listed, the working state (both brick lists, CurrentOffset,
// CreateColunm) beside the settings. Each string repeats its member's spelling, "Colunm" included,
// so a rename of the member alone leaves the registered name as it was. A member added to the
// struct needs its own line here.
BG_REGISTER_RECORD(WallGenerationComponent,
                   t.Field("MissingBrick", &WallGenerationComponent::MissingBrick)
                       .Field("CurrentBrick", &WallGenerationComponent::CurrentBrick)
                       .Field("BrickPrefab", &WallGenerationComponent::BrickPrefab)
                       .Field("FlyBrick", &WallGenerationComponent::FlyBrick)
                       .Field("Parent", &WallGenerationComponent::Parent)
                       .Field("MainWallTransform", &WallGenerationComponent::MainWallTransform)
                       .Field("PointerArrowIcon", &WallGenerationComponent::PointerArrowIcon)
                       .Field("PointerImage", &WallGenerationComponent::PointerImage)
                       .Field("ColumnCount", &WallGenerationComponent::ColumnCount)
                       .Field("BricksInRow", &WallGenerationComponent::BricksInRow)
                       .Field("offsetForColunm", &WallGenerationComponent::offsetForColunm)
                       .Field("offsetVector", &WallGenerationComponent::offsetVector)
                       .Field("CurrentOffset", &WallGenerationComponent::CurrentOffset)
                       .Field("CreateColunm", &WallGenerationComponent::CreateColunm));
BG_REGISTER_PROVIDER(WallGenerationComponentProvider);

}  // namespace Client
