#pragma once
// Which CSS properties an element does not inherit from its parent: a table
// made once for the process; a name not in it is inherited.

#include "platform/core/OBObject.h"

#include <string>
#include <string_view>
#include <unordered_map>

class OBRegistry;

class PFXHtmlStylePropertyInfo : public OBObject {
public:
    static bool propertyIsInherited(std::string_view name);
    // "propertyInfos": name → inherited flag.
    static const std::unordered_map<std::string, bool>& propertyInfos();

    static void obRegister(OBRegistry&);

private:
    PFXHtmlStylePropertyInfo() = default;
};
