/*
 * Keeps one process-wide set of call slots, created on first use; resetting empties it.
 */
#include "game/shell/ShellOutcalls.h"

namespace Client {

ShellOutcalls& GetShellOutcalls() {
  static ShellOutcalls slots;
  return slots;
}

void ResetShellOutcalls() { GetShellOutcalls() = ShellOutcalls{}; }

}  // namespace Client
