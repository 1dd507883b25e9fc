#include "vendord/frame/TilehomePendingAlert.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(TilehomePendingAlert);

Ref<TilehomePendingAlert> TilehomePendingAlert::make(CompletionBlock block, OBDictionary options, std::string viewControllerName) {
    Ref<TilehomePendingAlert> alert = adopt(new TilehomePendingAlert());
    alert->_completionBlock = std::move(block);
    alert->_options = std::move(options);
    alert->_viewControllerName = std::move(viewControllerName);
    return alert;
}

TilehomePendingAlert::~TilehomePendingAlert() { cancelTimeoutTimer(); }

TilehomePendingAlert::CompletionBlock TilehomePendingAlert::takeCompletionBlock() {
    CompletionBlock block = std::move(_completionBlock);
    _completionBlock = nullptr;
    return block;
}

void TilehomePendingAlert::setTimeoutTimer(Ref<OBDispatchSource> timer) {
    cancelTimeoutTimer();
    _timeoutTimer = std::move(timer);
}

void TilehomePendingAlert::cancelTimeoutTimer() {
    if (_timeoutTimer) _timeoutTimer->cancel();
    _timeoutTimer = nullptr;
}

void TilehomePendingAlert::obRegister(OBRegistry& r) {
    r.def<TilehomePendingAlert, OBObject>("TilehomePendingAlert")
        .exposed("viewControllerName", &TilehomePendingAlert::viewControllerName)
        .exposed("cancelTimeoutTimer", &TilehomePendingAlert::cancelTimeoutTimer);
}
