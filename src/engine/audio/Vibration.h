// Short vibration pulses (a hit, a loss), where the device has a motor the page may use. The front
// end installs the motor; without one a pulse is only counted. Main thread only.
#pragma once

#include <functional>

namespace engine {

class Vibrator {
 public:
  /// Runs the motor for `milliseconds`; false (and nothing counted) when vibration is off.
  bool Pulse(int milliseconds);
  void SetEnabled(bool on) { m_enabled = on; }
  bool IsEnabled() const { return m_enabled; }
  /// The front end's motor; empty: none.
  void SetMotor(std::function<void(int milliseconds)> motor) { m_motor = std::move(motor); }
  /// Pulses given since the last Reset.
  int PulseCount() const { return m_pulses; }
  /// Called with every pulse given (the headless runner logs them).
  void SetPulseListener(std::function<void(int milliseconds)> listener) { m_listener = std::move(listener); }
  /// Back to a fresh vibrator: on, no motor, no listener, nothing counted.
  void Reset() { *this = Vibrator{}; }

 private:
  std::function<void(int)> m_motor;
  std::function<void(int)> m_listener;
  int m_pulses = 0;
  bool m_enabled = true;
};

/// The process-wide vibrator.
Vibrator& Vibration();

}  // namespace engine
