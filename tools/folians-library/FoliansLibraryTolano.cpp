/*
 * Sets program-wide state for one account, then builds two ranked sources for the caller to hand
 * to a library; the destructor undoes this. Account and host are shared, so a second instance
 * alive at once would lose both when the first ends.
 */
#include "tools/folians-library/FoliansLibraryTolano.h"

#include "app/library/datasources/FLLibraryDataSourceIdentifiers.h"
#include "app/library/datasources/tolano/FLLibraryDataSourceTolanoPreorders.h"
#include "app/library/datasources/tolano/FLLibraryDataSourceTolanoPurchases.h"
#include "app/library/datasources/tolano/FLLibraryDataSourceTolanoVLAPClientProxy.h"
#include "app/library/services/FLLibraryServicesHost.h"
#include "platform/frameworks/vxcommoncore/BCUserAccount.h"

#include <functional>

namespace {

// Listing reads the cache only: no update, no sign-in, no alert.
class CacheOnlyHost : public FLLibraryServicesHost {
public:
    bool canUpdateTolano() override { return false; }
    void presentAlertController_animated(UXAlertController*, bool) override {}
    // Answers false before returning, so the completion runs inside the caller's own request.
    void requestAuthenticationPolitely_completion(bool, std::function<void(bool)> completion) override { completion(false); }
};

CacheOnlyHost& cacheOnlyHost() {
    // Lives until program exit, so the raw pointer given to setSharedHost outlasts each
    // FoliansLibraryTolano.
    static CacheOnlyHost host;
    return host;
}

}  // namespace

FoliansLibraryTolano::FoliansLibraryTolano(uint64_t account) {
    BCUserAccount::setStoreAccountID_storeFrontIdentifier(account, std::nullopt);
    FLLibraryServicesHost::setSharedHost(&cacheOnlyHost());
    Ref<FLLibraryDataSourceTolano> purchases = FLLibraryDataSourceTolanoPurchases::make();
    Ref<FLLibraryDataSourceTolano> preorders = FLLibraryDataSourceTolanoPreorders::make();
    purchases->setRank(kFLLibraryDataSourceTolanoPurchasesRank);
    preorders->setRank(kFLLibraryDataSourceTolanoPreordersRank);
    preorders->setShouldReloadAfterAssetAdded(true);
    _sources = {purchases, preorders};
}

FoliansLibraryTolano::~FoliansLibraryTolano() {
    // Members are destroyed after this body, so _sources still keeps each source alive while the
    // shared proxy unregisters its raw pointer.
    for (const Ref<OBObject>& source : _sources)
        if (auto tolano = obCast<FLLibraryDataSourceTolano>(source))
            FLLibraryDataSourceTolanoVLAPClientProxy::sharedproxy()->unregisterDataSource(tolano.get());
    // Leaves no host at all; one set before construction is not restored.
    FLLibraryServicesHost::setSharedHost(nullptr);
    BCUserAccount::setStoreAccountID_storeFrontIdentifier(std::nullopt, std::nullopt);
}
