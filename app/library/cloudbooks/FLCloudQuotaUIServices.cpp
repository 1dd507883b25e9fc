/*
 * Connects the app to the system's storage offers along two separate paths. Flow requests go
 * through _updateWithNewOffer, which either answers the waiting future at once or leaves it until
 * the offer notification arrives. Sheet cancellations go to the observers through the serial
 * queue. The observer list is touched only on that queue. The flow object, its future and the
 * fetch flag have no lock; the notification handler moves to the main queue before touching them,
 * so flow requests belong there too.
 */
#include "FLCloudQuotaUIServices.h"

#include "FLCloudStoragePurchaseObserving.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/vxcommoncore/BCMutableFutureValue.h"
#include "platform/frameworks/vxcommoncore/VXAssertionHandler.h"
#include "platform/system/PSApplicationWorkspace.h"
#include "platform/system/skyvault/PSCloudQuotaOfferManager.h"
#include "platform/system/skyvault/PSCloudQuotaUpgradeFlowManager.h"

#include <algorithm>

OB_REGISTERS(FLCloudQuotaUIServices);

namespace {

void openSettings(std::string_view address) {
    // An address that does not parse opens nothing, and a failure to open is not reported since no
    // error slot is passed.
    if (Ref<OBURL> url = OBURL::URLWithString(std::string(address)))
        PSApplicationWorkspace::defaultWorkspace()->openSensitiveURL_withOptions_error(url.get(), {}, nullptr);
}

}  // namespace

FLCloudQuotaUIServices* FLCloudQuotaUIServices::sharedInstance() {
    // The reference is leaked on purpose of lifetime: the shared object lives until the process
    // ends and its destructor never runs.
    static FLCloudQuotaUIServices* const shared = make().leak();
    return shared;
}

// The delegate and the notification are hooked up here, after construction, so an object made any
// other way would hear of neither cancellations nor new offers.
Ref<FLCloudQuotaUIServices> FLCloudQuotaUIServices::make() {
    Ref<FLCloudQuotaUIServices> s = adopt(new FLCloudQuotaUIServices());
    s->_offersManager->setDelegate(s.get());
    OBNotificationCenter::defaultCenter()->addObserver_selector_name_object(
        s.get(), obSel("_upgradeOfferReceived:"), PSCloudQuotaCurrentOfferDidChangeNotification, nullptr);
    return s;
}

FLCloudQuotaUIServices::FLCloudQuotaUIServices()
    : _offersManager(PSCloudStorageOffersManager::make()),
      _serialQueue(obDispatchQueueCreate("com.orivane.Folians.FLCloudQuotaUIServices.SerialQueue")) {}

// Takes back the registration made in make, so the centre keeps no entry for a destroyed object.
FLCloudQuotaUIServices::~FLCloudQuotaUIServices() { OBNotificationCenter::defaultCenter()->removeObserver(this); }

void FLCloudQuotaUIServices::presentUpgradeOfferWithNavigationController(OBObject* navigationController) {
    _offersManager->beginFlowWithNavigationController_modally(navigationController, true);
}

void FLCloudQuotaUIServices::goToSettingsUpgradePane() { openSettings(FLCloudQuotaUIServicesSettingsUpgradePane); }

void FLCloudQuotaUIServices::goToSettingsManagePane() { openSettings(FLCloudQuotaUIServicesSettingsManagePane); }

void FLCloudQuotaUIServices::_upgradeOfferReceived(OBNotification*) {
    // The block holds the services weakly, so a queued notification neither keeps them alive nor
    // runs on a destroyed object.
    Weak<FLCloudQuotaUIServices> weak(this);
    obDispatchAsync(obDispatchGetMainQueue(), [weak] {
        if (Ref<FLCloudQuotaUIServices> self = weak.lock()) {
            // Cleared before the update, which would otherwise take the fetch as still running and
            // return without answering.
            self->_fetchUnderWay = false;
            self->_updateWithNewOffer();
            self->_upgradeFlowManagerFuture = nullptr;
        }
    });
}

// Runs both for a new request and for an arriving notification. It either finds a fetch running
// and leaves the future pending, or reads the current offer and resolves the future.
void FLCloudQuotaUIServices::_updateWithNewOffer() {
    PSCloudQuotaOfferManager* offers = PSCloudQuotaOfferManager::sharedOfferManager();
    // A fetch under way (this one's, or one started earlier) answers with its notification.
    if (_fetchUnderWay || offers->fetchOfferIfNeeded()) {
        // Remembered because the manager answers false while its fetch runs: without the flag, a
        // second request made during the fetch would be answered from the old offer.
        _fetchUnderWay = true;
        return;
    }
    Ref<PSCloudQuotaOffer> offer = offers->currentOffer();
    // The flow object is made once and never replaced or dropped here. If the first offer makes a
    // flow and a later one should not show, later requests still get that first flow.
    if (offer && PSCloudQuotaUpgradeFlowManager::shouldShowForOffer(offer.get()) && !_upgradeFlowManager)
        _upgradeFlowManager = PSCloudQuotaUpgradeFlowManager::initWithOffer(offer);
    // With no flow object the future resolves to a null value and no error, so having no offer is
    // not a failure.
    if (_upgradeFlowManagerFuture) _upgradeFlowManagerFuture->set_error(OBValue(_upgradeFlowManager), nullptr);
}

// Only one request is tracked at a time, so a second call cancels the first caller's future. The
// returned future may already be resolved, when the offer is fresh and no fetch is needed.
Ref<BCMutableFutureValue> FLCloudQuotaUIServices::getUpgradeStorageFlowManager() {
    if (_upgradeFlowManagerFuture) _upgradeFlowManagerFuture->cancel();
    _upgradeFlowManagerFuture = BCMutableFutureValue::make();
    Ref<BCMutableFutureValue> pending = _upgradeFlowManagerFuture;
    _updateWithNewOffer();
    return pending;
}

void FLCloudQuotaUIServices::addObserver(OBObject* observer) {
    if (!observer) {
        VX_ASSERT_FAILURE("-[FLCloudQuotaUIServices addObserver:]", "invalid nil value for '%s'", "observer");
        return;
    }
    // Captured weakly so that the queued block does not extend the observer's life; one released
    // before the block runs is never added.
    Weak<OBObject> weakObserver(observer);
    Weak<FLCloudQuotaUIServices> weak(this);
    obDispatchAsync(_serialQueue.get(), [weak, weakObserver, address = obStringWithFormat("%p", (void*)observer)] {
        Ref<FLCloudQuotaUIServices> self = weak.lock();
        Ref<OBObject> o = weakObserver.lock();
        if (!self || !o) return;
        auto& list = self->_observers;
        // Dead entries are swept on each add, which keeps the list from growing with observers
        // that were never removed.
        std::erase_if(list, [](const Weak<OBObject>& w) { return w.expired(); });
        // Duplicates are found by identity. Adding the same object twice leaves one entry and
        // reports the second, so it is told once per cancellation.
        if (std::any_of(list.begin(), list.end(), [&](const Weak<OBObject>& w) { return w.lock() == o; })) {
            VX_ASSERT_FAILURE("-[FLCloudQuotaUIServices addObserver:]", "%@ is already an observer", address);
            return;
        }
        list.push_back(weakObserver);
    });
}

void FLCloudQuotaUIServices::removeObserver(OBObject* observer) {
    if (!observer) {
        VX_ASSERT_FAILURE("-[FLCloudQuotaUIServices removeObserver:]", "invalid nil value for '%s'", "observer");
        return;
    }
    // Only the address is captured, for comparison and never to be dereferenced, so the observer
    // may be gone by the time the block runs.
    const void* address = observer;
    Weak<FLCloudQuotaUIServices> weak(this);
    // The same serial queue as the add keeps calls in order: an add followed by a remove ends with
    // the observer absent.
    obDispatchAsync(_serialQueue.get(), [weak, address] {
        if (Ref<FLCloudQuotaUIServices> self = weak.lock())
            std::erase_if(self->_observers, [&](const Weak<OBObject>& w) {
                Ref<OBObject> o = w.lock();
                return !o || o.get() == address;
            });
    });
}

void FLCloudQuotaUIServices::managerDidCancel(PSCloudStorageOffersManager*) {
    Weak<FLCloudQuotaUIServices> weak(this);
    obDispatchAsync(_serialQueue.get(), [weak] {
        Ref<FLCloudQuotaUIServices> self = weak.lock();
        if (!self) return;
        // The loop walks a copy, so its iterators do not depend on the member list. Each observer
        // is locked for the length of its call, and entries that are gone or do not implement the
        // interface are skipped.
        const std::vector<Weak<OBObject>> observers = self->_observers;
        for (const Weak<OBObject>& w : observers)
            if (Ref<OBObject> o = w.lock())
                if (auto* observer = dynamic_cast<FLCloudStoragePurchaseObserving*>(o.get()))
                    observer->cloudStorageUpgradeSheetWasDismissed();
    });
}

void FLCloudQuotaUIServices::obRegister(OBRegistry& r) {
    // Registers the observer protocol together with the class, so conformance to it can be
    // declared by name.
    r.protocol("FLCloudStoragePurchaseObserving").required<void()>("cloudStorageUpgradeSheetWasDismissed");
    r.def<FLCloudQuotaUIServices, OBObject>("FLCloudQuotaUIServices")
        .adopts("PSCloudStorageOffersManagerDelegate")
        .exposed("_upgradeOfferReceived:", &FLCloudQuotaUIServices::_upgradeOfferReceived)
        .exposed("managerDidCancel:", &FLCloudQuotaUIServices::managerDidCancel)
        .exposed("goToSettingsUpgradePane", &FLCloudQuotaUIServices::goToSettingsUpgradePane)
        .exposed("goToSettingsManagePane", &FLCloudQuotaUIServices::goToSettingsManagePane);
}
