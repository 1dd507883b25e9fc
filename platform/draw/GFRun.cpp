/*
 * Lays shaped glyphs out along a line once, when the run is made, and afterwards measures, draws
 * and copies from that stored result. Positions already include the run's starting x, so drawing
 * needs no further offset. The copies change only the string indices and leave the layout and the
 * source run as they were.
 */
#include "GFRun.h"

#include "GFColor.h"
#include "GFContext.h"
#include "GFFont.h"
#include "platform/core/OBRuntime.h"

#include <algorithm>

OB_REGISTERS(GFRun);

Ref<GFRun> GFRun::make(GFShapedGlyphs shaped, const OBDictionary& attributes, GFFloat x, GFFloat kern) {
    Body b;
    b.x = x;
    GFFloat pen = x;
    for (size_t i = 0; i < shaped.glyphs.size(); ++i) {
        // The offset shifts this glyph alone, not the pen. With x 10, advances 5 and 6, kern 1 and
        // no offsets, the glyphs sit at 10 and 16 and the width is 13.
        b.positions.push_back({pen + shaped.offsets[i].x, shaped.offsets[i].y});
        b.advances.push_back(shaped.advances[i] + kern);
        pen += shaped.advances[i] + kern;
    }
    b.width = pen - x;
    b.range = {shaped.location, shaped.length};
    b.status = shaped.rightToLeft ? GFRunStatusRightToLeft : GFRunStatusNoStatus;
    bool ascending = std::is_sorted(shaped.clusters.begin(), shaped.clusters.end());
    bool descending = std::is_sorted(shaped.clusters.rbegin(), shaped.clusters.rend());
    // Equal neighbouring clusters pass both order tests, so several glyphs from one character
    // don't make a run non-monotonic.
    if (!(shaped.rightToLeft ? descending : ascending)) b.status |= GFRunStatusNonMonotonic;
    b.attributes = attributes;
    // The move comes last because the lines above still read from shaped.
    b.shaped = std::move(shaped);
    return adopt(new GFRun(std::move(b)));
}

GFRun::~GFRun() = default;

Ref<GFFont> GFRun::font() const { return _b.shaped.font; }

GFFloat GFRun::typographicBounds(GFRange glyphRange, GFFloat* ascent, GFFloat* descent, GFFloat* leading) const {
    if (ascent) *ascent = _b.shaped.font->ascent();
    if (descent) *descent = _b.shaped.font->descent();
    if (leading) *leading = _b.shaped.font->leading();
    // A zero length means through to the last glyph: {2, 0} in a run of five becomes {2, 3}. The
    // loop below then clamps both ends to the glyphs there are.
    if (glyphRange.length == 0) glyphRange = {glyphRange.location, glyphCount() - glyphRange.location};
    GFFloat width = 0;
    for (int64_t i = std::max<int64_t>(0, glyphRange.location); i < std::min(glyphRange.end(), glyphCount()); ++i)
        width += _b.advances[size_t(i)];
    return width;
}

void GFRun::draw(GFContext& context) const {
    Ref<GFColor> color = _b.attributes[GFForegroundColorAttributeName].objectAs<GFColor>();
    // Text without a foreground colour attribute is drawn in black.
    if (!color) color = GFColor::black();
    GFFontEngine& engine = _b.shaped.font->engine();
    context.paintInTextSpace(color.get(), {0, 0}, [&](_cairo* cr) { engine.drawGlyphs(_b.shaped, _b.positions, cr); });
}

Ref<GFRun> GFRun::copyWithStringIndices(int64_t delta) const {
    Body b = _b;
    // The clusters, the shaped location and the range move by the same delta, so they keep
    // pointing at the same characters relative to each other.
    for (int64_t& index : b.shaped.clusters) index += delta;
    b.shaped.location += delta;
    b.range.location += delta;
    return adopt(new GFRun(std::move(b)));
}

Ref<GFRun> GFRun::copyWithStringRange(GFRange range) const {
    Body b = _b;
    // Every glyph now maps to the start of the new range, whatever character it came from.
    std::fill(b.shaped.clusters.begin(), b.shaped.clusters.end(), range.location);
    b.shaped.location = range.location;
    b.shaped.length = range.length;
    b.range = range;
    return adopt(new GFRun(std::move(b)));
}

void GFRun::obRegister(OBRegistry& r) {
    r.def<GFRun, OBObject>("GFRun").exposed("glyphCount", &GFRun::glyphCount);
}
