#pragma once
// A connection's rights and identity, from the entitlement registry
// (VSEntitlementRegistry): the peer's executable, by path and contents, names
// its bundle identifier and entitlements. An unregistered client has no
// entitlements and is named by its executable's file name.

#include "platform/core/OBValue.h"

#include <string>
#include <string_view>

class VSWyreChannel;

inline constexpr std::string_view kVSMelodexStorePrivateEntitlement = "com.orivane.vendord.private";
inline constexpr std::string_view kVSMelodexStoreEntitlementAccounts = "com.orivane.vendord.accounts";
inline constexpr std::string_view kVSMelodexStoreEntitlementAskPermission = "com.orivane.vendord.askpermission";
inline constexpr std::string_view kVSMelodexStoreEntitlementBiometrics = "com.orivane.vendord.biometrics";
inline constexpr std::string_view kVSMelodexStoreEntitlementClaimApps = "com.orivane.vendord.claimapps";
inline constexpr std::string_view kVSMelodexStoreEntitlementDownloads = "com.orivane.vendord.downloads";
inline constexpr std::string_view kVSMelodexStoreEntitlementKeyValueStore = "com.orivane.vendord.keyvaluestore";
inline constexpr std::string_view kVSMelodexStoreEntitlementLookup = "com.orivane.vendord.lookup";
inline constexpr std::string_view kVSMelodexStoreEntitlementMetrics = "com.orivane.vendord.metrics";
inline constexpr std::string_view kVSMelodexStoreEntitlementPurchase = "com.orivane.vendord.purchase";
inline constexpr std::string_view kVSMelodexStoreEntitlementPushNotifications = "com.orivane.vendord.pushnotifications";
inline constexpr std::string_view kVSMelodexStoreEntitlementSoftwareLibrary = "com.orivane.vendord.softwarelibrary";
inline constexpr std::string_view kVSMelodexStoreEntitlementUploads = "com.orivane.vendord.uploads";
inline constexpr std::string_view kVSPaywickEntitlementClientOverride = "com.orivane.paywick.client-override";

// True when the entitlement's value is a true boolean or a non-empty container or string.
bool VSWyreConnectionHasEntitlement(const VSWyreChannel* connection, std::string_view name);
OBValue VSWyreConnectionCopyValueForEntitlement(const VSWyreChannel* connection, std::string_view name);
std::string VSWyreConnectionCopyExecutablePath(const VSWyreChannel* connection);
// The registered bundle identifier, or "" for a client not in the registry.
std::string VSWyreConnectionCopyClientIdentifier(const VSWyreChannel* connection);
// The registered bundle version, or "".
std::string VSWyreConnectionCopyClientVersion(const VSWyreChannel* connection);
