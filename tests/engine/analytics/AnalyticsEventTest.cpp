// The text every receiver parses: parameter order, value kinds, escaping; and which endpoints are used.
#include <limits>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/analytics/AnalyticsClient.h"
#include "engine/analytics/AnalyticsEvent.h"
#include "engine/analytics/AnalyticsTransport.h"

namespace {

using engine::AnalyticsEvent;
using nlohmann::ordered_json;

// "zeta" is reported before "alpha", so a writer that sorted its keys would fail here. 100.0f has
// to be written as 100.0, because as plain 100 a receiver would read it back as an integer.
TEST(AnalyticsEventJson, KeepsParameterOrderAndTellsFloatsFromInts) {
  const AnalyticsEvent event{
      "level_finish", {{"zeta", 3}, {"alpha", std::string("win")}, {"progress", 100.0f}, {"share", 37.5f}}};
  const std::string text = engine::EventJson(event);
  EXPECT_EQ(
      text,
      R"({"event": "level_finish", "params": {"zeta": 3, "alpha": "win", "progress": 100.0, "share": 37.5}})");
  const ordered_json parsed = ordered_json::parse(text);
  EXPECT_TRUE(parsed["params"]["zeta"].is_number_integer());
  EXPECT_TRUE(parsed["params"]["progress"].is_number_float());
}

TEST(AnalyticsEventJson, ValuesThatNeedCareStayValidJson) {
  struct Case {
    engine::AnalyticsValue value;
    const char* json;  // the value as written
    const char* text;  // its default text (debug lines)
  };
  // JSON has no NaN or infinity, so those become null while the debug text still names them. Bytes
  // that are not valid UTF-8 turn into U+FFFD one for one: the cut sequence e2 82 gives two of
  // them. The debug text passes the same bytes through unchanged.
  const Case cases[] = {
      {-7, "-7", "-7"},
      {0.0f, "0.0", "0"},
      {1e-5f, "1E-05", "1E-05"},
      {1e7f, "1E+07", "1E+07"},
      {std::numeric_limits<float>::quiet_NaN(), "null", "NaN"},
      {std::numeric_limits<float>::infinity(), "null", "Infinity"},
      {std::string("say \"hi\"\\\n\t\x01"), R"("say \"hi\"\\\n\t\u0001")", "say \"hi\"\\\n\t\x01"},
      {std::string("Добыл"), "\"Добыл\"", "Добыл"},
      {std::string("bad\xff\xc0tail"), "\"bad\xEF\xBF\xBD\xEF\xBF\xBDtail\"", "bad\xff\xc0tail"},
      {std::string("cut\xe2\x82"), "\"cut\xEF\xBF\xBD\xEF\xBF\xBD\"", "cut\xe2\x82"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    const std::string text = engine::EventJson({"e", {{"v", c.value}}});
    EXPECT_EQ(text, std::string(R"({"event": "e", "params": {"v": )") + c.json + "}}");
    // Parsing the result as well guards the table itself: a wrong expected string that matched
    // wrong output would pass the comparison above.
    EXPECT_TRUE(ordered_json::accept(text));
    EXPECT_EQ(engine::ValueText(c.value), c.text);
  }
}

TEST(AnalyticsEventJson, TheEnvelopeComesFirstAndTheEventStaysAsItIs) {
  const AnalyticsEvent event{"tutorial", {{"step_name", std::string("01_PickBrick_01")}}};
  const engine::AnalyticsEnvelope envelope{"i\"d", "s", 1767225600123, "0.1.0", "web"};
  const std::string text = engine::EnvelopedEventJson(event, envelope);
  EXPECT_EQ(text, R"({"install_id": "i\"d", "session_id": "s", "ts": 1767225600123, "build": "0.1.0", )"
                  R"("platform": "web", "event": "tutorial", "params": {"step_name": "01_PickBrick_01"}})");
  EXPECT_TRUE(engine::IsWellFormedEventJson(text));
}

TEST(AnalyticsEventJson, WhatTheOutboxTakesBackFromStorage) {
  struct Case {
    const char* text;
    bool wellFormed;
  };
  const Case cases[] = {
      {R"({"event": "e", "params": {}})", true},
      {R"({"install_id": "a", "ts": 1, "event": "e", "params": {"n": 1}})", true},
      {"", false},
      {"x", false},
      {"{", false},
      {"[]", false},
      {R"({"event": "e"})", false},
      {R"({"event": 3, "params": {}})", false},
      {R"({"event": "e", "params": []})", false},
      {R"({"event": "e", "params": {}} {"event": "f", "params": {}})", false},
      {R"({"event": "e", "params": {"n": 1e400}})", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(engine::IsWellFormedEventJson(c.text), c.wellFormed) << c.text;
}

TEST(AnalyticsEventJson, RandomIdsLookLikeVersionFourUuidsAndDiffer) {
  const std::string a = engine::RandomId();
  const std::string b = engine::RandomId();
  EXPECT_NE(a, b);
  ASSERT_EQ(a.size(), 36u);
  for (const size_t dash : {8u, 13u, 18u, 23u})
    EXPECT_EQ(a[dash], '-');
  EXPECT_EQ(a[14], '4');
  EXPECT_NE(std::string("89ab").find(a[19]), std::string::npos);
}

TEST(AnalyticsRetryAfter, SecondsOrAnHttpDate) {
  const double now = 784111777.0;  // Sun, 06 Nov 1994 08:49:37 GMT
  struct Case {
    const char* value;
    double seconds;
  };
  const Case cases[] = {
      {"120", 120.0},
      {" 0 ", 0.0},
      {"Sun, 06 Nov 1994 08:50:07 GMT", 30.0},
      {"Sun, 06 Nov 1994 08:00:00 GMT", 0.0},  // already past
      {"Mon, 07 Nov 1994 08:49:37 GMT", 86400.0},
      {"-5", -1.0},
      {"1.5", -1.0},
      {"soon", -1.0},
      {"Sun, 06 Nov 1994 08:50:07 CET", -1.0},
      {"", -1.0},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(engine::ParseRetryAfter(c.value, now), c.seconds) << c.value;
}

TEST(AnalyticsEndpoint, OnlyHttpsOrPlainHttpToThisMachine) {
  struct Case {
    const char* url;
    bool allowed;
  };
  // The scheme is matched without regard to case. A space or a line break anywhere in the URL
  // rejects it, even when the host is fine.
  const Case cases[] = {
      {"https://collect.example.org/v1/events", true},
      {"HTTPS://collect.example.org", true},
      {"http://127.0.0.1:8080/events", true},
      {"http://localhost/events", true},
      {"http://[::1]:9000/", true},
      {"http://collect.example.org/events", false},      // in the clear over a network
      {"http://127.0.0.1.example.org/", false},          // only looks like loopback
      {"http://localhost@collect.example.org/", false},  // credentials trick
      {"ftp://127.0.0.1/", false},
      {"file:///etc/passwd", false},
      {"https://", false},
      {"https://host/a b", false},
      {"https://host/\r\nX-Injected: 1", false},
      {"collect.example.org", false},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so that a reason left by one URL cannot satisfy the check for the next.
    std::string why;
    EXPECT_EQ(engine::IsAllowedAnalyticsEndpoint(c.url, why), c.allowed) << c.url;
    // The reason is part of the contract: filled in for a refusal, left empty for an accepted URL.
    EXPECT_EQ(why.empty(), c.allowed) << c.url;
  }
}

}  // namespace
