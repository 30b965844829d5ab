// The web outbox: the whole outbox as one localStorage entry, rewritten at every change (a few
// hundred kilobytes at the cap, far inside the quota; events come a few per minute at most):
//   {"next": 42, "dropped": 0, "events": [[40, "<event JSON>"], [41, "<event JSON>"]]}
// Each event stays the exact text it will be sent as, so its parameters keep their order. The install
// id has an entry of its own (key + ".install"), so an unreadable outbox does not make a new install.
// "next" is read back from storage before each write, so seqs come from what storage holds.
// localStorage may be missing or refuse writes (private mode, quota): logged once by the shared
// rule, the events stay in memory and the entry is written again with the next change, when the page
// is hidden and every few seconds (the client's SaveIfBehind), until the browser takes it.
// An item of the entry that is not [seq, well-formed event] is dropped at open, counted and logged.
#ifdef __EMSCRIPTEN__

#include <algorithm>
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

// The entry's "next" (the writer puts it first), 0 when there is none.
EM_JS(double, BgOutboxStoredNext, (const char* key), {
  try {
    var m = /^[{]"next": ([0-9]+)/.exec(localStorage.getItem(UTF8ToString(key)) || "");
    return m ? Number(m[1]) : 0;
  } catch (e) {
    return 0;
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
        LogError(Description() +
                 ": localStorage is not available; events are kept in memory for this session");
        MarkFailing();
        return;
      }
      const std::string installKey = m_key + ".install";
      std::string installId = ReadEntry(installKey);
      if (installId.size() == 36) {
        SetInstallId(installId);
      } else {
        BgOutboxWrite(installKey.c_str(), InstallId().c_str());  // refused: the id lives for this session
      }
      if (length < 0) return;
      const std::string text = ReadEntry(m_key);
      if (!Parse(text)) {
        // Kept for a look, never overwritten by the fresh outbox.
        BgOutboxWrite((m_key + ".unreadable").c_str(), text.c_str());
        LogError(Description() + ": unreadable; kept as '" + m_key + ".unreadable', starting empty");
      }
      SaveIfBehind();  // writes the entry again without the items Parse dropped
    }

   protected:
    bool WriteChange(Change& change, std::string& error) override {
      if (change.appended != nullptr) {
        const auto stored = static_cast<int64_t>(BgOutboxStoredNext(m_key.c_str()));
        change.appended->seq = std::max(change.appended->seq, stored);
      }
      return WriteAll(change.removed, error);
    }

    bool WriteAll(const std::vector<int64_t>&, std::string& error) override {
      const int64_t last = Entries().empty() ? 0 : Entries().back().seq;
      const int64_t next =
          std::max({NextSeq(), last + 1, static_cast<int64_t>(BgOutboxStoredNext(m_key.c_str()))});
      std::string text = "{\"next\": " + std::to_string(next) +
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
    static std::string ReadEntry(const std::string& key) {
      const int length = BgOutboxLength(key.c_str());
      if (length < 0) return {};
      std::vector<char> buffer(static_cast<size_t>(length) + 1);
      BgOutboxRead(key.c_str(), buffer.data(), static_cast<int>(buffer.size()));
      return std::string(buffer.data(), static_cast<size_t>(length));
    }

    bool Parse(const std::string& text) {
      Json doc;
      try {
        doc = Json::parse(text, nullptr, false);
      } catch (const std::exception&) {  // a number no double holds, say
        return false;
      }
      if (!doc.is_object() || !doc.contains("events") || !doc["events"].is_array()) return false;
      // Items of the wrong shape become entries Load drops (counted, logged), keeping the others.
      std::vector<OutboxEntry> entries;
      for (const Json& item : doc["events"]) {
        const bool shaped =
            item.is_array() && item.size() == 2 && item[0].is_number_integer() && item[1].is_string();
        if (shaped) {
          entries.push_back({item[0].get<int64_t>(), item[1].get<std::string>()});
        } else {
          entries.push_back({entries.empty() ? 0 : entries.back().seq, std::string()});
        }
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

  }     // namespace engine
#endif  // __EMSCRIPTEN__
