#pragma once
// Where a content controller lays its page out: the insets a directory or
// switcher gives it, in place of its own.

#include "platform/draw/geometry/GFGeometry.h"

class FLContentViewController;

class FLContentViewControllerLayoutDelegate {
public:
    virtual ~FLContentViewControllerLayoutDelegate() = default;
    // "edgeInsetsForContentViewController:"
    virtual GFEdgeInsets edgeInsetsForContentViewController(FLContentViewController* controller) = 0;
    // "separatorInsetsForContentViewController:"
    virtual GFEdgeInsets separatorInsetsForContentViewController(FLContentViewController* controller) = 0;
};
