#pragma once
// The common core's view of the signed-in store account: whether a store
// account is signed in, its identifier and its storefront. The sign-in side
// (the store's account store) sets it; every change is posted as
// "BCUserAccountDidChangeNotification" (object: none). The cloud account
// questions are read afresh from the device's account store.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class OBRegistry;

inline constexpr std::string_view BCUserAccountDidChangeNotification = "BCUserAccountDidChangeNotification";

class BCUserAccount : public OBObject {
public:
    static bool isUserSignedInToMelodex();
    // Reads the device's accounts once now, so the first question at launch finds them read.
    static void prewarm();
    // The device has a primary account of the maker's type (the cloud's account).
    static bool isUserSignedInToSkyvault();
    // That primary account is one an organisation manages (its "Managed" flag in the account store).
    static bool isPrimaryAccountManagedOrivaneID();
    // The store account identifier, none when no store account is signed in.
    static std::optional<uint64_t> storeAccountID();
    static std::optional<std::string> storeFrontIdentifier();

    // A signed-in account (an identifier), or none for signed out.
    static void setStoreAccountID_storeFrontIdentifier(std::optional<uint64_t> accountID,
                                                       std::optional<std::string> storeFront);

    static void obRegister(OBRegistry&);

private:
    BCUserAccount() = default;
};
