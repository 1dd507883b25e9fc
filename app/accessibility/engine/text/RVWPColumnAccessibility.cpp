// One laid-out column of a text rep: its range and its line fragments, each
// engine call guarded so that a column that raises answers no lines.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/text/RVWPTextAccessibilitySupport.h"

OB_REGISTERS_FN(obRegisterRVWPColumnAccessibility);

// Each method passes its arguments to the engine unchanged and keeps nothing in the column, so the
// answers follow the engine's current layout.
void obRegisterRVWPColumnAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("RVWPColumnAccessibility", "RVWPColumn");
    // The value after the selector is what the caller gets when the engine raises: an empty range
    // at 0, no lines or a zero rectangle.
    d.method("rvaxRange", +[](OBObject* self, OBSel) { return rvaxTextGuardedSend<OBRange>(self, "range", OBRange{0, 0}); })
        .method("rvaxCountLines", +[](OBObject* self, OBSel) { return rvaxTextGuardedSend<uint64_t>(self, "countLines", 0); })
        .method("rvaxColumnRectForRange:",
                +[](OBObject* self, OBSel, OBRange r) { return rvaxTextGuardedSend<GFRect>(self, "columnRectForRange:", GFRectZero, r); })
        .method("rvaxGlyphRectForRange:includingLabel:", +[](OBObject* self, OBSel, OBRange r, bool label) {
            return rvaxTextGuardedSend<GFRect>(self, "glyphRectForRange:includingLabel:", GFRectZero, r, label);
        })
        .method("rvaxRangeOfLineFragmentAtIndex:",
                +[](OBObject* self, OBSel, uint64_t i) { return rvaxTextGuardedSend<OBRange>(self, "rangeOfLineFragmentAtIndex:", OBRange{0, 0}, i); })
        .method("rvaxBoundsOfLineFragmentAtIndex:",
                +[](OBObject* self, OBSel, uint64_t i) { return rvaxTextGuardedSend<GFRect>(self, "boundsOfLineFragmentAtIndex:", GFRectZero, i); })
        .method("rvaxLineIndexForCharIndex:eol:", +[](OBObject* self, OBSel, uint64_t i, bool eol) {
            // A failure answers 0, which is also the index of the first line, so the result alone
            // does not show that the character was found.
            return rvaxTextGuardedSend<uint64_t>(self, "lineIndexForCharIndex:eol:", uint64_t(0), i, eol);
        });
}
