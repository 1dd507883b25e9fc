#pragma once
// A GL function table that writes down every call in order (name and arguments) and
// passes it on to the table it wraps. Calls that ES 2 does not allow are recorded as
// dropped and go no further. With error checking on, it asks for the GL error after
// every draw and keeps the ones it found.

#include "platform/gl/GLFunctions.h"

#include <string>
#include <string_view>
#include <vector>

struct GLRecordedCall {
    std::string name;               // "glDrawArrays"
    std::vector<std::string> args;  // integers and floats as text; pointers as "null" or "ptr"
    bool dropped = false;
};

struct GLRecordedError {
    std::string after;  // the draw call it followed
    GLenum error = 0;
};

class GLRecordingShim : public GLFunctions {
public:
    explicit GLRecordingShim(GLFunctions& next) : _next(next) {}

#define VYN_GL_OVERRIDE(ret, name, params, args) ret name params override;
    VYN_GL_FUNCTIONS(VYN_GL_OVERRIDE)
#undef VYN_GL_OVERRIDE

    using GLFunctions::liveObjectCount;
    int64_t liveObjectCount(GLObjectKind kind) const noexcept override { return _next.liveObjectCount(kind); }

    const std::vector<GLRecordedCall>& calls() const noexcept { return _calls; }
    // The names of the calls, in order; only those whose name is in `only` when it is not empty.
    std::vector<std::string> callNames(const std::vector<std::string_view>& only = {}) const;
    size_t countOf(std::string_view name) const noexcept;
    void clearCalls() { _calls.clear(); }

    void setChecksErrorsAfterDraws(bool check) noexcept { _checkErrors = check; }
    const std::vector<GLRecordedError>& errors() const noexcept { return _errors; }

private:
    template <typename... Args>
    void record(const char* name, bool dropped, Args... args);
    void checkAfter(const char* name);

    GLFunctions& _next;
    std::vector<GLRecordedCall> _calls;
    std::vector<GLRecordedError> _errors;
    bool _checkErrors = false;
};
