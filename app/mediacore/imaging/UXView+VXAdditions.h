#pragma once
// The view class's "VXAdditions": debugging borders, snapshots, searches of
// the view tree, rounded-corner masks, the pop-up animation and the size tests
// that tell full screen from split screen.

#include "platform/draw/GFGeometry.h"
#include "platform/draw/GFImage.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXView.h"

#include <cstdint>

class OBClass;
class UXColor;
class UXWindow;

// Rectangle corners (the platform's bits).
enum UXRectCorner : uint64_t {
    UXRectCornerTopLeft = 1,
    UXRectCornerTopRight = 2,
    UXRectCornerBottomLeft = 4,
    UXRectCornerBottomRight = 8,
};

void debugHighlightView(UXView* view);
void debugHighlightViewBlue(UXView* view);
void debugHighlightViewWithColor_width(UXView* view, UXColor* color, GFFloat width);
// The layer at one pixel a point, not flipped (rows from the bottom, as the drawing library keeps them).
Ref<GFImage> snapshot_cg(UXView* view);
// The layer at screen scale; nil (and logged) for an empty view.
Ref<UXImage> snapshot(UXView* view);
UXView* subviewOfClass(const UXView* view, const OBClass* cls);
UXView* ancestorOfClass(const UXView* view, const OBClass* cls);
UXView* findFirstResponder(UXView* view);
void printResponderChain(UXView* view);
void setRoundedCorners_radius(UXView* view, uint64_t corners, GFFloat radius);
// The "popup" key-frame animation of the layer's transform: 0.5, 1.2, 0.9, 1 over 0.2 s.
void attachPopUpAnimation(UXView* view);
Ref<UXColor> debugingBorderColor(const UXView* view);
void setDebugingBorderColor(UXView* view, UXColor* color);
bool isViewSizeFullScreenInWindow_ignoreInWindowCheck(const UXView* view, UXWindow* window, bool ignoreInWindowCheck);
bool vx_isCompactWidth(const UXView* view);
bool vx_isCompactHeight(const UXView* view);
bool vx_isPartialScreen(const UXView* view);
GFRect adjustRectCenter_fromView(const UXView* view, GFRect rect, const UXView* other);
