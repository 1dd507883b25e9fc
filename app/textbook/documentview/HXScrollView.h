#pragma once
// The scroll view around every textbook canvas (the document's, widgets'
// sub-canvases, the chapter browser's). As the outer scroll view it decides on
// each touch whether it scrolls at all or leaves the pan to a smaller scroll view
// inside it (a paged widget scrolls its own pages; the document takes over once
// the widget rests on its first or last page). It can keep a paged deceleration
// from overshooting its page, and its touch area may be wider than its bounds.
// Main thread only.

#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"

#include <string>
#include <vector>

class HXScrollView : public RVDScrollView {
public:
    // Scroll views at least this share of the outer one's width and height are part of it.
    static constexpr double kInnerViewShare = 0.9;

    HXScrollView() = default;
    ~HXScrollView() override;
    static Ref<HXScrollView> make(GFRect frame = GFRectZero) { return makeWithFrame<HXScrollView>(frame); }

    // As the outer scroll view: decide on each touch whether to scroll or leave the pan to an inner one.
    bool preventChildInducedBounce() const noexcept { return mPreventChildInducedBounce; }
    void setPreventChildInducedBounce(bool on) { mPreventChildInducedBounce = on; }
    // No overshoot past the page a paged deceleration goes to.
    bool preventBounceAnimation() const noexcept { return mPreventBounceAnimation; }
    void setPreventBounceAnimation(bool on) { mPreventBounceAnimation = on; }
    // As the outer scroll view: never scroll while set.
    bool suspendScrolling() const noexcept { return mSuspendScrolling; }
    void setSuspendScrolling(bool on) { mSuspendScrolling = on; }
    // As an inner scroll view: areas (window coordinates) where a pan belongs to the outer one.
    const std::vector<GFRect>& deadTouchRectsForPan() const noexcept { return mDeadTouchRectsForPan; }
    void setDeadTouchRectsForPan(std::vector<GFRect> rects) { mDeadTouchRectsForPan = std::move(rects); }
    // As an inner scroll view: the outer one scrolls as the platform would; as an outer one: no bounce decisions.
    bool handleNaturally() const noexcept { return mHandleNaturally; }
    void setHandleNaturally(bool on) { mHandleNaturally = on; }
    // As an inner paged scroll view: the outer one stays still even on this one's first or last page.
    bool disableParentScrollOnFirstOrLastPage() const noexcept { return mDisableParentScrollOnFirstOrLastPage; }
    void setDisableParentScrollOnFirstOrLastPage(bool on) { mDisableParentScrollOnFirstOrLastPage = on; }

    // The nearest textbook scroll view among the superviews, or none.
    HXScrollView* parentScrollView() const;
    // The canvas view controller's guided-pan drag, else whether this view or an ancestor is dragged.
    bool isAncestorScrollViewDragging() const;
    // Quick speak's questions go to the delegate (the interactive canvas controller), asked by key through the
    // accessibility layer's guarded reader: none (empty, null) when it does not answer them.
    std::string _accessibilityQuickSpeakContent() const;
    Ref<OBObject> _accessibilitySpeakSelectionTextInputResponder() const;
    // The offset the bounce guard lets through for a proposed x (all at single precision).
    static double guardedOffsetX(double proposed, double current, double target, double width, double contentWidth);

    static void obRegister(OBRegistry&);

private:
    UXView* impl_hitTest(GFPoint point, UXEvent* event);
    bool impl_pointInside(GFPoint point, UXEvent* event);
    void impl_setContentOffset(GFPoint offset);
    void impl_layoutSubviews();
    UXView* decideAsOuterScrollView(UXView* hit, GFPoint point);
    void decideBounceAsInnerScrollView();
    UXScrollView* innerScrollViewAbove(UXView* hit) const;
    GFRect touchArea() const;

    bool mPreventChildInducedBounce = false;
    bool mPreventBounceAnimation = false;
    bool mSuspendScrolling = false;
    std::vector<GFRect> mDeadTouchRectsForPan;
    bool mHandleNaturally = false;
    bool mDisableParentScrollOnFirstOrLastPage = false;
};
