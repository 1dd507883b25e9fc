#include "app/reader/shell/controls/BESearchViewController.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXSearchBar.h"

OB_REGISTERS(BESearchViewController);

std::string BEShellLocalizedString(std::string_view key) {
    // A marker no table holds tells "missing" from a translation equal to the key.
    constexpr std::string_view kMissing = "\x01missing";
    for (OBBundle* bundle : {OBBundle::mainBundle(), OBBundle::bundleForClass(obClassOf<BESearchViewController>())}) {
        if (!bundle) continue;
        std::string text = bundle->localizedStringForKey(key, kMissing, "ReaderShell");
        if (text != kMissing) return text;
    }
    return std::string(key);
}

Ref<UXSearchBar> BESearchViewController::p_standardSearchBar() {
    Ref<UXSearchBar> bar = UXSearchBar::make();
    bar->setPlaceholder(BEShellLocalizedString("Search_Placeholder"));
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
