// Debug log: developer output only, never shown to the player. Lines are UTF-8 (some are Russian).
// Tests and the headless runner attach a sink to capture every line in order.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

/// Receives every line after it was formatted; runs synchronously inside the Log* call.
using LogSink = std::function<void(LogLevel, std::string_view line)>;

/// A trace line for tests and log files (--log): sinks get it, stderr never does, so routine events
/// (a button sliding in) do not fill a terminal.
void LogDebug(std::string_view line);
void LogInfo(std::string_view line);
void LogWarning(std::string_view line);
void LogError(std::string_view line);

/// Adds a sink; returns an id for RemoveLogSink. Sinks run in the order they were added.
/// A sink may add or remove sinks (itself included) while it runs: a sink added then first receives the
/// next line, a sink removed then is not called again, not even for the current line.
int AddLogSink(LogSink sink);
void RemoveLogSink(int id);
/// The entry as one line of a log file: a backslash becomes "\\", a line break "\n", a carriage
/// return "\r", so every entry stays one line and reads back exactly. Sinks get the entry as it was
/// logged; stderr and the headless runner's --log file get this.
std::string OneLine(std::string_view line);

/// Whether lines also go to stderr (on by default; tests may switch it off).
void SetLogToStderr(bool on);
bool LogToStderr();

}  // namespace engine
