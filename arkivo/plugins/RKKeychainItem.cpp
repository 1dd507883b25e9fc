#include "arkivo/plugins/RKKeychainItem.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/system/keychain/VaultryConstants.h"

std::optional<std::string> RKKeychainItem::stringAttribute(std::string_view key) const {
    const OBValue& value = _attributes[std::string(key)];
    return value.isString() ? std::optional<std::string>(value.string()) : std::nullopt;
}

void RKKeychainItem::setStringAttribute(std::string_view key, std::optional<std::string> value) {
    if (value) _attributes.set(std::string(key), OBValue(std::move(*value)));
    else _attributes.erase(key);
}

std::optional<std::string> RKKeychainItem::serviceName() const { return stringAttribute(kVaultryAttrService); }
void RKKeychainItem::setServiceName(std::optional<std::string> name) { setStringAttribute(kVaultryAttrService, std::move(name)); }
std::optional<std::string> RKKeychainItem::accountName() const { return stringAttribute(kVaultryAttrAccount); }
void RKKeychainItem::setAccountName(std::optional<std::string> name) { setStringAttribute(kVaultryAttrAccount, std::move(name)); }
std::optional<std::string> RKKeychainItem::accessGroupName() const { return stringAttribute(kVaultryAttrAccessGroup); }
void RKKeychainItem::setAccessGroupName(std::optional<std::string> name) {
    setStringAttribute(kVaultryAttrAccessGroup, std::move(name));
}
std::optional<std::string> RKKeychainItem::accessibilityType() const { return stringAttribute(kVaultryAttrAccessible); }
void RKKeychainItem::setAccessibilityType(std::optional<std::string> type) {
    setStringAttribute(kVaultryAttrAccessible, std::move(type));
}

std::optional<OBData> RKKeychainItem::valueData() const {
    const OBValue& value = _attributes[std::string(kVaultryValueData)];
    return value.isData() ? std::optional<OBData>(value.data()) : std::nullopt;
}

void RKKeychainItem::setValueData(std::optional<OBData> data) {
    if (data) _attributes.set(std::string(kVaultryValueData), OBValue(std::move(*data)));
    else _attributes.erase(kVaultryValueData);
}

std::string RKKeychainItem::description() const {
    auto shown = [](const std::optional<std::string>& value) { return value.value_or("(null)"); };
    return obStringWithFormat("<%@: service=%@, account=%@, accessGroup=%@, accessibility=%@>", std::string("RKKeychainItem"),
                              shown(serviceName()), shown(accountName()), shown(accessGroupName()), shown(accessibilityType()));
}

OB_REGISTERS(RKKeychainItem);

void RKKeychainItem::obRegister(OBRegistry& r) {
    r.def<RKKeychainItem, OBObject>("RKKeychainItem").factory(nullptr).exposed("description", &RKKeychainItem::description);
}
