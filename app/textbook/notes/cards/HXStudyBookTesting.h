/*
 * Builds a whole open book for one test and tears it down again. Constructing a StudyBook
 * registers the test classes, writes the package to a temporary folder, reads it into a document
 * root and supplies an annotation provider before the root is told that it has loaded. The helpers
 * then reach lessons by index and make highlights through the controller the root holds. On
 * destruction the root is closed and its pending work finished while the context, provider and
 * folder still exist.
 */
#pragma once
// For the deck and study screen tests: a book read from a package written in the test, opened as the
// reader opens it, its annotations in a real store file and made through the book's annotation controller.

#include "app/import/textbook/PFQWTesting.h"
#include "app/textbook/annotations/HXAnnotationCache.h"
#include "app/textbook/annotations/HXAnnotationController.h"
#include "app/textbook/annotations/HXCachedAnnotation.h"
#include "app/textbook/model/HXBookDescription.h"
#include "app/textbook/model/HXBookUserDefaults.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXDocumentProperties.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXNavigationUnit.h"
#include "app/textbook/model/HXOrivanePubController.h"
#include "app/textbook/model/HXPresentationType.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"

// Declared by hand, so a test that builds a StudyBook has to link the libraries that define them.
void obRegisterLibrary_app_import_textbook(OBRegistry&);
void obRegisterLibrary_app_import_css(OBRegistry&);
void obRegisterLibrary_app_textbook_glossary(OBRegistry&);

namespace studybooktest {

// The asset behind the book description. It is a plain OBObject whose answers are reached through
// the selectors registered below, so a new answer needs both a method here and an exposed line
// there. The URL is a fixed path, not the temporary folder the package is read from.
class TStudyAsset : public OBObject {
public:
    Ref<OBURL> url() const { return OBURL::fileURLWithPath_isDirectory("/books/Cells.folians", true); }
    std::string assetID() const { return "CELLS-1"; }
    bool isManagedBook() const { return false; }
};

class TStudyBookVersion : public OBObject {
public:
    std::string versionString() const { return "1.0"; }
};

inline void registerStudyDoubles() {
    // The static's initialiser runs once per process, so any number of StudyBooks can call this
    // without registering the classes twice.
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TStudyAsset, OBObject>("TStudyAsset")
            .exposed("url", &TStudyAsset::url)
            .exposed("assetID", &TStudyAsset::assetID)
            .exposed("isManagedBook", &TStudyAsset::isManagedBook);
        r.def<TStudyBookVersion, OBObject>("TStudyBookVersion").exposed("versionString", &TStudyBookVersion::versionString);
        // The book's own serialisation manager decides: its records are of the open version, so it stays online.
        obRegisterLibrary_app_textbook_glossary(r);  // the root makes its glossary and its controller by name
        obRegisterLibrary_app_import_textbook(r);  // the importer's folders come after the textbook's
        obRegisterLibrary_app_import_css(r);
        return true;
    }();
    (void)once;
}

// Members are destroyed in reverse order: the controller, provider and root let go before the
// context and the folder that holds the store file. Keep folder first and context ahead of root,
// which is made with it.
struct StudyBook {
    Ref<RVUTemporaryDirectory> folder = RVUTemporaryDirectory::make();
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    Ref<DXAnnotationProvider> provider;
    Ref<HXAnnotationController> controller;

    explicit StudyBook(const textbookfixture::Package& written = textbookfixture::contentPackage()) {
        registerStudyDoubles();
        const std::string package = textbookfixture::write(written, folder->path() + "/book.folians");
        Ref<OBError> error;
        HXOrivanePubController::readAppPubFileToDocumentRoot_url_error(root.get(), package, &error);
        root->setBookDescription(HXBookDescription::makeWithAsset_summary(adopt(new TStudyAsset()), {}));
        root->properties()->setBookVersion(adopt(new TStudyBookVersion()));
        provider = DXAnnotationProvider::makeWithStorePath(folder->path() + "/DXAnnotations.sqlite", nullptr);
        // Supplied before documentDidLoad(), so that the provider is already in place when the
        // load is announced.
        root->setSuppliedAnnotationProvider(provider);
        root->documentDidLoad();
        // The highlight helpers call through this pointer, so they need the root's controller to
        // be an HXAnnotationController; for another class the cast gives null.
        controller = Ref<HXAnnotationController>(dynamic_cast<HXAnnotationController*>(root->annotationController().get()));
    }
    ~StudyBook() {
        // Closing comes first, then the wait for content loads already queued, then the pump,
        // which runs what those loads left for it. All this happens before any member is released.
        root->willClose();
        root->contentLoadOperationQueue()->waitUntilAllOperationsAreFinished();
        OBTestPump::drain();
    }
    HXNavigationUnit* chapter(size_t i = 0) const { return root->navigationModel()->navigationUnits().at(i).get(); }
    // Looks in the first chapter only: lesson(1) is the second content node of navigation unit 0.
    HXModelContentNode* lesson(size_t i) const { return chapter()->contentNodes().at(i).get(); }
    HXWPStorage* storage(size_t i) const {
        return lesson(i)->bodyStorageForPresentationType(HXPresentationType::paginatedPresentationTypeInContext(context.get()).get()).get();
    }
    // A highlight of the lesson's text in the style, with the note when one is given.
    Ref<HXCachedAnnotation> highlight(size_t lessonIndex, OBRange range, int32_t style, const std::string& note = {}) {
        return highlightIn(lesson(lessonIndex), range, style, note);
    }
    Ref<HXCachedAnnotation> highlightIn(HXModelContentNode* node, OBRange range, int32_t style, const std::string& note = {}) {
        HXWPStorage* body = node->bodyStorageForPresentationType(HXPresentationType::paginatedPresentationTypeInContext(context.get()).get()).get();
        Ref<HXCachedAnnotation> a = controller->addAnnotationForStorage_range_contentNode_style_undoContext(body, range, node, style, {});
        // The note is a second step on a highlight that already exists, and the annotation
        // returned by that step replaces the first one. An empty note skips it.
        if (a && !note.empty()) a = controller->modifyAnnotation_withNoteText_undoContext(a.get(), note, {});
        return a;
    }
    // A highlight of the first place the text stands in the node's body.
    Ref<HXCachedAnnotation> highlightText(HXModelContentNode* node, const std::string& text, int32_t style, const std::string& note = {}) {
        HXWPStorage* body = node->bodyStorageForPresentationType(HXPresentationType::paginatedPresentationTypeInContext(context.get()).get()).get();
        // With a body of "The cell wall" and the text "cell", at is 4 and the range is {4, 4}. A
        // missing body and a text that is not found both end in null, with no annotation made.
        const size_t at = body ? body->string().find(text) : std::string::npos;
        if (at == std::string::npos) return nullptr;
        return highlightIn(node, {at, text.size()}, style, note);
    }
};

}  // namespace studybooktest
