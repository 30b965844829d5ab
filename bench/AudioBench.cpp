// What sound costs the game.
//   BM_DefineSounds:  synthesising every effect of the game, as the first scene start does.
//   BM_AudioFrame:    one 60 Hz frame of audio at its busiest: the requests of a hectic frame (every
//                     effect asked for, most refused by their limits), then 735 samples mixed with
//                     every voice of the bus playing.
//   BM_AudioFrameIdle: the same frame with nothing playing and a silent backend (the headless runner,
//                     or a quiet moment on a device backend, which then mixes nothing).
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/audio/AudioService.h"
#include "game/frame/Sounds.h"

namespace {

using namespace Client::Sfx;

void BM_DefineSounds(benchmark::State& state) {
  for (auto _ : state) {
    engine::AudioService audio(nullptr);
    DefineSounds(audio);
    benchmark::DoNotOptimize(audio.Mixer().EffectCount());
  }
}
BENCHMARK(BM_DefineSounds)->Unit(benchmark::kMillisecond);

void BM_AudioFrame(benchmark::State& state) {
  engine::AudioService audio(nullptr);
  DefineSounds(audio);
  std::vector<float> frame(735);
  for (auto _ : state) {
    for (std::string_view name : kAll)
      audio.Play(name);
    audio.Mixer().Mix(frame.data(), frame.size());
    benchmark::DoNotOptimize(frame.data());
  }
  state.counters["voices"] = audio.Mixer().ActiveVoices();
}
BENCHMARK(BM_AudioFrame)->Unit(benchmark::kMicrosecond);

void BM_AudioFrameIdle(benchmark::State& state) {
  engine::AudioService audio(nullptr);
  DefineSounds(audio);
  for (auto _ : state)
    audio.Pump(1.0f / 60.0f);
  benchmark::DoNotOptimize(audio.Mixer().Clock());
}
BENCHMARK(BM_AudioFrameIdle)->Unit(benchmark::kMicrosecond);

}  // namespace
