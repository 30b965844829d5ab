#include "BotInput.h"

#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"

namespace headless {

void PlayBotFrame(bot::Bot& player, double runTime, InputScript& input, engine::Loop& loop,
                  engine::SceneManager& scenes) {
  engine::Scene* scene = scenes.Active();
  if (scene == nullptr) return;
  const double now = engine::GetTime().time;  // input events carry game time, like a script's
  const engine::Screen& screen = engine::GetScreen();
  const float toRefX = 1080.0f / static_cast<float>(screen.width);
  const float toRefY = 1920.0f / static_cast<float>(screen.height);
  for (const bot::Gesture& g : player.Step(*scene, runTime)) {
    InputEvent e;
    e.t = now;
    e.id = g.pointer;
    // Screen pixels (origin bottom left, y up) to the script's reference units (origin top left, y down).
    e.x = g.screen.x * toRefX;
    e.y = (static_cast<float>(screen.height) - g.screen.y) * toRefY;
    switch (g.kind) {
      case bot::Gesture::Kind::Down:
        e.kind = InputEvent::Kind::Down;
        break;
      case bot::Gesture::Kind::Drag:
        e.kind = InputEvent::Kind::Drag;
        break;
      case bot::Gesture::Kind::Up:
        e.kind = InputEvent::Kind::Up;
        break;
      case bot::Gesture::Kind::Tap:
        e.kind = InputEvent::Kind::Click;
        e.path = g.path;
        break;
    }
    input.Apply(e, loop, scenes);
  }
}

}  // namespace headless
