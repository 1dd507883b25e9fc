#pragma once
// The common core's view of the signed-in store account: whether a store
// account is signed in, its identifier and its storefront. The sign-in side
// (the store's account store) sets it; every change is posted as
// "BCUserAccountDidChangeNotification" (object: none).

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
