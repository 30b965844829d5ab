// The bot's fingers on the headless runner: its gestures become the input events a touch screen would
// give (a finger down, dragged and lifted on the joystick; buttons pressed by their path) and go to the
// game through the runner's one input entry point, so whatever observes scripted input sees them too.
#pragma once

#include "HeadlessInput.h"
#include "bot/Bot.h"

namespace headless {

/// Asks `player` for this frame's gestures and applies them through `input`. `runTime` is the run's
/// simulated seconds (the bot's clock: it keeps going while the lose screen slows the game's time).
void PlayBotFrame(bot::Bot& player, double runTime, InputScript& input, engine::Loop& loop,
                  engine::SceneManager& scenes);

}  // namespace headless
