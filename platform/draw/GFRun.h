#pragma once
// One glyph run of a typeset line: glyphs of one font, one direction and one
// set of attributes, placed along the line.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/draw/GFAttributedString.h"
#include "platform/draw/GFFontEngine.h"

#include <cstdint>
#include <vector>

class GFContext;
class GFFont;
class OBRegistry;

// Run status bits in the platform's numbering.
enum GFRunStatus : uint32_t {
    GFRunStatusNoStatus = 0,
    GFRunStatusRightToLeft = 1u << 0,
    GFRunStatusNonMonotonic = 1u << 1,
};

class GFRun : public OBObject {
public:
    // The shaped glyphs placed with the pen at x on the line; kern adds after each glyph.
    static Ref<GFRun> make(GFShapedGlyphs shaped, const OBDictionary& attributes, GFFloat x, GFFloat kern);
    ~GFRun() override;

    int64_t glyphCount() const noexcept { return int64_t(_b.shaped.glyphs.size()); }
    const std::vector<uint32_t>& glyphs() const noexcept { return _b.shaped.glyphs; }
    // From the line's origin, y up.
    const std::vector<GFPoint>& positions() const noexcept { return _b.positions; }
    const std::vector<GFFloat>& advances() const noexcept { return _b.advances; }
    // The UTF-16 index each glyph comes from.
    const std::vector<int64_t>& stringIndices() const noexcept { return _b.shaped.clusters; }
    GFRange stringRange() const noexcept { return _b.range; }
    uint32_t status() const noexcept { return _b.status; }
    bool isRightToLeft() const noexcept { return _b.status & GFRunStatusRightToLeft; }
    const OBDictionary& attributes() const noexcept { return _b.attributes; }
    Ref<GFFont> font() const;

    GFFloat x() const noexcept { return _b.x; }
    GFFloat width() const noexcept { return _b.width; }
    // Over the glyph range (all glyphs when its length is 0): the width and the font's measures.
    GFFloat typographicBounds(GFRange glyphRange, GFFloat* ascent, GFFloat* descent, GFFloat* leading) const;

    // Draws at the context's text position in the run's colour.
    void draw(GFContext& context) const;

    // The same glyphs with every string index (and the range) moved by delta,
    // or set to the range given, for lines put together from pieces.
    Ref<GFRun> copyWithStringIndices(int64_t delta) const;
    Ref<GFRun> copyWithStringRange(GFRange range) const;

    static void obRegister(OBRegistry&);

private:
    struct Body {
        GFShapedGlyphs shaped;
        OBDictionary attributes;
        std::vector<GFPoint> positions;
        std::vector<GFFloat> advances;
        GFRange range;
        uint32_t status = 0;
        GFFloat x = 0, width = 0;
    };
    explicit GFRun(Body body) : _b(std::move(body)) {}

    Body _b;
};
