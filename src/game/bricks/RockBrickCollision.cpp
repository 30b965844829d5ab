/*
 * Sheds bricks on a repeating timer for as long as the character is in the volume. Entering starts
 * the ticker, each tick clones one brick at the character's pose, and leaving clears the flag and
 * cancels the ticker.
 */
#include "game/bricks/RockBrickCollision.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "game/frame/Require.h"
#include "game/frame/SceneTags.h"

namespace Client {

void RockBrickCollision::OnTriggerEnter(const engine::TriggerContact& contact) {
  if (contact.otherTag != kPlayerTag) return;
  isPlayerStay = true;
  // Cancelled before the handle is overwritten, since a ticker left from an earlier entry could no
  // longer be reached through m_ticker.
  m_ticker.Cancel();
  m_ticker = engine::TimersOf(*this)
                 .Ticker(
                     takeBrickInterval, [this] { return isPlayerStay; },
                     [this] {
                       engine::LogInfo("Добыл");
                       SpawnBrick();
                     })
                 .SetOwner(this);
}

void RockBrickCollision::OnTriggerLeave(const engine::TriggerContact& contact) {
  if (contact.otherTag != kPlayerTag) return;
  // The flag is also the ticker's condition for carrying on, so it and the cancel agree that the
  // visit is over.
  isPlayerStay = false;
  m_ticker.Cancel();
}

engine::SceneNode& RockBrickCollision::SpawnBrick() {
  const engine::SceneObject& prefab = Require(bickPrefab, "RockBrickCollision.bickPrefab");
  const engine::SceneNode& at = Require(player, "RockBrickCollision.player");
  return GetScene()->Clone(prefab, at.Position(), at.Rotation()).Node();
}

BG_REGISTER(RockBrickCollision, t.Field("takeBrickInterval", &RockBrickCollision::takeBrickInterval)
                                    .Field("bickPrefab", &RockBrickCollision::bickPrefab)
                                    .Field("player", &RockBrickCollision::player));

}  // namespace Client
