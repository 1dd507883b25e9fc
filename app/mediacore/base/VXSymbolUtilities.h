#pragma once
// Looks a symbol up in a shared library ("framework") given by path. The
// library is opened with lazy binding and stays loaded. A symbol that holds a
// string object is an OBValue, the system's "any value".

#include "platform/core/OBObject.h"

#include <optional>
#include <string>
#include <string_view>

class OBRegistry;

class VXSymbolUtilities : public OBObject {
public:
    // The symbol's address, or null when the library cannot be opened or lacks the symbol.
    static void* symbolFromFrameworkPath_forSymbolName(const std::string& frameworkPath, const std::string& symbolName);
    // The string held by an OBValue symbol; none when it is missing or holds no string.
    static std::optional<std::string> stringFromFrameworkPath_forSymbolName(const std::string& frameworkPath,
                                                                            const std::string& symbolName);

    static void obRegister(OBRegistry&);

private:
    VXSymbolUtilities() = default;
};
