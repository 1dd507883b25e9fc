#pragma once
// Deletes the cache folder of one client's updatable assets, with everything
// in it, and tells the completion how that went (the removal's error, or none
// also when there was nothing to remove). The operation itself never fails.

#include "platform/frameworks/storefw/VIOperation.h"

#include <functional>
#include <string>

class OBError;
class OBRegistry;
class VSUpdatableAssetCacheManager;

class ClearAssetCacheOperation : public VIOperation {
public:
    using Completion = std::function<void(OBError*)>;
    static Ref<ClearAssetCacheOperation> initWithClientIdentifier_completion(std::string clientIdentifier, Completion completion);
    ~ClearAssetCacheOperation() override;

    VSUpdatableAssetCacheManager* cacheManager() const noexcept { return _cacheManager.get(); }

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    ClearAssetCacheOperation() = default;
    Ref<VSUpdatableAssetCacheManager> _cacheManager;
    Completion _completion;
};
