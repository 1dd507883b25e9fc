#pragma once
// What a page view controller tells its delegate about turns a finger makes
// (turns made in code tell it nothing); every message is optional.

#include "platform/core/OBValue.h"

class UXPageViewController;

class UXPageViewControllerDelegate {
public:
    virtual ~UXPageViewControllerDelegate() = default;
    // "pageViewController:willTransitionToViewControllers:" once a drag shows the page it goes to
    virtual void pageViewController_willTransitionToViewControllers(UXPageViewController*, const OBArray&) {}
    // "pageViewController:didFinishAnimating:previousViewControllers:transitionCompleted:" once it settles;
    // completed is NO when the drag went back to the page it started from
    virtual void pageViewController_didFinishAnimating_previousViewControllers_transitionCompleted(
        UXPageViewController*, bool, const OBArray&, bool) {}
};
