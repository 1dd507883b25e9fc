#pragma once
// Serves print: the group document without quoted text or store link, in a printable formatter.

#include "app/reader/sharing/DXAnnotationGroupHTMLActivityItemProvider.h"

class DXAnnotationGroupPrintActivityItemProvider : public DXAnnotationGroupHTMLActivityItemProvider {
public:
    std::vector<std::string> supportedActivityTypes() override;
    // A printable formatter with empty markup.
    OBValue activityViewControllerPlaceholderItem(UXActivityViewController*) override;
    OBValue activityViewController_itemForActivityType(UXActivityViewController*, const std::string& type) override;
    // The parent's filling, then no quoting and the print flag.
    void populateHTMLGenerator(DXAssetHTMLGenerator* generator) override;

    static void obRegister(OBRegistry&);

protected:
    DXAnnotationGroupPrintActivityItemProvider() = default;
    friend class DXAssetActivityItemProviderSource;
};
