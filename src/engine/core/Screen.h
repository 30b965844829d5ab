// The size of the screen (or canvas, or off-screen target) in pixels, set by the front end.
#pragma once

namespace engine {

struct Screen {
  int width = 1080;
  int height = 1920;
  float devicePixelRatio = 1.0f;
};

Screen& GetScreen();

}  // namespace engine
