#pragma once
// The bar of editing commands over a selection: its own buttons (copy, select
// all, speak, pause) and the ones a caller adds, laid out in a row, shown with
// appear and hidden with fade. updateAvailableButtons is the hook where the
// system's buttons are chosen before each showing.

#include "platform/core/OBValue.h"
#include "platform/ui/UXView.h"

class UXCalloutBarButton;

class UXCalloutBar : public UXView {
public:
    static Ref<UXCalloutBar> make();
    // The one bar the text views share.
    static UXCalloutBar* sharedCalloutBar();
    UXCalloutBar() = default;

    // The buttons, each boxed as an object, in order.
    const OBArray& systemButtons() const noexcept { return m_systemButtons; }
    const OBArray& extraButtons() const noexcept { return m_extraButtons; }
    void addExtraButton(Ref<UXCalloutBarButton> button);
    // Dispatched: chooses the buttons before the bar shows and lays them out.
    void updateAvailableButtons();
    // Dispatched, both.
    void appear();
    void fade();
    bool isVisible() const noexcept { return !isHidden(); }

    static void obRegister(OBRegistry&);

private:
    void impl_initWithFrame(GFRect frame);
    void impl_updateAvailableButtons() { layoutButtons(); }
    void impl_appear();
    void impl_fade() { setHidden(true); }
    void layoutButtons();

    OBArray m_systemButtons;
    OBArray m_extraButtons;
};
