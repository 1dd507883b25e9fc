#pragma once
// Text laid out for the toolkit's labels, buttons and fields: cut into lines
// at word boundaries (or characters) to fit a width, at most a number of lines,
// the last line cut with an ellipsis or clipped as the break mode asks, and
// drawn top down in a rectangle with an alignment. Measuring and drawing share
// one layout, so a label draws exactly what its size said.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <string>
#include <string_view>
#include <vector>

class GFContext;
class GFLine;
class OBRegistry;
class UXColor;
class UXFont;

enum UXTextAlignment : int64_t {
    UXTextAlignmentLeft = 0,
    UXTextAlignmentCenter = 1,
    UXTextAlignmentRight = 2,
    UXTextAlignmentJustified = 3,
    UXTextAlignmentNatural = 4,
};

enum UXLineBreakMode : int64_t {
    UXLineBreakByWordWrapping = 0,
    UXLineBreakByCharWrapping = 1,
    UXLineBreakByClipping = 2,
    UXLineBreakByTruncatingHead = 3,
    UXLineBreakByTruncatingTail = 4,
    UXLineBreakByTruncatingMiddle = 5,
};

class UXTextLayout : public OBObject {
public:
    // A width of 0 or less is unbounded; 0 lines is any number.
    static Ref<UXTextLayout> make(std::string_view text, const UXFont* font, const UXColor* color, GFFloat width,
                                  int64_t numberOfLines, UXLineBreakMode mode);

    // The widest line and the lines' height (one line height each; an empty text is one line tall).
    GFSize size() const noexcept { return _size; }
    size_t lineCount() const noexcept { return _lines.size(); }
    // Text was left out to fit the lines.
    bool isTruncated() const noexcept { return _truncated; }
    // The text of each line (for tests and descriptions).
    std::vector<std::string> lineTexts() const;
    GFFloat lineHeight() const noexcept { return _lineHeight; }

    // Lines from the rectangle's top, each placed by the alignment (natural reads as left),
    // in a context whose space has y growing down.
    void drawInRect(GFContext& context, GFRect rect, UXTextAlignment alignment) const;

    static void obRegister(OBRegistry&);

private:
    UXTextLayout() = default;
    void build(const std::u16string& text, GFFloat width, int64_t numberOfLines, UXLineBreakMode mode);
    Ref<GFLine> lineOf(const std::u16string& text) const;
    // The piece cut to the width with an ellipsis where the mode leaves text out.
    std::u16string truncated(const std::u16string& piece, GFFloat width, UXLineBreakMode mode) const;
    void addLine(Ref<GFLine> line);

    Ref<OBObject> _font;   // GFFont
    Ref<OBObject> _color;  // GFColor
    std::vector<Ref<GFLine>> _lines;
    GFSize _size{};
    GFFloat _lineHeight = 0;
    GFFloat _ascent = 0;
    bool _truncated = false;
};
