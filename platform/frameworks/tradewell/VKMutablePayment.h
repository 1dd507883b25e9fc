#pragma once
// A payment the application (or a decoder) fills in before it is handed on as an immutable copy.

#include "VKPayment.h"

class VKMutablePayment : public VKPayment {
public:
    static Ref<VKMutablePayment> make() { return adopt(new VKMutablePayment(VKPaymentInternal{})); }
    static Ref<VKMutablePayment> makeWithInternal(VKPaymentInternal internal) {
        return adopt(new VKMutablePayment(std::move(internal)));
    }

    void setProductIdentifier(std::optional<std::string> identifier) { _internal.productIdentifier = std::move(identifier); }
    void setQuantity(int64_t quantity) noexcept { _internal.quantity = quantity; }
    void setApplicationUsername(std::optional<std::string> name) { _internal.applicationUsername = std::move(name); }
    // Throws OBInvalidArgumentException past maximumRequestDataLength bytes.
    void setRequestData(std::optional<OBData> data);
    void setRequestParameters(std::optional<OBDictionary> parameters) { _internal.requestParameters = std::move(parameters); }
    void setPartnerIdentifier(std::optional<std::string> identifier) { _internal.partnerIdentifier = std::move(identifier); }
    void setPartnerTransactionIdentifier(std::optional<std::string> identifier) {
        _internal.partnerTransactionIdentifier = std::move(identifier);
    }
    void setSimulatesAskToBuyInSandbox(bool simulates) noexcept { _internal.simulatesAskToBuyInSandbox = simulates; }

    static void obRegister(OBRegistry&);

private:
    explicit VKMutablePayment(VKPaymentInternal internal) : VKPayment(std::move(internal)) {}
};
