// The web transport: the browser's fetch. The promise writes the answer's status into a small table
// on Module, and Poll reads it on a later frame, so nothing calls back into the game from a promise.
// keepalive lets a request finish after the page was closed (the browser caps such bodies at 64 KB,
// which the client's batch limit stays under). The body goes as text/plain, a type that needs no
// CORS preflight (a preflight cannot accompany a keepalive request everywhere); the receiver reads it
// as JSON. No cookies are sent and redirects count as failures.
#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include "engine/analytics/AnalyticsTransport.h"

// The JavaScript below stays as written: clang-format would put blanks inside its operators.
// clang-format off
EM_JS(void, BgFetchStart, (const char* url, const char* body, int id), {
  var results = Module['bgAnalyticsResults'] = Module['bgAnalyticsResults'] || {};
  var text = UTF8ToString(body);
  results[id] = -1;
  try {
    fetch(UTF8ToString(url), {
      method: 'POST', body: text, keepalive: lengthBytesUTF8(text) < 64000, credentials: 'omit',
      redirect: 'error', headers: {'Content-Type': 'text/plain;charset=UTF-8'}
    }).then(function(response) { results[id] = response.status; }, function() { results[id] = 0; });
  } catch (e) {
    results[id] = 0;
  }
});

// The status once the request ended (0: no answer), -1 while it runs, -2 when there is no such request.
EM_JS(int, BgFetchPoll, (int id), {
  var results = Module['bgAnalyticsResults'] || {};
  if (!(id in results)) return -2;
  var status = results[id];
  if (status >= 0) delete results[id];
  return status;
});
// clang-format on

namespace engine {
namespace {

class FetchTransport final : public AnalyticsTransport {
 public:
  void Start(const std::string& url, std::string body) override {
    m_id = ++m_lastId;
    BgFetchStart(url.c_str(), body.c_str(), m_id);
  }

  std::optional<TransportResult> Poll() override {
    if (m_id == 0) return std::nullopt;
    const int status = BgFetchPoll(m_id);
    if (status == -1) return std::nullopt;
    m_id = 0;
    if (status > 0) return TransportResult{status, {}};
    return TransportResult{0, "the request failed (network, CORS or a redirect)"};
  }

 private:
  int m_lastId = 0;
  int m_id = 0;  // the request in flight, 0 when none
};

}  // namespace

std::unique_ptr<AnalyticsTransport> MakeFetchTransport() { return std::make_unique<FetchTransport>(); }

}  // namespace engine

#endif  // __EMSCRIPTEN__
