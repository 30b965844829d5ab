// The fixture every game test stands on: it resets the process-wide state a test could inherit
// (frame time, the progress store, the log, runtime-error counts, the asset cache, the published
// world, the keyboard stick, the analytics client, the social SDK and the app's visibility) and, after the
// test and its fixture's members are gone, checks that nothing it made is still alive: every object, node and
// component handle taken during the test must be released by its end.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace testsupport {

class GameTest : public ::testing::Test {
 protected:
  ~GameTest() override;
  void SetUp() override;
  void TearDown() override;

  /// Log lines written since SetUp, in order (errors, warnings and info alike).
  const std::vector<std::string>& LogLines() const { return m_log; }
  /// Whether some log line contains `text`.
  bool LogHas(std::string_view text) const;
  /// Lines containing `text`.
  int LogCount(std::string_view text) const;

  /// Turns the leak check off for a test that deliberately keeps something alive past its end.
  void AllowLiveHandles() { m_checkHandles = false; }

 private:
  std::vector<std::string> m_log;
  int m_sink = -1;
  size_t m_liveAtStart = 0;
  bool m_checkHandles = true;
};

}  // namespace testsupport
