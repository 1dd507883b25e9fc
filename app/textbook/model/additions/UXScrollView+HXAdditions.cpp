/*
 * Answers questions about a scroll view's pages, rest position and dragging, and stops its pans.
 * Page and position answers are worked out from the view's current geometry; the one stored
 * setting, whether the view keeps its scrolls, hangs on the view as an associated object. That
 * setting and the deceleration target can also be reached by method name.
 */
#include "UXScrollView+HXAdditions.h"

#include "app/textbook/model/additions/UXView+HXAdditions.h"
#include "platform/core/OBAssociation.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXPanGestureRecognizer.h"
#include "platform/ui/UXScrollView.h"

#include <cmath>

OB_REGISTERS_FN(obRegisterUXScrollViewHXAdditions);

namespace {

constexpr double kSettledTolerance = 0.01;
const char kKeepsScrollsKey = 0;  // its address keys the flag: set while the view keeps its scrolls

// A pan that has ended, failed or been cancelled is left alone, and so is a recognizer of another
// kind.
bool cancelsPan(UXGestureRecognizer* recognizer) {
    const UXGestureRecognizerState state = recognizer->state();
    return dynamic_cast<UXPanGestureRecognizer*>(recognizer) &&
           (state == UXGestureRecognizerStatePossible || state == UXGestureRecognizerStateBegan ||
            state == UXGestureRecognizerStateChanged);
}

}  // namespace

bool isAncestorScrollViewDragging(const UXScrollView* scrollView) {
    // The cast picks the UXView overload, which starts at the superview; without it this function
    // would call itself without end.
    return scrollView->isDragging() || isAncestorScrollViewDragging(static_cast<const UXView*>(scrollView));
}

uint64_t pageCount(const UXScrollView* scrollView) {
    const double width = scrollView->bounds().size.width;
    // Written as !(width > 0) so that a NaN width is refused along with zero and negative ones.
    if (!scrollView->isPagingEnabled() || !(width > 0)) return 0;
    const double pages = scrollView->contentSize().width / width;
    // The fraction is dropped: content 1000 wide in a view 320 wide is 3.125, so 3 pages. An
    // infinite quotient gives 0, as converting it to an integer would be undefined.
    return pages > 0 && std::isfinite(pages) ? uint64_t(pages) : 0;
}

bool isSettledOnFirstOrLastPage(const UXScrollView* scrollView) {
    if (!scrollView->isPagingEnabled() || scrollView->isTracking() || scrollView->isDecelerating()) return false;
    const double x = scrollView->contentOffset().x;
    // The offset at which the content's right edge meets the view's: 1000 - 320 = 680.
    const double last = scrollView->contentSize().width - scrollView->bounds().size.width;
    return std::fabs(x) < kSettledTolerance || std::fabs(x - last) < kSettledTolerance;
}

bool canScroll(const UXScrollView* scrollView) {
    const GFSize content = scrollView->contentSize(), bounds = scrollView->bounds().size;
    return content.width > bounds.width || content.height > bounds.height;
}

void hx_killPans(UXScrollView* scrollView) {
    for (const auto& recognizer : scrollView->gestureRecognizers())
        if (cancelsPan(recognizer.get())) recognizer->setState(UXGestureRecognizerStateCancelled);
}

GFPoint spi_pageDecelerationTarget(const UXScrollView* scrollView) { return scrollView->pageDecelerationTarget(); }

bool mayPassScrollEventsToNextResponder(const UXScrollView* scrollView) {
    return !scrollView || !obGetAssociatedObject(scrollView, &kKeepsScrollsKey).boolValue();
}

void setMayPassScrollEventsToNextResponder(UXScrollView* scrollView, bool mayPass) {
    // Passing is the default, so allowing it clears the stored value and only a refusal is kept.
    if (scrollView) obSetAssociatedObject(scrollView, &kKeepsScrollsKey, mayPass ? OBValue() : OBValue(true));
}

void obRegisterUXScrollViewHXAdditions(OBRegistry& r) {
    r.extend<UXScrollView>()
        .method<GFPoint(OBObject*)>("spi_pageDecelerationTarget",
                                    [](OBObject* o) { return spi_pageDecelerationTarget(static_cast<UXScrollView*>(o)); })
        .method<bool(OBObject*)>("mayPassScrollEventsToNextResponder",
                                 [](OBObject* o) { return mayPassScrollEventsToNextResponder(static_cast<UXScrollView*>(o)); })
        .method<void(OBObject*, bool)>("setMayPassScrollEventsToNextResponder:", [](OBObject* o, bool mayPass) {
            setMayPassScrollEventsToNextResponder(static_cast<UXScrollView*>(o), mayPass);
        });
}
