#include "engine/audio/Vibration.h"

#include <algorithm>

namespace engine {

bool Vibrator::Pulse(int milliseconds) {
  if (!m_enabled || milliseconds <= 0) return false;
  // A pulse is a tap, never a buzz that outlasts the moment (nor a page's mistake holding the motor).
  milliseconds = std::min(milliseconds, 1000);
  ++m_pulses;
  if (m_motor) m_motor(milliseconds);
  if (m_listener) m_listener(milliseconds);
  return true;
}

Vibrator& Vibration() {
  static Vibrator vibrator;
  return vibrator;
}

}  // namespace engine
