#pragma once
// Serves Nearshare: the excerpt text in a text file of the temporary folder, by its URL.

#include "app/reader/sharing/DXAnnotationTextActivityItemProvider.h"

class DXAnnotationNearshareTextActivityItemProvider : public DXAnnotationTextActivityItemProvider {
public:
    std::vector<std::string> supportedActivityTypes() override;
    OBValue activityViewControllerPlaceholderItem(UXActivityViewController*) override;
    // The file's URL; none when it cannot be written.
    OBValue activityViewController_itemForActivityType(UXActivityViewController*, const std::string& type) override;

    static void obRegister(OBRegistry&);

protected:
    DXAnnotationNearshareTextActivityItemProvider() = default;
    friend class DXAssetActivityItemProviderSource;
};
