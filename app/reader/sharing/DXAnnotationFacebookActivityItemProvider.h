#pragma once
// Stands for an annotation's Facebook items: the quoted selection, the excerpt heading with the citation as HTML,
// and the full store link of a store asset.

#include "app/reader/sharing/DXAnnotationSocialActivityItemProvider.h"
#include "app/reader/sharing/VXActivityItemSourceExpanding.h"

class DXAnnotationFacebookActivityItemProvider : public DXAnnotationSocialActivityItemProvider, public VXActivityItemSourceExpanding {
public:
    std::vector<std::string> supportedActivityTypes() override;
    uint64_t characterLimit() override { return 63000; }
    OBArray expandedItemProviders() override;

    static void obRegister(OBRegistry&);

protected:
    DXAnnotationFacebookActivityItemProvider() = default;
    friend class DXAssetActivityItemProviderSource;
};
