#pragma once
// Watches the library while a sample is open and tells the book presenter,
// once, when the bought book has taken the sample's place: the observed asset
// now comes from the store's downloaded books
// ("com.orivane.folians.plist.untethered") and is on the device (state 1).

#include "platform/frameworks/vxcommoncore/VXManagedObjectIDMonitor.h"
#include "platform/frameworks/vxcommoncore/VXManagedObjectIDMonitorObserver.h"

#include <functional>
#include <mutex>
#include <string>

class FLLibrary;
class FLLibraryAsset;
class OBRegistry;

inline constexpr std::string_view FLSampleToPurchaseMonitorPurchasedSource = "com.orivane.folians.plist.untethered";

using FLSampleToPurchaseNotify = std::function<void(FLLibraryAsset* asset)>;

class FLSampleToPurchaseMonitor : public VXManagedObjectIDMonitor, public VXManagedObjectIDMonitorObserver {
public:
    // Over the default library; none when there is no library to watch.
    static Ref<FLSampleToPurchaseMonitor> initWithAssetID_notify(std::string assetID, FLSampleToPurchaseNotify notify);
    ~FLSampleToPurchaseMonitor() override;

    void managedObjectBackgroundMonitor_didSaveNotify(VXManagedObjectIDMonitor* monitor, VXManagedObjectIDMonitorChanges* changes) override;

    static void obRegister(OBRegistry&);

private:
    FLSampleToPurchaseMonitor() = default;
    void checkOnMainQueue();
    bool isWaiting() const;

    std::string _assetID;
    mutable std::mutex _lock;
    FLSampleToPurchaseNotify _notifyBlock;
};
