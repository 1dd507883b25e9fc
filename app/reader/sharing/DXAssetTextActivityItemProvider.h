#pragma once
// Serves message and copy: the check-out line and, for a store asset, its store link (the short one first).

#include "app/reader/sharing/DXAssetActivityItemProviderSource.h"

class DXAssetTextActivityItemProvider : public DXAssetActivityItemProviderSource {
public:
    std::vector<std::string> supportedActivityTypes() override;
    // The class name, as a string.
    OBValue activityViewControllerPlaceholderItem(UXActivityViewController*) override;
    OBValue activityViewController_itemForActivityType(UXActivityViewController*, const std::string& type) override;

    static void obRegister(OBRegistry&);

protected:
    DXAssetTextActivityItemProvider() = default;
    friend class DXAssetActivityItemProviderSource;
};
