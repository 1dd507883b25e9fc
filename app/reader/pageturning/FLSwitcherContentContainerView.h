#pragma once
// The directory switcher's root view.

#include "platform/ui/UXView.h"

class FLSwitcherContentContainerView : public UXView {
public:
    FLSwitcherContentContainerView() = default;
    static void obRegister(OBRegistry&);
};
