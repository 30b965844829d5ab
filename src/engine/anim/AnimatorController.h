// An animator controller: the asset an Animator plays. It names bool and float parameters with their
// defaults, the clips, the states (each plays one clip), the default state and the transitions
// between states. Loaded once per process as a JSON record (AssetRef<AnimatorController>, e.g.
// "anim/Player" = assets/anim/Player.json); the clips live in the same file.
//
//   {
//     "bools":  [{"name": "IsWalk"}, {"name": "IsFull", "default": false}],
//     "floats": [{"name": "MiningSpeed", "default": 1}],
//     "clips": [
//       {"name": "Walk", "length": 0.8, "relative": true,
//        "tracks": [{"node": "LegL", "rotation": [[0, -30, 0, 0], [0.5, 30, 0, 0], [1, -30, 0, 0]]}]},
//       {"name": "Mine", "length": 1.0,
//        "tracks": [{"node": "Body/ArmR", "rotation": [[0, -60, 0, 0], [0.4, -160, 0, 0], [0.55, -30, 0,
//        0]]}], "events": [{"time": 0.55, "method": "OnMiningHit"}]}
//     ],
//     "states": [
//       {"name": "Idle", "clip": "Idle"},
//       {"name": "Walk", "clip": "Walk"},
//       {"name": "Mine", "clip": "Mine", "speedParameter": "MiningSpeed"}
//     ],
//     "defaultState": "Idle",
//     "transitions": [
//       {"from": "any",  "to": "Mine", "when": ["IsAttack", "!IsWalk"], "duration": 0.15},
//       {"from": "Idle", "to": "Walk", "when": ["IsWalk"], "duration": 0.15},
//       {"from": "Mine", "to": "Idle", "when": ["Speed < 0.5"], "exitTime": 1}
//     ]
//   }
//
// State fields: "name", "clip", "speed" (factor, default 1), "speedParameter" (a float parameter
// multiplying the speed; empty for none), "wrap" ("Clip" keeps the clip's loop flag, "Loop" or
// "Once" override it).
// Transition fields: "from" (a state, or "any" for every state), "to", "when" (all must hold:
// "Flag" or "!Flag" for bools, "Name > 1.5" or "Name < 1.5" for floats), "exitTime" (normalised time
// of the from-state, counting loops, that must have been reached; negative for none), "duration"
// (crossfade seconds), "toSelf" (an "any" transition may restart the state it leads to; default
// false). A transition needs at least one condition or an exit time.
// Evaluation: "any" transitions first, then those of the current state, each list in authored
// order; the first that holds wins, and at most one fires per animator step.
//
// Everything is checked at load: unknown clips, states and parameters, bad key or event times,
// duplicate names. The record's load check also builds the index tables the animators use.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/assets/TypeRegistry.h"

namespace engine {

struct AnimBoolParameter {
  BG_RECORD(AnimBoolParameter)
  std::string name;
  bool defaultValue = false;
};

struct AnimFloatParameter {
  BG_RECORD(AnimFloatParameter)
  std::string name;
  float defaultValue = 0.0f;
};

enum class AnimWrap { Clip, Loop, Once };

struct AnimState {
  BG_RECORD(AnimState)
  std::string name;
  std::string clip;
  float speed = 1.0f;
  std::string speedParameter;
  AnimWrap wrap = AnimWrap::Clip;
};

struct AnimTransition {
  BG_RECORD(AnimTransition)
  std::string from;
  std::string to;
  std::vector<std::string> when;
  float exitTime = -1.0f;
  float duration = 0.0f;
  bool toSelf = false;
};

class AnimatorController {
 public:
  BG_RECORD(AnimatorController)

  std::vector<AnimBoolParameter> bools;
  std::vector<AnimFloatParameter> floats;
  std::vector<AnimationClip> clips;
  std::vector<AnimState> states;
  std::string defaultState;  ///< empty: the first state
  std::vector<AnimTransition> transitions;

  /// Parses a controller document (tests, tools); `file` names it in errors. Raises LoadError.
  static std::shared_ptr<AnimatorController> FromJson(const Json& doc, const std::string& file);

  /// Checks the authored fields and builds the tables below. Runs as the record's load check; call it
  /// again after editing the fields in code. Raises LoadError through ctx.
  void Build(LoadContext& ctx);
  bool IsBuilt() const { return m_built; }

  // ---- built tables (valid once IsBuilt) ----------------------------------------------------
  enum class Compare { IsTrue, IsFalse, Greater, Less };
  struct Condition {
    int parameter = 0;  ///< index into bools or floats, by the kind of the comparison
    Compare compare = Compare::IsTrue;
    float value = 0.0f;
  };
  struct Transition {
    int to = 0;
    std::vector<Condition> conditions;
    float exitTime = -1.0f;
    float duration = 0.0f;
    bool toSelf = false;
  };
  struct State {
    std::string name;
    int clip = 0;
    float speed = 1.0f;
    int speedParameter = -1;  ///< float parameter index, -1 for none
    bool loop = true;
    std::vector<int> transitions;  ///< indices into Transitions(), authored order
  };
  /// One animated property of one node: every clip of the controller writes the same channel table,
  /// with the rest pose standing in where a clip has no curve.
  struct Channel {
    int node = 0;  ///< index into NodePaths()
    AnimProperty property = AnimProperty::Rotation;
  };

  const std::vector<State>& States() const { return m_states; }
  const std::vector<Transition>& Transitions() const { return m_transitions; }
  const std::vector<int>& AnyTransitions() const { return m_anyTransitions; }
  int DefaultState() const { return m_defaultState; }
  const std::vector<std::string>& NodePaths() const { return m_nodePaths; }
  const std::vector<Channel>& Channels() const { return m_channels; }
  /// Curve of `clip` for `channel`, or null when that clip leaves the channel at rest.
  const AnimCurve* CurveOf(int clip, int channel) const {
    return m_clipCurves[static_cast<size_t>(clip) * m_channels.size() + static_cast<size_t>(channel)];
  }
  /// Index of a state or parameter by name; -1 when there is none.
  int FindState(std::string_view name) const;
  int FindBool(std::string_view name) const;
  int FindFloat(std::string_view name) const;

 private:
  using NameIndex = std::map<std::string, int, std::less<>>;
  // Build's stages, in order: the clips (and the channel table they share), the states, the default
  // state, the transitions with their conditions.
  NameIndex BuildClips(LoadContext& ctx);
  int ChannelOf(const AnimCurve& curve);
  void BuildStates(const NameIndex& clipIndex, LoadContext& ctx);
  void BuildDefaultState(LoadContext& ctx);
  void BuildTransitions(LoadContext& ctx);
  Transition BuildTransition(const AnimTransition& src, LoadContext& ctx) const;
  /// One "when" entry: "Flag", "!Flag", "Name > 1" or "Name < 1".
  Condition ParseCondition(const std::string& when, LoadContext& ctx) const;

  bool m_built = false;
  std::vector<State> m_states;
  std::vector<Transition> m_transitions;
  std::vector<int> m_anyTransitions;
  int m_defaultState = 0;
  std::vector<std::string> m_nodePaths;
  std::vector<Channel> m_channels;
  std::vector<const AnimCurve*> m_clipCurves;  // clips × channels
  std::map<std::string, int, std::less<>> m_stateIndex;
  std::map<std::string, int, std::less<>> m_boolIndex;
  std::map<std::string, int, std::less<>> m_floatIndex;
};

}  // namespace engine
