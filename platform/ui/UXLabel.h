#pragma once
// A view that shows text: a font, colours (highlighted and disabled too), an
// alignment, a number of lines (0 for any) with the break mode cutting the
// last, a shadow, and shrinking a single line down to a minimum scale to fit
// its width. Subclasses place the text through the dispatched
// textRectForBounds:limitedToNumberOfLines: and draw it in drawTextInRect:.
// Like an image view it takes no touches: a touch on a button's title is the
// button's, and one on any other label goes to the view under it.

#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXTextLayout.h"
#include "platform/ui/UXView.h"

#include <optional>
#include <string>


class UXLabel : public UXView {
public:
    static Ref<UXLabel> make(GFRect frame = GFRectZero) { return makeWithFrame<UXLabel>(frame); }
    UXLabel() = default;

    const std::string& text() const noexcept { return _text; }
    void setText(std::string text);
    const Ref<UXFont>& font() const noexcept { return _font; }
    // Null restores the system font of 17 points.
    void setFont(Ref<UXFont> font);
    const Ref<UXColor>& textColor() const noexcept { return _textColor; }
    void setTextColor(Ref<UXColor> color);
    const Ref<UXColor>& highlightedTextColor() const noexcept { return _highlightedTextColor; }
    void setHighlightedTextColor(Ref<UXColor> color);
    bool isHighlighted() const noexcept { return _highlighted; }
    void setHighlighted(bool on);
    bool isEnabled() const noexcept { return _enabled; }
    void setEnabled(bool on);
    UXTextAlignment textAlignment() const noexcept { return _alignment; }
    void setTextAlignment(UXTextAlignment alignment);
    UXLineBreakMode lineBreakMode() const noexcept { return _lineBreakMode; }
    void setLineBreakMode(UXLineBreakMode mode);
    int64_t numberOfLines() const noexcept { return _numberOfLines; }
    void setNumberOfLines(int64_t lines);
    const Ref<UXColor>& shadowColor() const noexcept { return _shadowColor; }
    void setShadowColor(Ref<UXColor> color);
    GFSize shadowOffset() const noexcept { return _shadowOffset; }
    void setShadowOffset(GFSize offset);
    bool adjustsFontSizeToFitWidth() const noexcept { return _adjustsFontSize; }
    void setAdjustsFontSizeToFitWidth(bool on);
    GFFloat minimumScaleFactor() const noexcept { return _minimumScaleFactor; }
    void setMinimumScaleFactor(GFFloat scale);
    GFFloat preferredMaxLayoutWidth() const noexcept { return _preferredMaxLayoutWidth; }
    void setPreferredMaxLayoutWidth(GFFloat width) { _preferredMaxLayoutWidth = width; }

    // The font the text draws in the bounds: the label's, or smaller when it shrinks to fit.
    Ref<UXFont> fontForWidth(GFFloat width) const;
    // The layout the label draws in the rectangle.
    Ref<UXTextLayout> layoutForBounds(GFRect bounds, int64_t lines) const;

    // Dispatched: where the text goes in the bounds with at most the lines (0 for any).
    GFRect textRectForBounds_limitedToNumberOfLines(GFRect bounds, int64_t lines);
    // Dispatched: draws the text (and its shadow) into the rectangle.
    void drawTextInRect(GFRect rect);

    std::string description() const override;
    static void obRegister(OBRegistry&);

protected:
    // What the label shows changed (text, font, colours, alignment …).
    virtual void labelContentDidChange() {}

private:
    void impl_initWithFrame(GFRect frame);
    GFRect impl_textRect(GFRect bounds, int64_t lines);
    void impl_drawTextInRect(GFRect rect);
    void impl_drawRect(GFRect rect);
    GFSize impl_sizeThatFits(GFSize size);
    GFSize impl_intrinsicContentSize();
    Ref<UXColor> currentTextColor() const;
    void changed();

    // The last text measured: a button asks its label's size several times a layout, and laying out is shaping.
    struct Measured {
        std::string text;
        Ref<UXFont> font;
        GFFloat width = 0;
        int64_t lines = 0;
        UXLineBreakMode mode = UXLineBreakByTruncatingTail;
        GFSize size{};
    };
    std::optional<Measured> _measured;

    std::string _text;
    Ref<UXFont> _font;
    Ref<UXColor> _textColor;
    Ref<UXColor> _highlightedTextColor;
    Ref<UXColor> _shadowColor;
    GFSize _shadowOffset{0, -1};
    bool _highlighted = false;
    bool _enabled = true;
    UXTextAlignment _alignment = UXTextAlignmentNatural;
    UXLineBreakMode _lineBreakMode = UXLineBreakByTruncatingTail;
    int64_t _numberOfLines = 1;
    bool _adjustsFontSize = false;
    GFFloat _minimumScaleFactor = 0;
    GFFloat _preferredMaxLayoutWidth = 0;
};
