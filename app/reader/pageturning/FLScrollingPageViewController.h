#pragma once
// The page controller of the two scrolling layouts: one document after another
// along a scroll view, vertically or horizontally, each document's content
// controller scrolling inside itself. The neighbours are asked of the data
// source as a drag begins and kept beside the page shown until it settles;
// the delegate hears when a drag begins and when it has come to rest, so the
// reader can hold its background work meanwhile.

#include "FLPageViewController.h"

#include "platform/ui/UXPageViewController.h"

class FLScrollingPageViewController : public UXPageViewController, public FLPageViewController {
public:
    using Completion = FLPageViewController::Completion;
    FLScrollingPageViewController() = default;
    // Style 1 scrolls (the only one built); orientation 0 horizontal, 1 vertical; the options may
    // hold "FLPageViewControllerOptionInterPageSpacingKey".
    static Ref<FLScrollingPageViewController> makeWithTransitionStyle_navigationOrientation_options(
        int64_t style, int64_t orientation, const OBDictionary& options);
    void initWithTransitionStyle_navigationOrientation_options(int64_t style, int64_t orientation,
                                                               const OBDictionary& options);

    // The loaded pages beside the one shown; none before the view exists.
    OBArray offscreenViewControllers() const;
    // The page that fills the viewport: the one shown.
    UXViewController* focusedViewController() const { return currentViewController(); }
    // Lays the pages end to end again from the one shown, as after a size change (compact width
    // drops the scroll layout's side margins).
    void scrollModeMustDie();
    // A finger drag under way (from its start until the scroll comes to rest).
    bool isInteracting() const noexcept { return _interacting; }

    OBArray pageViewControllers() const override { return viewControllers(); }
    void showViewControllers(const std::vector<Ref<UXViewController>>& controllers, int64_t direction, bool animated,
                             Completion completion) override {
        setViewControllers_direction_animated_completion(controllers, direction, animated, std::move(completion));
    }
    OBObject* pageDelegate() const override { return delegate(); }
    void setPageDelegate(OBObject* delegate) override { setDelegate(delegate); }
    OBObject* pageDataSource() const override { return dataSource(); }
    void setPageDataSource(OBObject* dataSource) override { setDataSource(dataSource); }

    static void obRegister(OBRegistry&);

private:
    void impl_setViewControllers(const std::vector<Ref<UXViewController>>& controllers, int64_t direction, bool animated,
                                 const Completion& completion) {
        setViewControllers_direction_animated_completion(controllers, direction, animated, completion);
    }
    void impl_scrollViewWillBeginDragging(UXScrollView* scrollView);
    void impl_scrollViewDidEndDragging(UXScrollView* scrollView, bool decelerate);
    void impl_scrollViewDidEndDecelerating(UXScrollView* scrollView);
    // Tells the delegate "pageNavigationDidBeginInteracting:" or "…DidEndInteracting:" when it answers.
    void setInteracting(bool interacting);

    bool _interacting = false;
};
