/*
 * Checks what a content controller promises the reader: readiness is announced once, failure is
 * posted, highlight views follow the list they are given, and a search location is kept for a
 * matching ordinal. The cover and upsell pages are checked for the answers they change. Two small
 * classes registered with the runtime stand in for a delegate and for a page with its own
 * rectangles, and NotificationCount counts posts from a single sender. Fades run on a manual
 * clock, so the tests move time forward themselves.
 */
#include "app/reader/shell/content/FLContentViewController.h"
#include "app/reader/shell/content/FLCoverContentViewController.h"
#include "app/reader/shell/content/FLUpsellContentViewController.h"

#include "app/reader/bookmodel/FLLocation.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBClock.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"
#include "platform/web/view/UXWebView.h"

#include <gtest/gtest.h>

namespace {

// A delegate that counts what it hears.
class TContentDelegate : public OBObject, public FLContentViewControllerDelegate {
public:
    int ready = 0;
    void contentViewReady(FLContentViewController*) override { ++ready; }
    static Ref<TContentDelegate> make() {
        // The static's initializer runs on the first make(), so the class is registered before its
        // first instance exists and later calls do not register it again.
        static bool once = [] {
            OBRegistry::shared()
                .def<TContentDelegate, OBObject>("TContentDelegate")
                .adopts("FLContentViewControllerDelegate")
                .exposed("contentViewReady:", &TContentDelegate::contentViewReady);
            return true;
        }();
        (void)once;
        return adopt(new TContentDelegate());
    }
};

// A content controller that records which rectangle it was asked for.
class TRectContent : public FLContentViewController {
public:
    TRectContent() = default;
    // The visible flag of each request, in the order the requests arrived.
    std::vector<bool> asked;
    // Answers a different rectangle for each flag, so the result alone shows which one was passed:
    // {1, 1, 2, 2} for visible, {0, 0, 9, 9} for full.
    GFRect impl_rect(DXAnnotation*, bool visible) {
        asked.push_back(visible);
        return visible ? GFRect{{1, 1}, {2, 2}} : GFRect{{0, 0}, {9, 9}};
    }
    static Ref<TRectContent> make() {
        static bool once = [] {
            // Registered under the base class's selector, so a call made through
            // FLContentViewController reaches impl_rect although it is no C++ override.
            OBRegistry::shared()
                .def<TRectContent, FLContentViewController>("TRectContent")
                .dispatched("rectForAnnotation:visible:", &TRectContent::impl_rect);
            return true;
        }();
        (void)once;
        return makeController<TRectContent>();
    }
};

// Counts posts of one notification from one sender for as long as it lives. The block holds this
// object's address, so the object must stay where it was constructed.
struct NotificationCount {
    int count = 0;
    Ref<OBObject> token;
    NotificationCount(std::string_view name, OBObject* sender) {
        token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
            name, sender, nullptr, [this](OBNotification*) { ++count; });
    }
    // Removing the observer here keeps the block from running after count is gone.
    ~NotificationCount() { OBNotificationCenter::defaultCenter()->removeObserver(token.get()); }
};

// Readiness is a one-time change: the second contentReady() adds neither a notification nor a
// delegate call, so both counts stay at 1.
TEST(FLContentViewController, ContentReadyOnceFadesTheLoadingViewPostsAndTellsTheDelegate) {
    // Starts time at 100 and holds it there until advance(), which lets the test step past the
    // fade without waiting.
    OBManualClockScope clock{100};
    Ref<FLContentViewController> content = FLContentViewController::make();
    Ref<TContentDelegate> delegate = TContentDelegate::make();
    content->setDelegate(delegate.get());
    content->setShowsLoadingIndicator(true);
    content->view()->setFrame({{0, 0}, {200, 300}});
    ASSERT_NE(content->loadingView(), nullptr);
    EXPECT_EQ(content->loadingView()->superview(), content->view());
    NotificationCount ready(FLContentReadyNotification, content.get());

    content->contentReady();
    content->contentReady();
    EXPECT_TRUE(content->isContentLoaded());
    EXPECT_EQ(ready.count, 1);
    EXPECT_EQ(delegate->ready, 1);
    // Goes 0.05 past the end of the fade, then drains pending work so that the removal has
    // happened before the check. The loading view leaves its superview, but the controller still
    // returns it.
    OBClock::shared().advance(FLContentViewController::kLoadingFadeDuration + 0.05);
    OBTestPump::drain();
    EXPECT_EQ(content->loadingView()->superview(), nullptr);

    // Marked loaded by hand first: no notification at all.
    Ref<FLContentViewController> other = FLContentViewController::make();
    NotificationCount otherReady(FLContentReadyNotification, other.get());
    // The flag is what contentReady() checks, so setting it directly uses up the announcement.
    other->setContentLoaded(true);
    other->contentReady();
    EXPECT_EQ(otherReady.count, 0);
}

// A failure posts its own notification and leaves the controller not loaded.
TEST(FLContentViewController, LoadFailurePostsTheFailNotification) {
    Ref<FLContentViewController> content = FLContentViewController::make();
    NotificationCount failed(FLContentFAILNotification, content.get());
    content->contentLoadFailed();
    EXPECT_EQ(failed.count, 1);
    EXPECT_FALSE(content->isContentLoaded());
}

TEST(FLContentViewController, HighlightViewsChangeOnlyForADifferentList) {
    Ref<FLContentViewController> content = FLContentViewController::make();
    content->view()->setFrame({{0, 0}, {100, 100}});
    Ref<UXView> a = UXView::make({{10, 10}, {5, 5}}), b = UXView::make({{20, 20}, {5, 5}});
    // The rows run in order on one controller, each starting from the list the row before it left.
    // The third row therefore repeats a list already in place, and the fourth drops a while
    // keeping b.
    struct Step { std::vector<Ref<UXView>> set; std::vector<Ref<UXView>> expect; };
    const Step steps[] = {
        {{}, {}},          // both empty: nothing
        {{a, b}, {a, b}},
        {{a, b}, {a, b}},  // the same list: nothing
        {{b}, {b}},
        {{}, {}},          // none empties it
    };
    for (const Step& s : steps) {
        content->setHighlightViews(s.set);
        EXPECT_EQ(content->highlightViews(), s.expect);
        for (const Ref<UXView>& v : s.expect) EXPECT_EQ(v->superview(), content->highlightContainer());
    }
    // Views dropped from the list leave the container, and their frames come back unchanged.
    EXPECT_EQ(a->superview(), nullptr);
    EXPECT_EQ(b->superview(), nullptr);
    EXPECT_EQ(a->frame(), (GFRect{{10, 10}, {5, 5}}));
}

// The base class answers with "nothing here" values: -1 pages, a not-found range, a zero rectangle
// and no titles. A null location or annotation is accepted.
TEST(FLContentViewController, BaseAnswersAndTheOneArgumentRectAsksForTheFullRectangle) {
    Ref<FLContentViewController> base = FLContentViewController::make();
    EXPECT_EQ(base->totalPages(), -1);
    EXPECT_FALSE(base->isLoading());
    EXPECT_TRUE(base->isReusable());
    EXPECT_EQ(base->pageRangeForLocation(nullptr), OBMakeRange(OBNotFound, 0));
    EXPECT_EQ(base->rectForAnnotation(nullptr), GFRectZero);
    EXPECT_TRUE(base->pageTitlesForPageOffset(0).empty());

    Ref<TRectContent> content = TRectContent::make();
    // The short form passes false for visible, so it gets the 9 by 9 rectangle, and false is the
    // first entry in asked.
    EXPECT_EQ(content->rectForAnnotation(nullptr), (GFRect{{0, 0}, {9, 9}}));
    EXPECT_EQ(content->rectForAnnotation_visible(nullptr, true), (GFRect{{1, 1}, {2, 2}}));
    EXPECT_EQ(content->asked, (std::vector<bool>{false, true}));
}

// A location is kept when its ordinal equals the controller's. With ordinal 3, location 4 is
// ignored and location 3 is stored as the same object, until it is cleared.
TEST(FLContentViewController, KeepsASearchLocationOfItsOwnDocumentOnly) {
    Ref<FLContentViewController> content = FLContentViewController::make();
    content->setOrdinal(3);
    content->highlightSearchLocation(FLLocation::makeWithOrdinal(4).get());
    EXPECT_EQ(content->searchLocation(), nullptr);
    Ref<FLLocation> mine = FLLocation::makeWithOrdinal(3);
    content->highlightSearchLocation(mine.get());
    EXPECT_EQ(content->searchLocation(), mine.get());
    content->clearSearchLocation();
    EXPECT_EQ(content->searchLocation(), nullptr);
}

// The constructor sets the ordinal, so a new cover needs no further setup.
TEST(FLCoverContentViewController, SitsBeforeTheFirstDocument) {
    EXPECT_EQ(FLCoverContentViewController::make()->ordinal(), -2);
}

// The URL and size are set before the view loads, so they are just stored, and viewDidLoad does
// the first load.
TEST(FLUpsellContentViewController, AlwaysLoadedReloadsWhenShownInScrollModeAndZoomsFromItsCorner) {
    Ref<FLUpsellContentViewController> upsell = FLUpsellContentViewController::make();
    EXPECT_TRUE(upsell->isContentLoaded());
    upsell->setStorePageURL(OBURL::URLWithString("about:blank").get());
    upsell->setContentSize({320, 480});
    upsell->loadViewIfNeeded();
    // Taken after the first load, so the checks below measure reloads alone. Going from hidden to
    // visible adds one; repeating true or going back to false adds none.
    const int64_t loads = upsell->storePageLoads();
    upsell->setVisibleInScrollMode(true);
    upsell->setVisibleInScrollMode(true);
    EXPECT_EQ(upsell->storePageLoads(), loads + 1);
    upsell->setVisibleInScrollMode(false);
    EXPECT_EQ(upsell->storePageLoads(), loads + 1);

    // Zoom changes the layer's transform and not the content size, which stays 320 by 480 at scale
    // 2.
    upsell->setZoomScale(2);
    UXLayer* layer = upsell->storePageView()->layer();
    EXPECT_EQ(layer->anchorPoint(), (GFPoint{0, 0}));
    EXPECT_EQ(layer->affineTransform(), GFAffineTransformMakeScale(2, 2));
    EXPECT_EQ(upsell->contentSize(), (GFSize{320, 480}));
    EXPECT_DOUBLE_EQ(upsell->zoomScale(), 2);
}

}  // namespace
