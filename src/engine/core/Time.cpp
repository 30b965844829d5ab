/*
 * Function-local statics hold the shared time and screen records, built on first call.
 */
#include "engine/core/Time.h"

namespace engine {
Time& GetTime() {
  static Time time;
  return time;
}
}  // namespace engine

#include "engine/core/Screen.h"

namespace engine {
Screen& GetScreen() {
  static Screen screen;
  return screen;
}
}  // namespace engine
