/*
 * Runs the guide as a counter that advances one step at a time, with an arrow shown to match.
 * Creation claims the instance; start hides the arrows and begins the guide if it is not saved as
 * finished; from then on NextTutorialStep drives it. Separately, each late update finds the shown
 * arrow and places the edge hint when that arrow is out of view. Both paths depend on
 * tutorialIsActive: while it is false, step reports are ignored and no arrow counts as shown.
 */
#include "game/shell/TutorialSingleton.h"

#include <string>

#include "ecs/Ecs.h"
#include "engine/core/Errors.h"
#include "engine/scene/Scene.h"
#include "engine/store/ProgressStore.h"
#include "game/enemies/WaveComponent.h"
#include "game/frame/SavedKeys.h"
#include "game/frame/ScreenEdge.h"
#include "game/frame/SingleInstance.h"
#include "game/shell/SDKManager.h"

namespace Client {

namespace {
// The saved wave as the wave state reads it; the wave entity stands for it when there is one.
int SavedWave() {
  engine::ProgressStore& store = engine::Store();
  if (ecs::World* world = ecs::PublishedWorld()) {
    auto& waves = world->GetQuery<WaveComponent>();
    if (waves.size() > 0) return waves.Get<WaveComponent>(0).GetCurrentWave(store);
  }
  // With no world or no wave entity, a default component does the reading, so both cases go
  // through GetCurrentWave.
  return WaveComponent{}.GetCurrentWave(store);
}
}  // namespace

engine::Ref<TutorialSingleton> TutorialSingleton::Instance;

TutorialSingleton* TutorialSingleton::Live() { return LiveInstance(Instance); }

void TutorialSingleton::OnCreate() {
  if (GetScene() == nullptr) return;  // a template: never a live guide
  TutorialSingleton* live = Live();
  if (live != nullptr && live != this) {
    GetScene()->Destroy(&Object());
    return;
  }
  Instance = this;
}

void TutorialSingleton::OnStart() {
  // A duplicate that asked for its own destruction in OnCreate must not start a second guide.
  if (Live() != this) return;
  // Done before the saved flag is read, so a finished guide shows no arrow even if the scene has
  // one active.
  HideArrows();
  if (engine::Store().GetInt(kTutorialComplieteKey, 0) == 0) StartTutorial();
}

void TutorialSingleton::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void TutorialSingleton::OnLateUpdate() {
  engine::SceneNode* hint = EdgeArrow.Get();
  if (hint == nullptr || Live() != this) return;
  engine::SceneObject* shown = ShownArrow();
  const engine::Camera* camera = CameraTransform.Get();
  const engine::SceneNode* player = PlayerTransform.Get();
  // Without a shown arrow, a camera or a character there is no line to follow, so a hint left from
  // an earlier frame is hidden.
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
  // With the arrow 10 units away and the view's side crossed at 4, the arrow is out of view and
  // the hint sits 4/10 along the line; a crossing at 12 means the arrow is in view. The length
  // test also keeps the division below from dividing by zero.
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
  // At step 2 only a report of 3 advances the counter; a repeated 2 or a jump to 4 does not.
  if (stepID == currentStepTutorial + 1) {
    const int previous = currentStepTutorial;
    currentStepTutorial = stepID;
    HideArrows();
    // The report names the step just completed with the name of the step that follows it.
    if (SDKManager* sdk = SDKManager::Live()) sdk->TutorialStep(previous, stepName);
    if (arrowID == -1) return;
    ShowArrow(arrowID);
  }
  if (isFinish) {
    engine::Store().SetInt(kTutorialComplieteKey, 1);
    HideArrows();
  }
}

void TutorialSingleton::HideArrows() {
  for (const auto& arrow : arrows)
    if (engine::SceneObject* a = arrow.Get()) a->SetActive(false);
}

void TutorialSingleton::ShowArrow(int index) {
  // The bounds are tested before the element is read. A bad index or an empty reference is
  // reported and leaves the guide running without that arrow.
  if (index < 0 || static_cast<size_t>(index) >= arrows.size() ||
      arrows[static_cast<size_t>(index)].Get() == nullptr) {
    engine::ReportRuntimeError("TutorialSingleton", "no arrow " + std::to_string(index));
    return;
  }
  arrows[static_cast<size_t>(index)]->SetActive(true);
}

BG_REGISTER(TutorialSingleton, t.Field("arrows", &TutorialSingleton::arrows)
                                   .Field("currentStepTutorial", &TutorialSingleton::currentStepTutorial)
                                   .Field("tutorialIsActive", &TutorialSingleton::tutorialIsActive)
                                   .Field("EdgeArrow", &TutorialSingleton::EdgeArrow)
                                   .Field("EdgeImage", &TutorialSingleton::EdgeImage)
                                   .Field("CameraTransform", &TutorialSingleton::CameraTransform)
                                   .Field("PlayerTransform", &TutorialSingleton::PlayerTransform)
                                   .Field("EdgeSprites", &TutorialSingleton::EdgeSprites));

}  // namespace Client
