#pragma once
// Real fonts: faces found through fontconfig, shaped by Pango with HarfBuzz
// (with Pango's fallback fonts for characters a face lacks), measured without
// hinting so advances scale exactly with the size, and drawn by Cairo.
// The shared engine knows the installed fonts; an engine with private fonts
// (one a document or a view) knows those too, and nothing added to it reaches
// any other engine.

#include "platform/core/OBObject.h"
#include "platform/draw/GFFont.h"
#include "platform/draw/GFFontEngine.h"

#include <optional>
#include <string>

class OBData;
class OBRegistry;
struct GFPangoSetup;
struct _PangoFont;

class GFPangoFontEngine : public OBObject, public GFFontEngine {
public:
    static GFPangoFontEngine& shared();
    // An engine of its own over the installed fonts and the ones added to it.
    static Ref<GFPangoFontEngine> makeWithPrivateFonts();
    ~GFPangoFontEngine() override;

    // Adds a font file's bytes (TrueType, OpenType, WOFF as FreeType reads them) to a
    // private engine: the face it holds (the first), under a family name of its own so it
    // never stands for an installed face; none when FreeType rejects the data, the data
    // is larger than kMaximumFontDataLength or the engine holds kMaximumPrivateFonts.
    std::optional<GFFontFace> addFontData(const OBData& data);
    static constexpr size_t kMaximumFontDataLength = 32u << 20;
    static constexpr size_t kMaximumPrivateFonts = 256;
    // Adds a font file to the shared engine for the whole process, under the file's own family
    // names; false for any other engine, a file that is not a regular file of at most
    // kMaximumFontDataLength, or one FreeType reads no face from.
    bool addProcessFontFile(const std::string& path);
    // Takes a file added by addProcessFontFile out of the shared engine; false when it was not added.
    bool removeProcessFontFile(const std::string& path);

    // A loaded font's line metrics in Pango units, as the font map's own metrics give them.
    struct LineMetrics {
        int ascent = 0, descent = 0, height = 0, underlinePosition = 0, underlineThickness = 0;
    };
    static LineMetrics lineMetricsOfFont(_PangoFont* font);

    // Measured once for each description, until the engine's fonts change.
    GFFontMetrics metricsOfFont(const GFFont& font) override;
    std::vector<GFShapedGlyphs> shape(const GFFont& font, const std::u16string& text, int64_t location, int64_t length,
                                      bool rightToLeft) override;
    void drawGlyphs(const GFShapedGlyphs& glyphs, const std::vector<GFPoint>& positions, _cairo* cr) override;

    static void obRegister(OBRegistry&);

private:
    explicit GFPangoFontEngine(GFPangoSetup* setup) : _setup(setup) {}
    GFPangoSetup* _setup;      // the shared setup, or this engine's own
    bool _ownsSetup = false;
};
