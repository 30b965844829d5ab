// The synth and the mix bus: patches render to their peak without clicks, and the bus's rules
// (voice limit, per-effect rate and voice limits, sound off) hold against bursts of requests.
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/Synth.h"

using namespace engine;

namespace {

constexpr int kRate = AudioMixer::kSampleRate;

float Peak(const std::vector<float>& s) {
  float p = 0.0f;
  for (const float x : s)
    p = std::max(p, std::abs(x));
  return p;
}

// A clip of `seconds` at a constant level: its sum over voices is easy to predict.
std::vector<float> Flat(float seconds, float level) {
  return std::vector<float>(static_cast<size_t>(seconds * kRate), level);
}

std::vector<float> MixSeconds(AudioMixer& mixer, float seconds) {
  std::vector<float> out(static_cast<size_t>(seconds * kRate));
  mixer.Mix(out.data(), out.size());
  return out;
}

TEST(SynthTest, EveryWaveformRendersToItsPeakStartsAndEndsSilentAndRepeatsExactly) {
  for (Waveform wave :
       {Waveform::Sine, Waveform::Triangle, Waveform::Square, Waveform::Saw, Waveform::Noise}) {
    SCOPED_TRACE(static_cast<int>(wave));
    SynthLayer l;
    l.wave = wave;
    l.startHz = 300.0f;
    l.endHz = 900.0f;
    l.delay = 0.02f;
    l.attack = 0.005f;
    l.decay = 0.1f;
    l.lowpassHz = wave == Waveform::Noise ? 2000.0f : 0.0f;
    SynthLayer quiet = l;
    quiet.gain = 0.3f;
    quiet.delay = 0.05f;
    const SynthPatch patch{{l, quiet}, 0.4f};
    const std::vector<float> s = Synthesize(patch, kRate);
    EXPECT_EQ(s.size(), static_cast<size_t>(0.155f * kRate) + 1);  // the longest layer, delay included
    EXPECT_NEAR(Peak(s), 0.4f, 1e-5f);
    // Silent through the delay, then a ramp rather than a step; nothing left at the end.
    EXPECT_EQ(Peak(std::vector<float>(s.begin(), s.begin() + static_cast<long>(0.02f * kRate))), 0.0f);
    EXPECT_LT(std::abs(s[static_cast<size_t>(0.02f * kRate) + 1]), 0.05f);
    EXPECT_LT(Peak(std::vector<float>(s.end() - 20, s.end())), 0.01f);
    EXPECT_EQ(Synthesize(patch, kRate), s);
  }
}

TEST(SynthTest, ASteadySineLayerIsASine) {
  SynthLayer l;
  l.startHz = l.endHz = 441.0f;  // 100 samples a period
  l.attack = 0.001f;
  l.hold = 0.1f;
  l.decay = 0.001f;
  const std::vector<float> s = Synthesize(SynthPatch{{l}, 1.0f}, kRate);
  float worst = 0.0f;
  for (size_t i = 100; i < 4000; ++i)  // inside the hold
    worst = std::max(worst, std::abs(s[i] - std::sin(6.2831853f * static_cast<float>(i) / 100.0f)));
  EXPECT_LT(worst, 0.01f);
}

TEST(SynthTest, DegeneratePatchesGiveSilenceNotNaN) {
  SynthLayer zero;
  zero.startHz = 0.0f;
  const std::vector<float> s = Synthesize(SynthPatch{{zero}, 0.5f}, kRate);
  EXPECT_EQ(Peak(s), 0.0f);
  EXPECT_TRUE(Synthesize(SynthPatch{{}, 0.5f}, kRate).size() <= 1);
  EXPECT_TRUE(Synthesize(SynthPatch{{SynthLayer{}}, 0.5f}, 0).empty());
}

TEST(AudioMixerTest, ABurstOfOneEffectIsHeldToItsRateAndVoiceLimits) {
  AudioMixer mixer;
  const int coin = mixer.Add("coin", Flat(0.5f, 0.1f), VoiceRules{0.07f, 3});
  // Forty coins landing in the same moment: one voice.
  int started = 0;
  for (int i = 0; i < 40; ++i)
    started += mixer.Play(coin) ? 1 : 0;
  EXPECT_EQ(started, 1);
  // Forty over a second, one every 25 ms: every third passes the 70 ms interval, and never more than
  // three ring at once (the newest take over the oldest).
  started = 0;
  int mostVoices = 0;
  for (int i = 0; i < 40; ++i) {
    mixer.Skip(static_cast<size_t>(0.025f * kRate));
    started += mixer.Play(coin) ? 1 : 0;
    mostVoices = std::max(mostVoices, mixer.ActiveVoices());
  }
  EXPECT_EQ(started, 13);
  EXPECT_EQ(mostVoices, 3);
  // The sum never holds more than three coins' worth (0.1 each, at the master gain).
  EXPECT_NEAR(Peak(MixSeconds(mixer, 0.1f)), 3 * 0.1f * mixer.MasterGain(), 1e-5f);
}

TEST(AudioMixerTest, TheVoiceLimitHoldsAndTheOldestVoiceMakesWayForANewEffect) {
  AudioMixer mixer;
  std::vector<int> effects;
  for (int i = 0; i < AudioMixer::kMaxVoices + 4; ++i)
    effects.push_back(mixer.Add("e" + std::to_string(i), Flat(1.0f, 0.01f), VoiceRules{0.0f, 8}));
  for (size_t i = 0; i < effects.size(); ++i) {
    EXPECT_TRUE(mixer.Play(effects[i])) << i;  // a new effect is never refused for want of a voice
    mixer.Skip(10);
    EXPECT_EQ(mixer.ActiveVoices(), std::min<int>(static_cast<int>(i) + 1, AudioMixer::kMaxVoices));
  }
  // Twelve started, eight ring: the last eight, each at 0.01 (times the master gain).
  EXPECT_NEAR(Peak(MixSeconds(mixer, 0.01f)), AudioMixer::kMaxVoices * 0.01f * mixer.MasterGain(), 1e-5f);
  // Voices end with their samples; the clock counts what was taken out.
  mixer.Skip(kRate);
  EXPECT_EQ(mixer.ActiveVoices(), 0);
  EXPECT_EQ(mixer.Clock(), (effects.size() * 10) + static_cast<size_t>(0.01f * kRate) + kRate);
}

TEST(AudioMixerTest, TheLimiterKeepsAnyPileOfLoudVoicesUnderTheCeiling) {
  AudioMixer mixer;
  mixer.SetMasterGain(1.0f);
  std::vector<int> effects;
  for (int i = 0; i < AudioMixer::kMaxVoices; ++i)
    effects.push_back(mixer.Add("loud" + std::to_string(i), Flat(0.3f, 0.9f), VoiceRules{0.0f, 1}));
  for (const int e : effects)
    mixer.Play(e);
  const std::vector<float> out = MixSeconds(mixer, 0.5f);  // eight at 0.9: 7.2 unlimited
  EXPECT_LE(Peak(out), AudioMixer::kCeiling + 1e-6f);
  EXPECT_GT(Peak(out), 0.8f);  // limited, not muted
  // Once the pile is gone the gain comes back: a quieter voice a second later plays at its own level.
  const int quiet = mixer.Add("quiet", Flat(0.3f, 0.5f), VoiceRules{0.0f, 1});
  mixer.Skip(kRate);
  MixSeconds(mixer, 1.0f);
  mixer.Play(quiet);
  EXPECT_NEAR(MixSeconds(mixer, 0.01f).back(), 0.5f, 0.005f);
}

TEST(AudioServiceTest, SoundOffSilencesAtOnceAndCountsNothingUntilSwitchedOn) {
  AudioService audio(nullptr);
  SynthLayer tone;
  tone.decay = 1.0f;
  audio.Define("tone", SynthPatch{{tone}, 0.5f}, VoiceRules{0.0f, 2});
  EXPECT_FALSE(audio.Play("unknown"));
  EXPECT_TRUE(audio.Play("tone"));
  audio.Pump(0.1f);
  EXPECT_EQ(audio.Mixer().ActiveVoices(), 1);

  audio.SetEnabled(false);
  EXPECT_EQ(audio.Mixer().ActiveVoices(), 0);
  EXPECT_EQ(Peak(MixSeconds(audio.Mixer(), 0.1f)), 0.0f);
  EXPECT_FALSE(audio.Play("tone"));
  EXPECT_EQ(audio.PlayCounts().at("tone"), 1);

  audio.SetEnabled(true);
  EXPECT_TRUE(audio.Play("tone"));
  EXPECT_EQ(audio.PlayCounts().at("tone"), 2);
  EXPECT_GT(Peak(MixSeconds(audio.Mixer(), 0.1f)), 0.0f);
}

TEST(AudioServiceTest, ASilentBackendAgesVoicesAtThePaceOfTheFrames) {
  AudioService audio(nullptr);
  SynthLayer blip;
  blip.decay = 0.096f;  // 0.1 s with the attack
  audio.Define("blip", SynthPatch{{blip}, 0.5f}, VoiceRules{0.25f, 1});
  ASSERT_TRUE(audio.Play("blip"));
  for (int f = 0; f < 7; ++f)  // just over 0.1 s of 60 Hz frames
    audio.Pump(1.0f / 60.0f);
  EXPECT_EQ(audio.Mixer().ActiveVoices(), 0);
  EXPECT_FALSE(audio.Play("blip"));  // 0.12 s of the 0.25 s interval
  for (int f = 0; f < 9; ++f)
    audio.Pump(1.0f / 60.0f);
  EXPECT_TRUE(audio.Play("blip"));
  EXPECT_NEAR(static_cast<double>(audio.Mixer().Clock()), 16 * 735, 1.0);
}

}  // namespace
