// The first-run guide: pointer arrows lead through mining, repairing, mining again, selling and
// buying an upgrade. The rules report progress with fixed step numbers through NextTutorialStep;
// only the step that follows the current one takes effect. Completion is saved ("TutorialCompliete")
// and every step reached is reported to analytics. While the shown arrow is out of the camera's view
// (at a fresh start the ore lies beyond the screen's side), a hint at the screen's edge points the way
// to it, like the wall pointers do.
//
// The arrow on show is the step's, unless the step cannot be made there: every frame the guide looks
// at the backpack and shows where the step can be made (a full backpack at a mining step: where the
// bricks go; a repair or a sale without the bricks for it: the ore). While it points at the wall the
// repair hint shows. After the sale, the pads the money covers pulse until the first purchase.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ecs/World.h"
#include "engine/core/Handle.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Script.h"
#include "engine/ui/UiElements.h"

namespace Client {

class TutorialSingleton : public engine::Script {
  BG_COMPONENT(TutorialSingleton, engine::Script)

 public:
  /// The instance in use; read it through Live<TutorialSingleton>(): one destroyed with an earlier
  /// scene (or during this frame) counts as none.
  static engine::Ref<TutorialSingleton> Instance;

  /// The pointer arrows; index 0 is shown when the guide starts.
  std::vector<engine::Ref<engine::SceneObject>> arrows;
  /// The edge hint: a UI node pinned where the line from the character to the shown arrow leaves the
  /// view, its image laid out per edge with `EdgeSprites` (left, right, bottom, top). Optional.
  engine::Ref<engine::SceneNode> EdgeArrow;
  engine::Ref<engine::Image> EdgeImage;
  engine::Ref<engine::Camera> CameraTransform;
  engine::Ref<engine::SceneNode> PlayerTransform;
  std::vector<std::string> EdgeSprites;
  /// Which arrow stands where: the ore, the tutorial wall's repair zone, the sell point.
  int MineArrow = 0;
  int RepairArrow = 1;
  int SellArrow = 2;
  /// The repair hint, faded in while the guide points at the wall (optional).
  engine::Ref<engine::Text> RepairHint;
  /// The stat pads (objects bound to their upgrade entity) that pulse when affordable after the sale.
  std::vector<engine::Ref<engine::SceneObject>> Pads;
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
  /// Shows the arrow of the place where the step can be made, fades the repair hint and pulses the
  /// pads, then places the edge hint, after the camera has followed the character this frame.
  void OnLateUpdate() override;

  /// Starts the guide if the game is at its first wave.
  void StartTutorial();
  /// Reports that step `stepID` has been reached; shows arrow `arrowID` (−1: none); `isFinish` saves
  /// the guide as finished and hides every arrow.
  void NextTutorialStep(int stepID, int arrowID, std::string_view stepName, bool isFinish);

 private:
  void HideArrows();
  void ShowArrow(int index);
  /// The arrow on show, if any.
  engine::SceneObject* ShownArrow() const;
  /// The arrow of the place where the current step can be made (-1: none).
  int GuidedArrow();
  int PlaceOfStep(int carried, bool full, bool wallPending, ecs::World* world) const;
  void ShowOnly(int index);
  void FadeRepairHint(bool show, float dt);
  void PulsePads(bool on, float time);
  void PlaceEdgeHint();

  int m_stepArrow = -1;   // the arrow the last step asked for
  int m_delivering = -1;  // the wall or sell arrow bricks are being taken to, -1: none
  int m_deliveringStep = 0;
  bool m_finished = false;
  bool m_hintTaken = false;  // the hint follows the guide from the first time it points at the wall
  std::vector<engine::Vec3> m_padRest;  // a pulsing pad floor's scale at rest (x < 0: not pulsing)
};

}  // namespace Client
