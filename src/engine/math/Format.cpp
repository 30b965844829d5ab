// Number formatting and composite format strings.
//
// Every number is first turned into decimal digits (DecimalDigits: value = 0.d1d2d3... * 10^scale) and
// then laid out by the requested form, so rounding happens on digits and never on binary values:
// - exact digits come from printf("%.*f") with enough decimals for the value's lowest bit (the C
//   libraries in use, glibc and musl, print exact expansions);
// - shortest round-trip digits try 1, 2, ... significant digits with "%.*e" and read each candidate
//   back with strtof/strtod. At a power of two the gap below a value is half the gap above, so the
//   nearest candidate can miss while the next one up still reads back; that neighbour is tried too.
//   (std::to_chars would do this, but the web build's C++ library lacks it for floating point.)
// g++ -O3 warns that measuring with snprintf(nullptr, 0, ...) "truncates"; that is the point of it.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wformat-truncation"
#endif
#include "engine/math/Format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <type_traits>

#include "engine/core/Errors.h"

namespace engine {
namespace {

struct DecimalDigits {
  bool negative = false;
  std::string digits;  // no leading or trailing zeros; empty means zero
  int scale = 0;
};

void Trim(DecimalDigits& d) {
  size_t lead = 0;
  while (lead < d.digits.size() && d.digits[lead] == '0')
    ++lead;
  d.digits.erase(0, lead);
  d.scale -= static_cast<int>(lead);
  while (!d.digits.empty() && d.digits.back() == '0')
    d.digits.pop_back();
  if (d.digits.empty()) d.scale = 0;
}

DecimalDigits IntDigits(int value) {
  DecimalDigits d;
  const long long v = value;
  d.negative = v < 0;
  d.digits = std::to_string(v < 0 ? -v : v);
  d.scale = static_cast<int>(d.digits.size());
  Trim(d);
  return d;
}

// Exact decimal expansion of a finite value with `mantissaBits` significant bits.
DecimalDigits ExactDigits(double value, int mantissaBits) {
  DecimalDigits d;
  d.negative = std::signbit(value);
  const double magnitude = std::fabs(value);
  if (magnitude == 0.0) return d;
  int exponent = 0;
  std::frexp(magnitude, &exponent);  // magnitude = m * 2^exponent, m in [0.5, 1)
  // The lowest bit weighs 2^(exponent - mantissaBits); that many binary places need as many decimals.
  const int decimals = exponent >= mantissaBits ? 0 : mantissaBits - exponent;
  const int length = std::snprintf(nullptr, 0, "%.*f", decimals, magnitude);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  std::snprintf(text.data(), text.size(), "%.*f", decimals, magnitude);
  text.resize(static_cast<size_t>(length));
  const size_t point = text.find('.');
  const std::string integerPart = text.substr(0, point);
  d.digits = integerPart;
  if (point != std::string::npos) d.digits += text.substr(point + 1);
  d.scale = static_cast<int>(integerPart.size());
  Trim(d);
  return d;
}

// Keeps the first `keep` digits, rounding half away from zero on the first dropped one.
void RoundDigits(DecimalDigits& d, int keep) {
  if (keep >= static_cast<int>(d.digits.size())) return;
  if (keep < 0) {
    d.digits.clear();
    d.scale = 0;
    return;
  }
  const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
  d.digits.resize(static_cast<size_t>(keep));
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9')
      d.digits[static_cast<size_t>(i--)] = '0';
    if (i >= 0) {
      ++d.digits[static_cast<size_t>(i)];
    } else {
      d.digits.insert(d.digits.begin(), '1');
      ++d.scale;
    }
  }
  Trim(d);
}

// Adds one unit at the `place`-th significant digit (1-based) of a non-zero value.
DecimalDigits NextUp(DecimalDigits d, int place) {
  d.digits.resize(static_cast<size_t>(place), '0');
  d.digits.push_back('9');  // rounding up at a '9' adds one to the last kept digit
  RoundDigits(d, place);
  return d;
}

template <typename T>
T ReadBack(const DecimalDigits& d) {
  std::string text = "0." + d.digits + "e" + std::to_string(d.scale);
  if constexpr (std::is_same_v<T, float>) {
    return std::strtof(text.c_str(), nullptr);
  } else {
    return std::strtod(text.c_str(), nullptr);
  }
}

template <typename T>
DecimalDigits ShortestDigits(T value) {
  constexpr int kMaxDigits = std::is_same_v<T, float> ? 9 : 17;
  const T magnitude = std::fabs(value);
  DecimalDigits best;
  if (magnitude == 0) {
    best.negative = std::signbit(value);
    return best;
  }
  char buffer[64];
  for (int precision = 1; precision <= kMaxDigits; ++precision) {
    std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, static_cast<double>(magnitude));
    // buffer is "d.ddde[+-]XX"
    DecimalDigits candidate;
    const char* p = buffer;
    for (; *p != 'e'; ++p) {
      if (*p != '.') candidate.digits.push_back(*p);
    }
    candidate.scale = std::atoi(p + 1) + 1;
    Trim(candidate);
    if (ReadBack<T>(candidate) == magnitude) {
      best = candidate;
      break;
    }
    const DecimalDigits up = NextUp(candidate, precision);
    if (ReadBack<T>(up) == magnitude) {
      best = up;
      break;
    }
    best = candidate;  // the last (17- or 9-digit) attempt always reads back
  }
  best.negative = std::signbit(value);
  return best;
}

void AppendGrouped(std::string& out, const std::string& integerDigits) {
  const size_t n = integerDigits.size();
  for (size_t i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) out.push_back(',');
    out.push_back(integerDigits[i]);
  }
}

// Positional layout of already rounded digits.
std::string LayoutFixed(const DecimalDigits& d, int minIntegerDigits, int minDecimals, int maxDecimals,
                        bool grouping) {
  std::string integerDigits;
  for (int i = 0; i < d.scale; ++i) {
    integerDigits.push_back(i < static_cast<int>(d.digits.size()) ? d.digits[static_cast<size_t>(i)] : '0');
  }
  if (static_cast<int>(integerDigits.size()) < minIntegerDigits) {
    integerDigits.insert(0, static_cast<size_t>(minIntegerDigits) - integerDigits.size(), '0');
  }
  std::string decimals;
  for (int i = 0; i < maxDecimals; ++i) {
    const int index = d.scale + i;
    decimals.push_back(
        index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[static_cast<size_t>(index)] : '0');
  }
  while (static_cast<int>(decimals.size()) > minDecimals && decimals.back() == '0')
    decimals.pop_back();

  std::string out;
  if (d.negative && !d.digits.empty()) out.push_back('-');
  if (grouping) {
    AppendGrouped(out, integerDigits);
  } else {
    out += integerDigits;
  }
  if (!decimals.empty()) out.append(".").append(decimals);
  return out;
}

// Round-trip text: positional, or scientific when the exponent is far from the digits.
std::string LayoutGeneral(const DecimalDigits& d, int precisionDigits) {
  if (d.digits.empty()) return d.negative ? "-0" : "0";
  const int count = static_cast<int>(d.digits.size());
  const int maxPositional = count > precisionDigits ? count : precisionDigits;
  if (d.scale <= maxPositional && d.scale >= -3) {
    const int decimals = count > d.scale ? count - d.scale : 0;
    return LayoutFixed(d, 1, decimals, decimals, false);
  }
  std::string out;
  if (d.negative) out.push_back('-');
  out.push_back(d.digits[0]);
  if (count > 1) out.append(".").append(d.digits, 1);
  const int exponent = d.scale - 1;
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "E%c%02d", exponent < 0 ? '-' : '+',
                exponent < 0 ? -exponent : exponent);
  out += buffer;
  return out;
}

template <typename T>
std::string NonFinite(T value) {
  if (std::isnan(value)) return "NaN";
  return value < 0 ? "-Infinity" : "Infinity";
}

template <typename T>
std::string ShortestText(T value) {
  if (!std::isfinite(value)) return NonFinite(value);
  return LayoutGeneral(ShortestDigits(value), std::is_same_v<T, float> ? 7 : 15);
}

// ---- specs --------------------------------------------------------------------------------------

struct CustomPattern {
  int minIntegerDigits = 0;
  int minDecimals = 0;
  int maxDecimals = 0;
  bool grouping = false;
};

bool ParseCustom(std::string_view spec, CustomPattern& pattern) {
  bool afterPoint = false;
  bool sawPlaceholder = false;
  for (const char c : spec) {
    if (c == '0' || c == '#') {
      sawPlaceholder = true;
      if (afterPoint) {
        ++pattern.maxDecimals;
        if (c == '0') pattern.minDecimals = pattern.maxDecimals;
      } else if (c == '0') {
        ++pattern.minIntegerDigits;
      }
    } else if (c == '.' && !afterPoint) {
      afterPoint = true;
    } else if (c == ',' && !afterPoint) {
      pattern.grouping = true;
    } else {
      return false;
    }
  }
  return sawPlaceholder;
}

// "F2" -> ('F', 2); the precision is optional and at most two digits.
bool ParseStandard(std::string_view spec, char& kind, int& precision) {
  if (spec.empty() || spec.size() > 3) return false;
  kind = static_cast<char>(spec[0] & ~0x20);  // upper case
  if (kind != 'F' && kind != 'N' && kind != 'D') return false;
  precision = -1;
  if (spec.size() > 1) {
    precision = 0;
    for (const char c : spec.substr(1)) {
      if (c < '0' || c > '9') return false;
      precision = precision * 10 + (c - '0');
    }
  }
  return true;
}

// Digits of a number argument ready for positional rounding, or false for text.
bool NumberDigits(const FormatArg& arg, DecimalDigits& d, int& significantDigits) {
  if (const int* i = std::get_if<int>(&arg)) {
    d = IntDigits(*i);
    significantDigits = 0;  // exact, no pre-rounding
    return true;
  }
  if (const float* f = std::get_if<float>(&arg)) {
    d = ExactDigits(*f, 24);
    significantDigits = 7;
    return true;
  }
  if (const double* v = std::get_if<double>(&arg)) {
    d = ExactDigits(*v, 53);
    significantDigits = 15;
    return true;
  }
  return false;
}

bool IsFinite(const FormatArg& arg) {
  if (const float* f = std::get_if<float>(&arg)) return std::isfinite(*f);
  if (const double* v = std::get_if<double>(&arg)) return std::isfinite(*v);
  return true;
}

std::string DefaultText(const FormatArg& arg) {
  if (const int* i = std::get_if<int>(&arg)) return ToString(*i);
  if (const float* f = std::get_if<float>(&arg)) return ToString(*f);
  if (const double* v = std::get_if<double>(&arg)) return ToString(*v);
  return std::string(std::get<std::string_view>(arg));
}

// Formats one argument; false when the spec does not apply (the caller reports it).
bool FormatValue(const FormatArg& arg, std::string_view spec, std::string& out) {
  if (spec.empty() || std::holds_alternative<std::string_view>(arg) || !IsFinite(arg)) {
    out = DefaultText(arg);
    return true;
  }
  DecimalDigits d;
  int significantDigits = 0;
  NumberDigits(arg, d, significantDigits);

  char kind = 0;
  int precision = 0;
  if (ParseStandard(spec, kind, precision)) {
    if (kind == 'D') {
      if (!std::holds_alternative<int>(arg)) return false;
      out = LayoutFixed(d, precision < 0 ? 1 : precision, 0, 0, false);
      return true;
    }
    if (precision < 0) precision = 2;
    RoundDigits(d, d.scale + precision);
    out = LayoutFixed(d, 1, precision, precision, kind == 'N');
    return true;
  }
  CustomPattern pattern;
  if (!ParseCustom(spec, pattern)) return false;
  if (significantDigits > 0) RoundDigits(d, significantDigits);
  RoundDigits(d, d.scale + pattern.maxDecimals);
  out = LayoutFixed(d, pattern.minIntegerDigits, pattern.minDecimals, pattern.maxDecimals, pattern.grouping);
  return true;
}

void ReportFormatError(std::string_view fmt, std::string_view what) {
  std::string message(what);
  message.append(" in \"").append(fmt).append("\"");
  ReportRuntimeError("Format", message);
}

bool ParseInt(std::string_view text, int& value) {
  if (text.empty() || text.size() > 6) return false;
  value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

}  // namespace

std::string ToString(int value) { return std::to_string(value); }

std::string ToString(float value) { return ShortestText(value); }

std::string ToString(double value) { return ShortestText(value); }

std::string FormatList(std::string_view fmt, std::span<const FormatArg> args) {
  std::string out;
  out.reserve(fmt.size() + 8 * args.size());
  size_t i = 0;
  while (i < fmt.size()) {
    const char c = fmt[i];
    if (c == '}') {
      if (i + 1 < fmt.size() && fmt[i + 1] == '}') {
        out.push_back('}');
        i += 2;
      } else {
        ReportFormatError(fmt, "unmatched '}'");
        out.push_back('}');
        ++i;
      }
      continue;
    }
    if (c != '{') {
      out.push_back(c);
      ++i;
      continue;
    }
    if (i + 1 < fmt.size() && fmt[i + 1] == '{') {
      out.push_back('{');
      i += 2;
      continue;
    }
    const size_t close = fmt.find('}', i + 1);
    if (close == std::string_view::npos) {
      ReportFormatError(fmt, "unclosed '{'");
      out.append(fmt.substr(i));
      break;
    }
    const std::string_view body = fmt.substr(i + 1, close - i - 1);
    const std::string_view placeholder = fmt.substr(i, close - i + 1);
    i = close + 1;

    const size_t colon = body.find(':');
    const std::string_view head = body.substr(0, colon);
    const std::string_view spec =
        colon == std::string_view::npos ? std::string_view() : body.substr(colon + 1);
    const size_t comma = head.find(',');
    int index = 0;
    int width = 0;
    bool ok = ParseInt(head.substr(0, comma), index);
    bool leftAlign = false;
    if (ok && comma != std::string_view::npos) {
      std::string_view alignment = head.substr(comma + 1);
      if (!alignment.empty() && alignment[0] == '-') {
        leftAlign = true;
        alignment.remove_prefix(1);
      }
      ok = ParseInt(alignment, width) && width <= 1000;
    }
    if (!ok) {
      ReportFormatError(fmt, "malformed placeholder");
      out.append(placeholder);
      continue;
    }
    if (index >= static_cast<int>(args.size())) {
      ReportFormatError(fmt, "missing argument");
      out.append(placeholder);
      continue;
    }
    const FormatArg& arg = args[static_cast<size_t>(index)];
    std::string text;
    if (!FormatValue(arg, spec, text)) {
      ReportFormatError(fmt, "unsupported format spec");
      text = DefaultText(arg);
    }
    const size_t padding =
        static_cast<size_t>(width) > text.size() ? static_cast<size_t>(width) - text.size() : 0;
    if (!leftAlign) out.append(padding, ' ');
    out += text;
    if (leftAlign) out.append(padding, ' ');
  }
  return out;
}

}  // namespace engine
