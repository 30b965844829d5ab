// Sound and vibration in the browser.
// Sound: emscripten's OpenAL plays through a WebAudio context, which browsers keep suspended until
// the page has had a user gesture. Touches reach the game through html5.h handlers that cancel the
// browser's default, and touchstart is no activation anyway, so the page resumes the context itself
// on the next activating event (touchend, pointerup, mousedown, keydown) whenever it is not running:
// the first touch unlocks it, and a context the system interrupted (a call, the page in the
// background on a phone) comes back with the next touch.
// Vibration: navigator.vibrate where the browser has it (not on iOS Safari); nothing elsewhere.
#include <memory>

#include <emscripten.h>

#include "engine/audio/AudioService.h"
#include "engine/audio/Vibration.h"
#include "engine/audio/openal/OpenAlBackend.h"

// clang-format off
EM_JS(void, BgInstallAudioUnlock, (), {
  var resume = function() {
    if (typeof AL === 'undefined' || !AL.currentCtx) return;
    var audio = AL.currentCtx.audioCtx;
    if (audio && audio.state !== 'running') audio.resume();
  };
  ['touchend', 'pointerup', 'mousedown', 'keydown'].forEach(function(type) {
    document.addEventListener(type, resume, {capture: true, passive: true});
  });
});

EM_JS(void, BgVibrate, (int milliseconds), {
  if (navigator.vibrate) navigator.vibrate(milliseconds);
});
// clang-format on

namespace web {

void StartSoundAndVibration() {
  engine::SetAudio(std::make_unique<engine::AudioService>(engine::MakeOpenAlBackend()));
  BgInstallAudioUnlock();
  engine::Vibration().SetMotor([](int milliseconds) { BgVibrate(milliseconds); });
}

}  // namespace web
