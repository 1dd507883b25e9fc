/*
 * Checks that the two ways to a theme, the colour factories and the lookup by style number, lead
 * to the same registered class and the same highlight. A second test compares colours across
 * styles and page themes. Both read colours as plain component arrays, so they can be compared by
 * value.
 */
#include "platform/frameworks/vxcommoncore/DXAnnotationTheme.h"

#include "platform/frameworks/vxcommoncore/DXAnnotationThemeBlue.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationThemeGreen.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationThemePink.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationThemePurple.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationThemeUnderline.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationThemeYellow.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"

#include <gtest/gtest.h>

namespace {
// A null colour fails the running test but does not stop it: the caller still gets four zeros.
std::array<double, 4> rgba(const Ref<UXColor>& c) {
    std::array<double, 4> v{};
    EXPECT_TRUE(c && c->getRed_green_blue_alpha(&v[0], &v[1], &v[2], &v[3]));
    return v;
}
}  // namespace

TEST(DXAnnotationTheme, EachStyleIsItsOwnClassByFactoryAndByStyle) {
    struct Case {
        int32_t style;
        Ref<DXAnnotationTheme> (*factory)(int64_t);
        const char* className;
    };
    const Case cases[] = {
        {1, &DXAnnotationTheme::greenTheme, "DXAnnotationThemeGreen"},
        {2, &DXAnnotationTheme::blueTheme, "DXAnnotationThemeBlue"},
        {3, &DXAnnotationTheme::yellowTheme, "DXAnnotationThemeYellow"},
        {4, &DXAnnotationTheme::pinkTheme, "DXAnnotationThemePink"},
        {5, &DXAnnotationTheme::purpleTheme, "DXAnnotationThemePurple"},
        {6, &DXAnnotationTheme::underlineTheme, "DXAnnotationThemeUnderline"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        auto made = c.factory(3);
        auto byStyle = DXAnnotationTheme::themeForAnnotationStyle_pageTheme(c.style, 3);
        OBClass* cls = obClassNamed(c.className);
        // Stops here on an unregistered name, since the checks below need a real class.
        ASSERT_TRUE(cls);
        EXPECT_TRUE(obIsKindOfClass(made.get(), cls));
        EXPECT_TRUE(obIsKindOfClass(byStyle.get(), cls));
        // Compares against all six classes: one must match and five must not, so two factories
        // sharing a class would fail.
        for (const Case& other : cases)
            EXPECT_EQ(obIsKindOfClass(made.get(), obClassNamed(other.className)), other.style == c.style);
        EXPECT_EQ(byStyle->pageTheme(), 3);
        EXPECT_EQ(byStyle->isUnderline(), c.style == 6);
        EXPECT_EQ(made->annotationStyle(), c.style);
        EXPECT_EQ(rgba(made->highlightColor()), rgba(byStyle->highlightColor()));
    }
    // 0 and 7 lie just outside the styles 1 to 6; none of these gives a theme.
    for (int32_t style : {0, 7, -1}) EXPECT_FALSE(DXAnnotationTheme::themeForAnnotationStyle_pageTheme_isUnderline(style, 4, false));
    // Either the flag or style 6 is enough to make an underline.
    EXPECT_TRUE(DXAnnotationTheme::themeForAnnotationStyle_pageTheme_isUnderline(2, 4, true)->isUnderline());
    EXPECT_TRUE(DXAnnotationTheme::themeForAnnotationStyle_pageTheme_isUnderline(6, 4, false)->isUnderline());
    // An unknown page theme falls back to white.
    EXPECT_EQ(DXAnnotationTheme::yellowTheme(99)->pageTheme(), DXAnnotationPageThemeWhite);
    EXPECT_TRUE(DXAnnotationTheme::make()->noteTextFontInTable());
}

TEST(DXAnnotationTheme, ColoursDifferByStyleAndNightPagesGetTheirOwn) {
    auto yellowDay = rgba(DXAnnotationTheme::yellowTheme(4)->highlightColor());
    EXPECT_NE(yellowDay, rgba(DXAnnotationTheme::blueTheme(4)->highlightColor()));
    // Page themes 4 and 1 share one yellow, while 3 has its own.
    EXPECT_EQ(yellowDay, rgba(DXAnnotationTheme::yellowTheme(1)->highlightColor()));
    EXPECT_NE(yellowDay, rgba(DXAnnotationTheme::yellowTheme(3)->highlightColor()));
    EXPECT_LT(yellowDay[3], 1.0);  // lies under the text
    EXPECT_EQ(rgba(DXAnnotationTheme::underlineTheme(4)->highlightColor())[3], 1.0);
    // The red component stands for brightness: note text is light on page theme 3 and dark on 4.
    EXPECT_GT(rgba(DXAnnotationTheme::pinkTheme(3)->noteTextColor())[0], 0.5);
    EXPECT_LT(rgba(DXAnnotationTheme::pinkTheme(4)->noteTextColor())[0], 0.5);
    EXPECT_EQ(rgba(DXAnnotationTheme::greenTheme(2)->notesSidebarBarColor())[3], 1.0);
    EXPECT_TRUE(DXAnnotationTheme::purpleTheme(2)->noteFillColor());
}
