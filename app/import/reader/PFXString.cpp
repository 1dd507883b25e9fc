/*
 * Makes string objects that compare and hash by their bytes, so equal texts have equal hashes.
 */
#include "app/import/reader/PFXString.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <functional>

OB_REGISTERS(PFXString);

// Only a null pointer gives no object; "" gives an empty string object.
Ref<PFXString> PFXString::makeWithXmlString(const char* utf8) {
    if (!utf8) return nullptr;
    return adopt(new PFXString(utf8));
}

Ref<PFXString> PFXString::makeWithString(std::string_view text) { return adopt(new PFXString(std::string(text))); }

bool PFXString::isEqual(const OBObject* other) const {
    // The cast yields null for a null argument or an object of another class, and both compare as
    // unequal.
    auto* that = dynamic_cast<const PFXString*>(other);
    return that && that->_xml == _xml;
}

size_t PFXString::hash() const { return std::hash<std::string>{}(_xml); }

void PFXString::obRegister(OBRegistry& r) {
    r.def<PFXString, OBObject>("PFXString")
        .ivar("mXmlString", &PFXString::_xml, "*")
        .exposed("nsString", &PFXString::nsString)
        .classMethod("stringWithXmlString:", +[](std::string text) { return makeWithString(text); })
        .factory(nullptr);
}
