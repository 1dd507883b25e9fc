/*
 * Declares a virtual table of GL calls whose members are generated from macro lists, so each
 * signature is written once for the declaration. The lists differ in who supplies the body: plain
 * entries are also defined by macro, while capability and counted entries have their bodies
 * written separately because they do more than forward. Callers hold a reference to the table and
 * call through it, which lets a derived table intercept them. Generating and deleting functions
 * adjust a per-kind tally, and liveObjectCount reads it back.
 */
#pragma once
// The table every GL call of the slide shows goes through: one virtual member per
// OpenGL ES 2 entry point the kit uses, so a recording shim can stand between the
// callers and the driver. Capabilities that do not exist in ES 2 (GL_TEXTURE_2D) are
// dropped here rather than raising GL_INVALID_ENUM. The table counts the objects it
// made and freed, so a show that ends early can be checked for leaks.

#include <GLES2/gl2.h>

#include <array>
#include <cstddef>
#include <cstdint>

// The entry points whose calls go straight to the driver: X(return type, name, (parameters), (arguments)).
#define VYN_GL_PLAIN_FUNCTIONS(X)                                                                              \
    X(void, glActiveTexture, (GLenum texture), (texture))                                                         \
    X(void, glAttachShader, (GLuint program, GLuint shader), (program, shader))                                   \
    X(void, glBindAttribLocation, (GLuint program, GLuint index, const GLchar* name), (program, index, name))     \
    X(void, glBindBuffer, (GLenum target, GLuint buffer), (target, buffer))                                       \
    X(void, glBindFramebuffer, (GLenum target, GLuint framebuffer), (target, framebuffer))                        \
    X(void, glBindRenderbuffer, (GLenum target, GLuint renderbuffer), (target, renderbuffer))                     \
    X(void, glBindTexture, (GLenum target, GLuint texture), (target, texture))                                    \
    X(void, glBlendEquation, (GLenum mode), (mode))                                                               \
    X(void, glBlendFunc, (GLenum sfactor, GLenum dfactor), (sfactor, dfactor))                                    \
    X(void, glBufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage),                       \
      (target, size, data, usage))                                                                              \
    X(void, glBufferSubData, (GLenum target, GLintptr offset, GLsizeiptr size, const void* data),                 \
      (target, offset, size, data))                                                                             \
    X(GLenum, glCheckFramebufferStatus, (GLenum target), (target))                                                \
    X(void, glClear, (GLbitfield mask), (mask))                                                                   \
    X(void, glClearColor, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha), (red, green, blue, alpha))   \
    X(void, glColorMask, (GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha),                       \
      (red, green, blue, alpha))                                                                                \
    X(void, glCompileShader, (GLuint shader), (shader))                                                           \
    X(void, glCullFace, (GLenum mode), (mode))                                                                    \
    X(void, glDepthMask, (GLboolean flag), (flag))                                                                \
    X(void, glDisableVertexAttribArray, (GLuint index), (index))                                                  \
    X(void, glDrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))                        \
    X(void, glDrawElements, (GLenum mode, GLsizei count, GLenum type, const void* indices),                       \
      (mode, count, type, indices))                                                                             \
    X(void, glEnableVertexAttribArray, (GLuint index), (index))                                                   \
    X(void, glFinish, (), ())                                                                                     \
    X(void, glFlush, (), ())                                                                                      \
    X(void, glFramebufferRenderbuffer, (GLenum target, GLenum attachment, GLenum rbtarget, GLuint rb),            \
      (target, attachment, rbtarget, rb))                                                                       \
    X(void, glFramebufferTexture2D, (GLenum target, GLenum attachment, GLenum textarget, GLuint texture,         \
                                   GLint level),                                                                \
      (target, attachment, textarget, texture, level))                                                          \
    X(void, glFrontFace, (GLenum mode), (mode))                                                                   \
    X(GLint, glGetAttribLocation, (GLuint program, const GLchar* name), (program, name))                          \
    X(GLenum, glGetError, (), ())                                                                                 \
    X(void, glGetIntegerv, (GLenum pname, GLint* data), (pname, data))                                            \
    X(void, glGetProgramInfoLog, (GLuint program, GLsizei size, GLsizei* length, GLchar* log),                    \
      (program, size, length, log))                                                                             \
    X(void, glGetProgramiv, (GLuint program, GLenum pname, GLint* params), (program, pname, params))              \
    X(void, glGetShaderInfoLog, (GLuint shader, GLsizei size, GLsizei* length, GLchar* log),                      \
      (shader, size, length, log))                                                                              \
    X(void, glGetShaderiv, (GLuint shader, GLenum pname, GLint* params), (shader, pname, params))                 \
    X(const GLubyte*, glGetString, (GLenum name), (name))                                                         \
    X(GLint, glGetUniformLocation, (GLuint program, const GLchar* name), (program, name))                         \
    X(void, glLinkProgram, (GLuint program), (program))                                                           \
    X(void, glPixelStorei, (GLenum pname, GLint param), (pname, param))                                           \
    X(void, glReadPixels, (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,           \
                         void* pixels),                                                                         \
      (x, y, width, height, format, type, pixels))                                                              \
    X(void, glRenderbufferStorage, (GLenum target, GLenum format, GLsizei width, GLsizei height),                 \
      (target, format, width, height))                                                                          \
    X(void, glScissor, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))                  \
    X(void, glShaderSource, (GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length),     \
      (shader, count, string, length))                                                                          \
    X(void, glTexImage2D, (GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,      \
                         GLint border, GLenum format, GLenum type, const void* pixels),                         \
      (target, level, internalformat, width, height, border, format, type, pixels))                             \
    X(void, glTexParameteri, (GLenum target, GLenum pname, GLint param), (target, pname, param))                  \
    X(void, glTexSubImage2D, (GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height,       \
                            GLenum format, GLenum type, const void* pixels),                                    \
      (target, level, x, y, width, height, format, type, pixels))                                               \
    X(void, glUniform1f, (GLint location, GLfloat v0), (location, v0))                                            \
    X(void, glUniform1i, (GLint location, GLint v0), (location, v0))                                              \
    X(void, glUniform2f, (GLint location, GLfloat v0, GLfloat v1), (location, v0, v1))                            \
    X(void, glUniform3f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2), (location, v0, v1, v2))            \
    X(void, glUniform4f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3),                        \
      (location, v0, v1, v2, v3))                                                                               \
    X(void, glUniformMatrix4fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value),       \
      (location, count, transpose, value))                                                                      \
    X(void, glUseProgram, (GLuint program), (program))                                                            \
    X(void, glVertexAttribPointer, (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, \
                                  const void* pointer),                                                         \
      (index, size, type, normalized, stride, pointer))                                                         \
    X(void, glViewport, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))

// The capabilities, filtered for ES 2.
#define VYN_GL_CAPABILITY_FUNCTIONS(X)                                                                            \
    X(void, glEnable, (GLenum cap), (cap))                                                                        \
    X(void, glDisable, (GLenum cap), (cap))

// The entry points that make and free objects, counted.
#define VYN_GL_COUNTED_FUNCTIONS(X)                                                                            \
    X(void, glGenBuffers, (GLsizei n, GLuint* ids), (n, ids))                                                     \
    X(void, glDeleteBuffers, (GLsizei n, const GLuint* ids), (n, ids))                                            \
    X(void, glGenTextures, (GLsizei n, GLuint* ids), (n, ids))                                                    \
    X(void, glDeleteTextures, (GLsizei n, const GLuint* ids), (n, ids))                                           \
    X(void, glGenFramebuffers, (GLsizei n, GLuint* ids), (n, ids))                                                \
    X(void, glDeleteFramebuffers, (GLsizei n, const GLuint* ids), (n, ids))                                       \
    X(void, glGenRenderbuffers, (GLsizei n, GLuint* ids), (n, ids))                                               \
    X(void, glDeleteRenderbuffers, (GLsizei n, const GLuint* ids), (n, ids))                                      \
    X(GLuint, glCreateShader, (GLenum type), (type))                                                              \
    X(void, glDeleteShader, (GLuint shader), (shader))                                                            \
    X(GLuint, glCreateProgram, (), ())                                                                            \
    X(void, glDeleteProgram, (GLuint program), (program))

// Joins the three lists with nothing between entries, so X has to supply its own semicolon or
// body. An entry added to the plain list gets its declaration and its forwarding definition from
// that one line. An entry added to either other list is only declared, and fails to link until a
// body is written for it. A name must appear in just one list, or the class would declare the same
// member twice.
#define VYN_GL_FUNCTIONS(X) VYN_GL_PLAIN_FUNCTIONS(X) VYN_GL_CAPABILITY_FUNCTIONS(X) VYN_GL_COUNTED_FUNCTIONS(X)

// The kinds of object the table counts.
enum class GLObjectKind : int { Buffer, Texture, Framebuffer, Renderbuffer, Shader, Program };
// Has to match the number of enumerators above. They run from Buffer at 0 to Program at 5, hence
// 6. It sizes the tally array and bounds the summing loop, so a new kind needs this raised too, or
// its index would fall past the end of the array.
inline constexpr size_t GLObjectKindCount = 6;

// Holds no GL context of its own: a call acts on whichever context is current on the calling
// thread, so one must be bound before any entry point is used. The tally belongs to the table, not
// to the driver, so objects made by calling GL directly are not seen here.
class GLFunctions {
public:
    // Makes no GL call, so a table can be built before any context is current, as GLContext does
    // in its constructor.
    GLFunctions() = default;
    // A copy would carry a second tally for the same driver objects, and copying a derived table
    // into this type would lose its overrides. Deleting the copies also suppresses the implicit
    // moves, so a table stays at one address and pointers such as GLContext's _active remain valid
    // while it lives.
    GLFunctions(const GLFunctions&) = delete;
    GLFunctions& operator=(const GLFunctions&) = delete;
    // Virtual so that a derived table can be destroyed through a pointer to this type. It frees no
    // GL objects; whatever is still counted is left to the context.
    virtual ~GLFunctions() = default;

// The parameter list brings its own parentheses, so the glViewport entry becomes virtual void
// glViewport(GLint x, GLint y, GLsizei width, GLsizei height). The argument list is needed only by
// forwarding definitions and is ignored here.
#define VYN_GL_DECLARE(ret, name, params, args) virtual ret name params;
    // The members share their names with the global GL functions and hide them inside this class
    // and those derived from it. Code there must write ::glClear to reach the driver, since a bare
    // glClear is the virtual member.
    VYN_GL_FUNCTIONS(VYN_GL_DECLARE)
#undef VYN_GL_DECLARE

    // A capability that ES 2 does not have: enabling or disabling it is dropped.
    static bool isInvalidCapability(GLenum cap) noexcept;

    // The objects made through this table and not yet freed.
    virtual int64_t liveObjectCount(GLObjectKind kind) const noexcept;
    // Sums the virtual one-kind overload over all kinds, so a table overriding that one gets a
    // matching total without overriding this. Such an override hides this overload by name in the
    // derived class, where a using-declaration or a call through the base type reaches it.
    int64_t liveObjectCount() const noexcept;

private:
    // Takes a signed change: generating three buffers adds 3, and deleting two of them adds -2,
    // leaving 1. The kind is used directly as an index with no range check, so it must be one of
    // the enumerators.
    void count(GLObjectKind kind, int64_t delta) noexcept { _live[size_t(kind)] += delta; }
    // Needs no table state, hence static. It counts ids rather than asking the driver whether they
    // name live objects.
    static int64_t nonZero(GLsizei n, const GLuint* ids) noexcept;

    // Indexed by GLObjectKind, and zeroed by the braces. The elements are plain integers with no
    // locking, so calls that make or free objects through one table must not overlap on different
    // threads.
    std::array<int64_t, GLObjectKindCount> _live{};
};
