// The physics step: integrate, push out, report triggers.
//
// Assumes a flat game: bodies slide on the ground plane y = 0 and bump into boxes, capsules and
// spheres; nothing spins (the solver only translates), and there is no friction or restitution: a
// contact simply removes the velocity that points into it.
//
// Each step rebuilds its view of the scene from the component registry (creation order): the bodies
// first, so velocities move their nodes; then every active collider becomes a proxy with its world
// shape. Push-out works on compact arrays: per body its delta and velocity, per solid proxy what a
// pair test reads (an upright capsule, the crowd's body, needs its core's x, z, span and radius
// alone). The shapes stay where they were gathered through all the passes and are read offset by
// their body's delta; after the passes each body's proxies move once and its node and velocity are
// written. Bodies nested under other bodies are pushed independently; their colliders see the
// parent's push from the next step on.
//
// Broad phases, rebuilt at every step, needing no state to keep in step with objects that appear,
// vanish or teleport. The push-out's (solid proxies, pairs with a simulated body only) is, for a
// crowd, a grid on the ground (GridBroadPhase.h) with cells sized from the movers: a crowd pressing
// at the walls is a row of figures level with each other along any one axis, which a sweep would
// compare all with all; a few movers are swept. The trigger pass (all proxies, pairs with a trigger only)
// sweeps and prunes (SweepAndPrune.h) along the axis of largest spread.
//
// Colliders at rest. A collider keeps its last world shape while its node's WorldVersion, centre and
// sizes hold (Collider::WorldShapeCached), so one that never moves is not rebuilt from the scene
// graph. A static collider whose shape held is at rest; the trigger broad phase never pairs two at
// rest. Their pairs are found by a broad phase of their own when the set of resting colliders
// differs from the last step's (one added, removed, moved, switched or re-layered) and kept apart in
// m_restPairs; a step that finds the set unchanged only looks at the few of them that are owed an
// enter or whose sides take stays, and merges those events into the order by key. A pile of loose
// bricks on a field thus costs its colliders' gathering, not the square of the pile.
//
// Triggers: the overlapping pairs of this step are merged with the open pairs of the last step
// (both sorted by the pair's collider sequences) into leave / enter / stay events, which are
// collected first and delivered afterwards; every delivery re-checks its handles, since callbacks
// may disable, deactivate or destroy anything. A collider deleted between steps ends its pairs from
// OnColliderRemoved, while it still exists.
// Stays are most of the events wherever triggers rest against things (a sensor at a wall, a zone
// under a pile of bricks) and most scripts leave OnTriggerStay to the default: a stay whose sides have no
// script that takes stays (Script::IgnoresTriggerStay) is dropped before any lookup. Whether a side takes
// them is kept per object and renewed when its components change; the pairs carry their proxies' answer from
// the start of the step, which holds until a callback changes some object's components.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "engine/core/Assert.h"
#include "engine/core/ReentryGuard.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Script.h"

namespace engine {
namespace {

/// Penetration below this is left alone, so resting contacts do not jitter.
constexpr float kSlop = 1e-4f;
/// Bounds of solid proxies grow by this for the push-out broad phase, so a neighbour that a push
/// moves a little is still considered.
constexpr float kSolverMargin = 0.05f;
/// Above this many movers the push-out's broad phase is the grid, below it the sweep (both find the
/// same pairs; the sweep costs less to set up around a few movers and the map's long walls).
constexpr size_t kGridMovers = 64;

Aabb Grow(const Aabb& b, float by) { return {b.min - Vec3(by), b.max + Vec3(by)}; }

bool UsableCollider(const Collider* c) {
  return c != nullptr && c->IsActiveAndEnabled() && !c->Object().IsDestroyed();
}

// Branch-free: whether a contact pushes into the velocity is close to random in a crowd.
void RemoveVelocityInto(Vec3& velocity, Vec3 into) {
  velocity -= into * std::max(0.0f, glm::dot(velocity, into));
}

}  // namespace

PhysicsWorld::PhysicsWorld(Scene& scene) : m_scene(scene) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Step(float fixedDeltaTime) {
  // A trigger callback stepping again would rebuild the proxy and pair lists the outer step walks.
  BG_NO_REENTRY(m_stepping, "PhysicsWorld::Step called from inside a step");
  ++m_stepCounter;

  GatherBodies();
  Integrate(std::max(0.0f, fixedDeltaTime));
  GatherColliders();
  ResolveContacts();
  WriteBodyPositions();
  FindTriggerPairs();
  DeliverPending();
}

// ---- bodies and proxies ------------------------------------------------------------------------

void PhysicsWorld::GatherBodies() {
  m_bodies.clear();
  for (Component* c : m_scene.ComponentsOfType(RigidBody::StaticType())) {
    if (c == nullptr || c->IsDestroyed()) continue;
    auto* body = static_cast<RigidBody*>(c);
    if (body->Object().IsDestroyed() || !body->Object().ActiveInHierarchy()) continue;
    BodyState state;
    state.body = body;
    state.simulated = body->IsSimulated();
    state.free = body->FreeAxes();
    state.inverseMass = state.simulated ? 1.0f / (body->mass > 0.0f ? body->mass : 1.0f) : 0.0f;
    state.grounded = state.simulated && body->useGravity && m_groundPlane;
    body->m_solverStep = m_stepCounter;
    body->m_solverIndex = static_cast<int32_t>(m_bodies.size());
    m_bodies.push_back(state);
  }
}

void PhysicsWorld::Integrate(float dt) {
  for (BodyState& state : m_bodies) {
    if (!state.simulated) continue;
    RigidBody& body = *state.body;
    Vec3 v = body.Velocity();
    if (body.useGravity) v += m_gravity * dt * state.free;
    body.SetVelocity(v);
    state.velocity = v;
    const Vec3 move = v * dt * state.free;
    if (move.x != 0.0f || move.y != 0.0f || move.z != 0.0f) {
      SceneNode& node = body.Node();
      node.SetPosition(node.Position() + move);
    }
  }
}

void PhysicsWorld::GatherColliders() {
  m_proxies.clear();
  m_resting.clear();
  m_gatheredRevision = m_scene.ComponentsRevision();
  for (Component* c : m_scene.ComponentsOfType(Collider::StaticType())) {
    if (c == nullptr || c->IsDestroyed()) continue;
    auto* collider = static_cast<Collider*>(c);
    if (!UsableCollider(collider)) continue;
    Proxy proxy;
    proxy.collider = collider;
    proxy.trigger = collider->isTrigger;
    proxy.sequence = collider->Sequence();
    proxy.layer = collider->layer.Bit();
    proxy.ignores = collider->ignoreLayers.bits;
    bool recomputed = true;
    proxy.shape = collider->WorldShapeCached(&recomputed);
    if (RigidBody* body = collider->AttachedBody()) {
      proxy.owner = &body->Object();
      if (body->m_solverStep == m_stepCounter) proxy.body = body->m_solverIndex;
    } else {
      proxy.owner = &collider->Object();
      proxy.resting = !recomputed;
      if (proxy.resting) m_resting.push_back({proxy.sequence, proxy.layer, proxy.ignores, proxy.trigger});
    }
    m_proxies.push_back(proxy);
  }

  // Each body's proxies as one contiguous run of m_proxyOrder (counting sort by body), its solid
  // ones first: the push-out moves only those, and the triggers once at the end.
  for (BodyState& b : m_bodies)
    b.proxyCount = b.solidCount = 0;
  for (const Proxy& p : m_proxies)
    if (p.body >= 0) {
      ++m_bodies[p.body].proxyCount;
      if (!p.trigger) ++m_bodies[p.body].solidCount;
    }
  uint32_t start = 0;
  for (BodyState& b : m_bodies) {
    b.firstProxy = start;
    start += b.proxyCount;
    b.proxyCount = 0;  // counts up again as the proxies are placed
  }
  m_proxyOrder.resize(start);
  for (const bool triggers : {false, true})
    for (uint32_t i = 0; i < m_proxies.size(); ++i) {
      const int32_t body = m_proxies[i].body;
      if (body < 0 || m_proxies[i].trigger != triggers) continue;
      BodyState& b = m_bodies[body];
      m_proxyOrder[b.firstProxy + b.proxyCount++] = i;
    }
  // Where the ground meets each grounded body, as gathered: the push-out adds the body's delta.
  for (BodyState& b : m_bodies) {
    if (!b.grounded) continue;
    b.lowest = std::numeric_limits<float>::max();
    for (uint32_t k = 0; k < b.solidCount; ++k)
      b.lowest = std::min(b.lowest, m_proxies[m_proxyOrder[b.firstProxy + k]].shape.bounds.min.y);
    if (b.solidCount == 0) b.lowest = b.body->Node().Position().y;
  }
}

// ---- push-out ----------------------------------------------------------------------------------

void PhysicsWorld::ResolveContacts() {
  FindSolidContacts();
  m_push.resize(m_bodies.size() + 1);
  for (size_t k = 0; k < m_bodies.size(); ++k)
    m_push[k] = {Vec3(0.0f), m_bodies[k].free, m_bodies[k].velocity};
  m_push.back() = {Vec3(0.0f), Vec3(0.0f), Vec3(0.0f)};
  for (int iteration = 0; iteration < m_iterations; ++iteration) {
    bool pushed = false;
    for (const SolverContact& c : m_solverContacts)
      pushed = PushApart(c) || pushed;
    pushed = ApplyGround() || pushed;
    if (!pushed) break;  // settled: further passes would change nothing
  }
}

// The pairs of solid proxies of different objects whose grown boxes meet, in a deterministic order.
void PhysicsWorld::FindSolidContacts() {
  m_boxes.clear();
  m_boundsProxy.clear();
  m_solverShapes.clear();
  size_t movers = 0;
  for (uint32_t i = 0; i < m_proxies.size(); ++i) {
    const Proxy& p = m_proxies[i];
    if (p.trigger) continue;
    const bool simulated = p.body >= 0 && m_bodies[static_cast<size_t>(p.body)].simulated;
    movers += simulated ? 1 : 0;
    m_boxes.push_back({Grow(p.shape.bounds, kSolverMargin), p.layer, p.ignores, simulated});
    m_boundsProxy.push_back(i);
    SolverShape& s = m_solverShapes.emplace_back();
    s.bounds = p.shape.bounds;
    s.push = p.body >= 0 ? static_cast<uint32_t>(p.body) : static_cast<uint32_t>(m_bodies.size());
    s.proxy = i;
    const WorldShape& shape = p.shape;
    s.upright = shape.kind == ShapeKind::Capsule && shape.a.x == shape.b.x && shape.a.z == shape.b.z;
    if (s.upright) {
      s.x = shape.a.x;
      s.z = shape.a.z;
      s.low = std::min(shape.a.y, shape.b.y);
      s.high = std::max(shape.a.y, shape.b.y);
      s.radius = shape.radius;
    }
  }
  if (movers > kGridMovers) {
    m_solidGrid.FindPairs(m_boxes, m_candidates);
  } else {
    m_solidSweep.FindPairs(m_boxes, m_candidates);
  }

  // Proxies are in registry order (creation order): solving in index order is deterministic. The
  // candidates come lower box first; a counting sort by it, then each (short) run by the higher.
  m_contactStarts.assign(m_boxes.size() + 1, 0);
  for (const auto& [bi, bj] : m_candidates)
    ++m_contactStarts[bi + 1];
  for (size_t k = 1; k < m_contactStarts.size(); ++k)
    m_contactStarts[k] += m_contactStarts[k - 1];
  m_contacts.resize(m_candidates.size());
  for (const auto& [bi, bj] : m_candidates)
    m_contacts[m_contactStarts[bi]++] = {bi, bj};
  m_solverContacts.clear();
  for (size_t begin = 0; begin < m_contacts.size();) {
    size_t end = begin + 1;
    while (end < m_contacts.size() && m_contacts[end].first == m_contacts[begin].first)
      ++end;
    std::sort(m_contacts.begin() + static_cast<std::ptrdiff_t>(begin),
              m_contacts.begin() + static_cast<std::ptrdiff_t>(end));
    for (size_t k = begin; k < end; ++k) {
      const auto [bi, bj] = m_contacts[k];
      const Proxy& a = m_proxies[m_boundsProxy[bi]];
      const Proxy& b = m_proxies[m_boundsProxy[bj]];
      if (a.owner == b.owner) continue;
      const float inverseA = a.body >= 0 ? m_bodies[static_cast<size_t>(a.body)].inverseMass : 0.0f;
      const float inverseB = b.body >= 0 ? m_bodies[static_cast<size_t>(b.body)].inverseMass : 0.0f;
      const float total = inverseA + inverseB;
      if (total > 0.0f) m_solverContacts.push_back({bi, bj, inverseA / total, inverseB / total});
    }
    begin = end;
  }
}

// Moves two overlapping solids apart by their inverse masses; whether anything moved. Each side is
// where it was gathered plus its body's delta so far.
bool PhysicsWorld::PushApart(const SolverContact& c) {
  const SolverShape& a = m_solverShapes[c.first];
  const SolverShape& b = m_solverShapes[c.second];
  PushState& pushA = m_push[a.push];
  PushState& pushB = m_push[b.push];
  const Vec3 da = pushA.delta;
  const Vec3 db = pushB.delta;
  ShapeContact contact;
  bool level = false;  // two upright cores side by side: their closest points are level
  if (a.upright && b.upright && a.low + da.y <= b.high + db.y && b.low + db.y <= a.high + da.y) {
    // The boxes of two such capsules meet whenever the cores are within reach.
    const float dx = (b.x + db.x) - (a.x + da.x);
    const float dz = (b.z + db.z) - (a.z + da.z);
    const float distSq = dx * dx + dz * dz;
    const float reach = a.radius + b.radius;
    if (distSq > reach * reach) return false;
    const float dist = std::sqrt(distSq);
    contact.depth = reach - dist;
    if (contact.depth <= kSlop) return false;
    if (dist > 1e-6f) {
      contact.normal = Vec3(dx, 0.0f, dz) / dist;
      level = true;
    }
  }
  if (!level) {
    if (!Aabb{a.bounds.min + da, a.bounds.max + da}.Overlaps(Aabb{b.bounds.min + db, b.bounds.max + db}))
      return false;
    // A side that has not moved (a static one never does) is read where it lies.
    const auto place = [](const WorldShape& shape, Vec3 delta, WorldShape& moved) -> const WorldShape& {
      if (delta.x == 0.0f && delta.y == 0.0f && delta.z == 0.0f) return shape;
      moved = shape;
      moved.Translate(delta);
      return moved;
    };
    WorldShape movedA;
    WorldShape movedB;
    if (!CollideShapes(place(m_proxies[a.proxy].shape, da, movedA),
                       place(m_proxies[b.proxy].shape, db, movedB), 0.0f, contact) ||
        contact.depth <= kSlop)
      return false;
  }
  // A side that takes no share is left alone: the static entry is read by every contact with a wall,
  // and writing it would chain all of them one after another.
  if (c.firstShare > 0.0f) {
    pushA.delta -= contact.normal * (contact.depth * c.firstShare) * pushA.free;
    RemoveVelocityInto(pushA.velocity, contact.normal);
  }
  if (c.secondShare > 0.0f) {
    pushB.delta += contact.normal * (contact.depth * c.secondShare) * pushB.free;
    RemoveVelocityInto(pushB.velocity, -contact.normal);
  }
  return true;
}

bool PhysicsWorld::ApplyGround() {
  bool lifted = false;
  for (size_t k = 0; k < m_bodies.size(); ++k) {
    const BodyState& state = m_bodies[k];
    if (!state.grounded || state.free.y == 0.0f) continue;
    PushState& push = m_push[k];
    const float lowest = state.lowest + push.delta.y;
    if (lowest >= 0.0f) continue;
    push.delta.y -= lowest;
    RemoveVelocityInto(push.velocity, -kVecUp);
    lifted = true;
  }
  return lifted;
}

void PhysicsWorld::WriteBodyPositions() {
  for (size_t k = 0; k < m_bodies.size(); ++k) {
    const BodyState& state = m_bodies[k];
    if (state.simulated && m_push[k].velocity != state.velocity) state.body->SetVelocity(m_push[k].velocity);
    const Vec3 d = m_push[k].delta;
    if (d.x == 0.0f && d.y == 0.0f && d.z == 0.0f) continue;
    for (uint32_t p = 0; p < state.proxyCount; ++p)
      m_proxies[m_proxyOrder[state.firstProxy + p]].shape.Translate(d);
    SceneNode& node = state.body->Node();
    node.SetPosition(node.Position() + d);
  }
}

// ---- triggers ----------------------------------------------------------------------------------

void PhysicsWorld::FindTriggerPairs() {
  const bool restChanged = !m_restKnown || !(m_resting == m_lastResting);
  m_boxes.clear();
  for (const Proxy& p : m_proxies)
    m_boxes.push_back({Grow(p.shape.bounds, kContactOffset), p.layer, p.ignores, p.trigger, p.resting});
  m_triggerBroadPhase.FindPairs(m_boxes, m_candidates);

  m_found.clear();
  for (auto [i, j] : m_candidates) {
    if (m_proxies[i].owner == m_proxies[j].owner) continue;
    if (m_proxies[j].sequence < m_proxies[i].sequence) std::swap(i, j);
    const Proxy& a = m_proxies[i];
    const Proxy& b = m_proxies[j];
    ShapeContact contact;
    if (!CollideShapes(a.shape, b.shape, kContactOffset, contact)) continue;
    m_found.push_back({{a.sequence, b.sequence}, i, j});
  }
  // Sorted as keys with proxy indices; the records are made once, in order, by the merge.
  const auto byKey = [](const auto& x, const auto& y) { return x.key < y.key; };
  std::sort(m_found.begin(), m_found.end(), byKey);
  // When the resting set changed, its pairs are found again and everything is merged as one list;
  // otherwise they stay as they are and only the moving pairs are merged.
  if (restChanged) {
    FindRestingPairs();
    m_allFound.clear();
    std::merge(m_found.begin(), m_found.end(), m_restFound.begin(), m_restFound.end(),
               std::back_inserter(m_allFound), byKey);
    m_found.swap(m_allFound);
    m_allPairs.clear();
    std::merge(m_pairs.begin(), m_pairs.end(), m_restPairs.begin(), m_restPairs.end(),
               std::back_inserter(m_allPairs), byKey);
  }
  const std::vector<PairRecord>& open = restChanged ? m_allPairs : m_pairs;
  const auto record = [this](const FoundPair& f) {
    PairRecord r;
    r.key = f.key;
    r.resting = f.resting;
    r.first = m_proxies[f.first].collider;
    r.second = m_proxies[f.second].collider;
    r.firstOwner = m_proxies[f.first].owner;
    r.secondOwner = m_proxies[f.second].owner;
    return r;
  };

  // Merge with the open pairs: leaves go out first, enters and stays after, each in key order.
  m_pending.clear();
  m_leaving.clear();
  m_laterEvents.clear();
  m_nextPairs.clear();
  size_t i = 0;
  size_t j = 0;
  while (i < open.size() || j < m_found.size()) {
    if (j == m_found.size() || (i < open.size() && open[i].key < m_found[j].key)) {
      PendingEvent leave;
      leave.kind = EventKind::Leave;
      leave.key = open[i].key;
      leave.leaving = static_cast<uint32_t>(m_leaving.size());
      m_leaving.push_back(open[i]);
      m_pending.push_back(leave);
      ++i;
    } else if (i == open.size() || m_found[j].key < open[i].key) {
      m_nextPairs.push_back(record(m_found[j]));
      PendingEvent enter;
      enter.kind = EventKind::Enter;
      enter.key = m_found[j].key;
      m_laterEvents.push_back(enter);
      ++j;
    } else {
      PairRecord& next = m_nextPairs.emplace_back(record(m_found[j]));
      next.enteredFirst = open[i].enteredFirst;
      next.enteredSecond = open[i].enteredSecond;
      PendingEvent event;
      event.kind = next.Entered() ? EventKind::Stay : EventKind::Enter;
      event.key = next.key;
      if (event.kind == EventKind::Stay)
        event.takesStay =
            ProxyTakesStay(m_proxies[m_found[j].first]) || ProxyTakesStay(m_proxies[m_found[j].second]);
      m_laterEvents.push_back(event);
      ++i;
      ++j;
    }
  }
  if (restChanged) {
    m_pairs.clear();
    m_restPairs.clear();
    for (const PairRecord& r : m_nextPairs)
      (r.resting ? m_restPairs : m_pairs).push_back(r);
    m_lastResting = m_resting;
    m_restKnown = true;
    m_attentionRevision = m_scene.ComponentsRevision() - 1;  // look at all of them next time
  } else {
    m_pairs.swap(m_nextPairs);
    AttendRestingPairs();
  }
  ++m_pairsRevision;
  m_pending.insert(m_pending.end(), m_laterEvents.begin(), m_laterEvents.end());
}

void PhysicsWorld::FindRestingPairs() {
  m_restBoxes.clear();
  m_restBoxProxy.clear();
  for (uint32_t i = 0; i < m_proxies.size(); ++i) {
    const Proxy& p = m_proxies[i];
    if (!p.resting) continue;
    m_restBoxes.push_back({Grow(p.shape.bounds, kContactOffset), p.layer, p.ignores, p.trigger, false});
    m_restBoxProxy.push_back(i);
  }
  m_restBroadPhase.FindPairs(m_restBoxes, m_candidates);
  m_restFound.clear();
  for (const auto& [bi, bj] : m_candidates) {
    uint32_t i = m_restBoxProxy[bi];
    uint32_t j = m_restBoxProxy[bj];
    if (m_proxies[i].owner == m_proxies[j].owner) continue;
    if (m_proxies[j].sequence < m_proxies[i].sequence) std::swap(i, j);
    const Proxy& a = m_proxies[i];
    const Proxy& b = m_proxies[j];
    ShapeContact contact;
    if (!CollideShapes(a.shape, b.shape, kContactOffset, contact)) continue;
    m_restFound.push_back({{a.sequence, b.sequence}, i, j, true});
  }
  std::sort(m_restFound.begin(), m_restFound.end(),
            [](const FoundPair& x, const FoundPair& y) { return x.key < y.key; });
}

void PhysicsWorld::AttendRestingPairs() {
  // Which resting pairs need a look: after a change of components (a script that takes stays may
  // have come or gone), all of them once; otherwise those that needed one the last time.
  if (m_attentionRevision != m_scene.ComponentsRevision()) {
    m_restAttention.resize(m_restPairs.size());
    for (uint32_t k = 0; k < m_restPairs.size(); ++k)
      m_restAttention[k] = k;
    m_attentionRevision = m_scene.ComponentsRevision();
  }
  const size_t before = m_laterEvents.size();
  size_t kept = 0;
  for (const uint32_t index : m_restAttention) {
    PairRecord& r = m_restPairs[index];
    PendingEvent event;
    event.key = r.key;
    if (!r.Entered()) {
      event.kind = EventKind::Enter;  // its enter was skipped: it is due again
    } else if (SideTakesStay(r, true) || SideTakesStay(r, false)) {
      event.kind = EventKind::Stay;
      event.takesStay = true;
    } else {
      continue;  // entered, and its stays go nowhere: nothing to do until the components change
    }
    m_laterEvents.push_back(event);
    m_restAttention[kept++] = index;
  }
  m_restAttention.resize(kept);
  std::inplace_merge(m_laterEvents.begin(), m_laterEvents.begin() + static_cast<std::ptrdiff_t>(before),
                     m_laterEvents.end(),
                     [](const PendingEvent& x, const PendingEvent& y) { return x.key < y.key; });
}

const PhysicsWorld::PairRecord* PhysicsWorld::FindPair(const PairKey& key) const {
  for (const std::vector<PairRecord>* list : {&m_pairs, &m_restPairs}) {
    auto it = std::lower_bound(list->begin(), list->end(), key,
                               [](const PairRecord& r, const PairKey& k) { return r.key < k; });
    if (it != list->end() && it->key == key) return &*it;
  }
  return nullptr;
}

PhysicsWorld::PairRecord* PhysicsWorld::FindPair(const PairKey& key) {
  return const_cast<PairRecord*>(static_cast<const PhysicsWorld*>(this)->FindPair(key));
}

bool PhysicsWorld::PairStillUsable(const PairKey& key) const {
  const PairRecord* record = FindPair(key);
  return record != nullptr && UsableCollider(record->first.Get()) && UsableCollider(record->second.Get());
}

void PhysicsWorld::DeliverPending() {
  // m_pending keeps its size while callbacks run (removals only mark entries done).
  for (size_t i = 0; i < m_pending.size(); ++i) {
    if (m_pending[i].done) continue;
    m_pending[i].done = true;
    const EventKind kind = m_pending[i].kind;
    const PairKey key = m_pending[i].key;
    if (kind == EventKind::Leave) {
      const PairRecord record = m_leaving[m_pending[i].leaving];
      DeliverLeave(record);
      continue;
    }
    // A stay nobody takes changes nothing: let it go before any lookup. What the step began with
    // holds until a callback changes some object's components; then the live pair is asked.
    if (kind == EventKind::Stay) {
      if (m_scene.ComponentsRevision() == m_gatheredRevision) {
        if (!m_pending[i].takesStay) continue;
      } else if (const PairRecord* live = FindPair(key);
                 live == nullptr || (!SideTakesStay(*live, true) && !SideTakesStay(*live, false))) {
        continue;
      }
    }
    if (PairStillUsable(key)) DeliverEnterOrStay(kind, key);
  }
  m_pending.clear();
}

bool PhysicsWorld::TakesStay(SceneObject& object) {
  const uint32_t slot = object.HandleIndex();
  if (slot >= m_stayListeners.size()) m_stayListeners.resize(slot + 1);
  StayListeners& entry = m_stayListeners[slot];
  if (entry.known && entry.generation == object.HandleGeneration() &&
      entry.revision == object.ComponentsRevision())
    return entry.takes;
  bool takes = false;
  for (const auto& c : object.Components())
    if (auto* s = SceneObject::As<Script>(c.get());
        s != nullptr && s->HandlesTriggers() && !s->IgnoresTriggerStay()) {
      takes = true;
      break;
    }
  entry = {object.HandleGeneration(), object.ComponentsRevision(), true, takes};
  return takes;
}

bool PhysicsWorld::TakesStay(SceneObject& self, SceneObject* owner) {
  return TakesStay(self) || (owner != nullptr && owner != &self && TakesStay(*owner));
}

bool PhysicsWorld::ProxyTakesStay(Proxy& proxy) {
  if (proxy.takesStay < 0) proxy.takesStay = TakesStay(proxy.collider->Object(), proxy.owner) ? 1 : 0;
  return proxy.takesStay != 0;
}

bool PhysicsWorld::SideTakesStay(const PairRecord& record, bool firstSide) {
  Collider* self = (firstSide ? record.first : record.second).Get();
  return self != nullptr &&
         TakesStay(self->Object(), (firstSide ? record.firstOwner : record.secondOwner).Get());
}

void PhysicsWorld::DeliverLeave(const PairRecord& record) {
  if (record.enteredFirst) DeliverSide(EventKind::Leave, record, true);
  if (record.enteredSecond) DeliverSide(EventKind::Leave, record, false);
}

void PhysicsWorld::DeliverEnterOrStay(EventKind kind, const PairKey& key) {
  // The live record is looked up per side: a callback of the first side may end the pair.
  for (bool firstSide : {true, false}) {
    PairRecord* record = FindPair(key);
    if (record == nullptr) return;
    if (kind == EventKind::Enter) (firstSide ? record->enteredFirst : record->enteredSecond) = true;
    const PairRecord copy = *record;
    DeliverSide(kind, copy, firstSide);
  }
}

void PhysicsWorld::DeliverSide(EventKind kind, const PairRecord& record, bool firstSide) {
  const Ref<Collider>& selfRef = firstSide ? record.first : record.second;
  const Ref<Collider>& otherRef = firstSide ? record.second : record.first;
  const Ref<SceneObject>& selfOwnerRef = firstSide ? record.firstOwner : record.secondOwner;
  const Ref<SceneObject>& otherOwnerRef = firstSide ? record.secondOwner : record.firstOwner;
  Collider* self = selfRef.Get();
  if (self == nullptr || otherRef.Get() == nullptr) return;

  SceneObject* recipients[2] = {&self->Object(), selfOwnerRef.Get()};
  if (recipients[1] == recipients[0]) recipients[1] = nullptr;
  if (m_recipientLists.size() <= m_deliveryDepth) m_recipientLists.resize(m_deliveryDepth + 1);
  std::vector<Ref<Script>>& scripts = m_recipientLists[m_deliveryDepth];
  scripts.clear();
  // Only scripts that handle triggers are called: an enemy's body carries half a dozen providers and
  // views that would each cost a guarded call (and a copy of the contact) per pair, side and step.
  for (SceneObject* object : recipients) {
    if (object == nullptr) continue;
    for (const auto& c : object->Components())
      if (auto* s = SceneObject::As<Script>(c.get());
          s != nullptr && s->HandlesTriggers() && (kind != EventKind::Stay || !s->IgnoresTriggerStay()))
        scripts.emplace_back(s);
  }
  if (scripts.empty()) return;
  struct Depth {
    size_t& depth;
    explicit Depth(size_t& d) : depth(d) { ++depth; }
    ~Depth() { --depth; }
  } depth(m_deliveryDepth);
  // The pair is open now (the caller checked); only a change of the pair list since can end it.
  const uint64_t revision = m_pairsRevision;

  for (const Ref<Script>& ref : scripts) {
    Script* script = ref.Get();
    if (script == nullptr || script->IsDestroyed()) continue;
    // Anything may have changed in the callbacks before this one.
    Collider* other = otherRef.Get();
    if (other == nullptr || selfRef.Get() == nullptr) return;
    // An enter or stay, once begun, reaches both sides even if a callback disabled or destroyed a
    // side (its leave follows at the next step or at removal); a pair ended by a deletion stops here.
    if (kind != EventKind::Leave && m_pairsRevision != revision && FindPair(record.key) == nullptr) return;
    SceneObject* otherOwner = otherOwnerRef.Get();
    if (otherOwner == nullptr) otherOwner = &other->Object();
    TriggerContact contact;
    contact.other = other;
    contact.otherObject = otherOwner;
    contact.otherTag = otherOwner->Tag();
    switch (kind) {
      case EventKind::Enter:
        Scene::Guard("OnTriggerEnter", [&] { script->OnTriggerEnter(contact); });
        break;
      case EventKind::Stay:
        Scene::Guard("OnTriggerStay", [&] { script->OnTriggerStay(contact); });
        break;
      case EventKind::Leave:
        Scene::Guard("OnTriggerLeave", [&] { script->OnTriggerLeave(contact); });
        break;
    }
  }
}

void PhysicsWorld::OnColliderRemoved(Collider& collider) {
  const uint64_t seq = collider.Sequence();
  const auto involves = [seq](const PairKey& k) { return k.first == seq || k.second == seq; };
  std::vector<PairRecord> ended;
  for (PendingEvent& e : m_pending) {
    if (e.done || e.kind != EventKind::Leave || !involves(e.key)) continue;
    e.done = true;
    if (m_leaving[e.leaving].Entered()) ended.push_back(m_leaving[e.leaving]);
  }
  const size_t resting = m_restPairs.size();
  for (std::vector<PairRecord>* list : {&m_pairs, &m_restPairs}) {
    for (const PairRecord& r : *list)
      if (involves(r.key) && r.Entered()) ended.push_back(r);
    list->erase(
        std::remove_if(list->begin(), list->end(), [&](const PairRecord& r) { return involves(r.key); }),
        list->end());
  }
  if (m_restPairs.size() != resting)
    m_restKnown = false;  // found again at the next step (the attention list is stale)
  ++m_pairsRevision;
  std::sort(ended.begin(), ended.end(),
            [](const PairRecord& x, const PairRecord& y) { return x.key < y.key; });
  for (const PairRecord& r : ended)
    DeliverLeave(r);
}

// ---- queries -----------------------------------------------------------------------------------

bool PhysicsWorld::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit, bool hitTriggers) const {
  const float len = glm::length(ray.direction);
  if (!(len > 0.0f) || !(maxDistance >= 0.0f)) return false;
  const Vec3 dir = ray.direction / len;
  bool found = false;
  float best = maxDistance;
  for (Component* c : m_scene.ComponentsOfType(Collider::StaticType())) {
    if (c == nullptr || c->IsDestroyed()) continue;
    auto* collider = static_cast<Collider*>(c);
    if (!UsableCollider(collider) || (collider->isTrigger && !hitTriggers)) continue;
    float distance = 0.0f;
    Vec3 normal{0.0f};
    if (!RaycastShape(collider->WorldShapeCached(), ray.origin, dir, best, distance, normal)) continue;
    if (found && distance >= best) continue;
    found = true;
    best = distance;
    hit.collider = collider;
    hit.body = collider->AttachedBody();
    hit.point = ray.origin + dir * distance;
    hit.normal = normal;
    hit.distance = distance;
  }
  return found;
}

}  // namespace engine
