/*
 * Chooses the look-up sheet's dark or light style from the identifier of the reader's theme. The
 * style changes when updateForTheme is called, so the owner has to call it again after a theme
 * change.
 */
#include "app/reader/pageturning/FLLookupViewController.h"

#include "app/mediacore/themes/VXTheme.h"

#include "platform/core/OBRuntime.h"

#include <array>

OB_REGISTERS(FLLookupViewController);

Ref<FLLookupViewController> FLLookupViewController::makeWithString_range(std::string string, OBRange range) {
    Ref<FLLookupViewController> c = makeController<FLLookupViewController>();
    c->setUpWithString_range(std::move(string), range);
    return c;
}

// The match is exact and case-sensitive. An identifier that is not in the list counts as light, so
// a new dark theme has to be added here.
bool FLLookupViewController::isDarkThemeIdentifier(std::string_view identifier) {
    // The themes' own identifiers, spelling included.
    static constexpr std::array<std::string_view, 6> dark = {"VXThemeTambleClassic", "VXThemeGray",      "VXThemeBlack",
                                                             "VXThemePageGray",      "VXThemePageNight", "VXThemdEdorahelfNight"};
    return std::find(dark.begin(), dark.end(), identifier) != dark.end();
}

void FLLookupViewController::updateForTheme(VXTheme* theme) {
    // Without a theme the sheet is light.
    p_setDarkThemeEnabled(theme && isDarkThemeIdentifier(theme->identifier()));
}

void FLLookupViewController::p_setDarkThemeEnabled(bool dark) {
    setStyle(dark ? UXLookupViewControllerStyleDark : UXLookupViewControllerStyleLight);
}

void FLLookupViewController::obRegister(OBRegistry& r) {
    using C = FLLookupViewController;
    // The factory is registered as a class method under an initialiser's name.
    r.def<C, UXLookupViewController>("FLLookupViewController")
        .classMethod("initWithString:range:", &C::makeWithString_range)
        .exposed("updateForTheme:", &C::updateForTheme)
        .exposed("p_setDarkThemeEnabled:", &C::p_setDarkThemeEnabled);
}
