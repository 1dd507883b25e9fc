#pragma once
// Removes one client's old updatable-asset files: of its cached manifests,
// the current one, the four of the highest versions and any younger than ten
// days stay; of the asset files, those the kept manifests name and any younger
// than ten days stay. A file's age is from the earlier of its birth and its
// last change (each is written once). Files go only from inside their own
// folder, a link as itself. The first failure ends the collection.

#include "platform/frameworks/storefw/VIOperation.h"

#include <functional>
#include <string>

class OBError;
class OBRegistry;
class VSUpdatableAssetCacheManager;

class GarbageCollectAssetsOperation : public VIOperation {
public:
    using Completion = std::function<void(OBError* error)>;
    static constexpr double minimumAge = 864000;
    static constexpr size_t keptManifests = 4;

    static Ref<GarbageCollectAssetsOperation> initWithClientIdentifier_completion(std::string clientIdentifier, Completion completion);
    ~GarbageCollectAssetsOperation() override;

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    GarbageCollectAssetsOperation() = default;
    Ref<OBError> _collect();
    void _finishWithError(OBError* error);

    Ref<VSUpdatableAssetCacheManager> _cacheManager;
    Completion _completion;
};
