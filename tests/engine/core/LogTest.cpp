/*
 * Checks how log lines reach registered sinks and stderr, and how an entry is escaped into a
 * single line. The sink list and the stderr switch outlive a single test, so the fixture turns the
 * echo off first, then removes its sinks and turns the echo back on. Sinks append to m_calls, and
 * each test compares that record with the exact sequence it expects.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override { SetLogToStderr(false); }
  // Sinks capture the fixture by this or by reference, so they must be gone before the fixture is
  // destroyed.
  void TearDown() override {
    for (const int id : m_ids)
      RemoveLogSink(id);
    SetLogToStderr(true);
  }
  int Add(LogSink sink) {
    m_ids.push_back(AddLogSink(std::move(sink)));
    return m_ids.back();
  }

  std::vector<std::string> m_calls;
  std::vector<int> m_ids;
};

TEST_F(LogTest, SinksReceiveLinesInOrderWithTheirLevel) {
  Add([this](LogLevel level, std::string_view line) {
    // "a1Добыл" reads as sink a, level 1, then the text; the letters show which sink ran first for
    // each line.
    m_calls.push_back("a" + std::to_string(static_cast<int>(level)) + std::string(line));
  });
  Add([this](LogLevel, std::string_view line) { m_calls.push_back("b" + std::string(line)); });
  LogInfo("Добыл");
  LogWarning("w");
  LogError("e");
  EXPECT_EQ(m_calls, (std::vector<std::string>{"a1Добыл", "bДобыл", "a2w", "bw", "a3e", "be"}));
}

TEST_F(LogTest, DebugLinesReachTheSinksButNeverStderr) {
  Add([this](LogLevel level, std::string_view line) {
    m_calls.push_back(std::to_string(static_cast<int>(level)) + std::string(line));
  });
  // SetUp turned the echo off, so it must be on here for the missing debug line to prove anything.
  SetLogToStderr(true);
  testing::internal::CaptureStderr();
  LogDebug("show");
  LogInfo("level_start");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(m_calls, (std::vector<std::string>{"0show", "1level_start"}));
  EXPECT_EQ(err, "[info] level_start\n");
}

TEST(LogLineTest, AnEntryBecomesOneLineThatReadsBackExactly) {
  const struct {
    const char* entry;
    const char* line;
  } cases[] = {
      {"plain", "plain"},
      {"tutorial:\nstep_name: 01_PickBrick_01\n", "tutorial:\\nstep_name: 01_PickBrick_01\\n"},
      {"a\r\nb", "a\\r\\nb"},
      {"C:\\path\\n", "C:\\\\path\\\\n"},  // a backslash before an n is not a line break
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(OneLine(c.entry), c.line) << c.entry;
}

TEST_F(LogTest, SinksMayChangeTheListWhileALineIsDelivered) {
  int second = 0;
  int late = 0;
  int self = 0;
  // Captured by reference because the id is only assigned once Add returns, before the first line
  // is logged.
  self = Add([&](LogLevel, std::string_view line) {
    m_calls.push_back("self " + std::string(line));
    RemoveLogSink(self);  // removing itself while running
  });
  Add([&](LogLevel, std::string_view line) {
    m_calls.push_back("first " + std::string(line));
    if (line == "1") {
      RemoveLogSink(second);
      late = Add([&](LogLevel, std::string_view l) { m_calls.push_back("late " + std::string(l)); });
    }
  });
  second = Add([&](LogLevel, std::string_view line) { m_calls.push_back("second " + std::string(line)); });
  LogInfo("1");
  LogInfo("2");
  // The removed sink misses the current line already; the added one starts with the next line.
  EXPECT_EQ(m_calls, (std::vector<std::string>{"self 1", "first 1", "first 2", "late 2"}));
  // TearDown removes this id again, along with self and second, which works because unknown ids
  // are ignored.
  RemoveLogSink(late);
  RemoveLogSink(12345);  // unknown ids are ignored
  LogInfo("3");
  EXPECT_EQ(m_calls.back(), "first 3");
}

}  // namespace
}  // namespace engine
