/*
 * Builds a search field's configuration empty and fills its placeholder from a dictionary, with
 * the byte limit applied in the setter so that loaded and directly set texts are bounded alike.
 */
#include "platform/frameworks/storeui/VUSearchFieldConfiguration.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(VUSearchFieldConfiguration);

std::string VUSearchFieldConfiguration::textCutToLength(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    // text[end] is the first byte dropped. While it is a continuation byte the cut would split a
    // character, so it moves back: "aé" cut to 2 bytes has é's second byte at index 2, so end
    // becomes 1 and "a" is kept.
    size_t end = maxBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return std::string(text.substr(0, end));
}

Ref<VUSearchFieldConfiguration> VUSearchFieldConfiguration::defaultConfigurationWithClientInterface(OBObject* clientInterface) {
    Ref<VUSearchFieldConfiguration> c = adopt(new VUSearchFieldConfiguration());
    c->_clientInterface = Weak<OBObject>(clientInterface);
    return c;
}

void VUSearchFieldConfiguration::loadFromDictionary(const OBDictionary& dictionary) {
    // A missing or non-string entry leaves the current placeholder alone rather than clearing it.
    if (const OBValue* placeholder = dictionary.find("placeholder"); placeholder && placeholder->isString()) setPlaceholder(placeholder->string());
}

void VUSearchFieldConfiguration::setPlaceholder(std::string placeholder) { _placeholder = textCutToLength(placeholder, kMaximumPlaceholderBytes); }

void VUSearchFieldConfiguration::obRegister(OBRegistry& r) {
    r.def<VUSearchFieldConfiguration, OBObject>("VUSearchFieldConfiguration")
        .classMethod("defaultConfigurationWithClientInterface:", &VUSearchFieldConfiguration::defaultConfigurationWithClientInterface)
        .exposed("loadFromDictionary:", &VUSearchFieldConfiguration::loadFromDictionary)
        .exposed("placeholder", &VUSearchFieldConfiguration::placeholder);
}
