#pragma once
// Where a page view controller finds the pages beside the one it shows: the
// controller before and after a page, or none at the ends.

class UXPageViewController;
class UXViewController;

class UXPageViewControllerDataSource {
public:
    virtual ~UXPageViewControllerDataSource() = default;
    // "pageViewController:viewControllerBeforeViewController:"
    virtual UXViewController* pageViewController_viewControllerBeforeViewController(UXPageViewController*,
                                                                                     UXViewController*) = 0;
    // "pageViewController:viewControllerAfterViewController:"
    virtual UXViewController* pageViewController_viewControllerAfterViewController(UXPageViewController*,
                                                                                    UXViewController*) = 0;
};
