// Pointer routing and layout for the UI of one scene.
//
// Hit test: walk each root canvas's hierarchy in draw order (depth first, children after their
// parent, later siblings after earlier ones), skipping inactive subtrees; the last raycast target
// that contains the point is the topmost. Its object and then its ancestors are searched for an
// active script that handles pointers; that object owns the pointer until its up.
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiElements.h"

namespace engine {

namespace {

// Routes a pointer from press to release to one object. On a down, Dispatch lays out the canvases,
// finds the topmost target through Raycast and stores the handling object in m_owners under the
// pointer's id; later phases go to that owner without another hit test, wherever the pointer has
// moved. PointerOwner and IsHeld read the same map. Handlers may change the scene, so each script
// is held through a Ref that is checked before its call.
bool IsRaycastTarget(Component* c) {
  if (auto* image = SceneObject::As<Image>(c)) return image->raycastTarget && image->Enabled();
  if (auto* text = SceneObject::As<Text>(c)) return text->raycastTarget && text->Enabled();
  return false;
}

void HitWalk(SceneObject& object, Vec2 point, Component*& hit) {
  if (!object.ActiveSelf() || object.IsDestroyed()) return;
  if (const RectTransform* rect = object.GetComponent<RectTransform>()) {
    for (const auto& c : object.Components())
      if (IsRaycastTarget(c.get()) && rect->ContainsScreenPoint(point)) {
        // One match per object is enough; the children are still walked, even when the point is
        // outside this rectangle, and may overwrite the hit.
        hit = c.get();
        break;
      }
  }
  for (SceneNode* child : object.Node().Children())
    HitWalk(child->Object(), point, hit);
}

void LayoutWalk(SceneObject& object) {
  if (RectTransform* rect = object.GetComponent<RectTransform>()) rect->Sync();
  for (SceneNode* child : object.Node().Children())
    LayoutWalk(child->Object());
}

// Returns a separate list, so handlers that add or remove components do not disturb the loop that
// calls them.
std::vector<Script*> PointerScripts(SceneObject& object) {
  std::vector<Script*> out;
  for (const auto& c : object.Components()) {
    Script* s = SceneObject::As<Script>(c.get());
    if (s != nullptr && s->HandlesPointer() && s->IsActiveAndEnabled()) out.push_back(s);
  }
  return out;
}

}  // namespace

UiSystem::~UiSystem() = default;

std::vector<Canvas*> UiSystem::CanvasesInDrawOrder() const {
  std::vector<Canvas*> roots;
  for (Canvas* c : m_scene.FindAll<Canvas>()) {
    const SceneNode* parent = c->Node().Parent();
    // A nested canvas is already reached by the walk from its outer one; listing it too would
    // visit its elements twice.
    if (parent != nullptr && parent->Object().GetComponentInParent<Canvas>() != nullptr) continue;
    if (!c->Object().ActiveInHierarchy() || !c->Enabled()) continue;
    roots.push_back(c);
  }
  std::stable_sort(roots.begin(), roots.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
  return roots;
}

void UiSystem::Layout() {
  for (Canvas* c : m_scene.FindAll<Canvas>()) {
    const SceneNode* parent = c->Node().Parent();
    if (parent != nullptr && parent->Object().GetComponentInParent<Canvas>() != nullptr) continue;
    c->ApplyToNode();
    LayoutWalk(c->Object());
  }
}

Component* UiSystem::Raycast(Vec2 screenPoint) const {
  Component* hit = nullptr;
  for (Canvas* c : CanvasesInDrawOrder())
    HitWalk(c->Object(), screenPoint, hit);
  return hit;
}

SceneObject* UiSystem::PointerOwner(int pointerId) const {
  auto it = m_owners.find(pointerId);
  return it == m_owners.end() ? nullptr : it->second.Get();
}

bool UiSystem::IsHeld(const SceneObject& object) const {
  for (const auto& [id, owner] : m_owners) {
    const SceneObject* held = owner.Get();
    // Climbs from the asked object, so it counts as held when the owner is the object itself or an
    // ancestor, not a descendant.
    for (const SceneNode* n = &object.Node(); held != nullptr && n != nullptr; n = n->Parent())
      if (&n->Object() == held) return true;
  }
  return false;
}

void UiSystem::Dispatch(PointerPhase phase, const PointerEvent& event) {
  if (phase == PointerPhase::Down) {
    Layout();
    // Drops an owner left from an earlier press with this id, so a down that hits nothing leaves
    // the pointer unowned.
    m_owners.erase(event.pointerId);
    Component* hit = Raycast(event.position);
    if (hit == nullptr) return;
    // Only the topmost target and its ancestors are tried, so a target without a handler still
    // blocks whatever lies beneath it.
    for (SceneNode* n = &hit->Node(); n != nullptr; n = n->Parent()) {
      std::vector<Script*> scripts = PointerScripts(n->Object());
      if (scripts.empty()) continue;
      // Stored before the handlers run, so IsHeld and PointerOwner already see this press from
      // inside OnPointerDown.
      m_owners[event.pointerId] = Ref<SceneObject>(&n->Object());
      for (Script* s : scripts) {
        Ref<Script> alive(s);
        Scene::Guard("pointer down", [&] {
          if (alive) s->OnPointerDown(event);
        });
      }
      return;
    }
    return;
  }

  auto it = m_owners.find(event.pointerId);
  if (it == m_owners.end()) return;
  SceneObject* owner = it->second.Get();
  // The owner is read first because erasing invalidates the iterator; the entry goes before the
  // handlers run, so they see the pointer as released.
  if (phase == PointerPhase::Up) m_owners.erase(it);
  if (owner == nullptr || owner->IsDestroyed()) return;
  Layout();
  // Collected anew for each event, so a script disabled since the press gets no up; Button resets
  // its flag in OnDisable for that case.
  for (Script* s : PointerScripts(*owner)) {
    Ref<Script> alive(s);
    if (phase == PointerPhase::Drag) {
      Scene::Guard("drag", [&] {
        if (alive) s->OnDrag(event);
      });
    } else {
      Scene::Guard("pointer up", [&] {
        if (alive) s->OnPointerUp(event);
      });
    }
  }
}

}  // namespace engine
