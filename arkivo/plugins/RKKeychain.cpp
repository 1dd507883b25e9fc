#include "arkivo/plugins/RKKeychain.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/system/keychain/Vaultry.h"

namespace {

OBValue text(std::string_view value) { return OBValue(std::string(value)); }

bool fail(Ref<OBError>* outError, std::string_view format, int status) {
    if (outError) *outError = RKError::errorWithCode_format(RKErrorCodeGeneral, format, status);
    return false;
}

OBValue matchLimit(uint64_t limit) {
    if (limit == 0) return text(kVaultryMatchLimitAll);
    if (limit == 1) return text(kVaultryMatchLimitOne);
    return OBValue(int64_t(std::min<uint64_t>(limit, INT64_MAX)));
}

OBDictionary identity(const RKKeychainItem& item) {
    return OBDictionary{{std::string(kVaultryClass), text(kVaultryClassGenericPassword)},
                        {std::string(kVaultryAttrService), text(*item.serviceName())},
                        {std::string(kVaultryAttrAccount), text(*item.accountName())}};
}

// The first of the five attributes an add needs that the item lacks, or none.
const char* missingAttribute(const RKKeychainItem& item) {
    if (!item.serviceName()) return "service";
    if (!item.accountName()) return "account";
    if (!item.accessGroupName()) return "access group";
    if (!item.accessibilityType()) return "accessibility";
    if (!item.valueData()) return "value data";
    return nullptr;
}

}  // namespace

std::optional<RKKeychain::Items> RKKeychain::passwordItemsForService_account_limit_error(
    const std::optional<std::string>& service, const std::optional<std::string>& account, uint64_t limit,
    Ref<OBError>* outError) {
    OBDictionary query{{std::string(kVaultryClass), text(kVaultryClassGenericPassword)},
                       {std::string(kVaultryMatchLimit), matchLimit(limit)},
                       {std::string(kVaultryReturnData), OBValue(true)},
                       {std::string(kVaultryReturnAttributes), OBValue(true)}};
    if (service) query.set(std::string(kVaultryAttrService), text(*service));
    if (account) query.set(std::string(kVaultryAttrAccount), text(*account));
    OBValue result;
    int status = VaultryCopyMatching(query, &result);
    if (status == kVaultryStatusItemNotFound) return Items();
    if (status != kVaultryStatusSuccess) return fail(outError, "VaultryCopyMatching error: %d", status), std::nullopt;
    // A single match comes back as one dictionary, more as a list of them.
    OBArray matches = result.isArray() ? result.array() : OBArray{result};
    Items items;
    for (const OBValue& match : matches)
        if (match.isDictionary()) items.push_back(RKKeychainItem::keychainItemWithAttributes(match.dictionary()));
    return items;
}

std::optional<RKKeychain::Items> RKKeychain::allPasswordItemsForService_error(const std::string& service, Ref<OBError>* outError) {
    return passwordItemsForService_account_limit_error(service, std::nullopt, 0, outError);
}

std::optional<RKKeychain::Items> RKKeychain::allPasswordItemsForServices_error(const std::vector<std::string>& services,
                                                                               Ref<OBError>* outError) {
    Items all;
    for (const std::string& service : services) {
        std::optional<Items> items = allPasswordItemsForService_error(service, outError);
        if (!items) return std::nullopt;
        all.insert(all.end(), items->begin(), items->end());
    }
    return all;
}

bool RKKeychain::addPasswordItem_error(const RKKeychainItem* item, Ref<OBError>* outError) {
    if (const char* missing = item ? missingAttribute(*item) : "every attribute") {
        if (outError) *outError = RKError::errorWithCode_format(RKErrorCodeGeneral, "Keychain item lacks its %s", missing);
        return false;
    }
    OBDictionary attributes = identity(*item);
    attributes.set(std::string(kVaultryAttrAccessGroup), text(*item->accessGroupName()));
    attributes.set(std::string(kVaultryAttrAccessible), text(*item->accessibilityType()));
    attributes.set(std::string(kVaultryValueData), OBValue(*item->valueData()));
    attributes.set(std::string(kVaultryReturnData), OBValue(false));
    int status = VaultryAdd(attributes, nullptr);
    if (status == kVaultryStatusSuccess) return true;
    if (status != kVaultryStatusDuplicateItem) return fail(outError, "VaultryAdd error: %d", status);
    // The access group is not part of the search and stays as it is.
    OBDictionary changes{{std::string(kVaultryAttrAccessible), text(*item->accessibilityType())},
                         {std::string(kVaultryValueData), OBValue(*item->valueData())}};
    status = VaultryUpdate(identity(*item), changes);
    return status == kVaultryStatusSuccess || fail(outError, "VaultryUpdate error: %d", status);
}

bool RKKeychain::addAllPasswordItems_error(const Items& items, Ref<OBError>* outError) {
    for (const Ref<RKKeychainItem>& item : items)
        if (!addPasswordItem_error(item.get(), outError)) return false;
    return true;
}

OB_REGISTERS(RKKeychain);

void RKKeychain::obRegister(OBRegistry& r) { r.def<RKKeychain, OBObject>("RKKeychain").factory(nullptr); }
