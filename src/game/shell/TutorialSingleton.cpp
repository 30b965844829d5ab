#include "game/shell/TutorialSingleton.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "ecs/Ecs.h"
#include "engine/core/Errors.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/store/ProgressStore.h"
#include "game/bricks/MoneyCounterComponent.h"
#include "game/bricks/PlayerBackpackController.h"
#include "game/bricks/SellPointComponent.h"
#include "game/enemies/WaveComponent.h"
#include "game/frame/EntityBinding.h"
#include "game/frame/FeatureCalls.h"
#include "game/frame/SavedKeys.h"
#include "game/frame/ScreenEdge.h"
#include "game/frame/SingleInstance.h"
#include "game/upgrades/UpgradeComponent.h"
#include "game/wall/WallHealthComponent.h"

namespace Client {

namespace {
// The saved wave as the wave state reads it; the wave entity stands for it when there is one.
int SavedWave() {
  engine::ProgressStore& store = engine::Store();
  if (ecs::World* world = ecs::PublishedWorld()) {
    auto& waves = world->GetQuery<WaveComponent>();
    if (waves.size() > 0) return waves.Get<WaveComponent>(0).GetCurrentWave(store);
  }
  return WaveComponent{}.GetCurrentWave(store);
}

// The first entity's C in the published world, null when there is none.
template <class C>
C* FirstOf(ecs::World* world) {
  if (world == nullptr) return nullptr;
  auto& query = world->GetQuery<C>();
  return query.size() > 0 ? &query.template Get<C>(0) : nullptr;
}

// Health a repair brick gives (the repair zone's rule).
constexpr int kHealthPerBrick = 10;
}  // namespace

engine::Ref<TutorialSingleton> TutorialSingleton::Instance;

void TutorialSingleton::OnCreate() {
  if (GetScene() == nullptr) return;  // a template: never a live guide
  TutorialSingleton* live = Live<TutorialSingleton>();
  if (live != nullptr && live != this) {
    GetScene()->Destroy(&Object());
    return;
  }
  Instance = this;
}

void TutorialSingleton::OnStart() {
  if (Live<TutorialSingleton>() != this) return;
  HideArrows();
  if (engine::Store().GetInt(kTutorialComplieteKey, 0) == 0) StartTutorial();
}

void TutorialSingleton::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void TutorialSingleton::OnLateUpdate() {
  if (Live<TutorialSingleton>() != this) return;
  const engine::Time& time = engine::GetTime();
  const int guided = GuidedArrow();
  if (m_stepArrow >= 0) ShowOnly(guided);
  FadeRepairHint(guided >= 0 && guided == RepairArrow, time.unscaledDeltaTime);
  PulsePads(tutorialIsActive && !m_finished && currentStepTutorial == 5, time.unscaledTime);
  PlaceEdgeHint();
}

int TutorialSingleton::GuidedArrow() {
  if (!tutorialIsActive || m_stepArrow < 0) return -1;
  ecs::World* world = ecs::PublishedWorld();
  const PlayerBackpackController* backpack = FirstOf<PlayerBackpackController>(world);
  if (backpack == nullptr) return m_stepArrow;
  const int carried = backpack->GetCurrentBricks();
  const bool full = backpack->IsMax();
  const bool wallPending = !IsSavedFlagSet(engine::Store(), kIsWallTutorialComplieteKey);
  // Bricks on their way go on to where they were sent while some are left (and the wall still takes
  // them): the first one handed over must not send the player back before the rest.
  if (m_delivering >= 0 && m_deliveringStep == currentStepTutorial && carried > 0 &&
      (m_delivering != RepairArrow || wallPending))
    return m_delivering;
  m_delivering = -1;
  const int arrow = PlaceOfStep(carried, full, wallPending, world);
  if (arrow == RepairArrow || arrow == SellArrow) {
    m_delivering = arrow;
    m_deliveringStep = currentStepTutorial;
  }
  return arrow;
}

int TutorialSingleton::PlaceOfStep(int carried, bool full, bool wallPending, ecs::World* world) const {
  switch (currentStepTutorial) {
    case 1:
    case 3:  // mining: a full backpack takes no brick, so point to where the bricks go
      if (!full) return MineArrow;
      return currentStepTutorial == 1 && wallPending ? RepairArrow : SellArrow;
    case 2: {  // the repair, once the bricks carried are enough to make the wall whole
      int missing = 0;
      if (world != nullptr) {
        auto& walls = world->GetQuery<WallHealthComponent>();
        for (int k : walls)
          if (const WallHealthComponent& w = walls.Get<WallHealthComponent>(k); w.IsTutorialWall)
            missing = std::max(0, w.MaxHealth - w.CurrentHealth);
      }
      const bool enough = carried * kHealthPerBrick >= missing;
      return carried > 0 && (full || enough) ? RepairArrow : MineArrow;
    }
    case 4: {  // the sale, once the bricks carried complete the batch
      const SellPointComponent* sell = FirstOf<SellPointComponent>(world);
      const int rest = sell != nullptr ? sell->MaxBricksForSale - sell->CurrentBrick : 1;
      return carried > 0 && (full || carried >= rest) ? SellArrow : MineArrow;
    }
    default:
      return m_stepArrow;
  }
}

void TutorialSingleton::ShowOnly(int index) {
  for (size_t i = 0; i < arrows.size(); ++i) {
    engine::SceneObject* a = arrows[i].Get();
    const bool on = static_cast<int>(i) == index;
    if (a != nullptr && a->ActiveSelf() != on) a->SetActive(on);
  }
}

void TutorialSingleton::FadeRepairHint(bool show, float dt) {
  engine::Text* hint = RepairHint.Get();
  if (hint == nullptr) return;
  // Until the guide first points at the wall the hint plays its own fade at the start.
  if (show) m_hintTaken = true;
  if (!m_hintTaken) return;
  engine::Color c = hint->GetColor();
  const float target = show ? 1.0f : 0.0f;
  const float step = dt / 0.5f;  // half a second from clear to opaque
  c.w = c.w < target ? std::min(target, c.w + step) : std::max(target, c.w - step);
  hint->SetColor(c);
}

void TutorialSingleton::PulsePads(bool on, float time) {
  const auto atRest = [](engine::Vec3 rest) { return rest.x < 0.0f; };
  if (!on && std::all_of(m_padRest.begin(), m_padRest.end(), atRest)) return;  // nothing to do or undo
  ecs::World* world = ecs::PublishedWorld();
  const MoneyCounterComponent* counter = FirstOf<MoneyCounterComponent>(world);
  const int money = counter != nullptr ? counter->GetCurrentMoney(engine::Store()) : 0;
  m_padRest.resize(Pads.size(), engine::Vec3(-1.0f));
  // A swell of a fifth of the pad and a brighter floor, a little faster than once a second.
  const float swell = 0.5f + 0.5f * std::sin(time * 7.0f);
  for (size_t i = 0; i < Pads.size(); ++i) {
    engine::SceneObject* pad = Pads[i].Get();
    auto* floor = pad != nullptr ? pad->GetComponentInChildren<engine::MeshRenderer>() : nullptr;
    if (floor == nullptr) continue;
    engine::SceneNode& node = floor->Object().Node();
    bool affordable = false;
    if (on && world != nullptr) {
      const auto* binding = pad->GetComponent<EntityBinding>();
      if (const UpgradeComponent* up =
              binding != nullptr ? world->TryGet<UpgradeComponent>(binding->GetEntity()) : nullptr)
        affordable = up->CurrentLevel < up->MaxLevel && money >= up->CurrentCost;
    }
    const bool pulsing = m_padRest[i].x >= 0.0f;
    if (!affordable && !pulsing) continue;
    if (!pulsing) m_padRest[i] = node.LocalScale();
    const float k = affordable ? swell : 0.0f;
    node.SetLocalScale(m_padRest[i] * engine::Vec3(1.0f + 0.2f * k, 1.0f, 1.0f + 0.2f * k));
    floor->tint = engine::Color(1.0f + 0.6f * k, 1.0f + 0.6f * k, 1.0f + 0.3f * k, 1.0f);
    if (!affordable) m_padRest[i] = engine::Vec3(-1.0f);  // back at rest
  }
}

void TutorialSingleton::PlaceEdgeHint() {
  engine::SceneNode* hint = EdgeArrow.Get();
  if (hint == nullptr) return;
  engine::SceneObject* shown = ShownArrow();
  const engine::Camera* camera = CameraTransform.Get();
  const engine::SceneNode* player = PlayerTransform.Get();
  if (shown == nullptr || camera == nullptr || player == nullptr) {
    hint->Object().SetActive(false);
    return;
  }
  // The same geometry as the wall pointers: where the line from the character leaves the view, if it
  // does so before reaching the arrow.
  const engine::Vec3 start = player->Position();
  const engine::Vec3 toArrow = shown->Node().Position() - start;
  const ScreenEdge::Hit hit = ScreenEdge::FirstSideCrossing(camera->FrustumPlanes(), start, toArrow);
  const float length = glm::length(toArrow);
  const bool outOfView = length > 0.0f && hit.distance < length;
  hint->Object().SetActive(outOfView);
  if (!outOfView) return;
  hint->SetPosition(camera->WorldToScreenPoint(start + toArrow * (hit.distance / length)));
  if (engine::Image* image = EdgeImage.Get())
    image->SetSprite(ScreenEdge::LayOutImage(hit.edge, EdgeSprites, *image));
}

// No index of the shown arrow is kept: the objects' own active flags are the record, and the first
// active one in list order is taken.
engine::SceneObject* TutorialSingleton::ShownArrow() const {
  if (!tutorialIsActive) return nullptr;
  for (const auto& arrow : arrows)
    if (engine::SceneObject* a = arrow.Get(); a != nullptr && a->ActiveSelf()) return a;
  return nullptr;
}

void TutorialSingleton::StartTutorial() {
  // Past the first wave the guide stays inactive, so later step reports have no effect.
  if (SavedWave() > 1) return;
  // With the wall flag saved the counter starts at 3 and the next step accepted is 4; otherwise it
  // starts at 1 and waits for 2.
  currentStepTutorial = engine::Store().GetInt(kIsWallTutorialComplieteKey, 0) != 0 ? 3 : 1;
  tutorialIsActive = true;
  ShowArrow(0);
}

void TutorialSingleton::NextTutorialStep(int stepID, int arrowID, std::string_view stepName, bool isFinish) {
  if (!tutorialIsActive) return;
  if (stepID == currentStepTutorial + 1) {
    const int previous = currentStepTutorial;
    currentStepTutorial = stepID;
    HideArrows();
    // The report names the step just completed with the name of the step that follows it.
    Call(&FeatureCalls::TutorialStep, previous, stepName);
    if (arrowID == -1) return;
    ShowArrow(arrowID);
    // The wall was made whole before its step came: the step is done, and reported in its turn.
    if (stepID == 2 && IsSavedFlagSet(engine::Store(), kIsWallTutorialComplieteKey))
      NextTutorialStep(3, 0, "WallFix", false);
  }
  if (isFinish) {
    engine::Store().SetInt(kTutorialComplieteKey, 1);
    m_finished = true;
    HideArrows();
  }
}

void TutorialSingleton::HideArrows() {
  m_stepArrow = -1;
  for (const auto& arrow : arrows)
    if (engine::SceneObject* a = arrow.Get()) a->SetActive(false);
}

void TutorialSingleton::ShowArrow(int index) {
  if (index < 0 || static_cast<size_t>(index) >= arrows.size() ||
      arrows[static_cast<size_t>(index)].Get() == nullptr) {
    engine::ReportRuntimeError("TutorialSingleton", "no arrow " + std::to_string(index));
    return;
  }
  arrows[static_cast<size_t>(index)]->SetActive(true);
  m_stepArrow = index;
}

BG_REGISTER(TutorialSingleton, t.Field("arrows", &TutorialSingleton::arrows)
                                   .Field("currentStepTutorial", &TutorialSingleton::currentStepTutorial)
                                   .Field("tutorialIsActive", &TutorialSingleton::tutorialIsActive)
                                   .Field("EdgeArrow", &TutorialSingleton::EdgeArrow)
                                   .Field("EdgeImage", &TutorialSingleton::EdgeImage)
                                   .Field("CameraTransform", &TutorialSingleton::CameraTransform)
                                   .Field("PlayerTransform", &TutorialSingleton::PlayerTransform)
                                   .Field("EdgeSprites", &TutorialSingleton::EdgeSprites)
                                   .Field("MineArrow", &TutorialSingleton::MineArrow)
                                   .Field("RepairArrow", &TutorialSingleton::RepairArrow)
                                   .Field("SellArrow", &TutorialSingleton::SellArrow)
                                   .Field("RepairHint", &TutorialSingleton::RepairHint)
                                   .Field("Pads", &TutorialSingleton::Pads));

}  // namespace Client
