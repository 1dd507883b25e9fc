#pragma once
// Told, on the quota services' own queue, when the user closed the storage upgrade sheet
// without buying.
class FLCloudStoragePurchaseObserving {
public:
    virtual ~FLCloudStoragePurchaseObserving() = default;
    virtual void cloudStorageUpgradeSheetWasDismissed() = 0;
};
