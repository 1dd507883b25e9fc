#pragma once
// The keychain's vocabulary: item classes, attribute keys and their values,
// what a query asks back, and the statuses every call answers. Each key is
// valued by its own name.

#include <cstdint>
#include <string_view>

#define VAULTRY_KEY(name) inline constexpr std::string_view name = #name

// The item class of an attribute dictionary, and the classes.
VAULTRY_KEY(kVaultryClass);
VAULTRY_KEY(kVaultryClassGenericPassword);
VAULTRY_KEY(kVaultryClassKey);

// Attributes. Identity: service, account and access group for passwords; label, application label and
// access group for keys. An absent attribute is stored as empty.
VAULTRY_KEY(kVaultryAttrService);
VAULTRY_KEY(kVaultryAttrAccount);
VAULTRY_KEY(kVaultryAttrAccessGroup);
VAULTRY_KEY(kVaultryAttrLabel);
VAULTRY_KEY(kVaultryAttrApplicationLabel);  // data (text is taken as its UTF-8 bytes)
VAULTRY_KEY(kVaultryAttrAccessible);
VAULTRY_KEY(kVaultryAttrAccessControl);     // a VaultryAccessControl
VAULTRY_KEY(kVaultryAttrKeyClass);
VAULTRY_KEY(kVaultryAttrKeyType);
VAULTRY_KEY(kVaultryAttrKeySizeInBits);
VAULTRY_KEY(kVaultryAttrTokenID);
VAULTRY_KEY(kVaultryAttrIsPermanent);

// Accessibility: when an item's class is open.
VAULTRY_KEY(kVaultryAttrAccessibleWhenUnlocked);
VAULTRY_KEY(kVaultryAttrAccessibleAfterFirstUnlock);
VAULTRY_KEY(kVaultryAttrAccessibleWhenUnlockedThisDeviceOnly);
VAULTRY_KEY(kVaultryAttrAccessibleAfterFirstUnlockThisDeviceOnly);

// Key attribute values.
VAULTRY_KEY(kVaultryAttrKeyClassPrivate);
VAULTRY_KEY(kVaultryAttrKeyClassPublic);
VAULTRY_KEY(kVaultryAttrKeyTypeECSECPrimeRandom);
VAULTRY_KEY(kVaultryAttrTokenIDSecureHardware);  // the secure-hardware token: private keys never leave it

// Values, what to answer, how many.
VAULTRY_KEY(kVaultryValueData);
VAULTRY_KEY(kVaultryValueRef);
VAULTRY_KEY(kVaultryReturnData);
VAULTRY_KEY(kVaultryReturnAttributes);
VAULTRY_KEY(kVaultryReturnRef);
VAULTRY_KEY(kVaultryMatchLimit);  // kVaultryMatchLimitOne (the default), kVaultryMatchLimitAll or a count
VAULTRY_KEY(kVaultryMatchLimitOne);
VAULTRY_KEY(kVaultryMatchLimitAll);
VAULTRY_KEY(kVaultryUseOperationPrompt);
VAULTRY_KEY(kVaultryUseAuthenticationContext);  // a PSLocalAuthenticationContext
VAULTRY_KEY(kVaultryPrivateKeyAttrs);            // key generation: the private key's attributes

// Signature algorithm: ECDSA over the message with SHA-256, the signature in X9.62 DER.
VAULTRY_KEY(kVaultryKeyAlgorithmECDSASignatureMessageX962SHA256);

// Errors of key calls carry the status as their code in this domain; the token's own in the other.
VAULTRY_KEY(VaultryErrorDomain);
VAULTRY_KEY(VaultryTokenErrorDomain);

#undef VAULTRY_KEY

// Access-control flags.
inline constexpr uint64_t kVaultryAccessControlBiometryAny = uint64_t(1) << 1;  // any enrolled finger
inline constexpr uint64_t kVaultryAccessControlPrivateKeyUsage = uint64_t(1) << 30;

// The token's code for a key it can no longer use.
inline constexpr int64_t kVaultryTokenErrorKeyUnusable = -3;

// Statuses.
inline constexpr int kVaultryStatusSuccess = 0;
inline constexpr int kVaultryStatusDuplicateItem = -25299;
inline constexpr int kVaultryStatusItemNotFound = -25300;
inline constexpr int kVaultryStatusInteractionNotAllowed = -25308;  // the item's class is closed: locked
inline constexpr int kVaultryStatusParameter = -26001;       // a dictionary or argument the keychain cannot take
inline constexpr int kVaultryStatusAuthentication = -26002;  // a wrong password, key bag or context; altered bytes
inline constexpr int kVaultryStatusDecode = -26003;          // an export of an unknown version or form
inline constexpr int kVaultryStatusIO = -26004;              // the store or a file could not be read or written
