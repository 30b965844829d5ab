// Where the mix goes: a device (OpenAL on the desktop and, over WebAudio, in the browser) or
// nowhere (headless runs, tests, machines without a sound card).
#pragma once

#include <memory>
#include <string>

namespace engine {

class AudioMixer;

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  /// Called once per frame, after it, with the frame's real seconds: takes from the mixer what the
  /// device will play next (a device backend) or as much as that time covers (a silent one).
  virtual void Pump(AudioMixer& mixer, float realSeconds) = 0;
  /// For the log: "OpenAL (device name)", "silent".
  virtual std::string Describe() const = 0;
};

/// Plays nothing; ages the mixer's voices with the frame time.
std::unique_ptr<AudioBackend> MakeSilentAudioBackend();

}  // namespace engine
