/*
 * Builds, copies and throws the exception object. The destructor and copies live here because they
 * need OBValue as a complete type.
 */
#include "platform/core/OBException.h"

#include "platform/core/OBValue.h"

#include <cstdarg>
#include <cstdio>

OBException::OBException(std::string_view name, std::string reason)
    : OBException(name, std::move(reason), OBValue()) {}

OBException::OBException(std::string_view name, std::string reason, const OBValue& userInfo)
    : _name(name), _reason(std::move(reason)), _userInfo(std::make_unique<OBValue>(userInfo)) {
    // Joined once here, so what() can return a stable pointer without allocating: "N" and "bad"
    // give "N: bad".
    _what = _name + ": " + _reason;
}

OBException::OBException(const OBException& o)
    : std::exception(o), _name(o._name), _reason(o._reason), _what(o._what),
      _userInfo(std::make_unique<OBValue>(*o._userInfo)) {}

OBException& OBException::operator=(const OBException& o) {
    if (this != &o) {
        _name = o._name;
        _reason = o._reason;
        _what = o._what;
        _userInfo = std::make_unique<OBValue>(*o._userInfo);
    }
    return *this;
}

OBException::~OBException() = default;

const OBValue& OBException::userInfo() const noexcept { return *_userInfo; }

void OBException::raise(std::string_view name, const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // The first pass only measures and uses up its argument list, hence the copy. An empty result
    // or a format error (n <= 0) leaves the reason empty.
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string reason(n > 0 ? size_t(n) : 0, '\0');
    if (n > 0) std::vsnprintf(reason.data(), size_t(n) + 1, format, args);
    va_end(args);
    throw OBException(name, std::move(reason));
}
