/*
 * Teaches the theme classes to answer for the toolbar, the footer and the status-bar strip, and
 * reads the last two back by name. The functions in the unnamed namespace are the answers, and
 * obRegisterVXThemeHXAdditions attaches them: toolbar answers to the base theme class, footer and
 * status-bar answers to the page, night page and classic themes. The two hx_ helpers go through
 * ask, which sends a name to whatever theme it is given, so they depend on that registration
 * having run.
 */
#include "VXTheme+HXAdditions.h"

#include "app/mediacore/themes/VXTheme.h"
#include "app/mediacore/themes/VXThemePage.h"
#include "app/mediacore/themes/VXThemePageNight.h"
#include "app/mediacore/themes/VXThemeTambleClassic.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"

OB_REGISTERS_FN(obRegisterVXThemeHXAdditions);

namespace {

// The cast is unchecked and holds because the functions using it are registered on theme classes
// alone.
VXTheme* themeOf(OBObject* self) { return static_cast<VXTheme*>(self); }

Ref<UXColor> ask(VXTheme* theme, const char* selector) {
    const OBSel sel = obSel(selector);
    // The theme is asked whether it answers before anything is sent, so a null theme and one
    // without the name both give null, and a caller can't tell them apart.
    if (!theme || !obRespondsToSelector(theme, sel)) return nullptr;
    return obSend<Ref<UXColor>>(theme, sel);
}

// Every theme: its own tint, page and title colours on an opaque bar of the default height.
Ref<UXColor> toolbarTint(OBObject* self, OBSel, OBObject*) { return themeOf(self)->tintColor(); }
// The same colour as the page, so the bar and the page under it match.
Ref<UXColor> toolbarBackground(OBObject* self, OBSel, OBObject*) { return themeOf(self)->contentBackgroundColor(); }
Ref<UXColor> toolbarTitle(OBObject* self, OBSel, OBObject*) { return themeOf(self)->toolbarTitleColor(); }
bool toolbarTranslucent(OBObject*, OBSel, OBObject*) { return false; }
double toolbarContentHeight(OBObject*, OBSel, OBObject*) { return 0; }

// The page themes run the page colour under the footer and the status bar.
Ref<UXColor> pageColour(OBObject* self, OBSel) { return themeOf(self)->contentBackgroundColor(); }

// The classic textbook theme: a dark toolbar, the pages' own backdrop under the footer and a black strip
// (its status-bar content is light, the theme's own statusBarStyle).
Ref<UXColor> classicToolbarTint(OBObject*, OBSel, OBObject*) { return VXThemeTambleClassic::darkToolbarForegroundColor(); }
Ref<UXColor> classicToolbarBackground(OBObject*, OBSel, OBObject*) { return VXThemeTambleClassic::darkToolbarBackgroundColor(); }
Ref<UXColor> classicFooter(OBObject*, OBSel) { return UXColor::clearColor(); }
Ref<UXColor> classicStatusBar(OBObject*, OBSel) { return UXColor::blackColor(); }

}  // namespace

// The name must match the one registered below, letter for letter; a slip would show up as a null
// colour, not as an error. The classic theme's clear footer is a real colour object, so it is not
// the same answer as null.
Ref<UXColor> hx_footerBackgroundColor(VXTheme* theme) { return ask(theme, "footerBackgroundColor"); }

Ref<UXColor> hx_statusBarBackgroundColor(VXTheme* theme) { return ask(theme, "statusBarBackgroundColor"); }

void obRegisterVXThemeHXAdditions(OBRegistry& r) {
    // Both names are required, so a class that adopts this protocol has to register the two
    // together, as the three below do.
    r.protocol("HXTheme")
        .required<Ref<UXColor>()>("footerBackgroundColor")
        .required<Ref<UXColor>()>("statusBarBackgroundColor");
    r.extend<VXTheme>()
        .adopts("HXToolbarThemeDelegate")
        .function("foregroundTintColorForToolbar:", &toolbarTint)
        .function("backgroundColorForToolbar:", &toolbarBackground)
        .function("titleColorForToolbar:", &toolbarTitle)
        .function("toolbarIsTranslucent:", &toolbarTranslucent)
        .function("contentHeightForToolbar:", &toolbarContentHeight);
    r.extend<VXThemePage>()
        .adopts("HXTheme")
        .function("footerBackgroundColor", &pageColour)
        .function("statusBarBackgroundColor", &pageColour);
    r.extend<VXThemePageNight>()
        .adopts("HXTheme")
        .function("footerBackgroundColor", &pageColour)
        .function("statusBarBackgroundColor", &pageColour);
    // Just the tint and background of the toolbar are replaced here; the title colour, the opaque
    // bar and the content height of 0 still come from the functions registered on VXTheme.
    r.extend<VXThemeTambleClassic>()
        .adopts("HXTheme")
        .function("foregroundTintColorForToolbar:", &classicToolbarTint)
        .function("backgroundColorForToolbar:", &classicToolbarBackground)
        .function("footerBackgroundColor", &classicFooter)
        .function("statusBarBackgroundColor", &classicStatusBar);
}
