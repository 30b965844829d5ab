// The effects' recipes. Levels are set by how often an effect comes: turret shots and hand-overs,
// many a second, sit lowest; the wave calls and the loss, once in a while, highest. Everything is
// sine and triangle where it can be (soft on a phone's small speaker); noise only where a thud or
// crack needs it, always low-passed. Rate limits keep a burst (a full stack sold, a volley) to a
// few voices.
#include "game/frame/Sounds.h"

#include <iterator>

namespace Client::Sfx {

namespace {

using engine::SynthLayer;
using engine::SynthPatch;
using engine::VoiceRules;
using engine::Waveform;

SynthLayer Tone(Waveform wave, float fromHz, float toHz, float delay, float decay, float gain = 1.0f,
                float hold = 0.0f) {
  SynthLayer l;
  l.wave = wave;
  l.startHz = fromHz;
  l.endHz = toHz;
  l.delay = delay;
  l.hold = hold;
  l.decay = decay;
  l.gain = gain;
  return l;
}

SynthLayer Noise(float lowpassHz, float delay, float decay, float gain) {
  SynthLayer l = Tone(Waveform::Noise, 1.0f, 1.0f, delay, decay, gain);
  l.lowpassHz = lowpassHz;
  return l;
}

SynthLayer Filtered(SynthLayer l, float lowpassHz) {
  l.lowpassHz = lowpassHz;
  return l;
}

// Gathering, selling and buying.
void DefineHandSounds(engine::AudioService& audio) {
  const Waveform sine = Waveform::Sine;
  const Waveform tri = Waveform::Triangle;
  // A quick rising blip.
  audio.Define(kBrickPickup, SynthPatch{{Tone(tri, 520, 880, 0, 0.07f)}, 0.22f}, VoiceRules{0.05f, 3});
  // A pick on stone: a short crack over a low knock.
  audio.Define(kMiningBlow,
               SynthPatch{{Noise(2200, 0, 0.05f, 0.8f), Tone(sine, 190, 90, 0, 0.09f, 1.0f)}, 0.32f},
               VoiceRules{0.08f, 2});
  // A soft wooden tock.
  audio.Define(kBrickHandOver,
               SynthPatch{{Tone(sine, 700, 520, 0, 0.06f), Tone(tri, 1400, 1040, 0, 0.03f, 0.3f)}, 0.2f},
               VoiceRules{0.05f, 3});
  // Two bright partials a fifth apart, the second a moment later: a coin's ring.
  audio.Define(kCoin,
               SynthPatch{{Tone(sine, 1320, 1320, 0, 0.16f), Tone(sine, 1980, 1980, 0.045f, 0.2f, 0.8f),
                           Tone(sine, 3960, 3960, 0.045f, 0.06f, 0.15f)},
                          0.3f},
               VoiceRules{0.07f, 3});
  // A rising major arpeggio.
  audio.Define(kPurchase,
               SynthPatch{{Tone(tri, 523, 523, 0, 0.16f), Tone(tri, 659, 659, 0.06f, 0.16f),
                           Tone(tri, 784, 784, 0.12f, 0.24f), Tone(sine, 1568, 1568, 0.12f, 0.2f, 0.2f)},
                          0.36f},
               VoiceRules{0.12f, 2});
}

// The wall's blows, its repair and its fall.
void DefineWallSounds(engine::AudioService& audio) {
  const Waveform sine = Waveform::Sine;
  const Waveform tri = Waveform::Triangle;
  // A dull thud on the wall.
  audio.Define(kWallHit, SynthPatch{{Noise(900, 0, 0.12f, 0.7f), Tone(sine, 120, 70, 0, 0.15f, 1.0f)}, 0.34f},
               VoiceRules{0.1f, 2});
  // The wall whole again: a bright rising pair.
  audio.Define(kWallRepaired,
               SynthPatch{{Tone(tri, 392, 392, 0, 0.14f), Tone(tri, 587, 587, 0.09f, 0.3f),
                           Tone(sine, 1175, 1175, 0.09f, 0.25f, 0.25f)},
                          0.38f},
               VoiceRules{0.3f, 1});
  // The wall down: a heavy crash of rubble, then a low alarm falling a fourth, twice.
  audio.Define(kWallDown,
               SynthPatch{{Noise(600, 0, 0.35f, 0.9f), Tone(sine, 90, 45, 0, 0.4f, 1.0f),
                           Filtered(Tone(Waveform::Square, 440, 330, 0.12f, 0.18f, 0.5f, 0.06f), 1800),
                           Filtered(Tone(Waveform::Square, 440, 330, 0.42f, 0.18f, 0.5f, 0.06f), 1800)},
                          0.44f},
               VoiceRules{0.5f, 1});
}

// The fight: turrets, enemies, the waves' calls, the character's hits and the loss.
void DefineFightSounds(engine::AudioService& audio) {
  const Waveform sine = Waveform::Sine;
  const Waveform tri = Waveform::Triangle;
  // A light pop: a falling sine with a breath of noise.
  audio.Define(kTurretShot, SynthPatch{{Tone(sine, 880, 330, 0, 0.07f), Noise(3000, 0, 0.02f, 0.35f)}, 0.16f},
               VoiceRules{0.06f, 3});
  // A short smack.
  audio.Define(kEnemyHit, SynthPatch{{Tone(tri, 320, 180, 0, 0.06f), Noise(1500, 0, 0.035f, 0.5f)}, 0.2f},
               VoiceRules{0.05f, 3});
  // A falling growl, filtered dark.
  audio.Define(
      kEnemyDeath,
      SynthPatch{{Filtered(Tone(Waveform::Saw, 330, 90, 0, 0.24f), 900), Noise(700, 0, 0.1f, 0.4f)}, 0.3f},
      VoiceRules{0.08f, 3});
  // A two-note call.
  audio.Define(
      kWaveStart,
      SynthPatch{{Tone(tri, 392, 392, 0, 0.16f, 1.0f, 0.04f), Tone(tri, 523, 523, 0.16f, 0.3f, 1.0f, 0.06f),
                  Tone(sine, 1046, 1046, 0.16f, 0.25f, 0.15f)},
                 0.42f},
      VoiceRules{0.5f, 1});
  // Low and long: two dark horns a fifth apart, then a drop.
  audio.Define(kBossWave,
               SynthPatch{{Filtered(Tone(Waveform::Saw, 110, 110, 0, 0.6f, 1.0f, 0.15f), 700),
                           Filtered(Tone(Waveform::Saw, 165, 165, 0, 0.6f, 0.7f, 0.15f), 700),
                           Tone(tri, 220, 110, 0.35f, 0.5f, 0.6f)},
                          0.45f},
               VoiceRules{0.5f, 1});
  // A dull punch on the character.
  audio.Define(kCharacterHit,
               SynthPatch{{Tone(sine, 240, 110, 0, 0.14f), Noise(1200, 0, 0.06f, 0.45f)}, 0.38f},
               VoiceRules{0.15f, 1});
  // A slow fall of four notes.
  audio.Define(kLose,
               SynthPatch{{Tone(tri, 392, 392, 0, 0.2f), Tone(tri, 330, 330, 0.18f, 0.2f),
                           Tone(tri, 262, 262, 0.36f, 0.22f), Tone(tri, 196, 185, 0.56f, 0.7f, 1.0f, 0.1f)},
                          0.42f},
               VoiceRules{1.0f, 1});
}

}  // namespace

void DefineSounds(engine::AudioService& audio) {
  if (audio.IsDefined(std::end(kAll)[-1])) return;  // the last one made: all are there
  DefineHandSounds(audio);
  DefineWallSounds(audio);
  DefineFightSounds(audio);
}

}  // namespace Client::Sfx
