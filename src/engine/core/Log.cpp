// Debug log: writes each line to stderr (prefixed by its level; debug lines not) and hands it to the
// registered sinks.
//
// Sinks live in shared entries so that a dispatch can work on a snapshot of the list: a sink may add or
// remove sinks (itself included) while it runs. A sink added during a dispatch first sees the next line;
// one removed during a dispatch is not called again, not even for the current line.
#include "engine/core/Log.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {
namespace {

struct SinkEntry {
  int id = 0;
  LogSink sink;
  bool removed = false;
};

struct LogState {
  std::mutex mutex;
  std::vector<std::shared_ptr<SinkEntry>> sinks;
  int nextId = 1;
  bool toStderr = true;
};

LogState& State() {
  static LogState state;
  return state;
}

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "[debug] ";
    case LogLevel::Info:
      return "[info] ";
    case LogLevel::Warning:
      return "[warning] ";
    case LogLevel::Error:
      return "[error] ";
  }
  return "";
}

void Write(LogLevel level, std::string_view line) {
  LogState& state = State();
  std::vector<std::shared_ptr<SinkEntry>> snapshot;
  bool toStderr = false;
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    snapshot = state.sinks;
    toStderr = state.toStderr;
  }
  if (toStderr && level != LogLevel::Debug) {
    const std::string text = OneLine(line);
    std::fprintf(stderr, "%s%s\n", Prefix(level), text.c_str());
  }
  for (const std::shared_ptr<SinkEntry>& entry : snapshot) {
    bool removed = false;
    {
      std::lock_guard<std::mutex> lock(state.mutex);
      removed = entry->removed;
    }
    // The snapshot keeps the entry (and its function) alive even if the sink removes itself here.
    if (!removed && entry->sink) entry->sink(level, line);
  }
}

}  // namespace

std::string OneLine(std::string_view line) {
  std::string text;
  text.reserve(line.size());
  for (const char c : line) {
    if (c == '\\')
      text += "\\\\";
    else if (c == '\n')
      text += "\\n";
    else if (c == '\r')
      text += "\\r";
    else
      text += c;
  }
  return text;
}

void LogDebug(std::string_view line) { Write(LogLevel::Debug, line); }
void LogInfo(std::string_view line) { Write(LogLevel::Info, line); }
void LogWarning(std::string_view line) { Write(LogLevel::Warning, line); }
void LogError(std::string_view line) { Write(LogLevel::Error, line); }

int AddLogSink(LogSink sink) {
  LogState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  auto entry = std::make_shared<SinkEntry>();
  entry->id = state.nextId++;
  entry->sink = std::move(sink);
  state.sinks.push_back(std::move(entry));
  return state.sinks.back()->id;
}

void RemoveLogSink(int id) {
  LogState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  for (auto it = state.sinks.begin(); it != state.sinks.end(); ++it) {
    if ((*it)->id == id) {
      (*it)->removed = true;
      state.sinks.erase(it);
      return;
    }
  }
}

void SetLogToStderr(bool on) {
  LogState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.toStderr = on;
}

bool LogToStderr() {
  LogState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  return state.toStderr;
}

}  // namespace engine
