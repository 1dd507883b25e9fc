// The pages' screen: the focus after a page turn, the spoken page number after a
// scroll, the three-finger scroll moving to the neighbouring chapter at a
// chapter's end, and the toolbar's hide requests dropped unless a block allows them.
#include "app/accessibility/engine/OBNumberFormatter+RVAccessibility.h"
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/OBObject+RVAccessibility_Vyn.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/textbook/HXAccessibility.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXTOCModel.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXView.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"

#include <string>
#include <vector>

namespace {

// Lets the replacements find the implementations they wrap; assigned when registration ends.
OBClass* category = nullptr;

// This and the next constant serve as keys by address only, for the hide permission and the last
// page seen, both attached to the controller.
const char kAllowsHideRequests = 0;
const char kLastSeenPage = 0;

// Calls the wrapped method if there is one and otherwise does nothing, so each replacement can put
// its own steps before or after it.
template <class... A>
void own(OBObject* self, OBSel sel, A... args) {
    if (RVAccessibilitySuperResponds(category, sel)) RVAccessibilitySuper<void>(category, self, sel, args...);
}

// Flow mode decides much here: whether overscroll runs vertically or horizontally, which page
// scrolls are supported, and whether a page change moves the focus.
bool inFlowMode(OBObject* self) { return obSend<bool>(self, obSel("hxaxInFlowMode")); }
uint64_t currentPage(OBObject* self) { return obSend<uint64_t>(self, obSel("hxaxCurrentAbsolutePageIndex")); }

// Cast to the scroll view's category, so that the delegate and inset methods of that category can
// be sent to it.
Ref<OBObject> canvasScrollView(OBObject* self, OBSel) {
    Ref<OBObject> view = rvaxValueForKey(self, "canvasScrollView").object();
    return __RVAccessibilityCastAsSafeCategory(RVAccessibilitySafeCategoryClassNamed("HXUXScrollViewAccessibility"), view.get(), true);
}

// Compares identity with the uncast canvas scroll view. A null scroll view never matches, even
// while the canvas has none.
bool isCanvasScrollView(OBObject* self, OBObject* scrollView) {
    return scrollView && rvaxValueForKey(self, "canvasScrollView").object().get() == scrollView;
}

Ref<OBObject> documentRoot(OBObject* self, OBSel) {
    Ref<OBObject> root = rvaxValueForKey(self, "documentRoot").object();
    return __RVAccessibilityCastAsSafeCategory(RVAccessibilitySafeCategoryClassNamed("HXDocumentRootAccessibility"), root.get(), true);
}

// The chapters the contents list: the root's contents model's tiles.
uint64_t chapterCount(OBObject* self, OBSel) {
    Ref<OBObject> root = rvaxValueForKey(self, "documentRoot").object();
    auto* typed = dynamic_cast<HXDocumentRoot*>(root.get());
    Ref<HXTOCModel> contents = typed ? typed->tocModel() : nullptr;
    // Without a root of the expected class or without a contents model the count is 0, and
    // overscrollToChapter then refuses to move forward.
    return contents ? contents->tiles().size() : 0;
}

// The index counts from zero and the spoken page from one: index 11 is spoken as page 12.
std::string pageNumber(OBObject* self, OBSel, bool physicalBook) {
    const uint64_t index = currentPage(self);
    // Tested before one is added, since adding to the not-found mark would give a false page
    // number. Callers take the empty string as no page.
    if (index == OBNotFound) return {};
    return obStringWithFormat(HXAccessibilityLocalizedString(physicalBook ? "page.number.in.physical.book" : "page.number"),
                              RVAccessibilityLocalizedUnsignedInteger(index + 1));
}

void performAllowingHideRequests(OBObject* self, OBSel, std::function<void()> block) {
    // A nested call finds the permission already given and only runs its block. If it cleared the
    // flag too, the rest of the outer block would lose the permission.
    if (__RVAccessibilityGetAssociatedBool(self, &kAllowsHideRequests)) {
        if (block) block();
        return;
    }
    // The permission lasts just as long as the block runs. A hide that the block puts off until
    // later meets the usual ban in hideToolbarAnimated:.
    __RVAccessibilitySetAssociatedBool(self, &kAllowsHideRequests, true);
    if (block) block();
    __RVAccessibilitySetAssociatedBool(self, &kAllowsHideRequests, false);
}

// Makes this controller the scroll view's accessibility delegate, so that its page status and
// inset methods are asked. It can be repeated, and is, because the scroll view may not exist yet
// on the first call.
void applyScrollingInfo(OBObject* self, OBSel) {
    __RVAccessibilityPerformSafeBlock([self] {
        Ref<OBObject> scroll = obSend<Ref<OBObject>>(self, obSel("hxaxCanvasScrollView"));
        // Before the document is loaded there may be no canvas scroll view; loadDocument calls
        // this again.
        if (!scroll) return;
        static const OBSel setDelegate = obSel("hxaxSetScrollingDelegate:"), useInset = obSel("rvaxSetUseContentInset:");
        // Both selectors are tested because the scroll view may lack either of them; one can be
        // applied without the other.
        if (obRespondsToSelector(scroll.get(), setDelegate)) obSend<void>(scroll.get(), setDelegate, self);
        if (obRespondsToSelector(scroll.get(), useInset)) obSend<void>(scroll.get(), useInset, true);
    });
}

// Takes this controller back out as the scroll view's delegate, so the scroll view doesn't keep
// asking a controller whose view is being unloaded.
void clearWeakReferences(OBObject* self, OBSel) {
    __RVAccessibilityPerformSafeBlock([self] {
        Ref<OBObject> scroll = obSend<Ref<OBObject>>(self, obSel("hxaxCanvasScrollView"));
        static const OBSel setDelegate = obSel("hxaxSetScrollingDelegate:");
        if (scroll && obRespondsToSelector(scroll.get(), setDelegate)) obSend<void>(scroll.get(), setDelegate, static_cast<OBObject*>(nullptr));
    });
}

// Shows the toolbar without animation and then reports a layout change, in this order, so that the
// elements are looked up anew with the toolbar in place.
void showToolbar(OBObject* self, OBSel) {
    __RVAccessibilityPerformSafeBlock([self] { obSend<void>(self, obSel("showToolbarAnimated:"), false); });
    RVAccessibilityPostLayoutChangedNotification();
}

// Walks from the canvas controller to its view, either of which may be missing, and casts the
// result to the canvas category.
Ref<OBObject> canvasView(OBObject* self, OBSel) {
    Ref<OBObject> controller = rvaxValueForKey(self, "canvasViewController").object();
    Ref<OBObject> view = controller ? rvaxValueForKey(controller.get(), "canvasView").object() : nullptr;
    return __RVAccessibilityCastAsSafeCategory(RVAccessibilitySafeCategoryClassNamed("HXRVDCanvasViewAccessibility"), view.get(), true);
}

// The first element of the reloaded page, depth first in reading order.
Ref<OBObject> firstElementOf(const std::vector<Ref<OBObject>>& children) {
    // Filled in reverse, because the last entry is taken first: children A, B, C are stacked C, B,
    // A, and A comes off first.
    std::vector<Ref<OBObject>> stack(children.rbegin(), children.rend());
    // The cap ends the search after 10000 visits, so a huge tree, or one that loops back on
    // itself, can't hold it up for ever. The result is then null.
    for (size_t visited = 0; !stack.empty() && visited < 10000; ++visited) {
        Ref<OBObject> at = std::move(stack.back());
        stack.pop_back();
        // An element ends the search at once, and its own children are never looked at.
        if (UXAccessibility::isElement(at.get())) return at;
        std::vector<Ref<OBObject>> inner = UXAccessibility::children(at.get());
        // The inner children go on top, also in reverse, so they are all visited before the next
        // sibling. That keeps the reading order.
        stack.insert(stack.end(), inner.rbegin(), inner.rend());
    }
    return nullptr;
}

// Any missing piece gives false: no element, no such class at run time, another kind of element,
// or one that doesn't know the test.
bool isPageNumberText(OBObject* element) {
    static const OBSel test = obSel("hxaxIsPageNumberTextRep");
    OBClass* textRep = obClassNamed("HXWPRep");
    return element && textRep && obIsKindOfClass(element, textRep) && obRespondsToSelector(element, test) && obSend<bool>(element, test);
}

// Prepares the focus for the new page. The page's children are rebuilt first, and the first
// element among the new ones becomes the target of the next screen change.
void didUpdateCurrentPage(OBObject* self, OBSel) {
    // A focus on the page number stays there: only a layout change is reported, so a user paging
    // by that element isn't thrown into the text.
    if (isPageNumberText(RVAccessibility::sharedInstance()->currentlyFocusedElement().get())) {
        RVAccessibilityPostLayoutChangedNotification();
        return;
    }
    Ref<OBObject> view = obSend<Ref<OBObject>>(self, obSel("_hxaxCanvasView"));
    // If the cast view isn't to be had, the plain canvas view serves as well, since the steps
    // below need none of the category's methods.
    if (!view) view = rvaxValueForKey(rvaxValueForKey(self, "canvasViewController").object().get(), "canvasView").object();
    if (!view) return;
    // The callback runs at some later time. A weak reference lets the view go in the meantime
    // instead of keeping a closed page alive.
    Weak<OBObject> weak(view.get());
    rvaxInvalidateChildrenEventually(view.get(), [weak] {
        Ref<OBObject> reloaded = weak.lock();
        if (!reloaded) return;
        std::vector<Ref<OBObject>> children = rvaxChildren(reloaded.get());
        // The engine's own list of children comes first; the platform's list is the fallback when
        // that one is empty.
        if (children.empty()) children = UXAccessibility::children(reloaded.get());
        // A page without any element sets no target and leaves the focus to the system.
        if (Ref<OBObject> first = firstElementOf(children)) RVAccessibility::sharedInstance()->setFirstElementForUpcomingScreenChange(first.get());
    });
}

// Scroll stop and appearance: the page change step; a stop on the page seen last changes nothing.
void pageChanged(OBObject* self, bool onlyWhenMoved) {
    const uint64_t page = currentPage(self);
    // For a stop after a scroll on the same page, say 7 and again 7, nothing happens, so the focus
    // isn't torn from where the user is reading. An appearance skips this test.
    if (onlyWhenMoved && page == __RVAccessibilityGetAssociatedUnsignedInteger(self, &kLastSeenPage)) return;
    // Stored before the flow mode test, so the record stays right in both modes and a later change
    // of mode compares with the true page.
    __RVAccessibilitySetAssociatedUnsignedInteger(self, &kLastSeenPage, page);
    // In flow mode the text runs on, so crossing into another page doesn't reset the focus.
    if (inFlowMode(self)) return;
    obSend<void>(self, obSel("_rvaxDidUpdateCurrentPage"));
}

void afterStatusDelay(OBObject* self) {
    // The controller may be gone before the delay is over. The block then finds null and sends
    // nothing.
    Weak<OBObject> weak(self);
    RVAccessibilityPerformBlockOnMainThreadAfterDelay(
        [weak] {
            Ref<OBObject> pages = weak.lock();
            Ref<OBObject> scroll = pages ? obSend<Ref<OBObject>>(pages.get(), obSel("hxaxCanvasScrollView")) : nullptr;
            // Falls back from the cast scroll view to the plain one; the selector is tested below
            // in either case.
            if (!scroll) scroll = pages ? rvaxValueForKey(pages.get(), "canvasScrollView").object() : nullptr;
            static const OBSel send = obSel("accessibilitySendScrollStatus");
            if (scroll && obRespondsToSelector(scroll.get(), send)) obSend<void>(scroll.get(), send);
        },
        1.0);
}

// Moves to the neighbouring chapter and tells whether it tried. False at either end of the book
// lets the caller report that the scroll did nothing.
bool overscrollToChapter(OBObject* self, bool next) {
    const uint64_t chapter = obSend<uint64_t>(self, obSel("hxaxCurrentChapter"));
    if (next) {
        const uint64_t count = obSend<uint64_t>(self, obSel("hxaxChapterCount"));
        // The zero test must come first, as the count is unsigned and 0 - 1 would wrap to a huge
        // number. With 5 chapters, index 3 may still move on, while index 4 is the last and is
        // refused.
        if (count == 0 || chapter >= count - 1) return false;
    } else if (chapter == 0) {
        return false;
    }
    // Picks one of four selectors from direction and mode. Next in flow mode, for example, gives
    // "_hxaxVerticalOverscrollNextChapter".
    const bool flow = inFlowMode(self);
    const char* move = next ? (flow ? "_hxaxVerticalOverscrollNextChapter" : "_hxaxHorizontalOverscrollNextChapter")
                            : (flow ? "_hxaxVerticalOverscrollPreviousChapter" : "_hxaxHorizontalOverscrollPreviousChapter");
    obSend<void>(self, obSel(move));
    // The page status is sent a second after the request, to give the new chapter time to arrive
    // before its page is spoken.
    afterStatusDelay(self);
    return true;
}

// Wraps the controller's private overscroll methods, which are known here only by their names.
void safelySend(OBObject* self, const char* selector) {
    __RVAccessibilityPerformSafeBlock([self, selector] { obSend<void>(self, obSel(selector)); });
}

bool accessibilityScroll(OBObject* self, OBSel sel, int64_t direction) {
    // The wrapped method has the first say. Only when it doesn't handle the scroll does a chapter
    // change come into question.
    if (RVAccessibilitySuperOr(false, category, self, sel, direction)) return true;
    const bool flow = inFlowMode(self);
    // Next maps to the left or the down scroll, both of which are registered below as a move to
    // the next chapter. Previous maps to right or up in the same way.
    if (direction == UXAccessibilityScrollDirectionNext)
        return obSend<bool>(self, obSel(flow ? "accessibilityScrollDownPage" : "accessibilityScrollLeftPage"));
    if (direction == UXAccessibilityScrollDirectionPrevious)
        return obSend<bool>(self, obSel(flow ? "accessibilityScrollUpPage" : "accessibilityScrollRightPage"));
    // Directions other than next and previous aren't handled here and are reported as such.
    return false;
}

// The scroll views' status is plain text: the page number alone, which the screen reader speaks with the
// focused element (the status the scroll view posts carries no attributes here). None (the scroll view's own
// status then) for another scroll view or no current page.
OBValue scrollStatus(OBObject* self, OBSel, OBObject* scrollView) {
    if (!isCanvasScrollView(self, scrollView)) return {};
    // False asks for the plain page format; the suffix below asks for the physical book's.
    std::string text = obSend<std::string>(self, obSel("hxaxCurrentPageNumberUsingPhysicalBookFormatString:"), false);
    return text.empty() ? OBValue() : OBValue(std::move(text));
}

// Uses the same page index as the status, but the physical book's wording. It's empty for another
// scroll view or without a current page.
std::string scrollStatusSuffix(OBObject* self, OBSel, OBObject* scrollView) {
    if (!isCanvasScrollView(self, scrollView)) return {};
    return obSend<std::string>(self, obSel("hxaxCurrentPageNumberUsingPhysicalBookFormatString:"), true);
}

// The overscroll views at the sides widen the inset the screen reader scrolls within.
bool overrideContentInset(OBObject* self, OBSel, OBObject* scrollView, GFEdgeInsets* inset) {
    auto* scroll = dynamic_cast<UXScrollView*>(scrollView);
    // The inset is written only for the canvas scroll view, and only when the caller gave a place
    // to put it.
    if (!scroll || !isCanvasScrollView(self, scrollView) || !inset) return false;
    GFEdgeInsets value = scroll->contentInset();
    auto* left = dynamic_cast<UXView*>(rvaxValueForKey(self, "leftOverscrollView").object().get());
    auto* right = dynamic_cast<UXView*>(rvaxValueForKey(self, "rightOverscrollView").object().get());
    // Each side grows by the width of its own view: a left inset of 10 and a view 50 wide give 60.
    // Top and bottom stay as they are.
    if (left) value.left += left->bounds().size.width;
    if (right) value.right += right->bounds().size.width;
    // With neither view present there is nothing to override. The caller's value is left
    // untouched, and false tells it to use its own.
    if (!left && !right) return false;
    *inset = value;
    return true;
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXDocumentViewControllerAccessibility);

// Adds the methods and the three protocols to the pages' controller by class name. The lambdas
// that call own wrap existing methods, and where they place that call matters.
void obRegisterHXDocumentViewControllerAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition d("HXDocumentViewControllerAccessibility", "HXDocumentViewController");
    // The protocols tell the scroll view, the canvas and the page code that this controller
    // answers their questions; the matching methods follow.
    d.adopts("HXUXScrollViewAccessibilityDelegate")
        .adopts("HXRVDInteractiveCanvasControllerAccessibilityDelegate")
        .adopts("HXAccessibilityPageController")
        .method("hxaxCanvasScrollView", &canvasScrollView)
        .method("hxaxInFlowMode", +[](OBObject* self, OBSel) { return rvaxBoolValueForKey(self, "inFlowMode"); })
        .method("hxaxCurrentChapter", +[](OBObject* self, OBSel) { return rvaxUnsignedIntegerValueForKey(self, "currentChapter"); })
        .method("hxaxChapterCount", &chapterCount)
        .method("hxaxDocumentRoot", &documentRoot)
        .method("hxaxCurrentAbsolutePageIndex", +[](OBObject* self, OBSel) { return rvaxUnsignedIntegerValueForKey(self, "currentAbsolutePageIndex"); })
        .method("hxaxCurrentPageNumberUsingPhysicalBookFormatString:", &pageNumber)
        .method("hxaxPerformActionAllowingToolbarHideRequestsWithBlock:", &performAllowingHideRequests)
        .method("hxaxAllowsToolbarHideRequests", +[](OBObject* self, OBSel) { return __RVAccessibilityGetAssociatedBool(self, &kAllowsHideRequests); })
        .method("hxaxPresentRepExpanded:", +[](OBObject* self, OBSel, OBObject* rep) {
            __RVAccessibilityPerformSafeBlock([self, rep] { obSend<void>(self, obSel("presentRepExpanded:"), rep); });
        })
        .method("hxaxExpandedViewController", +[](OBObject* self, OBSel) {
            Ref<OBObject> expanded = rvaxValueForKey(self, "expandedViewController").object();
            // The cast makes the expanded view's hxaxDismiss available. The book view also uses
            // this getter to learn whether anything is expanded.
            return Ref<OBObject>(__RVAccessibilityCastAsSafeCategory(
                RVAccessibilitySafeCategoryClassNamed("HXWVynExpandedViewControllerAccessibility"), expanded.get(), true));
        })
        .method("hxaxDismissExpandedViewController", +[](OBObject* self, OBSel) {
            Ref<OBObject> expanded = obSend<Ref<OBObject>>(self, obSel("hxaxExpandedViewController"));
            static const OBSel dismiss = obSel("hxaxDismiss");
            // Without an expanded view, or with one that can't dismiss itself, the call does
            // nothing.
            if (expanded && obRespondsToSelector(expanded.get(), dismiss)) obSend<void>(expanded.get(), dismiss);
        })
        .method("hxaxShouldClipRepAccessibilityFrameToVisibleBoundsForICC:", +[](OBObject* self, OBSel, OBObject*) { return !inFlowMode(self); })
        .method("hxaxShouldFilterOutNonVisibleRepsForICC:", +[](OBObject* self, OBSel, OBObject*) { return !inFlowMode(self); })
        .method("hxaxScrollStatusStringForScrollView:", &scrollStatus)
        .method("hxaxSuffixOfScrollStatusStringForScrollView:", &scrollStatusSuffix)
        .method("hxaxScrollView:shouldOverrideAccessibilityContentInsetWithValue:", &overrideContentInset)
        .method("_hxaxCanvasView", &canvasView)
        .method("_hxaxShowToolbar", &showToolbar)
        .method("_hxaxApplyAccessibilityScrollingInfo", &applyScrollingInfo)
        .method("_axClearWeakReferencesToSelf", &clearWeakReferences)
        .method("_rvaxDidUpdateCurrentPage", &didUpdateCurrentPage)
        .method("_hxaxHorizontalOverscrollPreviousChapter", +[](OBObject* self, OBSel) { safelySend(self, "p_horizontalOverscrollPreviousChapter"); })
        .method("_hxaxHorizontalOverscrollNextChapter", +[](OBObject* self, OBSel) { safelySend(self, "p_horizontalOverscrollNextChapter"); })
        .method("_hxaxVerticalOverscrollPreviousChapter", +[](OBObject* self, OBSel) { safelySend(self, "p_verticalOverscrollPreviousChapter"); })
        .method("_hxaxVerticalOverscrollNextChapter", +[](OBObject* self, OBSel) { safelySend(self, "p_verticalOverscrollNextChapter"); })
        .method("_hxaxOverscrollToPreviousChapter", +[](OBObject* self, OBSel) { return overscrollToChapter(self, false); })
        .method("_hxaxOverscrollToNextChapter", +[](OBObject* self, OBSel) { return overscrollToChapter(self, true); })
        .method("viewDidLoad", +[](OBObject* self, OBSel sel) {
            own(self, sel);
            // Runs after the view has loaded. If the canvas scroll view isn't there yet, the step
            // passes without effect.
            obSend<void>(self, obSel("_hxaxApplyAccessibilityScrollingInfo"));
        })
        // The canvas scroll view comes with the document, after the view loaded: it takes its delegate then too.
        .method("loadDocument", +[](OBObject* self, OBSel sel) {
            own(self, sel);
            obSend<void>(self, obSel("_hxaxApplyAccessibilityScrollingInfo"));
        })
        .method("viewDidAppear:", +[](OBObject* self, OBSel sel, bool animated) {
            own(self, sel, animated);
            // False makes the page change step run even when the page is the one seen last,
            // because on a new appearance the focus needs a starting point anyway.
            pageChanged(self, false);
        })
        .method("viewWillUnload", +[](OBObject* self, OBSel sel) {
            // Must come before the wrapped unload, while the scroll view can still be reached to
            // drop its delegate.
            obSend<void>(self, obSel("_axClearWeakReferencesToSelf"));
            own(self, sel);
        })
        .method("p_voiceOverStatusDidChange", +[](OBObject* self, OBSel sel) {
            own(self, sel);
            // Asked after the wrapped call, and for the new state: the toolbar is shown when
            // assistive technologies need elements, not when they have just been turned off.
            if (RVAccessibility::sharedInstance()->needsAccessibilityElements()) obSend<void>(self, obSel("_hxaxShowToolbar"));
        })
        .method("expandedViewControllerDidDismiss:", +[](OBObject* self, OBSel sel, OBObject* controller) {
            own(self, sel, controller);
            // Posted once the wrapped dismissal is done, so that the focus leaves the closed view
            // and looks at the pages again.
            UXAccessibility::postNotification(UXAccessibilityScreenChangedNotification);
            static const OBSel show = obSel("showToolbarAnimated:");
            // The selector is tested because the controller may not have it. For the screen reader
            // the toolbar comes back at once, without animation.
            if (UXAccessibilityStatus::isScreenReaderRunning() && obRespondsToSelector(self, show)) obSend<void>(self, show, false);
        })
        .method("hideToolbarAnimated:", +[](OBObject* self, OBSel sel, bool animated) {
            const bool assistive = UXAccessibilityStatus::isScreenReaderRunning() || UXAccessibilityStatus::isSwitchAccessRunning();
            // The request is dropped before the wrapped method sees it, so the toolbar doesn't
            // even begin to move. hxaxPerformActionAllowingToolbarHideRequestsWithBlock: lifts
            // this while its block runs.
            if (assistive && !__RVAccessibilityGetAssociatedBool(self, &kAllowsHideRequests)) return;
            own(self, sel, animated);
        })
        .method("followLink:", +[](OBObject* self, OBSel sel, OBObject* link) {
            // The result is kept and returned unchanged. The screen change is posted whether or
            // not the link was followed.
            const bool followed = RVAccessibilitySuperOr(false, category, self, sel, link);
            UXAccessibility::postNotification(UXAccessibilityScreenChangedNotification);
            return followed;
        })
        .method("p_updateVisibleInfosWithPaddingOptions:force:", +[](OBObject* self, OBSel sel, uint32_t options, bool force) {
            own(self, sel, options, force);
            // The visible parts have changed, so the canvas's list of children is out of date and
            // is marked for rebuilding. No callback is given here, so the focus target stays as it
            // is.
            if (Ref<OBObject> view = obSend<Ref<OBObject>>(self, obSel("_hxaxCanvasView"))) rvaxInvalidateChildrenEventually(view.get());
        })
        .method("interactiveCanvasControllerDidStopScrolling:", +[](OBObject* self, OBSel sel, OBObject* controller) {
            own(self, sel, controller);
            // True limits the step to real page changes, as a scroll can also stop on the page
            // where it began.
            pageChanged(self, true);
        })
        .method("rvaxLoadAccessibilityInformation", +[](OBObject* self, OBSel sel) {
            own(self, sel);
            // A controller that existed before accessibility was loaded has missed viewDidLoad and
            // loadDocument, so the delegate is set up here too, and the toolbar is brought up.
            obSend<void>(self, obSel("_hxaxApplyAccessibilityScrollingInfo"));
            obSend<void>(self, obSel("_hxaxShowToolbar"));
        })
        .method("accessibilityScroll:", &accessibilityScroll)
        .method("accessibilityScrollLeftPage", +[](OBObject* self, OBSel) { return overscrollToChapter(self, true); })
        .method("accessibilityScrollDownPage", +[](OBObject* self, OBSel) { return overscrollToChapter(self, true); })
        .method("accessibilityScrollRightPage", +[](OBObject* self, OBSel) { return overscrollToChapter(self, false); })
        .method("accessibilityScrollUpPage", +[](OBObject* self, OBSel) { return overscrollToChapter(self, false); })
        .method("accessibilityScrollLeftPageSupported", +[](OBObject* self, OBSel) { return !inFlowMode(self); })
        .method("accessibilityScrollRightPageSupported", +[](OBObject* self, OBSel) { return !inFlowMode(self); })
        .method("accessibilityScrollUpPageSupported", +[](OBObject* self, OBSel) { return inFlowMode(self); })
        .method("accessibilityScrollDownPageSupported", +[](OBObject* self, OBSel) { return inFlowMode(self); });
    // Assigned after all methods are listed; own and the direct calls to wrapped methods depend on
    // it.
    category = d.categoryClass();
}
