// Composite format strings of the kind the game's texts use ("{0}/{1}", "{0:00}_level", "{0:F2}") and
// the default text of numbers.
//
// Placeholders: "{index[,alignment][:spec]}"; "{{" and "}}" stand for literal braces. Specs:
//   (none)   ints in plain decimal; floats and doubles as the shortest text that reads back as the
//            same value (see ToString(float));
//   Fn       fixed, n decimals (default 2), rounded half away from zero on the exact binary value;
//   Nn       like Fn with ',' between groups of three integer digits;
//   Dn       ints only: at least n digits, zero-padded;
//   custom   '0' (a digit that is always shown), '#' (a digit shown only when significant), one '.',
//            ',' in the integer part (grouping), e.g. "00", "0.##", "#,##0". A float is first rounded
//            to 7 significant digits (a double to 15), then half away from zero at the last place.
// Text arguments ignore the spec. A result whose shown digits are all zero carries no minus sign.
// Alignment pads with spaces to the given width: on the left when positive, on the right when negative.
// A malformed placeholder, a missing argument or an unsupported spec is reported as a runtime error;
// the placeholder text is kept as it is (an unsupported spec falls back to the default text).
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

/// One argument. Construction from other integer types is rejected (narrowing) on purpose: cast to int.
using FormatArg = std::variant<int, float, double, std::string_view>;

/// Replaces the placeholders of fmt with args[index]; see the file comment for the syntax.
std::string FormatList(std::string_view fmt, std::span<const FormatArg> args);

/// Format("{0}/{1}", 3, 10) == "3/10". Text arguments are only borrowed for the call.
template <typename... Args>
std::string Format(std::string_view fmt, const Args&... args) {
  const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
  return FormatList(fmt, list);
}

/// Plain decimal: no leading zeros, '-' for negatives ("UpgradeValueId_" + ToString(7)).
std::string ToString(int value);
/// Shortest decimal text that reads back as the same float: 0.1f -> "0.1", 10.0f -> "10",
/// 1e-5f -> "1E-05", 1e7f -> "1E+07", 16777216.0f -> "16777216". Scientific form ("d.dddE+XX", at least
/// two exponent digits) is used when the decimal exponent is below -4 or the integer part would need
/// more than max(7, digit count) digits. -0 prints "-0"; NaN "NaN"; infinities "Infinity"/"-Infinity".
std::string ToString(float value);
/// Same rules for doubles, with 15 in place of 7.
std::string ToString(double value);

}  // namespace engine
