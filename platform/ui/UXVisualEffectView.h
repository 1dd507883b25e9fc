#pragma once
// A view with an effect: a blur effect puts a backdrop view of its settings
// behind the content view; a vibrancy effect gives the content view's layer
// its vibrant filter and draws no blur of its own (it sits over one). Subviews
// go in the content view.

#include "platform/ui/UXView.h"

class UXBackdropView;
class UXVisualEffect;

class UXVisualEffectView : public UXView {
public:
    static Ref<UXVisualEffectView> makeWithEffect(UXVisualEffect* effect);

    const Ref<UXVisualEffect>& effect() const noexcept { return _effect; }
    void setEffect(UXVisualEffect* effect);
    UXView* contentView() const noexcept { return _contentView.get(); }
    UXBackdropView* backdropView() const noexcept { return _backdrop.get(); }

    static void obRegister(OBRegistry&);

private:
    friend class UXView;
    UXVisualEffectView() = default;
    void impl_layoutSubviews();

    Ref<UXVisualEffect> _effect;
    Ref<UXView> _contentView;
    Ref<UXBackdropView> _backdrop;
};
