/*
 * Checks font look-up, metric scaling, the test font's arithmetic and private font engines through
 * the public GFFont and GFPangoFontEngine calls. The real-font cases compare against DejaVu faces,
 * which must be installed on the machine that runs them. Test metrics are a process-wide switch,
 * so the one test that turns it on turns it off again before any later look-up. Shaping results
 * are compared as flat lists of advances, gathered by advancesOf.
 */
#include "GFFont.h"
#include "GFPangoFontEngine.h"
#include "platform/core/OBData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

TEST(GFFont, FindsInstalledFacesByPostScriptAndFamilyName) {
    Ref<GFFont> bold = GFFont::makeWithName("DejaVuSans-Bold", 20);
    ASSERT_TRUE(bold);
    EXPECT_EQ(bold->familyName(), "DejaVu Sans");
    EXPECT_TRUE(bold->isBold());
    EXPECT_FALSE(bold->isTestFont());
    Ref<GFFont> serif = GFFont::makeWithName("DejaVu Serif", 20);
    ASSERT_TRUE(serif);
    EXPECT_EQ(serif->name(), "DejaVuSerif");
    EXPECT_FALSE(serif->isBold());
    EXPECT_FALSE(GFFont::makeWithName("No Such Typeface", 12));
    EXPECT_FALSE(GFFont::isInstalled("No Such Typeface"));
    EXPECT_TRUE(GFFont::isInstalled("DejaVu Sans"));
    EXPECT_TRUE(GFFont::makeWithFamily("DejaVu Sans", 12, true, true)->isItalic());

    std::vector<std::string> families = GFFont::familyNames();
    EXPECT_NE(std::find(families.begin(), families.end(), "DejaVu Sans"), families.end());
    std::vector<std::string> names = GFFont::fontNamesForFamily("DejaVu Sans");
    EXPECT_NE(std::find(names.begin(), names.end(), "DejaVuSans"), names.end());
}

TEST(GFFont, RealMetricsScaleWithTheSize) {
    Ref<GFFont> font = GFFont::systemFont(24);
    ASSERT_TRUE(font);
    // Loose bounds for the ascent and descent, while the capital height below is held to the
    // face's own units.
    EXPECT_GT(font->ascent(), 20);
    EXPECT_LT(font->ascent(), 24);
    EXPECT_GT(font->descent(), 4);
    // The pinned face's capitals stand 1493 of its 2048 units tall.
    EXPECT_NEAR(font->capHeight(), 24 * 1493.0 / 2048, 0.05);
    EXPECT_LT(font->xHeight(), font->capHeight());
    Ref<GFFont> twice = font->copyWithSize(48);
    EXPECT_NEAR(twice->ascent(), 2 * font->ascent(), 1e-6);
    EXPECT_TRUE(font->isEqual(GFFont::systemFont(24).get()));
    EXPECT_FALSE(font->isEqual(twice.get()));
}

TEST(GFFont, TestFontMetricsAreExactFractionsOfTheSize) {
    Ref<GFFont> font = GFFont::makeTestFont(16);
    // At size 16 the default fractions give 0.75 * 16 = 12, 0.25 * 16 = 4 and 0.125 * 16 = 2,
    // which add up to the line height of 18. Binary fractions make exact comparison possible here.
    EXPECT_EQ(font->ascent(), 12);
    EXPECT_EQ(font->descent(), 4);
    EXPECT_EQ(font->leading(), 2);
    EXPECT_EQ(font->lineHeight(), 18);
    EXPECT_EQ(font->capHeight(), 10);
    // Naming one field replaces only that one; the others keep their defaults.
    EXPECT_EQ(GFFont::makeTestFont(16, {.leading = 0})->leading(), 0);
    EXPECT_TRUE(GFFont::makeWithName(GFTestFontName, 16)->isTestFont());

    // With test metrics on, fonts asked for by name come from the test engine under that name.
    GFFont::setUsesTestMetrics(true);
    Ref<GFFont> system = GFFont::systemFont(14);
    Ref<GFFont> named = GFFont::makeWithName("DejaVuSans-Bold", 8);
    // Fonts already made stay test fonts after the switch goes off, so the checks on them can
    // follow it, and the last look-up gets a real font again.
    GFFont::setUsesTestMetrics(false);
    EXPECT_TRUE(system->isTestFont());
    EXPECT_EQ(system->ascent(), 10.5);
    EXPECT_EQ(named->name(), "DejaVuSans-Bold");
    EXPECT_TRUE(named->isBold());
    EXPECT_FALSE(GFFont::systemFont(14)->isTestFont());
}

}  // namespace

namespace {

// A file that cannot be opened yields no characters and so empty data, which shows up as a missing
// face in the caller.
OBData fileBytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return OBData::fromString(std::string(std::istreambuf_iterator<char>(in), {}));
}

// Joins the advances of all runs, so that text split by a fallback font still compares as one
// list.
std::vector<GFFloat> advancesOf(const GFFont& font, const std::u16string& text) {
    std::vector<GFFloat> out;
    for (const auto& run : font.engine().shape(font, text, 0, int64_t(text.size()), false))
        out.insert(out.end(), run.advances.begin(), run.advances.end());
    return out;
}

}  // namespace

TEST(GFFont, PrivateFontsComeFromDataAndStayWithTheirEngine) {
    Ref<GFPangoFontEngine> engine = GFPangoFontEngine::makeWithPrivateFonts();
    std::optional<GFFontFace> face = engine->addFontData(fileBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"));
    ASSERT_TRUE(face);
    EXPECT_EQ(face->postScriptName, "DejaVuSans-Bold");
    EXPECT_EQ(face->weight, 700);
    EXPECT_FALSE(face->italic);
    // A family of its own: installed fonts and other engines never answer it.
    EXPECT_NE(face->family, "DejaVu Sans");
    EXPECT_FALSE(GFFont::isInstalled(face->family));

    Ref<GFFont> book = GFFont::makeWithFace(*face, 20, *engine);
    Ref<GFFont> installed = GFFont::makeWithName("DejaVuSans-Bold", 20);
    EXPECT_EQ(book->ascent(), installed->ascent());
    EXPECT_EQ(book->descent(), installed->descent());
    EXPECT_EQ(book->capHeight(), installed->capHeight());
    EXPECT_EQ(advancesOf(*book, u"Wide words"), advancesOf(*installed, u"Wide words"));
    // The resized copy must keep the private engine, since no other one knows this family.
    EXPECT_EQ(advancesOf(*book->copyWithSize(40), u"W")[0], 2 * advancesOf(*book, u"W")[0]);
    auto shaped = book->engine().shape(*book, u"Wide", 0, 4, false);
    ASSERT_EQ(shaped.size(), 1u);
    EXPECT_EQ(shaped[0].font.get(), book.get());  // its own face, not a fallback

    Ref<GFPangoFontEngine> other = GFPangoFontEngine::makeWithPrivateFonts();
    // This engine was never given the data, so the same face has to fall back to some other
    // family.
    Ref<GFFont> elsewhere = GFFont::makeWithFace(*face, 20, *other);
    EXPECT_NE(elsewhere->engine().shape(*elsewhere, u"Wide", 0, 4, false).at(0).font->familyName(), face->family);

    // Data FreeType does not read, and data past the bound, give no face; the shared engine takes none.
    EXPECT_FALSE(engine->addFontData(OBData::fromString("not a font at all, only words")));
    // One byte over the bound, so that the length alone is enough for a refusal.
    EXPECT_FALSE(engine->addFontData(OBData(std::vector<uint8_t>(GFPangoFontEngine::kMaximumFontDataLength + 1))));
    EXPECT_FALSE(engine->addFontData(OBData()));
    EXPECT_FALSE(GFPangoFontEngine::shared().addFontData(fileBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")));
}
