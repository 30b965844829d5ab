/*
 * Funnels runtime errors into one process-wide state, which each report updates before the hook
 * runs.
 */
#include "engine/core/Errors.h"

#include <set>
#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {
struct ErrorState {
  int count = 0;
  std::set<std::string> seen;
  std::function<void(std::string_view, std::string_view)> hook;
};
ErrorState& State() {
  static ErrorState s;
  return s;
}
}  // namespace

void ReportRuntimeError(std::string_view where, std::string_view message) {
  ErrorState& s = State();
  ++s.count;
  std::string line;
  line.append(where).append(": ").append(message);
  // The set keeps every distinct text until a reset, so varying messages make it grow.
  if (s.seen.insert(line).second) LogError(line);
  if (s.hook) s.hook(where, message);
}

int RuntimeErrorCount() { return State().count; }

// The hook stays installed; texts seen before get logged again.
void ResetRuntimeErrors() {
  State().count = 0;
  State().seen.clear();
}

// An empty function turns the hook off.
void SetRuntimeErrorHook(std::function<void(std::string_view, std::string_view)> hook) {
  State().hook = std::move(hook);
}

}  // namespace engine
