// The page scrubber for the screen reader: one adjustable element whose swipes
// step a page (two in a picture book, and back over a spread), read as its
// page; while the book loads, its progress instead.
#include "app/accessibility/app/FLAccessibilityUtilities.h"
#include "app/accessibility/app/OBNumberFormatter+VXAccessibility.h"
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/plugins/FLPluginsAccessibilityCategories.h"
#include "app/accessibility/app/plugins/FLPluginsAccessibilityText.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXControl.h"
#include "platform/ui/UXView.h"
#include "platform/ui/accessibility/UXAccessibility.h"

namespace {

// Null until the registration function at the end stores the category's class. The frame and
// activation point need it to reach the control's own implementation through VXAccessibilitySuper,
// so registration has to come first.
OBClass* category = nullptr;

// The thumb, when it is shown: one out of the window (a scrubber that draws its own), hidden or empty
// neither widens the frame nor moves the activation point.
Ref<OBObject> thumbOf(OBObject* self) {
    Ref<OBObject> thumb = vxaxValueForKey(self, "_thumb").object();
    // A cast of null gives null, so a missing thumb and one that is not a view both leave by the
    // first test below.
    auto* view = dynamic_cast<UXView*>(thumb.get());
    if (!view || !view->window() || UXAccessibility::isHiddenFromReader(view) || GFRectIsEmpty(UXAccessibility::frame(view)))
        return nullptr;
    return thumb;
}

// The 32-bit page number and count (the control keeps them wider).
int32_t pageNumberOf(OBObject* self) { return vxaxValueForKey(self, "pageNumber").intValue(); }
int32_t pageCountOf(OBObject* self) { return vxaxValueForKey(self, "pageCount").intValue(); }

// Narrowed to float before comparing: a double a hair short of 1, such as 0.99999999, rounds to
// 1.0f and counts as loaded, while 0.999 still counts as loading.
bool isLoading(OBObject* self, OBSel) { return float(vxaxDoubleValueForKey(self, "progress")) < 1.0f; }

// Asks through the selector rather than calling isLoading, so the object's own dispatch decides.
// Traits, hint, value and label all ask here, which keeps them in the same state.
bool loading(OBObject* self) {
    static const OBSel sel = obSel("_axIsLoading");
    return obSend<bool>(self, sel);
}

// The open book's controller: the application delegate's book controller when it has one, else the open book.
Ref<OBObject> openBookController() {
    Ref<OBObject> delegate = vxaxValueForKey(UXApplication::sharedApplication(), "delegate").object();
    static const OBSel bookController = obSel("bookController");
    if (delegate && obRespondsToSelector(delegate.get(), bookController)) {
        Ref<OBObject> books = vxaxValueForKey(delegate.get(), "bookController").object();
        // Once the delegate answers the selector its result is final: with no existing controller
        // this returns null and does not fall back to the open book below.
        return vxaxValueForKey(books.get(), "existingViewController").object();
    }
    return _FLAccessibilityBookViewController();
}

// Replays a finger's sequence on the control: touch down, the new page and value, value changed,
// touch up. It returns nothing, so a refused turn shows only as an unchanged page number, which is
// what step compares.
void turnPage(OBObject* self, OBSel, bool forward) {
    Ref<OBObject> controller = openBookController();
    const bool spread = vxaxBoolValueForKey(controller.get(), "hasSpreadPages");
    const OBClass* pictureBook = obClassNamed("FLPictureBookViewController");
    const bool picture = controller && pictureBook && obIsKindOfClass(controller.get(), pictureBook);
    // The condition is picture || (spread && !forward). From page 6 a spread goes back to 4 but on
    // to 7; a picture book goes to 4 or 8.
    const int32_t step = picture || (spread && !forward) ? 2 : 1;
    const int32_t page = pageNumberOf(self), count = pageCountOf(self);
    const int32_t target = forward ? page + step : page - step;
    // A target out of range is refused, not clamped: in a picture book of 7 pages, a swipe on from
    // 6 would reach 8, so the page stays 6. It leaves before the first event, so no target sees a
    // touch that never ends. A count of 0 refuses every turn.
    if (target < 1 || target > count) return;
    auto* control = dynamic_cast<UXControl*>(self);
    if (!control) return;
    control->sendActionsForControlEvents(UXControlEventTouchDown);
    static const OBSel setPageNumber = obSel("setPageNumber:"), setValue = obSel("setValue:");
    if (obRespondsToSelector(self, setPageNumber)) obSend<void>(self, setPageNumber, int64_t(target));
    // The value is the page's place from 0 to 1: page 4 of 7 gives 3 / 6 = 0.5. A single page
    // takes 0.0, since the division would be 0 / 0.
    if (obRespondsToSelector(self, setValue))
        obSend<void>(self, setValue, count > 1 ? double(target - 1) / double(count - 1) : 0.0);
    // Sent only after the page and value are set, so a handler that reads the control finds the
    // new page.
    control->sendActionsForControlEvents(UXControlEventValueChanged);
    control->sendActionsForControlEvents(UXControlEventTouchUpInside);
}

// Both swipes end here. The page is read before and after the turn, and a turn that changed
// nothing posts neither notification.
void step(OBObject* self, bool forward) {
    const int32_t before = pageNumberOf(self);
    static const OBSel turn = obSel("_axTurnPage:");
    obSend<void>(self, turn, forward);
    if (pageNumberOf(self) == before) return;
    UXAccessibility::postNotification(UXAccessibilityAnnouncementNotification, OBValue(std::string(kAXAnnouncementTypeScrollSound)));
    UXAccessibility::postNotification(UXAccessibilityLayoutChangedNotification);
}

void increment(OBObject* self, OBSel) { step(self, true); }
void decrement(OBObject* self, OBSel) { step(self, false); }

// Claims the point only over the track, though the frame below also takes in the thumb: a point on
// a part of the thumb outside the track gives null.
Ref<OBObject> hitTest(OBObject* self, OBSel, GFPoint point, OBObject*) {
    Ref<OBObject> track = vxaxValueForKey(self, "track").object();
    return track && GFRectContainsPoint(UXAccessibility::frame(track.get()), point) ? Ref<OBObject>(self) : nullptr;
}

bool answersYes(OBObject*, OBSel) { return true; }

// The union covers both: a control from y 400 to 440 with a thumb from 395 to 445 reads as 395 to
// 445.
GFRect frame(OBObject* self, OBSel sel) {
    const GFRect own = VXAccessibilitySuper<GFRect>(category, self, sel);
    Ref<OBObject> thumb = thumbOf(self);
    return thumb ? GFRectUnion(own, UXAccessibility::frame(thumb.get())) : own;
}

// The trait returned is the whole answer; the control's own traits are not added. While the book
// loads the element is therefore not announced as adjustable.
uint64_t traits(OBObject* self, OBSel) {
    return loading(self) ? UXAccessibilityTraitUpdatesFrequently : UXAccessibilityTraitAdjustable;
}

GFPoint activationPoint(OBObject* self, OBSel sel) {
    Ref<OBObject> thumb = thumbOf(self);
    return thumb ? UXAccessibility::activationPoint(thumb.get()) : VXAccessibilitySuper<GFPoint>(category, self, sel);
}

std::string hint(OBObject* self, OBSel) { return loading(self) ? std::string() : FLAXPluginText("page.control.hint"); }

std::string value(OBObject* self, OBSel) {
    if (loading(self)) return {};
    return obStringWithFormat(FLAXPluginText("page.num"), vxaxLocalizedUnsignedInteger(uint64_t(pageNumberOf(self))));
}

std::string label(OBObject* self, OBSel) {
    if (!loading(self)) return FLAXPluginText("page.control.type");
    // Goes through float like the test in isLoading, so both work from the same number. With no
    // decimals 0.999 is read as 100% although the book still counts as loading.
    const double progress = double(float(vxaxDoubleValueForKey(self, "progress")));
    return obStringWithFormat(FLAXPluginText("book.load.progress"), vxaxLocalizedPercentage(progress, 0));
}

}  // namespace

OB_REGISTERS_FN(obRegisterFLScrubberControlAccessibility);

void obRegisterFLScrubberControlAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("FLScrubberControlAccessibility", "FLScrubberControl");
    d.method("_accessibilityHitTest:withEvent:", &hitTest)
        .method("_axTurnPage:", &turnPage)
        .method("isAccessibilityElement", &answersYes)
        .method("accessibilityIncrement", &increment)
        .method("accessibilityDecrement", &decrement)
        .method("accessibilityFrame", &frame)
        .method("_axIsLoading", &isLoading)
        .method("accessibilityTraits", &traits)
        .method("accessibilityActivationPoint", &activationPoint)
        .method("accessibilityHint", &hint)
        .method("accessibilityValue", &value)
        .method("accessibilityLabel", &label);
    category = d.categoryClass();
}
