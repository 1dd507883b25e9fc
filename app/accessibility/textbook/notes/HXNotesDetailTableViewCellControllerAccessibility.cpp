// A note row's parts as its cell reads them, and its return-to-book button named with the note's page.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibility.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "app/textbook/annotations/HXCachedAnnotation.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBStringFormat.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXControl.h"
#include "platform/ui/UXLayer.h"

#include <optional>

namespace {

// Set once the definition below is complete; populate passes it on to run the target's own method.
OBClass* category = nullptr;

// Shared by the page reader and the updater, which both test for null: the cast gives no object
// when the value isn't a button.
Ref<OBObject> returnToBook(OBObject* self) { return hxaxCastAsClass("UXButton", rvaxValueForKey(self, "returnToBook")); }

// Takes the text the date label shows at the moment of asking, so the spoken date can't differ
// from the visible one. No label or an empty one gives an empty string, and the cell then drops
// its date part.
std::string dateString(OBObject* self, OBSel) {
    Ref<OBObject> label = hxaxCastAsClass("UXLabel", rvaxValueForKey(self, "dateLabel"));
    return label ? hxaxBoundedSpokenText(rvaxValueForKey(label.get(), "text").stringValue()) : std::string();
}

// The page isn't kept here: it is read back from the button's title for the normal state. With the
// title "12" the cell's label ends its page part as "page 12".
std::string pageNumberString(OBObject* self, OBSel) {
    Ref<OBObject> button = returnToBook(self);
    return button ? hxaxBoundedSpokenText(obSend<std::string>(button.get(), obSel("titleForState:"), uint64_t(UXControlStateNormal)))
                  : std::string();
}

// The page is bounded once and then goes into both formats. For "12" the button is labelled "go to
// page 12" and hinted "Double tap to return to page 12 in the book."
void updateReturnToBook(OBObject* self, OBSel, std::string page) {
    Ref<OBObject> button = returnToBook(self);
    if (!button || page.empty()) return;
    page = hxaxBoundedSpokenText(page);
    obSend<void>(button.get(), obSel("setAccessibilityLabel:"),
                 obStringWithFormat(HXAccessibilityLocalizedString("note.jump.button.title.format"), page));
    obSend<void>(button.get(), obSel("setAccessibilityHint:"),
                 obStringWithFormat(HXAccessibilityLocalizedString("note.jump.button.hint.format.vyn"), page));
}

// The parameters must keep the order and types of the target's selector, which is registered below
// with eight arguments, since the call arrives by selector and is passed on whole to the target.
void populate(OBObject* self, OBSel sel, HXCachedAnnotation* annotation, GFFloat width, UXLayer* highlight, GFRect textFrame,
              UXLayer* editingHighlight, std::optional<std::string> page, GFFloat topAdjustment, bool showDivider) {
    // The target fills the row first, so a label or hint it sets on the button meanwhile can't
    // overwrite the ones given afterwards.
    RVAccessibilitySuper(category, self, sel, annotation, width, highlight, textFrame, editingHighlight, page, topAdjustment, showDivider);
    // The page comes from the argument, not from the button's title. A missing page is sent as an
    // empty string, for which the updater returns early.
    obSend<void>(self, obSel("_hxaxUpdateReturnToBookButtonWithPageNumber:"), page.value_or(std::string()));
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXNotesDetailTableViewCellControllerAccessibility);

void obRegisterHXNotesDetailTableViewCellControllerAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXNotesDetailTableViewCellControllerAccessibility", "HXNotesDetailTableViewCellController");
    d.method("hxaxAnnotation",
             +[](OBObject* self, OBSel) {
                 return hxaxCategoryForKey(self, "annotation", "HXCachedAnnotationAccessibility", "HXCachedAnnotation");
             })
        .method("hxaxDateString", &dateString)
        .method("hxaxPageNumberString", &pageNumberString)
        .method("_hxaxUpdateReturnToBookButtonWithPageNumber:", &updateReturnToBook)
        .method("populateWithAnnotation:cellWidth:highlightLayer:highlightTextFrame:editingHighlightLayer:pageNumberString:"
                "topAdjustment:showDivider:",
                &populate);
    category = d.categoryClass();
}
