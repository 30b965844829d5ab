// The desktop transport: one worker thread owns a libcurl easy handle and performs one request at a
// time. The main thread and the worker share a small mailbox under a mutex: the request that waits
// to be performed, the result that waits to be picked up, and a stop flag. The mutex is never held
// across the network call, so Start and Poll return at once whatever the network does.
// The destructor sets the stop flag; libcurl's progress callback sees it and aborts a request in
// flight within a fraction of a second, then the thread is joined.
#ifndef __EMSCRIPTEN__

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <curl/curl.h>

#include "engine/analytics/AnalyticsTransport.h"

namespace engine {

namespace {

constexpr long kConnectTimeoutSeconds = 5;
constexpr long kTotalTimeoutSeconds = 15;
// The answer's body is not read; a receiver that sends megabytes is cut off.
constexpr size_t kMaxAnswerBytes = 64 * 1024;

class CurlTransport final : public AnalyticsTransport {
 public:
  CurlTransport() {
    // Not thread-safe itself, so it runs here, on the main thread, before any worker exists.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    m_usable = initialised;
  }

  ~CurlTransport() override {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_stop = true;
    }
    m_stopRequested = true;
    m_wake.notify_all();
    if (m_worker.joinable()) m_worker.join();
  }

  void Start(const std::string& url, std::string body, const std::string& contentType) override {
    if (!m_usable) {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_result = TransportResult{0, "libcurl could not be initialised"};
      return;
    }
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_request = Request{url, std::move(body), contentType};
    }
    if (!m_worker.joinable()) m_worker = std::thread([this] { Run(); });
    m_wake.notify_one();
  }

  std::optional<TransportResult> Poll() override {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::optional<TransportResult> result = std::move(m_result);
    m_result.reset();
    return result;
  }

 private:
  struct Request {
    std::string url;
    std::string body;
    std::string contentType;
  };

  void Run() {
    CURL* curl = curl_easy_init();
    for (;;) {
      Request request;
      {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait(lock, [&] { return m_stop || m_request.has_value(); });
        if (m_stop) break;
        request = std::move(*m_request);
        m_request.reset();
      }
      TransportResult result =
          curl != nullptr ? Perform(curl, request) : TransportResult{0, "no libcurl handle"};
      std::lock_guard<std::mutex> lock(m_mutex);
      m_result = std::move(result);
    }
    if (curl != nullptr) curl_easy_cleanup(curl);
  }

  static size_t Discard(char*, size_t size, size_t count, void* user) {
    auto* received = static_cast<size_t*>(user);
    *received += size * count;
    return *received > kMaxAnswerBytes ? 0 : size * count;  // 0 aborts the transfer
  }

  static int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<CurlTransport*>(user)->m_stopRequested.load() ? 1 : 0;
  }

  TransportResult Perform(CURL* curl, const Request& request) {
    curl_easy_reset(curl);
    size_t received = 0;
    char errorText[CURL_ERROR_SIZE] = {};
    // The type comes from a setting: a line break in it must not start a header of its own.
    std::string type = request.contentType;
    std::erase_if(type, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
    curl_slist* headers = curl_slist_append(nullptr, ("Content-Type: " + type).c_str());
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // A proxy from the environment must never see loopback traffic meant for a local collector.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // timeouts without SIGALRM: we are not the main thread
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, kTotalTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "brickguard");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CurlTransport::Discard);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &received);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &CurlTransport::Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);

    const CURLcode code = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_off_t retryAfter = -1;  // libcurl reads both forms of the header into seconds from now
    if (curl_easy_getinfo(curl, CURLINFO_RETRY_AFTER, &retryAfter) != CURLE_OK || retryAfter <= 0)
      retryAfter = -1;
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    curl_slist_free_all(headers);
    // An answer whose body was cut off still carries its status: the receiver has the batch.
    if (code == CURLE_OK || (code == CURLE_WRITE_ERROR && status > 0))
      return {static_cast<int>(status), {}, static_cast<double>(retryAfter)};
    return {0, errorText[0] != '\0' ? errorText : curl_easy_strerror(code)};
  }

  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::optional<Request> m_request;         // under m_mutex
  std::optional<TransportResult> m_result;  // under m_mutex
  bool m_stop = false;                      // under m_mutex
  std::atomic<bool> m_stopRequested{false};
  bool m_usable = false;
  std::thread m_worker;
};

}  // namespace

std::unique_ptr<AnalyticsTransport> MakeCurlTransport() { return std::make_unique<CurlTransport>(); }

}  // namespace engine

#endif  // __EMSCRIPTEN__
