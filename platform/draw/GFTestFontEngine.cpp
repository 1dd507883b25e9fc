/*
 * Shapes, measures and paints text by arithmetic alone, with no font file. Shaping uses the UTF-16
 * unit itself as the glyph number, and drawing reads that number back to decide which glyphs leave
 * no mark. Metrics and advances are the font's fractions times its size, so they scale linearly.
 */
#include "GFTestFontEngine.h"

#include "GFFont.h"
#include "platform/core/OBRuntime.h"

#include <cairo.h>

OB_REGISTERS(GFTestFontEngine);

namespace {

bool isBlank(uint32_t unit) { return unit == ' ' || unit == '\t' || unit == '\n' || unit == '\r' || unit == 0xA0; }

}  // namespace

GFTestFontEngine& GFTestFontEngine::shared() {
    // Allocated once and never deleted, so references to the engine stay valid even while other
    // statics are destroyed at exit.
    static GFTestFontEngine* engine = new GFTestFontEngine;
    return *engine;
}

GFFontMetrics GFTestFontEngine::metricsOfFont(const GFFont& font) {
    const GFTestFontMetrics& m = font.testMetrics();
    GFFloat size = font.size();
    return {m.ascent * size, m.descent * size, m.leading * size, m.capHeight * size, m.xHeight * size,
            -m.descent * size / 2, size / 16};
}

std::vector<GFShapedGlyphs> GFTestFontEngine::shape(const GFFont& font, const std::u16string& text, int64_t location,
                                                    int64_t length, bool rightToLeft) {
    GFShapedGlyphs out;
    out.font = Ref<GFFont>(const_cast<GFFont*>(&font));
    out.location = location;
    out.length = length;
    out.rightToLeft = rightToLeft;
    GFFloat advance = font.testMetrics().advance * font.size();
    for (int64_t i = 0; i < length; ++i) {
        // Right to left emits the last unit first: location 4 and length 3 give 6, 5, 4, so the
        // clusters descend while still indexing the whole text.
        int64_t index = rightToLeft ? location + length - 1 - i : location + i;
        out.glyphs.push_back(text[size_t(index)]);
        out.advances.push_back(advance);
        out.offsets.push_back({0, 0});
        out.clusters.push_back(index);
    }
    return {std::move(out)};
}

void GFTestFontEngine::drawGlyphs(const GFShapedGlyphs& glyphs, const std::vector<GFPoint>& positions, _cairo* cr) {
    GFFloat cap = glyphs.font->capHeight();
    for (size_t i = 0; i < glyphs.glyphs.size() && i < positions.size(); ++i) {
        if (isBlank(glyphs.glyphs[i])) continue;
        GFFloat advance = glyphs.advances[i];
        // The block covers the middle 80% of the advance: 5 wide at x 10 fills 10.5 to 14.5,
        // leaving gaps between neighbours. Positions have y up, hence the negation, and
        // subtracting the cap height gives the top edge.
        cairo_rectangle(cr, positions[i].x + advance * 0.1, -positions[i].y - cap, advance * 0.8, cap);
    }
    // The rectangles gather in one path, so a single fill paints them all.
    cairo_fill(cr);
}

void GFTestFontEngine::obRegister(OBRegistry& r) {
    r.def<GFTestFontEngine, OBObject>("GFTestFontEngine").factory({}).adopts("GFFontEngine");
}
