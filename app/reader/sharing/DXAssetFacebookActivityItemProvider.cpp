/*
 * Supplies the limit and the activity type for Facebook shares: the inherited
 * socialBookItemProviders builds the items when the provider is expanded, and the limit is passed
 * to it at that moment.
 */
#include "app/reader/sharing/DXAssetFacebookActivityItemProvider.h"

#include "platform/core/OBRuntime.h"
#include "app/reader/sharing/VXActivityTypes.h"

OB_REGISTERS(DXAssetFacebookActivityItemProvider);

std::vector<std::string> DXAssetFacebookActivityItemProvider::supportedActivityTypes() { return {std::string(VXActivityTypePostToFacebook)}; }

uint64_t DXAssetFacebookActivityItemProvider::characterLimit() { return 63000; }

// Expansion is registered under its selector name as well, next to the protocol that promises it.
void DXAssetFacebookActivityItemProvider::obRegister(OBRegistry& r) {
    r.def<DXAssetFacebookActivityItemProvider, DXAssetActivityItemProviderSource>("DXAssetFacebookActivityItemProvider")
        .adopts("VXActivityItemSourceExpanding")
        .exposed("expandedItemProviders", &DXAssetFacebookActivityItemProvider::expandedItemProviders);
}
