// Everything a system or a scene script needs from the ECS framework.
//
//   ecs::World world;                         // default capacities
//   ecs::Systems group(world);
//   group.Add<SceneConversionSystem>();       // first step: converts the scene in its init
//   group.Inject(&staticData);                // fields of type StaticData* (or a base) get it
//   group.OneFrame<UpgradeEntityEvent>();     // removal step at this point of every pass
//   group.Add<PlayerMoveSystem>();
//   group.Init();                             // inject all, then every init step in order
//   while (playing) group.Run();              // false when a step threw (reported once per text)
//   group.Destroy();                          // destroy steps, in order; then the world goes
//
//   struct PlayerMoveSystem : ecs::IRunSystem {
//     ECS_FIELDS((ecs::Query<PlayerMoveComponent>*) filter, (ecs::World*) world)
//     void Run() override {
//       for (int k : *filter) {                 // locked: membership holds still until the loop ends
//         PlayerMoveComponent& move = filter->Get<PlayerMoveComponent>(k);
//         world->Add<SomeEvent>(filter->GetEntity(k));
//       }
//     }
//   };
#pragma once

#include "ecs/Entity.h"
#include "ecs/Publication.h"
#include "ecs/Query.h"
#include "ecs/System.h"
#include "ecs/Systems.h"
#include "ecs/World.h"
