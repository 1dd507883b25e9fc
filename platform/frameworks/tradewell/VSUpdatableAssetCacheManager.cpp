#include "platform/frameworks/tradewell/VSUpdatableAssetCacheManager.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBRuntime.h"
#include "platform/system/PSDeviceServiceState.h"

OB_REGISTERS(VSUpdatableAssetCacheManager);

Ref<VSUpdatableAssetCacheManager> VSUpdatableAssetCacheManager::initWithClientIdentifier(std::string clientIdentifier) {
    Ref<VSUpdatableAssetCacheManager> manager = adopt(new VSUpdatableAssetCacheManager());
    manager->_clientIdentifier = std::move(clientIdentifier);
    return manager;
}

VSUpdatableAssetCacheManager::~VSUpdatableAssetCacheManager() = default;

Ref<OBURL> VSUpdatableAssetCacheManager::cacheRoot() const {
    if (!PSDeviceServiceState::isPlainFileName(_clientIdentifier)) return nullptr;
    return OBURL::fileURLWithPath_isDirectory(OBDeviceRoot::path() + "/var/mobile/Library/Caches/com.orivane.vendord/UpdatableAssets/" + _clientIdentifier,
                                              true);
}

void VSUpdatableAssetCacheManager::obRegister(OBRegistry& r) {
    r.def<VSUpdatableAssetCacheManager, OBObject>("VSUpdatableAssetCacheManager")
        .classMethod("initWithClientIdentifier:", &VSUpdatableAssetCacheManager::initWithClientIdentifier)
        .exposed("cacheRoot", &VSUpdatableAssetCacheManager::cacheRoot);
}
