// The analytics client: the game reports named events with ordered parameters; each one goes into
// the durable outbox at once, in its envelope (install, session, UTC time, build, platform), and is
// delivered from there to the configured HTTP endpoint in batches. What an answer means:
//   2xx                      delivered: the batch leaves the outbox
//   unreadable (web, CORS)   delivered as far as anyone can tell: it leaves, counted as unconfirmed
//   4xx but 408 and 429      refused for good (a resend cannot fix it): it leaves, counted, logged
//   no answer, 408, 429, 5xx kept and retried after a delay that doubles from
//                            Options::firstRetrySeconds up to Options::maxRetrySeconds (at least
//                            what Retry-After asks, up to an hour) and resets after a success
// With no endpoint (the default) events stay in the outbox, capped at Options::capacity.
//
// Batch body (one POST), NDJSON: one event per line, each line a whole event with its seq:
//   {"seq": 7, "install_id": "…", "session_id": "…", "ts": 1767225600000, "build": "1.0.0",
//    "platform": "linux", "event": "level_start", "params": {"level_number": 3, ...}}
// `seq` numbers events over the life of the install (a receiver drops repeats of (install_id, seq):
// an answer that got lost makes us send a batch twice). docs/analytics.md has the whole schema.
//
// Main thread only. Nothing here waits for the network: a request is handed to the transport and its
// answer is picked up by Pump on a later frame.
#pragma once

#include <cstdint>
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
    /// UTC milliseconds since 1970 for the events' `ts`; the system clock when empty.
    std::function<int64_t()> utcClock;
    std::string platform = "linux";
    /// What a batch is sent as. NDJSON is what collectors take; the page sends text/plain, which
    /// a browser posts to another origin without asking first (no CORS preflight).
    std::string contentType = "application/x-ndjson";
  };

  /// `transport` may be null: events are then only kept.
  AnalyticsClient(std::unique_ptr<AnalyticsOutbox> outbox, std::unique_ptr<AnalyticsTransport> transport);
  AnalyticsClient(std::unique_ptr<AnalyticsOutbox> outbox, std::unique_ptr<AnalyticsTransport> transport,
                  Options options);
  ~AnalyticsClient();
  AnalyticsClient(const AnalyticsClient&) = delete;
  AnalyticsClient& operator=(const AnalyticsClient&) = delete;

  /// Where batches go; "" keeps events local. A URL that IsAllowedAnalyticsEndpoint refuses is logged
  /// and treated as "". Setting the same URL again changes nothing. The game's configuration sets it
  /// when the scene starts; it does nothing once OverrideEndpoint was called.
  void SetEndpoint(std::string_view url);
  /// The endpoint chosen where the program is deployed (an option, a config file beside the page):
  /// it wins over the game's configuration for the rest of the run, "" included (delivery off).
  void OverrideEndpoint(std::string_view url);
  const std::string& Endpoint() const { return m_endpoint; }
  void SetContentType(std::string contentType) { m_options.contentType = std::move(contentType); }
  const std::string& ContentType() const { return m_options.contentType; }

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
  /// Events of batches refused for good (4xx) in this run.
  int64_t Rejected() const { return m_rejected; }
  /// Events of batches whose answer could not be read (web, no CORS headers) in this run.
  int64_t Unconfirmed() const { return m_unconfirmed; }
  const std::string& SessionId() const { return m_sessionId; }

 private:
  double Now() const;
  int64_t UtcMs() const;
  void Apply(std::string_view url);
  void StartBatch(bool ignoreDelay);
  void Finish(const TransportResult& result);

  std::unique_ptr<AnalyticsOutbox> m_outbox;
  std::unique_ptr<AnalyticsTransport> m_transport;
  Options m_options;
  std::string m_endpoint;
  std::string m_refusedEndpoint;  // the last URL refused, so it is logged once
  bool m_overridden = false;
  std::string m_sessionId;
  std::vector<std::pair<int, std::function<void(const AnalyticsEvent&)>>> m_listeners;
  int m_nextListenerId = 1;
  bool m_inFlight = false;
  int64_t m_batchFirst = 0;
  int64_t m_batchLast = -1;
  int64_t m_batchCount = 0;
  double m_retryDelay = 0.0;
  double m_nextAttempt = 0.0;
  double m_nextSave = 0.0;  // when a failed outbox write is tried again
  bool m_failing = false;
  bool m_unconfirmedLogged = false;
  int64_t m_rejected = 0;
  int64_t m_unconfirmed = 0;
};

/// The process-wide client; until SetAnalytics installs another, one with a memory outbox and no
/// transport. The reference stays valid until the next SetAnalytics.
AnalyticsClient& Analytics();
/// Installs the client returned by Analytics() and destroys the previous one (its worker stops, a
/// request in flight is abandoned and its events stay in the outbox); nullptr installs the default.
void SetAnalytics(std::unique_ptr<AnalyticsClient> client);

}  // namespace engine
