/*
 * Reads and changes view geometry, from single frame parts to scaling, animated frame changes and
 * fades. The frame setters share one read-change-write helper, while the plain scaling functions
 * leave the bounds alone and replace the view's transform. The animated functions hold a reference
 * to the view in their blocks, so a caller may let go of it meanwhile.
 */
#include "UXView+HXAdditions.h"

#include "app/textbook/model/additions/HXGeometry.h"
#include "platform/frameworks/rvreading/canvas/UXLayer+RVDAdditions.h"
#include "platform/frameworks/rvutility/RVUDevice.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXView.h"

#include <cmath>

namespace {

constexpr double kHideDuration = 0.25;
constexpr uint64_t kAnimationBeginFromCurrentState = 4;

// The change runs before this returns, which is why the setters may capture their arguments by
// reference. Parts of the frame it does not touch are written back as read.
template <class Change>
void changeFrame(UXView* view, Change change) {
    GFRect frame = view->frame();
    change(frame);
    view->setFrame(frame);
}

GFPoint centerOf(GFRect r) { return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2}; }

}  // namespace

GFRect screenBounds() { return RVUScreenBounds(); }
GFPoint frameOrigin(const UXView* view) { return view->frame().origin; }
void setFrameOrigin(UXView* view, GFPoint origin) { changeFrame(view, [&](GFRect& f) { f.origin = origin; }); }
GFSize frameSize(const UXView* view) { return view->frame().size; }
void setFrameSize(UXView* view, GFSize size) { changeFrame(view, [&](GFRect& f) { f.size = size; }); }
GFFloat frameX(const UXView* view) { return view->frame().origin.x; }
void setFrameX(UXView* view, GFFloat x) { changeFrame(view, [&](GFRect& f) { f.origin.x = x; }); }
GFFloat frameY(const UXView* view) { return view->frame().origin.y; }
void setFrameY(UXView* view, GFFloat y) { changeFrame(view, [&](GFRect& f) { f.origin.y = y; }); }
GFFloat frameWidth(const UXView* view) { return view->frame().size.width; }
void setFrameWidth(UXView* view, GFFloat width) { changeFrame(view, [&](GFRect& f) { f.size.width = width; }); }
GFFloat frameHeight(const UXView* view) { return view->frame().size.height; }
void setFrameHeight(UXView* view, GFFloat height) { changeFrame(view, [&](GFRect& f) { f.size.height = height; }); }

void offset(UXView* view, GFPoint by) {
    changeFrame(view, [&](GFRect& f) {
        f.origin.x += by.x;
        f.origin.y += by.y;
    });
}

void centerHorizontallyInSuperview(UXView* view) {
    if (!view->superview()) return;
    const GFFloat width = view->superview()->bounds().size.width;
    // Rounded down to a whole coordinate: a view 100 wide in a superview 301 wide gets 100, not
    // 100.5. A view wider than its superview gets a negative x.
    changeFrame(view, [&](GFRect& f) { f.origin.x = std::floor((width - f.size.width) / 2); });
}

void centerInSuperview(UXView* view) {
    if (!view->superview()) return;
    const GFSize size = view->superview()->bounds().size;
    changeFrame(view, [&](GFRect& f) {
        f.origin.x = std::floor((size.width - f.size.width) / 2);
        f.origin.y = std::floor((size.height - f.size.height) / 2);
    });
}

// Measured on the bounds, which a transform does not change, so the answer is a scale from the
// natural size, however the view is scaled now. A 100 × 60 view needs 0.5 to fit 50 × 50 and 50/60
// to fill it.
GFFloat scaleNeededToFit(const UXView* view, GFRect rect) { return HXScaleToFitSizeInSize(view->bounds().size, rect.size); }
GFFloat scaleNeededToFill(const UXView* view, GFRect rect) { return HXScaleToFillSizeInSize(view->bounds().size, rect.size); }

void scaleToFit(UXView* view, GFRect rect) {
    const GFFloat s = scaleNeededToFit(view, rect);
    view->setTransform(GFAffineTransformMakeScale(s, s));
}

void scaleToFill(UXView* view, GFRect rect) {
    const GFFloat s = scaleNeededToFill(view, rect);
    view->setTransform(GFAffineTransformMakeScale(s, s));
}

void setHidden_animated_completion(UXView* view, bool hidden, bool animated, std::function<void(bool)> completion) {
    if (!animated) {
        view->setHidden(hidden);
        view->setAlpha(hidden ? 0 : 1);
        if (completion) completion(true);
        return;
    }
    // A hidden view would show none of the fade, so it is made visible first in both directions; a
    // hide sets the flag again only when the fade ends.
    view->setHidden(false);
    // Kept so that a layer which already rasterized goes on doing so afterwards.
    const bool rasterized = view->layer()->shouldRasterize();
    view->layer()->setShouldRasterize(true);
    view->layer()->setRasterizationScale(RVUScreenScale());  // a fade at 1x would blur on a 2x screen
    Ref<UXView> held(view);
    UXView::animateWithDuration_delay_options_animations_completion(
        kHideDuration, 0, kAnimationBeginFromCurrentState, [held, hidden] { held->setAlpha(hidden ? 0 : 1); },
        [held, hidden, rasterized, completion](bool finished) {
            // Set before the completion is called, so the caller finds the view in its final
            // hidden state, even when the animation did not finish.
            held->setHidden(hidden);
            if (completion) completion(finished);
            held->layer()->setShouldRasterize(rasterized);
        });
}

void performBlockWithActionsAndAnimationsDisabled(const std::function<void()>& block) {
    // Put back at the end as found, so a call made while animations are already off does not
    // switch them on.
    const bool enabled = UXView::areAnimationsEnabled();
    UXView::beginAnimations_context("", nullptr);
    UXView::setAnimationsEnabled(false);
    UXTransaction::begin();
    // Comes after begin, so it applies to this inner transaction and ends with its commit.
    UXTransaction::setDisableActions(true);
    if (block) block();
    UXTransaction::commit();
    UXView::commitAnimations();
    UXView::setAnimationsEnabled(enabled);
}

void setFrameAndScaleToFitCurrentSize_layoutAfterSetFrame(UXView* view, GFRect frame, const std::function<void()>& layout) {
    const GFRect old = view->frame();
    view->setFrame(frame);
    // Layout runs at the new size, before the scaling: going from 100 × 50 to 200 × 100 it sees
    // 200 × 100, and the view is then scaled by 0.5 over its old centre.
    if (layout) layout();
    view->setCenter(centerOf(old));
    scaleToFit(view, old);
}

void animateToFrame_duration_hasInitialScale_fit_setFinalFrame_completion(UXView* view, GFRect frame, double duration,
                                                                          bool hasInitialScale, bool fit,
                                                                          bool setFinalFrame,
                                                                          std::function<void(bool)> completion) {
    // A view that already carries a scale is animated to identity, its natural size; one without
    // is scaled until its unchanged bounds fit or fill the frame.
    GFAffineTransform target = GFAffineTransformIdentity;
    if (!hasInitialScale) {
        const GFFloat s = fit ? scaleNeededToFit(view, frame) : scaleNeededToFill(view, frame);
        target = GFAffineTransformMakeScale(s, s);
    }
    Ref<UXView> held(view);
    UXView::animateWithDuration_animations_completion(
        duration,
        [held, frame, target] {
            held->setCenter(centerOf(frame));
            held->setTransform(target);
        },
        [held, frame, setFinalFrame, completion](bool finished) {
            if (setFinalFrame) {
                // The transform is cleared first: a frame is the bounds seen through the
                // transform, so a frame set at scale 0.5 would leave bounds twice as large.
                held->setTransform(GFAffineTransformIdentity);
                held->setFrame(frame);
            }
            if (completion) completion(finished);
        });
}

void scale_aroundBoundsPoint_afterOffset(UXView* view, GFFloat scale, GFPoint point, GFPoint offset) {
    // The layer's 3D transform is flattened because a view takes an affine one. It replaces the
    // current transform, so a second call with 2 stays at 2 and does not reach 4.
    view->setTransform(UXTransform3DGetAffineTransform(
        transformToScale_aroundBoundsPoint_afterOffset(view->layer(), scale, point, offset)));
}

void scale_aroundAnchorPoint_afterOffset(UXView* view, GFFloat scale, GFPoint anchorPoint, GFPoint offset) {
    view->setTransform(UXTransform3DGetAffineTransform(
        transformToScale_aroundAnchorPoint_afterOffset(view->layer(), scale, anchorPoint, offset)));
}

bool isAncestorScrollViewDragging(const UXView* view) {
    // Begins at the superview, so a scroll view's own drag does not count here; a null view gives
    // false.
    for (const UXView* at = view ? view->superview() : nullptr; at; at = at->superview())
        if (auto scroll = dynamic_cast<const UXScrollView*>(at); scroll && scroll->isDragging()) return true;
    return false;
}
