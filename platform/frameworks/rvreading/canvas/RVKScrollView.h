#pragma once
// The engine's scroll view: before an animated move of its content offset it
// tells a delegate that answers "scrollView:willAnimateToContentOffset:"
// (RVKScrollViewDelegate), so a canvas can prepare what will show.

#include "platform/frameworks/rvreading/canvas/RVKScrollViewDelegate.h"
#include "platform/ui/UXScrollView.h"

class RVKScrollView : public UXScrollView {
public:
    RVKScrollView() = default;

    static void obRegister(OBRegistry&);

private:
    // Overrides the toolkit's dispatched "setContentOffset:animated:".
    void impl_setContentOffset_animated(GFPoint offset, bool animated);
};
