#pragma once
// The object runtime: classes by name, selectors, methods and registration.

#include "platform/core/OBObject.h"

#include <string>
#include <string_view>

class OBRegistry {
public:
    static OBRegistry& shared();

    // A library registers once per process; false when it already has.
    bool beginLibrary(std::string_view library);
    void endLibrary(std::string_view library);

    OBClass* classForObject(const OBObject* object);
};

OBSideTable* obCreateSideTable();
void obDestroySideTable(OBSideTable* side);
std::string obClassName(const OBClass* cls);
