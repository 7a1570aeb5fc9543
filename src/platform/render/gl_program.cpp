/*
 * Builds a GLSL program from two sources and remembers where its uniforms are. Build first drops
 * the old program, compiles both stages through Compile, links, and keeps the name in id_ only if
 * linking succeeds. Location then answers from locations_, which belongs to id_, so Release
 * empties both together.
 */
#include "platform/render/gl_program.h"

#include <vector>

namespace rb::gl {

namespace {
GLuint Compile(GLenum kind, const char* source, std::string* error, const char* name) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // The zeroed buffer holds at least one char, so log.data() is a terminated string even when
    // the driver reports a length of 0.
    std::vector<char> log(static_cast<size_t>(len > 0 ? len : 1));
    glGetShaderInfoLog(s, static_cast<GLsizei>(log.size()), nullptr, log.data());
    if (error)
      *error = std::string(name) + (kind == GL_VERTEX_SHADER ? " vertex" : " fragment") + " shader: " + log.data();
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

Program::~Program() { Release(); }

void Program::Release() {
  if (id_) glDeleteProgram(id_);
  id_ = 0;
  locations_.clear();
}

bool Program::Build(const char* name, const char* vs, const char* fs, std::string* error) {
  Release();
  GLuint v = Compile(GL_VERTEX_SHADER, vs, error, name);
  if (!v) return false;
  GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error, name);
  if (!f) {
    glDeleteShader(v);
    return false;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, v);
  glAttachShader(id_, f);
  glLinkProgram(id_);
  // Attached shaders are only marked for deletion here; GL frees them along with the program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> log(static_cast<size_t>(len > 0 ? len : 1));
    glGetProgramInfoLog(id_, static_cast<GLsizei>(log.size()), nullptr, log.data());
    if (error) *error = std::string(name) + " program: " + log.data();
    Release();
    return false;
  }
  return true;
}

GLint Program::Location(const char* uniform) {
  auto it = locations_.find(uniform);
  if (it != locations_.end()) return it->second;
  GLint loc = glGetUniformLocation(id_, uniform);
  // A missing name is stored as -1 too, which the glUniform calls ignore.
  locations_.emplace(uniform, loc);
  return loc;
}

}  // namespace rb::gl
