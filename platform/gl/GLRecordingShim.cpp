/*
 * Writes down each GL call and then forwards it to the wrapped table. The methods of the plain and
 * counted function lists are generated by one macro, while glEnable and glDisable are written by
 * hand because they can drop the call. The generated methods also collect GL errors after a draw
 * when checking is on.
 */
#include "GLRecordingShim.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <type_traits>

namespace {

// Pointers are reduced to null or not, as addresses change between runs. Enums are plain integers
// here, so GL_BLEND is recorded as "3042"; "%g" turns 0.5f into "0.5" and 1.0f into "1".
template <typename T>
std::string describe(T value) {
    if constexpr (std::is_pointer_v<T>) {
        return value ? "ptr" : "null";
    } else if constexpr (std::is_floating_point_v<T>) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", double(value));
        return text;
    } else {
        return std::to_string(value);
    }
}

bool isDraw(const char* name) { return !std::strcmp(name, "glDrawArrays") || !std::strcmp(name, "glDrawElements"); }

}  // namespace

template <typename... Args>
void GLRecordingShim::record(const char* name, bool dropped, Args... args) {
    // The braced list evaluates its elements from left to right, so the texts keep the order of
    // the arguments.
    _calls.push_back({name, {describe(args)...}, dropped});
}

void GLRecordingShim::checkAfter(const char* name) {
    if (!_checkErrors || !isDraw(name)) return;
    // GL can hold several error flags, so they are fetched until none is left. Asking _next
    // directly keeps these queries out of the record. Errors still pending from earlier calls are
    // also put down to this draw, and the caller can no longer fetch them.
    for (GLenum error = _next.glGetError(); error != GL_NO_ERROR; error = _next.glGetError())
        _errors.push_back({name, error});
}

// The destructor of After runs once the forwarded call has returned, so one body serves both void
// functions and those with a result.
#define VYN_GL_DEFINE_RECORDED(ret, name, params, args) \
    ret GLRecordingShim::name params {                  \
        record(#name, false VYN_GL_COMMA_ARGS args);    \
        struct After {                                  \
            GLRecordingShim* shim;                      \
            ~After() { shim->checkAfter(#name); }       \
        } after{this};                                  \
        return _next.name args;                         \
    }
// The argument list arrives with its parentheses and so completes this macro's call: "(a, b)"
// gives ", a, b" and "()" gives nothing, which avoids a stray comma in record.
#define VYN_GL_COMMA_ARGS(...) __VA_OPT__(, ) __VA_ARGS__
VYN_GL_PLAIN_FUNCTIONS(VYN_GL_DEFINE_RECORDED)
VYN_GL_COUNTED_FUNCTIONS(VYN_GL_DEFINE_RECORDED)
#undef VYN_GL_DEFINE_RECORDED
#undef VYN_GL_COMMA_ARGS

void GLRecordingShim::glEnable(GLenum cap) {
    record("glEnable", isInvalidCapability(cap), cap);
    if (!isInvalidCapability(cap)) _next.glEnable(cap);
}

void GLRecordingShim::glDisable(GLenum cap) {
    record("glDisable", isInvalidCapability(cap), cap);
    if (!isInvalidCapability(cap)) _next.glDisable(cap);
}

std::vector<std::string> GLRecordingShim::callNames(const std::vector<std::string_view>& only) const {
    std::vector<std::string> names;
    for (const auto& call : _calls)
        if (only.empty() || std::find(only.begin(), only.end(), call.name) != only.end()) names.push_back(call.name);
    return names;
}

size_t GLRecordingShim::countOf(std::string_view name) const noexcept {
    return size_t(std::count_if(_calls.begin(), _calls.end(), [&](const auto& call) { return call.name == name; }));
}
