#pragma once
// The engine document of one opened textbook: it makes the book's document
// root in its own context and hands it the book description. It is never read
// from or saved to a file; its temporary folder lives as long as it does.

#include "app/textbook/model/HXDocumentRoot.h"
#include "platform/draw/geometry/GFGeometry.h"
#include "platform/frameworks/rvreading/persistence/RWADocument.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"

class OBRegistry;

class HXVynDocument : public RWADocument {
public:
    // "initWithBookDescription:"
    static Ref<HXVynDocument> makeWithBookDescription(Ref<OBObject> description);

    Ref<HXDocumentRoot> hxDocumentRoot() const { return obCast<HXDocumentRoot>(documentRoot()); }
    const Ref<RVUTemporaryDirectory>& tempDirectory() const noexcept { return _tempDirectory; }
    // The document's place: the engine's document type inside its temporary folder.
    std::string fileURL() const;
    // The description's "bookTitle".
    std::string name() const;
    std::string documentCachePath() const;  // reported: none
    GFSize previewImageSize() const;         // reported: zero
    void performReadUsingAccessor(OBObject*) {}
    void loadedDocumentFromDatabase() {}
    void documentMetadataDidChange() {}

    static void obRegister(OBRegistry&);

private:
    friend class RWADocument;
    HXVynDocument() = default;
    std::string impl_documentRootClass() { return "HXDocumentRoot"; }

    Ref<RVUTemporaryDirectory> _tempDirectory;
};
