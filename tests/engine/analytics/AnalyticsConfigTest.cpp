// The deploy's analytics file: what it may say, and that what it names wins over the game's own.
#include <string>

#include <gtest/gtest.h>

#include "engine/analytics/AnalyticsClient.h"
#include "engine/analytics/AnalyticsConfig.h"
#include "engine/store/StoreTestSupport.h"
#include "support/HeadlessProgram.h"

namespace {

TEST(AnalyticsConfig, TakesAnEndpointAndAContentTypeAndRefusesEverythingElse) {
  struct Case {
    const char* text;
    bool ok;
    const char* endpoint;  // nullptr: not named
    const char* contentType;
  };
  const Case cases[] = {
      {"{}", true, nullptr, nullptr},
      {R"({"endpoint": "https://collect.example.org/e?a=1"})", true, "https://collect.example.org/e?a=1",
       nullptr},
      {R"({"endpoint": ""})", true, "", nullptr},
      {R"({"endpoint": "http://127.0.0.1:8123/", "contentType": "text/plain"})", true,
       "http://127.0.0.1:8123/", "text/plain"},
      {R"({"endpoint": "http://collect.example.org/"})", false, nullptr,
       nullptr},  // plain http over a network
      {R"({"endpoint": "javascript:x"})", false, nullptr, nullptr},
      {R"({"endpoint": 3})", false, nullptr, nullptr},
      {R"({"contentType": "text/plain\r\nX-Evil: 1"})", false, nullptr, nullptr},
      {R"({"contentType": ""})", false, nullptr, nullptr},
      {R"({"endpiont": "https://a.example/"})", false, nullptr, nullptr},  // a typo is said, not ignored
      {"[]", false, nullptr, nullptr},
      {"", false, nullptr, nullptr},
      {R"({"endpoint": "https://a.example/", "n": 1e400})", false, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    engine::AnalyticsConfig config;
    std::string error;
    ASSERT_EQ(engine::ParseAnalyticsConfig(c.text, config, error), c.ok) << error;
    if (!c.ok) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    EXPECT_EQ(config.endpoint.value_or("(none)"), c.endpoint != nullptr ? c.endpoint : "(none)");
    EXPECT_EQ(config.contentType.value_or("(none)"), c.contentType != nullptr ? c.contentType : "(none)");
  }
}

TEST(AnalyticsConfig, AMissingFileIsNothingUnlessItWasNamed) {
  storetest::TempDir dir;
  engine::AnalyticsConfig config;
  std::string error;
  EXPECT_TRUE(engine::LoadAnalyticsConfigFile(dir.File("none.json"), false, config, error));
  EXPECT_FALSE(config.endpoint.has_value());
  EXPECT_FALSE(engine::LoadAnalyticsConfigFile(dir.File("none.json"), true, config, error));
  EXPECT_NE(error.find("none.json"), std::string::npos);

  testsupport::WriteText(dir.File("bad.json"), R"({"endpoint": "ftp://x"})");
  EXPECT_FALSE(engine::LoadAnalyticsConfigFile(dir.File("bad.json"), false, config, error));
  EXPECT_NE(error.find("bad.json"), std::string::npos);
  // The headless runner refuses to start on it, with the reason.
  std::string err;
  EXPECT_EQ(testsupport::RunHeadless("--frames 1 --analytics-config " + dir.File("bad.json"), &err), 2);
  EXPECT_NE(err.find("endpoint"), std::string::npos) << err;
}

TEST(AnalyticsConfig, AnEmptyFileLeavesTheGameConfigurationAndATypeIsTakenAsNamed) {
  engine::AnalyticsClient client(engine::MakeMemoryOutbox(), nullptr);
  engine::ApplyAnalyticsConfig(client, engine::AnalyticsConfig{});
  client.SetEndpoint("https://built-in.example/e");
  EXPECT_EQ(client.Endpoint(), "https://built-in.example/e");
  EXPECT_EQ(client.ContentType(), "application/x-ndjson");
  engine::AnalyticsConfig config;
  config.contentType = "text/plain";
  engine::ApplyAnalyticsConfig(client, config);
  EXPECT_EQ(client.ContentType(), "text/plain");
  EXPECT_EQ(client.Endpoint(), "https://built-in.example/e");
}

}  // namespace
