/*
 * Answers colour and annotation questions from one held theme, with fixed values to fall back on
 * when there is none. setTheme stores the theme and works out the force flag at that moment, while
 * the colour, inversion and annotation answers are read from the theme at each call. obRegister
 * ties the runtime names to these methods and to the two fields.
 */
#include "HXVynThemeProvider.h"

#include "app/mediacore/themes/VXTheme.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvutility/RVUColor.h"

OB_REGISTERS(HXVynThemeProvider);

HXVynThemeProvider::HXVynThemeProvider() = default;

HXVynThemeProvider::~HXVynThemeProvider() { setTheme(nullptr); }

// Themes are compared by address, so another object with the same identifier still replaces the
// one held. The flag follows each change: going from the gray theme to null takes it from true
// back to false.
void HXVynThemeProvider::setTheme(VXTheme* theme) {
    if (theme == _theme.get()) return;
    _theme = Ref<VXTheme>(theme);
    const std::string id = theme ? theme->themeIdentifier() : std::string();
    _forceThemeColors = id == kVXThemeIdentifierGrayPageTheme || id == kVXThemeIdentifierNightPageTheme;
}

// Without a theme the provider answers as the plain one does.

Ref<RVUColor> HXVynThemeProvider::impl_backgroundColor() {
    // Null comes out both when no theme is held and when the conversion yields nothing, and the
    // next line turns either case into opaque white.
    Ref<RVUColor> color = _theme ? RVUColor::colorWithUXColor(_theme->contentBackgroundColor().get()) : nullptr;
    return color ? color : RVUColor::colorWithRed_green_blue_alpha(1, 1, 1, 1);
}

Ref<RVUColor> HXVynThemeProvider::impl_textColor() {
    Ref<RVUColor> color = _theme ? RVUColor::colorWithUXColor(_theme->contentTextColor().get()) : nullptr;
    return color ? color : RVUColor::colorWithRed_green_blue_alpha(0, 0, 0, 1);
}

bool HXVynThemeProvider::impl_shouldInvertContent() { return _theme && _theme->shouldInvertContent(); }

int64_t HXVynThemeProvider::impl_annotationPageTheme() { return _theme ? int64_t(_theme->annotationPageTheme()) : 4; }

int64_t HXVynThemeProvider::impl_annotationBlendMode() { return _theme ? int64_t(_theme->annotationBlendMode()) : 0; }

void HXVynThemeProvider::obRegister(OBRegistry& r) {
    using C = HXVynThemeProvider;
    r.def<C, HXThemeProvider>("HXVynThemeProvider")
        .factory([] { return Ref<OBObject>(C::make()); })
        .ivar("_forceThemeColors", &C::_forceThemeColors)
        .ivar("_theme", &C::_theme)
        .exposed("theme", &C::theme)
        .exposed("setTheme:", &C::setTheme)
        .dispatched("backgroundColor", &C::impl_backgroundColor)
        .dispatched("textColor", &C::impl_textColor)
        .dispatched("forceThemeColors", &C::impl_forceThemeColors)
        .dispatched("shouldInvertContent", &C::impl_shouldInvertContent)
        .dispatched("annotationPageTheme", &C::impl_annotationPageTheme)
        .dispatched("annotationBlendMode", &C::impl_annotationBlendMode);
}
