#include "engine/core/Assert.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"

namespace engine::detail {
namespace {

std::string Describe(std::string_view condition, std::string_view message, const char* file, int line) {
  std::string text;
  text.append(file).append(":").append(std::to_string(line)).append(": assertion failed: ");
  text.append(message).append(" (").append(condition).append(")");
  return text;
}

}  // namespace

void AssertStop(std::string_view condition, std::string_view message, const char* file, int line) {
  const std::string text = Describe(condition, message, file, line);
  // The log echoes to stderr unless a test switched that off; the line must reach stderr either way
  // (a death test or a developer's terminal reads it there).
  if (!LogToStderr()) std::fprintf(stderr, "[error] %s\n", text.c_str());
  LogError(text);
  std::fflush(stderr);
  std::abort();
}

void AssertReportOnce(bool& reported, std::string_view condition, std::string_view message, const char* file,
                      int line) {
  if (reported) return;
  reported = true;
  LogError(Describe(condition, message, file, line));
}

}  // namespace engine::detail
