#pragma once
// The readers' dictionary look-up sheet: the platform's look-up screen, dark
// for the reader's dark themes and light for the others.

#include "platform/ui/UXLookupViewController.h"

class VXTheme;

class FLLookupViewController : public UXLookupViewController {
public:
    // "initWithString:range:"
    static Ref<FLLookupViewController> makeWithString_range(std::string string, OBRange range);

    // Whether a theme (by its identifier) is one of the readers' dark ones.
    static bool isDarkThemeIdentifier(std::string_view identifier);
    void updateForTheme(VXTheme* theme);
    void p_setDarkThemeEnabled(bool dark);

    static void obRegister(OBRegistry&);

protected:
    FLLookupViewController() = default;
    friend class UXViewController;
};
