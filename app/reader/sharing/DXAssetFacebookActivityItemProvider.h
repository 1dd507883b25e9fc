#pragma once
// Stands for a book's Facebook items: the check-out line within 63000 characters and the full store link.

#include "app/reader/sharing/DXAssetActivityItemProviderSource.h"
#include "app/reader/sharing/VXActivityItemSourceExpanding.h"

class DXAssetFacebookActivityItemProvider : public DXAssetActivityItemProviderSource, public VXActivityItemSourceExpanding {
public:
    std::vector<std::string> supportedActivityTypes() override;
    uint64_t characterLimit();
    OBArray expandedItemProviders() override { return socialBookItemProviders(characterLimit()); }

    static void obRegister(OBRegistry&);

protected:
    DXAssetFacebookActivityItemProvider() = default;
    friend class DXAssetActivityItemProviderSource;
};
