// Picture-book pages: the screen reader's scroll turns the page and speaks the
// page it leads to (or the chapter change at a chapter's edge).
#include "app/accessibility/app/FLAccessibilityUtilities.h"
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibility.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/reader/FLAXReaderGuards.h"
#include "app/accessibility/app/VXAccessibilityValidation.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTraitCollection.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityAttributedString.h"

namespace {

// Filled in by the registration function at the bottom; initWithFrame hands it to
// VXAccessibilitySuper to reach the initialiser it overrides.
OBClass* category = nullptr;

// The overridden initialiser runs first, so the lookups see the view as it left it. The two inner
// views are then found by key through "_internal" and told not to act as scroll ancestors; one
// that is missing is skipped.
void initWithFrame(OBObject* self, OBSel sel, GFRect frame) {
    VXAccessibilitySuper(category, self, sel, frame);
    FLAccessibilityPerformSafeBlock([self] {
        Ref<OBObject> internal = vxaxValueForKey(self, "_internal").object();
        for (std::string_view key : {"browserView", "scroller"})
            if (Ref<OBObject> inner = vxaxValueForKey(internal.get(), key).object())
                obSend<void>(inner.get(), obSel("setIsAccessibilityScrollAncestor:"), false);
    });
}

// Two pages a turn on a tablet held sideways.
int64_t turnStep(OBObject* self) {
    // Both conditions have to hold for a step of 2. An object that is no UXView has no traits to
    // ask, so it counts as not a tablet and steps by 1.
    const UXInterfaceOrientation orientation = UXScreen::mainScreen()->interfaceOrientation();
    const bool landscape = orientation == UXInterfaceOrientationLandscapeRight || orientation == UXInterfaceOrientationLandscapeLeft;
    auto* view = dynamic_cast<UXView*>(self);
    const bool tablet = view && view->traitCollection()->userInterfaceIdiom() == UXUserInterfaceIdiomPad;
    return landscape && tablet ? 2 : 1;
}

// Works out what is spoken for a turn from the current page: a single space past the book's end,
// low-pitched chapter text at a chapter's edge, otherwise the target page and the total. A null
// value means there is nothing to say, and accessibilityScroll then reports the scroll as not
// handled.
OBValue pageStatus(OBObject* self, OBSel, bool forward) {
    Ref<OBObject> book = _FLAccessibilityBookViewController();
    Ref<OBObject> pagination = vxaxValueForKey(book.get(), "paginationController").object();
    const OBValue chapters = vxaxValueForKey(pagination.get(), "_chapterInfo");
    const int64_t current = _FLAccessibilityCurrentPageNumber();
    const size_t chapterCount = chapters.isArray() ? chapters.array().size() : 0;
    // Stays 0 and 0 when no chapter holds the current page, so an ordinary page beyond 0 is then
    // not taken for a boundary.
    uint64_t start = 0, length = 0;
    static const OBSel rangeSel = obSel("pageRangeForChapterAtIndex:");
    // The chapter list gives just the count; the ranges themselves are asked for by index, and the
    // first one holding the current page ends the search.
    for (size_t i = 0; i < chapterCount && pagination && obRespondsToSelector(pagination.get(), rangeSel); ++i) {
        OBRange range{};
        flaxPerformSafely([&] { range = obSend<OBRange>(pagination.get(), rangeSel, int64_t(i)); });
        // The range is half open: location 4 with length 7 holds pages 4 to 10, not 11.
        if (int64_t(range.location) <= current && current < int64_t(range.location + range.length)) {
            start = range.location, length = range.length;
            break;
        }
    }
    // With that range, going forward from page 10 gives 4 + 7 == 10 + 1, and going back from page
    // 4 gives 4 == 4; both leave the chapter.
    const bool boundary = forward ? int64_t(start + length) == current + 1 : int64_t(start) == current;
    const int64_t total = int64_t(uint64_t(vxaxIntegerValueForKey(book.get(), "pageCount")));
    const int64_t target = forward ? current + turnStep(self) : current - turnStep(self);
    // Tested before the chapter edge, so the book's end wins when both apply: page 10 with a step
    // of 2 in a 12-page book gives 12 >= 12. The space is not null, so the scroll still posts its
    // notification.
    if (target >= total) return OBValue(std::string(" "));
    if (boundary) {
        const std::string text = FLAXLocString(forward ? "chapter.change.next" : "chapter.change.previous");
        if (text.empty()) return OBValue();
        Ref<UXAccessibilityAttributedString> spoken;
        flaxPerformSafely([&] {
            spoken = UXAccessibilityAttributedString::make(text);
            spoken->setAttribute(OBValue(true), std::string(VXAccessibilityTokenLowPitch), OBMakeRange(0, spoken->length()));
        });
        return OBValue(Ref<OBObject>(spoken));
    }
    return OBValue(obStringWithFormat(FLAXLocString("page.num.of"), OBValue(target), OBValue(total)));
}

// Goes from the web view to its delegate, then to that controller's parent, which holds the page
// offset and takes the turn. Returns false without turning when there is no parent or the
// direction is neither back nor ahead.
bool accessibilityScroll(OBObject* self, OBSel, int64_t direction) {
    Ref<OBObject> delegate = vxaxValueForKey(self, "flWebViewDelegate").object();
    Ref<OBObject> cast = flaxCastAsClass(obClassOf<UXViewController>(), delegate.get());
    auto* controller = dynamic_cast<UXViewController*>(cast.get());
    UXViewController* parent = controller ? controller->parentViewController() : nullptr;
    if (!parent) return false;
    // Any integer width: the page navigation controller keeps a 32-bit offset.
    const int64_t page = vxaxValueForKey(parent, "pageOffset").longLongValue() + 1;
    // Right goes back and Left goes ahead, matching Previous and Next.
    const bool back = direction == UXAccessibilityScrollDirectionRight || direction == UXAccessibilityScrollDirectionPrevious;
    const bool ahead = direction == UXAccessibilityScrollDirectionLeft || direction == UXAccessibilityScrollDirectionNext;
    if (!back && !ahead) return false;
    OBValue status;
    flaxPerformSafely([&] {
        // Asked for before the turn, because pageStatus counts from the current page and would
        // otherwise start from wherever the turn had led.
        status = obSend<OBValue>(self, obSel("_vxaxPageStatus:"), ahead);
        // The offset counts from 0 and the turn from 1: offset 9 is page 10, so ahead asks for 11
        // and back for 9.
        obSend<void>(parent, obSel("turnToPageNumber:animated:"), ahead ? page + 1 : page - 1, false);
    });
    if (status.isNull()) return false;
    UXAccessibility::postNotification(UXAccessibilityPageScrolledNotification, status);
    return true;
}

}  // namespace

OB_REGISTERS_FN(obRegisterFLPictureBookWebViewAccessibility);

void obRegisterFLPictureBookWebViewAccessibility(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d("FLPictureBookWebViewAccessibility", "FLPictureBookWebView");
    // _vxaxPageStatus: is added as a method because accessibilityScroll sends it to the view by
    // selector.
    d.method("initWithFrame:", &initWithFrame).method("accessibilityScroll:", &accessibilityScroll).method("_vxaxPageStatus:", &pageStatus);
    category = d.categoryClass();
}
