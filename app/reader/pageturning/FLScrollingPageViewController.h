#pragma once
// The page controller of the two scrolling layouts: the book as one continuous
// strip, vertically or horizontally, one document after another. Each document's
// content controller shows one screen of it and scrolls inside itself; their
// views sit in wrappers along an FLContinuousWebScrollView, which hands the
// finger's scrolling to the document under the viewport until it reaches its
// end. Documents are asked of the data source as the viewport nears them and
// dropped when they fall a spacing out of reach; the book's ends close the strip.
// The delegate hears when a drag begins and when it comes to rest, and
// "pageViewController:didFinishAnimating:previousViewControllers:transitionCompleted:"
// (finished, not completed) when the documents installed or a page offset change.
// A tap near a side edge is taken by the page-change tap, which turns nothing
// (a scrolling book has no pages to turn), so it neither reaches the page below
// nor toggles the reader's controls.

#include "FLContinuousWebScrollView.h"
#include "FLPageViewController.h"

#include "platform/ui/UXGestureRecognizerDelegate.h"
#include "platform/ui/UXPageViewController.h"
#include "platform/ui/UXTapGestureRecognizer.h"

#include <vector>

class FLScrollingPageViewController : public UXPageViewController,
                                      public FLPageViewController,
                                      public FLContinuousWebScrollViewDelegate,
                                      public UXGestureRecognizerDelegate {
public:
    using Completion = FLPageViewController::Completion;
    FLScrollingPageViewController() = default;
    ~FLScrollingPageViewController() override;
    // Orientation 0 horizontal, 1 vertical; the options may hold "FLPageViewControllerOptionInterPageSpacingKey".
    static Ref<FLScrollingPageViewController> makeWithTransitionStyle_navigationOrientation_options(
        int64_t style, int64_t orientation, const OBDictionary& options);
    void initWithTransitionStyle_navigationOrientation_options(int64_t style, int64_t orientation,
                                                               const OBDictionary& options);

    FLContinuousWebScrollView* scrollView() const noexcept { return _scrollView.get(); }
    UXView* contentView() const noexcept { return _scrollView.get(); }
    // The installed documents in reading order along the axis.
    const std::vector<Ref<UXViewController>>& installedViewControllers() const noexcept { return _pages; }
    // Those whose wrapper meets the viewport (all of them when none does, or before the view exists).
    OBArray viewControllers();
    // The loaded documents outside the viewport; none before the view exists.
    OBArray offscreenViewControllers() const;
    // The document with the largest share of the viewport (the first when none has any).
    UXViewController* focusedViewController() const;
    // Replaces the documents when they differ; the last one given stands at the viewport.
    void setViewControllers_direction_animated_completion(const std::vector<Ref<UXViewController>>& controllers,
                                                          int64_t direction, bool animated, const Completion& completion);
    // Lays the wrappers end to end again from where the first one stands.
    void scrollModeMustDie();
    void resetContentFrames();
    // Fetches, places and drops documents around the viewport and closes the strip at the book's ends.
    void installAdjacentPages();
    // Drops the loaded documents outside the viewport.
    void purgeCachedPages();
    UXViewController* viewControllerForView(UXView* view) const;
    double preRotationFirstPagePercent() const noexcept { return _preRotationFirstPagePercent; }
    // Whether the strip and the documents' views clip: only while the size changes.
    bool clipsToBounds() const noexcept { return _clipsToBounds; }
    // A finger drag under way (from its start until the scroll comes to rest).
    bool isInteracting() const noexcept { return _interacting; }

    void continuousWebScrollViewDidLayout(FLContinuousWebScrollView* scrollView) override;

    UXTapGestureRecognizer* pageChangeTapRecognizer() const noexcept { return _pageChangeTapRecognizer.get(); }
    void handlePageChangeTap(UXGestureRecognizer*) {}
    // The page-change tap begins within the edge margin of either side (80 points on a phone, 110 on a
    // tablet in portrait, 82 in landscape); any other recogniser begins.
    bool gestureRecognizerShouldBegin(UXGestureRecognizer* recognizer) override;
    // Not for a tap on a control or on a table's row.
    bool gestureRecognizer_shouldReceiveTouch(UXGestureRecognizer* recognizer, UXTouch* touch) override;
    void releaseViews();

    OBArray pageViewControllers() const override { return const_cast<FLScrollingPageViewController*>(this)->viewControllers(); }
    void showViewControllers(const std::vector<Ref<UXViewController>>& controllers, int64_t direction, bool animated,
                             Completion completion) override {
        setViewControllers_direction_animated_completion(controllers, direction, animated, completion);
    }
    OBObject* pageDelegate() const override { return delegate(); }
    void setPageDelegate(OBObject* delegate) override { setDelegate(delegate); }
    OBObject* pageDataSource() const override { return dataSource(); }
    void setPageDataSource(OBObject* dataSource) override { setDataSource(dataSource); }

    static void obRegister(OBRegistry&);

private:
    void impl_loadView();
    void impl_viewWillAppear(bool animated);
    void impl_viewDidLayoutSubviews();
    void impl_didReceiveMemoryWarning();
    void impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator);
    void impl_willMoveToParentViewController(UXViewController* parent);
    void impl_scrollViewWillBeginDragging(UXScrollView* scrollView);
    void impl_scrollViewDidScroll(UXScrollView*) {}
    void impl_scrollViewDidEndDragging(UXScrollView* scrollView, bool decelerate);
    void impl_scrollViewDidEndDecelerating(UXScrollView* scrollView);
    void impl_scrollViewDidEndScrollingAnimation(UXScrollView*) {}
    bool impl_scrollViewShouldScrollToTop(UXScrollView*) { return false; }
    void impl_setViewControllers(const std::vector<Ref<UXViewController>>& controllers, int64_t direction, bool animated,
                                 const Completion& completion) {
        setViewControllers_direction_animated_completion(controllers, direction, animated, completion);
    }

    bool isVertical() const;
    GFRect viewport() const;
    GFSize pageSize() const;
    UXView* wrapperOf(UXViewController* page) const;
    bool meetsViewport(UXViewController* page) const;
    Ref<UXView> wrap(UXViewController* page, GFRect frame, bool first);
    void removePage(size_t index);
    // Asks the data source for the document after (or before) one.
    Ref<UXViewController> neighbourOf(UXViewController* page, bool after);
    // The page offset of each document from where its web view stands; true when one changed.
    bool followReadingPosition();
    void recordFirstPagePercent(bool ownSize);
    // The strip, the root view's subviews and each document's views clip as the flag says.
    void updateClipping();
    void setClipsToBounds(bool clips);
    // The page the strip keeps in place: the first, or in a right-to-left horizontal book the last.
    UXViewController* referencePage() const;
    // That page scrolled to its end, its web view laid out at once.
    void scrollReferencePageToEnd();
    // Alongside a size change: the documents end to end again from where the first stood, the reference
    // page at its end (a lone one at the viewport), then a lone paginated document on a whole page.
    void keepPlaceAcrossSizeChange();
    void endDrag();
    void tellDelegateChanged(const OBArray& previous);
    void tellUpsellVisibility();
    // Tells the delegate "pageNavigationDidBeginInteracting:" or "…DidEndInteracting:" when it answers.
    void setInteracting(bool interacting);

    Ref<FLContinuousWebScrollView> _scrollView;
    Ref<UXTapGestureRecognizer> _pageChangeTapRecognizer;
    std::vector<Ref<UXViewController>> _pages;
    double _preRotationFirstPagePercent = 0;
    bool _interacting = false;
    bool _clipsToBounds = false;
};
