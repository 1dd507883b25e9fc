/*
 * Checks what themes answer for a toolbar, for the footer and for the strip behind the status bar.
 * Both tests fetch themes by identifier and loop over them, so each expectation prints the
 * identifier to show which theme failed. The toolbar answers are asked for by selector, the footer
 * and strip colours through the hx_ functions. Expected colours are mostly read from the theme
 * itself; the classic theme is the exception, with colours of its own.
 */
#include "VXTheme+HXAdditions.h"

#include "app/mediacore/themes/VXTheme.h"
#include "app/mediacore/themes/VXThemeTambleClassic.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

namespace {

class VXThemeHXAdditions : public UXToolkitTest {};

// Sends by selector name, so a method that exists in C++ but is not registered under that name
// would not pass. The toolbar argument is null, so the themes have to answer without looking at a
// toolbar.
Ref<UXColor> askColour(VXTheme* theme, const char* selector) {
    return obSend<Ref<UXColor>>(theme, obSel(selector), static_cast<OBObject*>(nullptr));
}

// Both unset counts as the same answer: a chrome theme may have no page colour.
bool same(const Ref<UXColor>& a, const Ref<UXColor>& b) { return a == b || (a && b && a->isEqual(b.get())); }

}  // namespace

TEST_F(VXThemeHXAdditions, EveryThemeAnswersTheToolbarAndTheClassicThemeItsDarkBar) {
    for (std::string_view id : {kVXThemeIdentifierGrayTheme, kVXThemeIdentifierDefaultPageTheme, kVXThemeIdentifierSepiaPageTheme,
                                kVXThemeIdentifierNightPageTheme, kVXThemeIdentifierSeriesTheme, kVXThemeIdentifierTambleClassicTheme}) {
        // The assertion that follows stops the whole test when a theme is missing, since the
        // checks after it dereference the theme.
        Ref<VXTheme> theme = VXTheme::themeWithIdentifier(id);
        ASSERT_TRUE(theme) << id;
        EXPECT_TRUE(obConformsToProtocol(theme.get(), "HXToolbarThemeDelegate")) << id;
        // Picks the expected colours for the tint and the background only. The title colour,
        // translucency and content height have the same expectation for the classic theme as for
        // the others.
        const bool classic = id == kVXThemeIdentifierTambleClassicTheme;
        EXPECT_TRUE(same(askColour(theme.get(), "foregroundTintColorForToolbar:"),
                         classic ? VXThemeTambleClassic::darkToolbarForegroundColor() : theme->tintColor()))
            << id;
        EXPECT_TRUE(same(askColour(theme.get(), "backgroundColorForToolbar:"),
                         classic ? VXThemeTambleClassic::darkToolbarBackgroundColor() : theme->contentBackgroundColor()))
            << id;
        EXPECT_TRUE(same(askColour(theme.get(), "titleColorForToolbar:"), theme->toolbarTitleColor())) << id;
        EXPECT_FALSE(obSend<bool>(theme.get(), obSel("toolbarIsTranslucent:"), static_cast<OBObject*>(nullptr))) << id;
        EXPECT_EQ(obSend<double>(theme.get(), obSel("contentHeightForToolbar:"), static_cast<OBObject*>(nullptr)), 0) << id;
    }
}

TEST_F(VXThemeHXAdditions, TheFooterAndStatusBarStripFollowThePageAndTheClassicThemeIsClearOverBlack) {
    // One row for each theme. A row that adopts the protocol and has null colours expects the
    // theme's own content background, while the classic row gives both colours outright.
    struct Case {
        std::string_view id;
        bool adopts;
        Ref<UXColor> footer, strip;  // null: the theme's page colour
        int64_t statusBarStyle;
    } cases[] = {
        {kVXThemeIdentifierDefaultPageTheme, true, nullptr, nullptr, 0},
        {kVXThemeIdentifierWhitePageTheme, true, nullptr, nullptr, 0},
        {kVXThemeIdentifierSepiaPageTheme, true, nullptr, nullptr, 0},
        {kVXThemeIdentifierGrayPageTheme, true, nullptr, nullptr, 0},
        {kVXThemeIdentifierNightPageTheme, true, nullptr, nullptr, 0},
        {kVXThemeIdentifierTambleClassicTheme, true, UXColor::clearColor(), UXColor::blackColor(), 1},
        {kVXThemeIdentifierGrayTheme, false, nullptr, nullptr, 0},
        {kVXThemeIdentifierBookshelfTheme, false, nullptr, nullptr, 0},
    };
    for (const Case& c : cases) {
        Ref<VXTheme> theme = VXTheme::themeWithIdentifier(c.id);
        ASSERT_TRUE(theme) << c.id;
        EXPECT_EQ(obConformsToProtocol(theme.get(), "HXTheme"), c.adopts) << c.id;
        // Zero means that the row makes no claim, so the style is compared for the classic theme
        // alone.
        if (c.statusBarStyle) {
            EXPECT_EQ(theme->statusBarStyle(), c.statusBarStyle) << c.id << ": light status-bar content";
        }
        // A theme outside the protocol must give no colour at all, even if it has a page colour.
        // The loop moves on here because the comparisons below would expect that page colour.
        if (!c.adopts) {
            EXPECT_FALSE(hx_footerBackgroundColor(theme.get())) << c.id;
            EXPECT_FALSE(hx_statusBarBackgroundColor(theme.get())) << c.id;
            continue;
        }
        EXPECT_TRUE(same(hx_footerBackgroundColor(theme.get()), c.footer ? c.footer : theme->contentBackgroundColor())) << c.id;
        EXPECT_TRUE(same(hx_statusBarBackgroundColor(theme.get()), c.strip ? c.strip : theme->contentBackgroundColor())) << c.id;
    }
    EXPECT_FALSE(hx_footerBackgroundColor(nullptr));
}
