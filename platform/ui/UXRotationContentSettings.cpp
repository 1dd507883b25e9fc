/*
 * Finds the controller whose content is showing, asks it through a dispatched selector how that
 * content should turn, and applies the answer for one rotation. The view is changed at once, and
 * the completion given to the coordinator puts the saved state back. The call has to come while
 * the view still has its old size, because the scroll position is measured then as a fraction and
 * turned into an offset again at the new size.
 */
#include "platform/ui/UXRotationContentSettings.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTabBarController.h"
#include "platform/ui/UXTransitionCoordinator.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"

#include <deque>

OB_REGISTERS(UXRotationContentSettings);

namespace {
// Goes level by level, so a scroll view near the root wins over a deeper one in an earlier branch.
// The root must not be null; the result is null when there is no scroll view.
UXScrollView* firstScrollView(UXView* root) {
    std::deque<UXView*> queue{root};
    while (!queue.empty()) {
        UXView* v = queue.front();
        queue.pop_front();
        if (auto* scroll = dynamic_cast<UXScrollView*>(v)) return scroll;
        for (const Ref<UXView>& sub : v->subviews()) queue.push_back(sub.get());
    }
    return nullptr;
}

struct ScrollRange {
    GFFloat min, max;
};
// Gives the least and greatest vertical offset at rest. With a top inset of 20, no bottom inset,
// content 1000 high and bounds 480 high, that is -20 to 520. Content too short to scroll gives max
// equal to min, never less.
ScrollRange verticalRange(const UXScrollView* scroll) {
    GFEdgeInsets inset = scroll->adjustedContentInset();
    GFFloat min = -inset.top;
    return {min, std::max(min, scroll->contentSize().height + inset.bottom - scroll->bounds().size.height)};
}
}  // namespace

void uxViewControllerImplGetRotationContentSettings(OBObject*, OBSel, UXRotationContentSettings*) {}

void UXRotationContentSettings::getRotationContentSettings(UXViewController* controller, UXRotationContentSettings* settings) {
    static const OBSel sel = obSel("_getRotationContentSettings:");
    if (controller && settings) obSend<void>(controller, sel, settings);
}

// A presented controller covers its presenter, so it is followed before a tab's or a navigation
// stack's child. A null root gives null.
UXViewController* UXRotationContentSettings::visibleViewControllerFrom(UXViewController* root) {
    UXViewController* c = root;
    while (c) {
        UXViewController* next = c->presentedViewController();
        if (!next)
            if (auto* tabs = dynamic_cast<UXTabBarController*>(c)) next = tabs->selectedViewController();
        if (!next)
            if (auto* nav = dynamic_cast<UXNavigationController*>(c)) next = nav->topViewController();
        // The check against c itself stops a controller that names itself from looping for ever.
        if (!next || next == c) return c;
        c = next;
    }
    return c;
}

void UXRotationContentSettings::applyToRotation(UXViewController* root, UXTransitionCoordinator* coordinator) {
    UXViewController* visible = visibleViewControllerFrom(root);
    if (!visible || !coordinator) return;
    Ref<UXRotationContentSettings> settings = make();
    getRotationContentSettings(visible, settings.get());
    // Uses the view only if it is already loaded, so a rotation does not force a load.
    Ref<UXView> content(visible->viewIfLoaded());
    if (!content) return;
    // Saved so that a view that was already hidden or clipping is still so after the turn.
    const bool wasHidden = content->isHidden(), wasClipping = content->clipsToBounds();
    if (settings->hidesContentDuringRotation()) content->setHidden(true);
    if (settings->clipsContentToBounds()) content->setClipsToBounds(true);
    Ref<UXScrollView> scroll(settings->keepsScrollPosition() ? firstScrollView(content.get()) : nullptr);
    GFFloat fraction = 0;
    if (scroll) {
        ScrollRange r = verticalRange(scroll.get());
        // An offset of 250 in a range of -20 to 520 gives 270 / 540 = 0.5. An empty range gives 0
        // and avoids dividing by zero.
        fraction = r.max > r.min ? (scroll->contentOffset().y - r.min) / (r.max - r.min) : 0;
    }
    // The captured references keep the view and the scroll view alive until the turn completes.
    coordinator->animateAlongsideTransition_completion(nullptr, [settings, content, wasHidden, wasClipping, scroll, fraction](auto*) {
        if (settings->hidesContentDuringRotation()) content->setHidden(wasHidden);
        if (settings->clipsContentToBounds()) content->setClipsToBounds(wasClipping);
        if (!scroll) return;
        // Layout has to run before the range is read again, or the range would still be that of
        // the old size.
        if (UXWindow* window = content->window()) window->layoutIfNeeded();
        ScrollRange r = verticalRange(scroll.get());
        // A fraction of 0.5 in a new range of -20 to 1180 lands at 580. Clamping brings a list
        // that was pulled past its end back to that end.
        scroll->setContentOffset({scroll->contentOffset().x, r.min + std::clamp<GFFloat>(fraction, 0, 1) * (r.max - r.min)});
    });
}

void UXRotationContentSettings::obRegister(OBRegistry& r) {
    r.def<UXRotationContentSettings, OBObject>("UXRotationContentSettings")
        .property("hidesContentDuringRotation", &UXRotationContentSettings::hidesContentDuringRotation,
                  &UXRotationContentSettings::setHidesContentDuringRotation)
        .property("clipsContentToBounds", &UXRotationContentSettings::clipsContentToBounds,
                  &UXRotationContentSettings::setClipsContentToBounds)
        .property("keepsScrollPosition", &UXRotationContentSettings::keepsScrollPosition,
                  &UXRotationContentSettings::setKeepsScrollPosition);
}
