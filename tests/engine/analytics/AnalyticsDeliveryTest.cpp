// Delivery against a collector this test starts on 127.0.0.1: what leaves the outbox and when.
// Loops that wait for the worker thread are bounded; the clock of the retry delays is the test's.
#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include "engine/analytics/AnalyticsClient.h"
#include "engine/core/Version.h"
#include "engine/store/StoreTestSupport.h"
#include "support/HttpCollector.h"

namespace {

using engine::AnalyticsClient;
using engine::AnalyticsEvent;
using nlohmann::ordered_json;
using testsupport::HttpCollector;

class DeliveryTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(collector.Listening()); }

  std::unique_ptr<AnalyticsClient> MakeClient(size_t maxBatchEvents = 100) {
    AnalyticsClient::Options options;
    options.maxBatchEvents = maxBatchEvents;
    options.clock = [this] { return now; };
    options.utcClock = [] { return int64_t{1767225600123}; };
    return std::make_unique<AnalyticsClient>(engine::MakeMemoryOutbox(), engine::MakeCurlTransport(),
                                             options);
  }

  static AnalyticsEvent Event(int i) {
    return {"level_start", {{"level_number", i}, {"level_name", std::to_string(i)}}};
  }

  // Pumps until `done` holds; false after 5 s of real time.
  template <class Done>
  static bool PumpUntil(AnalyticsClient& client, Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      client.Pump();
    }
    return true;
  }
  static bool Settle(AnalyticsClient& client) {
    return PumpUntil(client, [&] { return !client.Delivering(); });
  }

  // The lines of an NDJSON body, each parsed on its own.
  static std::vector<ordered_json> LinesIn(const std::string& body) {
    std::vector<ordered_json> lines;
    size_t start = 0;
    while (start < body.size()) {
      const size_t end = body.find('\n', start);
      EXPECT_NE(end, std::string::npos) << "the last line has no line break";
      lines.push_back(ordered_json::parse(body.substr(start, end - start)));
      start = end == std::string::npos ? body.size() : end + 1;
    }
    return lines;
  }
  static std::vector<int64_t> SeqsIn(const std::string& body) {
    std::vector<int64_t> seqs;
    for (const ordered_json& line : LinesIn(body))
      seqs.push_back(line["seq"].get<int64_t>());
    return seqs;
  }

  HttpCollector collector;
  storetest::LogCapture log;  // failures are logged; keep them off the test output
  double now = 100.0;
};

TEST_F(DeliveryTest, TwoHundredRemovesExactlyTheBatchThatWasSent) {
  auto client = MakeClient();
  client->SetEndpoint(collector.Url());
  collector.Hold();
  client->Report(Event(1));
  client->Report(Event(2));
  client->Send();  // the batch with 1 and 2 is in flight
  ASSERT_TRUE(client->Delivering());
  ASSERT_TRUE(PumpUntil(*client, [&] { return collector.Requests().size() == 1; }));
  client->Report(Event(3));  // arrives while the answer is held back
  client->Send();            // one request at a time: nothing new starts
  collector.Release();
  ASSERT_TRUE(PumpUntil(*client, [&] { return client->Outbox().Count() == 1; }));
  EXPECT_EQ(SeqsIn(collector.Requests()[0].body), (std::vector<int64_t>{1, 2}));

  // The event reported meanwhile goes in the next batch, unasked.
  ASSERT_TRUE(PumpUntil(*client, [&] { return client->Outbox().Count() == 0 && !client->Delivering(); }));
  const std::vector<HttpCollector::Request> requests = collector.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(SeqsIn(requests[1].body), std::vector<int64_t>{3});
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].target, "/events");
  EXPECT_EQ(requests[0].contentType, "application/x-ndjson");
}

TEST_F(DeliveryTest, BatchBodyIsOneSelfContainedEventPerLineWithItsSeqAndEnvelope) {
  auto client = MakeClient();
  client->Report({"tutorial", {{"step_name", std::string("01_PickBrick_01")}}});
  client->Report(
      {"level_finish", {{"level_number", 4}, {"result", std::string("win")}, {"progress", 100.0f}}});
  client->SetContentType("text/plain");
  client->SetEndpoint(collector.Url());  // events kept locally go out once a receiver is named
  ASSERT_TRUE(PumpUntil(*client, [&] { return client->Outbox().Count() == 0; }));
  ASSERT_EQ(collector.Requests().size(), 1u);
  const std::string envelope = R"("install_id": ")" + client->Outbox().InstallId() + R"(", "session_id": ")" +
                               client->SessionId() + R"(", "ts": 1767225600123, "build": ")" +
                               std::string(engine::BuildVersion()) + R"(", "platform": "linux", )";
  EXPECT_EQ(
      collector.Requests()[0].body,
      R"({"seq": 1, )" + envelope + R"("event": "tutorial", "params": {"step_name": "01_PickBrick_01"}})" +
          "\n" + R"({"seq": 2, )" + envelope +
          R"("event": "level_finish", "params": {"level_number": 4, "result": "win", "progress": 100.0}})" +
          "\n");
  EXPECT_EQ(collector.Requests()[0].contentType, "text/plain");
  EXPECT_EQ(client->Outbox().InstallId().size(), 36u);
  EXPECT_NE(client->Outbox().InstallId(), client->SessionId());
}

TEST_F(DeliveryTest, PoisonedOutboxRowsAreDroppedAtOpenAndTheRestIsSentAsValidLines) {
  storetest::TempDir dir;
  const std::string path = dir.File("progress.db");
  { engine::MakeSqliteOutbox(path); }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "INSERT INTO analytics_outbox VALUES(1, ''), (2, 'x'), "
                         "(3, '{\"event\": \"e\", \"params\": {}}')",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  AnalyticsClient::Options options;
  options.clock = [this] { return now; };
  AnalyticsClient client(engine::MakeSqliteOutbox(path), engine::MakeCurlTransport(), options);
  client.SetEndpoint(collector.Url());
  ASSERT_TRUE(PumpUntil(client, [&] { return client.Outbox().Count() == 0 && !client.Delivering(); }));
  ASSERT_EQ(collector.Requests().size(), 1u);
  EXPECT_EQ(collector.Requests()[0].body, "{\"seq\": 3, \"event\": \"e\", \"params\": {}}\n");
}

TEST_F(DeliveryTest, RefusalsThatAResendCannotFixDropTheBatchOthersKeepIt) {
  struct Case {
    int status;
    bool dropped;
  };
  const Case cases[] = {{400, true},  {404, true},  {413, true},  {422, true},
                        {408, false}, {429, false}, {500, false}, {503, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    auto client = MakeClient();
    client->SetEndpoint(collector.Url());
    collector.QueueStatuses({c.status});
    client->Report(Event(1));
    client->Report(Event(2));
    client->Send();
    ASSERT_TRUE(Settle(*client));
    EXPECT_EQ(client->Outbox().Count(), c.dropped ? 0u : 2u);
    EXPECT_EQ(client->Rejected(), c.dropped ? 2 : 0);
    EXPECT_EQ(client->RetryDelay() > 0.0, !c.dropped);
  }
  // Each refusal says why, with the status.
  const std::vector<std::string> warnings = log.Lines(engine::LogLevel::Warning);
  EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                          [](const std::string& line) {
                            return line.find("answered 413; 2 events dropped") != std::string::npos;
                          }),
            1);
}

TEST_F(DeliveryTest, RetryAfterHoldsTheNextAttemptBackLongerThanTheBackoff) {
  auto client = MakeClient();
  client->SetEndpoint(collector.Url());
  collector.QueueAnswer(503, "Retry-After: 30");
  client->Report(Event(1));
  client->Send();
  ASSERT_TRUE(Settle(*client));
  now += 2.0;  // the backoff alone would try again now
  client->Pump();
  EXPECT_FALSE(client->Delivering());
  now += 28.0;
  client->Pump();
  ASSERT_TRUE(Settle(*client));
  EXPECT_EQ(collector.Requests().size(), 2u);
  EXPECT_EQ(client->Outbox().Count(), 0u);
}

TEST_F(DeliveryTest, AnEndpointChosenAtDeployWinsOverTheGameConfiguration) {
  auto client = MakeClient();
  client->OverrideEndpoint(collector.Url("/deployed"));
  client->SetEndpoint(collector.Url("/configured"));  // the scene starts later and names its own
  client->Report(Event(1));
  client->Send();
  ASSERT_TRUE(Settle(*client));
  ASSERT_EQ(collector.Requests().size(), 1u);
  EXPECT_EQ(collector.Requests()[0].target, "/deployed");
  client->OverrideEndpoint("");  // delivery off
  client->SetEndpoint(collector.Url("/configured"));
  EXPECT_EQ(client->Endpoint(), "");
}

TEST_F(DeliveryTest, AServerErrorKeepsTheBatchAndTheRetryAfterTheDelaySendsTheSameEvents) {
  auto client = MakeClient();
  client->SetEndpoint(collector.Url());
  collector.QueueStatuses({500, 503});
  client->Report(Event(1));
  client->Send();
  ASSERT_TRUE(Settle(*client));
  EXPECT_EQ(client->Outbox().Count(), 1u);
  EXPECT_DOUBLE_EQ(client->RetryDelay(), 2.0);

  client->Report(Event(2));  // no request during the delay, whatever is reported
  client->Send();
  EXPECT_FALSE(client->Delivering());
  now += 2.0;
  client->Pump();  // second try, answered 503: the delay doubles
  ASSERT_TRUE(Settle(*client));
  EXPECT_DOUBLE_EQ(client->RetryDelay(), 4.0);
  EXPECT_EQ(client->Outbox().Count(), 2u);

  now += 4.0;
  client->Pump();
  ASSERT_TRUE(Settle(*client));
  EXPECT_EQ(client->Outbox().Count(), 0u);
  EXPECT_DOUBLE_EQ(client->RetryDelay(), 0.0);
  const std::vector<HttpCollector::Request> requests = collector.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(SeqsIn(requests[0].body), std::vector<int64_t>{1});
  EXPECT_EQ(SeqsIn(requests[2].body), (std::vector<int64_t>{1, 2}));
  EXPECT_EQ(log.Lines(engine::LogLevel::Warning).size(), 1u);  // once per run of failures
}

TEST_F(DeliveryTest, ARefusedConnectionKeepsTheEventsAndFlushNowSkipsTheDelay) {
  const int port = HttpCollector::UnusedPort();
  ASSERT_NE(port, 0);
  auto client = MakeClient();
  client->SetEndpoint("http://127.0.0.1:" + std::to_string(port) + "/events");
  client->Report(Event(1));
  client->Send();
  ASSERT_TRUE(Settle(*client));
  EXPECT_EQ(client->Outbox().Count(), 1u);
  EXPECT_GT(client->RetryDelay(), 0.0);

  client->SetEndpoint(collector.Url());  // a new receiver is tried at once
  ASSERT_TRUE(Settle(*client));
  EXPECT_EQ(client->Outbox().Count(), 0u);

  collector.QueueStatuses({500});
  client->Report(Event(2));
  client->Send();
  ASSERT_TRUE(Settle(*client));
  ASSERT_EQ(client->Outbox().Count(), 1u);
  client->FlushNow();  // the page is being hidden: no waiting out the delay
  ASSERT_TRUE(Settle(*client));
  EXPECT_EQ(client->Outbox().Count(), 0u);
}

TEST_F(DeliveryTest, LargeOutboxGoesInOrderedBatchesOfTheConfiguredSize) {
  auto client = MakeClient(2);
  for (int i = 1; i <= 5; ++i)
    client->Report(Event(i));
  client->SetEndpoint(collector.Url());
  ASSERT_TRUE(PumpUntil(*client, [&] { return client->Outbox().Count() == 0 && !client->Delivering(); }));
  std::vector<std::vector<int64_t>> batches;
  for (const HttpCollector::Request& request : collector.Requests())
    batches.push_back(SeqsIn(request.body));
  EXPECT_EQ(batches, (std::vector<std::vector<int64_t>>{{1, 2}, {3, 4}, {5}}));
}

TEST_F(DeliveryTest, WithoutAnEndpointOrWithARefusedOneEventsStayLocal) {
  auto client = MakeClient();
  client->Report(Event(1));
  client->Send();
  EXPECT_FALSE(client->Delivering());
  client->SetEndpoint("http://collect.example.org/events");  // plain http over a network
  client->Send();
  EXPECT_FALSE(client->Delivering());
  EXPECT_EQ(client->Endpoint(), "");
  EXPECT_EQ(client->Outbox().Count(), 1u);
  EXPECT_EQ(log.Lines(engine::LogLevel::Error).size(), 1u);
  EXPECT_TRUE(collector.Requests().empty());
}

TEST_F(DeliveryTest, DestroyingTheClientAbandonsARequestInFlightQuickly) {
  collector.Hold();
  auto client = MakeClient();
  client->SetEndpoint(collector.Url());
  client->Report(Event(1));
  client->Send();
  ASSERT_TRUE(PumpUntil(*client, [&] { return collector.Requests().size() == 1; }));
  const auto start = std::chrono::steady_clock::now();
  client.reset();
  // Not a timing assertion on speed, only that shutdown does not wait out the 15 s request limit.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  collector.Release();
}

}  // namespace
