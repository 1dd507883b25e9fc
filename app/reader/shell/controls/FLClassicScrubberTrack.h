#pragma once
// The thin horizontal track of the grid views and the classic scrubber: a bar
// of the thickness (2 points when 0) centred in the bounds. Unfilled it shows
// the normal background (white at alpha 0.7 unless set; a dimmer white at
// night). Once the book is paginated (loading progress 1) the reading
// fraction fills from the leading edge in the tint colour; while it is being
// paginated the loaded fraction shows in half the tint instead.

#include "app/reader/shell/controls/FLScrubberTrack.h"

#include <optional>

class UXColor;

class FLClassicScrubberTrack : public FLScrubberTrack {
public:
    static constexpr GFFloat defaultThickness = 2;

    FLClassicScrubberTrack() = default;
    static Ref<FLClassicScrubberTrack> make(GFRect frame = GFRectZero) { return makeWithFrame<FLClassicScrubberTrack>(frame); }

    GFFloat thickness() const noexcept { return _thickness > 0 ? _thickness : defaultThickness; }
    void setThickness(GFFloat thickness);
    Ref<UXColor> trackBackgroundColorNormal() const;
    void setTrackBackgroundColorNormal(Ref<UXColor> color);

    UXView* backgroundView() const noexcept { return _background.get(); }
    UXView* fillView() const noexcept { return _fill.get(); }
    // Where the bar and its filled part lie in the bounds.
    GFRect barRect() const;
    GFRect fillRect() const;

    static void obRegister(OBRegistry&);

private:
    void impl_initWithFrame(GFRect frame);
    void impl_layoutSubviews();
    void impl_tintColorDidChange();
    // The colours shown, remade only when what they come from changes (the scrubber lays the
    // track out at every step of a drag).
    void updateColors();

    GFFloat _thickness = 0;
    Ref<UXColor> _trackBackgroundColorNormal;
    Ref<UXView> _background;
    Ref<UXView> _fill;
    struct Look {
        bool night = false;
        bool loading = false;
        const UXColor* tint = nullptr;
        const UXColor* background = nullptr;
        bool operator==(const Look&) const = default;
    };
    std::optional<Look> _shownLook;
};
