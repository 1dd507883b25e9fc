/*
 * Runs the offers sheet as one deferred step on the main queue, with the account's settings
 * standing in for the user's choice. The step ends in a load failure, a purchase written back to
 * those settings, or a cancel.
 */
#include "PSCloudStorageOffersManager.h"

#include "PSSkyvaultSyncEngine.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"

OB_REGISTERS(PSCloudStorageOffersManager);

void PSCloudStorageOffersManager::beginFlowWithNavigationController_modally(OBObject* navigationController, bool) {
    // The block holds references to the manager and the controller, so both live until it runs
    // even if the caller drops them. A null controller is passed on as null.
    Ref<PSCloudStorageOffersManager> self(this);
    Ref<OBObject> presenter(navigationController);
    obDispatchAsync(obDispatchGetMainQueue(), [self, presenter] { self->finish(presenter.get()); });
}

void PSCloudStorageOffersManager::finish(OBObject* navigationController) {
    auto delegate = _delegate.lock();
    PSSkyvaultDevice* device = PSSkyvaultSyncEngine::sharedEngine()->device();
    if (!device->account()) {
        // The delegate's methods are optional, so each call is preceded by a check that it is
        // there and responds.
        if (delegate && _delegate.respondsToSelector(obSel("manager:loadDidFailWithError:")))
            delegate->manager_loadDidFailWithError(
                this, OBError::make(std::string(OBCocoaErrorDomain), PSUbiquitousFileUnavailableError, "signed out").get());
        return;
    }
    if (delegate && _delegate.respondsToSelector(obSel("manager:willPresentViewController:")))
        delegate->manager_willPresentViewController(this, navigationController);
    if (device->accountSettings()[PSSkyvaultSheetKey].string() == "buy") {
        // The count includes the purchase being made. Starting from 1000 free bytes and no
        // upgrades, the third purchase writes 150,000,001,000 free bytes, a count of 3 and the
        // largest plan flag.
        const int64_t upgrades = device->accountSettings()["Upgrades"].longLongValue() + 1;
        device->updateAccountSettings({{std::string(PSSkyvaultFreeBytesKey), device->freeBytes().value_or(0) + kUpgradeBytes},
                                       {"Upgrades", upgrades},
                                       {std::string(PSSkyvaultLargestPlanKey), upgrades >= 3}});
        // A purchase ends without a closing delegate call; it shows only in the account settings.
        return;
    }
    if (delegate && _delegate.respondsToSelector(obSel("managerDidCancel:"))) delegate->managerDidCancel(this);
}

void PSCloudStorageOffersManager::obRegister(OBRegistry& r) {
    r.protocol("PSCloudStorageOffersManagerDelegate")
        .optional<void(PSCloudStorageOffersManager*, OBObject*)>("manager:willPresentViewController:")
        .optional<void(PSCloudStorageOffersManager*, OBError*)>("manager:loadDidFailWithError:")
        .optional<void(PSCloudStorageOffersManager*)>("managerDidCancel:");
    r.def<PSCloudStorageOffersManager, OBObject>("PSCloudStorageOffersManager")
        .exposed("beginFlowWithNavigationController:modally:",
                 &PSCloudStorageOffersManager::beginFlowWithNavigationController_modally);
}
