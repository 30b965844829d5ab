// The game's own effects through the mix bus: all of them at once, over and over, never clip.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioService.h"
#include "game/frame/Sounds.h"
#include "support/GameTest.h"

namespace {

class SoundsTest : public testsupport::GameTest {};

TEST_F(SoundsTest, EveryEffectRequestedEveryFrameForSecondsNeverClips) {
  engine::AudioService audio(nullptr);
  Client::Sfx::DefineSounds(audio);
  const auto& all = Client::Sfx::kAll;
  std::vector<float> frame(735);  // a 60 Hz frame
  float peak = 0.0f;
  int mostVoices = 0;
  for (int f = 0; f < 180; ++f) {
    for (std::string_view name : all)
      audio.Play(name);
    mostVoices = std::max(mostVoices, audio.Mixer().ActiveVoices());
    audio.Mixer().Mix(frame.data(), frame.size());
    for (const float s : frame)
      peak = std::max(peak, std::abs(s));
  }
  for (std::string_view name : all)
    EXPECT_GE(audio.PlayCounts().count(name), 1u) << name;
  EXPECT_LE(peak, engine::AudioMixer::kCeiling + 1e-6f);
  EXPECT_LE(peak, 1.0f);
  EXPECT_GT(peak, 0.2f);
  EXPECT_EQ(mostVoices, engine::AudioMixer::kMaxVoices);
  // The set is made once: a second definition (a reloaded scene) costs nothing and changes nothing.
  const int effects = audio.Mixer().EffectCount();
  Client::Sfx::DefineSounds(audio);
  EXPECT_EQ(audio.Mixer().EffectCount(), effects);
  EXPECT_EQ(effects, static_cast<int>(std::size(all)));
}

}  // namespace
