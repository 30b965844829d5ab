// An analytics event: a name and an ordered list of named values, and its text forms: the JSON
// object local sinks receive (`{"event": NAME, "params": {...}}`, parameters in their order), the
// same object inside the envelope a collector receives (who, when, which build), and the default
// text of a value that the game's debug lines use.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

/// Integers, single-precision floats and texts: the kinds the game's events carry.
using AnalyticsValue = std::variant<int, float, std::string>;

struct AnalyticsParam {
  std::string name;
  AnalyticsValue value;
};

struct AnalyticsEvent {
  std::string name;
  std::vector<AnalyticsParam> params;  ///< in the order the receiver sees them
};

/// Plain decimal for ints, the shortest round-trip text for floats ("100", "37.5"), texts as they are.
std::string ValueText(const AnalyticsValue& value);

/// `{"event": "level_start", "params": {"level_number": 3, ...}}` on one line. Floats always carry a
/// decimal point or an exponent ("100.0"), so a reader tells them from integers; a float that is not
/// finite is written as null. Texts are escaped; bytes that are not UTF-8 become U+FFFD.
std::string EventJson(const AnalyticsEvent& event);

/// What a collector needs besides the event itself to tell installs, sessions and builds apart.
struct AnalyticsEnvelope {
  std::string installId;  ///< random, made once per install and kept in the outbox's storage
  std::string sessionId;  ///< random, made once per start of the program or page
  int64_t ts = 0;         ///< when the event was reported: UTC milliseconds since 1970
  std::string build;      ///< the program's version
  std::string platform;   ///< "linux" or "web"
};

/// `{"install_id": "…", "session_id": "…", "ts": 1767225600000, "build": "1.0.0", "platform": "linux",
/// "event": "level_start", "params": {…}}` on one line: what the outbox keeps and (with the batch's
/// `seq` put in front) what a collector receives as one line of NDJSON.
std::string EnvelopedEventJson(const AnalyticsEvent& event, const AnalyticsEnvelope& envelope);

/// True when `text` is one JSON object with a text "event" and an object "params" and nothing after
/// it: what the outbox accepts back from storage.
bool IsWellFormedEventJson(std::string_view text);

/// A random id in the form of a version-4 UUID ("1b4e28ba-2fa1-4d2e-883f-0016d3cca427"), from the
/// system's random source (never the game's seeded one).
std::string RandomId();

/// Appends `text` as a JSON string literal (quotes included), with the rules of EventJson.
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace engine
