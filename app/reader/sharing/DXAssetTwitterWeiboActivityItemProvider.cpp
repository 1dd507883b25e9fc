/*
 * Serves two networks with one provider, whose text limit depends on whether the book is in the
 * store; the limit is worked out when the provider is expanded.
 */
#include "app/reader/sharing/DXAssetTwitterWeiboActivityItemProvider.h"

#include "platform/core/OBRuntime.h"
#include "app/reader/sharing/VXActivityTypes.h"

OB_REGISTERS(DXAssetTwitterWeiboActivityItemProvider);

std::vector<std::string> DXAssetTwitterWeiboActivityItemProvider::supportedActivityTypes() { return {std::string(VXActivityTypePostToTwitter), std::string(VXActivityTypePostToWeibo)}; }

// A book with the store id "1001" gets 115, while an id such as "000" makes no store asset and
// gets 140.
uint64_t DXAssetTwitterWeiboActivityItemProvider::characterLimit() { return isStoreAsset() ? 115 : 140; }

void DXAssetTwitterWeiboActivityItemProvider::obRegister(OBRegistry& r) {
    r.def<DXAssetTwitterWeiboActivityItemProvider, DXAssetActivityItemProviderSource>("DXAssetTwitterWeiboActivityItemProvider")
        .adopts("VXActivityItemSourceExpanding")
        .exposed("expandedItemProviders", &DXAssetTwitterWeiboActivityItemProvider::expandedItemProviders);
}
