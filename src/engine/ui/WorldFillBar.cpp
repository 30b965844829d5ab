/*
 * Turns the fill amount of the Image on the same object into node scale and offset, measured from
 * the position stored at creation.
 */
#include "engine/ui/WorldFillBar.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/UiElements.h"

namespace engine {

void WorldFillBar::OnCreate() { m_rest = Node().LocalPosition(); }

void WorldFillBar::OnLateUpdate() {
  const Image* image = Object().GetComponent<Image>();
  if (image == nullptr) return;
  const float fill = image->FillAmount();
  SceneNode& node = Node();
  Vec3 scale = node.LocalScale();
  scale.x = width * (fill > 0.0f ? fill : 0.0001f);  // a zero scale would collapse the matrix
  node.SetLocalScale(scale);
  // Computed from m_rest, so shifts never add up. With width 2 and fill 0.25, a centred unit mesh
  // is 0.5 long and moves by -0.75, spanning -1 to -0.5.
  node.SetLocalPosition(m_rest + Vec3((fill - 1.0f) * width * 0.5f, 0.0f, 0.0f));
}

BG_REGISTER(WorldFillBar, t.Field("width", &WorldFillBar::width));

}  // namespace engine
