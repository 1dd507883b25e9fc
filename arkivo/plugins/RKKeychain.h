#pragma once
// Reads generic-password items of the keychain and puts them back, so the
// keychain plug-in can keep a few services' items across a restore that
// replaces the keychain. Class operations only; every error has code 1.

#include "arkivo/plugins/RKKeychainItem.h"
#include "platform/core/OBObject.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class OBError;
class OBRegistry;

class RKKeychain : public OBObject {
public:
    using Items = std::vector<Ref<RKKeychainItem>>;

    // Limit 0 is every match. None with the error when the keychain fails; nothing found is an empty list.
    static std::optional<Items> passwordItemsForService_account_limit_error(const std::optional<std::string>& service,
                                                                           const std::optional<std::string>& account,
                                                                           uint64_t limit, Ref<OBError>* outError);
    static std::optional<Items> allPasswordItemsForService_error(const std::string& service, Ref<OBError>* outError);
    // The services' items in the services' order; none with the first failure.
    static std::optional<Items> allPasswordItemsForServices_error(const std::vector<std::string>& services,
                                                                  Ref<OBError>* outError);
    // An item of the same service and account is updated (value and accessibility). An item lacking one
    // of service, account, access group, accessibility or value is turned down before the keychain.
    static bool addPasswordItem_error(const RKKeychainItem* item, Ref<OBError>* outError);
    // In order, stopping at the first failure; the items before it stay added.
    static bool addAllPasswordItems_error(const Items& items, Ref<OBError>* outError);

    static void obRegister(OBRegistry&);

private:
    RKKeychain() = default;
};
