/*
 * Compiles a vertex and a fragment shader, links them and owns the resulting GL name. Build stores
 * the name only after a successful link, so a failure leaves the object empty and the log in the
 * caller's string. Reset deletes through GL and then calls Abandon, which clears the name and the
 * uniform cache together.
 */
#include "render/GlProgram.h"

#include <utility>

namespace render {

namespace {

GLuint Compile(GLenum type, const char* source, std::string& error) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof(log), nullptr, log);
    error = std::string("shader compile failed: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

GlProgram::GlProgram(GlProgram&& other) noexcept
    : m_id(std::exchange(other.m_id, 0)), m_uniforms(std::move(other.m_uniforms)) {}

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
  if (this != &other) {
    Reset();
    m_id = std::exchange(other.m_id, 0);
    m_uniforms = std::move(other.m_uniforms);
  }
  return *this;
}

bool GlProgram::Build(const char* vertexSource, const char* fragmentSource, std::string& error) {
  Reset();
  GLuint v = Compile(GL_VERTEX_SHADER, vertexSource, error);
  if (v == 0) return false;
  GLuint f = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
  if (f == 0) {
    glDeleteShader(v);
    return false;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // An attached shader is just flagged by glDeleteShader and lives on until the program is
  // deleted.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(p, sizeof(log), nullptr, log);
    error = std::string("shader link failed: ") + log;
    glDeleteProgram(p);
    return false;
  }
  m_id = p;
  return true;
}

void GlProgram::Reset() {
  if (m_id != 0) glDeleteProgram(m_id);
  Abandon();
}

void GlProgram::Abandon() {
  m_id = 0;
  m_uniforms.clear();
}

GLint GlProgram::Uniform(const char* name) {
  auto it = m_uniforms.find(name);
  if (it != m_uniforms.end()) return it->second;
  const GLint location = glGetUniformLocation(m_id, name);
  // A miss (−1) is cached too, so an absent name costs one GL query. Locations belong to one link,
  // hence the clear in Abandon.
  m_uniforms.emplace(name, location);
  return location;
}

}  // namespace render
