#pragma once
// Serves print: its parent's document in a printable formatter.

#include "app/reader/sharing/DXAnnotationHTMLActivityItemProvider.h"

class DXAnnotationPrintActivityItemProvider : public DXAnnotationHTMLActivityItemProvider {
public:
    std::vector<std::string> supportedActivityTypes() override;
    // A printable formatter with empty markup.
    OBValue activityViewControllerPlaceholderItem(UXActivityViewController*) override;
    OBValue activityViewController_itemForActivityType(UXActivityViewController*, const std::string& type) override;

    static void obRegister(OBRegistry&);

protected:
    DXAnnotationPrintActivityItemProvider() = default;
    friend class DXAssetActivityItemProviderSource;
};
