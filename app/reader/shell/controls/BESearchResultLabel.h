#pragma once
// The excerpt of an in-book search hit, in as many whole lines as the label
// holds: the matched words in bold, in the bold colour (the text colour when
// none). The bold range counts UTF-16 code units of the text and is cut to it;
// a not-found range bolds nothing.

#include "platform/core/OBRange.h"
#include "platform/ui/UXLabel.h"

class GFAttributedString;

class BESearchResultLabel : public UXLabel {
public:
    BESearchResultLabel() = default;
    static Ref<BESearchResultLabel> make(GFRect frame = GFRectZero) { return makeWithFrame<BESearchResultLabel>(frame); }

    OBRange boldRange() const noexcept { return _boldRange; }
    void setBoldRange(OBRange range);
    const Ref<UXColor>& boldColor() const noexcept { return _boldColor; }
    void setBoldColor(Ref<UXColor> color);
    // The bold range as it applies to the current text (length 0 when none).
    OBRange effectiveBoldRange() const;
    // The text as drawn.
    Ref<GFAttributedString> attributedText() const;

    static void obRegister(OBRegistry&);

private:
    void impl_drawTextInRect(GFRect rect);

    OBRange _boldRange = OBInvalidRange;
    Ref<UXColor> _boldColor;
};
