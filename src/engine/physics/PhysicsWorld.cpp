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
// Broad phases, needing no state to keep in step with objects that appear, vanish or teleport. The
// push-out's (solid proxies, pairs with a simulated body only) is, for a crowd, a grid on the ground
// (GridBroadPhase.h) with cells sized from the movers: a crowd pressing at the walls is a row of
// figures level with each other along any one axis, which a sweep would compare all with all; a few
// movers are swept. The trigger pass (all proxies, pairs with a trigger only) sweeps and prunes
// (SweepAndPrune.h) along the axis of largest spread, keeping last step's sort order as a start; it
// names its boxes by collider sequence, so that order also survives the bullets that come and go.
//
// Colliders at rest. A collider keeps its last world shape while its node's WorldVersion, centre and
// sizes hold (Collider::WorldShapeCached), so one that never moves is not rebuilt from the scene
// graph; the body it belongs to is kept the same way (AttachedBodyCached, renewed by the node's
// version and the scene's components revision). A collider the trigger pass sees as it was at the
// last step (same owner, layers and kind; a static one's cached shape held, a body's final shape
// within kRestTolerance of the one its pairs were last tested at) is at rest, and a pair of two
// resting colliders stands as it did: it is neither tested nor merged again. Open pairs of two
// resting colliders are kept apart in m_restPairs; the broad phase never pairs two resting boxes, and
// does not run at all when nothing moves. When the set of resting colliders changes, only the pairs
// of those that left it go back to be tested (PullRestPairs), and open pairs whose sides have both
// come to rest join m_restPairs untested (carried); a step looks at resting pairs only when they are
// owed an enter or a side takes stays (and, after a callback changed some object's components, gives
// the rest of the order their stays back: SpliceRestingStays). Static triggers at rest (a pile of
// loose bricks, a field's zone) are not even gathered: they sit in m_listed, and each step only
// confirms that the collider is as it was listed. A pile of loose bricks that nothing touches thus
// costs a check per brick, not a proxy, a box or a test.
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
#include <cmath>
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

/// Set in the broad phase's id of a listed trigger: they follow the gathered proxies, whose ids are
/// their sequences.
constexpr uint64_t kListedId = uint64_t{1} << 63;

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
  m_gatheredRevision = m_scene.ComponentsRevision();
  // The listed triggers were all static when last confirmed; with no component added or removed
  // since, none has got a body (a reparenting moves the node's version, which their shape checks).
  const bool stillStatic = m_listedStaticRevision == m_gatheredRevision;
  for (Component* c : m_scene.ComponentsOfType(Collider::StaticType())) {
    if (c == nullptr || c->IsDestroyed()) continue;
    auto* collider = static_cast<Collider*>(c);
    if (const uint32_t slot = collider->m_restSlot; slot != Collider::kNotListed) {
      if (ListedStillResting(*collider, m_listed[slot]) &&
          (stillStatic || collider->AttachedBodyCached() == nullptr)) {
        m_listedConfirmed[slot] = m_stepCounter;
        continue;
      }
      m_listed[slot].collider = nullptr;  // dropped below; gathered as any other from now on
      collider->m_restSlot = Collider::kNotListed;
    }
    // What the scene last reported holds for a live collider; only one it reports inactive is asked
    // again (the walk up the hierarchy), in case its object has not been activated yet.
    if (collider->ReportedActive() ? collider->Object().IsDestroyed() : !UsableCollider(collider)) continue;
    // Made in place: a proxy is mostly its shape, and a pile of bricks makes hundreds of them.
    Proxy& proxy = m_proxies.emplace_back();
    proxy.collider = collider;
    proxy.trigger = collider->isTrigger;
    proxy.sequence = collider->Sequence();
    proxy.layer = collider->layer.Bit();
    proxy.ignores = collider->ignoreLayers.bits;
    bool recomputed = true;
    proxy.shape = collider->WorldShapeCached(&recomputed);
    if (RigidBody* body = collider->AttachedBodyCached()) {
      proxy.owner = &body->Object();
      if (body->m_solverStep == m_stepCounter) proxy.body = body->m_solverIndex;
    } else {
      proxy.owner = &collider->Object();
      proxy.shapeHeld = !recomputed;
    }
  }

  DropUnconfirmedListed();
  m_listedStaticRevision = m_gatheredRevision;
  OrderProxiesByBody();
}

void PhysicsWorld::OrderProxiesByBody() {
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

bool PhysicsWorld::ListedStillResting(const Collider& collider, const Proxy& listed) const {
  return collider.ReportedActive() && !collider.Object().IsDestroyed() && collider.isTrigger &&
         collider.layer.Bit() == listed.layer && collider.ignoreLayers.bits == listed.ignores &&
         collider.WorldShapeHolds();
}

void PhysicsWorld::DropUnconfirmedListed() {
  size_t kept = 0;
  for (size_t k = 0; k < m_listed.size(); ++k) {
    Collider* collider = m_listed[k].collider;  // null: dropped above, or deleted
    if (collider == nullptr || m_listedConfirmed[k] != m_stepCounter) {
      if (collider != nullptr) collider->m_restSlot = Collider::kNotListed;  // destroyed, not yet deleted
      m_listedChanged = true;
      continue;
    }
    if (kept != k) {
      m_listed[kept] = m_listed[k];
      m_listedBoxes[kept] = m_listedBoxes[k];
      m_listedConfirmed[kept] = m_listedConfirmed[k];
      m_listedIds[kept] = m_listedIds[k];
      collider->m_restSlot = static_cast<uint32_t>(kept);
    }
    ++kept;
  }
  m_listed.resize(kept);
  m_listedBoxes.resize(kept);
  m_listedConfirmed.resize(kept);
  m_listedIds.resize(kept);
}

void PhysicsWorld::ListRestingTriggers() {
  for (const Proxy& p : m_proxies) {
    if (!p.resting || !p.trigger || p.body >= 0 || !p.shapeHeld) continue;
    p.collider->m_restSlot = static_cast<uint32_t>(m_listed.size());
    m_listed.push_back(p);
    m_listedIds.push_back(kListedId | ++m_listings);  // ascending in list order, as the broad phase wants
    m_listedBoxes.push_back({Grow(p.shape.bounds, kContactOffset), p.layer, p.ignores, true, true});
    m_listedConfirmed.push_back(m_stepCounter);
    m_listedChanged = true;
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
  const size_t moving = MarkResting();
  const bool restChanged = m_listedChanged || m_resting != m_lastResting;
  m_listedChanged = false;
  if (restChanged) PullRestPairs();
  FindMovingPairs(moving);
  MergeOpenPairs(restChanged);
  AttendRestingPairs();
  if (restChanged) SettleCarriedPairs();
  ListRestingTriggers();
  m_lastResting.swap(m_resting);
  ++m_pairsRevision;
  m_pending.insert(m_pending.end(), m_laterEvents.begin(), m_laterEvents.end());
}

void PhysicsWorld::FindMovingPairs(size_t moving) {
  // The broad phase pairs a moving box with any other, never two resting ones; with nothing moving
  // there is nothing to find.
  m_found.clear();
  if (moving == 0) return;
  if (m_listedRevision != m_gatheredRevision) {  // what the listed ones' sides take may have changed
    for (Proxy& p : m_listed)
      p.takesStay = -1;
    m_listedRevision = m_gatheredRevision;
  }
  m_boxes.clear();
  m_boxIds.clear();
  for (const Proxy& p : m_proxies) {
    m_boxes.push_back({Grow(p.shape.bounds, kContactOffset), p.layer, p.ignores, p.trigger, p.resting});
    m_boxIds.push_back(p.sequence);
  }
  m_boxes.insert(m_boxes.end(), m_listedBoxes.begin(), m_listedBoxes.end());
  // The boxes by their colliders (the listed ones after all others, in the order they were listed),
  // so the sort order of the last step survives colliders that come and go.
  m_boxIds.insert(m_boxIds.end(), m_listedIds.begin(), m_listedIds.end());
  m_triggerBroadPhase.FindPairs(m_boxes, m_candidates, &m_boxIds);
  for (const auto& [bi, bj] : m_candidates) {
    uint32_t i = bi;
    uint32_t j = bj;
    if (ProxyAt(i).owner == ProxyAt(j).owner) continue;
    if (ProxyAt(j).sequence < ProxyAt(i).sequence) std::swap(i, j);
    const Proxy& a = ProxyAt(i);
    const Proxy& b = ProxyAt(j);
    ShapeContact contact;
    if (!CollideShapes(a.shape, b.shape, kContactOffset, contact)) continue;
    m_found.push_back({{a.sequence, b.sequence}, i, j});
  }
  // Sorted as keys with proxy indices; the records are made once, in order, by the merge.
  std::sort(m_found.begin(), m_found.end(),
            [](const FoundPair& x, const FoundPair& y) { return x.key < y.key; });
}

void PhysicsWorld::MergeOpenPairs(bool restChanged) {
  const auto record = [this](const FoundPair& f) {
    PairRecord r;
    r.key = f.key;
    r.first = ProxyAt(f.first).collider;
    r.second = ProxyAt(f.second).collider;
    r.firstOwner = ProxyAt(f.first).owner;
    r.secondOwner = ProxyAt(f.second).owner;
    return r;
  };
  // Leaves go out first, enters and stays after, each in key order. An open pair that was not tested
  // because both its sides have come to rest since (only when the resting set changed) stands as it
  // was: it is carried, and joins the resting pairs.
  m_pending.clear();
  m_leaving.clear();
  m_laterEvents.clear();
  m_nextPairs.clear();
  const std::vector<PairRecord>& open = m_pairs;
  size_t i = 0;
  size_t j = 0;
  while (i < open.size() || j < m_found.size()) {
    if (j == m_found.size() || (i < open.size() && open[i].key < m_found[j].key)) {
      if (restChanged && AtRest(open[i].key.first) && AtRest(open[i].key.second)) {
        PairRecord& next = m_nextPairs.emplace_back(open[i]);
        next.resting = true;
        PendingEvent event;
        event.kind = next.Entered() ? EventKind::Stay : EventKind::Enter;
        event.key = next.key;
        if (event.kind == EventKind::Stay)
          event.takesStay = SideTakesStay(next, true) || SideTakesStay(next, false);
        m_laterEvents.push_back(event);
      } else {
        PendingEvent leave;
        leave.kind = EventKind::Leave;
        leave.key = open[i].key;
        leave.leaving = static_cast<uint32_t>(m_leaving.size());
        m_leaving.push_back(open[i]);
        m_pending.push_back(leave);
      }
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
            ProxyTakesStay(ProxyAt(m_found[j].first)) || ProxyTakesStay(ProxyAt(m_found[j].second));
      m_laterEvents.push_back(event);
      ++i;
      ++j;
    }
  }
  m_pairs.swap(m_nextPairs);
}

namespace {

/// How far a body may sway and still count as at rest: the push-out leaves a body that stands still
/// swaying by a float's last bit from step to step, far inside kContactOffset.
constexpr float kRestTolerance = 1e-5f;

bool Near(Vec3 x, Vec3 y) {
  const Vec3 d = glm::abs(x - y);
  return d.x <= kRestTolerance && d.y <= kRestTolerance && d.z <= kRestTolerance;
}

/// Whether no point of one shape lies farther than about kRestTolerance from where it is in the other.
bool NearShape(const WorldShape& x, const WorldShape& y) {
  if (x.kind != y.kind || !Near(x.center, y.center)) return false;
  if (x.kind == ShapeKind::Capsule)
    return Near(x.a, y.a) && Near(x.b, y.b) && std::fabs(x.radius - y.radius) <= kRestTolerance;
  for (int k = 0; k < 3; ++k)  // the half edges: a turn moves the corners by the edge's length
    if (!Near(x.axes[k] * x.half[k], y.axes[k] * y.half[k])) return false;
  return true;
}

}  // namespace

size_t PhysicsWorld::MarkResting() {
  m_resting.clear();
  size_t moving = 0;
  for (Proxy& p : m_proxies) {
    Collider::PairView& view = p.collider->m_pairView;
    const bool body = p.body >= 0 || p.owner != &p.collider->Object();
    // A static collider's shape held when its cache was not recomputed. A body's is compared with the
    // shape its pairs were last tested at (kept while it rests, so sway never adds up), since the
    // push-out moves it after the cache.
    const bool same = view.step != 0 && view.step + 1 == m_stepCounter && view.owner == p.owner &&
                      view.layer == p.layer && view.ignores == p.ignores && view.trigger == p.trigger &&
                      view.body == body && (body ? NearShape(view.shape, p.shape) : p.shapeHeld);
    view.step = m_stepCounter;
    p.resting = same;
    if (same) {
      m_resting.push_back(p.sequence);
      continue;
    }
    ++moving;
    view.owner = p.owner;
    view.layer = p.layer;
    view.ignores = p.ignores;
    view.trigger = p.trigger;
    view.body = body;
    if (body) view.shape = p.shape;
  }
  return moving;
}

template <typename Take>
bool PhysicsWorld::MovePairs(std::vector<PairRecord>& from, std::vector<PairRecord>& into, Take take) {
  m_scratchPairs.clear();
  size_t kept = 0;
  for (PairRecord& r : from) {
    if (take(r)) {
      m_scratchPairs.push_back(r);
    } else {
      from[kept++] = r;
    }
  }
  from.resize(kept);
  if (m_scratchPairs.empty()) return false;
  m_nextPairs.clear();
  std::merge(into.begin(), into.end(), m_scratchPairs.begin(), m_scratchPairs.end(),
             std::back_inserter(m_nextPairs), &PhysicsWorld::KeyBefore);
  into.swap(m_nextPairs);
  return true;
}

bool PhysicsWorld::AtRest(uint64_t sequence) const {
  return std::binary_search(m_restSorted.begin(), m_restSorted.end(), sequence);
}

void PhysicsWorld::PullRestPairs() {
  m_restSorted = m_resting;
  for (const Proxy& p : m_listed)
    m_restSorted.push_back(p.sequence);
  std::sort(m_restSorted.begin(), m_restSorted.end());
  m_restLeft.clear();
  std::set_difference(m_restAll.begin(), m_restAll.end(), m_restSorted.begin(), m_restSorted.end(),
                      std::back_inserter(m_restLeft));
  m_restAll = m_restSorted;
  if (m_restLeft.empty()) return;
  const auto left = [this](const PairKey& k) {
    return std::binary_search(m_restLeft.begin(), m_restLeft.end(), k.first) ||
           std::binary_search(m_restLeft.begin(), m_restLeft.end(), k.second);
  };
  MovePairs(m_restPairs, m_pairs, [&](PairRecord& r) {
    if (!left(r.key)) return false;
    r.resting = false;
    return true;
  });
}

void PhysicsWorld::SettleCarriedPairs() {
  if (!MovePairs(m_pairs, m_restPairs, [](const PairRecord& r) { return r.resting; })) return;
  // The carried pairs had their events with the moving ones this step; from the next one they are
  // looked at as resting pairs (their keys merged into the attention list).
  m_scratchKeys.clear();
  size_t a = 0;
  for (const PairRecord& r : m_scratchPairs) {
    while (a < m_restAttention.size() && m_restAttention[a] < r.key)
      m_scratchKeys.push_back(m_restAttention[a++]);
    m_scratchKeys.push_back(r.key);
  }
  m_scratchKeys.insert(m_scratchKeys.end(), m_restAttention.begin() + static_cast<std::ptrdiff_t>(a),
                       m_restAttention.end());
  m_restAttention.swap(m_scratchKeys);
}

void PhysicsWorld::AttendRestingPairs() {
  // Which resting pairs need a look: after a change of components (a script that takes stays may
  // have come or gone), all of them once; otherwise those that needed one the last time.
  if (m_attentionRevision != m_scene.ComponentsRevision()) {
    m_restAttention.clear();
    for (const PairRecord& r : m_restPairs)
      m_restAttention.push_back(r.key);
    m_attentionRevision = m_scene.ComponentsRevision();
  }
  const size_t before = m_laterEvents.size();
  size_t kept = 0;
  auto at = m_restPairs.begin();
  for (const PairKey& key : m_restAttention) {
    // Keys ascending: each search starts where the last one ended.
    at = std::lower_bound(at, m_restPairs.end(), key,
                          [](const PairRecord& r, const PairKey& k) { return r.key < k; });
    if (at == m_restPairs.end() || !(at->key == key)) continue;  // no longer resting, or ended
    PairRecord& r = *at;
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
    m_restAttention[kept++] = key;
  }
  m_restAttention.resize(kept);
  std::inplace_merge(m_laterEvents.begin(), m_laterEvents.begin() + static_cast<std::ptrdiff_t>(before),
                     m_laterEvents.end(), &PhysicsWorld::EventBefore);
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
  // m_pending keeps its size while callbacks run (removals only mark entries done); it grows only
  // here, between two events.
  bool spliced = false;
  for (size_t i = 0;; ++i) {
    if (!spliced && m_scene.ComponentsRevision() != m_gatheredRevision) {
      spliced = true;
      SpliceRestingStays(i);
    }
    if (i >= m_pending.size()) break;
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

void PhysicsWorld::SpliceRestingStays(size_t from) {
  // Resting pairs whose stays went nowhere when the step began have no event this step; the callback
  // of the event before `from` has just changed some object's components, so each of them still to
  // come in the order gets its stay back (asked of the live pair when its turn comes, as any stay now
  // is).
  const size_t count = m_pending.size();
  size_t start = from;  // where the enters and stays begin
  while (start < count && m_pending[start].kind == EventKind::Leave)
    ++start;
  const PendingEvent* last = from > 0 ? &m_pending[from - 1] : nullptr;
  const bool all = last == nullptr || last->kind == EventKind::Leave;  // no stay has had its turn yet
  const PairKey after = last != nullptr ? last->key : PairKey{};
  m_spliced.clear();
  size_t at = start;
  for (const PairRecord& r : m_restPairs) {
    if (!r.Entered() || (!all && !(after < r.key))) continue;
    while (at < count && m_pending[at].key < r.key)
      ++at;
    if (at < count && m_pending[at].key == r.key) continue;  // it has its event
    PendingEvent stay;
    stay.kind = EventKind::Stay;
    stay.key = r.key;
    m_spliced.push_back(stay);
  }
  if (m_spliced.empty()) return;
  m_splicedAll.assign(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(start));
  std::merge(m_pending.begin() + static_cast<std::ptrdiff_t>(start), m_pending.end(), m_spliced.begin(),
             m_spliced.end(), std::back_inserter(m_splicedAll), &PhysicsWorld::EventBefore);
  m_pending.swap(m_splicedAll);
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
  if (collider.m_restSlot != Collider::kNotListed) {
    m_listed[collider.m_restSlot].collider = nullptr;  // dropped at the next gathering
    collider.m_restSlot = Collider::kNotListed;
  }
  const uint64_t seq = collider.Sequence();
  const auto involves = [seq](const PairKey& k) { return k.first == seq || k.second == seq; };
  std::vector<PairRecord> ended;
  for (PendingEvent& e : m_pending) {
    if (e.done || e.kind != EventKind::Leave || !involves(e.key)) continue;
    e.done = true;
    if (m_leaving[e.leaving].Entered()) ended.push_back(m_leaving[e.leaving]);
  }
  for (std::vector<PairRecord>* list : {&m_pairs, &m_restPairs}) {
    for (const PairRecord& r : *list)
      if (involves(r.key) && r.Entered()) ended.push_back(r);
    list->erase(
        std::remove_if(list->begin(), list->end(), [&](const PairRecord& r) { return involves(r.key); }),
        list->end());
  }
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
