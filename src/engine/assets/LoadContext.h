// State of one load (a scene, a template or a configuration asset): where we are in which file, for
// error messages, and how references in this document resolve.
#pragma once

#include <functional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/assets/Json.h"

namespace engine {

class SceneObject;
struct TypeInfo;

struct LoadContext {
  std::string file;
  std::vector<std::string> path;  // JSON pointer segments of the value being read
  /// Finds an object of this document by id, or by path from the document's root ("Canvas/Joystick").
  /// Null for documents without objects (configuration assets).
  std::function<SceneObject*(const std::string& ref)> findObject;
  /// Work that needs every object of the document to exist (references); run by the loader, in order.
  std::vector<std::function<void()>> deferred;

  std::string Pointer() const;
  [[noreturn]] void Fail(const std::string& expected) const;
  /// Fails at the member `key` of the value being read (the pointer gains `key` for the message).
  [[noreturn]] void FailAt(const std::string& key, const std::string& expected);

  /// Pushes a pointer segment for the lifetime of the scope.
  class Scope {
   public:
    Scope(LoadContext& ctx, std::string segment) : m_ctx(ctx) { m_ctx.path.push_back(std::move(segment)); }
    Scope(LoadContext& ctx, size_t index) : Scope(ctx, std::to_string(index)) {}
    ~Scope() { m_ctx.path.pop_back(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    LoadContext& m_ctx;
  };
};

/// Error text in the one format all loaders use: "FILE: POINTER: MESSAGE".
std::string FormatLoadError(const std::string& file, const std::string& pointer, const std::string& message);

}  // namespace engine
