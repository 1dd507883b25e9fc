#include "app/mediacore/base/VXSymbolUtilities.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBValue.h"

#include <dlfcn.h>

OB_REGISTERS(VXSymbolUtilities);

void* VXSymbolUtilities::symbolFromFrameworkPath_forSymbolName(const std::string& frameworkPath,
                                                               const std::string& symbolName) {
    // Never closed: what the symbol points at must outlive the call.
    void* handle = ::dlopen(frameworkPath.c_str(), RTLD_LAZY);
    if (!handle) return nullptr;
    return ::dlsym(handle, symbolName.c_str());
}

std::optional<std::string> VXSymbolUtilities::stringFromFrameworkPath_forSymbolName(const std::string& frameworkPath,
                                                                                   const std::string& symbolName) {
    const auto* value = static_cast<const OBValue*>(symbolFromFrameworkPath_forSymbolName(frameworkPath, symbolName));
    if (!value || !value->isString()) return std::nullopt;
    return value->string();
}

void VXSymbolUtilities::obRegister(OBRegistry& r) {
    r.def<VXSymbolUtilities, OBObject>("VXSymbolUtilities")
        .classMethod("symbolFromFrameworkPath:forSymbolName:", &VXSymbolUtilities::symbolFromFrameworkPath_forSymbolName)
        .factory({});
}
