/*
 * Starts, restarts and stops the observer of the cloud documents for a delegate. setEnabled
 * decides at the call whether monitoring should be on, then changes the observer on the main
 * queue. The delegate is locked there first, and if it is gone nothing is done.
 */
#include "FLUbiquityDocumentsMonitoring.h"

#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/vxcommoncore/VXUbiquityDocumentsObserver.h"
#include "platform/frameworks/vxcommoncore/VXUbiquityStatusMonitor.h"

Ref<FLUbiquityDocumentsMonitoring> FLUbiquityDocumentsMonitoring::make(OBObject* delegate, Ref<VXUbiquityStatusMonitor> monitor) {
    return adopt(new FLUbiquityDocumentsMonitoring(delegate, std::move(monitor)));
}

FLUbiquityDocumentsMonitoring::FLUbiquityDocumentsMonitoring(OBObject* delegate, Ref<VXUbiquityStatusMonitor> monitor)
    : _delegate(delegate), _monitor(std::move(monitor)) {}

FLUbiquityDocumentsMonitoring::~FLUbiquityDocumentsMonitoring() {
    if (_observer) _observer->tearDownQuery();
}

void FLUbiquityDocumentsMonitoring::setEnabled(bool enabled) {
    const bool on = enabled && _monitor->isUbiquityEnabled();
    // The weak reference lets this object go away while the block waits; the block then does
    // nothing.
    Weak<FLUbiquityDocumentsMonitoring> weakSelf(this);
    obDispatchAsync(obDispatchGetMainQueue(), [weakSelf, on] {
        Ref<FLUbiquityDocumentsMonitoring> self = weakSelf.lock();
        Ref<OBObject> delegate = self ? self->_delegate.lock() : nullptr;
        if (!delegate) return;
        std::unique_lock hold(self->_lock);
        Ref<VXUbiquityDocumentsObserver> observer = self->_observer;
        // The lock is let go while the observer is called, so the observer's work never runs under
        // it. The main queue runs one such block at a time, so two cannot interleave before the
        // new value is stored.
        hold.unlock();
        if (on && observer) {
            observer->restartQuery();
            return;
        }
        if (on) observer = VXUbiquityDocumentsObserver::makeWithDelegate_ubquityStatusMonitor_directoriesSubpath(
                    delegate.get(), self->_monitor, std::nullopt);
        else if (observer) observer->tearDownQuery();
        hold.lock();
        self->_observer = on ? observer : nullptr;
    });
}
