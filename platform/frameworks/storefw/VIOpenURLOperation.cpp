#include "platform/frameworks/storefw/VIOpenURLOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/storefw/VIError.h"
#include "platform/frameworks/storefw/VIOpenURLRequest.h"

OB_REGISTERS(VIOpenURLOperation);

VIOpenURLOperation::VIOpenURLOperation() = default;
VIOpenURLOperation::~VIOpenURLOperation() = default;

Ref<VIOpenURLOperation> VIOpenURLOperation::initWithOpenURLRequest(VIOpenURLRequest* request) {
    Ref<VIOpenURLOperation> operation = adopt(new VIOpenURLOperation());
    operation->_request = Ref<VIOpenURLRequest>(request);
    return operation;
}

void VIOpenURLOperation::run() {
    setError(OBError::make(std::string(VIErrorDomain), 0, "OPEN_URL_PENDING_LAUNCHER"));
}

void VIOpenURLOperation::obRegister(OBRegistry& r) { r.def<VIOpenURLOperation, VIOperation>("VIOpenURLOperation"); }
