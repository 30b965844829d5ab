/*
 * Reads whole JSON files and builds the error text that the loaders share. ReadJsonFile returns a
 * parsed document or throws LoadError, and LoadContext::Fail throws the same type, taking its
 * pointer from the segments that the open scopes have pushed.
 */
#include "engine/assets/Json.h"

#include <cstdio>

#include "engine/assets/LoadContext.h"

namespace engine {

namespace {
bool ReadFile(const std::string& path, std::string& out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  char buf[65536];
  size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
    out.append(buf, n);
  // fread returns 0 both at the end and on an error; only ferror tells them apart, and it must be
  // asked before the file is closed.
  const bool ok = std::ferror(f) == 0;
  std::fclose(f);
  return ok;
}
}  // namespace

Json ReadJsonFile(const std::string& path) {
  std::string text;
  if (!ReadFile(path, text)) throw LoadError(FormatLoadError(path, "", "cannot read the file"));
  // The last argument turns exceptions off, so a syntax error gives a discarded value.
  Json doc = Json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    // Parse again with exceptions on, for the position of the fault.
    try {
      Json again = Json::parse(text);
      (void)again;
    } catch (const Json::parse_error& e) {
      throw LoadError(FormatLoadError(path, "", std::string("not valid JSON (") + e.what() + ")"));
    }
    throw LoadError(FormatLoadError(path, "", "not valid JSON"));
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

}  // namespace engine
