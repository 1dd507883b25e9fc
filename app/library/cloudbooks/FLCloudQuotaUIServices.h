#pragma once
// The app's one entry to the cloud storage offers: the upgrade sheet, the storage settings
// pages, the current upgrade offer's flow object, and the observers told when the sheet is
// closed without a purchase. Observers are held weakly and told on the services' own queue.

#include "platform/core/OBObject.h"
#include "platform/system/skyvault/PSCloudStorageOffersManager.h"

#include <string_view>
#include <vector>

class BCMutableFutureValue;
class OBDispatchQueue;
class OBNotification;
class OBRegistry;
class PSCloudQuotaUpgradeFlowManager;

inline constexpr std::string_view FLCloudQuotaUIServicesSettingsUpgradePane =
    "prefs:root=KEEPWALL&path=STORAGE_AND_BACKUP/CHANGE_STORAGE_PLAN";
inline constexpr std::string_view FLCloudQuotaUIServicesSettingsManagePane =
    "prefs:root=KEEPWALL&path=STORAGE_AND_BACKUP/MANAGE_STORAGE";

class FLCloudQuotaUIServices : public OBObject, public PSCloudStorageOffersManagerDelegate {
public:
    static FLCloudQuotaUIServices* sharedInstance();
    // "init": for tests; the app uses the shared one.
    static Ref<FLCloudQuotaUIServices> make();
    ~FLCloudQuotaUIServices() override;

    // "presentUpgradeOfferWithNavigationController:": the sheet, modally.
    void presentUpgradeOfferWithNavigationController(OBObject* navigationController);
    void goToSettingsUpgradePane();
    void goToSettingsManagePane();
    // "getUpgradeStorageFlowManager": a future of the flow object (null when no offer should
    // show); a request still pending is cancelled.
    Ref<BCMutableFutureValue> getUpgradeStorageFlowManager();

    // Objects adopting FLCloudStoragePurchaseObserving; weakly held, compared by identity.
    void addObserver(OBObject* observer);
    void removeObserver(OBObject* observer);

    void managerDidCancel(PSCloudStorageOffersManager* manager) override;

    PSCloudQuotaUpgradeFlowManager* upgradeFlowManager() const noexcept { return _upgradeFlowManager.get(); }
    PSCloudStorageOffersManager* offersManager() const noexcept { return _offersManager.get(); }
    OBDispatchQueue* serialQueue() const noexcept { return _serialQueue.get(); }

    static void obRegister(OBRegistry&);

private:
    FLCloudQuotaUIServices();
    void _upgradeOfferReceived(OBNotification* notification);
    void _updateWithNewOffer();

    Ref<PSCloudQuotaUpgradeFlowManager> _upgradeFlowManager;
    Ref<BCMutableFutureValue> _upgradeFlowManagerFuture;
    Ref<PSCloudStorageOffersManager> _offersManager;
    Ref<OBDispatchQueue> _serialQueue;
    std::vector<Weak<OBObject>> _observers;  // on _serialQueue only
    // The offer manager answers no while its fetch runs: the fetch this object started is
    // under way until its notification comes.
    bool _fetchUnderWay = false;
};
