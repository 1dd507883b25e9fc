/*
 * Builds a document around a book description and answers a few questions about it. The factory
 * makes the temporary folder, then the root's models, then gives the root the description. The
 * title and the file path are not stored here: each is worked out on request from the root or the
 * folder.
 */
#include "HXVynDocument.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

OB_REGISTERS(HXVynDocument);

Ref<HXVynDocument> HXVynDocument::makeWithBookDescription(Ref<OBObject> description) {
    Ref<HXVynDocument> document = makeDocument<HXVynDocument>();
    document->_tempDirectory = RVUTemporaryDirectory::make();
    // Without a root the document is still returned, with its folder but no description, and
    // name() is then empty.
    if (Ref<HXDocumentRoot> root = document->hxDocumentRoot()) {
        root->makeModelsInContext();
        root->setBookDescription(std::move(description));
    }
    return document;
}

std::string HXVynDocument::fileURL() const {
    // The path is only put together here; asking for it creates no file.
    return _tempDirectory ? _tempDirectory->path() + "/document.hx-document" : std::string();
}

std::string HXVynDocument::name() const {
    Ref<HXDocumentRoot> root = hxDocumentRoot();
    Ref<OBObject> description = root ? root->bookDescription() : nullptr;
    static const OBSel titleSel = obSel("bookTitle");
    // The description is known only as an OBObject, so the title is asked for by selector.
    return description && obRespondsToSelector(description.get(), titleSel) ? obSend<std::string>(description.get(), titleSel)
                                                                            : std::string();
}

std::string HXVynDocument::documentCachePath() const {
    RVU_ASSERT_FAILURE("-[HXVynDocument documentCachePath]", "no document cache path");
    return {};
}

GFSize HXVynDocument::previewImageSize() const {
    RVU_ASSERT_FAILURE("-[HXVynDocument previewImageSize]", "no preview images");
    return {};
}

void HXVynDocument::obRegister(OBRegistry& r) {
    r.def<HXVynDocument, RWADocument>("HXVynDocument")
        .dispatched("documentRootClass", &HXVynDocument::impl_documentRootClass)
        .exposed("name", &HXVynDocument::name)
        .exposed("documentCachePath", &HXVynDocument::documentCachePath)
        .exposed("performReadUsingAccessor:", &HXVynDocument::performReadUsingAccessor)
        .exposed("loadedDocumentFromDatabase", &HXVynDocument::loadedDocumentFromDatabase)
        .exposed("documentMetadataDidChange", &HXVynDocument::documentMetadataDidChange);
}
