// Marks a part of a figure that must never be lost from view: where scenery, a tower or the stack on
// its back covers it, the renderer draws the covered part in a flat colour over whatever covers it.
// Every mesh under the marked object counts (a marked child's own marker changes nothing).
#pragma once

#include "engine/math/Types.h"
#include "engine/scene/Component.h"

namespace engine {

class Silhouette : public Component {
  BG_COMPONENT(Silhouette, Component)

 public:
  Color color{0.35f, 0.8f, 1.0f, 1.0f};
};

}  // namespace engine
