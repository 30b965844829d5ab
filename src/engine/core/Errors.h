// Errors raised while the game runs (a script callback, a system pass): logged, counted, and the game
// goes on, as it would on a phone. Tools can make the first one fatal (--strict).
#pragma once

#include <functional>
#include <string_view>

namespace engine {

/// Logs "<where>: <message>" once per distinct text and counts every occurrence.
void ReportRuntimeError(std::string_view where, std::string_view message);
/// Occurrences since start (or the last reset).
int RuntimeErrorCount();
void ResetRuntimeErrors();
/// Called after each report (the headless runner's --strict ends the run from here).
void SetRuntimeErrorHook(std::function<void(std::string_view where, std::string_view message)> hook);

}  // namespace engine
