#pragma once
// What the daemon keeps of an account outside the key-value store: its secure
// token as a generic-password item of the keychain (service
// "com.orivane.vendord.token", account: the account's name, readable after
// the first unlock on this device only), the demo account's defaults and its
// saved password. An account without a name has no item: loading, saving and
// removing do nothing for it. A token is never logged; a keychain failure is
// logged by its status only and the token stays in memory.

#include "platform/frameworks/tradewell/VSAccount.h"

#include <optional>
#include <string>
#include <string_view>

inline constexpr std::string_view VSAccountTokenKeychainService = "com.orivane.vendord.token";
// The older item kind: only ever deleted.
inline constexpr std::string_view VSAccountLegacyKeychainService = "com.orivane.vendord.keychain";
inline constexpr std::string_view VSAccountDemoPasswordKeychainService = "com.orivane.vendord.demo-password";
inline constexpr std::string_view VSAccountDemoOrivaneIDKey = "DemoOrivaneID";
inline constexpr std::string_view VSAccountDemoDSPersonIDKey = "DemoDSPersonID";

// commitToUserDefaults: "DemoOrivaneID" and "DemoDSPersonID" in the daemon's defaults (a missing value
// removes its key), then synchronises them.
void VSAccountCommitToUserDefaults(const VSAccount* account);
// loadFromKeychain: a non-empty stored token becomes the account's; anything else keeps what it has.
void VSAccountLoadFromKeychain(VSAccount* account);
// saveToKeychain: a non-empty token is written (nothing when it is the stored one); the older item goes always.
void VSAccountSaveToKeychain(const VSAccount* account);
// removeFromKeychain: the token item, then the older item.
void VSAccountRemoveFromKeychain(const VSAccount* account);

// _copyKeychainStringForService: the non-empty text stored for the account and the service.
std::optional<std::string> VSAccountCopyKeychainStringForService(const VSAccount* account, std::string_view service);
// _saveString:toKeychainService: adds, or updates when the stored text differs; the keychain's status.
int VSAccountSaveStringToKeychainService(const VSAccount* account, const std::string& text, std::string_view service);
// _removeValueFromKeychainForService:
void VSAccountRemoveValueFromKeychainForService(const VSAccount* account, std::string_view service);

// The demo account's saved password, by the account's name.
void VSAccountSaveDemoPassword(const VSAccount* account, const std::string& password);
std::optional<std::string> VSAccountCopyDemoPassword(const VSAccount* account);
void VSAccountRemoveDemoPassword(const VSAccount* account);
