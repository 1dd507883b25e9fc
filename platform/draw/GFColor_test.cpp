/*
 * Checks colour conversion in both directions, clamping, and the two kinds of equality. The table
 * tests run known values through a factory and read them back. A last test, apart from colours,
 * asks the runtime registry for the drawing classes by name.
 */
#include "GFColor.h"

#include "GFPath.h"
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

namespace {

TEST(GFColor, HexadecimalBothWays) {
    struct Case {
        const char* text;
        uint32_t hex;
        GFFloat alpha;
    };
    // Covers the optional "#", lower case, the short form, where each digit doubles, and an alpha
    // byte of 0x80 = 128.
    const Case cases[] = {
        {"#FF8000", 0xFF8000, 1}, {"ff8000", 0xFF8000, 1}, {"#F80", 0xFF8800, 1}, {"#00000080", 0x000000, 128 / 255.0},
    };
    for (const Case& c : cases) {
        Ref<GFColor> color = GFColor::makeWithHexString(c.text);
        ASSERT_TRUE(color) << c.text;
        EXPECT_EQ(color->hexValue(), c.hex) << c.text;
        EXPECT_DOUBLE_EQ(color->alpha(), c.alpha) << c.text;
    }
    // Wrong lengths and a letter that is no hexadecimal digit must give null, not a partly read
    // colour.
    for (const char* bad : {"", "#12", "#GG0000", "12345", "#1234567"}) EXPECT_FALSE(GFColor::makeWithHexString(bad)) << bad;
    EXPECT_EQ(GFColor::makeWithHexValue(0x336699)->hexString(), "#336699");
    EXPECT_EQ(GFColor::makeRGB(1, 0, 0, 0.5)->hexString(), "#FF000080");
}

TEST(GFColor, HSBRoundTripsThroughRGB) {
    struct Case {
        GFFloat h, s, b;
        GFRGBA rgb;
    };
    // Expected values are worked out by hand: hue 0.5 with saturation 0.5 is halfway round, cyan,
    // with red raised to 0.5.
    const Case cases[] = {
        {0, 1, 1, {1, 0, 0, 1}},
        {1.0 / 3, 1, 1, {0, 1, 0, 1}},
        {2.0 / 3, 1, 0.5, {0, 0, 0.5, 1}},
        {0.5, 0.5, 1, {0.5, 1, 1, 1}},
        {0, 0, 0.25, {0.25, 0.25, 0.25, 1}},
    };
    for (const Case& c : cases) {
        Ref<GFColor> color = GFColor::makeHSB(c.h, c.s, c.b);
        GFRGBA rgb = color->rgba();
        EXPECT_NEAR(rgb.red, c.rgb.red, 1e-12);
        EXPECT_NEAR(rgb.green, c.rgb.green, 1e-12);
        EXPECT_NEAR(rgb.blue, c.rgb.blue, 1e-12);
        GFHSBA back = color->hsba();
        EXPECT_NEAR(back.saturation, c.s, 1e-12);
        EXPECT_NEAR(back.brightness, c.b, 1e-12);
        // A grey has no hue to get back, so the hue is compared only for saturated colours.
        if (c.s > 0) {
            EXPECT_NEAR(back.hue, c.h, 1e-12);
        }
    }
}

TEST(GFColor, ComponentsAndEquality) {
    Ref<GFColor> grey = GFColor::makeGray(0.5, 0.25);
    EXPECT_EQ(grey->model(), GFColorSpaceModel::Monochrome);
    EXPECT_EQ(grey->components(), (std::vector<GFFloat>{0.5, 0.25}));
    EXPECT_EQ(GFColor::makeRGB(2, -1, 0.5)->components(), (std::vector<GFFloat>{1, 0, 0.5, 1}));  // clamped
    // Exact equality keeps the model; the tolerance compares through RGB.
    EXPECT_FALSE(grey->isEqual(GFColor::makeRGB(0.5, 0.5, 0.5, 0.25).get()));
    EXPECT_TRUE(grey->isEqualToColor(GFColor::makeRGB(0.5, 0.5, 0.5, 0.25).get()));
    // Red and blue are each off by 0.01, inside the tolerance of 0.02; the next case is off by
    // 0.05 in red alone and must fail.
    EXPECT_TRUE(grey->isEqualToColor(GFColor::makeRGB(0.51, 0.5, 0.49, 0.25).get(), 0.02));
    EXPECT_FALSE(grey->isEqualToColor(GFColor::makeRGB(0.55, 0.5, 0.5, 0.25).get(), 0.02));
    EXPECT_TRUE(grey->isEqual(GFColor::makeGray(0.5, 0.25).get()));
    EXPECT_EQ(grey->copyWithAlpha(1)->alpha(), 1);
    // RGB needs four components, so two give null.
    EXPECT_FALSE(GFColor::makeWithComponents(GFColorSpaceModel::RGB, {1, 0}));
}

}  // namespace

namespace {

TEST(GFDrawRuntime, EveryClassIsKnownByName) {
    // A class missing from the registry makes its lookup null and stops the test at that name.
    for (const char* name : {"GFColor", "GFPath", "GFGradient", "GFContext", "GFImage", "GFFont", "GFParagraphStyle",
                             "GFAttributedString", "GFRun", "GFLine", "GFPangoFontEngine", "GFTestFontEngine"}) {
        OBClass* cls = obClassNamed(name);
        ASSERT_TRUE(cls) << name;
        EXPECT_EQ(cls->superclass()->name(), "OBObject") << name;
    }
    EXPECT_TRUE(obClassNamed("GFTestFontEngine")->conformsTo(obProtocolNamed("GFFontEngine")));
    EXPECT_TRUE(obCast<GFPath>(obClassNamed("GFPath")->makeInstance()));
    // Sends the message by selector, so it goes through the method table that obRegister fills
    // rather than a direct call.
    EXPECT_EQ(obSend<std::string>(GFColor::makeWithHexValue(0x102030).get(), OB_SEL("hexString")), "#102030");
}

}  // namespace
