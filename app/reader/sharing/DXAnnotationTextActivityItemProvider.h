#pragma once
// Serves message and copy: the quoted selection with the excerpt line, the citation and the copyright line,
// and for a store asset the invitation with the link; a selection of at most three words goes alone.

#include "app/reader/sharing/DXAnnotationActivityItemProviderSource.h"

class DXAnnotationTextActivityItemProvider : public DXAnnotationActivityItemProviderSource {
public:
    std::vector<std::string> supportedActivityTypes() override;
    OBValue activityViewControllerPlaceholderItem(UXActivityViewController*) override;
    OBValue activityViewController_itemForActivityType(UXActivityViewController*, const std::string& type) override;
    // The excerpt text itself.
    std::string excerptText();

    static void obRegister(OBRegistry&);

protected:
    DXAnnotationTextActivityItemProvider() = default;
    friend class DXAssetActivityItemProviderSource;
};
