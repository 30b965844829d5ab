// Delivery: at most one batch in flight. A batch is the oldest entries of the outbox, as many as fit
// the count and size limits (at least one), so batches go out in the order the events were reported.
// When a batch is done with (delivered, unreadable or refused for good) exactly the seq range of that
// batch is removed; events reported meanwhile have higher seqs and stay. The outbox may have dropped
// some of the batch's oldest entries by the cap in the meantime: removing a range only removes what
// is still there. A failed outbox write is tried again every few seconds and on FlushNow.
#include "engine/analytics/AnalyticsClient.h"

#include <algorithm>
#include <cctype>
#include <chrono>

#include "engine/core/Log.h"
#include "engine/core/Version.h"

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

constexpr double kSaveRetrySeconds = 5.0;
// A Retry-After beyond this is a receiver's mistake; an hour is as long as a batch waits.
constexpr double kMaxRetryAfterSeconds = 3600.0;

bool Permanent(int status) { return status >= 400 && status < 500 && status != 408 && status != 429; }

// Days since 1970-01-01 of a date in the proleptic Gregorian calendar.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2 ? 1 : 0;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

}  // namespace

double ParseRetryAfter(std::string_view value, double nowUtcSeconds) {
  while (!value.empty() && value.front() == ' ')
    value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\r'))
    value.remove_suffix(1);
  if (value.empty() || value.size() > 64) return -1.0;
  if (std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    double seconds = 0;
    for (const char c : value)
      seconds = seconds * 10 + (c - '0');
    return seconds;
  }
  // IMF-fixdate: "Sun, 06 Nov 1994 08:49:37 GMT", read by position (no scanf in the page's code).
  if (value.size() != 29 || value.substr(3, 2) != ", " || value.substr(25) != " GMT" || value[7] != ' ' ||
      value[11] != ' ' || value[16] != ' ' || value[19] != ':' || value[22] != ':')
    return -1.0;
  const auto number = [&](size_t at, size_t length) {
    int n = 0;
    for (size_t i = at; i < at + length; ++i) {
      if (value[i] < '0' || value[i] > '9') return -1;
      n = n * 10 + (value[i] - '0');
    }
    return n;
  };
  static constexpr std::string_view kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
  const size_t monthAt = kMonths.find(value.substr(8, 3));
  const int day = number(5, 2), year = number(12, 4), hour = number(17, 2), minute = number(20, 2),
            second = number(23, 2);
  if (monthAt == std::string_view::npos || monthAt % 3 != 0 || day < 1 || day > 31 || year < 0 || hour < 0 ||
      hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 60)
    return -1.0;
  const auto m = static_cast<unsigned>(monthAt / 3 + 1);
  const double at = static_cast<double>(DaysFromCivil(year, m, static_cast<unsigned>(day))) * 86400.0 +
                    hour * 3600.0 + minute * 60.0 + second;
  return std::max(0.0, at - nowUtcSeconds);
}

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
      m_options(std::move(options)),
      m_sessionId(RandomId()) {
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

int64_t AnalyticsClient::UtcMs() const {
  if (m_options.utcClock) return m_options.utcClock();
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void AnalyticsClient::SetEndpoint(std::string_view url) {
  if (!m_overridden) Apply(url);
}

void AnalyticsClient::OverrideEndpoint(std::string_view url) {
  m_overridden = true;
  Apply(url);
}

void AnalyticsClient::Apply(std::string_view url) {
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
  const AnalyticsEnvelope envelope{m_outbox->InstallId(), m_sessionId, UtcMs(), std::string(BuildVersion()),
                                   m_options.platform};
  m_outbox->Append(EnvelopedEventJson(event, envelope), m_options.capacity);
  // A copy: a listener may add or remove listeners.
  const auto listeners = m_listeners;
  for (const auto& [id, listener] : listeners)
    listener(event);
}

void AnalyticsClient::Send() { Pump(); }

void AnalyticsClient::Pump() {
  if (m_outbox->Behind() && Now() >= m_nextSave) {
    m_outbox->SaveIfBehind();
    m_nextSave = Now() + kSaveRetrySeconds;
  }
  if (m_inFlight) {
    std::optional<TransportResult> result = m_transport->Poll();
    if (!result) return;
    Finish(*result);
  }
  StartBatch(false);
}

void AnalyticsClient::FlushNow() {
  m_outbox->SaveIfBehind();
  if (m_inFlight) {
    if (std::optional<TransportResult> result = m_transport->Poll()) Finish(*result);
  }
  StartBatch(true);
}

void AnalyticsClient::StartBatch(bool ignoreDelay) {
  if (m_inFlight || !m_transport || m_endpoint.empty() || m_outbox->Count() == 0) return;
  if (!ignoreDelay && m_nextAttempt > 0.0 && Now() < m_nextAttempt) return;

  const std::vector<OutboxEntry> entries = m_outbox->Oldest(m_options.maxBatchEvents);
  std::string body;
  size_t count = 0;
  for (const OutboxEntry& entry : entries) {
    // The entry's text is an object (the outbox checks what it reads); the seq goes in front.
    std::string line = "{\"seq\": " + std::to_string(entry.seq);
    if (entry.text.size() > 2)
      line += ", " + entry.text.substr(1);
    else
      line += "}";
    line += '\n';
    if (count > 0 && body.size() + line.size() > m_options.maxBatchBytes) break;
    body += line;
    ++count;
  }
  m_batchFirst = entries.front().seq;
  m_batchLast = entries[count - 1].seq;
  m_batchCount = static_cast<int64_t>(count);
  m_inFlight = true;
  m_transport->Start(m_endpoint, std::move(body), m_options.contentType);
}

void AnalyticsClient::Finish(const TransportResult& result) {
  m_inFlight = false;
  const bool delivered = result.status >= 200 && result.status < 300;
  if (delivered || result.unreadable || Permanent(result.status)) {
    m_outbox->Remove(m_batchFirst, m_batchLast);
    m_retryDelay = 0.0;
    m_nextAttempt = 0.0;
    if (m_failing) {
      m_failing = false;
      if (delivered) LogInfo("analytics: delivering works again");
    }
    if (result.unreadable) {
      m_unconfirmed += m_batchCount;
      if (!m_unconfirmedLogged) {
        m_unconfirmedLogged = true;
        LogWarning("analytics: '" + m_endpoint +
                   "' takes the batches but its answers cannot be read (does it send CORS headers?); "
                   "they count as delivered");
      }
    } else if (!delivered) {
      // A resend cannot fix what the receiver refuses for good (a malformed batch, a wrong URL).
      m_rejected += m_batchCount;
      LogWarning("analytics: '" + m_endpoint + "' answered " + std::to_string(result.status) + "; " +
                 std::to_string(m_batchCount) + (m_batchCount == 1 ? " event" : " events") + " dropped (" +
                 std::to_string(m_rejected) + " refused in this run)");
    }
    return;
  }
  m_retryDelay = m_retryDelay <= 0.0 ? m_options.firstRetrySeconds
                                     : std::min(m_retryDelay * 2.0, m_options.maxRetrySeconds);
  const double wait = std::max(m_retryDelay, std::min(result.retryAfterSeconds, kMaxRetryAfterSeconds));
  m_nextAttempt = Now() + wait;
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
