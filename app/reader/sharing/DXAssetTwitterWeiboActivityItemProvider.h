#pragma once
// Stands for a book's Twitter and Weibo items: the check-out line within 115 characters for a store asset
// (the attached link takes the other 25) or 140, and the full store link.

#include "app/reader/sharing/DXAssetActivityItemProviderSource.h"
#include "app/reader/sharing/VXActivityItemSourceExpanding.h"

class DXAssetTwitterWeiboActivityItemProvider : public DXAssetActivityItemProviderSource, public VXActivityItemSourceExpanding {
public:
    std::vector<std::string> supportedActivityTypes() override;
    uint64_t characterLimit();
    OBArray expandedItemProviders() override { return socialBookItemProviders(characterLimit()); }

    static void obRegister(OBRegistry&);

protected:
    DXAssetTwitterWeiboActivityItemProvider() = default;
    friend class DXAssetActivityItemProviderSource;
};
