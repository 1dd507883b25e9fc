#pragma once
// One purchase a client asks the daemon to make: the buy parameters the store
// gave, whether it runs without the user watching, the account, and the
// identifier the client picks for it (the daemon keeps it as the purchase's
// row id). Travels as {"uniqueIdentifier", "buyParameters", "isBackgroundPurchase",
// "accountIdentifier"}.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>

class OBRegistry;

class VSPurchase : public OBObject {
public:
    // A new purchase with a fresh identifier.
    static Ref<VSPurchase> initWithBuyParameters(std::string buyParameters);
    // Null for an encoding without an identifier.
    static Ref<VSPurchase> newPurchaseWithWyreEncoding(const OBValue& encoding);
    OBValue copyWyreEncoding() const;

    int64_t uniqueIdentifier() const noexcept { return _uniqueIdentifier; }
    const std::string& buyParameters() const noexcept { return _buyParameters; }
    bool isBackgroundPurchase() const noexcept { return _backgroundPurchase; }
    void setBackgroundPurchase(bool background) { _backgroundPurchase = background; }
    int64_t accountIdentifier() const noexcept { return _accountIdentifier; }
    void setAccountIdentifier(int64_t identifier) { _accountIdentifier = identifier; }

    static void obRegister(OBRegistry&);

private:
    VSPurchase() = default;
    int64_t _uniqueIdentifier = 0;
    std::string _buyParameters;
    bool _backgroundPurchase = false;
    int64_t _accountIdentifier = 0;
};
