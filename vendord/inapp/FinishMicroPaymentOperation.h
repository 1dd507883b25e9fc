#pragma once
// Tells the store that the application finished one in-app transaction.

#include "platform/core/OBValue.h"
#include "platform/frameworks/storefw/VIOperation.h"
#include "vendord/inapp/PaywickClientIdentity.h"

#include <mutex>
#include <optional>
#include <string>

class OBRegistry;

inline constexpr std::string_view FinishMicroPaymentBagKey = "p2-in-app-transaction-done";

class FinishMicroPaymentOperation : public VIOperation {
public:
    static Ref<FinishMicroPaymentOperation> make() { return adopt(new FinishMicroPaymentOperation()); }

    Ref<PaywickClientIdentity> clientIdentity() const;
    void setClientIdentity(const PaywickClientIdentity* identity);
    std::optional<std::string> transactionIdentifier() const;
    void setTransactionIdentifier(std::optional<std::string> identifier);
    OBValue userDSID() const;
    void setUserDSID(OBValue dsid);

    // Success for a dictionary without a failure type; the error otherwise.
    static bool _parseResponse_returningError(const OBValue& output, Ref<OBError>* outError);

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    FinishMicroPaymentOperation() = default;

    mutable std::mutex _fieldsLock;
    Ref<PaywickClientIdentity> _clientIdentity;
    std::optional<std::string> _transactionIdentifier;
    OBValue _userDSID;
};
