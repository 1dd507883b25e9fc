#pragma once
// Test support: the engine's text box of two columns on a real canvas in a
// window (`RVAAppTesting.h`), with the engine's canvas and text categories and
// this folder's installed once, in one pass, as the controller installs them;
// the text reps are the textbook's own, the document's controller and canvas
// controller the textbook's by name (`HXAXTextbookStandIns.h`). A book text is
// the textbook's storage whose annotations come from the test's annotation store.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "app/accessibility/textbook/canvas/HXAXTextbookStandIns.h"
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
#include <string>
#include <vector>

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
            hxaxRegisterTextbookStandIns();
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
        THXCanvasOwnerAnswers::clip = THXCanvasOwnerAnswers::filter = THXCanvasOwnerAnswers::ignore = false;
        RVAAppTest::SetUp();
        useViewController(THXDocumentViewController::make(document.get()));
        showText(text->string());
    }
    void TearDown() override {
        if (highlightController) highlightController->teardown();
        highlightController = nullptr;
        RVAAppTest::TearDown();
    }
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

    THXInteractiveCanvasController* bookICC() const { return dynamic_cast<THXInteractiveCanvasController*>(icc()); }

    RVWPInteractiveCanvasController* wpicc() const { return dynamic_cast<RVWPInteractiveCanvasController*>(icc()); }
    RVWPEditingController* editor() const { return wpicc() ? wpicc()->textEditingController() : nullptr; }

    template <class R = OBValue, class... A>
    static R ask(OBObject* object, const char* selector, A... args) {
        return obSend<R>(object, obSel(selector), args...);
    }
    static std::string words(const OBValue& spoken) { return UXAccessibilityAttributedString::plainText(spoken); }
    uint64_t indexOf(std::string_view word) const { return text->string().find(word); }
};
