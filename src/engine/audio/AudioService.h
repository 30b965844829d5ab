// The game's sound: effects defined once by name (synthesised then), played by name from anywhere
// in the game, mixed on one bus and handed to the front end's backend after each frame. A name that
// was never defined plays nothing. Main thread only.
//
// Every effect started counts (PlayCounts) and is told to the play listener: the headless runner
// logs and dumps them, so a test can check that a sale made a coin sound without a sound card.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/Synth.h"

namespace engine {

class AudioService {
 public:
  /// A null backend is the silent one.
  explicit AudioService(std::unique_ptr<AudioBackend> backend);

  /// Synthesises the effect and keeps it under `name`; a name defined already keeps its first sound.
  void Define(std::string_view name, const SynthPatch& patch, VoiceRules rules);
  bool IsDefined(std::string_view name) const { return m_mixer.Find(name) >= 0; }
  /// Starts the named effect; false when nothing starts (unknown name, sound off, its limits).
  bool Play(std::string_view name);

  /// Sound on or off; off silences what plays at once.
  void SetEnabled(bool on) { m_mixer.SetEnabled(on); }
  bool IsEnabled() const { return m_mixer.IsEnabled(); }

  /// Front ends call this after every frame with the frame's real seconds.
  void Pump(float realSeconds);

  /// Effects started since this service was made, by name.
  const std::map<std::string, int, std::less<>>& PlayCounts() const { return m_counts; }
  /// Called with the name of every effect that starts.
  void SetPlayListener(std::function<void(std::string_view)> listener) { m_listener = std::move(listener); }
  /// Seconds spent synthesising the defined effects.
  double SynthSeconds() const { return m_synthSeconds; }

  AudioMixer& Mixer() { return m_mixer; }
  const AudioBackend& Backend() const { return *m_backend; }

 private:
  std::unique_ptr<AudioBackend> m_backend;
  AudioMixer m_mixer;
  std::map<std::string, int, std::less<>> m_counts;
  std::function<void(std::string_view)> m_listener;
  double m_synthSeconds = 0.0;
};

/// The process-wide service; a silent one until a front end sets its own.
AudioService& Audio();
/// Replaces it (null: a fresh silent one on the next Audio()).
void SetAudio(std::unique_ptr<AudioService> service);

}  // namespace engine
