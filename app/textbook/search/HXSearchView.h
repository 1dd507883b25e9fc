#pragma once
// The search screen's view: its layout can run without the platform's view animations.

#include "platform/ui/UXView.h"

class OBRegistry;

class HXSearchView : public UXView {
public:
    HXSearchView() = default;
    static Ref<HXSearchView> make(GFRect frame = GFRectZero) { return makeWithFrame<HXSearchView>(frame); }

    bool disableLayoutAnimation() const noexcept { return _disableLayoutAnimation; }
    void setDisableLayoutAnimation(bool on) { _disableLayoutAnimation = on; }

    static void obRegister(OBRegistry&);

private:
    void impl_layoutSubviews();

    bool _disableLayoutAnimation = false;
};
