#pragma once
// The look of one annotation style on one page theme: the highlight's colour,
// the note's fill and text colours, the notes sidebar's bar colour and whether
// the style draws as an underline. Styles: 1 green, 2 blue, 3 yellow, 4 pink,
// 5 purple, 6 underline, each its own subclass (callers tell them apart by
// class). Page themes: 1 sepia, 2 gray, 3 night, 4 white; any other reads as white.

#include "platform/core/OBObject.h"

#include <cstdint>

class UXColor;
class UXFont;

enum DXAnnotationPageTheme : int64_t {
    DXAnnotationPageThemeSepia = 1,
    DXAnnotationPageThemeGray = 2,
    DXAnnotationPageThemeNight = 3,
    DXAnnotationPageThemeWhite = 4,
};

enum DXAnnotationStyle : int32_t {
    DXAnnotationStyleGreen = 1,
    DXAnnotationStyleBlue = 2,
    DXAnnotationStyleYellow = 3,
    DXAnnotationStylePink = 4,
    DXAnnotationStylePurple = 5,
    DXAnnotationStyleUnderline = 6,
};

class DXAnnotationTheme : public OBObject {
public:
    // A plain theme: yellow on the white page (callers that want only its font make one).
    static Ref<DXAnnotationTheme> make();
    static Ref<DXAnnotationTheme> yellowTheme(int64_t pageTheme);
    static Ref<DXAnnotationTheme> greenTheme(int64_t pageTheme);
    static Ref<DXAnnotationTheme> blueTheme(int64_t pageTheme);
    static Ref<DXAnnotationTheme> pinkTheme(int64_t pageTheme);
    static Ref<DXAnnotationTheme> purpleTheme(int64_t pageTheme);
    static Ref<DXAnnotationTheme> underlineTheme(int64_t pageTheme);
    // The style's theme; style 6 is the underline whatever the flag, and the flag makes a colour draw as an
    // underline of that colour. Null for a style that is none of the six.
    static Ref<DXAnnotationTheme> themeForAnnotationStyle_pageTheme_isUnderline(int32_t style, int64_t pageTheme,
                                                                                bool isUnderline);
    static Ref<DXAnnotationTheme> themeForAnnotationStyle_pageTheme(int32_t style, int64_t pageTheme);

    int32_t annotationStyle() const noexcept { return _style; }
    int64_t pageTheme() const noexcept { return _pageTheme; }
    bool isUnderline() const noexcept { return _underline; }
    Ref<UXColor> highlightColor() const;
    Ref<UXColor> noteFillColor() const;
    Ref<UXColor> noteTextColor() const;
    Ref<UXColor> notesSidebarBarColor() const;
    Ref<UXFont> noteTextFontInTable() const;

    static void obRegister(OBRegistry&);

    DXAnnotationTheme() = default;

protected:
    template <class T>
    static Ref<DXAnnotationTheme> makeTheme(int32_t style, int64_t pageTheme, bool isUnderline);

private:
    int32_t _style = DXAnnotationStyleYellow;
    int64_t _pageTheme = DXAnnotationPageThemeWhite;
    bool _underline = false;
};
