// Scene-side carriers of components: a provider on an object marked for conversion (ConvertToEntity)
// hands its authored component to the object's entity when the scene is converted, then leaves.
//
//   // PlayerMoveComponentProvider.h
//   class PlayerMoveComponentProvider : public Client::Provider<Client::PlayerMoveComponent> {
//     BG_COMPONENT(PlayerMoveComponentProvider, Client::Provider<Client::PlayerMoveComponent>)
//   };
//   // .cpp
//   BG_REGISTER_PROVIDER(PlayerMoveComponentProvider);
//
// The provider's JSON fields are the component's own fields, flat: {"type": "PlayerMoveComponentProvider",
// "MoveSpeed": 5, ...}.
#pragma once

#include "ecs/Ecs.h"
#include "engine/scene/Script.h"

namespace Client {

class ComponentProvider : public engine::Script {
  BG_COMPONENT(ComponentProvider, engine::Script)

 public:
  /// Gives the entity this provider's component (scene conversion; runs once).
  virtual void Convert(ecs::World& world, ecs::Entity entity) = 0;
};

/// A provider of a data component (or of a tag or event: an empty struct with no fields).
template <class C>
class Provider : public ComponentProvider {
 public:
  C value{};
  void Convert(ecs::World& world, ecs::Entity entity) override { world.Add<C>(entity, value); }
};

}  // namespace Client

/// Registers a provider of a component that is a registered record: its fields, flat.
#define BG_REGISTER_PROVIDER(Class) \
  BG_REGISTER(Class, t.Inline(static_cast<decltype(Class::value) Class::*>(&Class::value)))
/// Registers a provider of a tag or an event (no fields).
#define BG_REGISTER_TAG_PROVIDER(Class) BG_REGISTER(Class, (void)0)
