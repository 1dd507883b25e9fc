// The screen's hooks that the accessibility layer extends: C++ callers send them through the runtime too.
#include "app/library/screen/FLLibraryViewController.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXSearchBar.h"

// Sends each of these calls, up to the last method, to the object through the runtime under the
// selector of the same name, so the implementation is looked up at call time and an override
// installed there also runs for C++ callers. A selector has one colon for each argument, and the
// arguments follow in that order.
void FLLibraryViewController::searchBarTextDidBeginEditing(UXSearchBar* bar) {
    obSend<void>(this, OB_SEL("searchBarTextDidBeginEditing:"), bar);
}

void FLLibraryViewController::searchBarTextDidEndEditing(UXSearchBar* bar) {
    obSend<void>(this, OB_SEL("searchBarTextDidEndEditing:"), bar);
}

void FLLibraryViewController::setCollectionsBarButtonTitle_tintForSeries(const std::string& title, bool series) {
    obSend<void>(this, OB_SEL("setCollectionsBarButtonTitle:tintForSeries:"), title, series);
}

UXBarButtonItem* FLLibraryViewController::_collectionsBarButtonForSeries(bool series) {
    return obSend<UXBarButtonItem*>(this, OB_SEL("_collectionsBarButtonForSeries:"), series);
}

void FLLibraryViewController::viewTypeToggleButtonPressed(OBObject* sender) {
    obSend<void>(this, OB_SEL("viewTypeToggleButtonPressed:"), sender);
}

void FLLibraryViewController::_theme_updateViewTypeToggleBarButtonItem() {
    obSend<void>(this, OB_SEL("_theme_updateViewTypeToggleBarButtonItem"));
}

// A plain C++ call, with the second argument fixed to true, so callers choose nothing but the
// animation.
void FLLibraryViewController::applyCurrentThemeAnimated(bool animated) { _applyCurrentThemeAnimated_updateScrim(animated, true); }
