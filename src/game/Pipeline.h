// The game's whole pass, declared in one place: the scene conversion step, the objects offered for
// injection, the one-frame removals and every game system, in order. This is the only file that
// includes every feature folder.
#pragma once

#include "ecs/Ecs.h"

namespace engine {
class AudioService;
class ProgressStore;
class Vibrator;
class Scene;
struct Time;
}  // namespace engine

namespace Client {

class SceneData;
struct RuntimeData;
struct StaticData;

/// What a pass is built from: the scene it converts and the shared objects its systems may declare.
/// Every object must outlive the group.
struct PassInputs {
  engine::Scene& scene;
  const StaticData& configuration;
  SceneData& sceneData;
  RuntimeData& runtimeData;
  engine::Time& time;
  engine::ProgressStore& store;
  engine::AudioService& audio;
  engine::Vibrator& vibration;
};

/// Fills an empty group with the whole pass, in order. Init is left to the caller.
void BuildPass(ecs::Systems& group, const PassInputs& inputs);

}  // namespace Client
