/*
 * Checks how numbers and text are turned into strings, through placeholders with optional width
 * and format spec, and through plain conversion by ToString. Most tests walk a table of format,
 * arguments and expected text. The shortest float text is also compared with the standard library
 * over random bit patterns. Malformed formats must still give usable text and report exactly one
 * runtime error.
 */
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/math/Format.h"

namespace engine {
namespace {

// One row of a table: FormatList takes its arguments as a vector, which lets rows with different
// numbers of arguments share a loop.
struct FormatCase {
  const char* fmt;
  std::vector<FormatArg> args;
  const char* expected;
};

TEST(FormatTest, GameTexts) {
  // In {0:00} the zeros set a minimum of two digits, not a limit: 7 becomes 07 but 123 stays
  // whole. Arguments may be used in any order and more than once.
  const FormatCase cases[] = {
      {"{0:00}_level", {7}, "07_level"},
      {"{0:00}_level", {12}, "12_level"},
      {"{0:00}_level", {123}, "123_level"},
      {"{0:00}_level", {0}, "00_level"},
      {"{0:00}_{1}", {1, std::string_view("PickBrick_01")}, "01_PickBrick_01"},
      {"{0}/{1}", {3, 10}, "3/10"},
      {"{0}/{1} lvl", {1, 5}, "1/5 lvl"},
      {"{0}=10", {7}, "7=10"},
      {"{0}: {1}\n", {std::string_view("level"), 12}, "level: 12\n"},
      {"{1}{0}{1}", {std::string_view("a"), std::string_view("b")}, "bab"},
      {"UpgradeValueId_{0}", {-3}, "UpgradeValueId_-3"},
  };
  for (const FormatCase& c : cases)
    EXPECT_EQ(FormatList(c.fmt, c.args), c.expected) << c.fmt;
}

TEST(FormatTest, NumericSpecs) {
  // The same value can round differently by kind of spec: 1.005f gives 1.00 with F2, which works
  // on the exact binary value, and 1.01 with the pattern 0.00. D3 counts digits without the sign,
  // so -7 becomes -007.
  const FormatCase cases[] = {
      // Fixed decimals: half away from zero on the exact binary value.
      {"{0:F2}", {0.8f}, "0.80"},
      {"{0:F2}", {0.95f}, "0.95"},
      {"{0:F2}", {0.125f}, "0.13"},  // an exact tie rounds away from zero
      {"{0:F2}", {-0.125f}, "-0.13"},
      {"{0:F2}", {1.005f}, "1.00"},   // 1.005f is 1.00499999...
      {"{0:F2}", {-0.001f}, "0.00"},  // no sign on a shown zero
      {"{0:F0}", {2.5f}, "3"},
      {"{0:F1}", {1234.56f}, "1234.6"},
      {"{0:F2}", {5}, "5.00"},
      {"{0:F}", {1.5}, "1.50"},
      {"{0:f3}", {0.0005}, "0.001"},
      {"{0:F2}", {1e20f}, "100000002004087734272.00"},
      // Grouping and integer digits.
      {"{0:N0}", {1234567}, "1,234,567"},
      {"{0:N2}", {-1234.5f}, "-1,234.50"},
      {"{0:N0}", {999.5f}, "1,000"},
      {"{0:D3}", {7}, "007"},
      {"{0:D3}", {-7}, "-007"},
      {"{0:D}", {1234}, "1234"},
      // Custom patterns.
      {"{0:00}", {-7}, "-07"},
      {"{0:00}", {2.5f}, "03"},
      {"{0:00}", {3.5f}, "04"},
      {"{0:00}", {99.5f}, "100"},
      {"{0:0.##}", {1.5f}, "1.5"},
      {"{0:0.##}", {2.0f}, "2"},
      {"{0:0.0#}", {2.0f}, "2.0"},
      {"{0:#,##0}", {1234567}, "1,234,567"},
      {"{0:#.##}", {0.0f}, ""},
      // A float is first taken to 7 significant digits, so 1.00499999f reads as 1.005 here.
      {"{0:0.00}", {1.005f}, "1.01"},
      // Text ignores the spec.
      {"{0:F2}", {std::string_view("abc")}, "abc"},
  };
  for (const FormatCase& c : cases)
    EXPECT_EQ(FormatList(c.fmt, c.args), c.expected) << c.fmt;
}

TEST(FormatTest, PlainNumbersUseShortestRoundTripText) {
  // Each text must be the shortest that reads back as the same float. Size alone does not decide
  // on an exponent: 1e7f is written as 1E+07, while the larger 16777216 stays plain. For 2^87,
  // 1.547425E+26 is nearer than the expected text but reads back as the float below, because
  // floats just under a power of two lie half as far apart as those above it.
  const struct {
    float value;
    const char* text;
  } floats[] = {
      {0.1f, "0.1"},
      {1.5f, "1.5"},
      {10.0f, "10"},
      {100.0f, "100"},
      {0.3f, "0.3"},
      {-0.05f, "-0.05"},
      {0.95f, "0.95"},
      {1e-5f, "1E-05"},
      {0.0001f, "0.0001"},
      {1234567.0f, "1234567"},
      {1e7f, "1E+07"},
      {16777216.0f, "16777216"},
      {3.4028235e38f, "3.4028235E+38"},
      {std::numeric_limits<float>::denorm_min(), "1E-45"},
      {std::ldexp(1.0f, 87), "1.5474251E+26"},  // power of two: the nearest 8 digits do not read back
      {0.0f, "0"},
      {-0.0f, "-0"},
      {std::numeric_limits<float>::infinity(), "Infinity"},
      {-std::numeric_limits<float>::infinity(), "-Infinity"},
      {std::numeric_limits<float>::quiet_NaN(), "NaN"},
  };
  for (const auto& c : floats)
    EXPECT_EQ(ToString(c.value), c.text) << c.text;
  EXPECT_EQ(ToString(0.1), "0.1");
  EXPECT_EQ(ToString(1e15), "1E+15");
  EXPECT_EQ(ToString(123456789012345.0), "123456789012345");
  // The sum is a different double from 0.3, so it needs 17 digits to read back.
  EXPECT_EQ(ToString(0.1 + 0.2), "0.30000000000000004");
  EXPECT_EQ(ToString(7), "7");
  // INT_MIN has no positive counterpart in an int, so it cannot be converted by simply negating it
  // first.
  EXPECT_EQ(ToString(INT_MIN), "-2147483648");
  EXPECT_EQ("UpgradeValueId_" + ToString(7), "UpgradeValueId_7");
  EXPECT_EQ(Format("{0} {1} {2} {3} {4}", 1, 2.5f, 0.25, std::string("s"), "t"), "1 2.5 0.25 s t");
}

TEST(FormatTest, ShortestTextMatchesTheReferenceOnASweep) {
  // Compares digits with the host library's shortest conversion (not available in the web build).
  Random random(99);
  for (int i = 0; i < 20000; ++i) {
    // Random bits rather than random values reach all exponents, including very small and very
    // large floats.
    const uint32_t bits = random.NextUInt32();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    // Infinities and NaN have no digits to compare.
    if (!std::isfinite(value)) continue;
    const std::string text = ToString(value);
    ASSERT_EQ(std::strtof(text.c_str(), nullptr), value) << text;
    char reference[64];
    *std::to_chars(reference, reference + sizeof reference, value, std::chars_format::scientific).ptr = '\0';
    // The reference is always scientific while ToString may write plain decimals, so both are
    // reduced to their bare significant digits before they are compared.
    std::string mantissa;  // significant digits only
    for (const char c : std::string(reference).substr(0, std::strcspn(reference, "e"))) {
      if (c != '.' && c != '-') mantissa.push_back(c);
    }
    std::string ours;
    // Without an 'E', find returns npos and substr takes the whole text.
    for (const char c : text.substr(0, text.find('E'))) {
      if (c >= '0' && c <= '9') ours.push_back(c);
    }
    // Zeros that only place the decimal point are dropped: 0.0001 leaves 00001 and then 1, and 100
    // also leaves 1. For a zero value both strings end up empty, since npos + 1 wraps to 0.
    ours.erase(0, ours.find_first_not_of('0'));
    ours.erase(ours.find_last_not_of('0') + 1);
    mantissa.erase(mantissa.find_last_not_of('0') + 1);
    ASSERT_EQ(ours, mantissa) << text << " vs " << reference;
  }
}

TEST(FormatTest, EscapesAndAlignment) {
  EXPECT_EQ(Format("{{0}}"), "{0}");
  // The outer pairs are escaped braces and the inner ones hold the placeholder, so 5 appears
  // inside a single pair.
  EXPECT_EQ(Format("{{{0}}}", 5), "{5}");
  EXPECT_EQ(Format("[{0,4}]", 7), "[   7]");
  EXPECT_EQ(Format("[{0,-4}]", 7), "[7   ]");
  // The spec is applied first and the width pads its result: 7 becomes 07, then gets one space on
  // the left. A negative width pads on the right.
  EXPECT_EQ(Format("[{0,3:00}]", 7), "[ 07]");
  EXPECT_EQ(Format("no placeholders"), "no placeholders");
}

TEST(FormatTest, MalformedPlaceholdersAreKeptAndReported) {
  SetLogToStderr(false);
  // The first four have an index past the arguments, a brace never closed, a name instead of an
  // index and a lone closing brace; their text is kept as written.
  const FormatCase cases[] = {
      {"{2} left", {1}, "{2} left"}, {"open {0", {1}, "open {0"}, {"{x}", {1}, "{x}"}, {"a}b", {}, "a}b"},
      {"{0:Q}", {1.5f}, "1.5"},   // unknown spec: default text
      {"{0:D2}", {1.5f}, "1.5"},  // integer digits of a float
  };
  for (const FormatCase& c : cases) {
    // The error count is shared state, so it is cleared before each row to count that row alone,
    // and once more after the loop so that later tests start from zero.
    ResetRuntimeErrors();
    EXPECT_EQ(FormatList(c.fmt, c.args), c.expected) << c.fmt;
    EXPECT_EQ(RuntimeErrorCount(), 1) << c.fmt;
  }
  ResetRuntimeErrors();
  SetLogToStderr(true);
}

}  // namespace
}  // namespace engine
