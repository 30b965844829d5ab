// An analytics event: a name and an ordered list of named values, and its two text forms: the JSON
// object every sink receives (`{"event": NAME, "params": {...}}`, parameters in their order) and the
// default text of a value that the game's debug lines use.
#pragma once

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

/// Appends `text` as a JSON string literal (quotes included), with the rules of EventJson.
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace engine
