#include "app/mediacore/base/VXTimedOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/vxcommoncore/VXStopWatch.h"

OB_REGISTERS(VXTimedOperation);

VXTimedOperation::~VXTimedOperation() = default;

void VXTimedOperation::startStopwatch(const std::string& description) {
    _stopwatch = VXStopWatch::make();
    _stopwatch->setStopWatchDescription(description);
    _stopwatch->start();
}

void VXTimedOperation::sendStartedMessageWithTimerDescription(const std::string& description) {
    if (_shouldReportDuration) startStopwatch(description);
    sendStartedMessage();
}

void VXTimedOperation::impl_sendStartedMessage() {
    static const OBSel sel = obSel("sendStartedMessage");
    if (!_stopwatch && _shouldReportDuration) startStopwatch(description());
    obSendSuper<void>(this, obClassOf<VXOperation>(), sel);
}

void VXTimedOperation::impl_sendFinishedMessage() {
    static const OBSel sel = obSel("sendFinishedMessage");
    if (_shouldReportDuration && _stopwatch) _stopwatch->report();
    obSendSuper<void>(this, obClassOf<VXOperation>(), sel);
}

void VXTimedOperation::obRegister(OBRegistry& r) {
    r.def<VXTimedOperation, VXOperation>("VXTimedOperation")
        .property("shouldReportDuration", &VXTimedOperation::shouldReportDuration, &VXTimedOperation::setShouldReportDuration)
        .exposed("sendStartedMessageWithTimerDescription:", &VXTimedOperation::sendStartedMessageWithTimerDescription)
        .dispatched("sendStartedMessage", &VXTimedOperation::impl_sendStartedMessage)
        .dispatched("sendFinishedMessage", &VXTimedOperation::impl_sendFinishedMessage);
}
