// The OpenAL backend (the desktop's OpenAL library; emscripten's OpenAL over WebAudio in the
// browser). Only the programs that play sound link it: the headless runner and the tests stay
// silent and need no sound library.
#pragma once

#include <memory>

#include "engine/audio/AudioBackend.h"

namespace engine {

/// Opens the default output device. Null, after one log line saying the game runs silently, when
/// none opens (no sound card, no sound server).
std::unique_ptr<AudioBackend> MakeOpenAlBackend();

}  // namespace engine
