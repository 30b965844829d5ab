// The first-run guide: pointer arrows lead through mining, repairing, mining again, selling and
// buying an upgrade. The rules report progress with fixed step numbers through NextTutorialStep;
// only the step that follows the current one takes effect. Completion is saved ("TutorialCompliete")
// and every step reached is reported to analytics.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Script.h"

namespace Client {

class TutorialSingleton : public engine::Script {
  BG_COMPONENT(TutorialSingleton, engine::Script)

 public:
  /// The instance in use; read it through Live(): one destroyed with an earlier scene (or during
  /// this frame) counts as none.
  static engine::Ref<TutorialSingleton> Instance;
  static TutorialSingleton* Live();

  /// The pointer arrows; index 0 is shown when the guide starts.
  std::vector<engine::Ref<engine::SceneObject>> arrows;
  /// The last step reached.
  int currentStepTutorial = 0;
  /// The guide is running (false until StartTutorial starts it).
  bool tutorialIsActive = false;

  /// Registers this object as Instance at creation, so rules that report during the pipeline's first
  /// initialisation already find it; a second instance destroys its own object.
  void OnCreate() override;
  /// Starts the guide unless it was finished in an earlier run.
  void OnStart() override;
  void OnDestroy() override;

  /// Starts the guide if the game is at its first wave.
  void StartTutorial();
  /// Reports that step `stepID` has been reached; shows arrow `arrowID` (−1: none); `isFinish` saves
  /// the guide as finished and hides every arrow.
  void NextTutorialStep(int stepID, int arrowID, std::string_view stepName, bool isFinish);

 private:
  void HideArrows();
  void ShowArrow(int index);
};

}  // namespace Client
