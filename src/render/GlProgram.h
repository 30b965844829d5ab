// A linked GLSL program that owns its GL name: deleted when reset or destroyed, moved not copied.
// Uniform locations are looked up once and cached.
//
// The renderer's objects outlive a lost context on the web (and the window on the desktop), so
// there is also Abandon: forget the name without a GL call, for when the context is already gone.
#pragma once

#include <string>
#include <unordered_map>

#include "render/Gl.h"

namespace render {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram() { Reset(); }
  GlProgram(GlProgram&& other) noexcept;
  GlProgram& operator=(GlProgram&& other) noexcept;
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  /// Compiles and links the two stages (replacing any program held). False with the compiler's or
  /// linker's log in `error`; the object then holds no program.
  bool Build(const char* vertexSource, const char* fragmentSource, std::string& error);
  /// Deletes the program (the context must be current).
  void Reset();
  /// Forgets the program without touching GL (its context is gone).
  void Abandon();

  void Use() const { glUseProgram(m_id); }
  /// The location of a uniform, −1 when the program has none of that name (GL ignores −1).
  GLint Uniform(const char* name);
  GLuint Id() const { return m_id; }
  explicit operator bool() const { return m_id != 0; }

 private:
  GLuint m_id = 0;
  std::unordered_map<std::string, GLint> m_uniforms;
};

}  // namespace render
