// The web backend: every entry lives in the page's localStorage under prefix + key as decimal text.
// Opening reads every key with the prefix once; text that is not a whole decimal int32 is skipped and
// reads as the default. Each change is written at once. localStorage may be missing (sandboxed
// frames) or throw on writes (private mode, full quota): that is logged once, the values stay in
// memory, and the shared cache sends them again with the next write or Flush() (page hidden).
#ifdef __EMSCRIPTEN__

#include <charconv>
#include <vector>

#include <emscripten.h>

#include "engine/core/Log.h"
#include "engine/store/CachedProgressStore.h"

// The JavaScript side; EM_JS functions are extern "C", so they live outside any namespace.
// clang-format reads the JavaScript as C++ and would split `===` into `== =`: keep it off here.
// clang-format off

// Number of keys in localStorage, or -1 when it cannot be reached.
EM_JS(int, BgStorageLength, (), {
  try {
    return localStorage.length;
  } catch (e) {
    return -1;
  }
});

// Copies key number `index` into `out` (NUL-terminated, truncated to outSize) and returns its full
// UTF-8 length, or -1 when there is no such key.
EM_JS(int, BgStorageKey, (int index, char* out, int outSize), {
  try {
    var key = localStorage.key(index);
    if (key === null) return -1;
    stringToUTF8(key, out, outSize);
    return lengthBytesUTF8(key);
  } catch (e) {
    return -1;
  }
});

// Same contract as BgStorageKey for the value stored under `key`.
EM_JS(int, BgStorageGet, (const char* key, char* out, int outSize), {
  try {
    var value = localStorage.getItem(UTF8ToString(key));
    if (value === null) return -1;
    stringToUTF8(value, out, outSize);
    return lengthBytesUTF8(value);
  } catch (e) {
    return -1;
  }
});

// 1 when the browser took the value, 0 when it refused.
EM_JS(int, BgStorageSet, (const char* key, const char* value), {
  try {
    localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
    return 1;
  } catch (e) {
    // The page tells the player once that progress is not kept.
    if (typeof window !== 'undefined' && window.brickguardStorageRefused) window.brickguardStorageRefused();
    return 0;
  }
});
// Removes `key`; 1 when the browser did.
EM_JS(int, BgStorageRemove, (const char* key), {
  try {
    localStorage.removeItem(UTF8ToString(key));
    return 1;
  } catch (e) {
    return 0;
  }
});
// clang-format on

namespace engine {
namespace {

// Calls `read(buffer, size)` (returning the full length or -1) until the buffer was large enough.
template <typename Read>
bool ReadText(Read read, std::string& text) {
  std::vector<char> buffer(64);
  for (;;) {
    const int length = read(buffer.data(), static_cast<int>(buffer.size()));
    if (length < 0) return false;
    if (static_cast<size_t>(length) < buffer.size()) {
      text.assign(buffer.data(), static_cast<size_t>(length));
      return true;
    }
    buffer.resize(static_cast<size_t>(length) + 1);
  }
}

bool ParseInt(const std::string& text, int32_t& value) {
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  return result.ec == std::errc() && result.ptr == end && !text.empty();
}

class LocalStorageProgressStore final : public CachedProgressStore {
 public:
  explicit LocalStorageProgressStore(std::string prefix)
      : CachedProgressStore("localStorage progress store '" + prefix + "'"), m_prefix(std::move(prefix)) {
    const int count = BgStorageLength();
    if (count < 0) {
      LogError(Description() +
               ": localStorage is not available; progress is kept in memory for this session");
      MarkFailing();
      return;
    }
    std::vector<std::string> keys;
    for (int i = 0; i < count; ++i) {
      std::string key;
      if (ReadText([i](char* out, int size) { return BgStorageKey(i, out, size); }, key) &&
          key.compare(0, m_prefix.size(), m_prefix) == 0) {
        keys.push_back(std::move(key));
      }
    }
    for (const std::string& key : keys) {
      std::string text;
      int32_t value = 0;
      if (ReadText([&key](char* out, int size) { return BgStorageGet(key.c_str(), out, size); }, text) &&
          ParseInt(text, value)) {
        Load(key.substr(m_prefix.size()), value);
      }
    }
  }

  ~LocalStorageProgressStore() override { PersistPendingQuietly(); }

 protected:
  // Entries that belong together are all stored or none: when the browser refuses one (a full
  // quota), the ones already stored get their old text back (taking back frees space, so it works).
  bool Persist(const Entries& entries, std::string& error) override {
    struct Before {
      std::string key;
      bool had = false;
      std::string text;
    };
    std::vector<Before> stored;
    bool ok = true;
    for (const auto& [key, value] : entries) {
      Before before{m_prefix + std::string(key), false, {}};
      if (entries.size() > 1) {
        before.had =
            ReadText([&before](char* out, int size) { return BgStorageGet(before.key.c_str(), out, size); },
                     before.text);
      }
      char digits[16];
      *std::to_chars(digits, digits + sizeof digits - 1, value).ptr = '\0';
      if (BgStorageSet(before.key.c_str(), digits) != 1) {
        ok = false;
        break;
      }
      stored.push_back(std::move(before));
    }
    if (ok) return true;
    for (auto it = stored.rbegin(); it != stored.rend(); ++it) {
      if (it->had)
        BgStorageSet(it->key.c_str(), it->text.c_str());
      else
        BgStorageRemove(it->key.c_str());
    }
    error = "localStorage refused the write";
    return false;
  }

 private:
  std::string m_prefix;
};

}  // namespace

std::unique_ptr<ProgressStore> MakeLocalStorageStore(const std::string& prefix) {
  return std::make_unique<LocalStorageProgressStore>(prefix);
}

}  // namespace engine

#endif  // __EMSCRIPTEN__
