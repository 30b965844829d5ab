// Carries one analytics batch at a time to an HTTP endpoint without blocking the frame: Start hands a
// request over and returns at once, Poll picks the answer up on a later frame. Desktop: libcurl on a
// worker thread of its own. Web: the browser's fetch with keepalive. Both are used from the main
// thread only; the desktop worker never touches game state.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct TransportResult {
  int status = 0;     ///< the HTTP status; 0 when no answer came (refused, timed out, cancelled)
  std::string error;  ///< why, when status is 0
  /// The answer's Retry-After in seconds (a number or an HTTP date), -1 when it had none.
  double retryAfterSeconds = -1.0;
  /// The request reached the receiver, but its answer cannot be read (a browser hides the answer of
  /// a collector that sends no CORS headers): delivered, as far as anyone can tell.
  bool unreadable = false;
};

/// Seconds that a Retry-After value asks for: delay-seconds, or an HTTP date (IMF-fixdate) less
/// `nowUtcSeconds`; -1 for anything else. Never negative otherwise.
double ParseRetryAfter(std::string_view value, double nowUtcSeconds);

class AnalyticsTransport {
 public:
  virtual ~AnalyticsTransport();
  /// Starts a POST of `body` with the given Content-Type to `url`. Called only while no request is
  /// in flight. Never blocks.
  virtual void Start(const std::string& url, std::string body, const std::string& contentType) = 0;
  /// The finished request's result, handed out once; empty while it is in flight or none was started.
  virtual std::optional<TransportResult> Poll() = 0;
};

#ifndef __EMSCRIPTEN__
/// libcurl on a worker thread (started with the first request, stopped by the destructor, which
/// aborts a request in flight). Peers are verified (TLS), only http and https are spoken, redirects
/// are not followed, and a request gives up after 15 s.
std::unique_ptr<AnalyticsTransport> MakeCurlTransport();
#else
/// fetch(url, {method: 'POST', keepalive: true}); the request outlives the page when it is closed.
/// A request with no answer after 15 s is aborted. When the browser refuses to show an answer
/// (TypeError, as for a collector without CORS headers) the batch is sent once more without asking
/// for the answer (mode 'no-cors'): if that one is taken, the result is `unreadable`, and later
/// batches to that URL go the same way; if it fails as well, the network is down.
std::unique_ptr<AnalyticsTransport> MakeFetchTransport();
#endif

}  // namespace engine
