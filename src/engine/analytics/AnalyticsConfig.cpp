/*
 * Reads a small JSON text into an optional endpoint and content type and hands what it found to an
 * AnalyticsClient. LoadAnalyticsConfigFile reads a file and passes its text to
 * ParseAnalyticsConfig; ApplyAnalyticsConfig then forwards the values that are set. A failure
 * returns false with a text in `error` and leaves `out` as it was.
 */
#include "engine/analytics/AnalyticsConfig.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/analytics/AnalyticsClient.h"
#include "engine/assets/Json.h"

namespace engine {

bool ParseAnalyticsConfig(std::string_view text, AnalyticsConfig& out, std::string& error) {
  Json doc;
  try {
    // With exceptions turned off, malformed text gives a discarded value, which the object test
    // below refuses along with arrays and plain values.
    doc = Json::parse(text.begin(), text.end(), nullptr, false);
  } catch (const std::exception&) {
    doc = Json(Json::value_t::discarded);
  }
  if (!doc.is_object()) {
    error = "expected a JSON object such as {\"endpoint\": \"https://…\"}";
    return false;
  }
  AnalyticsConfig config;
  for (const auto& [name, value] : doc.items()) {
    if (name != "endpoint" && name != "contentType") {
      error = "unknown member \"" + name + "\" (expected \"endpoint\" or \"contentType\")";
      return false;
    }
    if (!value.is_string()) {
      error = "\"" + name + "\" must be a text";
      return false;
    }
    const std::string s = value.get<std::string>();
    if (name == "endpoint") {
      std::string why;
      // An empty endpoint skips the URL check but is still stored, so it stays distinct from an
      // absent one and reaches OverrideEndpoint.
      if (!s.empty() && !IsAllowedAnalyticsEndpoint(s, why)) {
        error = "\"endpoint\": " + why;
        return false;
      }
      config.endpoint = s;
    } else {
      for (const char c : s) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and count as
        // control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
          error = "\"contentType\" must not hold control characters";
          return false;
        }
      }
      if (s.empty()) {
        error = "\"contentType\" must not be empty";
        return false;
      }
      config.contentType = s;
    }
  }
  out = std::move(config);
  return true;
}

void ApplyAnalyticsConfig(AnalyticsClient& client, const AnalyticsConfig& config) {
  if (config.contentType) client.SetContentType(*config.contentType);
  if (config.endpoint) client.OverrideEndpoint(*config.endpoint);
}

#ifndef __EMSCRIPTEN__
std::string DefaultAnalyticsConfigPath() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/brickguard/analytics.json";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.config/brickguard/analytics.json";
  return {};
}

bool LoadAnalyticsConfigFile(const std::string& path, bool mustExist, AnalyticsConfig& out,
                             std::string& error) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    // Only a missing file may pass as an empty config; one that exists but cannot be opened is an
    // error even when optional.
    if (errno == ENOENT && !mustExist) {
      out = {};
      return true;
    }
    // Start-up, before the delivery thread exists.
    error = path + ": " + std::strerror(errno);  // NOLINT(concurrency-mt-unsafe)
    return false;
  }
  // A few lines at most; anything long is not this file.
  constexpr size_t kLimit = 64 * 1024;
  std::string text;
  char buffer[4096];
  size_t n = 0;
  // Stops soon after the limit is passed, so a huge file costs at most 64 KB plus one buffer;
  // exactly 64 KB is still accepted.
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0 && text.size() <= kLimit)
    text.append(buffer, n);
  std::fclose(file);
  if (text.size() > kLimit) {
    error = path + ": longer than 64 KB";
    return false;
  }
  if (!ParseAnalyticsConfig(text, out, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}
#endif

}  // namespace engine
