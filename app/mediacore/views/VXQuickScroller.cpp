/*
 * Turns the height of a touch into a value from 0 to 1 and reports it through the control's
 * value-changed event. Beginning and continuing a touch both go through updateValueForTouch, which
 * stores the value before it notifies; ending and cancelling share touchEnded, which resets it
 * without an event. The track image is set once and stretched, while the dots are drawn for an
 * exact size and fetched from a cache at layout.
 */
#include "app/mediacore/views/VXQuickScroller.h"

#include "app/mediacore/views/VXViewsBundle.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTouch.h"

#include <algorithm>
#include <cmath>
#include <map>

OB_REGISTERS(VXQuickScroller);

namespace {
constexpr GFFloat kEndZone = 20;   // the top and bottom points that mean 0 and 1
constexpr GFFloat kDotGap = 12;
constexpr GFFloat kLargeDotInset = 15;

// Draws a large dot near each end and fills the space between with evenly spaced small ones. If an
// image is missing its dots are left out, but an image of the full size is still made.
Ref<UXImage> drawDots(GFSize size) {
    Ref<UXImage> large = vxViewsImage("quickScroll-dot-large.png");
    Ref<UXImage> small = vxViewsImage("quickScroll-dot-small.png");
    UXGraphicsBeginImageContextWithOptions(size, false, UXScreen::mainScreen()->scale());
    if (large) {
        large->drawAtPoint({14, kLargeDotInset});
        large->drawAtPoint({14, size.height - kLargeDotInset - large->size().height});
    }
    if (large && small) {
        const GFFloat sh = small->size().height;
        const GFFloat m = large->size().height + kLargeDotInset + kDotGap;
        // Rounding up may make the column overrun its space by less than one small dot, as n dots
        // need only n - 1 gaps. If both dots were 6 high, a height of 240 would give m = 33 and n
        // = ceil(174 / 18) = 10.
        const int64_t n = int64_t(std::ceil((size.height - 2 * m) / (sh + kDotGap)));
        // A control too short for the margins gives zero or a negative count, and then only the
        // large dots are drawn.
        if (n >= 1) {
            // Centres the column in its space and rounds to a whole point. In the same example the
            // dots take 10 * 6 + 9 * 12 = 168 of 174, so y starts at 33 + 3 = 36.
            GFFloat y = std::round(m + (size.height - 2 * m - GFFloat(n) * sh - GFFloat(n - 1) * kDotGap) / 2);
            for (int64_t i = 0; i < n; ++i, y += sh + kDotGap) small->drawAtPoint({15, y});
        }
    }
    Ref<UXImage> image = UXGraphicsGetImageFromCurrentImageContext();
    UXGraphicsEndImageContext();
    return image;
}
}  // namespace

Ref<UXImage> VXQuickScroller::backgroundForSize(GFSize) {
    Ref<UXImage> track = vxViewsImage("quickScroll-track.png");
    return track ? track->stretchableImageWithLeftCapWidth_topCapHeight(0, 13) : nullptr;
}

Ref<UXImage> VXQuickScroller::foregroundForSize(GFSize size) {
    if (size.width <= 0 || size.height <= 0) return nullptr;
    // Main thread only, like every view: the cache needs no lock.
    static auto* cache = new std::map<std::pair<GFFloat, GFFloat>, Ref<UXImage>>;
    // The lookup inserts a null entry for a new size, and the reference lets the next line fill it
    // in place. Sizes must match exactly to share an image.
    Ref<UXImage>& kept = (*cache)[{size.width, size.height}];
    if (!kept) kept = drawDots(size);
    return kept;
}

void VXQuickScroller::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXControl>(), OB_SEL("initWithFrame:"), frame);
    setBackgroundColor(UXColor::clearColor());
    setOpaque(false);
    setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    const GFRect all{{0, 0}, frame.size};
    _background = UXImageView::make(all);
    _background->setContentMode(UXViewContentModeScaleToFill);
    _background->setHidden(true);
    _foreground = UXImageView::make(all);
    _foreground->setContentMode(UXViewContentModeCenter);
    // The order matters: the track is added first, so it lies behind the dots.
    for (UXImageView* v : {_background.get(), _foreground.get()}) {
        v->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
        addSubview(v);
    }
    _background->setImage(backgroundForSize(frame.size));
}

void VXQuickScroller::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXControl>(), OB_SEL("layoutSubviews"));
    const GFRect b = bounds();
    _background->setFrame({{5, 6}, {23, b.size.height - 12}});
    // The dots depend on the size and are not stretched, so each layout asks for the image that
    // fits the current bounds.
    _foreground->setImage(foregroundForSize(b.size));
    _foreground->setFrame(b);
}

void VXQuickScroller::updateValueForTouch(UXTouch* touch) {
    const GFFloat y = touch->locationInView(this).y;
    // At a height of 240 the span is 200, so y = 120 gives 100 / 200 = 0.5, and y = 5 gives a
    // negative result that is clamped to 0. Heights of 40 or less have no span and always give 0.
    const GFFloat span = frame().size.height - 2 * kEndZone;
    const GFFloat v = span > 0 ? (y - kEndZone) / span : 0;
    _value = float(std::clamp<GFFloat>(v, 0, 1));
    // Sent after the value is stored, so that a listener can read it from the control. It goes out
    // for every tracked touch, even if the value is the same as before.
    sendActionsForControlEvents(UXControlEventValueChanged);
}

bool VXQuickScroller::impl_beginTracking(UXTouch* touch, UXEvent*) {
    _background->setHidden(false);
    updateValueForTouch(touch);
    return true;
}

bool VXQuickScroller::impl_continueTracking(UXTouch* touch, UXEvent*) {
    updateValueForTouch(touch);
    // Returning true keeps the tracking going; a finger beyond either end then holds the value at
    // 0 or 1.
    return true;
}

void VXQuickScroller::touchEnded() {
    // Marks that no touch is active. No event is sent, so the last value a listener received is
    // one from the touch itself.
    _value = -1;
    _background->setHidden(true);
}

void VXQuickScroller::impl_endTracking(UXTouch*, UXEvent*) { touchEnded(); }
void VXQuickScroller::impl_cancelTracking(UXEvent*) { touchEnded(); }

// The dispatched entries connect the control's tracking and layout selectors to the private impl_
// methods.
void VXQuickScroller::obRegister(OBRegistry& r) {
    r.def<VXQuickScroller, UXControl>("VXQuickScroller")
        .classMethod("backgroundForSize:", &VXQuickScroller::backgroundForSize)
        .classMethod("foregroundForSize:", &VXQuickScroller::foregroundForSize)
        .ivar("_value", &VXQuickScroller::_value)
        .ivar("_background", &VXQuickScroller::_background)
        .ivar("_foreground", &VXQuickScroller::_foreground)
        .property("value", &VXQuickScroller::value, &VXQuickScroller::setValue)
        .exposed("updateValueForTouch:", &VXQuickScroller::updateValueForTouch)
        .dispatched("initWithFrame:", &VXQuickScroller::impl_initWithFrame)
        .dispatched("layoutSubviews", &VXQuickScroller::impl_layoutSubviews)
        .dispatched("beginTrackingWithTouch:withEvent:", &VXQuickScroller::impl_beginTracking)
        .dispatched("continueTrackingWithTouch:withEvent:", &VXQuickScroller::impl_continueTracking)
        .dispatched("endTrackingWithTouch:withEvent:", &VXQuickScroller::impl_endTracking)
        .dispatched("cancelTrackingWithEvent:", &VXQuickScroller::impl_cancelTracking);
}
