/*
 * Each late update compares the wall's health with the value of the update before, and the result
 * drives two outputs: the badge's colour and size, and, for a fallen wall, the edge arrow. The
 * badge is computed from a saved resting look, so pulses don't build on one another. The arrow is
 * shared with the pointer, so this code writes to it only while the wall is down, plus once
 * afterwards to restore its colour.
 */
#include "game/wall/WallAlarmView.h"

#include <cmath>

#include "ecs/Ecs.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "game/frame/EntityBinding.h"
#include "game/frame/ScreenEdge.h"
#include "game/wall/PointerComponent.h"
#include "game/wall/WallGenerationComponent.h"
#include "game/wall/WallHealthComponent.h"

namespace Client {

namespace {
const engine::Color kAlarmRed{1.0f, 0.22f, 0.16f, 1.0f};
}  // namespace

void WallAlarmView::OnLateUpdate() {
  ecs::World* world = ecs::PublishedWorld();
  const auto* binding = Object().GetComponent<EntityBinding>();
  if (world == nullptr || binding == nullptr) return;
  const WallHealthComponent* wall = world->TryGet<WallHealthComponent>(binding->GetEntity());
  if (wall == nullptr) return;
  const engine::Time& time = engine::GetTime();
  const int health = wall->CurrentHealth;
  // The initial -1 makes the first update only record the health, so a wall that starts damaged
  // raises no alarm. Repairs raise health and never restart the countdown.
  if (m_lastHealth >= 0 && health < m_lastHealth) m_attackLeft = attackSeconds;  // a blow landed
  m_lastHealth = health;
  m_attackLeft = std::max(0.0f, m_attackLeft - time.deltaTime);

  const bool fallen = health <= 0;
  const float beat = 0.5f + 0.5f * std::sin(time.unscaledTime * 10.0f);  // about 1.6 beats a second
  if (fallen)
    ShowBadge(1.0f, 0.15f * beat);
  else if (UnderAttack())
    ShowBadge(beat, 0.12f * beat);
  else
    ShowBadge(0.0f, 0.0f);
  // Must stay behind the null checks above: FlashEdgeArrow uses the world and the binding without
  // testing them again.
  FlashEdgeArrow(fallen, time.unscaledTime);
}

void WallAlarmView::ShowBadge(float red, float swell) {
  engine::SceneNode* node = badge.Get();
  engine::WorldText* label = badgeLabel.Get();
  if (node == nullptr || label == nullptr) return;
  // The resting colour and scale are captured only when leaving rest; reading them mid-pulse would
  // take a tinted, swollen badge as the new base.
  if (m_badgeAtRest) {
    if (red <= 0.0f && swell <= 0.0f) return;
    m_labelColour = label->GetColor();
    m_badgeScale = node->LocalScale();
  }
  m_badgeAtRest = red <= 0.0f && swell <= 0.0f;
  label->SetColor(m_labelColour + (kAlarmRed - m_labelColour) * red);
  node->SetLocalScale(m_badgeScale * (1.0f + swell));
}

void WallAlarmView::FlashEdgeArrow(bool fallen, float time) {
  ecs::World* world = ecs::PublishedWorld();
  const auto* binding = Object().GetComponent<EntityBinding>();
  const WallGenerationComponent* generation = world->TryGet<WallGenerationComponent>(binding->GetEntity());
  auto& pointers = world->GetQuery<PointerComponent>();
  if (generation == nullptr || pointers.size() == 0) return;
  engine::SceneNode* arrow = generation->PointerArrowIcon.Get();
  engine::Image* image = generation->PointerImage.Get();
  if (arrow == nullptr || image == nullptr) return;
  // White is written once, when the flashing ends.
  if (!fallen) {
    if (m_arrowFlashing) image->SetColor(engine::Color(1.0f));
    m_arrowFlashing = false;
    return;
  }
  const PointerComponent& pointer = pointers.Get<PointerComponent>(0);
  const engine::Camera* camera = pointer.CameraTransform.Get();
  const engine::SceneNode* player = pointer.PlayerTransform.Get();
  const engine::SceneNode* wallNode = generation->MainWallTransform.Get();
  if (camera == nullptr || player == nullptr || wallNode == nullptr) return;
  // The pointer's own test, without its "still standing" condition: out of view, it points the way.
  const engine::Vec3 start = player->Position();
  const engine::Vec3 toWall = wallNode->Position() - start;
  const ScreenEdge::Hit hit = ScreenEdge::FirstSideCrossing(camera->FrustumPlanes(), start, toWall);
  const float length = glm::length(toWall);
  // A zero length counts as in view, which also keeps the division below from dividing by zero. A
  // crossing at 5 on a line of 20 places the arrow a quarter of the way along.
  const bool outOfView = length > 0.0f && hit.distance < length;
  arrow->Object().SetActive(outOfView);
  if (!outOfView) return;
  arrow->SetPosition(camera->WorldToScreenPoint(start + toWall * (hit.distance / length)));
  image->SetSprite(ScreenEdge::LayOutImage(hit.edge, pointer.Sprites, *image));
  // Red, on and off three times a second.
  const bool lit = std::fmod(time * 3.0f, 1.0f) < 0.6f;
  // At time 1.1 the fraction is 0.3, so full red; at 1.25 it is 0.75, so the arrow dims to a
  // quarter opacity.
  image->SetColor(lit ? kAlarmRed : engine::Color(kAlarmRed.x, kAlarmRed.y, kAlarmRed.z, 0.25f));
  m_arrowFlashing = true;
}

BG_REGISTER(WallAlarmView, t.Field("badge", &WallAlarmView::badge)
                               .Field("badgeLabel", &WallAlarmView::badgeLabel)
                               .Field("attackSeconds", &WallAlarmView::attackSeconds));

}  // namespace Client
