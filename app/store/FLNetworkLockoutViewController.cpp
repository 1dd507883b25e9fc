/*
 * Colours the text of the store's lockout screen from the current theme. Layout passes and theme
 * changes both lead to updateLockoutTextColor, which can be repeated at will because it just sets
 * the same colour again.
 */
#include "FLNetworkLockoutViewController.h"

#include "app/mediacore/themes/UXViewController+VXTheme.h"
#include "app/mediacore/themes/VXTheme.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXView.h"

OB_REGISTERS(FLNetworkLockoutViewController);

void FLNetworkLockoutViewController::impl_viewDidLayoutSubviews() {
    // The superclass lays out first, so the colouring afterwards also reaches subviews it adds in
    // that pass.
    obSendSuper<void>(this, obClassOf<VUNetworkLockoutViewController>(), OB_SEL("viewDidLayoutSubviews"));
    updateLockoutTextColor();
}

void FLNetworkLockoutViewController::vx_themeDidChange() { updateLockoutTextColor(); }

void FLNetworkLockoutViewController::updateLockoutTextColor() {
    // A theme change can come before the view is loaded; the first layout pass then applies the
    // colour.
    if (!isViewLoaded()) return;
    static const OBSel setTextColor = obSel("setTextColor:");
    Ref<VXTheme> theme = vx_theme(this);
    Ref<UXColor> color = theme ? theme->contentTextColor() : nullptr;
    // Without a theme, or a text colour in it, the labels keep the colour they have.
    if (!color) return;
    // Subviews are asked by selector, not by class, so labels and other text views are treated
    // alike; views nested deeper are not visited.
    for (const Ref<UXView>& subview : view()->subviews())
        if (obRespondsToSelector(subview.get(), setTextColor)) obSendBoxed(subview.get(), setTextColor, OBArray{OBValue(Ref<OBObject>(color))});
}

void FLNetworkLockoutViewController::obRegister(OBRegistry& r) {
    r.def<FLNetworkLockoutViewController, VUNetworkLockoutViewController>("FLNetworkLockoutViewController")
        .dispatched("viewDidLayoutSubviews", &FLNetworkLockoutViewController::impl_viewDidLayoutSubviews)
        .exposed("vx_themeDidChange", &FLNetworkLockoutViewController::vx_themeDidChange)
        .exposed("updateLockoutTextColor", &FLNetworkLockoutViewController::updateLockoutTextColor);
}
