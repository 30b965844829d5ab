// Carries one analytics batch at a time to an HTTP endpoint without blocking the frame: Start hands a
// request over and returns at once, Poll picks the answer up on a later frame. Desktop: libcurl on a
// worker thread of its own. Web: the browser's fetch with keepalive. Both are used from the main
// thread only; the desktop worker never touches game state.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace engine {

struct TransportResult {
  int status = 0;     ///< the HTTP status; 0 when no answer came (refused, timed out, cancelled)
  std::string error;  ///< why, when status is 0
};

class AnalyticsTransport {
 public:
  virtual ~AnalyticsTransport();
  /// Starts a POST of `body` (JSON) to `url`. Called only while no request is in flight. Never blocks.
  virtual void Start(const std::string& url, std::string body) = 0;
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
std::unique_ptr<AnalyticsTransport> MakeFetchTransport();
#endif

}  // namespace engine
