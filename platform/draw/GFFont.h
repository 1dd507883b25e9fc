#pragma once
// A font at a size: a face found through fontconfig by PostScript or family
// name, or the test font, with the metrics its engine measures. Fonts are
// immutable and compare by face and size.

#include "platform/core/OBObject.h"
#include "platform/draw/GFFontEngine.h"

#include <string>
#include <string_view>
#include <vector>

class GFPangoFontEngine;
class OBRegistry;

inline constexpr std::string_view GFTestFontName = "GFTestFont";

// The test font's proportions, as fractions of its size: every UTF-16 unit
// advances by the same amount. Binary fractions keep every measure exact.
struct GFTestFontMetrics {
    GFFloat advance = 0.5;
    GFFloat ascent = 0.75;
    GFFloat descent = 0.25;
    GFFloat leading = 0.125;
    GFFloat capHeight = 0.625;
    GFFloat xHeight = 0.5;
    bool operator==(const GFTestFontMetrics&) const = default;
};

// The face a font uses, as fontconfig describes it.
struct GFFontFace {
    std::string family;
    std::string postScriptName;
    std::string style;  // "Book", "Bold Oblique"
    std::string file;
    int weight = 400;   // 100 thin … 400 regular … 700 bold … 900 black
    bool italic = false;
    int width = 100;    // 100 normal, 75 condensed
    bool operator==(const GFFontFace&) const = default;
};

class GFFont : public OBObject {
public:
    // By PostScript name ("DejaVuSans-Bold"), else by family name ("DejaVu
    // Serif", its regular face); null when nothing installed has the name.
    static Ref<GFFont> makeWithName(std::string_view name, GFFloat size);
    // The family's face closest to the weight and slant asked for.
    static Ref<GFFont> makeWithFamily(std::string_view family, GFFloat size, bool bold = false, bool italic = false);
    // The system's interface fonts.
    static Ref<GFFont> systemFont(GFFloat size);
    static Ref<GFFont> boldSystemFont(GFFloat size);
    static Ref<GFFont> italicSystemFont(GFFloat size);
    // The system family's face closest to the weight (100 … 900); a test font keeps the weight asked for.
    static Ref<GFFont> systemFontOfWeight(GFFloat size, int weight);
    static Ref<GFFont> makeTestFont(GFFloat size, GFTestFontMetrics metrics = {});
    // Whether a face of that PostScript or family name is installed.
    static bool isInstalled(std::string_view name);
    static std::vector<std::string> familyNames();
    static std::vector<std::string> fontNamesForFamily(std::string_view family);

    // While set, every font made by name, by family or as a system font is a
    // test font under the name asked for, so layouts come out in exact numbers.
    static void setUsesTestMetrics(bool on);
    static bool usesTestMetrics();

    const std::string& name() const noexcept { return _face.postScriptName; }
    const std::string& familyName() const noexcept { return _face.family; }
    const GFFontFace& face() const noexcept { return _face; }
    GFFloat size() const noexcept { return _size; }
    bool isBold() const noexcept { return _face.weight >= 600; }
    bool isItalic() const noexcept { return _face.italic; }
    bool isTestFont() const noexcept { return _isTest; }
    const GFTestFontMetrics& testMetrics() const noexcept { return _testMetrics; }

    const GFFontMetrics& metrics() const noexcept { return _metrics; }
    GFFloat ascent() const noexcept { return _metrics.ascent; }
    GFFloat descent() const noexcept { return _metrics.descent; }
    GFFloat leading() const noexcept { return _metrics.leading; }
    GFFloat capHeight() const noexcept { return _metrics.capHeight; }
    GFFloat xHeight() const noexcept { return _metrics.xHeight; }
    GFFloat lineHeight() const noexcept { return _metrics.ascent + _metrics.descent + _metrics.leading; }

    Ref<GFFont> copyWithSize(GFFloat size) const;
    GFFontEngine& engine() const noexcept { return *_engine; }

    bool isEqual(const OBObject* other) const override;
    size_t hash() const override;
    std::string description() const override;
    static void obRegister(OBRegistry&);

    // A font of another face at this size, for the engines' fallbacks.
    static Ref<GFFont> makeWithFace(const GFFontFace& face, GFFloat size);
    // A face of an engine's own fonts (a private engine's); the font keeps the engine.
    static Ref<GFFont> makeWithFace(const GFFontFace& face, GFFloat size, GFPangoFontEngine& engine);

private:
    GFFont(GFFontFace face, GFFloat size, GFFontEngine* engine, bool isTest, GFTestFontMetrics testMetrics);
    static Ref<GFFont> makeTest(std::string name, std::string family, GFFloat size, GFTestFontMetrics metrics,
                                bool bold, bool italic);

    GFFontFace _face;
    GFFloat _size;
    GFFontEngine* _engine;
    Ref<OBObject> _engineOwner;  // a private engine, kept while its fonts live
    bool _isTest;
    GFTestFontMetrics _testMetrics;
    GFFontMetrics _metrics;
};
