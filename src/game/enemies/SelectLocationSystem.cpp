#include "game/enemies/SelectLocationSystem.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/math/Format.h"
#include "game/frame/Require.h"
#include "game/frame/SavedKeys.h"

namespace Client {

void SelectLocationSystem::Init() { ApplyAll(); }

void SelectLocationSystem::Run() { ApplyAll(); }

void SelectLocationSystem::ApplyAll() {
  if (selectLocationFilter->empty()) return;
  const int wave = SavedWave(*store);
  for (int k : *selectLocationFilter)
    ChangeLocation(selectLocationFilter->Get<SelectLocationComponent>(k), wave);
}

// Integer division drops the units: wave 47 gives 4, and 4 % 3 = 1, the second look. A stored 0 or
// -5 is read as wave 1 and gives look 0.
int SelectLocationSystem::LookIndex(int currentWave) {
  const int wave = std::max(1, currentWave);
  // Non-negative whatever the sign: the index picks a material and must stay inside the looks.
  return ((wave / 10) % kLookCount + kLookCount) % kLookCount;
}

void SelectLocationSystem::ChangeLocation(SelectLocationComponent& location, int currentWave) {
  const int look = LookIndex(currentWave);
  engine::MeshRenderer& ground =
      Require(location.LocationMeshRenderer, "SelectLocationComponent.LocationMeshRenderer");
  // Checked before the first change, so a throw leaves both ground and decorations as they were.
  if (look >= static_cast<int>(location.Materials.size()) || !location.Materials[look])
    throw std::runtime_error("missing reference: SelectLocationComponent.Materials[" +
                             engine::ToString(look) + "]");
  // The whole list is read, one slot replaced and the list set again, so the other slots keep
  // their materials.
  std::vector<engine::AssetRef<engine::Material>> materials = ground.Materials();
  // A list shorter than the slot is padded with empty entries, which draw the model's own materials.
  if (static_cast<int>(materials.size()) <= kGroundSlot) materials.resize(kGroundSlot + 1);
  materials[kGroundSlot] = location.Materials[look];
  ground.SetMaterials(std::move(materials));
  // Fewer sets than looks is allowed: with two sets and look 2, both are hidden. Empty entries are
  // skipped.
  for (size_t j = 0; j < location.DecoretionsObjects.size(); ++j)
    if (engine::SceneObject* set = location.DecoretionsObjects[j].Get())
      set->SetActive(static_cast<int>(j) == look);
}

}  // namespace Client
