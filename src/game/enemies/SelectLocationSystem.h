// The scenery: three looks in turn, one per ten waves (waves 1-9 the first, 10-19 the second, 20-29
// the third, 30 the first again). A look is the ground's third material slot and one decoration set
// shown with the others hidden. It is applied at start (the location entity is authored with its
// ChangeLocationEvent) and whenever WaveSystem starts a wave 10, 20, ... earlier in the pass.
#pragma once

#include "ecs/Ecs.h"
#include "engine/store/ProgressStore.h"
#include "game/enemies/SelectLocationComponent.h"
#include "game/frame/Events.h"

namespace Client {

class SelectLocationSystem : public ecs::IInitSystem, public ecs::IRunSystem {
 public:
  /// How many looks the scenery cycles through.
  static constexpr int kLookCount = 3;
  /// The ground's material slot that carries the look.
  static constexpr int kGroundSlot = 2;

  ECS_FIELDS((ecs::Query<SelectLocationComponent, ChangeLocationEvent>*)selectLocationFilter,
             (engine::ProgressStore*)store)
  void Init() override;
  void Run() override;

  /// The look of a wave number: (wave / 10) mod 3, with a wave below 1 read as 1 (as the waves read
  /// it), so that no stored number, however damaged, indexes outside the looks.
  static int LookIndex(int currentWave);
  /// Applies the look of `currentWave`. Throws std::runtime_error when the look has no material or
  /// there is no ground renderer (the scene is authored with both).
  static void ChangeLocation(SelectLocationComponent& location, int currentWave);

 private:
  void ApplyAll();
};

}  // namespace Client
