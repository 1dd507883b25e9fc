#pragma once
// The books' upload states, which the cloud documents controller feeds and
// the library screens show. `uploadStatus` (observable) sums them up:
// 0 nothing uploading, 1 uploading, 2 waiting (some not uploaded yet and
// none uploading), 3 every upload finished (uploaded ones still listed).

#include "platform/core/OBObject.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/frameworks/fllibrary/FLLibraryAssetStatusControllerStoreDelegate.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class FLLibraryAssetStatus;
class OBRegistry;

class FLLibraryAssetStatusController : public OBObject {
public:
    using Filter = std::function<bool(FLLibraryAssetStatus*)>;
    // Hears the asset ids that now pass the filter and those that no longer do.
    using Notify = std::function<void(const std::set<std::string>& added, const std::set<std::string>& removed)>;

    static Ref<FLLibraryAssetStatusController> sharedController();
    static Ref<FLLibraryAssetStatusController> make();

    Ref<FLLibraryAssetStatus> statusForAssetID(const std::string& assetID);
    void setStatus(FLLibraryAssetStatus* status);
    void removeStatusForAssetID(const std::string& assetID);
    std::vector<Ref<FLLibraryAssetStatus>> uploadAssets();
    bool hasUploads();
    int64_t uploadStatus();
    // Drops the uploaded ones (state 11).
    void removeCompletedUploads();
    // The token keeps the observer; dropping it (or removeStatusObserver) ends it.
    Ref<OBObject> addStatusObserverWithFilter_notify(Filter filter, Notify notify);
    void removeStatusObserver(OBObject* token);
    // Whether device management hides explicit books (the app delegate keeps it current).
    bool explicitContentRestricted() const noexcept { return _explicitContentRestricted; }
    void setExplicitContentRestricted(bool restricted) noexcept { _explicitContentRestricted = restricted; }
    // The app, asked about the store account (held weakly).
    Ref<OBObject> storeDelegate() const { return _storeDelegate.object(); }
    void setStoreDelegate(OBObject* delegate) { _storeDelegate.set(delegate); }
    // On the main queue: whether the store account may fetch purchases, making it the primary, signed-in one
    // when it is not. The completion runs there too; without a delegate nothing stands in the way.
    void requestPrimaryAccount_completion(Ref<OBObject> account, FLLibraryAssetStatusControllerStoreDelegate::AccountCompletion completion);

    static void obRegister(OBRegistry&);

private:
    FLLibraryAssetStatusController() = default;
    struct Observer;
    void changed(const std::map<std::string, Ref<FLLibraryAssetStatus>>& before);
    int64_t computeUploadStatus() const;

    std::mutex _mutex;
    std::map<std::string, Ref<FLLibraryAssetStatus>> _statuses;
    std::vector<std::pair<Weak<OBObject>, std::shared_ptr<Observer>>> _observers;
    int64_t _uploadStatus = 0;
    std::atomic<bool> _explicitContentRestricted{false};
    OBWeakDelegate<FLLibraryAssetStatusControllerStoreDelegate> _storeDelegate;
};
