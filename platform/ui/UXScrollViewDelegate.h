#pragma once
// What a scroll view tells its delegate, in this order for a drag: will begin
// dragging, did scroll (each move), will end dragging (which may move the
// target), did end dragging, will begin decelerating, did scroll, did end
// decelerating. Every message is optional.

#include "platform/draw/GFGeometry.h"

class UXScrollView;
class UXView;

class UXScrollViewDelegate {
public:
    virtual ~UXScrollViewDelegate() = default;
    // "scrollViewDidScroll:"
    virtual void scrollViewDidScroll(UXScrollView*) {}
    // "scrollViewWillBeginDragging:"
    virtual void scrollViewWillBeginDragging(UXScrollView*) {}
    // "scrollViewWillEndDragging:withVelocity:targetContentOffset:" (points a millisecond)
    virtual void scrollViewWillEndDragging_withVelocity_targetContentOffset(UXScrollView*, GFPoint, GFPoint*) {}
    // "scrollViewDidEndDragging:willDecelerate:"
    virtual void scrollViewDidEndDragging_willDecelerate(UXScrollView*, bool) {}
    // "scrollViewWillBeginDecelerating:"
    virtual void scrollViewWillBeginDecelerating(UXScrollView*) {}
    // "scrollViewDidEndDecelerating:"
    virtual void scrollViewDidEndDecelerating(UXScrollView*) {}
    // "scrollViewDidEndScrollingAnimation:"
    virtual void scrollViewDidEndScrollingAnimation(UXScrollView*) {}
    // "viewForZoomingInScrollView:"
    virtual UXView* viewForZoomingInScrollView(UXScrollView*) { return nullptr; }
    // "scrollViewWillBeginZooming:withView:"
    virtual void scrollViewWillBeginZooming_withView(UXScrollView*, UXView*) {}
    // "scrollViewDidZoom:"
    virtual void scrollViewDidZoom(UXScrollView*) {}
    // "scrollViewDidEndZooming:withView:atScale:"
    virtual void scrollViewDidEndZooming_withView_atScale(UXScrollView*, UXView*, GFFloat) {}
    // "scrollViewShouldScrollToTop:"
    virtual bool scrollViewShouldScrollToTop(UXScrollView*) { return true; }
    // "scrollViewDidScrollToTop:"
    virtual void scrollViewDidScrollToTop(UXScrollView*) {}
    // "scrollViewDidChangeAdjustedContentInset:"
    virtual void scrollViewDidChangeAdjustedContentInset(UXScrollView*) {}
};
