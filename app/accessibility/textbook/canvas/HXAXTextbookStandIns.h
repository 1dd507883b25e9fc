#pragma once
// Test support: the document's controller is an "HXDocumentViewController"
// whose canvas controller is an "HXInteractiveCanvasController" that records the
// links it is asked to follow, registered under those names while the program
// does not link the document view. Text reps are the textbook's real "HXWPRep"
// (every text layout's rep class here).
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/app/RVADocumentViewController.h"
#include "platform/frameworks/rvreading/app/RVWPInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/storage/RVWPHyperlinkField.h"
#include "platform/core/OBURL.h"
#include "platform/ui/UXShapeLayer.h"

#include <string>
#include <vector>

class THXModelGlossaryEntryAnchor : public OBObject {};

class THXInteractiveCanvasController : public RVWPInteractiveCanvasController {
public:
    static Ref<THXInteractiveCanvasController> make() {
        Ref<THXInteractiveCanvasController> c = adopt(new THXInteractiveCanvasController());
        c->setUp();
        return c;
    }
    void handleHyperlink(OBObject* field, OBObject* rep) { followed.emplace_back(field, rep); }
    // The field stands for its link here; the document's controller reads its URL.
    Ref<OBObject> linkForHyperlinkField(OBObject* field) { return Ref<OBObject>(field); }
    Ref<OBObject> documentNavigator() { return navigator; }
    std::vector<std::pair<OBObject*, OBObject*>> followed;
    Ref<OBObject> navigator;
};

class THXPageNavigator : public OBObject {
public:
    uint64_t currentAbsolutePageIndex() const { return page; }
    uint64_t page = 0;
};

// The document's answers to its canvas controller's three questions, as a test sets them.
struct THXCanvasOwnerAnswers {
    static inline bool clip = false, filter = false, ignore = false;
};

class THXDocumentViewController : public RVADocumentViewController {
public:
    bool clipsFrames(OBObject*) { return THXCanvasOwnerAnswers::clip; }
    bool filtersReps(OBObject*) { return THXCanvasOwnerAnswers::filter; }
    bool ignoresCanvas(OBObject*) { return THXCanvasOwnerAnswers::ignore; }
    static Ref<THXDocumentViewController> make(RWADocument* document) { return makeDocumentViewController<THXDocumentViewController>(document); }
    std::string iccClassName() { return "HXInteractiveCanvasController"; }
    // Links into the glossary are the glossary's entries.
    Ref<OBObject> anchorFromLink(OBObject* link) {
        auto* field = dynamic_cast<RVWPHyperlinkField*>(link);
        if (!field || !field->url() || field->url()->absoluteString().find("glossary") == std::string::npos) return nullptr;
        return adopt(new THXModelGlossaryEntryAnchor());
    }

private:
    friend class UXViewController;
};

inline void hxaxRegisterTextbookStandIns() {
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        if (!obClassNamed("HXModelGlossaryEntryAnchor")) r.def<THXModelGlossaryEntryAnchor, OBObject>("HXModelGlossaryEntryAnchor");
        r.def<THXPageNavigator, OBObject>("THXPageNavigator").exposed("currentAbsolutePageIndex", &THXPageNavigator::currentAbsolutePageIndex);
        if (!obClassNamed("HXInteractiveCanvasController"))
            r.def<THXInteractiveCanvasController, RVWPInteractiveCanvasController>("HXInteractiveCanvasController")
                .factory([] { return Ref<OBObject>(THXInteractiveCanvasController::make()); })
                .exposed("handleHyperlink:hitRep:", &THXInteractiveCanvasController::handleHyperlink)
                .exposed("linkForHyperlinkField:", &THXInteractiveCanvasController::linkForHyperlinkField)
                .exposed("documentNavigator", &THXInteractiveCanvasController::documentNavigator);
        if (!obClassNamed("HXDocumentViewController"))
            r.def<THXDocumentViewController, RVADocumentViewController>("HXDocumentViewController")
                .dispatched("interactiveCanvasControllerClassName", &THXDocumentViewController::iccClassName)
                .exposed("anchorFromLink:", &THXDocumentViewController::anchorFromLink)
                .adopts("HXRVDInteractiveCanvasControllerAccessibilityDelegate")
                .exposed("hxaxShouldClipRepAccessibilityFrameToVisibleBoundsForICC:", &THXDocumentViewController::clipsFrames)
                .exposed("hxaxShouldFilterOutNonVisibleRepsForICC:", &THXDocumentViewController::filtersReps)
                .exposed("hxaxShouldIgnoreCanvasForICC:", &THXDocumentViewController::ignoresCanvas);
        // Every text the canvas shows is a textbook text rep.
        obClassNamed("RVWPLayout")->replaceMethod(obSel("repClassOverride"), obImpFromFunction(+[](OBObject*, OBSel) { return obClassNamed("HXWPRep"); }));
        return true;
    }();
    (void)once;
}
