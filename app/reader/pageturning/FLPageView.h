#pragma once
// The page container of the page-turning controller: it takes touches at
// every point, so a page narrower than its slot still turns from its margins.

#include "platform/ui/UXView.h"

class FLPageView : public UXView {
public:
    FLPageView() = default;
    static void obRegister(OBRegistry&);

private:
    bool impl_pointInside(GFPoint, UXEvent*) { return true; }
};
