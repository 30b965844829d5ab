// Helpers for the store tests: a scratch folder and a capture of engine log lines.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace storetest {

/// A fresh folder under /tmp, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    char name[] = "/tmp/brickguard-store-XXXXXX";
    if (mkdtemp(name) != nullptr) m_path = name;
  }
  ~TempDir() {
    std::error_code ignored;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return m_path; }
  std::string File(const std::string& name) const { return (m_path / name).string(); }

 private:
  std::filesystem::path m_path;
};

/// Records every log line while alive and keeps them off stderr.
class LogCapture {
 public:
  LogCapture() {
    engine::SetLogToStderr(false);
    m_id = engine::AddLogSink([this](engine::LogLevel level, std::string_view line) {
      m_lines.emplace_back(level, std::string(line));
    });
  }
  ~LogCapture() {
    engine::RemoveLogSink(m_id);
    engine::SetLogToStderr(true);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> Lines(engine::LogLevel level) const {
    std::vector<std::string> lines;
    for (const auto& [lineLevel, text] : m_lines) {
      if (lineLevel == level) lines.push_back(text);
    }
    return lines;
  }
  void Clear() { m_lines.clear(); }

 private:
  int m_id = 0;
  std::vector<std::pair<engine::LogLevel, std::string>> m_lines;
};

}  // namespace storetest
