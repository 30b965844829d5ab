// Each layer runs its own phase accumulator (so a glide never jumps in phase), multiplies by its
// envelope and goes through its low-pass into the shared buffer. Square and saw are naive (not
// band-limited): the patches keep them low and filtered, where the aliasing stays inaudible.
// Normalising at the end makes a patch's loudness its `peak`, whatever the layers add up to, which
// is what the mixer's headroom rules rely on.
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

namespace {

constexpr float kTwoPi = 6.28318530718f;

float Oscillator(Waveform wave, float phase, uint32_t& noise) {
  switch (wave) {
    case Waveform::Sine: {
      // A corrected parabola (within 0.1 % of the sine): a libm sine per sample is most of the
      // synthesis time in the browser, and no ear tells the two apart in a short effect.
      const float t = 2.0f * phase - 1.0f;  // sin(2 pi phase) = -sin(pi t)
      float y = 4.0f * t * (1.0f - std::abs(t));
      y = 0.225f * (y * std::abs(y) - y) + y;
      return -y;
    }
    case Waveform::Triangle:
      return 4.0f * std::abs(phase - 0.5f) - 1.0f;
    case Waveform::Square:
      return phase < 0.5f ? 1.0f : -1.0f;
    case Waveform::Saw:
      return 2.0f * phase - 1.0f;
    case Waveform::Noise:
      // xorshift32: cheap, and the same every run.
      noise ^= noise << 13;
      noise ^= noise >> 17;
      noise ^= noise << 5;
      return static_cast<float>(noise) / 2147483648.0f - 1.0f;
  }
  return 0.0f;
}

float LayerSeconds(const SynthLayer& l) {
  return std::max(0.0f, l.delay) + std::max(0.0f, l.attack) + std::max(0.0f, l.hold) +
         std::max(0.0f, l.decay);
}

void RenderLayer(const SynthLayer& l, int sampleRate, std::vector<float>& out) {
  const float rate = static_cast<float>(sampleRate);
  const float attack = std::max(0.0f, l.attack);
  const float hold = std::max(0.0f, l.hold);
  const float decay = std::max(0.0f, l.decay);
  const float length = attack + hold + decay;
  const size_t first = static_cast<size_t>(std::max(0.0f, l.delay) * rate);
  const size_t count = static_cast<size_t>(length * rate);
  if (count == 0 || !(l.startHz > 0.0f) || !(l.endHz > 0.0f)) return;
  // The exponential glide as one factor per sample.
  const double step =
      std::exp(std::log(static_cast<double>(l.endHz) / l.startHz) / static_cast<double>(count));
  double hz = l.startHz;
  // One-pole low-pass: y += a (x - y), a from the cut-off.
  const float alpha = l.lowpassHz > 0.0f ? 1.0f - std::exp(-kTwoPi * l.lowpassHz / rate) : 1.0f;
  float phase = 0.0f;
  float filtered = 0.0f;
  uint32_t noise = 0x9E3779B9u;
  for (size_t i = 0; i < count && first + i < out.size(); ++i) {
    const float t = static_cast<float>(i) / rate;
    float envelope;
    if (t < attack) {
      envelope = t / attack;
    } else if (t < attack + hold) {
      envelope = 1.0f;
    } else {
      const float x = decay > 0.0f ? std::min(1.0f, (t - attack - hold) / decay) : 1.0f;
      envelope = (1.0f - x) * (1.0f - x);
    }
    const float raw = Oscillator(l.wave, phase, noise);
    phase += static_cast<float>(hz) / rate;
    hz *= step;
    phase -= std::floor(phase);
    filtered += alpha * (raw - filtered);
    out[first + i] += l.gain * envelope * filtered;
  }
}

}  // namespace

std::vector<float> Synthesize(const SynthPatch& patch, int sampleRate) {
  if (sampleRate <= 0) return {};
  float seconds = 0.0f;
  for (const SynthLayer& l : patch.layers)
    seconds = std::max(seconds, LayerSeconds(l));
  std::vector<float> out(static_cast<size_t>(seconds * static_cast<float>(sampleRate)) + 1, 0.0f);
  for (const SynthLayer& l : patch.layers)
    RenderLayer(l, sampleRate, out);
  float peak = 0.0f;
  for (const float s : out)
    peak = std::max(peak, std::abs(s));
  const float target = std::clamp(patch.peak, 0.0f, 1.0f);
  if (peak > 0.0f && std::isfinite(peak)) {
    const float scale = target / peak;
    for (float& s : out)
      s *= scale;
  } else {
    std::fill(out.begin(), out.end(), 0.0f);
  }
  return out;
}

}  // namespace engine
