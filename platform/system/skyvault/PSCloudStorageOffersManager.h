#pragma once
// The storage offers sheet. It ends as the account's "Sheet" setting says: "buy" moves the
// account to a larger plan (more free bytes; the largest after three upgrades), anything
// else (or nothing) is the user closing it, which the delegate hears as `managerDidCancel:`.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBWeakDelegate.h"

class OBRegistry;
class PSCloudStorageOffersManager;

class PSCloudStorageOffersManagerDelegate {
public:
    virtual ~PSCloudStorageOffersManagerDelegate() = default;
    virtual void manager_willPresentViewController(PSCloudStorageOffersManager*, OBObject*) {}
    virtual void manager_loadDidFailWithError(PSCloudStorageOffersManager*, OBError*) {}
    virtual void managerDidCancel(PSCloudStorageOffersManager*) {}
};

class PSCloudStorageOffersManager : public OBObject {
public:
    static Ref<PSCloudStorageOffersManager> make() { return adopt(new PSCloudStorageOffersManager); }
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }

    // Shows the sheet over the navigation controller; it ends on the main queue. A signed-out
    // device fails to load it (`manager:loadDidFailWithError:`).
    void beginFlowWithNavigationController_modally(OBObject* navigationController, bool modally);
    // The bytes a bought upgrade adds.
    static constexpr int64_t kUpgradeBytes = 50'000'000'000;

    static void obRegister(OBRegistry&);

private:
    PSCloudStorageOffersManager() = default;
    void finish(OBObject* navigationController);
    OBWeakDelegate<PSCloudStorageOffersManagerDelegate> _delegate;
};
