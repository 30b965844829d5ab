// The web outbox: the whole outbox as one localStorage entry, rewritten at every change (a few
// hundred kilobytes at the cap, far inside the quota; events come a few per minute at most):
//   {"next": 42, "dropped": 0, "events": [[40, "<event JSON>"], [41, "<event JSON>"]]}
// Each event stays the exact text it will be sent as, so its parameters keep their order.
// localStorage may be missing or refuse writes (private mode, quota): logged once by the shared
// rule, the events stay in memory and the entry is written again with the next change.
#ifdef __EMSCRIPTEN__

#include <vector>

#include <emscripten.h>

#include "engine/analytics/AnalyticsEvent.h"
#include "engine/analytics/AnalyticsOutbox.h"
#include "engine/assets/Json.h"
#include "engine/core/Log.h"

// The JavaScript below stays as written: clang-format would put a blank inside "===".
// clang-format off
// Length in UTF-8 bytes of the entry under `key`, -1 when absent, -2 when localStorage is unusable.
EM_JS(int, BgOutboxLength, (const char* key), {
  try {
    var value = localStorage.getItem(UTF8ToString(key));
    return value === null ? -1 : lengthBytesUTF8(value);
  } catch (e) {
    return -2;
  }
});

EM_JS(void, BgOutboxRead, (const char* key, char* out, int size), {
  try {
    stringToUTF8(localStorage.getItem(UTF8ToString(key)) || "", out, size);
  } catch (e) {
    stringToUTF8("", out, size);
  }
});

// 1 when the browser took the value.
EM_JS(int, BgOutboxWrite, (const char* key, const char* value), {
  try {
    localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
    return 1;
  } catch (e) {
    return 0;
  }
});
// clang-format on

namespace engine {
namespace {

class LocalStorageAnalyticsOutbox final : public AnalyticsOutbox {
 public:
  explicit LocalStorageAnalyticsOutbox(std::string key)
      : AnalyticsOutbox("localStorage analytics outbox '" + key + "'"), m_key(std::move(key)) {
    const int length = BgOutboxLength(m_key.c_str());
    if (length == -2) {
      LogError(Description() + ": localStorage is not available; events are kept in memory for this session");
      MarkFailing();
      return;
    }
    if (length < 0) return;
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    BgOutboxRead(m_key.c_str(), buffer.data(), static_cast<int>(buffer.size()));
    const std::string text(buffer.data(), static_cast<size_t>(length));
    if (!Parse(text)) {
      // Kept for a look, never overwritten by the fresh outbox.
      BgOutboxWrite((m_key + ".unreadable").c_str(), text.c_str());
      LogError(Description() + ": unreadable; kept as '" + m_key + ".unreadable', starting empty");
    }
  }

 protected:
  bool WriteChange(const Change&, std::string& error) override { return WriteAll(error); }

  bool WriteAll(std::string& error) override {
    std::string text = "{\"next\": " + std::to_string(NextSeq()) +
                       ", \"dropped\": " + std::to_string(Dropped()) + ", \"events\": [";
    bool first = true;
    for (const OutboxEntry& entry : Entries()) {
      text += first ? "[" : ", [";
      first = false;
      text += std::to_string(entry.seq);
      text += ", ";
      AppendJsonString(text, entry.text);
      text += ']';
    }
    text += "]}";
    if (BgOutboxWrite(m_key.c_str(), text.c_str()) == 1) return true;
    error = "localStorage refused the write";
    return false;
  }

 private:
  bool Parse(const std::string& text) {
    const Json doc = Json::parse(text, nullptr, false);
    if (!doc.is_object() || !doc.contains("events") || !doc["events"].is_array()) return false;
    std::vector<OutboxEntry> entries;
    int64_t last = 0;
    for (const Json& item : doc["events"]) {
      if (!item.is_array() || item.size() != 2 || !item[0].is_number_integer() || !item[1].is_string())
        return false;
      const int64_t seq = item[0].get<int64_t>();
      if (seq <= last) return false;
      last = seq;
      entries.push_back({seq, item[1].get<std::string>()});
    }
    const auto number = [&](const char* name) {
      return doc.contains(name) && doc[name].is_number_integer() ? doc[name].get<int64_t>() : 0;
    };
    Load(std::move(entries), number("next"), number("dropped"));
    return true;
  }

  std::string m_key;
};

}  // namespace

std::unique_ptr<AnalyticsOutbox> MakeLocalStorageOutbox(const std::string& key) {
  return std::make_unique<LocalStorageAnalyticsOutbox>(key);
}

}  // namespace engine

#endif  // __EMSCRIPTEN__
