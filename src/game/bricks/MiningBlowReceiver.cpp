/*
 * Keeps a weak reference to one deposit and forwards each animation hit to it; with none set, or
 * once it is destroyed, a hit is silent and mines nothing.
 */
#include "game/bricks/MiningBlowReceiver.h"

#include "game/bricks/OreBricksSpawner.h"
#include "game/frame/Sounds.h"

namespace Client {

void MiningBlowReceiver::OnMiningHit() {
  if (OreBricksSpawner* deposit = m_deposit.Get()) {
    // Played before MineBrick makes its own full-backpack check, so a blow that yields no brick is
    // still heard.
    engine::Audio().Play(Sfx::kMiningBlow);
    deposit->MineBrick();
  }
}

void MiningBlowReceiver::SetDeposit(OreBricksSpawner* deposit) { m_deposit = deposit; }

void MiningBlowReceiver::ClearDeposit(const OreBricksSpawner* deposit) {
  if (m_deposit.Get() == deposit) m_deposit = nullptr;
}

BG_REGISTER(MiningBlowReceiver, t.Method("OnMiningHit", &MiningBlowReceiver::OnMiningHit));

}  // namespace Client
