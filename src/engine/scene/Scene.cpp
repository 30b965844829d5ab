// Scene: object ownership, the script lists of the frame, end-of-frame destruction and cloning.
//
// Objects live in one creation-ordered list. Components are indexed per type (and per base type) so
// facilities can enumerate colliders, animators, renderers... without walking the hierarchy.
// Destruction is deferred: Destroy() marks a subtree; EndOfFrame() delivers OnDisable/OnDestroy,
// tells removal listeners, compacts the lists in one pass and deletes, so handles go none at once.
#include "engine/scene/Scene.h"

#include <algorithm>
#include <unordered_set>

#include "engine/anim/AnimationSystem.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/timer/TimerFacility.h"
#include "engine/tween/TweenFacility.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {
// Stands in for a type with no entry in the registry, so ComponentsOfType can return a reference
// in either case.
const std::vector<Component*> kNoComponents;

// Strict order of all script passes: lower executionOrder first, ties by sequence number. With
// orders 0, -10, 0 and sequences 1, 2, 3 the scripts run as 2, 1, 3. RegisterScript,
// UnregisterScript and RunPendingStarts must all use this same order.
bool ScriptBefore(const Script* a, const Script* b, uint64_t seqA, uint64_t seqB) {
  const int oa = a->Type().executionOrder;
  const int ob = b->Type().executionOrder;
  if (oa != ob) return oa < ob;
  return seqA < seqB;
}
}  // namespace

// A template store gets the same facilities, but its objects are never marked activated by
// CreateObject or Activate, so no component hook runs from there.
Scene::Scene(bool templateStore) : m_templateStore(templateStore) {
  m_physics = std::make_unique<PhysicsWorld>(*this);
  m_animation = std::make_unique<AnimationSystem>(*this);
  m_tweens = std::make_unique<TweenFacility>(*this);
  m_timers = std::make_unique<TimerFacility>(*this);
  m_ui = std::make_unique<UiSystem>(*this);
}

Scene::~Scene() {
  // Scripts see their scene torn down like an end-of-frame destroy of every root.
  for (SceneObject* root : Roots())
    Destroy(root);
  // The zero time step skips the delayed destroys; nothing is lost, since every root and its
  // subtree has just been queued. The facilities must still exist here, because the callbacks and
  // removal listeners run inside this call.
  EndOfFrame(0.0f);
  // Facilities go before the (now empty) object list.
  m_ui.reset();
  // Facilities go in the reverse of the order the constructor made them.
  m_timers.reset();
  m_tweens.reset();
  m_animation.reset();
  m_physics.reset();
  m_objects.clear();
}

// The object counts as activated from the start, having no components yet that would need
// OnCreated. Contrast CreateObjectInactive, which leaves that to a later Activate.
SceneObject& Scene::CreateObject(std::string name, SceneNode* parent) {
  auto owned = std::make_unique<SceneObject>(std::move(name));
  SceneObject& obj = *owned;
  obj.m_scene = this;
  AddObject(std::move(owned));
  if (parent != nullptr) obj.Node().SetParent(parent, false);
  if (!m_templateStore) obj.m_activated = true;
  return obj;
}

// For callers that fill the object first: m_activated stays as constructed until Activate runs
// over the subtree.
SceneObject& Scene::CreateObjectInactive(std::string name, SceneNode* parent) {
  auto owned = std::make_unique<SceneObject>(std::move(name));
  SceneObject& obj = *owned;
  obj.m_scene = this;
  AddObject(std::move(owned));
  if (parent != nullptr) obj.Node().SetParent(parent, false);
  return obj;
}

// Numbers rise and objects are only appended, so m_objects stays sorted by m_sequence.
// RemoveObjects relies on that for its binary search.
void Scene::AddObject(std::unique_ptr<SceneObject> object) {
  object->m_sequence = m_nextObjectSequence++;
  m_objects.push_back(std::move(object));
}

// Lists the component under its own type and each base type, such as a Trail under both Trail and
// Component. It carries one order number in all of these lists, which keeps each list ascending
// for the search in Unlist.
void Scene::Register(Component& c) {
  c.m_registryOrder = m_nextRegistryOrder++;
  for (const TypeInfo* t = &c.Type(); t != nullptr; t = t->base)
    m_registry[t].push_back(&c);
}

// Lists only grow at the end, so each is sorted by the order it was listed in: a doomed component
// is found by binary search, and a list is closed up from its first doomed entry on. What a frame
// destroys is mostly what it made lately (bullets, coins), so this touches the tails of the lists it
// is in, where a sweep of every list would read every component of the scene.
void Scene::Unlist(const std::vector<Component*>& doomed) {
  // A place to empty, kept as list and index; the entries are cleared only when all searches are
  // done.
  struct Hit {
    std::vector<Component*>* list;
    size_t index;
  };
  std::vector<Hit> hits;
  for (Component* c : doomed) {
    for (const TypeInfo* t = &c->Type(); t != nullptr; t = t->base) {
      auto it = m_registry.find(t);
      if (it == m_registry.end()) continue;
      std::vector<Component*>& list = it->second;
      auto pos =
          std::lower_bound(list.begin(), list.end(), c->m_registryOrder,
                           [](const Component* e, uint64_t order) { return e->m_registryOrder < order; });
      // The binary search is only a shortcut: if it does not land on the component itself, the
      // whole list is searched, and a component that is not listed adds no hit.
      if (pos == list.end() || *pos != c) pos = std::find(list.begin(), list.end(), c);
      if (pos != list.end()) hits.push_back({&list, static_cast<size_t>(pos - list.begin())});
    }
  }
  // Searched first, emptied after: a search must not meet an emptied entry.
  for (const Hit& h : hits)
    (*h.list)[h.index] = nullptr;
  // Groups the hits by list with the lowest index first. std::less is used because it gives a
  // total order even for pointers to unrelated objects.
  std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
    return a.list != b.list ? std::less<>()(a.list, b.list) : a.index < b.index;
  });
  for (size_t k = 0; k < hits.size(); ++k) {
    if (k > 0 && hits[k].list == hits[k - 1].list) continue;  // the first (lowest) hit of each list
    std::vector<Component*>& list = *hits[k].list;
    // One sweep closes all gaps of a list and keeps the survivors' order. With 9 entries and hits
    // at 5 and 7, entries 6 and 8 move to 5 and 6, and entries 0 to 4 are not touched.
    list.erase(std::remove(list.begin() + static_cast<std::ptrdiff_t>(hits[k].index), list.end(), nullptr),
               list.end());
  }
}

// Deletes the objects, as m_objects owns them. The caller must have set m_removing on each one
// first: the list given here only tells where the sweep starts, while the flag decides what goes.
void Scene::RemoveObjects(const std::vector<SceneObject*>& doomed) {
  if (doomed.empty()) return;
  size_t first = m_objects.size();
  for (SceneObject* o : doomed) {
    auto pos = std::lower_bound(
        m_objects.begin(), m_objects.end(), o->m_sequence,
        [](const std::unique_ptr<SceneObject>& e, uint64_t sequence) { return e->m_sequence < sequence; });
    if (pos == m_objects.end() || pos->get() != o)
      pos = std::find_if(m_objects.begin(), m_objects.end(),
                         [o](const std::unique_ptr<SceneObject>& e) { return e.get() == o; });
    // Keeps the lowest doomed position. With 1000 objects and doomed ones at 990 and 995, the
    // sweep reads only the last 10.
    if (pos != m_objects.end()) first = std::min(first, static_cast<size_t>(pos - m_objects.begin()));
  }
  if (first == m_objects.size()) return;
  m_objects.erase(std::remove_if(m_objects.begin() + static_cast<std::ptrdiff_t>(first), m_objects.end(),
                                 [](const std::unique_ptr<SceneObject>& o) { return o->m_removing; }),
                  m_objects.end());
}

// Includes derived types and disabled components, since Register looks at neither. The reference
// is to the live list: creating components may reallocate it and end-of-frame removal shrinks it,
// so a loop that can cause either needs its own copy.
const std::vector<Component*>& Scene::ComponentsOfType(const TypeInfo& type) const {
  auto it = m_registry.find(&type);
  return it == m_registry.end() ? kNoComponents : it->second;
}

void Scene::RegisterScript(Script& s) {
  // Zero means not numbered yet. A script registered again keeps its number and so returns to its
  // old place among scripts of equal executionOrder.
  if (s.m_sequence == 0) s.m_sequence = m_nextSequence++;
  s.m_frameCallbacks = s.Type().frameCallbacks;
  auto pos = std::upper_bound(m_scripts.begin(), m_scripts.end(), &s, [](const Script* a, const Script* b) {
    if (b == nullptr) return true;
    return ScriptBefore(a, b, a->m_sequence, b->m_sequence);
  });
  m_scripts.insert(pos, &s);
  // Every edit of m_scripts must raise the revision, or RunScripts would go on using a cached pick
  // that lacks new scripts or still points at removed ones.
  ++m_scriptsRevision;
}

void Scene::UnregisterScript(Script& s) {
  // The list is sorted as RegisterScript keeps it.
  auto pos = std::lower_bound(m_scripts.begin(), m_scripts.end(), &s, [](const Script* a, const Script* b) {
    return ScriptBefore(a, b, a->m_sequence, b->m_sequence);
  });
  // Falls back to a plain search when the sorted lookup does not meet this very script.
  if (pos == m_scripts.end() || *pos != &s) pos = std::find(m_scripts.begin(), m_scripts.end(), &s);
  if (pos != m_scripts.end()) m_scripts.erase(pos);
  ++m_scriptsRevision;
  // A start still waiting is cancelled too. Clearing the flag below lets QueueStart accept the
  // script again later.
  m_pendingStarts.erase(std::remove(m_pendingStarts.begin(), m_pendingStarts.end(), &s),
                        m_pendingStarts.end());
  s.m_startQueued = false;
}

// Queues a script for OnStart once: calls made while it is waiting or after it has started do
// nothing.
void Scene::QueueStart(Script& s) {
  if (s.m_startQueued || s.m_started) return;
  s.m_startQueued = true;
  m_pendingStarts.push_back(&s);
}

// Brings a finished subtree to life in three passes: mark the objects, run OnCreated on each
// component, then report those that are active and enabled. Both flags are checked per component,
// so a second call repeats no hook.
void Scene::Activate(SceneObject& root) {
  if (m_templateStore) return;
  std::vector<SceneObject*> subtree;
  CollectSubtree(&root, subtree);
  for (SceneObject* o : subtree)
    o->m_activated = true;
  // Every component of the subtree is created before any is enabled, so OnEnable may use siblings.
  for (SceneObject* o : subtree)
    for (size_t i = 0; i < o->m_components.size(); ++i) {
      // Looping by index with a raw pointer stays valid if a hook adds a component to this object:
      // the vector may reallocate, but the component itself does not move.
      Component* c = o->m_components[i].get();
      if (c->m_created) continue;
      c->m_created = true;
      c->OnCreated();
    }
  for (SceneObject* o : subtree)
    for (size_t i = 0; i < o->m_components.size(); ++i) {
      Component* c = o->m_components[i].get();
      // Checked just before the call, because an earlier hook may have disabled, destroyed or
      // already reported this component.
      if (c->m_destroyed || c->m_activeState || !c->IsActiveAndEnabled()) continue;
      // Set before the hook, so that a nested activation does not report the same component twice.
      c->m_activeState = true;
      c->OnActiveChanged(true);
    }
}

// Appends root and all its descendants, level by level, parents before children. The list doubles
// as the work queue: the loop starts at the root just added and ends when no entry brings new
// children.
void Scene::CollectSubtree(SceneObject* root, std::vector<SceneObject*>& out) {
  out.push_back(root);
  for (size_t i = out.size() - 1; i < out.size(); ++i)
    for (SceneNode* c : out[i]->Node().Children())
      out.push_back(&c->Object());
}

// Makes the bare copy of a hierarchy: objects, poses and default-made components, with no fields
// copied and nothing registered yet. It records every source and copy in `map`, which CopyInactive
// needs to redirect references, and the object pairs in `pairs`.
SceneObject& Scene::CopyHierarchy(const SceneObject& src, SceneNode* parent, CloneMap& map,
                                  std::vector<std::pair<const SceneObject*, SceneObject*>>& pairs) {
  auto owned = std::make_unique<SceneObject>(src.Name());
  SceneObject& dst = *owned;
  dst.m_scene = this;
  dst.m_tag = src.m_tag;
  dst.m_activeSelf = src.m_activeSelf;
  AddObject(std::move(owned));
  if (parent != nullptr) dst.Node().SetParent(parent, false);
  const SceneNode& sn = src.Node();
  dst.Node().m_localPosition = sn.m_localPosition;
  dst.Node().m_localRotation = sn.m_localRotation;
  dst.Node().m_localScale = sn.m_localScale;
  // The pose was written straight into the node's members, so the node has to be told that it
  // changed.
  dst.Node().MarkDirty();
  map.map[&src] = &dst;
  map.map[&src.Node()] = &dst.Node();
  pairs.emplace_back(&src, &dst);
  for (const auto& c : src.m_components) {
    // CopyInactive must skip by exactly this condition, as it matches sources and copies by
    // position.
    if (c->m_destroyed || !c->Type().createComponent) continue;
    std::unique_ptr<Component> copy(c->Type().createComponent());
    copy->m_object = &dst;
    copy->m_enabled = c->m_enabled;
    map.map[c.get()] = copy.get();
    dst.m_components.push_back(std::move(copy));
  }
  for (SceneNode* child : sn.Children())
    CopyHierarchy(child->Object(), &dst.Node(), map, pairs);
  return dst;
}

// Builds a complete copy that has not run any hook. Callers may still change it, as Clone does
// with the pose, before Activate.
SceneObject& Scene::CopyInactive(const SceneObject& source, SceneNode* parent) {
  CloneMap map;
  std::vector<std::pair<const SceneObject*, SceneObject*>> pairs;
  SceneObject& root = CopyHierarchy(source, parent, map, pairs);
  root.SetTemplateName(source.TemplateName());
  // Fields are copied once every copy exists, so references into the hierarchy can be redirected.
  for (auto& [src, dst] : pairs) {
    // `i` walks the source components and `j` the copies, advancing only for those that were
    // copied. With sources A, destroyed B, C the copies are A', C', so C at i = 2 pairs with j =
    // 1.
    for (size_t i = 0, j = 0; i < src->m_components.size(); ++i) {
      const Component* sc = src->m_components[i].get();
      if (sc->m_destroyed || !sc->Type().createComponent) continue;
      Component* dc = dst->m_components[j++].get();
      // Base type fields are included. The map lets a reference to something inside the source
      // hierarchy point at its copy.
      for (const FieldInfo* f : sc->Type().FieldsWithBases())
        f->Copy(dc, sc, map);
    }
    for (const auto& c : dst->m_components)
      Register(*c);
  }
  return root;
}

SceneObject& Scene::Clone(const SceneObject& source, SceneNode* parent) {
  SceneObject& root = CopyInactive(source, parent);
  Activate(root);
  return root;
}

SceneObject& Scene::Clone(const SceneObject& source, Vec3 position, Quat rotation, SceneNode* parent) {
  SceneObject& root = CopyInactive(source, parent);
  // Placed before activation, so OnCreated and the enable hooks already see the final pose.
  root.Node().SetPositionAndRotation(position, rotation);
  Activate(root);
  return root;
}

// Marks only the objects; their components are marked in RetireComponents, and deletion waits for
// EndOfFrame. Null and already destroyed objects are ignored.
void Scene::Destroy(SceneObject* object, float delaySeconds) {
  if (object == nullptr || object->m_destroyed) return;
  if (delaySeconds > 0.0f) {
    // Held through a Ref, so the object may die by other means before the delay is over.
    m_delayedDestroy.push_back({Ref<SceneObject>(object), delaySeconds});
    return;
  }
  std::vector<SceneObject*> subtree;
  CollectSubtree(object, subtree);
  for (SceneObject* o : subtree) {
    // A child destroyed earlier is already in the pending list and must not enter it twice.
    if (o->m_destroyed) continue;
    o->m_destroyed = true;
    m_pendingDestroy.push_back(o);
  }
}

// Only queues, without marking, so a component can be queued twice before the end of the frame;
// DoomedComponents drops the repeat.
void Scene::Destroy(Component* component) {
  if (component == nullptr || component->m_destroyed) return;
  m_pendingComponentDestroy.push_back(component);
}

std::vector<SceneObject*> Scene::AllObjects() const {
  std::vector<SceneObject*> all;
  all.reserve(m_objects.size());
  for (const auto& o : m_objects)
    all.push_back(o.get());
  return all;
}

// Counts objects that carry a template name and are not destroyed. CopyInactive puts that name on
// the clone's root, not on the children.
std::map<std::string, int> Scene::LiveCountsByTemplate() const {
  std::map<std::string, int> counts;
  for (const auto& o : m_objects)
    if (!o->m_destroyed && !o->TemplateName().empty()) ++counts[o->TemplateName()];
  return counts;
}

// Returns a new list in creation order, so the caller may destroy or create objects while walking
// it. Destroyed roots are left out although they stay in m_objects until the end of the frame.
std::vector<SceneObject*> Scene::Roots() const {
  std::vector<SceneObject*> roots;
  for (const auto& o : m_objects)
    if (o->Node().Parent() == nullptr && !o->m_destroyed) roots.push_back(o.get());
  return roots;
}

namespace {
// "Name[k]" → ("Name", k); plain "Name" → ("Name", -1).
std::pair<std::string_view, int> SplitIndexed(std::string_view part) {
  // "Coin[2]" gives ("Coin", 2). A non-digit between the brackets, as in "Coin[x]", makes the
  // whole text a plain name, while empty brackets count as index 0.
  if (!part.empty() && part.back() == ']') {
    const size_t open = part.rfind('[');
    if (open != std::string_view::npos) {
      // Saturates: no object has that many same-named siblings, so a huge index finds nothing.
      constexpr int kIndexCap = 100000000;  // k * 10 + 9 stays within int
      int k = 0;
      for (size_t i = open + 1; i + 1 < part.size(); ++i) {
        if (part[i] < '0' || part[i] > '9') return {part, -1};
        k = std::min(kIndexCap, k * 10 + (part[i] - '0'));
      }
      return {part.substr(0, open), k};
    }
  }
  return {part, -1};
}

// Returns the k-th candidate of that name, counted from 0 in the given order, or the first one for
// a plain name. Among Coin, Gem, Coin the part "Coin[1]" picks the last.
SceneObject* PickNamed(const std::vector<SceneObject*>& candidates, std::string_view part) {
  auto [name, k] = SplitIndexed(part);
  int seen = 0;
  for (SceneObject* c : candidates) {
    if (c->Name() != name) continue;
    if (k < 0 || seen == k) return c;
    ++seen;
  }
  return nullptr;
}
}  // namespace

// Walks a path such as "Base/Tower[1]/Gun": the first part is looked up among the roots, each
// further part among the children of the previous match. A part without a match gives null, as
// does an empty path; a trailing slash is ignored.
SceneObject* Scene::Find(std::string_view path) const {
  SceneObject* current = nullptr;
  bool first = true;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    std::vector<SceneObject*> candidates;
    if (first) {
      candidates = Roots();
    } else {
      for (SceneNode* c : current->Node().Children())
        if (!c->Object().m_destroyed) candidates.push_back(&c->Object());
    }
    current = PickNamed(candidates, part);
    if (current == nullptr) return nullptr;
    first = false;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return current;
}

// With duplicate ids the oldest living object wins, as m_objects is in creation order.
SceneObject* Scene::FindById(std::string_view id) const {
  for (const auto& o : m_objects)
    if (!o->m_destroyed && o->Id() == id) return o.get();
  return nullptr;
}

void Scene::RunPendingStarts() {
  std::vector<Script*> starts;
  // Swapped out first: scripts queued by an OnStart land in the emptied member list and wait for
  // the next call.
  starts.swap(m_pendingStarts);
  std::stable_sort(starts.begin(), starts.end(), [](const Script* a, const Script* b) {
    return ScriptBefore(a, b, a->m_sequence, b->m_sequence);
  });
  for (Script* s : starts) {
    // Cleared even if the script is skipped below, so one that is inactive now can be queued again
    // later.
    s->m_startQueued = false;
    if (s->m_started || s->IsDestroyed() || !s->m_activeState) continue;
    // Set before the call, so QueueStart refuses the script while its OnStart is running.
    s->m_started = true;
    Guard("OnStart", [&] { s->OnStart(); });
  }
}

void Scene::RunScripts(const char* what, void (Script::*callback)(), uint8_t which) {
  // The scripts that override this callback (the default does nothing), picked out of m_scripts again
  // only when that changes. Callbacks may enable, disable or make scripts, which edits m_scripts but
  // not this list, so the pass walks the list itself; a pass run from inside another (a script
  // stepping its scene) picks its own copy and leaves the list to the outer one.
  const int slot = which == TypeInfo::FixedStepCallback ? 0 : (which == TypeInfo::UpdateCallback ? 1 : 2);
  const auto pick = [&](std::vector<Script*>& out) {
    out.clear();
    for (Script* s : m_scripts)
      if (s != nullptr && (s->m_frameCallbacks & which) != 0) out.push_back(s);
  };
  std::vector<Script*> nested;
  std::vector<Script*>* scripts = &m_frameScripts[slot];
  // Refilling the shared list now would change the vector that the outer pass is walking.
  if (m_runningPass) {
    pick(nested);
    scripts = &nested;
  } else if (m_frameScriptsRevision[slot] != m_scriptsRevision) {
    pick(m_frameScripts[slot]);
    m_frameScriptsRevision[slot] = m_scriptsRevision;
  }
  // Only the outermost pass may clear the flag. If a nested one did, the next nested pass would
  // take the shared list for free.
  const bool outer = !m_runningPass;
  m_runningPass = true;
  for (Script* s : *scripts)
    if (s->m_activeState && s->m_started && !s->IsDestroyed()) Guard(what, [&] { (s->*callback)(); });
  if (outer) m_runningPass = false;
}

// Scripts go first, so whatever they change in OnFixedStep is in place for the physics step that
// follows.
void Scene::RunFixedStep(float fixedDeltaTime) {
  RunScripts("OnFixedStep", &Script::OnFixedStep, TypeInfo::FixedStepCallback);
  Guard("physics", [&] { m_physics->Step(fixedDeltaTime); });
}

void Scene::RunUpdate() { RunScripts("OnUpdate", &Script::OnUpdate, TypeInfo::UpdateCallback); }

void Scene::RunLateUpdate() {
  RunScripts("OnLateUpdate", &Script::OnLateUpdate, TypeInfo::LateUpdateCallback);
}

// The step runs once per RunRoutines for as long as it returns true. A null owner makes the
// routine independent of any component; otherwise the owner's destruction ends it, while disabling
// the owner does not.
void Scene::StartRoutine(Component* owner, std::function<bool()> step) {
  m_routines.push_back({Ref<Component>(owner), std::move(step)});
}

void Scene::RunRoutines() {
  // Routines started during this pass wait for the next frame.
  const size_t count = m_routines.size();
  for (size_t i = 0; i < count; ++i) {
    Routine& r = m_routines[i];
    if (!r.step) continue;
    Component* owner = r.owner.Get();
    // IsSet separates a routine that never had an owner, which goes on, from one whose owner is
    // gone.
    if (r.owner.IsSet() && (owner == nullptr || owner->IsDestroyed())) {
      r.step = nullptr;
      continue;
    }
    // Stays false if step() does not complete inside Guard, which ends the routine.
    bool again = false;
    auto step = r.step;  // the vector may grow while the routine runs
    Guard("routine", [&] { again = step(); });
    // Goes through the index because `r` may dangle after the call. Finished entries are only
    // emptied here and erased after the loop, so the indices stay valid during it.
    if (!again) m_routines[i].step = nullptr;
  }
  m_routines.erase(
      std::remove_if(m_routines.begin(), m_routines.end(), [](const Routine& r) { return !r.step; }),
      m_routines.end());
}

// Runs once per component, the listeners before the component's own OnRemoved. Listeners must not
// add or remove listeners from here, as the loop walks the vector itself.
void Scene::NotifyRemoval(Component& c) {
  if (c.m_removalNotified) return;
  c.m_removalNotified = true;
  for (auto& [id, listener] : m_removalListeners)
    listener(c);
  c.OnRemoved();
}

int Scene::AddRemovalListener(std::function<void(Component&)> listener) {
  const int id = m_nextListenerId++;
  m_removalListeners.emplace_back(id, std::move(listener));
  return id;
}

// Takes the id returned by AddRemovalListener; an unknown id changes nothing.
void Scene::RemoveRemovalListener(int id) {
  m_removalListeners.erase(std::remove_if(m_removalListeners.begin(), m_removalListeners.end(),
                                          [id](const auto& p) { return p.first == id; }),
                           m_removalListeners.end());
}

// Delayed destroys come first, so an object whose time is up goes in this same frame.
void Scene::EndOfFrame(float scaledDeltaTime) {
  DestroyDueDelayed(scaledDeltaTime);
  // OnDestroy may destroy more; keep going until nothing is pending.
  while (!m_pendingDestroy.empty() || !m_pendingComponentDestroy.empty())
    DestroyPendingRound();
}

void Scene::DestroyDueDelayed(float scaledDeltaTime) {
  // With a scaled time of zero the countdowns stand still. Otherwise a delay of 0.5 s at 0.2 s per
  // frame runs 0.3, 0.1, -0.1 and falls due in the third frame, counting the frame of the request.
  if (scaledDeltaTime <= 0.0f || m_delayedDestroy.empty()) return;
  std::vector<Delayed> due;
  for (auto& d : m_delayedDestroy)
    d.remaining -= scaledDeltaTime;
  for (auto& d : m_delayedDestroy)
    if (d.remaining <= 0.0f) due.push_back(d);
  m_delayedDestroy.erase(std::remove_if(m_delayedDestroy.begin(), m_delayedDestroy.end(),
                                        [](const Delayed& d) { return d.remaining <= 0.0f; }),
                         m_delayedDestroy.end());
  for (auto& d : due)
    Destroy(d.object.Get());
}

// One round in a fixed order: run the callbacks while everything is still linked, drop the
// pointers from the scene's lists, unlink the nodes, and delete last.
void Scene::DestroyPendingRound() {
  std::vector<SceneObject*> objects;
  // Taking the queues over leaves the members empty, so whatever a callback destroys goes to the
  // next round.
  objects.swap(m_pendingDestroy);
  std::vector<Component*> components;
  components.swap(m_pendingComponentDestroy);
  const std::vector<Component*> ordered = DoomedComponents(objects, components);
  RetireComponents(ordered);
  Unlist(ordered);
  // A script leaves the update list when it stops being active (above); one that an OnDestroy
  // made active again since is still in it.
  for (Component* c : ordered)
    if (c->m_activeState && c->Type().IsA(Script::StaticType())) UnregisterScript(*static_cast<Script*>(c));
  // Reads the component's flag, so this cleanup has to come before the components are deleted
  // below.
  const auto gone = [](const Component* c) { return c == nullptr || c->m_destroyed; };
  m_pendingStarts.erase(std::remove_if(m_pendingStarts.begin(), m_pendingStarts.end(), gone),
                        m_pendingStarts.end());
  // Tells DetachLoneComponents which objects go as a whole, and RemoveObjects which to delete.
  for (SceneObject* o : objects)
    o->m_removing = true;
  DetachLoneComponents(ordered);
  // Takes doomed objects out of surviving parents, which would otherwise keep pointers to deleted
  // nodes.
  for (SceneObject* o : objects)
    o->Node().DetachFromParent();
  for (SceneObject* o : objects)
    for (SceneNode* child : o->Node().Children())
      child->m_parent = nullptr;  // children die too
  RemoveObjects(objects);
}

std::vector<Component*> Scene::DoomedComponents(const std::vector<SceneObject*>& objects,
                                                const std::vector<Component*>& components) const {
  std::vector<Component*> all = components;
  for (SceneObject* o : objects)
    for (auto& c : o->m_components)
      all.push_back(c.get());
  // A component destroyed on its own and also through its object must be retired once. The set
  // only answers whether it was seen; the vector keeps the order, singly destroyed components
  // first.
  std::unordered_set<Component*> doomed;
  std::vector<Component*> ordered;
  for (Component* c : all)
    if (doomed.insert(c).second) ordered.push_back(c);
  return ordered;
}

// Three separate passes, so every OnDestroy finds all doomed components already disabled but still
// in existence, and removal is announced only after the last OnDestroy.
void Scene::RetireComponents(const std::vector<Component*>& doomed) {
  for (Component* c : doomed) {
    if (c->m_activeState) {
      c->m_activeState = false;
      c->OnActiveChanged(false);
    }
  }
  for (Component* c : doomed) {
    // Marked before its OnDestroy, so a Destroy call on itself from there is ignored.
    c->m_destroyed = true;
    // A script whose OnCreated never ran gets no OnDestroy either.
    if (c->m_created && c->Type().IsA(Script::StaticType())) {
      auto* script = static_cast<Script*>(c);
      Guard("OnDestroy", [&] { script->OnDestroy(); });
    }
  }
  for (Component* c : doomed)
    NotifyRemoval(*c);
}

void Scene::DetachLoneComponents(const std::vector<Component*>& doomed) {
  for (Component* c : doomed) {
    SceneObject& o = c->Object();
    // Components of objects that go as a whole are deleted with them in RemoveObjects.
    if (o.m_removing) continue;
    // Erasing the owning pointer deletes the component, so `c` must not be used past this point;
    // `o` was fetched beforehand for that reason.
    o.m_components.erase(std::remove_if(o.m_components.begin(), o.m_components.end(),
                                        [c](const std::unique_ptr<Component>& p) { return p.get() == c; }),
                         o.m_components.end());
    o.NoteComponentsChanged();
  }
}

}  // namespace engine
