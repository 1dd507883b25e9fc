/*
 * Answers a PDF's title and author through the reader plug-in interface. The reader opens the
 * document, copies both texts into a helper and lets the document go; the helper then answers from
 * its copies alone.
 */
#include "FoliansLibraryPdfReader.h"

#include "app/reader/registry/engine/DXAssetEngineKeys.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/pdf/GFPDFDocument.h"
#include "platform/pdf/GFPDFObject.h"

namespace {

// A PDF's own title and author, as its document information gives them.
class FoliansLibraryPdfHelper : public OBObject, public DXHelper {
public:
    std::string title, author;
    Ref<OBObject> helperCoverImage() override { return {}; }
    void helperViewControllerWithOptions_completion(const OBDictionary&, DXViewControllerCompletion completion) override {
        // Calls back with an error straight away, so a caller waiting for a view controller is not
        // left without an answer.
        if (completion) completion(nullptr, OBError::make("FoliansLibrary", 1, "This tool reads no PDF pages"));
    }
    OBValue helperMetadataForKey(const std::string& key) override {
        const std::string& text = key == DXHelperStringMetadataTitleKey ? title
                                  : key == DXHelperStringMetadataAuthorKey ? author
                                                                           : std::string();
        // A missing text and an unknown key both give an empty value, not an empty string, so a
        // caller can tell that there is no title.
        return text.empty() ? OBValue() : OBValue(text);
    }
    void helperDeletePersistentCache() override {}
    void helperUpdateCachedURLTo(OBURL*) override {}
};

// Gives an empty string when the document has no information, the key is absent or its value is
// not a string.
std::string infoText(const Ref<GFPDFObject>& info, std::string_view key) {
    Ref<GFPDFObject> value = info ? info->objectForKey(key) : nullptr;
    return value && value->isString() ? value->text() : std::string();
}

}  // namespace

Ref<FoliansLibraryPdfReader> FoliansLibraryPdfReader::make() {
    // The classes are registered once per process, however many readers are made. The constructor
    // is private, so registration comes before any reader exists.
    static bool registered = [] {
        OBRegistry::shared().def<FoliansLibraryPdfReader, OBObject>("FoliansLibraryPdfReader").adopts("DXPlugin");
        OBRegistry::shared().def<FoliansLibraryPdfHelper, OBObject>("FoliansLibraryPdfHelper").adopts("DXHelper");
        return true;
    }();
    (void)registered;
    return adopt(new FoliansLibraryPdfReader());
}

Ref<OBObject> FoliansLibraryPdfReader::helperForURL_withOptions(OBURL* url, const OBDictionary&) {
    Ref<GFPDFDocument> document = url ? GFPDFDocument::makeWithPath(url->path()) : nullptr;
    if (!document) return {};
    Ref<FoliansLibraryPdfHelper> helper = adopt(new FoliansLibraryPdfHelper());
    Ref<GFPDFObject> info = document->info();
    helper->title = infoText(info, "Title");
    helper->author = infoText(info, "Author");
    return helper;
}
