/*
 * Declares a provider that gives the share sheet a cheap placeholder and builds the document when
 * an item is asked for.
 */
#pragma once
// Serves mail: the common core's HTML document of the book, and its subject.

#include "app/reader/sharing/DXAssetActivityItemProviderSource.h"

class DXAssetHTMLActivityItemProvider : public DXAssetActivityItemProviderSource {
public:
    std::vector<std::string> supportedActivityTypes() override;
    // An empty string shows the sheet that the item is text without generating any HTML.
    OBValue activityViewControllerPlaceholderItem(UXActivityViewController*) override { return OBValue(std::string()); }
    OBValue activityViewController_itemForActivityType(UXActivityViewController*, const std::string& type) override;
    std::string activityViewController_subjectForActivityType(UXActivityViewController*, const std::string& type) override;

    static void obRegister(OBRegistry&);

protected:
    DXAssetHTMLActivityItemProvider() = default;
    // The constructor is protected, so the base class needs this friendship to create instances in
    // its factory.
    friend class DXAssetActivityItemProviderSource;
};
