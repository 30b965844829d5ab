// Delivery: at most one batch in flight. A batch is the oldest entries of the outbox, as many as fit
// the count and size limits (at least one), so batches go out in the order the events were reported.
// On a 2xx exactly the seq range of that batch is removed; events reported meanwhile have higher seqs
// and stay. The outbox may have dropped some of the batch's oldest entries by the cap in the
// meantime: removing a range only removes what is still there.
#include "engine/analytics/AnalyticsClient.h"

#include <algorithm>
#include <cctype>
#include <chrono>

#include "engine/core/Log.h"

namespace engine {

AnalyticsTransport::~AnalyticsTransport() = default;

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

bool IsAllowedAnalyticsEndpoint(std::string_view url, std::string& why) {
  for (const char c : url) {
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) {
      why = "it contains blanks or control characters";
      return false;
    }
  }
  const bool https = StartsWithNoCase(url, "https://");
  if (!https && !StartsWithNoCase(url, "http://")) {
    why = "only https:// (or http:// to this machine) is used";
    return false;
  }
  const std::string_view rest = url.substr(https ? 8 : 7);
  const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (authority.empty() || authority.find('@') != std::string_view::npos) {
    why = "it names no host (or carries credentials)";
    return false;
  }
  if (https) return true;
  std::string host = Lower(authority);
  if (host.front() == '[') {
    host = host.substr(0, host.find(']') + 1);
  } else {
    host = host.substr(0, host.find(':'));
  }
  if (host == "127.0.0.1" || host == "localhost" || host == "[::1]") return true;
  why = "plain http:// is only used for this machine; use https://";
  return false;
}

AnalyticsClient::AnalyticsClient(std::unique_ptr<AnalyticsOutbox> outbox,
                                 std::unique_ptr<AnalyticsTransport> transport)
    : AnalyticsClient(std::move(outbox), std::move(transport), Options{}) {}

AnalyticsClient::AnalyticsClient(std::unique_ptr<AnalyticsOutbox> outbox,
                                 std::unique_ptr<AnalyticsTransport> transport, Options options)
    : m_outbox(outbox ? std::move(outbox) : MakeMemoryOutbox()),
      m_transport(std::move(transport)),
      m_options(std::move(options)) {
  m_options.maxBatchEvents = std::max<size_t>(1, m_options.maxBatchEvents);
  m_options.firstRetrySeconds = std::max(0.0, m_options.firstRetrySeconds);
  m_options.maxRetrySeconds = std::max(m_options.firstRetrySeconds, m_options.maxRetrySeconds);
}

AnalyticsClient::~AnalyticsClient() {
  // The transport (and its worker) goes first: nothing may report into a half-destroyed client.
  m_transport.reset();
}

double AnalyticsClient::Now() const {
  if (m_options.clock) return m_options.clock();
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void AnalyticsClient::SetEndpoint(std::string_view url) {
  std::string why;
  if (!url.empty() && !IsAllowedAnalyticsEndpoint(url, why)) {
    if (m_refusedEndpoint != url) {
      m_refusedEndpoint = std::string(url);
      LogError("analytics: endpoint '" + m_refusedEndpoint + "' refused (" + why + "); events stay local");
    }
    m_endpoint.clear();
    return;
  }
  if (m_endpoint == url) return;
  m_endpoint = std::string(url);
  // A new receiver gets its chance at once rather than after the old one's delay.
  m_retryDelay = 0.0;
  m_nextAttempt = 0.0;
  StartBatch(false);
}

void AnalyticsClient::Report(const AnalyticsEvent& event) {
  m_outbox->Append(EventJson(event), m_options.capacity);
  // A copy: a listener may add or remove listeners.
  const auto listeners = m_listeners;
  for (const auto& [id, listener] : listeners)
    listener(event);
}

void AnalyticsClient::Send() { Pump(); }

void AnalyticsClient::Pump() {
  if (m_inFlight) {
    std::optional<TransportResult> result = m_transport->Poll();
    if (!result) return;
    Finish(*result);
  }
  StartBatch(false);
}

void AnalyticsClient::FlushNow() {
  if (m_inFlight) {
    if (std::optional<TransportResult> result = m_transport->Poll()) Finish(*result);
  }
  StartBatch(true);
}

void AnalyticsClient::StartBatch(bool ignoreDelay) {
  if (m_inFlight || !m_transport || m_endpoint.empty() || m_outbox->Count() == 0) return;
  if (!ignoreDelay && m_nextAttempt > 0.0 && Now() < m_nextAttempt) return;

  const std::vector<OutboxEntry> entries = m_outbox->Oldest(m_options.maxBatchEvents);
  std::string body = "{\"dropped\": " + std::to_string(m_outbox->Dropped()) + ", \"events\": [";
  size_t count = 0;
  for (const OutboxEntry& entry : entries) {
    // The entry's text is an object written by EventJson; the seq goes in front of its members.
    std::string item = "{\"seq\": " + std::to_string(entry.seq) + ", " + entry.text.substr(1);
    if (count > 0 && body.size() + item.size() + 4 > m_options.maxBatchBytes) break;
    if (count > 0) body += ", ";
    body += item;
    ++count;
  }
  body += "]}";
  m_batchFirst = entries.front().seq;
  m_batchLast = entries[count - 1].seq;
  m_inFlight = true;
  m_transport->Start(m_endpoint, std::move(body));
}

void AnalyticsClient::Finish(const TransportResult& result) {
  m_inFlight = false;
  if (result.status >= 200 && result.status < 300) {
    m_outbox->Remove(m_batchFirst, m_batchLast);
    m_retryDelay = 0.0;
    m_nextAttempt = 0.0;
    if (m_failing) {
      m_failing = false;
      LogInfo("analytics: delivering works again");
    }
    return;
  }
  m_retryDelay = m_retryDelay <= 0.0 ? m_options.firstRetrySeconds
                                     : std::min(m_retryDelay * 2.0, m_options.maxRetrySeconds);
  m_nextAttempt = Now() + m_retryDelay;
  if (!m_failing) {
    m_failing = true;
    // Once per run of failures; the events wait in the outbox meanwhile.
    std::string line = "analytics: cannot deliver to '" + m_endpoint + "' (";
    line += result.status > 0 ? "answered " + std::to_string(result.status) : result.error;
    line += "); retrying with growing delays";
    LogWarning(line);
  }
}

int AnalyticsClient::AddListener(std::function<void(const AnalyticsEvent&)> listener) {
  const int id = m_nextListenerId++;
  m_listeners.emplace_back(id, std::move(listener));
  return id;
}

void AnalyticsClient::RemoveListener(int id) {
  std::erase_if(m_listeners, [id](const auto& entry) { return entry.first == id; });
}

namespace {

std::unique_ptr<AnalyticsClient>& ClientSlot() {
  static std::unique_ptr<AnalyticsClient> client;
  return client;
}

}  // namespace

AnalyticsClient& Analytics() {
  std::unique_ptr<AnalyticsClient>& slot = ClientSlot();
  if (!slot) slot = std::make_unique<AnalyticsClient>(MakeMemoryOutbox(), nullptr);
  return *slot;
}

void SetAnalytics(std::unique_ptr<AnalyticsClient> client) {
  std::unique_ptr<AnalyticsClient>& slot = ClientSlot();
  slot.reset();  // the old one's worker stops before the new one may start its own
  slot = std::move(client);
}

}  // namespace engine
