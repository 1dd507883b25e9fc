#pragma once
// The excerpt text for the activities of other applications only.

#include "app/reader/sharing/DXAnnotationTextActivityItemProvider.h"

class DXAnnotationGenericTextActivityItemProvider : public DXAnnotationTextActivityItemProvider {
public:
    // Only types that are none of the built-in ones.
    bool supportsActivityType(const std::string& type) override;

    static void obRegister(OBRegistry&);

protected:
    DXAnnotationGenericTextActivityItemProvider() = default;
    friend class DXAssetActivityItemProviderSource;
};
