#pragma once
// Test support: the engine's text box of two columns on a real canvas in a
// window (`RVAAppTesting.h`), shown by the textbook's own document view
// controller over a book made in code (its pages kept off the canvas), with the
// engine's canvas and text categories and this folder's installed once, in one
// pass, as the controller installs them. The canvas controller, text reps and
// storages are the textbook's; the book view and the document navigator, which
// the document view asks by name, are the test's: they answer glossary anchors,
// follow links and give the current page. A book text is the textbook's storage
// whose annotations come from the test's annotation store.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "app/textbook/documentview/HXDocumentViewTestBook.h"
#include "app/textbook/glossary/HXModelGlossaryEntryAnchor.h"
#include "app/textbook/model/HXModelLink.h"
#include "app/textbook/annotations/HXCachedAnnotation.h"
#include "app/textbook/annotations/canvas/HXWPHighlightController.h"
#include "app/textbook/layout/reps/HXWPRep.h"
#include "app/textbook/model/HXWPAnnotationSource.h"
#include "app/textbook/model/HXWPStorage.h"
#include "platform/frameworks/rvreading/app/RVAAppTesting.h"
#include "platform/frameworks/rvreading/app/RVWPEditingController.h"
#include "platform/frameworks/rvreading/app/RVWPInteractiveCanvasController.h"
#include "platform/ui/accessibility/UXAccessibilityAttributedString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// The book view as the document view's book navigation delegate: links into the glossary are its entries.
class THXAXCanvasBookView : public hxdocumentviewtest::TBookView {
public:
    Ref<OBObject> anchorFromLink(OBObject* link) {
        auto* model = dynamic_cast<HXModelLink*>(link);
        if (!model || model->target().find("glossary") == std::string::npos) return nullptr;
        return HXModelGlossaryEntryAnchor::glossaryEntryAnchorWithGlossaryEntry(nullptr);
    }
};

// The document navigator of the open book as a test sets it: the links it is asked to follow, the page it is on.
class THXAXCanvasNavigator : public OBObject {
public:
    Ref<OBObject> linkForURL_inStorage(OBURL* url, OBObject*) {
        return url ? HXModelLink::makeWithTarget_context(url->absoluteString(), context) : nullptr;
    }
    bool followLink_animated(OBObject* link, bool) {
        auto* model = dynamic_cast<HXModelLink*>(link);
        followed.push_back(model ? model->target() : std::string());
        return true;
    }
    uint64_t currentAbsolutePageIndex() const { return page; }
    OBObject* currentContentNode() const { return node; }
    void setDelegate(OBObject*) {}
    std::vector<std::string> followed;  // the targets, in order
    uint64_t page = 0;
    RVPObjectContext* context = nullptr;
    OBObject* node = nullptr;  // the book's, which outlives the navigator's use
};

// The document view with the answers a canvas owner gives the canvas categories, as a test sets them.
class THXAXDocumentViewController : public HXDocumentViewController {
public:
    static Ref<THXAXDocumentViewController> make(RWADocument* document) { return makeDocumentViewController<THXAXDocumentViewController>(document); }
    bool clipsFrames(OBObject*) { return clip; }
    bool filtersReps(OBObject*) { return filter; }
    bool ignoresCanvas(OBObject*) { return ignore; }
    bool clip = false, filter = false, ignore = false;

private:
    friend class UXViewController;
};

inline void hxaxRegisterCanvasTestClasses() {
    static const bool once = [] {
        hxdocumentviewtest::registerTestClasses();
        OBRegistry& r = OBRegistry::shared();
        r.def<THXAXCanvasBookView, hxdocumentviewtest::TBookView>("THXAXCanvasBookView").exposed("anchorFromLink:", &THXAXCanvasBookView::anchorFromLink);
        r.def<THXAXCanvasNavigator, OBObject>("THXAXCanvasNavigator")
            .exposed("linkForURL:inStorage:", &THXAXCanvasNavigator::linkForURL_inStorage)
            .exposed("followLink:animated:", &THXAXCanvasNavigator::followLink_animated)
            .exposed("currentAbsolutePageIndex", &THXAXCanvasNavigator::currentAbsolutePageIndex)
            .exposed("currentContentNode", &THXAXCanvasNavigator::currentContentNode)
            .exposed("setDelegate:", &THXAXCanvasNavigator::setDelegate);
        using C = THXAXDocumentViewController;
        r.def<C, HXDocumentViewController>("THXAXDocumentViewController")
            .adopts("HXRVDInteractiveCanvasControllerAccessibilityDelegate")
            .exposed("hxaxShouldClipRepAccessibilityFrameToVisibleBoundsForICC:", &C::clipsFrames)
            .exposed("hxaxShouldFilterOutNonVisibleRepsForICC:", &C::filtersReps)
            .exposed("hxaxShouldIgnoreCanvasForICC:", &C::ignoresCanvas);
        return true;
    }();
    (void)once;
}

// The book's annotation store under a text: the annotations meeting a range, its clients told of changes.
class HXAXTestAnnotationStore : public OBObject, public HXWPAnnotationSource {
public:
    void addInterest(OBObject* c) override { clients.push_back(c); }
    void removeInterest(OBObject* c) override { std::erase(clients, c); }
    std::vector<Ref<OBObject>> annotationsForRange(OBRange range) override {
        std::vector<Ref<OBObject>> found;
        for (const auto& a : annotations)
            if (OBIntersectionRange(a->annotationStorageRange(), range).length) found.emplace_back(a);
        return found;
    }
    // A yellow highlight over the range, with the note when one is given.
    void add(const std::string& uuid, OBRange range, const std::string& note = {}) {
        HXCachedAnnotation::Fields f;
        f.annotationStyle = 3;
        f.annotationUuid = uuid;
        f.annotationStorageRange = range;
        if (!note.empty()) f.annotationNote = note;
        annotations.push_back(HXCachedAnnotation::makeWithFields(std::move(f)));
        changed();
    }
    void remove(const std::string& uuid) {
        std::erase_if(annotations, [&](const Ref<HXCachedAnnotation>& a) { return a->annotationUuid() == uuid; });
        changed();
    }
    void changed() {
        const std::vector<OBObject*> told = clients;
        for (OBObject* c : told) obSend<void>(c, obSel("annotationsChangedInRange:"), text);
    }
    std::vector<Ref<HXCachedAnnotation>> annotations;
    OBRange text{0, 0};  // the whole text the store annotates
    std::vector<OBObject*> clients;
};

class HXAXCanvasTest : public RVAAppTest {
protected:
    void SetUp() override {
        static bool once = [] {
            hxaxRegisterCanvasTestClasses();
            RVAccessibilityValidationCapture::setPreferences(false, false);
            RVAccessibilityInstallSafeCategories(
                {"RVDRepAccessibility", "RVDCanvasAccessibility", "RVDCanvasViewAccessibility",
                 "RVDInteractiveCanvasControllerAccessibility", "RVDShapeRepAccessibility", "RVDContainerRepAccessibility",
                 "RVWPRepAccessibility", "RVWPColumnAccessibility", "RVWPEditingControllerAccessibility", "RVWPSelectionAccessibility",
                 "RVWPInteractiveCanvasControllerAccessibility", "RVWPStorageAccessibility", "RVWPSmartFieldAccessibility",
                 "RVWPHyperlinkFieldAccessibility", "RVWPShapeRepAccessibility", "RVWPLayoutAccessibility",
                 "HXRVWPRepAccessibility", "HXRVWPHyperlinkFieldAccessibility", "HXRVWPInteractiveCanvasControllerAccessibility",
                 "HXWPRepAccessibility", "HXWPHighlightControllerAccessibility", "HXRVDInteractiveCanvasControllerAccessibility",
                 "HXInteractiveCanvasControllerAccessibility", "HXRVDRepAccessibility", "HXRVDCanvasViewAccessibility",
                 "HXRVDCanvasAccessibility", "RVDImageRepAccessibility", "HXRVDImageRepAccessibility",
                 "RVDDrawableInfoAccessibility", "HXRVDDrawableInfoAccessibility"});
            return true;
        }();
        (void)once;
        RVAAppTest::SetUp();
        showBook();
        showText(text->string());
    }
    void TearDown() override {
        if (highlightController) highlightController->teardown();
        highlightController = nullptr;
        RVAAppTest::TearDown();
        book = nullptr;  // after the controller that shows it
    }
    // The book in the textbook's document view filling the window, its own pages kept off the canvas.
    void showBook() {
        // A page the size of the window, so the canvas fills it.
        book = std::make_unique<hxdocumentviewtest::Book>(hxdocumentviewtest::BookSpec{false, true, false, {{1}}, window->bounds().size});
        document = book->document;
        navigator->context = context();
        navigator->node = book->all.front().get();
        Ref<THXAXDocumentViewController> pages = THXAXDocumentViewController::make(document.get());
        pages->setBookNavigationDelegate(bookView.get());
        pages->setBookPropertiesDelegate(bookView.get());
        pages->ensureDocumentIsLoaded();
        useViewController(pages);
        booksNavigator = Ref<OBObject>(pages->documentNavigator());
        pages->setDocumentNavigator(navigator);  // in place of the one the loaded book made
        window->layoutIfNeeded();
        OBTestPump::drain();
        pages->setPreventVisibleInfoUpdates(true);
        // The box at the canvas's own scale, at its top left: the book's pages were fitted to the window.
        icc()->setViewScale_contentOffset_clampOffset_animated(1, {0, 0}, false, false);
    }
    THXAXDocumentViewController* owner() const { return dynamic_cast<THXAXDocumentViewController*>(vc.get()); }
    // The text as a book's, in the same box: the rep's highlights are the annotation store's.
    void showBookText(std::string_view string) {
        static const bool registered = [] {
            OBRegistry::shared().def<HXAXTestAnnotationStore, OBObject>("HXAXTestAnnotationStore");
            return true;
        }();
        (void)registered;
        Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context(), false);
        Ref<RVSStyle> body = bodyStyle();
        Ref<HXWPStorage> book =
            HXWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle(context(), string, RVWPStorageKindBody, sheet.get(), body.get());
        book->setAnnotationSource(store.get());
        store->text = book->range();
        showStorage(book);
    }
    // The textbook's highlight controller over the rep, reading the annotation store.
    HXWPHighlightController* addHighlights() {
        auto* textRep = dynamic_cast<HXWPRep*>(rep);
        if (!textRep) return nullptr;
        highlightController = HXWPHighlightController::makeWithParentRep(textRep);
        textRep->setHighlightController(highlightController.get());
        return highlightController.get();
    }
    Ref<HXAXTestAnnotationStore> store = adopt(new HXAXTestAnnotationStore());
    Ref<HXWPHighlightController> highlightController;

    std::unique_ptr<hxdocumentviewtest::Book> book;
    Ref<THXAXCanvasBookView> bookView = adopt(new THXAXCanvasBookView());
    Ref<THXAXCanvasNavigator> navigator = adopt(new THXAXCanvasNavigator());
    Ref<OBObject> booksNavigator;  // the textbook's own, made as the book loaded

    RVWPInteractiveCanvasController* wpicc() const { return dynamic_cast<RVWPInteractiveCanvasController*>(icc()); }
    RVWPEditingController* editor() const { return wpicc() ? wpicc()->textEditingController() : nullptr; }

    template <class R = OBValue, class... A>
    static R ask(OBObject* object, const char* selector, A... args) {
        return obSend<R>(object, obSel(selector), args...);
    }
    static std::string words(const OBValue& spoken) { return UXAccessibilityAttributedString::plainText(spoken); }
    uint64_t indexOf(std::string_view word) const { return text->string().find(word); }
};
