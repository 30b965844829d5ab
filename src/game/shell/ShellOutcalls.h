// Calls from the settings shell into parts that live elsewhere (the skip-wave button). A slot left
// empty does nothing; Wiring.cpp fills it, tests fill it to watch the call.
#pragma once

#include <functional>

namespace Client {

struct ShellOutcalls {
  /// SkipWaveSingleton's UpgradeShow(): the button comes back when the upgrade choice closes.
  std::function<void()> UpgradeShow;
};

ShellOutcalls& GetShellOutcalls();
void ResetShellOutcalls();

}  // namespace Client
