// The mix bus: effects as sample buffers, the voices that play them, and the rules that keep many
// requests from turning into noise or clipping.
//
// Rules, in the order Play applies them:
//  - sound off drops every request (and SetEnabled(false) silences the voices at once);
//  - an effect restarted sooner than its minInterval after its last start is dropped (40 coins
//    landing together are one chime, not 40 voices);
//  - an effect already playing on maxVoices voices takes over the oldest of them;
//  - with every voice busy, the request takes over the oldest voice of all.
// The bus sums the voices, multiplies by the master gain and runs a peak limiter (instant attack,
// slow release) whose ceiling is below 1, so no mix of any number of effects can clip.
//
// Time is the mixer's own sample clock: it advances only when samples are taken out (Mix or Skip),
// so a backend that plays nothing still ages the voices and the intervals at the pace of the game.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// How an effect may be played.
struct VoiceRules {
  float minInterval = 0.05f;  ///< seconds between two starts of the effect
  int maxVoices = 2;          ///< voices the effect may hold at once
};

class AudioMixer {
 public:
  static constexpr int kSampleRate = 44100;
  static constexpr int kMaxVoices = 8;
  /// The limiter's ceiling: the loudest sample the bus ever gives.
  static constexpr float kCeiling = 0.89f;

  /// Keeps the effect; returns its index. A name added already keeps its first samples.
  int Add(std::string_view name, std::vector<float> samples, VoiceRules rules);
  /// The index of the named effect, or -1.
  int Find(std::string_view name) const;
  int EffectCount() const { return static_cast<int>(m_effects.size()); }
  const std::string& NameOf(int effect) const { return m_effects[static_cast<size_t>(effect)].name; }

  /// Starts the effect under the rules above; false when it was dropped.
  bool Play(int effect);
  /// Off: every voice stops now and Play drops everything until it is switched on again.
  void SetEnabled(bool on);
  bool IsEnabled() const { return m_enabled; }
  void SetMasterGain(float gain);
  float MasterGain() const { return m_master; }

  /// Fills `out` with the next `count` samples of the bus (mono, -kCeiling..kCeiling) and advances
  /// the clock by as much.
  void Mix(float* out, size_t count);
  /// Advances the clock and every voice by `count` samples without computing them (a backend that
  /// plays nothing).
  void Skip(size_t count);
  /// Voices playing now.
  int ActiveVoices() const;
  /// Samples taken out since the mixer was made.
  uint64_t Clock() const { return m_clock; }

 private:
  struct Effect {
    std::string name;
    std::vector<float> samples;
    VoiceRules rules;
    uint64_t lastStart = 0;
    bool started = false;
  };
  struct Voice {
    int effect = -1;  // -1: free
    size_t position = 0;
    uint64_t startedAt = 0;
  };
  Voice& VoiceFor(int effect);
  void Advance(size_t count);

  std::vector<Effect> m_effects;
  Voice m_voices[kMaxVoices];
  uint64_t m_clock = 0;
  float m_master = 0.5f;
  float m_limiterGain = 1.0f;
  bool m_enabled = true;
};

}  // namespace engine
