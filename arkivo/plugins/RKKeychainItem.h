#pragma once
// One generic-password item of the keychain as its attribute dictionary, with
// typed accessors. Its description never shows the value, so items can be logged.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <optional>
#include <string>

class OBRegistry;

class RKKeychainItem : public OBObject {
public:
    // Holds a copy of the attributes.
    static Ref<RKKeychainItem> keychainItemWithAttributes(OBDictionary attributes) { return initWithAttributes(std::move(attributes)); }
    static Ref<RKKeychainItem> initWithAttributes(OBDictionary attributes) {
        return adopt(new RKKeychainItem(std::move(attributes)));
    }

    // The dictionary itself.
    OBDictionary& attributes() noexcept { return _attributes; }
    const OBDictionary& attributes() const noexcept { return _attributes; }

    // A setter given none removes the attribute.
    std::optional<std::string> serviceName() const;
    void setServiceName(std::optional<std::string> name);
    std::optional<std::string> accountName() const;
    void setAccountName(std::optional<std::string> name);
    std::optional<std::string> accessGroupName() const;
    void setAccessGroupName(std::optional<std::string> name);
    // When the item may be read: one of the keychain's accessibility values.
    std::optional<std::string> accessibilityType() const;
    void setAccessibilityType(std::optional<std::string> type);
    // The secret bytes.
    std::optional<OBData> valueData() const;
    void setValueData(std::optional<OBData> data);

    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    explicit RKKeychainItem(OBDictionary attributes) : _attributes(std::move(attributes)) {}
    std::optional<std::string> stringAttribute(std::string_view key) const;
    void setStringAttribute(std::string_view key, std::optional<std::string> value);
    OBDictionary _attributes;
};
