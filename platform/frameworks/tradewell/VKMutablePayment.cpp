#include "VKMutablePayment.h"

#include "platform/core/OBException.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(VKMutablePayment);

void VKMutablePayment::setRequestData(std::optional<OBData> data) {
    if (data && data->length() > maximumRequestDataLength)
        throw OBException(OBInvalidArgumentException,
                          "The request data must be less than " + std::to_string(maximumRequestDataLength) + " bytes");
    _internal.requestData = std::move(data);
}

void VKMutablePayment::obRegister(OBRegistry& r) {
    r.def<VKMutablePayment, VKPayment>("VKMutablePayment")
        .exposed("setQuantity:", &VKMutablePayment::setQuantity)
        .exposed("setSimulatesAskToBuyInSandbox:", &VKMutablePayment::setSimulatesAskToBuyInSandbox);
}
