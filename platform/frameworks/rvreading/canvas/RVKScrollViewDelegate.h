#pragma once
// What the engine's scroll view tells its delegate besides the toolkit's
// messages: an animated move of the content offset about to start.

#include "platform/draw/GFGeometry.h"
#include "platform/ui/UXScrollViewDelegate.h"

class OBRegistry;
class UXScrollView;

class RVKScrollViewDelegate : public UXScrollViewDelegate {
public:
    // "scrollView:willAnimateToContentOffset:", optional
    virtual void scrollView_willAnimateToContentOffset(UXScrollView*, GFPoint) {}
};

void obRegisterRVKScrollViewDelegateProtocol(OBRegistry& r);
