/*
 * Answers for outside services with fixed results: each service call is recorded first and then
 * reports that there is nothing to give. One shared instance is made on first use and can be
 * replaced; both happen under one mutex, so two threads asking at once cannot create two
 * instances.
 */
#include "vendord/purchases/LookupServiceSeams.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSError.h"

#include <mutex>

OB_REGISTERS(LookupServiceSeams);

namespace {

std::mutex gSharedLock;
Ref<LookupServiceSeams> gShared;

}  // namespace

LookupServiceSeams* LookupServiceSeams::shared() {
    std::lock_guard lock(gSharedLock);
    // After setShared with a null reference, the next call makes a fresh default instance here.
    if (!gShared) gShared = make();
    return gShared.get();
}

void LookupServiceSeams::setShared(Ref<LookupServiceSeams> seams) {
    std::lock_guard lock(gSharedLock);
    gShared = std::move(seams);
}

bool LookupServiceSeams::tellFamilyQueueDidStartNewPurchaseRequest(const OBDictionary& info) {
    record("-[FamilyPurchaseRequestQueue didStartNewPurchaseRequestWithInfo:]", {OBValue(info)});
    return false;
}

Ref<OBObject> LookupServiceSeams::newPassWithData(const OBData& data, Ref<OBError>* outError) {
    // Just the byte count is recorded, not the pass data itself.
    record("-[Pass initWithData:error:]", {OBValue(int64_t(data.size()))});
    if (outError) *outError = VSError(VSErrorUnknown, "Passes are not part of this system.");
    return nullptr;
}

std::optional<std::string> LookupServiceSeams::primaryCloudAccountPersonIdentifier() {
    record("-[CloudAccountStore primaryAccount]");
    return std::nullopt;
}

void LookupServiceSeams::obRegister(OBRegistry& r) { r.def<LookupServiceSeams, ServiceCallRecord>("LookupServiceSeams"); }
