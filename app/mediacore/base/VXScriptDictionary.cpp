#include "app/mediacore/base/VXScriptDictionary.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/web/bindings/WebViewScriptObject.h"

OB_REGISTERS(VXScriptDictionary);

Ref<VXScriptDictionary> VXScriptDictionary::make() { return adopt(new VXScriptDictionary(OBDictionary())); }

Ref<VXScriptDictionary> VXScriptDictionary::makeWithDictionary(OBDictionary dictionary) {
    return adopt(new VXScriptDictionary(std::move(dictionary)));
}

bool VXScriptDictionary::isKeyExcludedFromWebScript(const std::string&) { return false; }

OBValue VXScriptDictionary::valueForKey(const std::string& key) const { return _dictionary[key]; }

void VXScriptDictionary::setValue_forKey(const OBValue&, const std::string& key) {
    WebViewScriptObject::throwException(obStringWithFormat("%@ is readonly", key));
}

OBArray VXScriptDictionary::attributeKeys() const {
    OBArray keys;
    for (const std::string& key : _dictionary.keys()) keys.emplace_back(key);
    return keys;
}

std::string VXScriptDictionary::description() const {
    return obStringWithFormat("%@ Dictionary:%@", OBObject::description(), OBValue(_dictionary));
}

void VXScriptDictionary::obRegister(OBRegistry& r) {
    r.def<VXScriptDictionary, OBObject>("VXScriptDictionary")
        .classMethod("isKeyExcludedFromWebScript:", &VXScriptDictionary::isKeyExcludedFromWebScript)
        .exposed("valueForKey:", &VXScriptDictionary::valueForKey)
        .exposed("setValue:forKey:", &VXScriptDictionary::setValue_forKey)
        .exposed("attributeKeys", &VXScriptDictionary::attributeKeys)
        .property("dictionary", &VXScriptDictionary::dictionary);
}
