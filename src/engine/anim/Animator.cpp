// Animator playback.
//
// Time is kept per state in normalised units counting passes (double, so hours of looping keep their
// precision). One step: (1) the first transition that holds starts its target state (a crossfade
// keeps the old state playing as the source; interrupting a crossfade freezes the last written pose
// as the new source); (2) the current state, and a live crossfade source, advance by
// deltaTime × speeds ÷ clip length, clamped at 1 when the clip does not loop; (3) the current state's
// events whose times were crossed fire in play order, pass after pass, over the half-open span
// [previous, new) — closed at the end of a clip that stops there; (4) every channel is sampled
// (curve or rest pose), blended by the crossfade weight and written to its node.
// Events of a fading-out source do not fire. An event handler may call Play, change parameters,
// disable or destroy the object: the remaining events of that step are then dropped.
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/LoadContext.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/SceneObject.h"

namespace engine {

// Plays an AnimatorController's states on the nodes below the animator's object. Playback state
// lives in m_rt, which Bound rebuilds when the controller handle yields another pointer, so
// parameters and play position do not survive a swap. The vectors in m_rt run parallel to the
// controller's own lists and are addressed by its indices. State changes requested by scripts or
// by transitions meet in StartState, whose serial number lets FireEvents notice that a handler
// moved the animator on. Sampled keys come from PoseSamples, which animators of the same
// controller share until its next Clear.
BG_REGISTER(Animator, t.Field("controller", &Animator::controller).Field("speed", &Animator::speed));

namespace {
// A frame that crosses more passes than this (a huge speed after a stall) fires the events of the
// last passes only, so one bad frame cannot hang the game.
constexpr double kMaxPassesPerStep = 1000.0;

// Serves position and scale only; SampleInto composes rotations itself. With rest 2 and key 1.5 a
// position becomes 3.5 and a scale becomes 3.
Vec3 Compose(AnimProperty property, const Vec3& rest, const Vec3& key) {
  return property == AnimProperty::Position ? rest + key : rest * key;
}
}  // namespace

// ---- shared samples -------------------------------------------------------------------------------

void PoseSamples::Clear() {
  // The table keeps its size, so later steps reuse the slots grown earlier. Values must be dropped
  // together with the slots, whose offsets point into them.
  std::fill(m_slots.begin(), m_slots.end(), Slot{});
  m_used = 0;
  m_values.clear();
}

// Returns the slot holding this key, or the empty slot where it belongs; the caller tells them
// apart by a null controller. The table must not be empty, and it needs a free slot for the probe
// to end. Keys ensures both by calling Grow beforehand.
PoseSamples::Slot* PoseSamples::Find(const AnimatorController* c, int32_t clip, int32_t bucket) {
  // The mask replaces a modulo and works because the size is a power of two: 64, then doubled.
  const size_t mask = m_slots.size() - 1;
  size_t h = (reinterpret_cast<uintptr_t>(c) >> 4) * 0x9E3779B97F4A7C15ull;
  h ^= static_cast<size_t>(static_cast<uint32_t>(clip)) * 0xC2B2AE3Du;
  h ^= static_cast<size_t>(static_cast<uint32_t>(bucket)) * 0x85EBCA6Bu;
  // Folds the upper bits down, since the mask looks only at the lowest ones.
  h ^= h >> 29;
  for (size_t i = h & mask;; i = (i + 1) & mask) {
    Slot& slot = m_slots[i];
    if (slot.controller == nullptr || (slot.controller == c && slot.clip == clip && slot.bucket == bucket))
      return &slot;
  }
}

void PoseSamples::Grow() {
  std::vector<Slot> old = std::move(m_slots);
  m_slots.assign(old.empty() ? 64 : old.size() * 2, Slot{});
  // Slots must be placed again because their position depends on the table size. The offsets stay
  // valid, as m_values is not touched.
  for (const Slot& slot : old)
    if (slot.controller != nullptr) *Find(slot.controller, slot.clip, slot.bucket) = slot;
}

// Returns one value per controller channel for the clip at u, rounded to the nearest time bucket
// so that animators at almost the same time share one sampling. The pointer goes into m_values and
// is good only until the next call, which may resize that vector.
const AnimPoseValue* PoseSamples::Keys(const AnimatorController& c, int clip, float u) {
  const AnimationClip& source = c.clips[static_cast<size_t>(clip)];
  // A clip has at least one bucket, however short. With 60 buckets, u = 0.51 gives 30.6, so bucket
  // 31, sampled at 31/60 or about 0.517. The ends 0 and 1 are hit exactly.
  const float buckets = std::max(1.0f, std::round(source.length * kBucketsPerSecond));
  const auto bucket = static_cast<int32_t>(std::lround(std::clamp(u, 0.0f, 1.0f) * buckets));
  // Keeps the table at most half full: of 64 slots, the 33rd entry triggers the doubling. It has
  // to come before Find, because growing would leave the slot pointer dangling.
  if (2 * (m_used + 1) > m_slots.size()) Grow();
  Slot* slot = Find(&c, clip, bucket);
  if (slot->controller != nullptr) return &m_values[slot->offset];
  *slot = {&c, clip, bucket, static_cast<uint32_t>(m_values.size())};
  ++m_used;
  const float at = static_cast<float>(bucket) / buckets;
  const size_t channels = c.Channels().size();
  m_values.resize(m_values.size() + channels);
  AnimPoseValue* keys = &m_values[slot->offset];
  for (size_t ch = 0; ch < channels; ++ch) {
    const AnimCurve* curve = c.CurveOf(clip, static_cast<int>(ch));
    // The entry keeps its default value; SampleInto makes the same CurveOf test and takes the rest
    // pose instead.
    if (curve == nullptr) continue;
    if (curve->property == AnimProperty::Rotation) {
      keys[ch].rotation = AnimationClip::SampleRotation(*curve, at);
    } else {
      keys[ch].vector = AnimationClip::SampleVector(*curve, at);
    }
  }
  return keys;
}

// ---- binding --------------------------------------------------------------------------------------

const AnimatorController* Animator::Bound() const {
  const AnimatorController* c = controller.Get();
  // Binding happens on first use, so a script may set parameters or call Play before the first
  // Step.
  if (c != m_rt.bound) Bind(c);
  if (c == nullptr) WarnOnce("controller", "has no controller");
  return c;
}

void Animator::Bind(const AnimatorController* c) const {
  // Starting from a fresh Runtime also forgets the warnings already given, so a new controller
  // reports its own problems.
  m_rt = Runtime{};
  m_rt.bound = c;
  if (c == nullptr) return;
  if (!c->IsBuilt()) {
    // Built in code rather than loaded: check it now, as loading would have.
    LoadContext ctx;
    ctx.file = controller.Name().empty() ? "<controller>" : controller.Name();
    controller.Get()->Build(ctx);
  }
  for (const auto& b : c->bools)
    m_rt.bools.push_back(b.defaultValue ? 1 : 0);
  for (const auto& f : c->floats)
    m_rt.floats.push_back(f.defaultValue);
  for (const std::string& path : c->NodePaths()) {
    SceneNode* node = Object().Node().Find(path);
    if (node == nullptr) WarnOnce("node:" + path, "has no node \"" + path + "\" to animate");
    // A missing node is stored as null too, because channels refer to nodes by their index in
    // NodePaths.
    m_rt.nodes.emplace_back(node);
  }
  for (const auto& ch : c->Channels()) {
    PoseValue rest;
    // Stands in when the node is missing: scale 1 and position 0 leave relative keys unchanged.
    rest.vector = ch.property == AnimProperty::Scale ? Vec3(1.0f) : Vec3(0.0f);
    if (SceneNode* node = m_rt.nodes[static_cast<size_t>(ch.node)].Get()) {
      if (ch.property == AnimProperty::Rotation) rest.rotation = node->LocalRotation();
      if (ch.property == AnimProperty::Position) rest.vector = node->LocalPosition();
      if (ch.property == AnimProperty::Scale) rest.vector = node->LocalScale();
    }
    m_rt.rest.push_back(rest);
  }
  // Besides giving a valid starting pose, this sizes both buffers to the channel count; SampleInto
  // writes by index and never resizes them.
  m_rt.pose = m_rt.rest;
  m_rt.snapshot = m_rt.rest;
  m_rt.current = {c->DefaultState(), 0.0};
  ++m_rt.stateSerial;
}

// Remembers the key rather than the text, so a problem that recurs each frame is logged once per
// binding. The prefixes such as "node:" and "state:" keep names of different kinds apart.
void Animator::WarnOnce(std::string_view key, const std::string& line) const {
  if (std::find(m_rt.warned.begin(), m_rt.warned.end(), key) != m_rt.warned.end()) return;
  m_rt.warned.emplace_back(key);
  LogWarning("Animator on \"" + Object().Path() + "\" " + line);
}

// ---- parameters -------------------------------------------------------------------------------------

void Animator::SetBool(std::string_view name, bool value) {
  const AnimatorController* c = Bound();
  if (c == nullptr) return;
  const int i = c->FindBool(name);
  if (i < 0) return WarnOnce(name, "has no bool parameter \"" + std::string(name) + "\"");
  m_rt.bools[static_cast<size_t>(i)] = value ? 1 : 0;
}

bool Animator::GetBool(std::string_view name) const {
  const AnimatorController* c = Bound();
  if (c == nullptr) return false;
  const int i = c->FindBool(name);
  if (i < 0) {
    WarnOnce(name, "has no bool parameter \"" + std::string(name) + "\"");
    return false;
  }
  return m_rt.bools[static_cast<size_t>(i)] != 0;
}

void Animator::SetFloat(std::string_view name, float value) {
  const AnimatorController* c = Bound();
  if (c == nullptr) return;
  const int i = c->FindFloat(name);
  if (i < 0) return WarnOnce(name, "has no float parameter \"" + std::string(name) + "\"");
  m_rt.floats[static_cast<size_t>(i)] = value;
}

float Animator::GetFloat(std::string_view name) const {
  const AnimatorController* c = Bound();
  if (c == nullptr) return 0.0f;
  const int i = c->FindFloat(name);
  if (i < 0) {
    WarnOnce(name, "has no float parameter \"" + std::string(name) + "\"");
    return 0.0f;
  }
  return m_rt.floats[static_cast<size_t>(i)];
}

// Reads the handle directly instead of going through Bound, so asking neither binds nor warns. A
// controller that is not built yet answers false.
bool Animator::HasParameter(std::string_view name) const {
  const AnimatorController* c = controller.Get();
  return c != nullptr && c->IsBuilt() && (c->FindBool(name) >= 0 || c->FindFloat(name) >= 0);
}

// ---- states -------------------------------------------------------------------------------------------

void Animator::Play(std::string_view state, float normalizedTime) {
  const AnimatorController* c = Bound();
  if (c == nullptr) return;
  const int s = c->FindState(state);
  if (s < 0) return WarnOnce("state:" + std::string(state), "has no state \"" + std::string(state) + "\"");
  // A fade of 0 makes this a cut, which also ends a crossfade in progress.
  StartState(s, normalizedTime, 0.0f);
}

void Animator::CrossFade(std::string_view state, float seconds) {
  const AnimatorController* c = Bound();
  if (c == nullptr) return;
  const int s = c->FindState(state);
  if (s < 0) return WarnOnce("state:" + std::string(state), "has no state \"" + std::string(state) + "\"");
  // A negative or NaN duration becomes 0 and so acts as a cut. The target starts at time 0 even if
  // it is the current state.
  StartState(s, 0.0f, std::max(0.0f, seconds));
}

std::string_view Animator::CurrentStateName() const {
  const AnimatorController* c = Bound();
  if (c == nullptr) return {};
  return c->States()[static_cast<size_t>(m_rt.current.state)].name;
}

bool Animator::IsInState(std::string_view state) const {
  const AnimatorController* c = Bound();
  return c != nullptr && c->States()[static_cast<size_t>(m_rt.current.state)].name == state;
}

float Animator::NormalizedTime() const {
  // Counts passes and is not wrapped: 2.25 means a quarter into the third pass of a looping state.
  return Bound() != nullptr ? static_cast<float>(m_rt.current.time) : 0.0f;
}

bool Animator::IsInTransition() const { return Bound() != nullptr && m_rt.blending; }

// The one place where playback moves to another state after binding. Callers must have gone
// through Bound first, since m_rt.bound is dereferenced and state is used as an index without a
// check.
void Animator::StartState(int state, float normalizedTime, float fadeSeconds) {
  const AnimatorController& c = *m_rt.bound;
  if (fadeSeconds > 0.0f) {
    if (m_rt.blending) {
      m_rt.snapshot = m_rt.pose;
      m_rt.sourceIsSnapshot = true;
    } else {
      // Copied before m_rt.current is overwritten below, so the old state goes on from its own
      // time.
      m_rt.source = m_rt.current;
      m_rt.sourceIsSnapshot = false;
    }
    m_rt.blending = true;
    m_rt.blendElapsed = 0.0f;
    m_rt.blendDuration = fadeSeconds;
  } else {
    m_rt.blending = false;
  }
  // Negative and non-finite times start at 0. A start at 2.5 is kept for a looping state and
  // becomes 1 for one that stops at its end.
  double t = std::isfinite(normalizedTime) ? std::max(0.0, static_cast<double>(normalizedTime)) : 0.0;
  if (!c.States()[static_cast<size_t>(state)].loop) t = std::min(t, 1.0);
  m_rt.current = {state, t};
  ++m_rt.stateSerial;
}

float Animator::StateSpeed(const AnimatorController& c, int state) const {
  const auto& st = c.States()[static_cast<size_t>(state)];
  float s = st.speed;
  if (st.speedParameter >= 0) s *= m_rt.floats[static_cast<size_t>(st.speedParameter)];
  // The floor of 0 means play time cannot run backwards, which the event spans depend on. A
  // non-finite product, for instance from a NaN parameter, halts the state.
  return std::isfinite(s) ? std::max(0.0f, s) : 0.0f;
}

// All conditions must hold, and a transition without conditions depends on its exit time alone. A
// negative exit time switches that test off. As time counts passes, an exit time of 0.9 holds from
// 0.9 onwards, at 1.2 as well, and 2 waits for two full passes.
bool Animator::TransitionHolds(const AnimatorController::Transition& t) const {
  if (t.exitTime >= 0.0f && m_rt.current.time < static_cast<double>(t.exitTime)) return false;
  for (const auto& cond : t.conditions) {
    const size_t p = static_cast<size_t>(cond.parameter);
    switch (cond.compare) {
      case AnimatorController::Compare::IsTrue:
        if (m_rt.bools[p] == 0) return false;
        break;
      case AnimatorController::Compare::IsFalse:
        if (m_rt.bools[p] != 0) return false;
        break;
      case AnimatorController::Compare::Greater:
        // Written as a negated comparison so that a NaN parameter fails the condition, here and
        // for Less.
        if (!(m_rt.floats[p] > cond.value)) return false;
        break;
      case AnimatorController::Compare::Less:
        if (!(m_rt.floats[p] < cond.value)) return false;
        break;
    }
  }
  return true;
}

// Starts at most one transition per call. Those from any state are tried before the current
// state's own, each group in list order, so the order decides when several hold.
bool Animator::EvaluateTransitions(const AnimatorController& c) {
  const int current = m_rt.current.state;
  for (int i : c.AnyTransitions()) {
    const auto& t = c.Transitions()[static_cast<size_t>(i)];
    // Without this skip, a condition that stays true would restart its target state on every step.
    if (t.to == current && !t.toSelf) continue;
    if (TransitionHolds(t)) {
      StartState(t.to, 0.0f, t.duration);
      return true;
    }
  }
  for (int i : c.States()[static_cast<size_t>(current)].transitions) {
    const auto& t = c.Transitions()[static_cast<size_t>(i)];
    if (TransitionHolds(t)) {
      StartState(t.to, 0.0f, t.duration);
      return true;
    }
  }
  return false;
}

// ---- the step -------------------------------------------------------------------------------------------

void Animator::Step(float deltaTime, PoseSamples& samples, bool pose) {
  const AnimatorController* c = Bound();
  if (c == nullptr) return;
  // A speed that is zero, negative or NaN gives dt = 0: time stands still, while transitions are
  // still evaluated and poses still applied.
  const float dt = std::isfinite(deltaTime) && deltaTime > 0.0f && speed > 0.0f ? deltaTime * speed : 0.0f;

  // Runs before time advances, so a state entered here already plays for this step's dt.
  EvaluateTransitions(*c);

  auto advance = [&](Playback& p) {
    const auto& st = c->States()[static_cast<size_t>(p.state)];
    const double length = c->clips[static_cast<size_t>(st.clip)].length;
    const double from = p.time;
    // Play time is in passes, hence the division: 0.1 s at speed 1 in a 2 s clip adds 0.05.
    double to = from + static_cast<double>(dt) * StateSpeed(*c, p.state) / length;
    if (!st.loop) to = std::min(to, 1.0);
    p.time = to;
    return from;
  };
  const double from = advance(m_rt.current);
  const double to = m_rt.current.time;
  if (m_rt.blending) {
    if (!m_rt.sourceIsSnapshot) advance(m_rt.source);
    // The fade follows the animator's speed but not the state's: at speed 2 a fade of 0.4 s takes
    // 0.2 s of game time.
    m_rt.blendElapsed += dt;
    // Once the fade is complete the source is dropped, and this very step poses the target alone.
    if (m_rt.blendElapsed >= m_rt.blendDuration) m_rt.blending = false;
  }

  // Comes before posing, so if a handler calls Play, the new state is the one posed in this step.
  FireEvents(*c, from, to);
  if (Bound() != c) return;  // an event handler swapped the controller; the next step starts it
  // A running crossfade is posed even out of sight, which keeps m_rt.pose following it in case an
  // interruption has to freeze that pose.
  if (pose || m_rt.blending) ApplyPose(*c, samples);
}

void Animator::FireEvents(const AnimatorController& c, double from, double to) {
  const int state = m_rt.current.state;
  const auto& st = c.States()[static_cast<size_t>(state)];
  const auto& events = c.clips[static_cast<size_t>(st.clip)].SortedEvents();
  // A stopped clip has from = to = 1, so its end events do not fire again on each later step.
  if (events.empty() || !(to > from)) return;
  // Taken before the first handler runs. Comparing serials also catches a handler that restarts
  // the same state, where the state index would not change.
  const unsigned serial = m_rt.stateSerial;
  auto fire = [&](const AnimEvent& e) {
    if (Object().SendMessage(e.method) == 0)
      WarnOnce("method:" + e.method,
               "fires event \"" + e.method + "\" but no script of the object has that method");
    // The handler may have moved the animator on; the rest of this step's events belong to the past.
    return m_rt.stateSerial == serial && controller.Get() == &c && !IsDestroyed() &&
           !Object().IsDestroyed() && IsActiveAndEnabled();
  };
  if (!st.loop) {
    const bool reachedEnd = to >= 1.0;
    for (const AnimEvent& e : events) {
      const double t = e.time;
      // Going from 0.9 to 1 fires events at 0.9 and at 1. The second test is needed because t < to
      // alone would leave out an event placed exactly at the end.
      if (t >= from && (t < to || (reachedEnd && t >= 1.0)))
        if (!fire(e)) return;
    }
    return;
  }
  double firstPass = std::floor(from);
  const double lastPass = std::floor(to);
  // Going from 0 to 5000.5 moves firstPass up to 4000, so the events of passes 4000 to 5000 fire
  // and the earlier ones are skipped.
  if (lastPass - firstPass > kMaxPassesPerStep) firstPass = lastPass - kMaxPassesPerStep;
  // Whole passes, counted with an integer (at most kMaxPassesPerStep + 1 of them).
  const int passes = static_cast<int>(lastPass - firstPass);
  // Going from 0.9 to 2.2 with events at 0.1 and 0.95 visits passes 0, 1 and 2 and fires at 0.95,
  // 1.1, 1.95 and 2.1. The range test trims the first and last pass.
  for (int k = 0; k <= passes; ++k) {
    const double pass = firstPass + static_cast<double>(k);
    for (const AnimEvent& e : events) {
      const double t = pass + e.time;
      if (t >= from && t < to)
        if (!fire(e)) return;
    }
  }
}

void Animator::SampleInto(const AnimatorController& c, const Playback& p, std::vector<PoseValue>& out,
                          PoseSamples& samples) const {
  const auto& st = c.States()[static_cast<size_t>(p.state)];
  const AnimationClip& clip = c.clips[static_cast<size_t>(st.clip)];
  // A looping time of 2.75 samples at 0.75, while a state that stops stays at 1 and holds its last
  // keys.
  const float u =
      st.loop ? static_cast<float>(p.time - std::floor(p.time)) : static_cast<float>(std::min(p.time, 1.0));
  // The pointer is used up within this function, before another call to Keys can move the values.
  const AnimPoseValue* keys = samples.Keys(c, st.clip, u);
  const auto& channels = c.Channels();
  for (size_t ch = 0; ch < channels.size(); ++ch) {
    const PoseValue& rest = m_rt.rest[ch];
    PoseValue& v = out[ch];
    if (c.CurveOf(st.clip, static_cast<int>(ch)) == nullptr) {
      // A property this clip does not animate returns to rest, so nothing lingers from the state
      // played before.
      v = rest;
    } else if (channels[ch].property == AnimProperty::Rotation) {
      // With the rest rotation on the left, the key turns the node about its own rest axes.
      v.rotation = clip.relative ? rest.rotation * keys[ch].rotation : keys[ch].rotation;
    } else {
      v.vector =
          clip.relative ? Compose(channels[ch].property, rest.vector, keys[ch].vector) : keys[ch].vector;
    }
  }
}

void Animator::ApplyPose(const AnimatorController& c, PoseSamples& samples) {
  const auto& channels = c.Channels();
  if (channels.empty()) return;
  if (m_rt.blending) {
    // The source goes into the snapshot buffer: a frozen snapshot is already there, a live source is
    // sampled over it (the snapshot is only read again after the next interruption refills it).
    if (!m_rt.sourceIsSnapshot) SampleInto(c, m_rt.source, m_rt.snapshot, samples);
    const std::vector<PoseValue>& from = m_rt.snapshot;
    SampleInto(c, m_rt.current, m_rt.pose, samples);
    // After 0.1 s of a 0.4 s fade w is 0.25, so a position going from 2 to 6 stands at 3.
    const float w =
        m_rt.blendDuration > 0.0f ? std::clamp(m_rt.blendElapsed / m_rt.blendDuration, 0.0f, 1.0f) : 1.0f;
    for (size_t ch = 0; ch < channels.size(); ++ch) {
      PoseValue& v = m_rt.pose[ch];
      // The two poses can come from different clips, whose quaternions were never aligned with
      // each other; glm::slerp takes the shorter way round by itself.
      v.rotation = glm::slerp(from[ch].rotation, v.rotation, w);
      v.vector = from[ch].vector + (v.vector - from[ch].vector) * w;
    }
  } else {
    SampleInto(c, m_rt.current, m_rt.pose, samples);
  }
  for (size_t ch = 0; ch < channels.size(); ++ch) {
    SceneNode* node = m_rt.nodes[static_cast<size_t>(channels[ch].node)].Get();
    // Covers nodes that Bind did not find; their channels are sampled and blended but written
    // nowhere.
    if (node == nullptr) continue;
    const PoseValue& v = m_rt.pose[ch];
    // Unchanged values are not written: writing marks the node's subtree dirty.
    switch (channels[ch].property) {
      case AnimProperty::Rotation:
        if (node->LocalRotation() != v.rotation) node->SetLocalRotation(v.rotation);
        break;
      case AnimProperty::Position:
        if (node->LocalPosition() != v.vector) node->SetLocalPosition(v.vector);
        break;
      case AnimProperty::Scale:
        if (node->LocalScale() != v.vector) node->SetLocalScale(v.vector);
        break;
    }
  }
}

}  // namespace engine
