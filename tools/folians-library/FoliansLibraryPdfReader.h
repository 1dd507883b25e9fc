#pragma once
// The reader plug-in folians-library takes PDFs with until the app's PDF
// reader is there: it answers a PDF's title and author from its document
// information and declines what the PDF layer cannot open. Nothing else of a
// reader (no view controller, no cover).

#include "app/reader/registry/DXHelper.h"
#include "app/reader/registry/DXPlugin.h"

#include "platform/core/OBObject.h"

class FoliansLibraryPdfReader : public OBObject, public DXPlugin {
public:
    static Ref<FoliansLibraryPdfReader> make();

    std::string associatedAssetType() override { return "com.adobe.pdf"; }
    std::vector<std::string> supportedFileExtensions() override { return {"pdf"}; }
    std::vector<std::string> supportedUrlSchemes() override { return {}; }
    // None for a file the PDF layer cannot open.
    Ref<OBObject> helperForURL_withOptions(OBURL* url, const OBDictionary& options) override;
    Ref<OBObject> proofingHelperForMetadata(const OBDictionary&) override { return {}; }
    Ref<OBObject> sharedAnnotationProvider() override { return {}; }
    void setSharedAnnotationProvider(Ref<OBObject>) override {}

private:
    FoliansLibraryPdfReader() = default;
};
