#pragma once
// The root view of the scrolling controller: a plain view holding its scroll view.

#include "platform/ui/UXView.h"

class FLScrollingPageViewControllerView : public UXView {
public:
    FLScrollingPageViewControllerView() = default;
    static void obRegister(OBRegistry&);
};
