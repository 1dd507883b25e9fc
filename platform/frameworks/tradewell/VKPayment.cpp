#include "VKPayment.h"

#include "VKMutablePayment.h"
#include "VKProduct.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(VKPayment);

Ref<VKPayment> VKPayment::paymentWithProduct(const VKProduct* product) {
    VKPaymentInternal internal;
    if (product) internal.productIdentifier = product->productIdentifier();
    return adopt(new VKPayment(std::move(internal)));
}

Ref<VKPayment> VKPayment::paymentWithProductIdentifier(std::string_view productIdentifier) {
    VKPaymentInternal internal;
    internal.productIdentifier = std::string(productIdentifier);
    return adopt(new VKPayment(std::move(internal)));
}

Ref<VKPayment> VKPayment::copy() const { return adopt(new VKPayment(_internal)); }

Ref<VKMutablePayment> VKPayment::mutableCopy() const { return VKMutablePayment::makeWithInternal(_internal); }

bool VKPayment::isEqual(const OBObject* other) const {
    if (other == this) return true;
    if (!other || !obIsKindOfClass(other, obClass())) return false;
    const auto* payment = static_cast<const VKPayment*>(other);
    return payment->quantity() == quantity() && payment->productIdentifier() == productIdentifier();
}

size_t VKPayment::hash() const {
    if (!productIdentifier()) return OBObject::hash();
    return std::hash<std::string>{}(*productIdentifier());
}

void VKPayment::obRegister(OBRegistry& r) {
    r.def<VKPayment, OBObject>("VKPayment")
        .exposed("quantity", &VKPayment::quantity)
        .exposed("simulatesAskToBuyInSandbox", &VKPayment::simulatesAskToBuyInSandbox);
}
