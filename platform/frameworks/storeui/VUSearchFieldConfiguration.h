#pragma once
// How a store tab's search field looks: its placeholder text, loaded from a dictionary ({"placeholder"}), over
// the defaults of the store's client interface.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>
#include <string_view>

class OBRegistry;

class VUSearchFieldConfiguration : public OBObject {
public:
    // The longest placeholder kept; a longer one is cut between characters.
    static constexpr size_t kMaximumPlaceholderBytes = 256;
    // A field's text cut to at most maxBytes, before a UTF-8 sequence rather than inside it.
    static std::string textCutToLength(std::string_view text, size_t maxBytes);

    // "defaultConfigurationWithClientInterface:": no placeholder; the interface (may be none) is not held.
    static Ref<VUSearchFieldConfiguration> defaultConfigurationWithClientInterface(OBObject* clientInterface);
    // "loadFromDictionary:": takes the values the dictionary holds; a value of the wrong kind is skipped.
    void loadFromDictionary(const OBDictionary& dictionary);

    const std::string& placeholder() const noexcept { return _placeholder; }
    void setPlaceholder(std::string placeholder);
    Ref<OBObject> clientInterface() const { return _clientInterface.lock(); }

    static void obRegister(OBRegistry&);

private:
    VUSearchFieldConfiguration() = default;
    std::string _placeholder;
    Weak<OBObject> _clientInterface;
};
