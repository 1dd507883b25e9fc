/*
 * Registers a script-facing base class whose defaults expose nothing: its name hooks answer an
 * empty value, and the exclusion check asks the class itself, so a subclass opens a key by naming
 * it.
 */
#include "platform/frameworks/storeui/VUScriptObject.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VUScriptObject);

namespace {
OBValue noScriptName(const std::string&) { return OBValue(); }

// A key is seen only under a name its class gives it.
bool isKeyExcluded(OBObject* cls, OBSel, const std::string& key) {
    static const OBSel nameForKey = obSel("webScriptNameForKey:");
    // Sent to cls rather than calling noScriptName, so a subclass's override decides; an empty
    // string counts as no name, like the base's empty value.
    const OBValue name = obSendBoxed(cls, nameForKey, {OBValue(key)});
    return !name.isString() || name.string().empty();
}

// No method is callable from script.
OBValue noSelectorName(const std::string&) { return OBValue(); }
}  // namespace

std::vector<std::string> VUScriptObject::attributeKeys() {
    return obSend<std::vector<std::string>>(this, OB_SEL("attributeKeys"));
}

void VUScriptObject::obRegister(OBRegistry& r) {
    r.def<VUScriptObject, OBObject>("VUScriptObject")
        .dispatched("attributeKeys", &VUScriptObject::impl_attributeKeys)
        .classMethod("webScriptNameForKey:", &noScriptName)
        .classMethod("webScriptNameForSelector:", &noSelectorName)
        .classFunction("isKeyExcludedFromWebScript:", &isKeyExcluded);
}
