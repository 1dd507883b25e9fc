#pragma once
// A cloud source's documents observer, switched on the main thread where its query lives:
// on restarts an observer there is (a new first result follows) or makes one, off tears it
// down. The delegate is held weakly by the observer.

#include "platform/core/OBObject.h"

#include <mutex>

class VXUbiquityDocumentsObserver;
class VXUbiquityStatusMonitor;

class FLUbiquityDocumentsMonitoring : public OBObject {
public:
    static Ref<FLUbiquityDocumentsMonitoring> make(OBObject* delegate, Ref<VXUbiquityStatusMonitor> monitor);
    ~FLUbiquityDocumentsMonitoring() override;
    // On when asked and the monitor's cloud is usable; any queue.
    void setEnabled(bool enabled);

private:
    FLUbiquityDocumentsMonitoring(OBObject* delegate, Ref<VXUbiquityStatusMonitor> monitor);
    Weak<OBObject> _delegate;
    Ref<VXUbiquityStatusMonitor> _monitor;
    std::mutex _lock;
    Ref<VXUbiquityDocumentsObserver> _observer;  // touched on the main queue, dropped anywhere
};
