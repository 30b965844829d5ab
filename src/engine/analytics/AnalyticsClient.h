// The analytics client: the game reports named events with ordered parameters; each one goes into
// the durable outbox at once and is delivered from there to the configured HTTP endpoint in batches.
// An event leaves the outbox only when the endpoint answered 2xx to the batch that carried it; any
// other outcome (refused, timed out, 4xx, 5xx) keeps the batch and retries it after a delay that
// doubles from Options::firstRetrySeconds up to Options::maxRetrySeconds and resets after a success.
// With no endpoint (the default) events stay in the outbox, capped at Options::capacity.
//
// Batch body (one POST):
//   {"dropped": 0, "events": [{"seq": 7, "event": "level_start", "params": {"level_number": 3, ...}}]}
// `seq` numbers events over the life of the install (a receiver drops repeats: an answer that got
// lost makes us send a batch twice); `dropped` is how many events the cap has discarded so far.
//
// Main thread only. Nothing here waits for the network: a request is handed to the transport and its
// answer is picked up by Pump on a later frame.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/analytics/AnalyticsEvent.h"
#include "engine/analytics/AnalyticsOutbox.h"
#include "engine/analytics/AnalyticsTransport.h"

namespace engine {

/// True for https:// URLs, and for http:// ones whose host is the machine itself (127.0.0.1,
/// localhost, [::1]): events never cross a network in the clear. `why` says what is wrong otherwise.
bool IsAllowedAnalyticsEndpoint(std::string_view url, std::string& why);

class AnalyticsClient {
 public:
  struct Options {
    size_t capacity = 1000;        ///< the outbox keeps the newest this many events
    size_t maxBatchEvents = 100;   ///< events per request
    size_t maxBatchBytes = 60000;  ///< body size per request (a browser's keepalive limit is 64 KB)
    double firstRetrySeconds = 2.0;
    double maxRetrySeconds = 300.0;
    /// Seconds on a monotonic clock; the steady clock when empty (tests pass their own).
    std::function<double()> clock;
  };

  /// `transport` may be null: events are then only kept.
  AnalyticsClient(std::unique_ptr<AnalyticsOutbox> outbox, std::unique_ptr<AnalyticsTransport> transport);
  AnalyticsClient(std::unique_ptr<AnalyticsOutbox> outbox, std::unique_ptr<AnalyticsTransport> transport,
                  Options options);
  ~AnalyticsClient();
  AnalyticsClient(const AnalyticsClient&) = delete;
  AnalyticsClient& operator=(const AnalyticsClient&) = delete;

  /// Where batches go; "" keeps events local. A URL that IsAllowedAnalyticsEndpoint refuses is logged
  /// and treated as "". Setting the same URL again changes nothing.
  void SetEndpoint(std::string_view url);
  const std::string& Endpoint() const { return m_endpoint; }

  /// Puts the event into the outbox (durable when this returns, for file outboxes), then tells the
  /// listeners. Never throws for delivery problems; they are not the caller's business.
  void Report(const AnalyticsEvent& event);
  /// Starts delivering now when nothing is in flight and no retry delay is running.
  void Send();
  /// Once per frame (front ends): picks up the answer of the batch in flight and starts the next one
  /// when one is due.
  void Pump();
  /// The page is being hidden or the program is closing: starts a batch now even while a retry delay
  /// runs (still one request at a time).
  void FlushNow();

  /// `listener` receives every reported event, in order, right after it entered the outbox.
  /// Returns an id for RemoveListener.
  int AddListener(std::function<void(const AnalyticsEvent&)> listener);
  void RemoveListener(int id);

  const AnalyticsOutbox& Outbox() const { return *m_outbox; }
  bool Delivering() const { return m_inFlight; }
  /// Seconds until the next attempt after a failure (0 when none is pending).
  double RetryDelay() const { return m_retryDelay; }

 private:
  double Now() const;
  void StartBatch(bool ignoreDelay);
  void Finish(const TransportResult& result);

  std::unique_ptr<AnalyticsOutbox> m_outbox;
  std::unique_ptr<AnalyticsTransport> m_transport;
  Options m_options;
  std::string m_endpoint;
  std::string m_refusedEndpoint;  // the last URL refused, so it is logged once
  std::vector<std::pair<int, std::function<void(const AnalyticsEvent&)>>> m_listeners;
  int m_nextListenerId = 1;
  bool m_inFlight = false;
  int64_t m_batchFirst = 0;
  int64_t m_batchLast = -1;
  double m_retryDelay = 0.0;
  double m_nextAttempt = 0.0;
  bool m_failing = false;
};

/// The process-wide client; until SetAnalytics installs another, one with a memory outbox and no
/// transport. The reference stays valid until the next SetAnalytics.
AnalyticsClient& Analytics();
/// Installs the client returned by Analytics() and destroys the previous one (its worker stops, a
/// request in flight is abandoned and its events stay in the outbox); nullptr installs the default.
void SetAnalytics(std::unique_ptr<AnalyticsClient> client);

}  // namespace engine
