// The zoomed picture-book page: each page scroll speaks which part of the page
// shows, in the direction last scrolled.
#include "app/accessibility/app/FLAccessibilityUtilities.h"
#include "app/accessibility/app/OBObject+FLAXPriv.h"
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/reader/FLAccessibilityReaderStatus.h"
#include "platform/core/OBBoxing.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/ui/accessibility/UXAccessibility.h"

namespace {

// Set at the end of registration. scrollPage passes it to VXAccessibilitySuper, which needs it to
// reach the view's own scroll method beneath this category.
OBClass* category = nullptr;
// The direction the last page scroll went: per view, kept with it.
const char kVerticalKey = 0;

bool isVertical(OBObject* self) { return __VXAccessibilityGetAssociatedValue(self, &kVerticalKey).boolValue(); }

// Asks for no movement itself: it reads the visible rectangle, the content size and the stored
// direction as they are now, and puts the part number and the number of parts into the localized
// format.
std::string scrollStatus(OBObject* self, OBSel) {
    const GFRect visible = vxaxGFRectValueForKey(self, "visibleBounds");
    const GFSize content = obUnbox<GFSize>(vxaxValueForKey(self, "_accessibilityContentSize"));
    const FLAccessibilityZoomPosition at = FLAccessibilityZoomingScrollPosition(visible, content, isVertical(self));
    return obStringWithFormat(FLAXLocString("picture.book.scroll.status"), at.page, at.pages);
}

bool scrollPage(OBObject* self, OBSel sel, bool vertical) {
    // Stored before anything else, because the status sent for below reads it back to choose
    // between heights and widths.
    __VXAccessibilitySetAssociatedCopiedObject(self, &kVerticalKey, OBValue(vertical));
    // Must come before the call to super, which is where the page-scrolled notification would be
    // posted; the announcement below takes its place.
    _flaxIgnoreNextNotification(self, UXAccessibilityPageScrolledNotification);
    const bool scrolled = VXAccessibilitySuper<bool>(category, self, sel);
    // Posted after the scroll, so the status is worked out from the bounds it left. It is spoken
    // when the scroll returned false too, and then names the part still showing.
    UXAccessibility::postNotification(UXAccessibilityAnnouncementNotification,
                                      OBValue(obSend<std::string>(self, obSel("_accessibilityScrollStatus"))));
    return scrolled;
}

// Down and up share this function, since the status needs the axis and not which way along it.
// Super still gets the original selector, so the view moves the right way.
bool scrollDown(OBObject* self, OBSel sel) { return scrollPage(self, sel, true); }
bool scrollAcross(OBObject* self, OBSel sel) { return scrollPage(self, sel, false); }

}  // namespace

OB_REGISTERS_FN(obRegisterFLZoomingScrollViewAccessibility);

void obRegisterFLZoomingScrollViewAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("FLZoomingScrollViewAccessibility", "FLZoomingScrollView");
    d.method("_accessibilityScrollStatus", &scrollStatus)
        .method("accessibilityScrollDownPage", &scrollDown)
        .method("accessibilityScrollUpPage", &scrollDown)
        .method("accessibilityScrollLeftPage", &scrollAcross)
        .method("accessibilityScrollRightPage", &scrollAcross);
    category = d.categoryClass();
}
