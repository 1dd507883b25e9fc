// A highlight's card: the highlight with its colour on the front, the note on the back.
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "app/accessibility/textbook/HXAccessibility.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "app/accessibility/textbook/notes/HXAccessibilityNoteCardInfo.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBStringFormat.h"

namespace {

// Serves both sides of the card: the annotation is read from the card and then asked for its text
// by selector, so the spoken wording stays with the annotation's own category. A card without an
// annotation gives an empty string, and a report only when validation checks are on.
std::string annotationText(OBObject* self, const char* selector) {
    Ref<OBObject> annotation = hxaxCategoryForKey(self, "annotation", "HXCachedAnnotationAccessibility", "HXCachedAnnotation");
    if (!annotation) {
        if (RVAccessibilityShouldPerformValidationChecks()) RVAccessibilityReportAfterLaunch("Annotation is nil");
        return {};
    }
    return hxaxCastAsString(hxaxSafeSend(annotation.get(), selector));
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXAnnotationNoteCardInfoAccessibility);

void obRegisterHXAnnotationNoteCardInfoAccessibility(OBRegistry& r) {
    // Comes first because adopts below refers to the protocol by name.
    hxaxDeclareNoteCardInfoProtocol(r);
    RVAccessibilitySafeCategoryDefinition d("HXAnnotationNoteCardInfoAccessibility", "HXAnnotationNoteCardInfo");
    d.adopts(kHXAccessibilityNoteCardInfoProtocol)
        .dependsOn({"HXCachedAnnotationAccessibility"})
        .method("hxaxFrontDescription", +[](OBObject* self, OBSel) { return annotationText(self, "hxaxHighlightedTextDescription"); })
        .method("hxaxFrontHint", +[](OBObject*, OBSel) { return HXAccessibilityLocalizedString("study.card.annotation.highlight.hint.vyn"); })
        .method("hxaxBackDescription",
                +[](OBObject* self, OBSel) {
                    // The note goes in as an argument, not as part of the format, so a percent
                    // sign typed in a note is not read as a directive. With an empty note the
                    // localized format is still applied and its own words remain.
                    return obStringWithFormat(HXAccessibilityLocalizedString("study.card.annotation.note.format"),
                                              annotationText(self, "hxaxNoteText"));
                })
        .method("hxaxBackHint", +[](OBObject*, OBSel) { return HXAccessibilityLocalizedString("study.card.annotation.note.hint.vyn"); });
}
