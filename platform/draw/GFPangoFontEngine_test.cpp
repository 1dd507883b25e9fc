#include "GFPangoFontEngine.h"

#include "platform/draw/GFFont.h"

#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// A font map and context as the engine's own: unhinted, at 72 dots an inch.
struct PangoStand {
    PangoFontMap* map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    PangoContext* context = pango_font_map_create_context(map);
    PangoStand() {
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        pango_cairo_context_set_font_options(context, options);
        cairo_font_options_destroy(options);
        pango_cairo_context_set_resolution(context, 72);
    }
    ~PangoStand() {
        g_object_unref(context);
        g_object_unref(map);
    }
};

}  // namespace

// The line metrics read from the face are the font map's own, for every face, size and style (and a family
// no font has, which the map answers with another face).
TEST(GFPangoFontEngine, LineMetricsAreTheFontMapsOwn) {
    PangoStand s;
    int compared = 0;
    for (const char* family : {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono", "Sans", "No Such Family"})
        for (double size : {7.0, 9.5, 15.0, 17.0, 21.0, 33.3, 72.0})
            for (bool bold : {false, true})
                for (bool italic : {false, true}) {
                    PangoFontDescription* d = pango_font_description_new();
                    pango_font_description_set_family(d, family);
                    pango_font_description_set_weight(d, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
                    pango_font_description_set_style(d, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
                    pango_font_description_set_absolute_size(d, size * PANGO_SCALE);
                    PangoFont* font = pango_font_map_load_font(s.map, s.context, d);
                    pango_font_description_free(d);
                    if (!font) continue;
                    PangoFontMetrics* m = pango_font_get_metrics(font, nullptr);
                    const GFPangoFontEngine::LineMetrics line = GFPangoFontEngine::lineMetricsOfFont(font);
                    const std::string what = std::string(family) + " " + std::to_string(size) + (bold ? " bold" : "") + (italic ? " italic" : "");
                    EXPECT_EQ(line.ascent, pango_font_metrics_get_ascent(m)) << what;
                    EXPECT_EQ(line.descent, pango_font_metrics_get_descent(m)) << what;
                    EXPECT_EQ(line.height, pango_font_metrics_get_height(m)) << what;
                    EXPECT_EQ(line.underlinePosition, pango_font_metrics_get_underline_position(m)) << what;
                    EXPECT_EQ(line.underlineThickness, pango_font_metrics_get_underline_thickness(m)) << what;
                    pango_font_metrics_unref(m);
                    g_object_unref(font);
                    ++compared;
                }
    EXPECT_GT(compared, 100);
}

// Each change of the shared engine's fonts comes while Pango's matching threads may
// still be letting go of the last look-ups: text shaped in new sizes between changes, over and over, keeps
// the process whole.
TEST(GFPangoFontEngine, FontsAddedAndTakenOutBetweenNewLookUpsKeepTheMapWhole) {
    const std::string installed = "/usr/share/fonts/truetype/dejavu/DejaVuMathTeXGyre.ttf";
    ASSERT_TRUE(std::filesystem::exists(installed)) << "scripts/setup installs the DejaVu fonts";
    const std::filesystem::path file = std::filesystem::temp_directory_path() / ("gf-process-font-" + std::to_string(getpid()) + ".ttf");
    std::filesystem::copy_file(installed, file, std::filesystem::copy_options::overwrite_existing);
    GFPangoFontEngine& engine = GFPangoFontEngine::shared();
    for (int round = 0; round < 200; ++round) {
        for (int i = 0; i < 4; ++i) {
            Ref<GFFont> font = GFFont::makeWithFamily(i % 2 ? "DejaVu Serif" : "DejaVu Sans", GFFloat(8 + round + i * 0.25));
            ASSERT_TRUE(font);
            EXPECT_FALSE(engine.shape(*font, u"Light", 0, 5, false).empty());
        }
        ASSERT_TRUE(engine.addProcessFontFile(file.string())) << round;
        ASSERT_TRUE(engine.removeProcessFontFile(file.string())) << round;
    }
    std::filesystem::remove(file);
}
