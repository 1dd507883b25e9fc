#pragma once
// One in-app payment of an application, kept in the daemon's main store until
// the application finishes it. Stored states are the daemon's own; the states
// an application sees are mapped from them. A payment without a server
// identifier yet answers a temporary one, kept in memory only.

#include "platform/persist/OBManagedObject.h"

#include <optional>
#include <string>

class MicroPaymentClient;
class OBEntityDescription;
class OBManagedObjectContext;
class OBRegistry;
class VKPaymentTransaction;

enum MicroPaymentState : int64_t {
    MicroPaymentStateNew = 0,
    MicroPaymentStatePurchasing = 1,
    MicroPaymentStatePurchased = 2,
    MicroPaymentStateFinishing = 3,
    MicroPaymentStateUnused = 4,
    MicroPaymentStateFailed = 5,
    MicroPaymentStateRestored = 6,
    MicroPaymentStatePurchasedWithOriginal = 7,
    MicroPaymentStateDeferred = 8,
};

// The store's error of an ask-permission answer, and the user-info key of its request.
inline constexpr int64_t MicroPaymentAskPermissionErrorCode = 134;
inline constexpr std::string_view VSErrorAskPermissionRequestIdentifier = "VSErrorAskPermissionRequestIdentifier";

class MicroPayment : public OBManagedObject {
public:
    MicroPayment() = default;

    static OBEntityDescription* paymentEntityFromContext(OBManagedObjectContext* context);
    static Ref<MicroPayment> insertIntoContext(OBManagedObjectContext* context);

    // The state an application sees for a stored one, and back.
    static int64_t _clientStateForServerState(int64_t state, bool supportsDeferredPayment);
    static int64_t _serverStateForClientState(int64_t state);
    // A server payment the records take: a dictionary with "offer-name" or "item-id".
    static bool responseIsValid(const OBValue& payment);
    // Parameters as a URL query ("a=1&b=two"), values escaped.
    static std::string queryStringOfParameters(const OBDictionary& parameters);

    int64_t state() { return valueForKey("state").longLongValue(); }
    void setState(int64_t state) { setValue_forKey(OBValue(static_cast<long long>(state)), "state"); }
    std::optional<std::string> productIdentifier() { return stringForKey("productIdentifier"); }
    int64_t quantity() { return valueForKey("quantity").longLongValue(); }
    std::optional<std::string> transactionIdentifier() { return stringForKey("transactionIdentifier"); }
    void setTransactionIdentifier(std::optional<std::string> identifier);
    std::optional<std::string> originalTransactionIdentifier() { return stringForKey("originalTransactionIdentifier"); }
    OBValue userDSID() { return valueForKey("userDSID"); }
    bool supportsDeferredPayment() { return valueForKey("supportsDeferredPayment").boolValue(); }
    void setSupportsDeferredPayment(bool supports) { setValue_forKey(OBValue(supports), "supportsDeferredPayment"); }
    Ref<MicroPaymentClient> client();

    const std::string& _temporaryIdentifier();
    std::optional<std::string> matchingIdentifier();
    bool isTransientFailed() const noexcept { return _transientFailed; }
    void setTransientFailed(bool failed) noexcept { _transientFailed = failed; }
    bool isReady();

    bool isEqualToResponse_compareAllFields(const OBValue& response, bool compareAll);
    void mergeValuesFromResponse(const OBValue& response);
    void setValuesWithPaymentTransaction(const VKPaymentTransaction* transaction);
    Ref<VKPaymentTransaction> copyPaymentTransaction();
    void setFailedWithError(const OBError* error);

    static void obRegister(OBRegistry&);

private:
    std::optional<std::string> stringForKey(std::string_view key);
    void setOptional(std::string_view key, const std::optional<OBValue>& value);
    void impl_awakeFromInsert();
    void _updateDownloadsFromResponse(const OBValue& response);

    std::string _temporaryIdentifierValue;
    bool _transientFailed = false;
};
