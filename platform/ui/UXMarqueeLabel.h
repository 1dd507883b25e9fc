#pragma once
// A one-line label whose text, when wider than the label, scrolls sideways
// round and round: the text, a gap and the text again move left at a steady
// pace, then start over. Scrolling needs the marquee enabled and running;
// turning either off shows the text still (cut as the break mode says), and
// starting it again begins from the start. Main thread only.

#include "platform/ui/UXLabel.h"

#include <string>
#include <string_view>

class UXLayer;

class UXMarqueeLabel : public UXLabel {
public:
    static constexpr GFFloat scrollRate = 30;  // points a second
    static constexpr GFFloat gap = 40;         // between the text's end and its next start
    static constexpr double startDelay = 2;    // the text rests this long at the start of each turn
    static constexpr std::string_view scrollAnimationKey = "marqueeScroll";

    static Ref<UXMarqueeLabel> make(GFRect frame = GFRectZero) { return makeWithFrame<UXMarqueeLabel>(frame); }
    UXMarqueeLabel() = default;

    bool marqueeEnabled() const noexcept { return _enabled; }
    void setMarqueeEnabled(bool on);
    bool marqueeRunning() const noexcept { return _running; }
    void setMarqueeRunning(bool on);
    // Enabled, running and the text wider than the bounds.
    bool isScrolling() const;
    // The layer that carries the moving text while it scrolls (hidden otherwise).
    UXLayer* scrollLayer() const noexcept { return _scrollLayer.get(); }
    // The text's own width in the label's font.
    GFFloat textWidth() const;

    static void obRegister(OBRegistry&);

protected:
    void labelContentDidChange() override;

private:
    void impl_layoutSubviews();
    void impl_drawTextInRect(GFRect rect);
    // Rebuilds the moving text and its animation when what it shows changed; none when not scrolling.
    void updateScrolling(bool restart);
    std::string scrollKey() const;

    bool _enabled = false, _running = false;
    Ref<UXLayer> _scrollLayer;
    std::string _builtFor;
};
