// A scroll view lets the screen that owns it speak its position, hold back its page-scrolled notices, set
// its insets and take the page scrolls it cannot make itself (turning pages, moving between chapters).
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "platform/core/OBRegistry.h"
#include "platform/draw/geometry/GFGeometry.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/accessibility/UXAccessibility.h"

namespace {

// Set at the end of registration and passed to each super call below.
OBClass* category = nullptr;
// The addresses are keys: one for the delegate, one for the switch that turns vertical paging off.
const char kDelegate = 0, kVerticalDisabled = 0;

// The association does not retain the delegate, so the owner must outlive its use here; the
// returned reference holds it for the length of one call.
Ref<OBObject> delegateOf(const OBObject* self) { return __RVAccessibilityGetAssociatedObject(self, &kDelegate); }

bool delegateAnswers(const OBObject* delegate, std::string_view selector) {
    return delegate && obRespondsToSelector(delegate, obSel(selector));
}

// The same page scroll asked of the delegate; NO when it does not take it.
bool askDelegate(OBObject* self, OBSel sel) {
    // The delegate is asked with the very selector the scroll view received, so its page methods
    // must have the same name, take no arguments and answer a bool.
    Ref<OBObject> delegate = delegateOf(self);
    return delegate && obRespondsToSelector(delegate.get(), sel) && obSend<bool>(delegate.get(), sel);
}

// The scroll view tries first, and the delegate is asked only after a NO. A page that scrolled is
// therefore not turned as well.
bool scrollOrDelegate(OBObject* self, OBSel sel) {
    return RVAccessibilitySuperOr(false, category, self, sel) || askDelegate(self, sel);
}

// A delegate can replace the whole status or only add to it. A full string ends the search at
// once; otherwise the scroll view's own status is joined with the suffix. With the suffix "chapter
// 2", an empty status gives "chapter 2" and any other is followed by ", chapter 2".
std::string scrollStatus(OBObject* self, OBSel sel) {
    Ref<OBObject> delegate = delegateOf(self);
    if (delegateAnswers(delegate.get(), "hxaxScrollStatusStringForScrollView:")) {
        const OBValue status = obSendBoxed(delegate.get(), obSel("hxaxScrollStatusStringForScrollView:"), {OBValue(Ref<OBObject>(self))});
        // An answer that is not a string is passed over, and the scroll view's own status is used.
        if (status.isString()) return status.string();
    }
    std::string own = RVAccessibilitySuperOr(std::string(), category, self, sel);
    if (!delegateAnswers(delegate.get(), "hxaxSuffixOfScrollStatusStringForScrollView:")) return own;
    const std::string suffix = obSendBoxed(delegate.get(), obSel("hxaxSuffixOfScrollStatusStringForScrollView:"),
                                           {OBValue(Ref<OBObject>(self))})
                                   .stringValue();
    return __RVAccessibilityStringForVariables(true, {OBValue(own), OBValue(suffix)});
}

void sendScrollStatus(OBObject* self, OBSel sel) {
    Ref<OBObject> delegate = delegateOf(self);
    static const OBSel prevent = obSel("hxaxShouldPreventPageScrolledNotificationForScrollView:");
    // When the delegate says YES, the status is spoken as an announcement and the super call is
    // skipped, so the usual page-scrolled notice is not posted as well.
    if (delegate && obRespondsToSelector(delegate.get(), prevent) && obSend<bool>(delegate.get(), prevent, self)) {
        // The status is asked for by a send, so it includes whatever the delegate replaced or
        // added in scrollStatus.
        RVAccessibilityPostAnnouncementNotification(self, obSend<std::string>(self, obSel("_accessibilityScrollStatus")));
        RVAccessibilityPostLayoutChangedNotification();
        return;
    }
    if (RVAccessibilitySuperResponds(category, sel)) RVAccessibilitySuper(category, self, sel);
}

// Three sources in turn: the delegate's override, the implementation below this category, and last
// the scroll view's plain content inset.
GFEdgeInsets contentInset(OBObject* self, OBSel sel) {
    Ref<OBObject> delegate = delegateOf(self);
    static const OBSel override = obSel("hxaxScrollView:shouldOverrideAccessibilityContentInsetWithValue:");
    if (delegate && obRespondsToSelector(delegate.get(), override)) {
        // The delegate writes through the pointer. The values count only if it answers YES; a YES
        // with nothing written means zero insets.
        GFEdgeInsets insets{};
        if (obSend<bool>(delegate.get(), override, self, &insets)) return insets;
    }
    if (RVAccessibilitySuperResponds(category, sel)) return RVAccessibilitySuper<GFEdgeInsets>(category, self, sel);
    return static_cast<UXScrollView*>(self)->contentInset();
}

// Far from the end the scroll view scrolls itself first; near it the delegate goes first, so that
// it can move on to what follows. Either way the other one is tried after a NO.
bool scrollDownPage(OBObject* self, OBSel sel) {
    bool abort = false;
    auto* scroll = static_cast<UXScrollView*>(__RVAccessibilityCastAsClass(obClassOf<UXScrollView>(), self, true, &abort));
    if (abort) RVAccessibilityAbort();
    if (!scroll) return false;
    const GFRect bounds = scroll->bounds();
    // Content height below the visible part. With 2000 of content and a view 400 high, offset 0
    // leaves 1600, more than 200, and the scroll view goes first. Offset 1500 leaves 100 and the
    // delegate goes first. Exactly half a view counts as near the end, and so does content shorter
    // than the view.
    const double remaining = scroll->contentSize().height - GFRectGetMaxY(bounds);
    if (remaining > bounds.size.height / 2) return RVAccessibilitySuperOr(false, category, self, sel) || askDelegate(self, sel);
    return askDelegate(self, sel) || RVAccessibilitySuperOr(false, category, self, sel);
}

// The selector is checked before the key is read, so a delegate that lacks the method counts as
// not supporting that page.
bool delegateSupports(OBObject* self, std::string_view key) {
    Ref<OBObject> delegate = delegateOf(self);
    return delegate && obRespondsToSelector(delegate.get(), obSel(key)) && rvaxBoolValueForKey(delegate.get(), key);
}

// Directions 5 and 6 are turned into a page scroll that the delegate supports, sideways before
// vertical: left then down for 5, right then up for 6. Without support the answer is NO, and the
// super call is not tried. Other directions go to the super call unchanged.
bool scrollInDirection(OBObject* self, OBSel sel, int64_t direction) {
    const char* chosen = nullptr;
    if (direction == 5) {
        chosen = delegateSupports(self, "accessibilityScrollLeftPageSupported")   ? "accessibilityScrollLeftPage"
                 : delegateSupports(self, "accessibilityScrollDownPageSupported") ? "accessibilityScrollDownPage"
                                                                                   : nullptr;
    } else if (direction == 6) {
        chosen = delegateSupports(self, "accessibilityScrollRightPageSupported") ? "accessibilityScrollRightPage"
                 : delegateSupports(self, "accessibilityScrollUpPageSupported")  ? "accessibilityScrollUpPage"
                                                                                  : nullptr;
    } else {
        return RVAccessibilitySuperOr(false, category, self, sel, direction);
    }
    if (!chosen) return false;
    const OBSel page = obSel(chosen);
    // The page scroll is sent to the scroll view, so the methods above choose who goes first. They
    // already ask the delegate, so one that answers NO is asked again here.
    return obSend<bool>(self, page) || askDelegate(self, page);
}

// Serves both the up and the down question. YES is the default when nothing below answers. The
// switch changes only these two answers; the page scrolls themselves do not read it.
bool verticalAllowed(OBObject* self, OBSel sel) {
    if (__RVAccessibilityGetAssociatedBool(self, &kVerticalDisabled)) return false;
    return RVAccessibilitySuperOr(true, category, self, sel);
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXUXScrollViewAccessibility);

void obRegisterHXUXScrollViewAccessibility(OBRegistry& r) {
    // The methods are optional, so a screen may implement just some of them. That is why each use
    // above first checks that the delegate responds.
    r.protocol("HXUXScrollViewAccessibilityDelegate")
        .optional<bool(OBObject*)>("hxaxShouldPreventPageScrolledNotificationForScrollView:")
        .optional<std::string(OBObject*)>("hxaxScrollStatusStringForScrollView:")
        .optional<std::string(OBObject*)>("hxaxSuffixOfScrollStatusStringForScrollView:")
        .optional<bool(OBObject*, GFEdgeInsets*)>("hxaxScrollView:shouldOverrideAccessibilityContentInsetWithValue:")
        .optional<void(OBObject*, OBObject*)>("hxaxScrollView:scrollElementToVisible:");
    // The third name is a category of the engine for the same target class.
    RVAccessibilitySafeCategoryDefinition d("HXUXScrollViewAccessibility", "UXScrollView", "RVUXScrollViewAccessibility");
    d.method("hxaxScrollingDelegate", +[](OBObject* self, OBSel) { return delegateOf(self); })
        .method("hxaxSetScrollingDelegate:",
                +[](OBObject* self, OBSel, OBObject* delegate) { __RVAccessibilitySetAssociatedNonRetainedObject(self, &kDelegate, delegate); })
        .method("hxaxIsVerticalScrollingDisabled",
                +[](OBObject* self, OBSel) { return __RVAccessibilityGetAssociatedBool(self, &kVerticalDisabled); })
        .method("hxaxSetVerticalScrollingDisabled:",
                +[](OBObject* self, OBSel, bool disabled) { __RVAccessibilitySetAssociatedBool(self, &kVerticalDisabled, disabled); })
        .method("accessibilityScrollUpPageSupported", &verticalAllowed)
        .method("accessibilityScrollDownPageSupported", &verticalAllowed)
        .method("_accessibilitySendScrollStatus", &sendScrollStatus)
        .method("_accessibilityScrollStatus", &scrollStatus)
        .method("_accessibilityContentInset", &contentInset)
        .method("accessibilityScrollLeftPage", &scrollOrDelegate)
        .method("accessibilityScrollRightPage", &scrollOrDelegate)
        .method("accessibilityScrollUpPage", &scrollOrDelegate)
        .method("accessibilityScrollDownPage", &scrollDownPage)
        .method("accessibilityScroll:", &scrollInDirection);
    category = d.categoryClass();
}
