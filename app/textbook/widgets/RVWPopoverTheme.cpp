/*
 * Holds the pop-over's look as plain values and supplies its defaults, a full copy and scaling.
 * Scaling changes the object it is called on, so a caller that needs the unscaled theme later
 * copies first and scales the copy. Copies share colour and stroke objects, which works because a
 * change swaps in another object and never alters the shared one.
 */
#include "RVWPopoverTheme.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/styles/RVDStroke.h"
#include "platform/frameworks/rvutility/RVUColor.h"
#include "platform/frameworks/rvutility/RVUDevice.h"

OB_REGISTERS(RVWPopoverTheme);

namespace {
GFEdgeInsets scaled(GFEdgeInsets i, double f) { return {i.top * f, i.left * f, i.bottom * f, i.right * f}; }

// The stroke with its width times the factor; its colour, caps, joins and pattern kept. (Strokes here
// have no miter limit of their own to scale.)
Ref<RVDStroke> scaledStroke(const RVDStroke* stroke, double factor) {
    // A theme without a stroke stays without one when scaled.
    if (!stroke) return nullptr;
    return RVDStroke::strokeWithColor_width_cap_join_pattern(stroke->color(), stroke->width() * factor, stroke->cap(),
                                                             stroke->join(), stroke->pattern());
}
}  // namespace

// The presentation mode follows the device when the theme is made: 1 with a phone interface,
// otherwise 0. The remaining fields start from the values in their declarations.
RVWPopoverTheme::RVWPopoverTheme()
    : _presentationMode(RVUPhoneUI() ? 1 : 0),
      _popoverBackgroundColor(RVUColor::colorWithWhite_alpha(0.9, 1)),
      _popoverStroke(RVDStroke::strokeWithColor_width(RVUColor::colorWithWhite_alpha(0.5, 1).get(), 1)),
      _popoverShadowColor(RVUColor::blackColor()) {}

Ref<RVWPopoverTheme> RVWPopoverTheme::make() { return adopt(new RVWPopoverTheme()); }

// Starts from the defaults and overwrites each field. A field added to the class must be added
// here too, or copies silently fall back to its default: without its line, a corner radius of 12
// would copy as 8.
Ref<RVWPopoverTheme> RVWPopoverTheme::copy() const {
    Ref<RVWPopoverTheme> c = make();
    c->_popoverHasGradientBackground = _popoverHasGradientBackground;
    c->_popoverCornerRadius = _popoverCornerRadius;
    c->_popoverContentInsets = _popoverContentInsets;
    c->_popoverFadeInsets = _popoverFadeInsets;
    c->_popoverFadeSizes = _popoverFadeSizes;
    c->_popoverShadowOffset = _popoverShadowOffset;
    c->_popoverShadowRadius = _popoverShadowRadius;
    c->_popoverShadowOpacity = _popoverShadowOpacity;
    c->_presentationMode = _presentationMode;
    // Colours and strokes never change once made: the copy shares them.
    c->_popoverBackgroundColor = _popoverBackgroundColor;
    c->_popoverStroke = _popoverStroke;
    c->_popoverShadowColor = _popoverShadowColor;
    return c;
}

// Multiplies the current values, so calls add up: by 2 twice turns a radius of 8 into 32. The
// shadow's opacity is a ratio and stays.
void RVWPopoverTheme::scaleWithFactor(double f) {
    _popoverCornerRadius *= f;
    _popoverContentInsets = scaled(_popoverContentInsets, f);
    _popoverFadeInsets = scaled(_popoverFadeInsets, f);
    _popoverFadeSizes = scaled(_popoverFadeSizes, f);
    _popoverShadowOffset = {_popoverShadowOffset.width * f, _popoverShadowOffset.height * f};
    _popoverShadowRadius *= f;
    // Replaces the stroke, since copies of this theme may hold the same one.
    _popoverStroke = scaledStroke(_popoverStroke.get(), f);
}

// Null is accepted here and in the next two setters, and leaves the theme without that part.
void RVWPopoverTheme::setPopoverBackgroundColor(RVUColor* color) { _popoverBackgroundColor = Ref<RVUColor>(color); }
void RVWPopoverTheme::setPopoverStroke(RVDStroke* stroke) { _popoverStroke = Ref<RVDStroke>(stroke); }
void RVWPopoverTheme::setPopoverShadowColor(RVUColor* color) { _popoverShadowColor = Ref<RVUColor>(color); }

// Two ways to have nothing to draw: no stroke at all, or a stroke that is itself the null stroke.
bool RVWPopoverTheme::strokeRenders() const { return _popoverStroke && !_popoverStroke->isNullStroke(); }

// Makes the values reachable by name through the runtime; a new property needs an entry here as
// well as its accessors.
void RVWPopoverTheme::obRegister(OBRegistry& r) {
    using C = RVWPopoverTheme;
    r.def<C, OBObject>("RVWPopoverTheme")
        .exposed("copyWithZone:", &C::copyWithZone)
        .exposed("scaleWithFactor:", &C::scaleWithFactor)
        .property("popoverHasGradientBackground", &C::popoverHasGradientBackground, &C::setPopoverHasGradientBackground)
        .property("presentationMode", &C::presentationMode, &C::setPresentationMode)
        .property("popoverBackgroundColor", &C::popoverBackgroundColor, &C::setPopoverBackgroundColor)
        .property("popoverStroke", &C::popoverStroke, &C::setPopoverStroke)
        .property("popoverCornerRadius", &C::popoverCornerRadius, &C::setPopoverCornerRadius)
        .property("popoverShadowColor", &C::popoverShadowColor, &C::setPopoverShadowColor)
        .property("popoverShadowRadius", &C::popoverShadowRadius, &C::setPopoverShadowRadius)
        .property("popoverShadowOpacity", &C::popoverShadowOpacity, &C::setPopoverShadowOpacity)
        .property("popoverShadowOffset", &C::popoverShadowOffset, &C::setPopoverShadowOffset)
        .property("popoverContentInsets", &C::popoverContentInsets, &C::setPopoverContentInsets)
        .property("popoverFadeInsets", &C::popoverFadeInsets, &C::setPopoverFadeInsets)
        .property("popoverFadeSizes", &C::popoverFadeSizes, &C::setPopoverFadeSizes);
}
