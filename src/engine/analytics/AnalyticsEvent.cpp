// JSON text of analytics events, written by hand: the parameters must keep their order, and the web
// build should not carry a second JSON library instantiation for one small writer.
#include "engine/analytics/AnalyticsEvent.h"

#include <cmath>
#include <random>

#include "engine/assets/Json.h"
#include "engine/math/Format.h"

namespace engine {
namespace {

// Length of the well-formed UTF-8 sequence at the start of `s`, or 0 when it is not one (overlong
// forms, surrogates and values above U+10FFFF included).
size_t Utf8SequenceLength(std::string_view s) {
  // Reads byte 0 unchecked, so `s` must not be empty.
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(0);
  size_t length = 0;
  unsigned min = 0;
  unsigned code = 0;
  if (lead < 0x80) return 1;
  // 0xc0 and 0xc1 could only start overlong forms and 0xf5 upwards only values above U+10FFFF, so
  // they fall to the 0 below, as do continuation bytes. For c3 a9 the lead leaves code 3, and the
  // loop makes it (3 << 6) | 0x29 = 0xe9, a sequence of length 2.
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2, min = 0x80, code = lead & 0x1fu;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3, min = 0x800, code = lead & 0x0fu;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4, min = 0x10000, code = lead & 0x07u;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text counts as malformed; this also keeps the loop inside
  // `s`.
  if (s.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xc0) != 0x80) return 0;
    code = (code << 6) | (byte(i) & 0x3fu);
  }
  // The lead byte alone does not rule these out: e0 80 80 decodes to 0, below the 0x800 minimum
  // for three bytes, and ed a0 80 to the surrogate 0xd800.
  if (code < min || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
  return length;
}

void AppendFloat(std::string& out, float value) {
  // JSON has no literal for NaN or infinity.
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  const std::string text = ToString(value);
  out += text;
  if (text.find_first_of(".E") == std::string::npos) out += ".0";
}

}  // namespace

// Floats do not go through AppendFloat here, so 100.0f reads "100" where the JSON text has
// "100.0".
std::string ValueText(const AnalyticsValue& value) {
  if (const int* i = std::get_if<int>(&value)) return ToString(*i);
  if (const float* f = std::get_if<float>(&value)) return ToString(*f);
  return std::get<std::string>(value);
}

void AppendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      const size_t length = Utf8SequenceLength(text.substr(i));
      if (length == 0) {
        out += "\xEF\xBF\xBD";  // U+FFFD for a stray byte: a reader must never reject the whole batch
        // Skips just the one bad byte, so scanning picks up again at the next: c3 followed by "A"
        // gives U+FFFD and then the "A".
        ++i;
      } else {
        out.append(text.substr(i, length));
        i += length;
      }
      continue;
    }
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c == 0x7f) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 0xf];
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
  out += '"';
}

namespace {

// Writes the members without the opening brace, so that a caller can put envelope members before
// them; the caller must have written "{" already. The final "}}" closes both `params` and that
// outer object.
void AppendEvent(std::string& out, const AnalyticsEvent& event) {
  out += "\"event\": ";
  AppendJsonString(out, event.name);
  out += ", \"params\": {";
  bool first = true;
  for (const AnalyticsParam& param : event.params) {
    if (!first) out += ", ";
    first = false;
    AppendJsonString(out, param.name);
    out += ": ";
    if (const int* i = std::get_if<int>(&param.value)) {
      out += ToString(*i);
    } else if (const float* f = std::get_if<float>(&param.value)) {
      AppendFloat(out, *f);
    } else {
      AppendJsonString(out, std::get<std::string>(param.value));
    }
  }
  out += "}}";
}

}  // namespace

std::string EventJson(const AnalyticsEvent& event) {
  std::string out = "{";
  AppendEvent(out, event);
  return out;
}

std::string EnvelopedEventJson(const AnalyticsEvent& event, const AnalyticsEnvelope& envelope) {
  std::string out = "{\"install_id\": ";
  AppendJsonString(out, envelope.installId);
  out += ", \"session_id\": ";
  AppendJsonString(out, envelope.sessionId);
  out += ", \"ts\": " + std::to_string(envelope.ts) + ", \"build\": ";
  AppendJsonString(out, envelope.build);
  out += ", \"platform\": ";
  AppendJsonString(out, envelope.platform);
  out += ", ";
  AppendEvent(out, event);
  return out;
}

bool IsWellFormedEventJson(std::string_view text) {
  try {
    // Parsing covers the whole text, so anything after the object makes it fail. Further members
    // are allowed, which lets enveloped events pass as well as bare ones.
    const Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
    if (!doc.is_object()) return false;
    const auto name = doc.find("event");
    const auto params = doc.find("params");
    return name != doc.end() && name->is_string() && params != doc.end() && params->is_object();
  } catch (const std::exception&) {  // a number no double holds, say
    return false;
  }
}

std::string RandomId() {
  std::random_device device;
  std::uniform_int_distribution<unsigned> nibble(0, 15);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  for (int i = 0; i < 32; ++i) {
    // Dashes go in before digits 8, 12, 16 and 20, giving groups of 8-4-4-4-12 and 36 characters
    // in all.
    if (i == 8 || i == 12 || i == 16 || i == 20) id += '-';
    unsigned v = nibble(device);
    if (i == 12) v = 4;            // version 4: random
    // Keeps two random bits under a fixed top bit, so the digit is 8, 9, a or b; a drawn 13
    // becomes 8 | 1 = 9.
    if (i == 16) v = 8 | (v & 3);  // the RFC 4122 variant
    id += kHex[v];
  }
  return id;
}

}  // namespace engine
