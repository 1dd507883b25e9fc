#include "vendord/purchases/PurchaseResponseInfo.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VIDialog.h"

OB_REGISTERS(PurchaseResponseInfo);

void PurchaseResponseInfo::setDialog(Ref<VIDialog> dialog) { _dialog = std::move(dialog); }

void PurchaseResponseInfo::reset() {
    _changedBuyParameters.reset();
    _dialog = nullptr;
    _shouldRetryForDelayedGoto = false;
    _shouldRetryAfterSignIn = false;
}

void PurchaseResponseInfo::obRegister(OBRegistry& r) {
    r.def<PurchaseResponseInfo, OBObject>("PurchaseResponseInfo")
        .exposed("delayedGotoRetryCount", &PurchaseResponseInfo::delayedGotoRetryCount)
        .exposed("reset", &PurchaseResponseInfo::reset);
}
