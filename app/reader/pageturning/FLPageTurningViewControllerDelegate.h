#pragma once
// What the page-turning controller asks and tells the reader: frames of the
// pages, turns by tap, swipe and chapter, whether a turn may start, and the
// end of each curl.

#include "platform/core/OBObject.h"
#include "platform/draw/geometry/GFGeometry.h"

#include <cstdint>
#include <vector>

class FLPageCurl;
class FLPageCurlManager;
class FLPageTurningViewController;
class UXGestureRecognizer;
class UXView;
class UXViewController;

class FLPageTurningViewControllerDelegate {
public:
    virtual ~FLPageTurningViewControllerDelegate() = default;
    // "pageTurningViewController:adjustFrame:forViewController:isPrimary:"
    virtual GFRect pageTurningViewController_adjustFrame_forViewController_isPrimary(FLPageTurningViewController*, GFRect frame,
                                                                                    UXViewController*, bool primary) = 0;
    // "pageTurningViewController:pageCurlManager:didFinishCurl:transitionCompleted:"
    virtual void pageTurningViewController_pageCurlManager_didFinishCurl_transitionCompleted(FLPageTurningViewController*,
                                                                                            FLPageCurlManager*, FLPageCurl*,
                                                                                            bool completed) = 0;
    // "pageTurningViewControllerDidLayoutSubviews:"
    virtual void pageTurningViewControllerDidLayoutSubviews(FLPageTurningViewController*) = 0;
    // "pageTurningViewController:turnPages:" (0 next, 1 previous on screen)
    virtual void pageTurningViewController_turnPages(FLPageTurningViewController*, int64_t direction) = 0;
    // "pageTurningViewController:tapToTurnPages:" (0 the right-hand zone, 1 the left-hand one)
    virtual void pageTurningViewController_tapToTurnPages(FLPageTurningViewController*, int64_t side) = 0;
    // "pageTurningViewController:turnChapter:"
    virtual void pageTurningViewController_turnChapter(FLPageTurningViewController*, int64_t direction) = 0;
    // "pageTurningViewController:beginManualCurl:inPage:fromPages:backPage:": whether a finger curl
    // forward (or back) may start; it hands out the page that curls, the pages it lies over and the back.
    virtual bool pageTurningViewController_beginManualCurl_inPage_fromPages_backPage(FLPageTurningViewController*,
                                                                                    bool forward, Ref<UXView>* page,
                                                                                    std::vector<Ref<UXView>>* pages,
                                                                                    Ref<UXView>* backPage) = 0;
    // "pageTurningViewControllerShouldBeginManualCurl:"
    virtual bool pageTurningViewControllerShouldBeginManualCurl(FLPageTurningViewController*) = 0;
    // "pageTurningViewControllerShouldTurnPage:"
    virtual bool pageTurningViewControllerShouldTurnPage(FLPageTurningViewController*) = 0;
    // "pageTurningViewController:pageTurnShouldRequireFailureOf:"
    virtual bool pageTurningViewController_pageTurnShouldRequireFailureOf(FLPageTurningViewController*,
                                                                         UXGestureRecognizer*) = 0;
    // "bookmarkHotspotDimensionForPageTurningViewController:" in points
    virtual double bookmarkHotspotDimensionForPageTurningViewController(FLPageTurningViewController*) = 0;
};
