/*
 * Turns C++ type information into runtime names and readable signatures. Registered class names
 * win over demangled C++ names, and call shapes are compared by their mangled text.
 */
#include "platform/core/OBTypeEncoding.h"

#include "platform/core/OBRegistry.h"

#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <memory>

namespace {

std::string demangle(const char* name) {
    int status = 0;
    // The demangler returns malloc memory, so the pointer is released with free. On failure the
    // mangled name is returned unchanged.
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && out ? std::string(out.get()) : std::string(name);
}

}  // namespace

std::string obRuntimeNameOfType(const std::type_info& type) {
    if (OBClass* cls = OBRegistry::shared().classForType(type)) return cls->name();
    std::string name = demangle(type.name());
    size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

std::string OBSignature::typeString() const {
    std::string out = returnEncoding;
    for (const auto& a : argumentEncodings) out += a;
    return out;
}

bool OBSignature::sameCall(const OBSignature& other) const noexcept {
    // The address test spares the string comparison when both are one object.
    return this == &other || std::strcmp(callShape, other.callShape) == 0;
}

std::string OBSignature::readable() const { return demangle(callShape); }
