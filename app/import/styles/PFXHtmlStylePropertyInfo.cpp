/*
 * Answers whether a CSS property is inherited by looking its name up in a table of exceptions,
 * built on first use and shared afterwards. PFXHtmlStyle uses the test to strip sets that are not
 * for a leaf.
 */
#include "app/import/styles/PFXHtmlStylePropertyInfo.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(PFXHtmlStylePropertyInfo);

const std::unordered_map<std::string, bool>& PFXHtmlStylePropertyInfo::propertyInfos() {
    static const std::unordered_map<std::string, bool> infos = [] {
        std::unordered_map<std::string, bool> map;
        for (const char* name :
             {"background", "background-color", "background-image", "background-repeat", "border", "border-bottom",
              "border-bottom-width", "border-color", "border-collapse", "border-left", "border-left-width", "border-right",
              "border-right-width", "border-style", "border-top", "border-top-width", "border-width", "visibility",
              "vertical-align"})
            map.emplace(name, false);
        return map;
    }();
    return infos;
}

bool PFXHtmlStylePropertyInfo::propertyIsInherited(std::string_view name) {
    auto found = propertyInfos().find(std::string(name));
    // Each listed name maps to false, so border-top is not inherited, while an unlisted name such
    // as color is. The match is exact and case-sensitive, so names must arrive in lower case.
    return found == propertyInfos().end() || found->second;
}

void PFXHtmlStylePropertyInfo::obRegister(OBRegistry& r) {
    r.def<PFXHtmlStylePropertyInfo, OBObject>("PFXHtmlStylePropertyInfo")
        .factory(nullptr)
        .classMethod("propertyIsInherited:", +[](std::string name) { return propertyIsInherited(name); });
}
