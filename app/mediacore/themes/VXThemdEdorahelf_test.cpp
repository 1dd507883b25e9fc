/*
 * Checks the colour blend, the values of the day, night and series themes, and the segmented
 * control styling. Themes are obtained by identifier through shelfTheme(), so the lookup is
 * exercised along with the constructors. Colours are compared by component with near(), while
 * exact equality is kept for plain numbers, filters and object identity. The series expectations
 * show which values match the night theme and which are replaced.
 */
#include "app/mediacore/themes/VXThemdEdorahelf.h"

#include "app/mediacore/themes/VXMultiplyColorsOverOp.h"
#include "app/mediacore/themes/VXThemeColors.h"
#include "app/mediacore/themes/VXThemeSeries.h"
#include "platform/core/OBKeyValueCoding.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFAttributedString.h"
#include "platform/draw/GFGradient.h"
#include "platform/ui/UXControl.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXSegmentedControl.h"
#include "platform/ui/UXTesting.h"

#include <cmath>

namespace {
struct RGBA {
    GFFloat r, g, b, a;
};
// A null colour reads as clear black here, the same reading the blend gives it.
RGBA parts(const Ref<UXColor>& c) {
    RGBA v{0, 0, 0, 0};
    if (c) c->getRed_green_blue_alpha(&v.r, &v.g, &v.b, &v.a);
    return v;
}
::testing::AssertionResult near(const Ref<UXColor>& c, RGBA e, double tol = 1e-6) {
    // Checked before parts(), which would turn a null colour into zeros and let it match a clear
    // expectation.
    if (!c) return ::testing::AssertionFailure() << "nil colour";
    RGBA v = parts(c);
    // Alpha 0 does not excuse the other channels: clear white and clear black differ here.
    if (std::abs(v.r - e.r) < tol && std::abs(v.g - e.g) < tol && std::abs(v.b - e.b) < tol && std::abs(v.a - e.a) < tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << v.r << " " << v.g << " " << v.b << " " << v.a;
}
Ref<VXThemdEdorahelf> shelfTheme(std::string_view id) { return obCast<VXThemdEdorahelf>(VXTheme::themeWithIdentifier(id)); }
}  // namespace

class VXThemdEdorahelfTest : public UXToolkitTest {};

TEST_F(VXThemdEdorahelfTest, MultiplyColorsOverOpIsSourceOverOnComponents) {
    struct Case { Ref<UXColor> top, bottom; RGBA expected; };
    // In the first row red is (0.05 * 1 + 0.95 * 0.25 * 4 / 255) / 0.2875, about 0.18686, which is
    // 47.65 / 255.
    const Case cases[] = {
        {grey(1, 0.05), rgb(4, 4, 15, 0.25), {47.65 / 255, 47.65 / 255, 56.74 / 255, 0.2875}},
        {rgb(255, 0, 0), rgb(0, 0, 255), {1, 0, 0, 1}},             // an opaque top hides the bottom
        {grey(0, 0), rgb(0, 255, 0, 0.5), {0, 1, 0, 0.5}},          // a clear top leaves the bottom
        {grey(1, 0), grey(1, 0), {0, 0, 0, 0}},                     // nothing: black at alpha 0
        {nullptr, nullptr, {0, 0, 0, 0}},
    };
    // The wider tolerance leaves room for expected values rounded to two decimals on the 0 to 255
    // scale.
    for (const Case& c : cases) EXPECT_TRUE(near(multiplyColorsOverOp(c.top, c.bottom), c.expected, 0.002));
}

TEST_F(VXThemdEdorahelfTest, EachThemeSetsItsValues) {
    Ref<VXThemdEdorahelf> day = shelfTheme(kVXThemeIdentifierBookshelfTheme);
    Ref<VXThemdEdorahelf> night = shelfTheme(kVXThemeIdentifierBookshelfNightTheme);
    Ref<VXThemdEdorahelf> series = shelfTheme(kVXThemeIdentifierSeriesTheme);
    // Stops the test before the dereferences below if a lookup or cast yields null.
    ASSERT_TRUE(day && night && series);
    // The series theme derives from the night theme, so its constructor runs after the day's and
    // the night's.
    EXPECT_TRUE(obCast<VXThemdEdorahelfNight>(series));

    // Day: no row-top gradient, a clear shelf top, the fill fading in to 0.72.
    EXPECT_FALSE(day->isNight());
    EXPECT_FALSE(day->hasRowTopGradient());
    // The day constructor leaves both top gradient colours unset, so the fields keep their initial
    // null.
    EXPECT_EQ(day->rowTopGradientColor0(), nullptr);
    EXPECT_EQ(day->rowTopGradientColor1(), nullptr);
    EXPECT_TRUE(near(day->shelfTopColor(), {1, 1, 1, 0}));
    EXPECT_EQ(day->rowSolidFillColorTopmostAlpha(), 0);
    EXPECT_EQ(day->rowSolidFillColorBottommostAlpha(), 0.72);
    EXPECT_TRUE(near(day->rowSolidFillColor(), {240 / 255.0, 240 / 255.0, 240 / 255.0, 1}));
    EXPECT_EQ(day->compositingFilter(), OBValue("plusDarker"));
    EXPECT_EQ(day->toolbarStyle(), 0);
    ASSERT_TRUE(day->rowBottomGradient());
    ASSERT_EQ(day->rowBottomGradient()->stops().size(), 2u);
    EXPECT_EQ(day->rowBottomGradient()->stops()[1].location, 1);
    EXPECT_NEAR(day->rowBottomGradient()->stops()[1].color.alpha, 0.1, 1e-6);
    EXPECT_TRUE(near(day->contentTextColor(), parts(darkTextColor())));

    // Night: its own values, the shelf top composited, the placeholder kept from the day.
    EXPECT_TRUE(night->isNight());
    EXPECT_TRUE(night->hasRowTopGradient());
    EXPECT_TRUE(near(night->shelfTopColor(), {47.65 / 255, 47.65 / 255, 56.74 / 255, 0.2875}, 0.002));
    EXPECT_TRUE(near(night->searchPlaceholderTextColor(), {1, 1, 1, 0.9}));
    // Holds because the night constructor passes scrimColor() on to the list scrim.
    EXPECT_TRUE(near(night->scrimColorList(), parts(night->scrimColor())));
    EXPECT_EQ(night->compositingFilter(), OBValue("plusLighter"));
    EXPECT_EQ(night->keyboardAppearance(), 1);
    EXPECT_EQ(night->toolbarStyle(), 1);
    EXPECT_NEAR(night->rowBottomGradient()->stops()[1].color.alpha, 0.4, 1e-6);
    // White at 0.5 arrives by way of headerTextColor(), which the footer copies.
    EXPECT_TRUE(near(night->footerTextColor(), {1, 1, 1, 0.5}));

    // Series: light although built on the night theme, which it keeps for the shelves.
    EXPECT_FALSE(series->isNight());
    EXPECT_EQ(series->compositingFilter(), OBValue("plusLighter"));
    EXPECT_EQ(series->keyboardAppearance(), 1);
    EXPECT_EQ(series->toolbarStyle(), 1);
    EXPECT_TRUE(near(series->shelfTopColor(), parts(night->shelfTopColor())));
    EXPECT_TRUE(near(series->selectedSegmentTextColor(), {0, 0, 0, 0.7}));
    EXPECT_TRUE(near(series->tableViewBackgroundColor(), {1, 1, 1, 1}));
    EXPECT_TRUE(near(series->searchPlaceholderTextColor(), {1, 1, 1, 0.9}));

    // The navigation bar tint: the tint colour, but a new system blue on every call for a series.
    EXPECT_TRUE(near(night->tintColorForNavbarButtons(), {1, 1, 1, 1}));
    Ref<UXColor> blue = series->tintColorForNavbarButtons();
    EXPECT_TRUE(near(blue, {0, 122 / 255.0, 1, 1}));
    // Compares references, not components: both are the same blue, yet two calls must return two
    // objects.
    EXPECT_NE(blue, series->tintColorForNavbarButtons());
    EXPECT_TRUE(near(obSend<Ref<UXColor>>(series.get(), OB_SEL("tintColorForNavbarButtons")), {0, 122 / 255.0, 1, 1}));
    // The runtime reads the added values by key.
    EXPECT_EQ(obValueForKey(night.get(), "rowSolidFillColorTopmostAlpha"), OBValue(0.25));
}

TEST_F(VXThemdEdorahelfTest, SegmentedControlKeepsItsFontAndTakesTheSelectedColour) {
    Ref<VXThemdEdorahelf> night = shelfTheme(kVXThemeIdentifierBookshelfNightTheme);
    Ref<UXSegmentedControl> control = UXSegmentedControl::makeWithItems({OBValue("A"), OBValue("B")});
    Ref<UXFont> font = UXFont::systemFontOfSize(13);
    // Only a font is set, so finding it afterwards shows that styling kept what was there, and
    // finding a colour shows that one was added.
    control->setTitleTextAttributes_forState(OBDictionary{{std::string(GFFontAttributeName), OBValue(font)}},
                                             UXControlStateSelected);
    // Sent as a message to cover the exposed selector too; the method is registered on the day
    // class and the night theme inherits it.
    obSend<void>(night.get(), OB_SEL("stylizeSegmentedControl:"), control.get());
    OBDictionary attributes = control->titleTextAttributesForState(UXControlStateSelected);
    ASSERT_TRUE(attributes.find(GFFontAttributeName));
    EXPECT_EQ(attributes.find(GFFontAttributeName)->object(), font);
    const OBValue* color = attributes.find(GFForegroundColorAttributeName);
    ASSERT_TRUE(color);
    // Opaque black is the night theme's selected segment colour, and the white below is its tint.
    EXPECT_TRUE(near(obCast<UXColor>(color->object()), {0, 0, 0, 1}));
    EXPECT_TRUE(near(control->tintColor(), {1, 1, 1, 1}));
}
