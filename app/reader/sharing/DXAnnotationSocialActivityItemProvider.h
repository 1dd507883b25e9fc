#pragma once
// The base of the social annotation providers: the quoted selection within the service's length.

#include "app/reader/sharing/DXAnnotationActivityItemProviderSource.h"

class DXAnnotationSocialActivityItemProvider : public DXAnnotationActivityItemProviderSource {
public:
    std::vector<std::string> supportedActivityTypes() override;
    // Unlimited here; each service sets its own.
    virtual uint64_t characterLimit() { return kDXActivityItemProviderUnlimited; }
    // The selection cut to the limit (never inside a character) and enclosed in quotation marks.
    std::string text() override;

    static void obRegister(OBRegistry&);

protected:
    DXAnnotationSocialActivityItemProvider() = default;
    friend class DXAssetActivityItemProviderSource;
};
