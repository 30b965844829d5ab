/*
 * Connects named sounds to the mixer and the mixer to a backend. Playing resolves a name to an
 * effect index and leaves the decision to the mixer; only accepted starts are counted and
 * reported. Pumping lets the backend advance the mixer's clock, without which voices never end and
 * restart intervals never elapse.
 */
#include "engine/audio/AudioService.h"

#include <chrono>
#include <cmath>

namespace engine {

namespace {

class SilentBackend final : public AudioBackend {
 public:
  void Pump(AudioMixer& mixer, float realSeconds) override {
    // Whole samples only, the remainder carried: the clock keeps the frames' pace exactly.
    if (!(realSeconds > 0.0f) || !std::isfinite(realSeconds)) return;
    // At 0.0001 s a frame adds 4.41 samples: 4 are skipped and 0.41 waits, so the third such frame
    // skips 5.
    m_pending += static_cast<double>(realSeconds) * AudioMixer::kSampleRate;
    const double whole = std::floor(m_pending);
    m_pending -= whole;
    mixer.Skip(static_cast<size_t>(whole));
  }
  std::string Describe() const override { return "silent"; }

 private:
  double m_pending = 0.0;
};

std::unique_ptr<AudioService>& Slot() {
  static std::unique_ptr<AudioService> slot;
  return slot;
}

}  // namespace

std::unique_ptr<AudioBackend> MakeSilentAudioBackend() { return std::make_unique<SilentBackend>(); }

AudioService::AudioService(std::unique_ptr<AudioBackend> backend)
    : m_backend(backend ? std::move(backend) : MakeSilentAudioBackend()) {}

void AudioService::Define(std::string_view name, const SynthPatch& patch, VoiceRules rules) {
  // Checked first because the mixer would discard a duplicate only after the synthesis was paid
  // for.
  if (IsDefined(name)) return;
  const auto start = std::chrono::steady_clock::now();
  m_mixer.Add(name, Synthesize(patch, AudioMixer::kSampleRate), rules);
  m_synthSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool AudioService::Play(std::string_view name) {
  const int effect = m_mixer.Find(name);
  // An unknown name arrives as -1, which the mixer refuses, so the name lookup below gets a valid
  // index.
  if (!m_mixer.Play(effect)) return false;
  const std::string& key = m_mixer.NameOf(effect);
  // Counted before the listener runs, so a listener reading the counts sees this start included.
  ++m_counts[key];
  if (m_listener) m_listener(key);
  return true;
}

void AudioService::Pump(float realSeconds) { m_backend->Pump(m_mixer, realSeconds); }

AudioService& Audio() {
  std::unique_ptr<AudioService>& slot = Slot();
  if (!slot) slot = std::make_unique<AudioService>(nullptr);
  return *slot;
}

// Destroys the previous service, so references obtained earlier from Audio() must not be kept
// across this call.
void SetAudio(std::unique_ptr<AudioService> service) { Slot() = std::move(service); }

}  // namespace engine
