// Sound effects made in code: a patch is a few layers (an oscillator or noise, a pitch glide, an
// envelope, an optional low-pass), summed and scaled to a chosen peak. Effects cost no download and
// no decoder; a whole set renders in a few milliseconds at start.
#pragma once

#include <vector>

namespace engine {

enum class Waveform { Sine, Triangle, Square, Saw, Noise };

/// One voice of a patch. Times are seconds from the start of the effect.
struct SynthLayer {
  Waveform wave = Waveform::Sine;
  float startHz = 440.0f;  ///< pitch at the layer's start
  float endHz = 440.0f;    ///< pitch at its end; the glide is exponential (even in musical steps)
  float delay = 0.0f;      ///< silence before the layer starts
  float attack = 0.004f;   ///< linear rise from 0; never 0 in practice, a step would click
  float hold = 0.0f;       ///< full level after the attack
  float decay = 0.15f;     ///< fall to exactly 0, along (1 - x)^2
  float gain = 1.0f;       ///< relative level among the layers
  float lowpassHz = 0.0f;  ///< one-pole low-pass cut-off; 0 leaves the layer unfiltered
};

struct SynthPatch {
  std::vector<SynthLayer> layers;
  /// The rendered effect's peak (largest absolute sample), 0 to 1.
  float peak = 0.5f;
};

/// Renders the patch as mono samples at `sampleRate`, as long as its longest layer; the largest
/// absolute sample equals patch.peak (an all-silent patch stays silent). Noise comes from a fixed
/// seed, so the same patch always gives the same samples.
std::vector<float> Synthesize(const SynthPatch& patch, int sampleRate);

}  // namespace engine
