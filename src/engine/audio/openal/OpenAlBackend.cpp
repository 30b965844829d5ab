// One streaming source plays the mixer's bus: each Pump tops its queue up to kLeadBuffers chunks
// of kChunk samples (mono, 16 bit), reusing the chunks the device has finished. While nothing plays
// and nothing is queued, Pump mixes nothing and only moves the mixer's clock on, so an idle game
// costs no audio work and the first effect after a silence starts at once instead of behind a
// queue of silence. The lead (about 70 ms) covers a frame or two of jitter; a longer stall
// underruns, the source stops, and the next Pump starts it again.
// A device that stops taking samples (a browser's audio context that is still locked, or one the
// system suspended) would hold the queue, and with it the mixer's clock, still: voices would never
// end, rate limits never pass, and the first touch would play whatever was queued long before. So
// when the queue has waited kStallSeconds without a chunk played, the backend drops it and counts
// as silent, probing with one chunk of silence, until the device plays again.
#include "engine/audio/openal/OpenAlBackend.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include <AL/al.h>
#include <AL/alc.h>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr size_t kChunk = 1024;
constexpr int kLeadBuffers = 3;
constexpr int kBufferCount = 6;
constexpr float kStallSeconds = 0.3f;

class OpenAlBackend final : public AudioBackend {
 public:
  OpenAlBackend(ALCdevice* device, ALCcontext* context) : m_device(device), m_context(context) {
    alGenSources(1, &m_source);
    alGenBuffers(kBufferCount, m_buffers);
    m_idle.assign(m_buffers, m_buffers + kBufferCount);
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    m_name = name != nullptr ? name : "default device";
  }

  ~OpenAlBackend() override {
    alSourceStop(m_source);
    alSourcei(m_source, AL_BUFFER, 0);
    alDeleteSources(1, &m_source);
    alDeleteBuffers(kBufferCount, m_buffers);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(m_context);
    alcCloseDevice(m_device);
  }

  void Pump(AudioMixer& mixer, float realSeconds) override {
    const int played = Reclaim();
    ALint queued = 0;
    alGetSourcei(m_source, AL_BUFFERS_QUEUED, &queued);
    if (!mixer.IsEnabled()) {
      // Sound off: what is queued goes too, so the switch is heard in the frame it was pressed.
      if (queued > 0) {
        alSourceStop(m_source);
        Reclaim();
      }
      m_waiting = 0.0f;
      m_silent->Pump(mixer, realSeconds);
      return;
    }
    if (m_stalled) {
      if (played == 0) {
        m_silent->Pump(mixer, realSeconds);
        if (queued == 0) Queue(nullptr);
        Play();
        return;
      }
      m_stalled = false;  // the probe played: the device is back
    }
    m_waiting = queued > 0 && played == 0 ? m_waiting + realSeconds : 0.0f;
    if (m_waiting > kStallSeconds) {
      alSourceStop(m_source);
      Reclaim();
      m_stalled = true;
      m_waiting = 0.0f;
      m_silent->Pump(mixer, realSeconds);
      Queue(nullptr);
      Play();
      return;
    }
    if (queued == 0 && mixer.ActiveVoices() == 0) {
      m_silent->Pump(mixer, realSeconds);
      return;
    }
    while (queued < kLeadBuffers && !m_idle.empty() && (queued == 0 || mixer.ActiveVoices() > 0)) {
      Queue(&mixer);
      ++queued;
    }
    Play();
  }

  std::string Describe() const override { return "OpenAL (" + m_name + ")"; }

 private:
  // Takes back the chunks the device has finished (all of them once the source is stopped).
  int Reclaim() {
    ALint processed = 0;
    alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);
    for (ALint i = 0; i < processed; ++i) {
      ALuint done = 0;
      alSourceUnqueueBuffers(m_source, 1, &done);
      m_idle.push_back(done);
    }
    return processed;
  }

  // Queues the mixer's next chunk, or a chunk of silence without a mixer.
  void Queue(AudioMixer* mixer) {
    if (m_idle.empty()) return;
    if (mixer != nullptr) {
      mixer->Mix(m_mix, kChunk);
    } else {
      std::fill(std::begin(m_mix), std::end(m_mix), 0.0f);
    }
    for (size_t i = 0; i < kChunk; ++i)
      m_pcm[i] = static_cast<int16_t>(std::lrint(std::clamp(m_mix[i], -1.0f, 1.0f) * 32767.0f));
    const ALuint buffer = m_idle.back();
    m_idle.pop_back();
    alBufferData(buffer, AL_FORMAT_MONO16, m_pcm, static_cast<ALsizei>(sizeof m_pcm),
                 AudioMixer::kSampleRate);
    alSourceQueueBuffers(m_source, 1, &buffer);
  }

  void Play() {
    ALint queued = 0, state = 0;
    alGetSourcei(m_source, AL_BUFFERS_QUEUED, &queued);
    alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING && queued > 0) alSourcePlay(m_source);
  }

  // Moves the mixer's clock on while nothing is queued, as a backend without a device does.
  std::unique_ptr<AudioBackend> m_silent = MakeSilentAudioBackend();
  ALCdevice* m_device;
  ALCcontext* m_context;
  ALuint m_source = 0;
  ALuint m_buffers[kBufferCount] = {};
  std::vector<ALuint> m_idle;
  std::string m_name;
  float m_mix[kChunk] = {};
  int16_t m_pcm[kChunk] = {};
  float m_waiting = 0.0f;  // seconds the queue has waited without a chunk played
  bool m_stalled = false;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeOpenAlBackend() {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (device == nullptr) {
    LogInfo("audio: no sound device opens; the game runs silently");
    return nullptr;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE) {
    if (context != nullptr) alcDestroyContext(context);
    alcCloseDevice(device);
    LogInfo("audio: the sound device gives no context; the game runs silently");
    return nullptr;
  }
  auto backend = std::make_unique<OpenAlBackend>(device, context);
  if (alGetError() != AL_NO_ERROR) {
    LogInfo("audio: the sound device refuses a source; the game runs silently");
    return nullptr;
  }
  LogInfo("audio: playing through " + backend->Describe());
  return backend;
}

}  // namespace engine
