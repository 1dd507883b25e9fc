#pragma once
// The engine's scroll view: before an animated move of its content offset it
// tells a delegate that answers "scrollView:willAnimateToContentOffset:"
// (RVKScrollViewDelegate), so a canvas can prepare what will show.

#include "platform/frameworks/rvreading/canvas/RVKScrollViewDelegate.h"
#include "platform/ui/UXScrollView.h"

class RVKScrollView : public UXScrollView {
public:
    RVKScrollView() = default;
    // "setContentOffset:animated:"
    void setContentOffset_animated(GFPoint offset, bool animated);

    static void obRegister(OBRegistry&);
};
