// Controller loading and building: checks names and values, resolves every name (states, clips,
// parameters, node paths) to an index once, and lays the clips' curves out over one channel table
// shared by all clips, so an animator samples any state into the same pose buffer.
#include "engine/anim/AnimatorController.h"

#include <cmath>
#include <cstdlib>

#include "engine/assets/FieldTraits.h"
#include "engine/assets/LoadContext.h"

namespace engine {

BG_REGISTER_RECORD(AnimBoolParameter, t.Field("name", &AnimBoolParameter::name)
                                          .Field("default", &AnimBoolParameter::defaultValue));

BG_REGISTER_RECORD(AnimFloatParameter, t.Field("name", &AnimFloatParameter::name)
                                           .Field("default", &AnimFloatParameter::defaultValue));

BG_REGISTER_ENUM(AnimWrap, {"Clip", static_cast<int>(AnimWrap::Clip)},
                 {"Loop", static_cast<int>(AnimWrap::Loop)}, {"Once", static_cast<int>(AnimWrap::Once)});

BG_REGISTER_RECORD(AnimState, t.Field("name", &AnimState::name)
                                  .Field("clip", &AnimState::clip)
                                  .Field("speed", &AnimState::speed)
                                  .Field("speedParameter", &AnimState::speedParameter)
                                  .Field("wrap", &AnimState::wrap));

BG_REGISTER_RECORD(AnimTransition, t.Field("from", &AnimTransition::from)
                                       .Field("to", &AnimTransition::to)
                                       .Field("when", &AnimTransition::when)
                                       .Field("exitTime", &AnimTransition::exitTime)
                                       .Field("duration", &AnimTransition::duration)
                                       .Field("toSelf", &AnimTransition::toSelf));

namespace {
// The registry's load check gets the record as const; the asset cache made it and owns it mutable,
// and building the index tables is the part of loading that needs every field in place.
void BuildAfterLoad(const AnimatorController& c, LoadContext& ctx) {
  const_cast<AnimatorController&>(c).Build(ctx);
}
}  // namespace

BG_REGISTER_RECORD(AnimatorController, t.Field("bools", &AnimatorController::bools)
                                           .Field("floats", &AnimatorController::floats)
                                           .Field("clips", &AnimatorController::clips)
                                           .Field("states", &AnimatorController::states)
                                           .Field("defaultState", &AnimatorController::defaultState)
                                           .Field("transitions", &AnimatorController::transitions)
                                           .Validate(&BuildAfterLoad));

namespace {

// Strips spaces and tabs only, from both ends. The result is a view into the caller's text, so it
// must not outlive that text; blank input gives an empty view.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
    s.remove_suffix(1);
  return s;
}

// Maps each parameter name to its position in the authored list, the index that conditions and
// states store later. `other` is the index of the other parameter kind, so a name stays unique
// across bools and floats together.
template <class Param>
void IndexNames(const std::vector<Param>& params, const char* field,
                std::map<std::string, int, std::less<>>& index,
                const std::map<std::string, int, std::less<>>& other, LoadContext& ctx) {
  LoadContext::Scope s(ctx, field);
  index.clear();
  for (size_t i = 0; i < params.size(); ++i) {
    LoadContext::Scope item(ctx, i);
    LoadContext::Scope name(ctx, "name");
    const std::string& n = params[i].name;
    if (n.empty()) ctx.Fail("a parameter needs a name");
    // The first test catches a repeat within this list, the second a name the other kind already
    // took: "Speed" as a bool and again as a float fails while the floats are indexed.
    if (index.count(n) != 0 || other.count(n) != 0) ctx.Fail("parameter \"" + n + "\" is declared twice");
    index.emplace(n, static_cast<int>(i));
  }
}

}  // namespace

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const Json& doc, const std::string& file) {
  auto controller = std::make_shared<AnimatorController>();
  LoadContext ctx;
  ctx.file = file;
  detail::LoadRecordFields(StaticType(), controller.get(), doc, ctx);  // runs Build as the load check
  return controller;
}

// The map's transparent comparator lets a string_view be looked up without building a std::string.
// The index fills during BuildStates, so the stages that resolve state names must come after it.
int AnimatorController::FindState(std::string_view name) const {
  auto it = m_stateIndex.find(name);
  return it == m_stateIndex.end() ? -1 : it->second;
}

int AnimatorController::FindBool(std::string_view name) const {
  auto it = m_boolIndex.find(name);
  return it == m_boolIndex.end() ? -1 : it->second;
}

int AnimatorController::FindFloat(std::string_view name) const {
  auto it = m_floatIndex.find(name);
  return it == m_floatIndex.end() ? -1 : it->second;
}

// The order of the stages matters: states look up float parameters and clips, and the default
// state and transitions look up states. m_built turns true only at the end, so a stage that raises
// LoadError leaves the controller marked as not built.
void AnimatorController::Build(LoadContext& ctx) {
  m_built = false;
  // The bools are checked against the float index before the floats are indexed again. On a second
  // Build, names left from the first would make a parameter moved from floats to bools look
  // declared twice.
  m_floatIndex.clear();
  IndexNames(bools, "bools", m_boolIndex, m_floatIndex, ctx);
  IndexNames(floats, "floats", m_floatIndex, m_boolIndex, ctx);
  const NameIndex clipIndex = BuildClips(ctx);
  BuildStates(clipIndex, ctx);
  BuildDefaultState(ctx);
  BuildTransitions(ctx);
  m_built = true;
}

// Builds the clips, then the channel table they share, then the clip-by-channel curve table. The
// returned name index is needed only while states are resolved, so it is not kept as a member.
AnimatorController::NameIndex AnimatorController::BuildClips(LoadContext& ctx) {
  NameIndex clipIndex;
  m_nodePaths.clear();
  m_channels.clear();
  {
    LoadContext::Scope s(ctx, "clips");
    for (size_t i = 0; i < clips.size(); ++i) {
      LoadContext::Scope item(ctx, i);
      clips[i].Build(ctx);
      if (!clipIndex.emplace(clips[i].name, static_cast<int>(i)).second)
        ctx.FailAt("name", "clip \"" + clips[i].name + "\" is declared twice");
    }
  }
  // This pass only collects channels. Their count is the row length of the curve table, so it must
  // be final before any cell is written.
  for (const AnimationClip& clip : clips)
    for (const AnimCurve& curve : clip.Curves())
      ChannelOf(curve);
  // One row per clip, null where a clip has no curve for the channel. With 2 clips and 3 channels
  // there are 6 cells, and clip 1, channel 2 sits at 1 * 3 + 2 = 5, the same formula CurveOf uses.
  m_clipCurves.assign(clips.size() * m_channels.size(), nullptr);
  // ChannelOf finds every curve's channel here and adds none. The cells point at the clips' own
  // curves, so changing `clips` afterwards calls for another Build.
  for (size_t i = 0; i < clips.size(); ++i)
    for (const AnimCurve& curve : clips[i].Curves())
      m_clipCurves[i * m_channels.size() + static_cast<size_t>(ChannelOf(curve))] = &curve;
  return clipIndex;
}

// The channel of a curve's node and property, added to the table on first sight.
int AnimatorController::ChannelOf(const AnimCurve& curve) {
  int node = -1;
  for (size_t n = 0; n < m_nodePaths.size(); ++n)
    if (m_nodePaths[n] == curve.node) node = static_cast<int>(n);
  if (node < 0) {
    node = static_cast<int>(m_nodePaths.size());
    m_nodePaths.push_back(curve.node);
  }
  // A channel is a pair of node and property: two properties of one node share its path entry but
  // get separate channels. For a node added just above nothing can match, so a new channel
  // follows.
  for (size_t c = 0; c < m_channels.size(); ++c)
    if (m_channels[c].node == node && m_channels[c].property == curve.property) return static_cast<int>(c);
  m_channels.push_back({node, curve.property});
  return static_cast<int>(m_channels.size() - 1);
}

// Each pass adds exactly one entry, so an index into m_states is also the index into the authored
// `states`. Transition lists start empty here and are filled by BuildTransitions.
void AnimatorController::BuildStates(const NameIndex& clipIndex, LoadContext& ctx) {
  m_states.clear();
  m_stateIndex.clear();
  LoadContext::Scope s(ctx, "states");
  if (states.empty()) ctx.Fail("a controller needs at least one state");
  for (size_t i = 0; i < states.size(); ++i) {
    LoadContext::Scope item(ctx, i);
    const AnimState& src = states[i];
    State st;
    st.name = src.name;
    // "any" is reserved because BuildTransitions reads it as every state, so a state of that name
    // could never be a transition's source.
    if (src.name.empty() || src.name == "any") ctx.FailAt("name", "a state needs a name other than \"any\"");
    if (!m_stateIndex.emplace(src.name, static_cast<int>(i)).second)
      ctx.FailAt("name", "state \"" + src.name + "\" is declared twice");
    auto clip = clipIndex.find(src.clip);
    // FailAt raises LoadError, so the iterator is dereferenced below only when a clip was found.
    if (clip == clipIndex.end()) ctx.FailAt("clip", "no clip named \"" + src.clip + "\"");
    st.clip = clip->second;
    // NaN compares false with everything and would pass the range test alone, hence the finite
    // check. Zero is allowed.
    if (!std::isfinite(src.speed) || src.speed < 0.0f) ctx.FailAt("speed", "expected a speed of 0 or more");
    st.speed = src.speed;
    if (!src.speedParameter.empty()) {
      st.speedParameter = FindFloat(src.speedParameter);
      if (st.speedParameter < 0)
        ctx.FailAt("speedParameter", "no float parameter named \"" + src.speedParameter + "\"");
    }
    // Only AnimWrap::Clip consults the clip's own flag; otherwise Loop gives true and Once gives
    // false.
    st.loop =
        src.wrap == AnimWrap::Clip ? clips[static_cast<size_t>(st.clip)].loop : src.wrap == AnimWrap::Loop;
    m_states.push_back(std::move(st));
  }
}

void AnimatorController::BuildDefaultState(LoadContext& ctx) {
  // Index 0 exists, because BuildStates rejects an empty state list.
  if (defaultState.empty()) {
    m_defaultState = 0;
    return;
  }
  m_defaultState = FindState(defaultState);
  if (m_defaultState < 0) ctx.FailAt("defaultState", "no state named \"" + defaultState + "\"");
}

// Stores each transition once and files its index under its source state or in the "any" list.
// Appending in document order keeps the authored priority within each list.
void AnimatorController::BuildTransitions(LoadContext& ctx) {
  m_transitions.clear();
  m_anyTransitions.clear();
  LoadContext::Scope s(ctx, "transitions");
  for (size_t i = 0; i < transitions.size(); ++i) {
    LoadContext::Scope item(ctx, i);
    const AnimTransition& src = transitions[i];
    const bool fromAny = src.from == "any";
    // The -1 of an "any" transition never reaches m_states: the branch below sends it to
    // m_anyTransitions.
    const int from = fromAny ? -1 : FindState(src.from);
    if (!fromAny && from < 0) ctx.FailAt("from", "no state named \"" + src.from + "\" (or \"any\")");
    Transition tr = BuildTransition(src, ctx);
    const int index = static_cast<int>(m_transitions.size());
    m_transitions.push_back(std::move(tr));
    if (fromAny) {
      m_anyTransitions.push_back(index);
    } else {
      m_states[static_cast<size_t>(from)].transitions.push_back(index);
    }
  }
}

AnimatorController::Transition AnimatorController::BuildTransition(const AnimTransition& src,
                                                                   LoadContext& ctx) const {
  Transition tr;
  tr.to = FindState(src.to);
  if (tr.to < 0) ctx.FailAt("to", "no state named \"" + src.to + "\"");
  {
    LoadContext::Scope w(ctx, "when");
    for (size_t c = 0; c < src.when.size(); ++c) {
      LoadContext::Scope ci(ctx, c);
      tr.conditions.push_back(ParseCondition(src.when[c], ctx));
    }
  }
  if (!std::isfinite(src.exitTime)) ctx.FailAt("exitTime", "expected a number");
  if (!std::isfinite(src.duration) || src.duration < 0.0f)
    ctx.FailAt("duration", "expected a duration of 0 seconds or more");
  // With neither a condition nor an exit time the transition would have nothing to wait for. An
  // exit time of 0 counts as given; a negative one means none and needs a condition.
  if (tr.conditions.empty() && src.exitTime < 0.0f)
    ctx.Fail("a transition needs a condition (\"when\") or an exit time");
  tr.exitTime = src.exitTime;
  tr.duration = src.duration;
  tr.toSelf = src.toSelf;
  return tr;
}

// A "<" or ">" anywhere makes the entry a float comparison; anything else is read as a bool flag.
// The parameter indexes must be filled already, since names become indices here.
AnimatorController::Condition AnimatorController::ParseCondition(const std::string& when,
                                                                 LoadContext& ctx) const {
  std::string_view text = Trim(when);
  Condition cond;
  const size_t op = text.find_first_of("<>");
  if (op != std::string_view::npos) {
    // "Speed < 0.5" has its operator at position 6, giving the name "Speed" and the number "0.5".
    // The copies into std::string also provide the terminator strtof needs.
    const std::string name(Trim(text.substr(0, op)));
    const std::string number(Trim(text.substr(op + 1)));
    cond.compare = text[op] == '>' ? Compare::Greater : Compare::Less;
    cond.parameter = FindFloat(name);
    if (cond.parameter < 0) ctx.Fail("no float parameter named \"" + name + "\"");
    char* end = nullptr;
    cond.value = std::strtof(number.c_str(), &end);
    // The whole text must be consumed: "0.5x" fails, and so does "Speed >= 1", whose number part
    // is "= 1". Empty text needs its own test because its end equals its start, and "1e99"
    // overflows to infinity and is refused.
    if (number.empty() || end != number.c_str() + number.size() || !std::isfinite(cond.value))
      ctx.Fail("expected a number after the comparison in \"" + when + "\"");
    return cond;
  }
  const bool negated = !text.empty() && text.front() == '!';
  if (negated) text.remove_prefix(1);
  // Trimming again after the "!" accepts "! Flag". An empty entry ends up as an empty name, which
  // no parameter can have, so it fails below.
  const std::string name(Trim(text));
  cond.compare = negated ? Compare::IsFalse : Compare::IsTrue;
  cond.parameter = FindBool(name);
  if (cond.parameter < 0)
    ctx.Fail("no bool parameter named \"" + name +
             "\" (expected \"Flag\", \"!Flag\", \"Name > 1\" or \"Name < 1\")");
  return cond;
}

}  // namespace engine
