#pragma once
// Runs a set of upgrade tasks on an operation queue before the application
// finishes its launch, then hands the launch back to its delegate with the URLs
// that came meanwhile. The host decides which tasks are due; the manager keeps
// no record of versions. It must live until its delegate has been told.

#include "app/mediacore/base/VXUpgradeManagerDelegate.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <atomic>
#include <string>
#include <vector>

class OBOperation;
class OBOperationQueue;
class OBRegistry;
class OBURL;
class UXApplication;

class VXUpgradeManager : public OBObject {
public:
    // initWithApplicationDelegate:application:launchOptions: — the delegate is held strongly.
    static Ref<VXUpgradeManager> makeWithApplicationDelegate_application_launchOptions(OBObject* delegate,
                                                                                     UXApplication* application,
                                                                                     OBDictionary launchOptions);
    ~VXUpgradeManager() override;

    // Only before startUpgradeTasks; false afterwards (the task never runs).
    bool addTask(OBOperation* task);
    void addPostUpgradeOpenUrl(OBURL* url);
    // Starts the tasks; with none, the delegate is told at once.
    void startUpgradeTasks();
    // Cancelled tasks leave the queue as done ones do: the delegate is still told.
    void cancelUpgradeTasks();

    OBOperationQueue* queue() const noexcept { return _queue.get(); }

    static void obRegister(OBRegistry&);

private:
    VXUpgradeManager() = default;
    void startObservingOperationCount();
    void stopObservingOperationCount();
    void _finishOnMainThread();
    void impl_observeValueForKeyPath(const std::string& keyPath, OBObject* object, const OBDictionary& change,
                                     void* context);
    void finishWhenEmpty();

    Ref<OBOperationQueue> _queue;
    Ref<UXApplication> _application;
    OBDictionary _launchOptions;
    std::vector<Ref<OBURL>> _urls;
    std::atomic<bool> _isObservingCount{false};
    Ref<OBObject> _appDelegate;
    VXUpgradeManagerDelegate* _delegateView = nullptr;
    std::atomic<bool> _told{false};
};
