// Calls that must never run inside themselves (a physics step, a frame, a tween or timer update
// from one of its own callbacks) start with BG_NO_REENTRY(flag, message): it breaks BG_ASSERT when
// the call is nested, returns from a nested call in builds that go on, and clears the flag however
// the outer call ends (a return, an exception).
#pragma once

#include "engine/core/Assert.h"

namespace engine {

/// Holds `busy` for its lifetime, unless it was already held (then `Entered()` is false and the
/// guard leaves the flag to its owner).
class ReentryGuard {
 public:
  explicit ReentryGuard(bool& busy) : m_busy(busy), m_entered(!busy) { m_busy = true; }
  ~ReentryGuard() {
    if (m_entered) m_busy = false;
  }
  ReentryGuard(const ReentryGuard&) = delete;
  ReentryGuard& operator=(const ReentryGuard&) = delete;

  bool Entered() const { return m_entered; }

 private:
  bool& m_busy;
  bool m_entered;
};

}  // namespace engine

/// Marks the rest of the enclosing function as not re-entrant (see above); `flag` is a bool member
/// the function owns. Only for functions returning void.
#define BG_NO_REENTRY(flag, message)             \
  const ::engine::ReentryGuard bgReentry_{flag}; \
  BG_ASSERT(bgReentry_.Entered(), message);      \
  if (!bgReentry_.Entered()) return
