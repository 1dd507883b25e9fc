/*
 * Looks up the shell's localised strings and builds the standard search bar with one of them,
 * registering that builder as a class method so that it can also be called by name.
 */
#include "app/reader/shell/controls/BESearchViewController.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXSearchBar.h"

OB_REGISTERS(BESearchViewController);

std::string BEShellLocalizedString(std::string_view key) {
    // A key with no string comes back as itself, so a missing translation shows up on screen as
    // its key.
    return OBBundle::localizedStringForClass(obClassOf<BESearchViewController>(), key, {}, "ReaderShell");
}

Ref<UXSearchBar> BESearchViewController::p_standardSearchBar() {
    Ref<UXSearchBar> bar = UXSearchBar::make();
    bar->setPlaceholder(BEShellLocalizedString("Search_Placeholder"));
    // Corrections or capitals put in by the keyboard would change the words the reader is
    // searching for.
    bar->searchField()->setAutocorrectionType(UXTextAutocorrectionTypeNo);
    bar->searchField()->setAutocapitalizationType(UXTextAutocapitalizationTypeNone);
    bar->setCentersPlaceholder(false);
    bar->setSearchBarStyle(UXSearchBarStyleMinimal);
    return bar;
}

void BESearchViewController::obRegister(OBRegistry& r) {
    r.def<BESearchViewController, UXViewController>("BESearchViewController")
        .classMethod("p_standardSearchBar", &BESearchViewController::p_standardSearchBar);
}
