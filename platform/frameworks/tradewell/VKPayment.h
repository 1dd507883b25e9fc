#pragma once
// What an application asks to buy inside itself. A plain value: its fields
// sit in a companion held by value, so a copy shares nothing mutable. It has
// no message form of its own; it travels inside its transaction.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <optional>
#include <string>

class OBRegistry;
class VKMutablePayment;
class VKProduct;

struct VKPaymentInternal {
    std::optional<std::string> productIdentifier;
    int64_t quantity = 1;
    std::optional<std::string> applicationUsername;
    std::optional<OBData> requestData;
    std::optional<OBDictionary> requestParameters;
    std::optional<std::string> partnerIdentifier;
    std::optional<std::string> partnerTransactionIdentifier;
    bool simulatesAskToBuyInSandbox = false;
};

class VKPayment : public OBObject {
public:
    static constexpr size_t maximumRequestDataLength = 8192;

    static Ref<VKPayment> paymentWithProduct(const VKProduct* product);
    static Ref<VKPayment> paymentWithProductIdentifier(std::string_view productIdentifier);

    const std::optional<std::string>& productIdentifier() const noexcept { return _internal.productIdentifier; }
    int64_t quantity() const noexcept { return _internal.quantity; }
    const std::optional<std::string>& applicationUsername() const noexcept { return _internal.applicationUsername; }
    const std::optional<OBData>& requestData() const noexcept { return _internal.requestData; }
    const std::optional<OBDictionary>& requestParameters() const noexcept { return _internal.requestParameters; }
    const std::optional<std::string>& partnerIdentifier() const noexcept { return _internal.partnerIdentifier; }
    const std::optional<std::string>& partnerTransactionIdentifier() const noexcept {
        return _internal.partnerTransactionIdentifier;
    }
    bool simulatesAskToBuyInSandbox() const noexcept { return _internal.simulatesAskToBuyInSandbox; }

    // Always an immutable payment, also of a mutable one.
    Ref<VKPayment> copy() const;
    Ref<VKMutablePayment> mutableCopy() const;

    // Same class (or a subclass of the receiver's), quantity and product identifier.
    bool isEqual(const OBObject* other) const override;
    size_t hash() const override;

    static void obRegister(OBRegistry&);

protected:
    explicit VKPayment(VKPaymentInternal internal) : _internal(std::move(internal)) {}

    VKPaymentInternal _internal;
};
