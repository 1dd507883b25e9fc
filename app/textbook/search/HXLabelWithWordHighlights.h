#pragma once
// One line of text with some of its words in a highlighted font and colour, the words its delegate picks (the
// glossary's terms list marks what the reader typed). White space and line ends each read as one space; the line
// is drawn whole, its capitals centred vertically.

#include "app/textbook/search/HXLabelWithWordHighlightsDelegate.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/ui/UXView.h"

#include <string>

class GFAttributedString;
class OBRegistry;
class UXColor;
class UXFont;

class HXLabelWithWordHighlights : public UXView {
public:
    HXLabelWithWordHighlights() = default;
    static Ref<HXLabelWithWordHighlights> make(GFRect frame = GFRectZero) { return makeWithFrame<HXLabelWithWordHighlights>(frame); }

    const std::string& text() const noexcept { return _text; }
    void setText(const std::string& text);  // redraws only for a new text
    UXFont* textFont() const noexcept { return _textFont.get(); }
    void setTextFont(Ref<UXFont> font) { _textFont = std::move(font); }
    UXColor* textColor() const noexcept { return _textColor.get(); }
    void setTextColor(Ref<UXColor> color) { _textColor = std::move(color); }
    UXFont* highlightedTextFont() const noexcept { return _highlightedTextFont.get(); }
    void setHighlightedTextFont(Ref<UXFont> font) { _highlightedTextFont = std::move(font); }
    UXColor* highlightedTextColor() const noexcept { return _highlightedTextColor.get(); }
    void setHighlightedTextColor(Ref<UXColor> color) { _highlightedTextColor = std::move(color); }
    OBObject* delegate() const { return _delegate.object().get(); }
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }

    // The line as drawn: the joined text in the fonts and colours; none for an empty text.
    Ref<GFAttributedString> attributedLine() const;

    static void obRegister(OBRegistry&);

private:
    void impl_initWithFrame(GFRect frame);
    void impl_drawRect(GFRect rect);

    std::string _text;
    Ref<UXColor> _textColor, _highlightedTextColor;
    Ref<UXFont> _textFont, _highlightedTextFont;
    OBWeakDelegate<HXLabelWithWordHighlightsDelegate> _delegate;
};
