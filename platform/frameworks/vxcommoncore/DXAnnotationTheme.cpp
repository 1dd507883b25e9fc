/*
 * Makes the theme object for an annotation style and page theme, and works out its colours on
 * request. The factories all pass through makeTheme, which picks the subclass and stores the
 * style, a page theme forced into the known range and the underline flag. The colour methods then
 * combine a row of one shared table with an opacity that depends on the page and, for highlights,
 * on the underline flag.
 */
#include "platform/frameworks/vxcommoncore/DXAnnotationTheme.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationThemeBlue.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationThemeGreen.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationThemePink.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationThemePurple.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationThemeUnderline.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationThemeYellow.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"

#include <algorithm>

OB_REGISTERS(DXAnnotationTheme);

namespace {
// Components run from 0 to 1.
struct RGB {
    double r, g, b;
};

// Each style's colour on white, sepia and gray pages, and its deeper form on the night page.
struct StyleColours {
    RGB day, night;
};

// Rows stand in the order of the DXAnnotationStyle values, so a new style needs its row at the
// matching place and a wider clamp. A style outside 1 to 6 takes the nearest row: 0 reads green
// and 9 reads underline. The table is static, so the returned reference stays valid.
const StyleColours& coloursOf(int32_t style) {
    static const StyleColours table[] = {
        {{0.55, 0.86, 0.45}, {0.25, 0.50, 0.22}},  // 1 green
        {{0.51, 0.73, 1.00}, {0.20, 0.38, 0.66}},  // 2 blue
        {{1.00, 0.87, 0.25}, {0.62, 0.52, 0.10}},  // 3 yellow
        {{1.00, 0.56, 0.70}, {0.66, 0.25, 0.40}},  // 4 pink
        {{0.77, 0.62, 0.96}, {0.45, 0.32, 0.64}},  // 5 purple
        {{0.90, 0.22, 0.21}, {0.94, 0.42, 0.40}},  // 6 underline
    };
    return table[std::clamp(style, 1, 6) - 1];
}

// Relies on sepia (1) being the lowest value and white (4) the highest: 3 stays night, while 0 and
// 7 become white.
int64_t knownPageTheme(int64_t pageTheme) {
    return pageTheme >= DXAnnotationPageThemeSepia && pageTheme <= DXAnnotationPageThemeWhite ? pageTheme
                                                                                             : DXAnnotationPageThemeWhite;
}

Ref<UXColor> colour(const RGB& c, double alpha) { return UXColor::colorWithRed_green_blue_alpha(c.r, c.g, c.b, alpha); }
}  // namespace

// T has to derive from DXAnnotationTheme. The body is in this source file, so only code here can
// instantiate it.
template <class T>
Ref<DXAnnotationTheme> DXAnnotationTheme::makeTheme(int32_t style, int64_t pageTheme, bool isUnderline) {
    // The leading "::" is needed because the class's own make(), which takes no type, hides the
    // global template.
    Ref<DXAnnotationTheme> theme = ::make<T>();
    theme->_style = style;
    theme->_pageTheme = knownPageTheme(pageTheme);
    // Style 6 is an underline even if the caller passes false.
    theme->_underline = isUnderline || style == DXAnnotationStyleUnderline;
    return theme;
}

Ref<DXAnnotationTheme> DXAnnotationTheme::make() { return yellowTheme(DXAnnotationPageThemeWhite); }

// The numbers in these factories are DXAnnotationStyle values and also select the colour row, so
// each has to agree with its subclass.
Ref<DXAnnotationTheme> DXAnnotationTheme::greenTheme(int64_t p) { return makeTheme<DXAnnotationThemeGreen>(1, p, false); }
Ref<DXAnnotationTheme> DXAnnotationTheme::blueTheme(int64_t p) { return makeTheme<DXAnnotationThemeBlue>(2, p, false); }
Ref<DXAnnotationTheme> DXAnnotationTheme::yellowTheme(int64_t p) { return makeTheme<DXAnnotationThemeYellow>(3, p, false); }
Ref<DXAnnotationTheme> DXAnnotationTheme::pinkTheme(int64_t p) { return makeTheme<DXAnnotationThemePink>(4, p, false); }
Ref<DXAnnotationTheme> DXAnnotationTheme::purpleTheme(int64_t p) { return makeTheme<DXAnnotationThemePurple>(5, p, false); }
Ref<DXAnnotationTheme> DXAnnotationTheme::underlineTheme(int64_t p) {
    return makeTheme<DXAnnotationThemeUnderline>(6, p, true);
}

Ref<DXAnnotationTheme> DXAnnotationTheme::themeForAnnotationStyle_pageTheme_isUnderline(int32_t style, int64_t pageTheme,
                                                                                      bool isUnderline) {
    Ref<DXAnnotationTheme> theme;
    switch (style) {
        case DXAnnotationStyleGreen: theme = greenTheme(pageTheme); break;
        case DXAnnotationStyleBlue: theme = blueTheme(pageTheme); break;
        case DXAnnotationStyleYellow: theme = yellowTheme(pageTheme); break;
        case DXAnnotationStylePink: theme = pinkTheme(pageTheme); break;
        case DXAnnotationStylePurple: theme = purpleTheme(pageTheme); break;
        // Returns at once, so that the assignment after the switch cannot clear the flag of the
        // underline style.
        case DXAnnotationStyleUnderline: return underlineTheme(pageTheme);
        // An unknown style gives null here, unlike in coloursOf, so callers have to check the
        // result.
        default: return nullptr;
    }
    // The colour factories pass false, so the flag is set afterwards on the new object: style 2
    // with true is a DXAnnotationThemeBlue that draws a blue underline.
    theme->_underline = isUnderline;
    return theme;
}

Ref<DXAnnotationTheme> DXAnnotationTheme::themeForAnnotationStyle_pageTheme(int32_t style, int64_t pageTheme) {
    return themeForAnnotationStyle_pageTheme_isUnderline(style, pageTheme, style == DXAnnotationStyleUnderline);
}

// Highlights lie under the text: translucent on light pages, stronger on the night page so they still show.
Ref<UXColor> DXAnnotationTheme::highlightColor() const {
    const StyleColours& c = coloursOf(_style);
    // A line does not cover the text, so it is drawn opaque. Blue on sepia is (0.51, 0.73, 1.00)
    // at full opacity as an underline and at 0.45 as a highlight; at night the highlight is (0.20,
    // 0.38, 0.66) at 0.6.
    if (_underline) return colour(_pageTheme == DXAnnotationPageThemeNight ? c.night : c.day, 1.0);
    return _pageTheme == DXAnnotationPageThemeNight ? colour(c.night, 0.6) : colour(c.day, 0.45);
}

// Ignores the underline flag, so a blue underline and a blue highlight have the same note fill. It
// is opaque at night and a light tint on the other three pages.
Ref<UXColor> DXAnnotationTheme::noteFillColor() const {
    const StyleColours& c = coloursOf(_style);
    return _pageTheme == DXAnnotationPageThemeNight ? colour(c.night, 1.0) : colour(c.day, 0.3);
}

// Depends on the page alone: near-white text over the deep night fills, near-black over the light
// tints.
Ref<UXColor> DXAnnotationTheme::noteTextColor() const {
    return _pageTheme == DXAnnotationPageThemeNight ? UXColor::colorWithWhite_alpha(0.92, 1.0)
                                                    : UXColor::colorWithWhite_alpha(0.13, 1.0);
}

// Opaque on every page, unlike the highlight of the same style.
Ref<UXColor> DXAnnotationTheme::notesSidebarBarColor() const {
    const StyleColours& c = coloursOf(_style);
    return colour(_pageTheme == DXAnnotationPageThemeNight ? c.night : c.day, 1.0);
}

// The same for every style and page, which is why a plain theme from make() is enough to get it.
Ref<UXFont> DXAnnotationTheme::noteTextFontInTable() const { return UXFont::systemFontOfSize(15); }

// annotationStyle is not registered here, so callers that come through the registry have the class
// to tell styles apart.
void DXAnnotationTheme::obRegister(OBRegistry& r) {
    r.def<DXAnnotationTheme, OBObject>("DXAnnotationTheme")
        .factory(&DXAnnotationTheme::make)
        .classMethod("yellowTheme:", &DXAnnotationTheme::yellowTheme)
        .classMethod("greenTheme:", &DXAnnotationTheme::greenTheme)
        .classMethod("blueTheme:", &DXAnnotationTheme::blueTheme)
        .classMethod("pinkTheme:", &DXAnnotationTheme::pinkTheme)
        .classMethod("purpleTheme:", &DXAnnotationTheme::purpleTheme)
        .classMethod("underlineTheme:", &DXAnnotationTheme::underlineTheme)
        .classMethod("themeForAnnotationStyle:pageTheme:isUnderline:",
                     &DXAnnotationTheme::themeForAnnotationStyle_pageTheme_isUnderline)
        .classMethod("themeForAnnotationStyle:pageTheme:", &DXAnnotationTheme::themeForAnnotationStyle_pageTheme)
        .exposed("pageTheme", &DXAnnotationTheme::pageTheme)
        .exposed("isUnderline", &DXAnnotationTheme::isUnderline)
        .exposed("highlightColor", &DXAnnotationTheme::highlightColor)
        .exposed("noteFillColor", &DXAnnotationTheme::noteFillColor)
        .exposed("noteTextColor", &DXAnnotationTheme::noteTextColor)
        .exposed("notesSidebarBarColor", &DXAnnotationTheme::notesSidebarBarColor)
        .exposed("noteTextFontInTable", &DXAnnotationTheme::noteTextFontInTable);
}
