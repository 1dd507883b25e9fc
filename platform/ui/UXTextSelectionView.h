#pragma once
// What draws a text selection and shows the editing commands over it: its
// callout bar appears with showSelectionCommands and fades with hideSelectionCommands.

#include "platform/ui/UXView.h"

class UXCalloutBar;

class UXTextSelectionView : public UXView {
public:
    static Ref<UXTextSelectionView> make();
    UXTextSelectionView() = default;

    UXCalloutBar* calloutBar() const noexcept { return _calloutBar.get(); }
    // Dispatched, both.
    void showSelectionCommands();
    void hideSelectionCommands();

    static void obRegister(OBRegistry&);

private:
    void impl_initWithFrame(GFRect frame);
    void impl_showSelectionCommands();
    void impl_hideSelectionCommands();

    Ref<UXCalloutBar> _calloutBar;
};
