// A scene object that was converted into an entity and knows it. Views, templates and component
// fields reach an entity through it.
#pragma once

#include "ecs/Entity.h"
#include "engine/scene/Script.h"

namespace Client {

class EntityBinding : public engine::Script {
  BG_COMPONENT(EntityBinding, engine::Script)

 public:
  /// The object's entity; none until the object was converted (clones: from the next pipeline pass).
  ecs::Entity GetEntity() const { return m_entity; }
  void SetEntity(ecs::Entity e) { m_entity = e; }

 private:
  ecs::Entity m_entity{};
};

/// Marks an object for conversion into an entity. `keepObject` false destroys the object once it is
/// converted (for objects that only carry data); the default keeps it, with its views and binding.
class ConvertToEntity : public engine::Script {
  BG_COMPONENT(ConvertToEntity, engine::Script)

 public:
  bool keepObject = true;
  bool IsConverted() const { return m_converted; }
  void MarkConverted() { m_converted = true; }

 private:
  bool m_converted = false;
};

}  // namespace Client
