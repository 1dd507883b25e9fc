#pragma once
// Every length of a study card at one layout scale: the card is designed at 895 × 614 points and each
// margin, baseline and shadow is a design value times the scale. The bottom card's tilt and offset and the
// text scale follow the size classes of the application's root view controller, asked afresh each time.
// Immutable; main thread only.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

class OBRegistry;
class RVUFont;

class HXNoteCardLayoutContext : public OBObject {
public:
    static constexpr GFSize kDesignSize{895, 614};

    // "contextWithScale:", "initWithScale:"; "init" is scale 1.
    static Ref<HXNoteCardLayoutContext> contextWithScale(double scale);
    static Ref<HXNoteCardLayoutContext> make() { return contextWithScale(1.0); }

    double scale() const noexcept { return _scale; }
    // The scale, or in a compact width or height the smaller of 1.5 × the scale and 1.
    double textScale() const;
    GFSize noteCardSize() const { return {895 * _scale, 614 * _scale}; }
    GFPoint noteCardOffset() const { return {0, 0}; }
    double noteCardLeftMargin() const { return 40 * _scale; }
    double noteCardRightMargin() const { return 40 * _scale; }
    double noteCardBodyLeftMargin() const { return 59 * _scale; }
    double noteCardBodyRightMargin() const { return 57 * _scale; }
    double noteCardBodyTopMargin() const { return 80 * _scale; }
    double noteCardBodyBottomMargin() const { return 88 * _scale; }
    double noteCardBodyWidth() const { return 779 * _scale; }
    double noteCardBodyHeight() const { return 446 * _scale; }
    double noteCardHeaderBaselineOffset() const { return 55 * _scale; }
    double noteCardFooterBaselineOffset() const { return 40 * _scale; }
    double noteCardColorBarWidth() const { return 4 * _scale; }
    double noteCardColorBarPaddingFromScrollBottom() const { return 3 * _scale; }
    double noteCardSectionTitlePaddingToPageNumber() const { return 25 * _scale; }
    double noteCardShadowOpacity() const { return 0.25; }
    GFSize noteCardShadowOffsetForScreenScale(double) const { return {0, 1 * _scale}; }
    double noteCardShadowRadiusForScreenScale(double) const { return 4 * _scale; }
    Ref<RVUFont> noteCardHeaderFont() const;
    Ref<RVUFont> noteCardFooterFont() const;
    // Degrees.
    double bottomCardAngle() const;
    GFPoint bottomCardOffset() const;

    // The root view controller's size classes, as the card measures read them.
    static bool isCompactWidth();
    static bool isCompactHeight();

    static void obRegister(OBRegistry&);

private:
    explicit HXNoteCardLayoutContext(double scale) : _scale(scale) {}
    double _scale;
};
