// Scroll views speak the page of a neighbouring engine page control, take the
// status words and delays their hosts set, page an outer paging view from a
// nested one, and tell their delegate of a scroll made without animation.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/platform/UXScrollView+RVAccessibility.h"
#include "app/accessibility/engine/platform/UXView+RVAccessibility.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/accessibility/UXAccessibility.h"

namespace {

// Null until registration stores the category's class here; the hooks pass it on to find the
// implementation they wrap.
OBClass* category = nullptr;

UXScrollView* scrollView(OBObject* self) { return static_cast<UXScrollView*>(self); }

// Serves both the left and the right page action: sel says which one was called and is passed on
// unchanged. For the nested view the outer scroll view is tried first, and if that answers false,
// or the superview is no scroll view, the view pages itself.
bool pageScroll(OBObject* self, OBSel sel) {
    UXScrollView* view = scrollView(self);
    if (obSend<std::string>(self, obSel("accessibilityIdentifier")) == "nestedVScrollView")
        if (auto* outer = dynamic_cast<UXScrollView*>(view->superview()); outer && obSend<bool>(outer, sel)) return true;
    return RVAccessibilitySuper<bool>(category, self, sel);
}

// The first sibling that is a page control decides. If its value is empty, the platform's status
// is spoken and later siblings are not tried. The platform's status also serves when the page
// control class is not registered, the view has no superview, or the host asked to ignore the
// sibling.
std::string scrollStatus(OBObject* self, OBSel sel) {
    UXScrollView* view = scrollView(self);
    const OBClass* pageControl = OBRegistry::shared().classNamed("RVKPageControl");
    if (pageControl && view->superview() && !rvaxShouldIgnoreSiblingPageControl(view))
        for (const Ref<UXView>& sibling : view->superview()->subviews())
            if (obIsKindOfClass(sibling.get(), pageControl)) {
                std::string value = UXAccessibility::value(sibling.get());
                return value.empty() ? RVAccessibilitySuper<std::string>(category, self, sel) : value;
            }
    return RVAccessibilitySuper<std::string>(category, self, sel);
}

std::string statusFormat(OBObject* self, OBSel sel) {
    // An empty string counts as not set, so a host cannot use one to silence the platform's
    // format.
    std::string own = rvaxScrollStatusFormatString(scrollView(self));
    return own.empty() ? RVAccessibilitySuper<std::string>(category, self, sel) : own;
}

double animationDelay(OBObject* self, OBSel sel) {
    // Zero or less counts as not set: a host delay of 0.5 is used as it is, while 0 falls back to
    // the platform's delay.
    double delay = rvaxScrollAnnouncementDelay(scrollView(self));
    return delay > 0 ? delay : RVAccessibilitySuper<double>(category, self, sel);
}

// The host can turn this on but not off: when the platform answers yes, the host's setting is not
// read.
bool useContentInset(OBObject* self, OBSel sel) {
    return RVAccessibilitySuperOr(false, category, self, sel) || rvaxUseContentInset(scrollView(self));
}

// Any one of three things turns scrolling off: the host's setting, the platform's own answer, or a
// multi-column cell among the superviews. When that cell class is not registered, the last check
// is skipped.
bool scrollingEnabled(OBObject* self, OBSel sel) {
    if (rvaxIsScrollingDisabled(scrollView(self))) return false;
    if (!RVAccessibilitySuperOr(true, category, self, sel)) return false;
    const OBClass* multiColumnCell = OBRegistry::shared().classNamed("RVDMultiColumnTableViewCell");
    return !multiColumnCell ||
           !rvaxSuperviewPassingTest(scrollView(self), [multiColumnCell](const UXView* at) { return obIsKindOfClass(at, multiColumnCell); });
}

void applyScrollContent(OBObject* self, OBSel sel, GFPoint offset, bool sendStatus, bool animated) {
    RVAccessibilitySuper(category, self, sel, offset, sendStatus, animated);
    // The delegate is told after the platform has applied the scroll, and just for the unanimated
    // kind. It receives the requested offset, which is not read back from the view.
    if (animated) return;
    Ref<OBObject> delegate = rvaxValueForKey(self, "delegate").object();
    static const OBSel told = obSel("rvaxScrollView:didScrollToContentOffsetWithoutAnimation:");
    if (delegate && obRespondsToSelector(delegate.get(), told)) obSendBoxed(delegate.get(), told, {OBValue(Ref<OBObject>(self)), obBox(offset)});
}

// A host preference for horizontal wins without asking the platform; otherwise the platform
// decides.
bool prefersVertical(OBObject* self, OBSel sel) {
    return !rvaxScrollStatusPrefersHorizontal(scrollView(self)) && RVAccessibilitySuper<bool>(category, self, sel);
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVUXScrollViewAccessibility);

void obRegisterRVUXScrollViewAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("RVUXScrollViewAccessibility", "UXScrollView");
    d.method("accessibilityScrollLeftPage", &pageScroll)
        .method("accessibilityScrollRightPage", &pageScroll)
        .method("_accessibilityScrollStatus", &scrollStatus)
        .method("_accessibilityScrollStatusFormatString", &statusFormat)
        .method("_accessibilityScrollAnimationDurationDelay", &animationDelay)
        .method("_accessibilityUseContentInset", &useContentInset)
        .method("_accessibilityScrollingEnabled", &scrollingEnabled)
        .method("accessibilityApplyScrollContent:sendScrollStatus:animated:", &applyScrollContent)
        .method("_accessibilityScrollStatusPrefersVertical", &prefersVertical);
    // Taken once the methods are defined.
    category = d.categoryClass();
}
