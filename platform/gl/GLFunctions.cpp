/*
 * Implements the GL table by forwarding to the global functions of the same names. Most bodies are
 * generated from the header's list; the capability and object functions add a filter or a tally
 * around the driver call.
 */
#include "GLFunctions.h"

// For glClear this yields a member whose body is return ::glClear(mask). The leading :: matters:
// without it the member would call itself.
#define VYN_GL_DEFINE_PLAIN(ret, name, params, args) \
    ret GLFunctions::name params { return ::name args; }
VYN_GL_PLAIN_FUNCTIONS(VYN_GL_DEFINE_PLAIN)
#undef VYN_GL_DEFINE_PLAIN

// ES 2 has no fixed-function texturing: GL_TEXTURE_2D is a texture target, not a capability.
bool GLFunctions::isInvalidCapability(GLenum cap) noexcept { return cap == 0x0DE1 /* GL_TEXTURE_2D */; }

void GLFunctions::glEnable(GLenum cap) {
    if (!isInvalidCapability(cap)) ::glEnable(cap);
}

void GLFunctions::glDisable(GLenum cap) {
    if (!isInvalidCapability(cap)) ::glDisable(cap);
}

int64_t GLFunctions::nonZero(GLsizei n, const GLuint* ids) noexcept {
    int64_t count = 0;
    // Zero is what GL ignores on deletion, so it is not counted: {4, 0, 7} gives 2. A null array
    // or an n of zero or less gives 0.
    for (GLsizei i = 0; ids && i < n; ++i) count += ids[i] != 0;
    return count;
}

// Generation calls the driver first because the ids are unknown until it has filled the array.
// Deletion subtracts the same non-zero tally.
#define VYN_GL_DEFINE_PAIR(gen, del, kind)                         \
    void GLFunctions::gen(GLsizei n, GLuint* ids) {                \
        ::gen(n, ids);                                             \
        count(kind, nonZero(n, ids));                              \
    }                                                              \
    void GLFunctions::del(GLsizei n, const GLuint* ids) {          \
        count(kind, -nonZero(n, ids));                             \
        ::del(n, ids);                                             \
    }
VYN_GL_DEFINE_PAIR(glGenBuffers, glDeleteBuffers, GLObjectKind::Buffer)
VYN_GL_DEFINE_PAIR(glGenTextures, glDeleteTextures, GLObjectKind::Texture)
VYN_GL_DEFINE_PAIR(glGenFramebuffers, glDeleteFramebuffers, GLObjectKind::Framebuffer)
VYN_GL_DEFINE_PAIR(glGenRenderbuffers, glDeleteRenderbuffers, GLObjectKind::Renderbuffer)
#undef VYN_GL_DEFINE_PAIR

GLuint GLFunctions::glCreateShader(GLenum type) {
    GLuint shader = ::glCreateShader(type);
    // The driver returns 0 when creation fails, and then nothing is counted.
    if (shader) count(GLObjectKind::Shader, 1);
    return shader;
}

void GLFunctions::glDeleteShader(GLuint shader) {
    if (shader) count(GLObjectKind::Shader, -1);
    ::glDeleteShader(shader);
}

GLuint GLFunctions::glCreateProgram() {
    GLuint program = ::glCreateProgram();
    if (program) count(GLObjectKind::Program, 1);
    return program;
}

void GLFunctions::glDeleteProgram(GLuint program) {
    if (program) count(GLObjectKind::Program, -1);
    ::glDeleteProgram(program);
}

int64_t GLFunctions::liveObjectCount(GLObjectKind kind) const noexcept { return _live[size_t(kind)]; }

int64_t GLFunctions::liveObjectCount() const noexcept {
    int64_t total = 0;
    for (size_t k = 0; k < GLObjectKindCount; ++k) total += liveObjectCount(GLObjectKind(k));
    return total;
}
