// Contract checks: BG_ASSERT(cond, message) states that something must never happen — a call that a
// contract forbids, not an error that input or data can cause (those throw or are reported).
//
// Builds with BRICKGUARD_ASSERT_ABORT set (the debug, asan and fuzz presets) stop at the first broken
// contract: the message, the condition and file:line go to stderr and the log, then abort(). Other
// builds (release, web) log the same line once per call site as an error and go on, so a phone keeps
// playing; the code after the assert must therefore still cope with the case (usually by returning).
#pragma once

#include <string_view>

namespace engine::detail {

/// Prints "<file>:<line>: assertion failed: <message> (<condition>)" to stderr and the log, then aborts.
[[noreturn]] void AssertStop(std::string_view condition, std::string_view message, const char* file,
                             int line);
/// Logs the same line as an error the first time `reported` is false, then sets it.
void AssertReportOnce(bool& reported, std::string_view condition, std::string_view message, const char* file,
                      int line);

}  // namespace engine::detail

#if BRICKGUARD_ASSERT_ABORT
#define BG_ASSERT(cond, message)                                          \
  do {                                                                    \
    if (!(cond)) [[unlikely]]                                             \
      ::engine::detail::AssertStop(#cond, (message), __FILE__, __LINE__); \
  } while (false)
#else
#define BG_ASSERT(cond, message)                                                                  \
  do {                                                                                            \
    if (!(cond)) [[unlikely]] {                                                                   \
      static bool bgAssertReported = false;                                                       \
      ::engine::detail::AssertReportOnce(bgAssertReported, #cond, (message), __FILE__, __LINE__); \
    }                                                                                             \
  } while (false)
#endif
