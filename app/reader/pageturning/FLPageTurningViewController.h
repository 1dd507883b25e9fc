#pragma once
// The page controller of the paged layout: one or two content controllers side
// by side in their containers inside the page container, curls over them in a
// transparent curl container, and the book container view as its view, whose
// taps and swipes it hands to the reader. The reader chooses every page; this
// controller keeps no page order of its own.

#include "FLBookContainerView.h"
#include "FLPageTurningViewControllerDelegate.h"
#include "FLPageView.h"
#include "FLPageViewController.h"

#include "app/mediacore/controllers/VXViewController.h"
#include "app/reader/shell/navigation/FLPageCurlManager.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/ui/UXGradientLayer.h"

class UXAnimation;

class FLPageTurningViewController : public VXViewController,
                                    public FLPageViewController,
                                    public FLBookContainerViewDelegate,
                                    public FLPageCurlManagerDelegate {
public:
    using Completion = FLPageViewController::Completion;
    enum : int64_t { SpineNone = 0, SpineMin = 1, SpineMid = 2, SpineMax = 3 };
    static constexpr double curlDuration = 0.3;

    FLPageTurningViewController() = default;
    static Ref<FLPageTurningViewController> make() { return makeController<FLPageTurningViewController>(); }
    ~FLPageTurningViewController() override;

    OBObject* delegate() const { return _delegate.object().get(); }
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }
    OBObject* dataSource() const { return _dataSource.lock().get(); }
    void setDataSource(OBObject* dataSource) { _dataSource = Weak<OBObject>(dataSource); }
    OBObject* configuration() const noexcept { return _configuration.get(); }
    void setConfiguration(OBObject* configuration) { _configuration = Ref(configuration); }
    bool addsGutterOnPageTurn() const noexcept { return _addsGutterOnPageTurn; }
    void setAddsGutterOnPageTurn(bool on) { _addsGutterOnPageTurn = on; }
    int64_t spineLocation() const noexcept { return _spineLocation; }
    void setSpineLocation(int64_t spine);

    FLBookContainerView* bookContainerView() const noexcept { return _bookContainerView.get(); }
    FLPageView* pageContainer() const noexcept { return _pageContainer.get(); }
    UXView* curlContainer() const noexcept { return _curlContainer.get(); }
    UXView* primaryContentContainer() const noexcept { return _primaryContentContainer.get(); }
    UXView* secondaryContentContainer() const noexcept { return _secondaryContentContainer.get(); }

    UXViewController* primaryContentController() const noexcept { return _primaryContentController.get(); }
    UXViewController* secondaryContentController() const noexcept { return _secondaryContentController.get(); }
    // A new controller replaces the old one in its container; a container without one is hidden.
    void setPrimaryContentController(UXViewController* controller);
    void setSecondaryContentController(UXViewController* controller);
    void adjustContentControllerFrames();

    // Made on first use with this controller as context and delegate.
    FLPageCurlManager* pageCurlManager();
    // An automatic curl of the old page views over the new content; the direction is mirrored for a right spine.
    void curlPages_backPage_direction_animated(const std::vector<Ref<UXView>>& pages, UXView* backPage, int64_t direction,
                                               bool animated);
    // The shaded gutter along the spine while curls run over a spread (with addsGutterOnPageTurn): made
    // at the first curl's start, gone when the last one counted ends.
    UXGradientLayer* smallGradientLayer() const noexcept { return _smallGradientLayer.get(); }
    int64_t fullScreenLandscapeGutterCount() const noexcept { return _gutterCount; }
    // Animated, the gutter fades in over 0.3 s and, once the last curl ends, out again before it goes;
    // a finger's curl raises it with its progress instead and it goes at once.
    void _addFullScreenLandscapeGutter(bool rightOfSpine, bool animate);
    // Not immediately: it fades in 0.1 s and the page is told its curl falls back.
    void _removeFullScreenLandscapeGutter(bool immediately, UXView* page);
    // Gutters fading out after their curls, each gone when its fade stops.
    const std::vector<Ref<UXGradientLayer>>& fadingGutterLayers() const noexcept { return _fadingGutterLayers; }
    void animationDidStop_finished(UXAnimation* animation, bool finished);

    // FLPageViewController: the primary and secondary controllers that exist. Pages are set
    // through the two setters, so setting view controllers does nothing and never completes.
    OBArray pageViewControllers() const override;
    void showViewControllers(const std::vector<Ref<UXViewController>>&, int64_t, bool, Completion) override {}
    OBObject* pageDelegate() const override { return delegate(); }
    void setPageDelegate(OBObject* delegate) override { setDelegate(delegate); }
    OBObject* pageDataSource() const override { return dataSource(); }
    void setPageDataSource(OBObject* dataSource) override { setDataSource(dataSource); }

    // FLBookContainerViewDelegate: forwarded to the reader.
    void bookContainerView_turnPages(FLBookContainerView*, int64_t direction) override;
    void bookContainerView_tapToTurnPages(FLBookContainerView*, int64_t side) override;
    void bookContainerView_turnChapter(FLBookContainerView*, int64_t direction) override;
    bool bookContainerViewShouldTurnPage(FLBookContainerView*) override;
    Ref<FLPageCurl> bookContainerView_beginManualCurl_atLocation(FLBookContainerView*, bool rightSide, GFPoint location) override;
    void bookContainerView_updateManualCurl_toLocation(FLBookContainerView*, FLPageCurl* curl, GFPoint location) override;
    void bookContainerView_finishManualCurl(FLBookContainerView*, FLPageCurl* curl) override;
    void bookContainerView_cancelManualCurl(FLBookContainerView*, FLPageCurl* curl) override;
    bool bookContainerViewShouldBeginManualCurl(FLBookContainerView*) override;
    bool bookContainerView_pageTurnShouldRequireFailureOf(FLBookContainerView*, UXGestureRecognizer*) override;
    double bookmarkHotspotDimensionForBookContainerView(FLBookContainerView*) override;

    // FLPageCurlManagerDelegate
    void pageCurlManager_willBeginCurl(FLPageCurlManager*, FLPageCurl*) override;
    void pageCurlManager_didFinishCurl_transitionCompleted(FLPageCurlManager*, FLPageCurl*, bool) override;
    double pageCurlManager_durationForCurl(FLPageCurlManager*, FLPageCurl*) override { return curlDuration; }

    static void obRegister(OBRegistry&);

private:
    void impl_loadView();
    void impl_viewDidLoad();
    void impl_viewDidLayoutSubviews();
    void impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator);
    void impl_themeDidChange();
    void impl_releaseViews();
    OBArray viewControllersValue() { return pageViewControllers(); }
    void setViewControllersValue(const std::vector<Ref<UXViewController>>&, int64_t, bool, const Completion&) {}

    GFRect adjustedFrame(UXViewController* controller, bool primary);
    void install(UXViewController* controller, UXView* container, bool primary);
    void replace(Ref<UXViewController>& slot, UXViewController* controller, UXView* container, bool primary);
    void paintContainers();
    OBWeakDelegate<FLPageTurningViewControllerDelegate>::Held reader() const { return _delegate.lock(); }

    OBWeakDelegate<FLPageTurningViewControllerDelegate> _delegate;
    Weak<OBObject> _dataSource;
    Ref<FLBookContainerView> _bookContainerView;
    Ref<FLPageView> _pageContainer;
    Ref<UXView> _curlContainer, _primaryContentContainer, _secondaryContentContainer;
    Ref<UXViewController> _primaryContentController, _secondaryContentController;
    Ref<FLPageCurlManager> _curlManager;
    Ref<OBObject> _configuration;
    int64_t _spineLocation = SpineMin;
    bool _addsGutterOnPageTurn = false;
    Ref<UXGradientLayer> _smallGradientLayer;
    std::vector<Ref<UXGradientLayer>> _fadingGutterLayers;
    bool _gutterFades = false;
    int64_t _gutterCount = 0;
};
