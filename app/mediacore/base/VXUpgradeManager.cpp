#include "app/mediacore/base/VXUpgradeManager.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBObject+OBPerforming.h"
#include "platform/dispatch/OBOperation.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXView.h"

OB_REGISTERS(VXUpgradeManager);

namespace {
// The manager's own observation context.
int kOperationCountContext;
}  // namespace

Ref<VXUpgradeManager> VXUpgradeManager::makeWithApplicationDelegate_application_launchOptions(OBObject* delegate,
                                                                                            UXApplication* application,
                                                                                            OBDictionary launchOptions) {
    Ref<VXUpgradeManager> m = adopt(new VXUpgradeManager());
    m->_appDelegate = delegate;
    m->_delegateView = dynamic_cast<VXUpgradeManagerDelegate*>(delegate);
    m->_application = application;
    m->_launchOptions = std::move(launchOptions);
    m->_queue = OBOperationQueue::make();
    m->_queue->setSuspended(true);
    return m;
}

VXUpgradeManager::~VXUpgradeManager() { stopObservingOperationCount(); }

bool VXUpgradeManager::addTask(OBOperation* task) {
    if (!task || !_queue->isSuspended()) return false;
    _queue->addOperation(task);
    return true;
}

void VXUpgradeManager::addPostUpgradeOpenUrl(OBURL* url) {
    if (url) _urls.emplace_back(url);
}

void VXUpgradeManager::startUpgradeTasks() {
    startObservingOperationCount();
    _queue->setSuspended(false);
    if (_queue->operationCount() == 0) finishWhenEmpty();
}

void VXUpgradeManager::cancelUpgradeTasks() { _queue->cancelAllOperations(); }

void VXUpgradeManager::startObservingOperationCount() {
    if (_isObservingCount.exchange(true)) return;
    obAddObserver(_queue.get(), this, "operationCount", OBKeyValueObservingOptionNew, &kOperationCountContext);
}

void VXUpgradeManager::stopObservingOperationCount() {
    if (!_isObservingCount.exchange(false)) return;
    obRemoveObserver(_queue.get(), this, "operationCount", &kOperationCountContext);
}

void VXUpgradeManager::impl_observeValueForKeyPath(const std::string& keyPath, OBObject* object,
                                                   const OBDictionary& change, void* context) {
    static const OBSel sel = obSel("observeValueForKeyPath:ofObject:change:context:");
    if (context != &kOperationCountContext) {
        obSendSuper<void>(this, obClassOf<OBObject>(), sel, keyPath, object, change, context);
        return;
    }
    if (change["new"].unsignedLongLongValue() == 0) finishWhenEmpty();
}

// The notifying thread waits while the main thread tells the delegate, once.
void VXUpgradeManager::finishWhenEmpty() {
    static const OBSel sel = obSel("_finishOnMainThread");
    if (_told.exchange(true)) return;
    obPerformSelectorOnMainThread(this, sel, {}, true);
}

void VXUpgradeManager::_finishOnMainThread() {
    static const OBSel didFinish = obSel("upgradeManager:application:didFinishLaunchingWithOptions:");
    static const OBSel openUrls = obSel("upgradeManager:openUrls:");
    Ref<VXUpgradeManager> keep(this);
    if (_delegateView && obRespondsToSelector(_appDelegate.get(), didFinish))
        _delegateView->upgradeManager_application_didFinishLaunchingWithOptions(this, _application.get(), _launchOptions);
    if (!_urls.empty() && _delegateView && obRespondsToSelector(_appDelegate.get(), openUrls))
        _delegateView->upgradeManager_openUrls(this, _urls);
    stopObservingOperationCount();
}

void VXUpgradeManager::obRegister(OBRegistry& r) {
    r.def<VXUpgradeManager, OBObject>("VXUpgradeManager")
        .exposed("addTask:", &VXUpgradeManager::addTask)
        .exposed("addPostUpgradeOpenUrl:", &VXUpgradeManager::addPostUpgradeOpenUrl)
        .exposed("startUpgradeTasks", &VXUpgradeManager::startUpgradeTasks)
        .exposed("cancelUpgradeTasks", &VXUpgradeManager::cancelUpgradeTasks)
        .exposed("_finishOnMainThread", &VXUpgradeManager::_finishOnMainThread)
        .dispatched("observeValueForKeyPath:ofObject:change:context:", &VXUpgradeManager::impl_observeValueForKeyPath)
        .factory({});
    r.protocol("VXUpgradeManagerDelegate")
        .optional<void(VXUpgradeManager*, UXApplication*, const OBDictionary&)>(
            "upgradeManager:application:didFinishLaunchingWithOptions:")
        .optional<void(VXUpgradeManager*, const std::vector<Ref<OBURL>>&)>("upgradeManager:openUrls:");
}
