#pragma once
// Stands for an annotation's Twitter and Weibo items: the quoted selection cut so that, with the attribution
// and the short link of a store asset, it stays within 140 characters; the full link goes separately when
// there is no short one.

#include "app/reader/sharing/DXAnnotationSocialActivityItemProvider.h"
#include "app/reader/sharing/VXActivityItemSourceExpanding.h"

class DXAnnotationTwitterWeiboActivityItemProvider : public DXAnnotationSocialActivityItemProvider, public VXActivityItemSourceExpanding {
public:
    std::vector<std::string> supportedActivityTypes() override;
    uint64_t characterLimit() override;
    std::string text() override;
    OBArray expandedItemProviders() override;

    static void obRegister(OBRegistry&);

protected:
    DXAnnotationTwitterWeiboActivityItemProvider() = default;
    friend class DXAssetActivityItemProviderSource;
};
