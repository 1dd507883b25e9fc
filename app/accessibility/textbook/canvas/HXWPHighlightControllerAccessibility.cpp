// The highlight controller tells its text rep whenever its highlights change, so the rep's
// highlights rotor is rebuilt on the next request; and it shows a highlight's editor and finds
// the highlight at a canvas point for the rotor's items, each guarded.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "app/accessibility/engine/text/RVWPTextAccessibilitySupport.h"
#include "app/textbook/annotations/HXHighlight.h"
#include "app/textbook/annotations/HXHighlightLine.h"
#include "app/textbook/annotations/canvas/HXHighlightControllerCachedAnnotation.h"
#include "platform/core/OBBoxing.h"
#include "platform/core/OBValue.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBThread.h"

namespace {

OBClass* category = nullptr;

void annotationsDidChange(OBObject* self, OBSel) {
    Ref<OBObject> rep = rvaxValueForKey(self, "parentRep").object();
    if (OBObject* text = rep ? rvaxTextCast("HXWPRepAccessibility", rep.get(), false) : nullptr)
        obSend<void>(text, obSel("hxaxHighlightsDidChange"));
}

// The controller's own operation, then the rep told.
template <class R, class... A>
R thenTell(OBObject* self, OBSel sel, A... args) {
    if constexpr (std::is_void_v<R>) {
        RVAccessibilitySuper<void>(category, self, sel, args...);
        annotationsDidChange(self, {});
    } else {
        R answer = RVAccessibilitySuper<R>(category, self, sel, args...);
        annotationsDidChange(self, {});
        return answer;
    }
}

OBDictionary annotationCache(OBObject* self, OBSel) {
    const OBValue cache = rvaxValueForKey(self, "annotationCache");
    if (cache.isDictionary()) return cache.dictionary();
    if (!cache.isNull() && RVAccessibilityShouldPerformValidationChecks())
        RVAccessibilityReportAfterLaunch("Failed to cast object <%@: %p> as class %@", cache, self, "OBDictionary");
    return {};
}

void showEditor(OBObject* self, OBSel, OBObject* highlight) {
    rvaxTextGuarded([&] { obSendBoxed(self, obSel("p_showEditorForHighlight:"), {OBValue(Ref<OBObject>(highlight))}); });
}

Ref<OBObject> highlightAtPoint(OBObject* self, OBSel, GFPoint point) {
    Ref<OBObject> found;
    if (!rvaxTextGuarded([&] { found = obSendBoxed(self, obSel("highlightAtCanvasPoint:"), {obBox(point)}).object(); })) return nullptr;
    return found;
}

void updateCachedAnnotations(OBObject* self, OBSel sel) {
    RVAccessibilitySuper<void>(category, self, sel);
    // Off the main thread the rep's items are left: only the main thread touches them.
    if (OBThread::isMainThread()) annotationsDidChange(self, {});
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXWPHighlightControllerAccessibility);

void obRegisterHXWPHighlightControllerAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXWPHighlightControllerAccessibility", "HXWPHighlightController", "RVAccessibilitySafeCategory");
    // The replaced operations take the controller's own types: a send checks the call's shape.
    using Highlight = HXHighlight*;
    using Record = HXHighlightControllerCachedAnnotation*;
    d.method("hxaxAnnotationCache", &annotationCache)
        .method("hxaxShowEditorForHighlight:", &showEditor)
        .method("hxaxHighlightAtCanvasPoint:", &highlightAtPoint)
        .method("_hxaxAnnotationsDidChange", &annotationsDidChange)
        .method("p_addHighlight:forCachedAnnotation:", &thenTell<void, Highlight, Record>)
        .method("p_clearAnnotationCache", &thenTell<void>)
        .method("p_removeCachedAnnotation:", &thenTell<void, Record>)
        .method("p_removeHighlightForCachedAnnotation:", &thenTell<void, Record>)
        .method("p_removeNoteForCachedAnnotation:", &thenTell<void, Record>)
        .method("p_setLineProperties:fromRange:isUnderline:", &thenTell<bool, HXHighlightLine*, OBRange, bool>)
        .method("p_updateHighlight:toRange:rect:", &thenTell<bool, Highlight, OBRange, GFRect>)
        .method("p_updateMarginNoteForCachedAnnotation:", &thenTell<void, Record>)
        .method("p_updateMarginNoteForHighlight:", &thenTell<void, Highlight>)
        .method("updateCachedAnnotations", &updateCachedAnnotations);
    category = d.categoryClass();
}
