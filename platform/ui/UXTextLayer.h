#pragma once
// A layer that draws a text into its contents: a plain string in its font, size
// and foreground colour, or an attributed string with its own attributes (a run
// without a font takes the layer's). One line unless wrapped; placed by the
// alignment mode. The contents are drawn at the contents scale when the layer
// displays, again after any change of what it shows or of its bounds.

#include "platform/ui/UXLayer.h"

#include <string>
#include <string_view>

class GFAttributedString;
class GFFont;

inline constexpr std::string_view UXAlignmentNatural = "natural";
inline constexpr std::string_view UXAlignmentLeft = "left";
inline constexpr std::string_view UXAlignmentRight = "right";
inline constexpr std::string_view UXAlignmentCenter = "center";
inline constexpr std::string_view UXAlignmentJustified = "justified";

class UXTextLayer : public UXLayer {
public:
    static Ref<UXTextLayer> make();

    // A string, a GFAttributedString, or null (nothing drawn).
    const OBValue& string() const noexcept { return _string; }
    void setString(OBValue string);
    // A UXFont, a GFFont or a font's name; the size is always fontSize. Anything else draws
    // in the system font.
    const OBValue& font() const noexcept { return _font; }
    void setFont(OBValue font);
    GFFloat fontSize() const noexcept { return _fontSize; }
    void setFontSize(GFFloat size);
    // White at start; null draws a plain string in black.
    const Ref<GFColor>& foregroundColor() const noexcept { return _foregroundColor; }
    void setForegroundColor(Ref<GFColor> color);
    const std::string& alignmentMode() const noexcept { return _alignmentMode; }
    void setAlignmentMode(std::string mode);
    bool isWrapped() const noexcept { return _wrapped; }
    void setWrapped(bool wrapped);

    // The drawing font: font at fontSize.
    Ref<GFFont> drawingFont() const;
    // What is drawn: the string with the layer's font, colour and alignment where it sets none.
    Ref<GFAttributedString> attributedStringForDrawing() const;

    static void obRegister(OBRegistry&);

protected:
    UXTextLayer();

private:
    void impl_drawInContext(GFContext* context);

    OBValue _string;
    OBValue _font;
    GFFloat _fontSize = 36;
    Ref<GFColor> _foregroundColor = GFColor::white();
    std::string _alignmentMode{UXAlignmentNatural};
    bool _wrapped = false;
};
