#pragma once
// The textbook's view additions: frame parts, centring, fitting scales,
// animated hiding and the zoom transforms. Main thread only.

#include "platform/draw/GFGeometry.h"

#include <functional>

class UXView;

GFRect screenBounds();
GFPoint frameOrigin(const UXView* view);
void setFrameOrigin(UXView* view, GFPoint origin);
inline void setOrigin(UXView* view, GFPoint origin) { setFrameOrigin(view, origin); }
GFSize frameSize(const UXView* view);
void setFrameSize(UXView* view, GFSize size);
GFFloat frameX(const UXView* view);
void setFrameX(UXView* view, GFFloat x);
GFFloat frameY(const UXView* view);
void setFrameY(UXView* view, GFFloat y);
GFFloat frameWidth(const UXView* view);
void setFrameWidth(UXView* view, GFFloat width);
GFFloat frameHeight(const UXView* view);
void setFrameHeight(UXView* view, GFFloat height);
// "offset:": moves the frame by the point's x and y.
void offset(UXView* view, GFPoint by);
void centerHorizontallyInSuperview(UXView* view);
void centerInSuperview(UXView* view);
GFFloat scaleNeededToFit(const UXView* view, GFRect rect);
GFFloat scaleNeededToFill(const UXView* view, GFRect rect);
void scaleToFit(UXView* view, GFRect rect);
void scaleToFill(UXView* view, GFRect rect);
void setHidden_animated_completion(UXView* view, bool hidden, bool animated, std::function<void(bool)> completion);
inline void hideAnimated_completion(UXView* view, bool animated, std::function<void(bool)> completion) {
    setHidden_animated_completion(view, true, animated, std::move(completion));
}
inline void showAnimated_completion(UXView* view, bool animated, std::function<void(bool)> completion) {
    setHidden_animated_completion(view, false, animated, std::move(completion));
}
// Runs the block with view animations and layer actions off, then restores them.
void performBlockWithActionsAndAnimationsDisabled(const std::function<void()>& block);
// The view takes the new frame inside but keeps looking as large as before.
void setFrameAndScaleToFitCurrentSize_layoutAfterSetFrame(UXView* view, GFRect frame, const std::function<void()>& layout);
void animateToFrame_duration_hasInitialScale_fit_setFinalFrame_completion(UXView* view, GFRect frame, double duration,
                                                                          bool hasInitialScale, bool fit,
                                                                          bool setFinalFrame,
                                                                          std::function<void(bool)> completion);
void scale_aroundBoundsPoint_afterOffset(UXView* view, GFFloat scale, GFPoint point, GFPoint offset);
void scale_aroundAnchorPoint_afterOffset(UXView* view, GFFloat scale, GFPoint anchorPoint, GFPoint offset);
// The superview's answer; false without one.
bool isAncestorScrollViewDragging(const UXView* view);
