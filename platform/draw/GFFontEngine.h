#pragma once
// Where fonts get their metrics, shapes and glyph outlines. Two sources stand
// behind this one interface: real fonts through Pango (GFPangoFontEngine) and
// a test font of fixed proportions (GFTestFontEngine), whose layout numbers are
// exact so tests can assert them.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GFFont;
struct _cairo;

// A font's vertical measures in points; descent and leading are positive.
struct GFFontMetrics {
    GFFloat ascent = 0;
    GFFloat descent = 0;
    GFFloat leading = 0;
    GFFloat capHeight = 0;
    GFFloat xHeight = 0;
    GFFloat underlinePosition = 0;  // negative below the baseline
    GFFloat underlineThickness = 0;
};

// Glyphs one engine made for a piece of text in one font and one direction,
// in visual order (left to right), each with its advance, its offset from the
// pen (y up) and the UTF-16 index in the whole text of the character it starts from.
struct GFShapedGlyphs {
    Ref<GFFont> font;  // a fallback font when the asked-for one lacks the characters
    std::vector<uint32_t> glyphs;
    std::vector<GFFloat> advances;
    std::vector<GFPoint> offsets;
    std::vector<int64_t> clusters;
    int64_t location = 0, length = 0;  // the UTF-16 range shaped
    bool rightToLeft = false;
    std::shared_ptr<void> drawing;  // the engine's handle for drawing these glyphs
};

// The bit a glyph carries when no installed font has its character (the engine draws none).
inline constexpr uint32_t GFMissingGlyphFlag = 0x10000000;

class GFFontEngine {
public:
    virtual ~GFFontEngine() = default;
    virtual GFFontMetrics metricsOfFont(const GFFont& font) = 0;
    // The text from location for length UTF-16 units, all in one direction.
    virtual std::vector<GFShapedGlyphs> shape(const GFFont& font, const std::u16string& text, int64_t location,
                                              int64_t length, bool rightToLeft) = 0;
    // Draws the glyphs at the positions (x from the run's origin, y up) into a
    // surface already in glyph space: origin on the baseline, y down.
    virtual void drawGlyphs(const GFShapedGlyphs& glyphs, const std::vector<GFPoint>& positions, _cairo* cr) = 0;
};
