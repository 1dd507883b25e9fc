#pragma once
// The cache of one client's updatable assets: a folder of its own below the
// daemon's caches, named by the client's identifier. Only the folder is kept
// here; what goes inside belongs to the assets' service.

#include "platform/core/OBObject.h"
#include "platform/core/OBURL.h"

#include <string>

class OBRegistry;

class VSUpdatableAssetCacheManager : public OBObject {
public:
    static Ref<VSUpdatableAssetCacheManager> initWithClientIdentifier(std::string clientIdentifier);
    ~VSUpdatableAssetCacheManager() override;

    const std::string& clientIdentifier() const noexcept { return _clientIdentifier; }
    // "…/Library/Caches/com.orivane.vendord/UpdatableAssets/<client>" under the device root; none for an
    // identifier that is not one plain name (it would name another folder).
    Ref<OBURL> cacheRoot() const;

    static void obRegister(OBRegistry&);

private:
    VSUpdatableAssetCacheManager() = default;
    std::string _clientIdentifier;
};
