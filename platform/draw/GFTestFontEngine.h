#pragma once
// The test font's engine: one glyph per UTF-16 unit, each advancing by the
// font's fixed fraction of its size, drawn as a solid block from the baseline
// to the cap height (blank for white space), so layouts and pixels are exact.

#include "platform/core/OBObject.h"
#include "platform/draw/GFFontEngine.h"

class OBRegistry;

class GFTestFontEngine : public OBObject, public GFFontEngine {
public:
    static GFTestFontEngine& shared();

    GFFontMetrics metricsOfFont(const GFFont& font) override;
    std::vector<GFShapedGlyphs> shape(const GFFont& font, const std::u16string& text, int64_t location, int64_t length,
                                      bool rightToLeft) override;
    void drawGlyphs(const GFShapedGlyphs& glyphs, const std::vector<GFPoint>& positions, _cairo* cr) override;

    static void obRegister(OBRegistry&);

private:
    GFTestFontEngine() = default;
};
