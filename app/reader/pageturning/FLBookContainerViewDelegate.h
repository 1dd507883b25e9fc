#pragma once
// What the book container view tells the page-turning controller it sits in:
// turns by tap, swipe and chapter swipe, and the questions it asks before.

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
    // "bookContainerViewShouldBeginManualCurl:"
    virtual bool bookContainerViewShouldBeginManualCurl(FLBookContainerView*) = 0;
    // "bookContainerView:pageTurnShouldRequireFailureOf:"
    virtual bool bookContainerView_pageTurnShouldRequireFailureOf(FLBookContainerView*, UXGestureRecognizer*) = 0;
    // "bookmarkHotspotDimensionForBookContainerView:" in points
    virtual double bookmarkHotspotDimensionForBookContainerView(FLBookContainerView*) = 0;
    // "viewDidLayoutSubviews"
    virtual void viewDidLayoutSubviews() {}
};
