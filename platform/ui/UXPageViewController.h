#pragma once
// A container that shows one page (a child controller) at a time in a paging
// scroll view, horizontally or vertically, with an optional gap between pages.
// A finger drags the neighbours in: as a drag begins the data source is asked
// for the pages before and after, which sit one page (plus the gap) away; when
// the scroll settles on a neighbour it becomes the page shown, the others
// leave, and the delegate hears the finished turn. `setViewControllers:…`
// turns in code: animated, the new page slides in from the side of the
// direction (forward from after, reverse from before) over the scroll view's
// animation, and the completion hears YES once it stands; not animated, the
// page is swapped at once and the completion runs then.
//
// Only the scroll style is built: the curl style (0) is kept and answered
// but pages still slide.

#include "platform/ui/UXPageViewControllerDataSource.h"
#include "platform/ui/UXPageViewControllerDelegate.h"
#include "platform/ui/UXScrollViewDelegate.h"
#include "platform/ui/UXViewController.h"

#include "platform/core/OBWeakDelegate.h"

#include <functional>
#include <string_view>
#include <vector>

class UXScrollView;

enum UXPageViewControllerTransitionStyle : int64_t {
    UXPageViewControllerTransitionStylePageCurl = 0,
    UXPageViewControllerTransitionStyleScroll = 1,
};

enum UXPageViewControllerNavigationOrientation : int64_t {
    UXPageViewControllerNavigationOrientationHorizontal = 0,
    UXPageViewControllerNavigationOrientationVertical = 1,
};

enum UXPageViewControllerNavigationDirection : int64_t {
    UXPageViewControllerNavigationDirectionForward = 0,
    UXPageViewControllerNavigationDirectionReverse = 1,
};

// The options' key for the gap between pages, in points (a number).
inline constexpr std::string_view UXPageViewControllerOptionInterPageSpacingKey =
    "UXPageViewControllerOptionInterPageSpacingKey";

class UXPageViewController : public UXViewController, public UXScrollViewDelegate {
public:
    using Completion = std::function<void(bool finished)>;

    UXPageViewController() = default;
    static Ref<UXPageViewController> makeWithTransitionStyle_navigationOrientation_options(
        int64_t style, int64_t orientation, const OBDictionary& options);
    void initWithTransitionStyle_navigationOrientation_options(int64_t style, int64_t orientation,
                                                               const OBDictionary& options);

    int64_t transitionStyle() const noexcept { return _style; }
    int64_t navigationOrientation() const noexcept { return _orientation; }
    GFFloat interPageSpacing() const noexcept { return _spacing; }

    // Held weakly; they adopt UXPageViewControllerDataSource and UXPageViewControllerDelegate.
    OBObject* dataSource() const { return _dataSource.object().get(); }
    void setDataSource(OBObject* dataSource) { _dataSource.set(dataSource); }
    OBObject* delegate() const { return _delegate.object().get(); }
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }

    // The page shown (one controller), or none before any was set.
    OBArray viewControllers() const;
    UXViewController* currentViewController() const noexcept { return _current.get(); }
    // Shows the first controller of the list; an empty list or a null first one changes nothing
    // and completes with NO. A call while an animated turn runs ends that turn first.
    void setViewControllers_direction_animated_completion(const std::vector<Ref<UXViewController>>& controllers,
                                                          int64_t direction, bool animated,
                                                          Completion completion = {});
    // An animated turn in code or a finger's scroll has not settled yet.
    bool isTurning() const noexcept { return _turn != Turn::None; }
    UXScrollView* scrollView();

    // The scroll view's messages the pager hears; dispatched so a subclass extends them.
    void scrollViewWillBeginDragging(UXScrollView* scrollView) override;
    void scrollViewDidScroll(UXScrollView* scrollView) override;
    void scrollViewDidEndDragging_willDecelerate(UXScrollView* scrollView, bool decelerate) override;
    void scrollViewDidEndDecelerating(UXScrollView* scrollView) override;
    void scrollViewDidEndScrollingAnimation(UXScrollView* scrollView) override;

    static void obRegister(OBRegistry&);

private:
    enum class Turn { None, Finger, Code };
    struct Slot {
        Ref<UXViewController> controller;
        int index = 0;  // −1 before, 0 the page shown, 1 after
    };

    void impl_loadView();
    void impl_viewDidLayoutSubviews();
    void impl_scrollViewWillBeginDragging(UXScrollView*);
    void impl_scrollViewDidScroll(UXScrollView*);
    void impl_scrollViewDidEndDragging(UXScrollView*, bool decelerate);
    void impl_scrollViewDidEndDecelerating(UXScrollView*);
    void impl_scrollViewDidEndScrollingAnimation(UXScrollView*);

    GFFloat pageExtent() const;
    GFPoint offsetForIndex(int index) const;
    // Which slot the offset stands on: −1, 0 or 1.
    int settledIndex() const;
    void placeSlots();
    void addSlot(UXViewController* controller, int index);
    void removeSlot(Slot& slot);
    void loadNeighbours();
    // Makes the page on the slot the current one, drops the rest and recentres.
    void settleOn(int index);
    void finishFingerTurn();
    void finishCodeTurn(bool finished);

    int64_t _style = UXPageViewControllerTransitionStyleScroll;
    int64_t _orientation = UXPageViewControllerNavigationOrientationHorizontal;
    GFFloat _spacing = 0;
    OBWeakDelegate<UXPageViewControllerDataSource> _dataSource;
    OBWeakDelegate<UXPageViewControllerDelegate> _delegate;
    Ref<UXScrollView> _scrollView;
    Ref<UXViewController> _current;
    std::vector<Slot> _slots;
    Turn _turn = Turn::None;
    bool _toldWillTransition = false;
    bool _recentring = false;
    Ref<UXViewController> _turnStart;  // the page a finger's turn began on
    Completion _completion;
};
