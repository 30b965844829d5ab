/*
 * Defines the part and model records that the asset system fills, and the list of primitive names
 * they are checked against. Each loaded part runs through CheckPart, which reports a bad mesh name
 * or slot through the LoadContext.
 */
#include "engine/render/Model.h"

#include <algorithm>

#include "engine/assets/LoadContext.h"

namespace engine {

const std::vector<std::string>& PrimitiveMeshNames() {
  static const std::vector<std::string> names = {"box",    "bevelbox", "cylinder", "cone",
                                                 "sphere", "capsule",  "plane",    "quad"};
  return names;
}

bool IsPrimitiveMesh(std::string_view name) {
  const auto& names = PrimitiveMeshNames();
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Gaps count too: parts on slots 0 and 3 give 4, while a model without parts gives 0.
int Model::SlotCount() const {
  int n = 0;
  for (const ModelPart& p : parts)
    n = std::max(n, p.slot + 1);
  return n;
}

namespace {
void CheckPart(const ModelPart& part, LoadContext& ctx) {
  if (!IsPrimitiveMesh(part.mesh)) {
    std::string list;
    // The message is built from the same list the check uses, so the two cannot drift apart.
    for (const auto& n : PrimitiveMeshNames())
      list += (list.empty() ? "" : ", ") + n;
    ctx.Fail("mesh of a model part: one of " + list + ", not \"" + part.mesh + "\"");
  }
  if (part.slot < 0 || part.slot > 15) ctx.Fail("slot: a material slot from 0 to 15");
}
}  // namespace

BG_REGISTER_RECORD(ModelPart, t.Field("mesh", &ModelPart::mesh)
                                  .Field("position", &ModelPart::position)
                                  .Field("euler", &ModelPart::rotation)
                                  .Field("scale", &ModelPart::scale)
                                  .Field("slot", &ModelPart::slot)
                                  .Validate(&CheckPart));

BG_REGISTER_RECORD(Model, t.Field("materials", &Model::materials).Field("parts", &Model::parts));

}  // namespace engine
