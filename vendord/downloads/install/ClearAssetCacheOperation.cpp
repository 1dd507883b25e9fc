#include "vendord/downloads/install/ClearAssetCacheOperation.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSUpdatableAssetCacheManager.h"

#include <filesystem>
#include <sys/stat.h>

OB_REGISTERS(ClearAssetCacheOperation);

Ref<ClearAssetCacheOperation> ClearAssetCacheOperation::initWithClientIdentifier_completion(std::string clientIdentifier, Completion completion) {
    Ref<ClearAssetCacheOperation> operation = adopt(new ClearAssetCacheOperation());
    operation->_cacheManager = VSUpdatableAssetCacheManager::initWithClientIdentifier(std::move(clientIdentifier));
    operation->_completion = std::move(completion);
    return operation;
}

ClearAssetCacheOperation::~ClearAssetCacheOperation() = default;

void ClearAssetCacheOperation::run() {
    Ref<OBError> failure;
    Ref<OBURL> root = _cacheManager->cacheRoot();
    // Without a trailing "/", so a link in the folder's place is looked at itself.
    std::string path = root ? root->path() : std::string();
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    struct stat st{};
    if (!root) {
        // An identifier that is not one plain name names no cache of its own: nothing is removed.
        failure = VSError(VSErrorUnknown, "The client's identifier names no asset cache.");
    } else if (::lstat(path.c_str(), &st) == 0) {
        // A link in the cache's place is removed, never followed.
        std::error_code error;
        std::filesystem::remove_all(path, error);
        if (error) failure = OBError::make(std::string(OBPOSIXErrorDomain), error.value(), OBDictionary{{"path", path}});
    }
    if (failure) VSDebugLog(1, "ClearAssetCacheOperation: Could not clear asset cache for %@: %@", _cacheManager->clientIdentifier(), failure);
    Completion completion = std::exchange(_completion, nullptr);
    if (completion) completion(failure.get());
}

void ClearAssetCacheOperation::obRegister(OBRegistry& r) { r.def<ClearAssetCacheOperation, VIOperation>("ClearAssetCacheOperation"); }
