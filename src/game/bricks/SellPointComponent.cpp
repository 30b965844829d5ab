/*
 * Registers the sell point's fields by name and checks the loaded values. The provider inlines the
 * whole record, then its validator tests the batch size, the number of slots, the starting count
 * and the price; object references are not tested.
 */
#include "game/bricks/SellPointComponent.h"

#include <string>

#include "engine/assets/LoadContext.h"
#include "engine/math/Format.h"

namespace Client {

BG_REGISTER_RECORD(SellPointComponent, t.Field("sellPointPosition", &SellPointComponent::sellPointPosition)
                                           .Field("CurrentBrick", &SellPointComponent::CurrentBrick)
                                           .Field("MaxBricksForSale", &SellPointComponent::MaxBricksForSale)
                                           .Field("MoneyForSale", &SellPointComponent::MoneyForSale)
                                           .Field("BrickCountText", &SellPointComponent::BrickCountText)
                                           .Field("SellCubes", &SellPointComponent::SellCubes)
                                           .Field("PointMove", &SellPointComponent::PointMove));

// A sell point that could never pay, or whose batch would run out of places on the table, is an
// authoring mistake: it is refused when the scene loads rather than discovered by a player.
BG_REGISTER(SellPointComponentProvider,
            t.Inline(static_cast<SellPointComponent SellPointComponentProvider::*>(
                         &SellPointComponentProvider::value))
                .Validate([](const SellPointComponentProvider& p, engine::LoadContext& ctx) {
                  const SellPointComponent& c = p.value;
                  // SellPointSystem raises the count and then compares it with this size, so at 0
                  // every single brick would pay as a full batch.
                  if (c.MaxBricksForSale < 1)
                    ctx.Fail("SellPointComponentProvider: MaxBricksForSale must be at least 1, got " +
                             engine::ToString(c.MaxBricksForSale));
                  // Counted bricks keep their slots until the batch pays. With 4 slots and a batch
                  // of 5 started from 0, the fifth brick would find no free slot and the batch
                  // would never fill. Only the length of the list is compared, not whether each
                  // slot is set.
                  if (c.PointMove.size() < static_cast<size_t>(c.MaxBricksForSale))
                    ctx.Fail("SellPointComponentProvider: a batch of " +
                             engine::ToString(c.MaxBricksForSale) +
                             " bricks needs as many slots in PointMove, it has " +
                             engine::ToString(static_cast<int>(c.PointMove.size())));
                  // From -2, a batch of 5 would take seven bricks, though only five slots are
                  // assured. A start at or above the batch size passes, and the next brick then
                  // pays.
                  if (c.CurrentBrick < 0)
                    ctx.Fail("SellPointComponentProvider: CurrentBrick cannot start below 0, got " +
                             engine::ToString(c.CurrentBrick));
                  // Zero passes: a full batch is then cleared for no money.
                  if (c.MoneyForSale < 0)
                    ctx.Fail("SellPointComponentProvider: MoneyForSale cannot be negative, got " +
                             engine::ToString(c.MoneyForSale));
                }));

}  // namespace Client
