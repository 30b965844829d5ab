#include "engine/assets/Json.h"

#include <cstdio>
#include <vector>

#include <sys/stat.h>

#include "engine/assets/LoadContext.h"

namespace engine {

namespace {

// Far above any scene or a recording of hours of play; a file this large is a mistake or an attack.
constexpr long long kMaxFileBytes = 64LL << 20;

// Reads a regular file of at most kMaxFileBytes; anything else (a device, a pipe, a folder, a file
// too large) is refused before a byte is read, so /dev/zero cannot fill the memory.
bool ReadFile(const std::string& path, std::string& out, std::string& why) {
  why = "cannot read the file";
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  struct stat info {};
  if (fstat(fileno(f), &info) != 0 || !S_ISREG(info.st_mode)) {
    std::fclose(f);
    why = "not a regular file";
    return false;
  }
  const auto tooLarge = [&why] {
    why = "larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
    return false;
  };
  if (info.st_size > kMaxFileBytes) {
    std::fclose(f);
    return tooLarge();
  }
  char buf[65536];
  size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    out.append(buf, n);
    if (static_cast<long long>(out.size()) > kMaxFileBytes) {  // it grew while being read
      std::fclose(f);
      return tooLarge();
    }
  }
  const bool ok = std::ferror(f) == 0;
  std::fclose(f);
  return ok;
}

// Where the parser stopped, as a JSON pointer: the parser reports positions in bytes only, so a
// second parse follows the document's keys and indices up to the fault.
std::string PointerOfFault(const std::string& text) {
  struct Level {
    bool array = false;
    size_t index = 0;
    std::string key;
  };
  std::vector<Level> levels;
  const auto next = [&levels] {
    if (!levels.empty() && levels.back().array) ++levels.back().index;
  };
  const Json::parser_callback_t track = [&](int, Json::parse_event_t event, Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start:
        levels.push_back({});
        break;
      case Json::parse_event_t::array_start:
        levels.push_back({true, 0, {}});
        break;
      case Json::parse_event_t::key:
        levels.back().key = parsed.get<std::string>();
        break;
      case Json::parse_event_t::object_end:
      case Json::parse_event_t::array_end:
        levels.pop_back();
        next();
        break;
      case Json::parse_event_t::value:
        next();
        break;
    }
    // Containers must be kept, or the parser reports no end for them; this parse is on the error
    // path only.
    return true;
  };
  try {
    const Json ignored = Json::parse(text, track);
    (void)ignored;
  } catch (const Json::exception&) {
  }
  LoadContext where;
  for (const Level& level : levels)
    where.path.push_back(level.array ? std::to_string(level.index) : level.key);
  return where.Pointer();
}

}  // namespace

Json ReadJsonFile(const std::string& path) {
  std::string text;
  std::string why;
  if (!ReadFile(path, text, why)) throw LoadError(FormatLoadError(path, "", why));
  Json doc = Json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    // Parse again with exceptions on, for the kind and the position of the fault; a number too
    // large for a double (1e400) is an out_of_range, not a parse_error.
    std::string what = "not valid JSON";
    try {
      Json again = Json::parse(text);
      (void)again;
    } catch (const Json::exception& e) {
      what = std::string(e.id == 406 ? "a number out of range (" : "not valid JSON (") + e.what() + ")";
    }
    throw LoadError(FormatLoadError(path, PointerOfFault(text), what));
  }
  return doc;
}

std::string FormatLoadError(const std::string& file, const std::string& pointer, const std::string& message) {
  std::string s = file;
  s += ": ";
  s += pointer.empty() ? "/" : pointer;
  s += ": ";
  s += message;
  return s;
}

std::string LoadContext::Pointer() const {
  std::string p;
  for (const std::string& seg : path) {
    p += '/';
    // Escapes as JSON pointers require: the key a/b~c becomes /a~1b~0c, so a slash inside a key is
    // not taken for a new level.
    for (char c : seg) {
      if (c == '~')
        p += "~0";
      else if (c == '/')
        p += "~1";
      else
        p += c;
    }
  }
  return p;
}

void LoadContext::Fail(const std::string& expected) const {
  throw LoadError(FormatLoadError(file, Pointer(), expected));
}

void LoadContext::FailAt(const std::string& key, const std::string& expected) {
  const Scope scope(*this, key);
  Fail(expected);
}

}  // namespace engine
