// The web transport: the browser's fetch. The promise writes the answer into a small table on
// Module, and Poll reads it on a later frame, so nothing calls back into the game from a promise.
// keepalive lets a request finish after the page was closed (the browser caps such bodies at 64 KB,
// which the client's batch limit stays under). No cookies are sent and redirects count as failures.
// A request with no answer after 15 s is aborted (a failure, retried by the client).
// A browser shows a script no answer from a collector that sends no CORS headers: the fetch fails
// with a TypeError although the collector took the batch, exactly as when the network is down. To
// tell the two apart the batch goes once more with mode 'no-cors', whose answer is opaque but
// arrives: then it was delivered as far as anyone can tell (`unreadable`), and later batches to that
// URL go that way at once; a second TypeError means no network. (The collector may see that batch
// twice; it drops repeats by install id and seq.)
#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include "engine/analytics/AnalyticsTransport.h"

// The JavaScript below stays as written: clang-format would put blanks inside its operators.
// clang-format off
EM_JS(void, BgFetchStart, (const char* url, const char* body, const char* type, int id), {
  var results = Module['bgAnalyticsResults'] = Module['bgAnalyticsResults'] || {};
  var opaque = Module['bgAnalyticsOpaque'] = Module['bgAnalyticsOpaque'] || {};
  var target = UTF8ToString(url);
  var text = UTF8ToString(body);
  var contentType = UTF8ToString(type);
  results[id] = {status: -1};
  function send(mode) {
    var abort = typeof AbortController === 'function' ? new AbortController() : null;
    var timer = abort ? setTimeout(function() { abort.abort(); }, 15000) : 0;
    // A no-cors request must follow redirects (the browser refuses it otherwise); its answer is
    // opaque either way.
    var options = {
      method: 'POST', body: text, keepalive: lengthBytesUTF8(text) < 64000, credentials: 'omit',
      redirect: mode === 'cors' ? 'error' : 'follow', mode: mode, headers: {'Content-Type': contentType}
    };
    if (abort) options.signal = abort.signal;
    return fetch(target, options).then(function(response) {
      clearTimeout(timer);
      return response;
    }, function(e) {
      clearTimeout(timer);
      throw e;
    });
  }
  function failed(e) { results[id] = {status: 0, error: String(e && e.name || e)}; }
  function unreadable() {
    opaque[target] = true;
    results[id] = {status: 0, unreadable: true};
  }
  try {
    if (opaque[target]) {
      send('no-cors').then(unreadable, failed);
      return;
    }
    send('cors').then(function(response) {
      results[id] = {status: response.status, retryAfter: response.headers.get('Retry-After') || ""};
    }, function(e) {
      if (!e || e.name !== 'TypeError') return failed(e);  // aborted after 15 s
      send('no-cors').then(unreadable, failed);
    });
  } catch (e) {
    failed(e);
  }
});

// The status once the request ended (0: no answer), -1 while it runs, -2 when there is no such
// request; `flags` gets 1 for an unreadable answer, `retryAfter` the header's text.
EM_JS(int, BgFetchPoll, (int id, int* flags, char* retryAfter, int size), {
  var results = Module['bgAnalyticsResults'] || {};
  if (!(id in results)) return -2;
  var r = results[id];
  if (r.status < 0) return -1;
  delete results[id];
  HEAP32[flags >> 2] = r.unreadable ? 1 : 0;
  stringToUTF8(String(r.retryAfter || r.error || ""), retryAfter, size);
  return r.status;
});

EM_JS(double, BgUtcSeconds, (), { return Date.now() / 1000; });
// clang-format on

namespace engine {
namespace {

class FetchTransport final : public AnalyticsTransport {
 public:
  void Start(const std::string& url, std::string body, const std::string& contentType) override {
    m_id = ++m_lastId;
    BgFetchStart(url.c_str(), body.c_str(), contentType.c_str(), m_id);
  }

  std::optional<TransportResult> Poll() override {
    if (m_id == 0) return std::nullopt;
    int flags = 0;
    char text[96] = {};
    const int status = BgFetchPoll(m_id, &flags, text, static_cast<int>(sizeof text));
    if (status == -1) return std::nullopt;
    m_id = 0;
    TransportResult result;
    result.status = status > 0 ? status : 0;
    if (status > 0) {
      result.retryAfterSeconds = ParseRetryAfter(text, BgUtcSeconds());
    } else if (flags == 1) {
      result.unreadable = true;
      result.error = "the answer cannot be read (CORS)";
    } else {
      result.error = std::string("the request failed (network, timeout or a redirect: ") + text + ")";
    }
    return result;
  }

 private:
  int m_lastId = 0;
  int m_id = 0;  // the request in flight, 0 when none
};

}  // namespace

std::unique_ptr<AnalyticsTransport> MakeFetchTransport() { return std::make_unique<FetchTransport>(); }

}  // namespace engine

#endif  // __EMSCRIPTEN__
