#pragma once
// Real fonts: faces found through fontconfig, shaped by Pango with HarfBuzz
// (with Pango's fallback fonts for characters a face lacks), measured without
// hinting so advances scale exactly with the size, and drawn by Cairo.

#include "platform/core/OBObject.h"
#include "platform/draw/GFFontEngine.h"

class OBRegistry;

class GFPangoFontEngine : public OBObject, public GFFontEngine {
public:
    static GFPangoFontEngine& shared();

    GFFontMetrics metricsOfFont(const GFFont& font) override;
    std::vector<GFShapedGlyphs> shape(const GFFont& font, const std::u16string& text, int64_t location, int64_t length,
                                      bool rightToLeft) override;
    void drawGlyphs(const GFShapedGlyphs& glyphs, const std::vector<GFPoint>& positions, _cairo* cr) override;

    static void obRegister(OBRegistry&);

private:
    GFPangoFontEngine() = default;
};
