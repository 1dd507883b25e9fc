#pragma once
// The least label the media views need: one line of text with a font, a
// colour and an alignment. It keeps what it is given and draws nothing yet;
// the toolkit's controls complete it (text layout, drawing, more lines).

#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXView.h"

#include <string>

enum UXTextAlignment : int64_t {
    UXTextAlignmentLeft = 0,
    UXTextAlignmentCenter = 1,
    UXTextAlignmentRight = 2,
    UXTextAlignmentJustified = 3,
    UXTextAlignmentNatural = 4,
};

class UXLabel : public UXView {
public:
    static Ref<UXLabel> make(GFRect frame = GFRectZero) { return makeWithFrame<UXLabel>(frame); }
    UXLabel() = default;

    const std::string& text() const noexcept { return _text; }
    void setText(std::string text) { _text = std::move(text); }
    const Ref<UXFont>& font() const noexcept { return _font; }
    // Null restores the system font of 17 points.
    void setFont(Ref<UXFont> font) { _font = font ? std::move(font) : UXFont::systemFontOfSize(17); }
    const Ref<UXColor>& textColor() const noexcept { return _textColor; }
    void setTextColor(Ref<UXColor> color) { _textColor = color ? std::move(color) : UXColor::blackColor(); }
    UXTextAlignment textAlignment() const noexcept { return _alignment; }
    void setTextAlignment(UXTextAlignment alignment) { _alignment = alignment; }
    int64_t numberOfLines() const noexcept { return 1; }

    static void obRegister(OBRegistry&);

private:
    std::string _text;
    Ref<UXFont> _font = UXFont::systemFontOfSize(17);
    Ref<UXColor> _textColor = UXColor::blackColor();
    UXTextAlignment _alignment = UXTextAlignmentNatural;
};
