/*
 * Keeps a running count of network activity and mirrors it onto the status bar. Each change runs
 * synchronously on the private serial queue, then a block sent to the main queue reads the count
 * again and sets the indicator from it. The count is thus up to date when the setter returns,
 * while the status bar follows later.
 */
#include "app/shell/root/FLNetworkActivityIndicator.h"

#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBDispatchTargetQueue.h"
#include "platform/ui/UXApplication.h"

OB_REGISTERS(FLNetworkActivityIndicator);

FLNetworkActivityIndicator::FLNetworkActivityIndicator()
    : _serialQueue(obDispatchQueueCreate("FLNetworkActivityIndicator", OBDispatchQueueSerial)) {
    obDispatchSetTargetQueue(_serialQueue.get(), obDispatchGetGlobalQueue(OBDispatchQueuePriorityDefault));
}

FLNetworkActivityIndicator* FLNetworkActivityIndicator::sharedInstance() {
    // Made on first use and leaked on purpose: it is never destroyed, so the blocks below can hold
    // a plain pointer to it.
    static FLNetworkActivityIndicator* const shared = [] {
        Ref<FLNetworkActivityIndicator> made = adopt(new FLNetworkActivityIndicator());
        return made.leak();
    }();
    return shared;
}

void FLNetworkActivityIndicator::setNetworkActivityIndicatorVisible(bool visible) {
    // The block takes its argument by reference, which works because the call waits for it to
    // finish.
    obDispatchSync(_serialQueue.get(), [&] {
        if (visible) ++_count;
        else if (_count > 0) --_count;
        else OBLog::logWithSubsystem_category("Folians", "network")->error("Network activity ended that never began; ignored");
    });
    // The status bar follows the count as it stands when the main queue gets there, so changes from
    // several threads cannot leave it showing an older state.
    obDispatchAsync(obDispatchGetMainQueue(), [this] {
        // With no application yet, the count still stands and the next change shows it.
        if (UXApplication* application = UXApplication::sharedApplication())
            application->setNetworkActivityIndicatorVisible(count() > 0);
    });
}

int64_t FLNetworkActivityIndicator::count() const {
    int64_t now = 0;
    obDispatchSync(_serialQueue.get(), [&] { now = _count; });
    return now;
}

void FLNetworkActivityIndicator::obRegister(OBRegistry& r) {
    using C = FLNetworkActivityIndicator;
    r.def<C, OBObject>("FLNetworkActivityIndicator")
        .factory(nullptr)
        .ivar("serialQueue", &C::_serialQueue)
        .ivar("count", &C::_count)
        .classMethod("sharedInstance", &C::sharedInstance)
        .exposed("setNetworkActivityIndicatorVisible:", &C::setNetworkActivityIndicatorVisible);
}
