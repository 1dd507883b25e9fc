#pragma once
// The kit's search field: a text field that declines keyboard focus once
// after its clear button was tapped (its owner sets `xTapped` then), with an
// optional placeholder colour.

#include "platform/ui/UXTextField.h"

class VXSearchField : public UXTextField {
public:
    VXSearchField() = default;

    bool xTapped() const noexcept { return _xTapped; }
    void setXTapped(bool tapped) { _xTapped = tapped; }
    const Ref<UXColor>& placeholderTextColor() const noexcept { return _placeholderTextColor; }
    void setPlaceholderTextColor(Ref<UXColor> color) { _placeholderTextColor = std::move(color); }

    static void obRegister(OBRegistry&);

private:
    void impl_initWithFrame(GFRect frame);
    // Spends the flag: the focus request right after a clear is declined.
    bool impl_canBecomeFirstResponder();

    bool _xTapped = false;
    Ref<UXColor> _placeholderTextColor;
};
