#pragma once
// What the book container view tells the page-turning controller it sits in:
// turns by tap, swipe and chapter swipe, and the questions it asks before.

#include "app/reader/shell/navigation/FLPageCurl.h"
#include "platform/draw/geometry/GFGeometry.h"

#include <cstdint>

class FLBookContainerView;
class UXGestureRecognizer;

class FLBookContainerViewDelegate {
public:
    virtual ~FLBookContainerViewDelegate() = default;
    // "bookContainerView:turnPages:" (0 next, 1 previous)
    virtual void bookContainerView_turnPages(FLBookContainerView*, int64_t direction) = 0;
    // "bookContainerView:tapToTurnPages:" (0 the right-hand zone, 1 the left-hand one)
    virtual void bookContainerView_tapToTurnPages(FLBookContainerView*, int64_t side) = 0;
    // "bookContainerView:turnChapter:"
    virtual void bookContainerView_turnChapter(FLBookContainerView*, int64_t direction) = 0;
    // "bookContainerViewShouldTurnPage:"
    virtual bool bookContainerViewShouldTurnPage(FLBookContainerView*) = 0;
    // "bookContainerView:beginManualCurl:atLocation:" (from the right-hand side or not) → the curl, or none
    virtual Ref<FLPageCurl> bookContainerView_beginManualCurl_atLocation(FLBookContainerView*, bool rightSide,
                                                                         GFPoint location) = 0;
    // "bookContainerView:updateManualCurl:toLocation:", "…finishManualCurl:", "…cancelManualCurl:"
    virtual void bookContainerView_updateManualCurl_toLocation(FLBookContainerView*, FLPageCurl*, GFPoint) = 0;
    virtual void bookContainerView_finishManualCurl(FLBookContainerView*, FLPageCurl*) = 0;
    virtual void bookContainerView_cancelManualCurl(FLBookContainerView*, FLPageCurl*) = 0;
    // "bookContainerViewShouldBeginManualCurl:"
    virtual bool bookContainerViewShouldBeginManualCurl(FLBookContainerView*) = 0;
    // "bookContainerView:pageTurnShouldRequireFailureOf:"
    virtual bool bookContainerView_pageTurnShouldRequireFailureOf(FLBookContainerView*, UXGestureRecognizer*) = 0;
    // "bookmarkHotspotDimensionForBookContainerView:" in points
    virtual double bookmarkHotspotDimensionForBookContainerView(FLBookContainerView*) = 0;
    // "viewDidLayoutSubviews"
    virtual void viewDidLayoutSubviews() {}
};
