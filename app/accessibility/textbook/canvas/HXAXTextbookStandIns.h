#pragma once
// Test support: the textbook's classes these categories find by name, as
// stand-ins registered under those names when the program does not link the
// textbook (as the engine's own tests stand in for the editing interface). A
// text rep is an "HXWPRep" (every text layout's rep class here), with a highlight
// controller over cached annotations; the document's controller is an
// "HXDocumentViewController" whose canvas controller is an
// "HXInteractiveCanvasController" that records the links it is asked to follow.
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/app/RVADocumentViewController.h"
#include "platform/frameworks/rvreading/app/RVWPInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVWPRep.h"
#include "platform/frameworks/rvreading/storage/RVWPHyperlinkField.h"
#include "platform/core/OBURL.h"
#include "platform/ui/UXShapeLayer.h"

#include <string>
#include <vector>

class THXCachedAnnotation : public OBObject {
public:
    static Ref<THXCachedAnnotation> make(OBRange range, std::string note) {
        Ref<THXCachedAnnotation> a = adopt(new THXCachedAnnotation());
        a->range = range;
        a->note = std::move(note);
        return a;
    }
    OBRange annotationStorageRange() const { return range; }
    std::string annotationNote() const { return note; }
    OBRange range{};
    std::string note;
};

// The controller's cache entry: it holds the annotation.
class THXHighlightRecord : public OBObject {
public:
    Ref<OBObject> annotation() const { return held; }
    Ref<OBObject> held;
};

class THXHighlightController : public OBObject {
public:
    OBValue annotationCache() const { return OBValue(cache); }
    OBObject* parentRep() const { return rep.lock().get(); }
    Ref<OBObject> highlightAtCanvasPoint(GFPoint) { return under; }
    void showEditor(OBObject* highlight) { edited.push_back(highlight); }
    void removeCachedAnnotation(OBObject* record) {
        for (auto it = cache.begin(); it != cache.end(); ++it)
            if (it->second.object().get() == record) {
                cache.erase(it->first);
                break;
            }
    }
    void add(const std::string& uuid, Ref<OBObject> annotation) {
        Ref<THXHighlightRecord> record = adopt(new THXHighlightRecord());
        record->held = std::move(annotation);
        cache.set(uuid, OBValue(Ref<OBObject>(record)));
    }
    OBDictionary cache;
    Weak<OBObject> rep;
    Ref<OBObject> under;
    std::vector<OBObject*> edited;
};

class THXWPRep : public RVWPRep {
public:
    Ref<OBObject> highlightController() const { return highlights; }
    Ref<THXHighlightController> highlights;
};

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
        if (!obClassNamed("HXCachedAnnotation"))
            r.def<THXCachedAnnotation, OBObject>("HXCachedAnnotation")
                .exposed("annotationStorageRange", &THXCachedAnnotation::annotationStorageRange)
                .exposed("annotationNote", &THXCachedAnnotation::annotationNote);
        r.def<THXHighlightRecord, OBObject>("THXHighlightRecord").exposed("annotation", &THXHighlightRecord::annotation);
        if (!obClassNamed("HXWPHighlightController"))
            r.def<THXHighlightController, OBObject>("HXWPHighlightController")
                .exposed("annotationCache", &THXHighlightController::annotationCache)
                .exposed("parentRep", &THXHighlightController::parentRep)
                .exposed("highlightAtCanvasPoint:", &THXHighlightController::highlightAtCanvasPoint)
                .exposed("p_showEditorForHighlight:", &THXHighlightController::showEditor)
                .dispatched("p_removeCachedAnnotation:", &THXHighlightController::removeCachedAnnotation);
        if (!obClassNamed("HXWPRep"))
            r.def<THXWPRep, RVWPRep>("HXWPRep")
                .factory([] { return Ref<OBObject>(adopt(new THXWPRep())); })
                .exposed("highlightController", &THXWPRep::highlightController);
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
