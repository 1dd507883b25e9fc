/*
 * Checks the themes through the factory and the getters: which theme an identifier makes, the
 * base's fallbacks, the values left after a chain of constructors, and the highlights derived from
 * a page colour. It then runs the styling methods on real toolbars, switches, cells and popovers.
 * Getter checks are stored as functions that take a theme, so one loop can run a whole table of
 * them. Colours are compared by component, and the last test puts back the shared setting it
 * changes.
 */
#include "app/mediacore/themes/VXTheme.h"

#include "app/mediacore/themes/VXThemePageNight.h"
#include "app/mediacore/themes/VXThemeTambleClassic.h"
#include "app/mediacore/views/VXPopoverView.h"
#include "platform/core/OBLog.h"
#include "platform/ui/UXColor+UXSystemColors.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXSwitch.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewCell.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXToolbar.h"

#include <functional>

namespace {
// These stand apart from the helpers in VXThemeColors.h, so a mistake there shows up as a
// difference. Including that header here as well would make calls to grey and rgb ambiguous.
Ref<UXColor> grey(double w, double a = 1) { return UXColor::colorWithWhite_alpha(w, a); }
Ref<UXColor> rgb(int r, int g, int b, double a = 1) { return UXColor::colorWithRed_green_blue_alpha(r / 255.0, g / 255.0, b / 255.0, a); }

::testing::AssertionResult same(const Ref<UXColor>& a, const Ref<UXColor>& b) {
    // Two nulls match, which lets COLOR(get, nullptr) check that a colour is unset.
    if (!a && !b) return ::testing::AssertionSuccess();
    // One null is a failure, reported before either pointer is followed.
    if (!a || !b) return ::testing::AssertionFailure() << (a ? "expected nil" : "got nil");
    Ref<UXColor> ra = a, rb = b;
    GFFloat ar = 0, ag = 0, ab = 0, aa = 0, br = 0, bg = 0, bb = 0, ba = 0;
    ra->getRed_green_blue_alpha(&ar, &ag, &ab, &aa);
    rb->getRed_green_blue_alpha(&br, &bg, &bb, &ba);
    // A small tolerance lets a colour match however it was built: the classic theme's title colour
    // comes from the components 1, 1, 1 and is compared with whiteColor().
    if (std::abs(ar - br) < 1e-6 && std::abs(ag - bg) < 1e-6 && std::abs(ab - bb) < 1e-6 && std::abs(aa - ba) < 1e-6)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ar << " " << ag << " " << ab << " " << aa << " vs " << br << " " << bg << " " << bb
                                         << " " << ba;
}

using Check = std::function<void(VXTheme*)>;
// The expected colour is worked out when the check runs, not when the table is built, and #get
// puts the getter's name in the failure message. Commas in the expected value must stay inside
// parentheses, as in rgb(75, 0, 130), or the macro would see extra arguments.
#define COLOR(get, expected) [](VXTheme* t) { EXPECT_TRUE(same(t->get(), expected)) << #get; }
// The comparison is exact, so a fraction matches only if the theme keeps it unrounded: 0.04 stored
// as a float would fail.
#define VALUE(get, expected) [](VXTheme* t) { EXPECT_EQ(t->get(), expected) << #get; }
}  // namespace

class VXThemeTest : public UXToolkitTest {};

TEST_F(VXThemeTest, EveryKnownIdentifierMakesAFreshThemeOfItsClass) {
    // The reading pages answer with fixed "epub-" strings as their stable identifiers, while the
    // other themes are expected to give their class names.
    struct Case { std::string_view id; const char* stable; bool night; };
    const Case cases[] = {
        {kVXThemeIdentifierGrayTheme, "VXThemeGray", false},          {kVXThemeIdentifierBlackTheme, "VXThemeBlack", false},
        {kVXThemeIdentifierDefaultPageTheme, "epub-default", false},  {kVXThemeIdentifierWhitePageTheme, "epub-white", false},
        {kVXThemeIdentifierSepiaPageTheme, "epub-sepia", false},      {kVXThemeIdentifierGrayPageTheme, "epub-gray", false},
        {kVXThemeIdentifierNightPageTheme, "epub-night", true},       {kVXThemeIdentifierTambleClassicTheme, "VXThemeTambleClassic", false},
        {kVXThemeIdentifierBookshelfTheme, "VXThemdEdorahelf", false}, {kVXThemeIdentifierBookshelfNightTheme, "VXThemdEdorahelfNight", true},
        {kVXThemeIdentifierSeriesTheme, "VXThemeSeries", false},
    };
    for (const Case& c : cases) {
        Ref<VXTheme> theme = VXTheme::themeWithIdentifier(c.id);
        // ASSERT ends the test on a null theme, since the lines below follow the pointer.
        ASSERT_TRUE(theme) << c.id;
        EXPECT_EQ(theme->themeIdentifier(), c.id);
        EXPECT_EQ(theme->identifier(), c.id);  // the class's name
        EXPECT_EQ(theme->stableIdentifier(), c.stable);
        EXPECT_EQ(theme->isNight(), c.night);
        // A second request must give another object, so that changing one theme leaves the other
        // alone. The first is still held here, so the new one cannot sit at the same address and
        // the comparison is sound.
        EXPECT_NE(VXTheme::themeWithIdentifier(c.id), theme);
    }
}

TEST_F(VXThemeTest, UnknownIdentifiersLogAndGiveNil) {
    // Declared ahead of the loop so that it is in place when the lookups log.
    OBLogCapture log;
    for (std::string_view id : {std::string_view(""), std::string_view("VXThemeNope")})
        EXPECT_EQ(VXTheme::themeWithIdentifier(id), nullptr) << id;
    // Looks for the named identifier's warning alone; the empty one is checked just for its null
    // result.
    EXPECT_TRUE(log.contains("Warning: Unknown theme identifier \"VXThemeNope\""));
}

TEST_F(VXThemeTest, BaseValuesAndFallbacks) {
    // No derived constructor runs here, so the getters show the base's own defaults and fallbacks.
    Ref<VXTheme> base = make<VXTheme>();
    const Check checks[] = {
        COLOR(tintColor, UXColor::systemTintColor()), COLOR(tintColorForDelete, systemRedColor()),
        COLOR(headerTextColor, UXColor::darkGrayColor()), COLOR(headerTextColorDimmed, nullptr),
        COLOR(contentBackgroundColor, nullptr), COLOR(contentTextColor, UXColor::blackColor()),
        COLOR(dividerColor, grey(0.7)), COLOR(linkColor, rgb(75, 0, 130)), COLOR(linkVisitedColor, rgb(75, 0, 130)),
        COLOR(linkActiveColor, rgb(75, 0, 130)), COLOR(linkHoverColor, rgb(75, 0, 130)),
        COLOR(popoverControlColor, UXColor::darkGrayColor()), COLOR(searchPopoverTextColor, UXColor::darkGrayColor()),
        COLOR(searchPopoverTintColor, UXColor::systemTintColor()),
        COLOR(appearancePopoverBackgroundColor, groupTableViewBackgroundColor()),
        COLOR(tocPageNumberTextColor, grey(0.6)), COLOR(buttonTitleColorDisabled, grey(173 / 255.0)),
        COLOR(menuTitleColor, tableCellBlueTextColor()), COLOR(popoverBackgroundColor, UXColor::whiteColor()),
        COLOR(footnoteBackgroundColor, UXColor::whiteColor()), COLOR(footnoteForegroundColor, UXColor::blackColor()),
        COLOR(bookmarkPageNumberColor, rgb(142, 142, 147)), COLOR(tableViewCellSelectedColor, grey(232 / 255.0)),
        COLOR(tableViewHeaderViewColor, grey(240 / 255.0)), COLOR(tableViewSeparatorColor, tableSeparatorLightColor()),
        VALUE(pageTurnSpineAlpha, 1.0), VALUE(statusBarStyle, 0), VALUE(popoverHasToolbarShine, true),
        VALUE(shouldThemeDictionary, false), VALUE(dictionaryBackgroundCSSColor, "#white"),
        VALUE(footnoteForegroundCSSColor, "#black"), VALUE(dictionarySeparatorLineCSSColor, "#dedede"),
        VALUE(tableViewToolbarTranslucent, true), VALUE(annotationBlendMode, 1), VALUE(annotationPageTheme, 4),
        VALUE(textHighlightType, 4), VALUE(popoverTemplateName, ""), VALUE(switchAlpha, 0.0),
    };
    for (const Check& check : checks) check(base.get());
    EXPECT_DOUBLE_EQ(base->buttonTitleFont()->pointSize(), 16);
    EXPECT_DOUBLE_EQ(base->menuTitleFont()->pointSize(), 21);
    // In the table the visited colour read 75, 0, 130, the same as the link colour. Once set, it
    // must give its own value instead.
    base->setLinkVisitedColor(UXColor::redColor());
    EXPECT_TRUE(same(base->linkVisitedColor(), UXColor::redColor()));
}

// Constructors run from base to derived, so a case can expect inherited values beside its own. The
// black theme sets nothing and still reports "Gray" and highlight type 2, while the gray page must
// end with image multiply preview off after the default page has turned it on.
TEST_F(VXThemeTest, EachInitialiserChainSetsItsValues) {
    struct Case { std::string_view id; std::vector<Check> checks; };
    const Case cases[] = {
        {kVXThemeIdentifierGrayTheme,
         {VALUE(popoverTemplateName, "Gray"), COLOR(switchOnTintColor, grey(71 / 255.0)), VALUE(textHighlightType, 2),
          COLOR(tableViewCellSelectedColor, grey(232 / 255.0)), COLOR(contentTextColor, UXColor::blackColor())}},
        {kVXThemeIdentifierBlackTheme, {VALUE(popoverTemplateName, "Gray"), VALUE(textHighlightType, 2)}},
        {kVXThemeIdentifierDefaultPageTheme,
         {VALUE(popoverTemplateName, "Default"), COLOR(headerTextColor, UXColor::blackColor()),
          COLOR(contentBackgroundColor, UXColor::whiteColor()), COLOR(buttonTitleColorDisabled, grey(0, 0.5)),
          COLOR(pageCurlBackPageColor, grey(0.7)), COLOR(cellHighlightBackColor, grey(0.92)),
          COLOR(switchOnTintColor, rgb(109, 66, 30)), COLOR(linkColor, rgb(65, 110, 255, 0.95)),
          COLOR(linkVisitedColor, rgb(65, 110, 255, 0.95)), VALUE(imageMultiplyPreviewMode, true)}},
        {kVXThemeIdentifierWhitePageTheme,
         {VALUE(popoverTemplateName, "White"), COLOR(contentTextColor, grey(27 / 255.0)),
          COLOR(headerTextColor, grey(27 / 255.0)), COLOR(buttonTitleColor, grey(27 / 255.0)),
          COLOR(buttonTitleColorDisabled, grey(0, 0.5)), COLOR(contentBackgroundColor, grey(251 / 255.0)),
          VALUE(overlayContentBackgroundColor, true), COLOR(speakScreenHighlightColor, grey(0, 0.15)),
          VALUE(imageMultiplyPreviewMode, true)}},  // inherited from the default page
        {kVXThemeIdentifierGrayPageTheme,
         {VALUE(popoverTemplateName, "Gray"), VALUE(annotationBlendMode, 3), VALUE(annotationPageTheme, 2),
          COLOR(tintColor, externalSystemMidGrayColor()), VALUE(shouldInvertContent, true),
          COLOR(contentBackgroundColor, rgb(90, 90, 92)), COLOR(headerTextColor, rgb(201, 202, 202)),
          COLOR(popoverControlColor, externalSystemExtraDarkGrayColor()),
          COLOR(searchPopoverTintColor, externalSystemExtraDarkGrayColor()), VALUE(statusBarStyle, 1),
          VALUE(gaijiImageFilter, "invert(90%)"), VALUE(imageMultiplyPreviewMode, false)}},
        {kVXThemeIdentifierSepiaPageTheme,
         {VALUE(popoverTemplateName, "Sepia"), VALUE(textHighlightType, 1), COLOR(tintColor, rgb(184, 127, 35)),
          COLOR(contentTextColor, rgb(79, 50, 28)), COLOR(headerTextColor, rgb(79, 50, 28)),
          COLOR(headerTextColorDimmed, rgb(63, 42, 24, 0.5)), COLOR(linkColor, rgb(65, 110, 210, 0.95)),
          VALUE(gaijiImageFilter, "invert(25%)")}},
        {kVXThemeIdentifierNightPageTheme,
         {VALUE(popoverTemplateName, "Night"), COLOR(switchOnTintColor, grey(71 / 255.0)),  // the gray theme's
          COLOR(menuTitleColor, grey(0.6)), COLOR(contentBackgroundColor, grey(18 / 255.0)),
          VALUE(dictionaryBackgroundCSSColor, "#333333"), VALUE(footnoteBackgroundCSSColor, "#333333"),
          COLOR(footnoteDoneButtonColor, grey(0.6)), COLOR(groupTableViewBackgroundColor, grey(0.18)),
          COLOR(appearancePopoverBackgroundColor, grey(36 / 255.0)), VALUE(keyboardAppearance, 1),
          VALUE(tableViewToolbarTranslucent, false), VALUE(pageTurnSpineAlpha, 0.04), VALUE(textHighlightType, 3)}},
        {kVXThemeIdentifierTambleClassicTheme,
         {VALUE(popoverTemplateName, "Tamble Classic"), COLOR(toolbarTitleColor, UXColor::whiteColor()),
          COLOR(contentBackgroundColor, UXColor::whiteColor()), COLOR(switchOnTintColor, grey(71 / 255.0)),
          VALUE(statusBarStyle, 1)}},
    };
    for (const Case& c : cases) {
        Ref<VXTheme> theme = VXTheme::themeWithIdentifier(c.id);
        ASSERT_TRUE(theme) << c.id;
        // Adds the identifier to failures in this pass, since the checks themselves print just the
        // getter's name.
        SCOPED_TRACE(std::string(c.id));
        for (const Check& check : c.checks) check(theme.get());
    }
    // Called on the class, with no theme object involved.
    EXPECT_TRUE(same(VXThemeTambleClassic::darkToolbarBackgroundColor(), rgb(31, 32, 33)));
}

// The page colours are written out again here and not read from the theme, so changing a page
// colour means changing it in this test too.
TEST_F(VXThemeTest, GrayAndSepiaHighlightsArePageColourAtNinetyTwoPercent) {
    for (auto [id, page] : {std::pair{kVXThemeIdentifierSepiaPageTheme, rgb(248, 241, 227)},
                            std::pair{kVXThemeIdentifierGrayPageTheme, rgb(90, 90, 92)}}) {
        Ref<VXTheme> theme = VXTheme::themeWithIdentifier(id);
        GFFloat h = 0, s = 0, b = 0, a = 0, h2 = 0, s2 = 0, b2 = 0, a2 = 0;
        // The assertions matter because the variables start at zero: if both conversions failed,
        // the hue, saturation and brightness comparisons below would pass on zeros.
        ASSERT_TRUE(page->getHue_saturation_brightness_alpha(&h, &s, &b, &a));
        ASSERT_TRUE(theme->cellHighlightBackColor()->getHue_saturation_brightness_alpha(&h2, &s2, &b2, &a2));
        EXPECT_NEAR(h2, h, 1e-6);
        EXPECT_NEAR(s2, s, 1e-6);
        // Scaling brightness alone scales the RGB components by the same factor, so sepia's 248,
        // 241, 227 comes out near 228, 222, 209.
        EXPECT_NEAR(b2, b * 0.92, 1e-6);
        EXPECT_DOUBLE_EQ(a2, 1);
    }
}

TEST_F(VXThemeTest, StylizeOperations) {
    Ref<UXToolbar> bar = UXToolbar::make({{0, 0}, {320, 44}});
    VXTheme::themeWithIdentifier(kVXThemeIdentifierBlackTheme)->stylizeToolbar(bar.get());
    EXPECT_EQ(bar->barStyle(), UXBarStyleBlack);
    // The black theme's own method sets no translucency; the opaque bar is what remains after the
    // inherited styling has run.
    EXPECT_FALSE(bar->isTranslucent());
    EXPECT_EQ(bar->barTintColor(), nullptr);
    EXPECT_TRUE(same(bar->tintColor(), UXColor::whiteColor()));
    Ref<VXTheme> night = VXTheme::themeWithIdentifier(kVXThemeIdentifierNightPageTheme);
    // The bar arrives from the black theme opaque and without a bar tint, so the two checks below
    // pass only if this call changes both.
    night->stylizeToolbarTransLucent(bar.get());
    EXPECT_TRUE(bar->isTranslucent());
    EXPECT_TRUE(same(bar->barTintColor(), grey(18 / 255.0)));

    Ref<UXSwitch> toggle = UXView::makeWithFrame<UXSwitch>(GFRectZero);
    Ref<VXTheme> base = make<VXTheme>();
    // The base theme's switch alpha is 0.0, yet the switch must come out fully visible: zero means
    // that no alpha was chosen, not that the switch is hidden.
    base->stylizeSwitch(toggle.get());
    EXPECT_FLOAT_EQ(toggle->alpha(), 1);
    base->setSwitchAlpha(0.7);
    base->stylizeSwitch(toggle.get());
    // Compared in single precision, so 0.7 still matches if the view rounds its alpha to a float.
    EXPECT_FLOAT_EQ(toggle->alpha(), 0.7f);

    Ref<UXTableViewCell> cell = UXTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyleDefault, "c");
    night->stylizeTableViewCell(cell.get());
    // Kept from the first pass so that its address can be compared after the second.
    UXView* selection = cell->selectedBackgroundView();
    // Table views reuse their cells, so styling one cell again is an ordinary case and must not
    // build another selection view.
    night->stylizeTableViewCell(cell.get());
    EXPECT_EQ(cell->selectedBackgroundView(), selection);  // made once, recoloured after
    EXPECT_TRUE(same(selection->backgroundColor(), grey(0.3)));

    Ref<VXPopoverView> popover = UXView::makeWithFrame<VXPopoverView>({{0, 0}, {100, 100}});
    night->stylizePopover(popover.get());
    // The template name comes from the theme's popoverTemplateName, so "Night" shows that the
    // theme's own value reached the popover.
    EXPECT_EQ(popover->templateName(), "Night");
    EXPECT_DOUBLE_EQ(popover->internalPadding(), 0);
    EXPECT_DOUBLE_EQ(popover->borderWidth(), 2);
}

TEST_F(VXThemeTest, AutoNightModeIsOnUntilTurnedOff) {
    // Relies on no earlier test having left the setting off.
    EXPECT_TRUE(VXTheme::isAutoNightModeEnabled());
    VXTheme::setAutoNightModeEnabled(false);
    EXPECT_FALSE(VXTheme::isAutoNightModeEnabled());
    // The setting is static and outlives this test, so it is turned back on for the tests that
    // follow. The checks above use EXPECT, so a failure there still lets the test reach this line.
    VXTheme::setAutoNightModeEnabled(true);
}
