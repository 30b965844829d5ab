// Voices are a fixed array: Play never allocates, and a search over eight entries costs less than
// any bookkeeping. "Oldest" is the earliest start on the sample clock.
// The limiter works per sample: when |bus × gain| would pass the ceiling the gain drops to exactly
// what meets it (so nothing ever passes), then recovers towards 1 with a time constant of about
// 120 ms, quick enough that one loud moment does not duck the next second.
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Per-sample recovery of the limiter's gain: 1 - exp(-1 / (0.12 s × rate)).
const float kRelease = 1.0f - std::exp(-1.0f / (0.12f * static_cast<float>(AudioMixer::kSampleRate)));
}  // namespace

int AudioMixer::Add(std::string_view name, std::vector<float> samples, VoiceRules rules) {
  if (const int existing = Find(name); existing >= 0) return existing;
  Effect e;
  e.name = std::string(name);
  e.samples = std::move(samples);
  rules.maxVoices = std::clamp(rules.maxVoices, 1, kMaxVoices);
  rules.minInterval = std::max(0.0f, rules.minInterval);
  e.rules = rules;
  m_effects.push_back(std::move(e));
  return static_cast<int>(m_effects.size()) - 1;
}

int AudioMixer::Find(std::string_view name) const {
  for (size_t i = 0; i < m_effects.size(); ++i)
    if (m_effects[i].name == name) return static_cast<int>(i);
  return -1;
}

bool AudioMixer::Play(int effect) {
  if (!m_enabled || effect < 0 || effect >= EffectCount()) return false;
  Effect& e = m_effects[static_cast<size_t>(effect)];
  if (e.samples.empty()) return false;
  const auto interval = static_cast<uint64_t>(e.rules.minInterval * static_cast<float>(kSampleRate));
  if (e.started && m_clock - e.lastStart < interval) return false;
  Voice& v = VoiceFor(effect);
  v.effect = effect;
  v.position = 0;
  v.startedAt = m_clock;
  e.lastStart = m_clock;
  e.started = true;
  return true;
}

AudioMixer::Voice& AudioMixer::VoiceFor(int effect) {
  const int cap = m_effects[static_cast<size_t>(effect)].rules.maxVoices;
  int same = 0;
  Voice* oldestSame = nullptr;
  Voice* oldest = nullptr;
  Voice* idle = nullptr;
  for (Voice& v : m_voices) {
    if (v.effect < 0) {
      if (idle == nullptr) idle = &v;
      continue;
    }
    if (oldest == nullptr || v.startedAt < oldest->startedAt) oldest = &v;
    if (v.effect == effect) {
      ++same;
      if (oldestSame == nullptr || v.startedAt < oldestSame->startedAt) oldestSame = &v;
    }
  }
  if (same >= cap) return *oldestSame;
  if (idle != nullptr) return *idle;
  return *oldest;
}

void AudioMixer::SetEnabled(bool on) {
  m_enabled = on;
  if (on) return;
  for (Voice& v : m_voices)
    v.effect = -1;
}

void AudioMixer::SetMasterGain(float gain) {
  m_master = std::isfinite(gain) ? std::clamp(gain, 0.0f, 1.0f) : 0.0f;
}

void AudioMixer::Mix(float* out, size_t count) {
  std::fill(out, out + count, 0.0f);
  for (Voice& v : m_voices) {
    if (v.effect < 0) continue;
    const std::vector<float>& s = m_effects[static_cast<size_t>(v.effect)].samples;
    const size_t n = std::min(count, s.size() - v.position);
    const float* from = s.data() + v.position;
    for (size_t i = 0; i < n; ++i)
      out[i] += from[i];
  }
  for (size_t i = 0; i < count; ++i) {
    const float x = out[i] * m_master;
    const float level = std::abs(x) * m_limiterGain;
    if (level > kCeiling) m_limiterGain = kCeiling / std::abs(x);
    out[i] = x * m_limiterGain;
    m_limiterGain += kRelease * (1.0f - m_limiterGain);
  }
  Advance(count);
}

void AudioMixer::Skip(size_t count) { Advance(count); }

void AudioMixer::Advance(size_t count) {
  m_clock += count;
  for (Voice& v : m_voices) {
    if (v.effect < 0) continue;
    v.position += count;
    if (v.position >= m_effects[static_cast<size_t>(v.effect)].samples.size()) v.effect = -1;
  }
}

int AudioMixer::ActiveVoices() const {
  int n = 0;
  for (const Voice& v : m_voices)
    n += v.effect >= 0 ? 1 : 0;
  return n;
}

}  // namespace engine
