#include "game/bricks/SellPointComponent.h"

namespace Client {

BG_REGISTER_RECORD(SellPointComponent, t.Field("sellPointPosition", &SellPointComponent::sellPointPosition)
                                           .Field("CurrentBrick", &SellPointComponent::CurrentBrick)
                                           .Field("MaxBricksForSale", &SellPointComponent::MaxBricksForSale)
                                           .Field("MoneyForSale", &SellPointComponent::MoneyForSale)
                                           .Field("BrickCountText", &SellPointComponent::BrickCountText)
                                           .Field("SellCubes", &SellPointComponent::SellCubes)
                                           .Field("PointMove", &SellPointComponent::PointMove));
BG_REGISTER_PROVIDER(SellPointComponentProvider);

}  // namespace Client
