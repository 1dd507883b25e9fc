// A label to drag onto a picture reads its text, or its picture's description, or "image 2"; it is dragged,
// not pressed.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "app/accessibility/textbook/HXAccessibility.h"
#include "app/accessibility/engine/OBNumberFormatter+RVAccessibility.h"
#include "app/accessibility/textbook/widgets/HXAXWidgetSpeech.h"
#include "app/accessibility/textbook/widgets/HXAXWidgetSupport.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"

namespace {

// Makes the placard a single element whose label is worked out on each request. Whether this
// function finds a text rep decides between the text and the picture; for a picture, the rep's
// layout supplies both the description and the index. The child reps are hidden, so the text is
// heard through the placard's label and not a second time on its own.
Ref<OBObject> contentTextRep(OBObject* self, OBSel = {}) {
    return hxaxCategoryForKey(self, "contentTextRep", "HXRVWPRepAccessibility", "RVWPRep");
}

// The presence of a text rep decides, not what it holds: a placard whose text is empty gets an
// empty label and does not go on to the picture's description or number.
std::string label(OBObject* self, OBSel) {
    if (Ref<OBObject> text = contentTextRep(self)) {
        // rvaxStorage is preferred when the text rep answers it; otherwise the storage is read
        // directly by key, so the text can still be found on a rep without that method.
        Ref<OBObject> storage = obRespondsToSelector(text.get(), obSel("rvaxStorage")) ? obSend<Ref<OBObject>>(text.get(), obSel("rvaxStorage"))
                                                                                       : rvaxValueForKey(text.get(), "storage").object();
        return hxaxWidgetStorageText(storage.get());
    }
    Ref<OBObject> layout = hxaxWidgetLayoutOf(self);
    const std::string described = hxaxWidgetSpokenStringForKey(layout.get(), "contentImageAccessibilityDescription");
    if (!described.empty()) return described;
    // Reached only when there is neither a text rep nor a description. The layout's index counts
    // from zero, so index 1 becomes position 2 and is spoken as image 2. The number is localized
    // before it goes into the format.
    return obStringWithFormat(hxaxWidgetText("widgets.review.callout.option.image.label"),
                              RVAccessibilityLocalizedUnsignedInteger(HXAXWidgetSpeech::spokenPosition(hxaxWidgetUnsignedOfLayout(self, "index"))));
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXWReviewDraggablePlacardRepAccessibility);
void obRegisterHXRVDRepAccessibility(OBRegistry&);

void obRegisterHXWReviewDraggablePlacardRepAccessibility(OBRegistry& r) {
    // Comes first because the definition below builds on this category by name.
    obRegisterHXRVDRepAccessibility(r);
    RVAccessibilitySafeCategoryDefinition d("HXWReviewDraggablePlacardRepAccessibility", "HXWReviewDraggablePlacardRep", "HXRVDRepAccessibility");
    // The description method reads the same layout key as label(), so the two have to change
    // together. Answering false to hxaxIsRepPressable fits the hint, which speaks of dragging.
    d.method("hxaxContentTextRep", +[](OBObject* self, OBSel) { return contentTextRep(self); })
        .method("hxaxContentImageAccessibilityDescription",
                +[](OBObject* self, OBSel) { return hxaxWidgetSpokenStringForKey(hxaxWidgetLayoutOf(self).get(), "contentImageAccessibilityDescription"); })
        .method("isAccessibilityElement", +[](OBObject*, OBSel) { return true; })
        .method("accessibilityLabel", &label)
        .method("accessibilityHint", +[](OBObject*, OBSel) { return hxaxWidgetText("widgets.review.callout.drag.hint.vyn"); })
        .method("hxaxShouldHideChildReps", +[](OBObject*, OBSel) { return true; })
        .method("hxaxIsRepPressable", +[](OBObject*, OBSel) { return false; });
}
