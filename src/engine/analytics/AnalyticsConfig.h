// Where analytics go, chosen where the game is deployed rather than when it is built: a small JSON
// file (beside the page as analytics.json; in the user's config folder for the desktop program) and
// the programs' options. It wins over the endpoint in the game's configuration.
//   {"endpoint": "https://collect.example.org/events", "contentType": "application/x-ndjson"}
// Both members are optional; "endpoint": "" turns delivery off.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

class AnalyticsClient;

struct AnalyticsConfig {
  std::optional<std::string> endpoint;
  std::optional<std::string> contentType;
};

/// Reads the file's text; false with `error` for anything but an object of those two texts, an
/// endpoint IsAllowedAnalyticsEndpoint refuses, or a content type with control characters.
bool ParseAnalyticsConfig(std::string_view text, AnalyticsConfig& out, std::string& error);

/// Overrides the client's endpoint and content type with what the config names.
void ApplyAnalyticsConfig(AnalyticsClient& client, const AnalyticsConfig& config);

#ifndef __EMSCRIPTEN__
/// `$XDG_CONFIG_HOME/brickguard/analytics.json` (XDG_CONFIG_HOME only when absolute), else
/// `$HOME/.config/brickguard/analytics.json`; "" when neither is known.
std::string DefaultAnalyticsConfigPath();

/// Reads and parses the file at `path`. A missing file is an empty config unless `mustExist`.
bool LoadAnalyticsConfigFile(const std::string& path, bool mustExist, AnalyticsConfig& out,
                             std::string& error);
#endif

}  // namespace engine
