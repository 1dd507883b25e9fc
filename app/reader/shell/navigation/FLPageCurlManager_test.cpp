/*
 * Checks the curl manager from outside, in a visible test window whose clock is moved on by
 * OBTestPump::runFor. The fixture lays two pages side by side and records two things: the start
 * and end notifications in posted, and the delegate's messages in the delegate's own log. The
 * tests ask for turns, move the clock and compare both records with the queue and the views. Test
 * pages and delegates are registered in the runtime by registerClasses, which has to come first
 * because messages are looked up by selector.
 */
#include "app/reader/shell/navigation/FLPageCurlManager.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXPanGestureRecognizer.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTouchDriver.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// A page that hears the curl's percent and its cancel.
class TCurlPage : public UXView {
public:
    TCurlPage() = default;
    std::vector<double> percents;
    int cancels = 0;
    // Keeps one entry for each percent sent, in order, so a test can compare the whole path of a
    // finger and not just where it ended.
    void updateCurlPercent(double p) { percents.push_back(p); }
    void pageCurlWillCancel() { ++cancels; }
};

// A delegate scripted by its fields; it writes what it hears.
class TCurlDelegate : public OBObject, public FLPageCurlManagerDelegate {
public:
    TCurlDelegate() = default;
    Log log;
    // Each field is read when the manager asks, so a test can change the answers between curls.
    // Duration and delay are the exception for a curl already made: it keeps what it was given
    // when configured.
    bool removesViews = true, killOpposing = true;
    double duration = 0.4, delay = 0;
    std::function<void(FLPageCurlManager*, FLPageCurl*)> onFinish;

    // Writes type and state as numbers: "0/2" is an automatic forward curl that finished, "2/3" a
    // finger forward curl that was cancelled. The state is the one at the time of the message,
    // which lets the log show order as well as content.
    static std::string name(FLPageCurl* c) { return std::to_string(c->type()) + "/" + std::to_string(c->state()); }
    void pageCurlManager_willBeginCurl(FLPageCurlManager*, FLPageCurl* c) override { log.push_back("willBegin " + name(c)); }
    void pageCurlManager_didBeginCurl(FLPageCurlManager*, FLPageCurl* c) override { log.push_back("didBegin " + name(c)); }
    void pageCurlManager_didFinishCurl_transitionCompleted(FLPageCurlManager* m, FLPageCurl* c, bool completed) override {
        // The suffix " finished" tells an animation that ran to its end from a curl that was cut
        // short: both are YES, but a killed curl logs "didFinish 0/4 YES" without it.
        log.push_back("didFinish " + name(c) + (completed ? " YES" : " NO") + (c->finished() ? " finished" : ""));
        // Runs inside the manager's own end of the curl, which is how the tests change the queue
        // at that moment.
        if (onFinish) onFinish(m, c);
    }
    void pageCurlManager_willCancelCurl(FLPageCurlManager*, FLPageCurl* c) override { log.push_back("willCancel " + name(c)); }
    void pageCurlManager_didCancelCurl(FLPageCurlManager*, FLPageCurl* c) override { log.push_back("didCancel " + name(c)); }
    double pageCurlManager_durationForCurl(FLPageCurlManager*, FLPageCurl*) override { return duration; }
    double pageCurlManager_delayForCurl(FLPageCurlManager*, FLPageCurl*) override { return delay; }
    bool pageCurlManagerRemovesViews(FLPageCurlManager*) override { return removesViews; }
    bool pageCurlManagerShouldKillLastOpposingCurl(FLPageCurlManager*) override { return killOpposing; }
};

// Only what is required: the manager takes its own durations.
class TMinimalDelegate : public OBObject, public FLPageCurlManagerDelegate {
public:
    TMinimalDelegate() = default;
    int finished = 0;
    void pageCurlManager_willBeginCurl(FLPageCurlManager*, FLPageCurl*) override {}
    // Counts ends alone, as the optional messages are neither overridden nor exposed for this
    // class.
    void pageCurlManager_didFinishCurl_transitionCompleted(FLPageCurlManager*, FLPageCurl*, bool) override { ++finished; }
};

// Drives a finger curl from a pan, as a reader does.
class TFinger : public OBObject {
public:
    TFinger() = default;
    Ref<FLPageCurlManager> manager;
    Ref<TCurlPage> page;
    Ref<UXView> container;
    Ref<FLPageCurl> curl;
    GFPoint start{};
    GFFloat pageWidth = 160;  // as it lies flat; the turning page's frame narrows
    std::vector<double> expected;
    // Does a reader's part: begins a curl when the pan is recognised, moves it with the finger and
    // settles it when the pan is over. The start is taken where the pan was recognised, not where
    // the finger first touched.
    void pan(UXPanGestureRecognizer* pan) {
        GFPoint p = pan->locationInView(container.get());
        switch (pan->state()) {
        case UXGestureRecognizerStateBegan:
            start = p;
            curl = manager->beginManualCurl_atLocation_inPage_fromPages_backPage_inContainer(true, p, page.get(), {page}, nullptr,
                                                                                          container.get());
            break;
        case UXGestureRecognizerStateChanged:
            // Works the percent out independently of the curl. Leftward travel counts as forward,
            // so 40 points over a width of 160 give 0.25, and 200 points give 1.25, held to 1.
            expected.push_back(std::clamp((start.x - p.x) / pageWidth, 0.0, 1.0));
            manager->updateManualCurl_toLocation(curl.get(), p);
            break;
        default:
            // Every other state, a cancelled pan included, settles the curl by how far it got:
            // exactly half is enough to finish, anything less falls back.
            curl->percent() >= 0.5 ? manager->finishManualCurl(curl.get()) : manager->cancelManualCurl(curl.get());
        }
    }
};

// The registry is shared by all tests in the process, so the static makes the definitions run once
// however often SetUp calls this.
void registerClasses() {
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TCurlPage, UXView>("TCurlPage")
            .exposed("updateCurlPercent:", &TCurlPage::updateCurlPercent)
            .exposed("pageCurlWillCancel", &TCurlPage::pageCurlWillCancel);
        // Overriding a method in C++ is not enough for an optional message: the manager asks the
        // runtime whether the selector is answered, so each one has to be exposed here. The
        // stabilization factor is not among them, and finger curls therefore go all the way to the
        // finger.
        r.def<TCurlDelegate, OBObject>("TCurlDelegate")
            .adopts("FLPageCurlManagerDelegate")
            .exposed("pageCurlManager:willBeginCurl:", &TCurlDelegate::pageCurlManager_willBeginCurl)
            .exposed("pageCurlManager:didBeginCurl:", &TCurlDelegate::pageCurlManager_didBeginCurl)
            .exposed("pageCurlManager:didFinishCurl:transitionCompleted:", &TCurlDelegate::pageCurlManager_didFinishCurl_transitionCompleted)
            .exposed("pageCurlManager:willCancelCurl:", &TCurlDelegate::pageCurlManager_willCancelCurl)
            .exposed("pageCurlManager:didCancelCurl:", &TCurlDelegate::pageCurlManager_didCancelCurl)
            .exposed("pageCurlManager:durationForCurl:", &TCurlDelegate::pageCurlManager_durationForCurl)
            .exposed("pageCurlManager:delayForCurl:", &TCurlDelegate::pageCurlManager_delayForCurl)
            .exposed("pageCurlManagerRemovesViews:", &TCurlDelegate::pageCurlManagerRemovesViews)
            .exposed("pageCurlManagerShouldKillLastOpposingCurl:", &TCurlDelegate::pageCurlManagerShouldKillLastOpposingCurl);
        // Exposes the two required messages and nothing else, which makes the manager fall back to
        // its own duration.
        r.def<TMinimalDelegate, OBObject>("TMinimalDelegate")
            .adopts("FLPageCurlManagerDelegate")
            .exposed("pageCurlManager:willBeginCurl:", &TMinimalDelegate::pageCurlManager_willBeginCurl)
            .exposed("pageCurlManager:didFinishCurl:transitionCompleted:",
                     &TMinimalDelegate::pageCurlManager_didFinishCurl_transitionCompleted);
        r.def<TFinger, OBObject>("TFinger").exposed("pan:", &TFinger::pan);
        return true;
    }();
    (void)once;
}

class FLPageCurlManagerTest : public UXToolkitTest {
public:
    void SetUp() override {
        registerClasses();
        posted.clear();
        window = makeVisibleWindow({320, 480});
        container = UXView::make({{0, 0}, {320, 400}});
        window->addSubview(container.get());
        // The pages meet at x = 160, the middle of the container, so that is where the spine lies
        // for a two-page curl.
        left = UXView::makeWithFrame<TCurlPage>({{0, 0}, {160, 400}});
        right = UXView::makeWithFrame<TCurlPage>({{160, 0}, {160, 400}});
        manager = FLPageCurlManager::makeWithContext(window.get());
        delegate = make<TCurlDelegate>();
        manager->setDelegate(delegate.get());
        // Observes posts from this manager alone, so another manager's curls cannot disturb the
        // counts. The block captures the fixture, which is why TearDown has to remove the
        // observers.
        for (std::string_view name : {kDXTestDriverCurlAnimationStart, kDXTestDriverCurlAnimationEnd})
            tokens.push_back(OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
                name, manager.get(), nullptr,
                [this, name](OBNotification*) { posted.push_back(name == kDXTestDriverCurlAnimationStart ? "start" : "end"); }));
    }
    void TearDown() override {
        for (auto& t : tokens) OBNotificationCenter::defaultCenter()->removeObserver(t.get());
        tokens.clear();
        UXToolkitTest::TearDown();
    }
    void curl(bool forward, std::vector<Ref<UXView>> pages = {}) {
        // No pages given means the usual spread of both; a test that needs a single page names it.
        if (pages.empty()) pages = {left, right};
        manager->curlPages_backPage_inContainer_curlPage(pages, nullptr, container.get(), forward);
    }
    int count(const std::string& s) const { return int(std::count(posted.begin(), posted.end(), s)); }

    Ref<UXWindow> window;
    Ref<UXView> container;
    Ref<TCurlPage> left, right;
    Ref<FLPageCurlManager> manager;
    Ref<TCurlDelegate> delegate;
    std::vector<Ref<OBObject>> tokens;
    Log posted;
};

TEST_F(FLPageCurlManagerTest, StartsEmptyAndDoesNothingWithoutPagesOrContainer) {
    EXPECT_EQ(manager->spineLocation(), 1);
    EXPECT_EQ(manager->numberOfQueuedCurls(), 0);
    EXPECT_EQ(manager->context(), window.get());
    manager->curlPages_backPage_inContainer_curlPage({}, nullptr, container.get(), true);
    manager->curlPages_backPage_inContainer_curlPage({left}, nullptr, nullptr, true);
    // Each of the three calls lacks one thing: the page, the pages, then the container. All are
    // turned down before a curl is made, so neither willBegin nor a notification goes out.
    EXPECT_EQ(manager->beginManualCurl_atLocation_inPage_fromPages_backPage_inContainer(true, {}, nullptr, {left}, nullptr, container.get()), nullptr);
    EXPECT_EQ(manager->beginManualCurl_atLocation_inPage_fromPages_backPage_inContainer(true, {}, left.get(), {}, nullptr, container.get()), nullptr);
    EXPECT_EQ(manager->beginManualCurl_atLocation_inPage_fromPages_backPage_inContainer(true, {}, left.get(), {left}, nullptr, nullptr), nullptr);
    EXPECT_EQ(manager->numberOfQueuedCurls(), 0);
    EXPECT_TRUE(posted.empty());
    EXPECT_TRUE(delegate->log.empty());
}

TEST_F(FLPageCurlManagerTest, AnAutomaticCurlTurnsThePageAndEndsOnce) {
    manager->setPageColor(UXColor::whiteColor().get());
    curl(true);
    ASSERT_EQ(manager->numberOfQueuedCurls(), 1);
    FLPageCurl* c = manager->pageCurls()[0].get();
    EXPECT_EQ(c->type(), FLPageCurlTypeAutomaticForward);
    EXPECT_TRUE(c->forwardCurl());
    EXPECT_EQ(c->spineLocation(), 2);  // two pages
    // A forward turn moves the last page given, here the right one, while both remain in
    // existingPages.
    EXPECT_EQ(c->curlPages(), (std::vector<Ref<UXView>>{right}));
    EXPECT_EQ(c->existingPages().size(), 2u);
    EXPECT_EQ(posted, (Log{"start"}));
    // The log shows the state changing from 0 (queued) to 1 (running) between the two messages,
    // all within the call that asked for the turn.
    EXPECT_EQ(delegate->log, (Log{"willBegin 0/0", "didBegin 0/1"}));
    EXPECT_EQ(right->superview(), container.get());

    // Half-way the right page stands turned about the spine, in perspective, single-sided.
    OBTestPump::runFor(0.2);
    UXLayer* layer = right->layer();
    // An anchor of 0 across the width is the right page's left edge, the one at the spine. A
    // nonzero m34 is what gives a layer transform its perspective.
    EXPECT_EQ(layer->anchorPoint(), (GFPoint{0, 0.5}));
    EXPECT_NE(layer->transform().m34, 0);
    EXPECT_FALSE(layer->isDoubleSided());
    EXPECT_NEAR(c->percent(), 0.5, 0.05);
    EXPECT_LT(right->frame().size.width, 160);
    EXPECT_TRUE(right->backgroundColor()->isEqual(UXColor::whiteColor().get()));

    // Brings the total to 0.45 s, just past the end of the turn.
    OBTestPump::runFor(0.25);
    EXPECT_EQ(posted, (Log{"start", "end"}));
    EXPECT_EQ(delegate->log.back(), "didFinish 0/2 YES finished");
    EXPECT_EQ(manager->numberOfQueuedCurls(), 0);
    EXPECT_EQ(right->superview(), nullptr);  // views removed
    EXPECT_EQ(left->superview(), nullptr);
    // The transform and frame must be back as they were although the page has left the container,
    // since the reader may show the same view again.
    EXPECT_TRUE(UXTransform3DIsIdentity(layer->transform()));
    EXPECT_EQ(right->frame(), (GFRect{{160, 0}, {160, 400}}));
}

// Each case acts on a new setup and then states how many curls remain and how many starts and ends
// were posted.
TEST_F(FLPageCurlManagerTest, QueueRulesForOpposingCurlsSpinesAndViews) {
    struct Case {
        const char* name;
        std::function<void(FLPageCurlManagerTest&)> act;
        int64_t queuedAfter;
        int starts, ends;
    } cases[] = {
        {"one page takes the manager's spine",
         [](FLPageCurlManagerTest& t) {
             t.manager->setSpineLocation(3);
             t.curl(true, {t.left});
             EXPECT_EQ(t.manager->pageCurls()[0]->spineLocation(), 3);
         },
         1, 1, 0},
        {"curls run one at a time from the head",
         [](FLPageCurlManagerTest& t) {
             t.curl(true);
             t.curl(true);
             EXPECT_EQ(t.manager->pageCurls()[0]->state(), FLPageCurlStateRunning);
             EXPECT_EQ(t.manager->pageCurls()[1]->state(), FLPageCurlStateQueued);
         },
         2, 2, 0},
        {"an opposing curl is killed instead of starting one",
         [](FLPageCurlManagerTest& t) {
             // Two forward curls, then a backward one: the second forward curl, still waiting, is
             // killed and the first goes on. The backward turn itself posts no start, hence 2
             // starts, 1 end and 1 curl left.
             t.curl(true);
             t.curl(true);
             t.curl(false);
             EXPECT_EQ(t.delegate->log.back(), "didFinish 0/4 YES");
             EXPECT_EQ(t.manager->pageCurls()[0]->state(), FLPageCurlStateRunning);
         },
         1, 2, 1},
        {"unless the delegate forbids it",
         [](FLPageCurlManagerTest& t) {
             // With the kill refused, the backward turn is queued behind the forward one, and a
             // direct killACurl answers NO for the same reason.
             t.delegate->killOpposing = false;
             t.curl(true);
             t.curl(false);
             EXPECT_FALSE(t.manager->killACurl(FLPageCurlTypeAutomaticForward));
             EXPECT_EQ(t.manager->pageCurls()[1]->type(), FLPageCurlTypeAutomaticBackward);
         },
         2, 2, 0},
        {"killACurl kills the last of its type or answers NO",
         [](FLPageCurlManagerTest& t) {
             // The first call finds nothing of that type in the queue; the second finds the curl
             // queued in between.
             EXPECT_FALSE(t.manager->killACurl(FLPageCurlTypeAutomaticBackward));
             t.curl(false);
             EXPECT_TRUE(t.manager->killACurl(FLPageCurlTypeAutomaticBackward));
         },
         0, 1, 1},
        {"killAllCurls reports each completed and empties the queue",
         [](FLPageCurlManagerTest& t) {
             t.curl(true);
             t.curl(true);
             t.curl(true);
             t.manager->killAllCurls();
             // All three are reported, but willBegin appears once: the two waiting curls were
             // killed without ever being started in the meantime.
             EXPECT_EQ(std::count(t.delegate->log.begin(), t.delegate->log.end(), "didFinish 0/4 YES"), 3);
             EXPECT_EQ(std::count(t.delegate->log.begin(), t.delegate->log.end(), "willBegin 0/0"), 1);
         },
         0, 3, 3},
        {"views stay when the delegate keeps them",
         [](FLPageCurlManagerTest& t) {
             t.delegate->removesViews = false;
             t.curl(true);
             t.manager->killAllCurls();
             // Even after a kill the right page stays in the container, because the delegate's
             // answer alone decides the removal.
             EXPECT_EQ(t.right->superview(), t.container.get());
         },
         0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives every case its own window, manager and delegate and clears posted, so the counts
        // do not carry over from the case before.
        SetUp();
        c.act(*this);
        EXPECT_EQ(manager->numberOfQueuedCurls(), c.queuedAfter);
        EXPECT_EQ(count("start"), c.starts);
        EXPECT_EQ(count("end"), c.ends);
        // Ends what a case left running or waiting, after its counts have been checked, so nothing
        // goes on into the next case.
        manager->killAllCurls();
        TearDown();
    }
}

TEST_F(FLPageCurlManagerTest, QueuedCurlsRunInTurnForTheDelegatesDurationAndDelay) {
    // Each curl takes 0.5 + 1.0 = 1.5 s. None has ended at 1.4 s, one has at 1.6 s, and the
    // second, started at about 1.5 s, has ended by 3.2 s.
    delegate->duration = 1.0;
    delegate->delay = 0.5;
    curl(true);
    curl(true);
    OBTestPump::runFor(1.4);
    EXPECT_EQ(count("end"), 0);
    OBTestPump::runFor(0.2);
    EXPECT_EQ(count("end"), 1);
    EXPECT_EQ(manager->pageCurls()[0]->state(), FLPageCurlStateRunning);
    OBTestPump::runFor(1.6);
    EXPECT_EQ(count("end"), 2);
    EXPECT_EQ(manager->numberOfQueuedCurls(), 0);

    // Without the optional messages: ours, a whole turn in 0.4 s.
    Ref<TMinimalDelegate> minimal = make<TMinimalDelegate>();
    // Set while the queue is empty, so the next curl is the first to be configured from the new
    // delegate.
    manager->setDelegate(minimal.get());
    curl(false);
    OBTestPump::runFor(FLPageCurlManager::defaultDuration + 0.05);
    EXPECT_EQ(minimal->finished, 1);
}

TEST_F(FLPageCurlManagerTest, TheDelegateMayChangeTheQueueWhileACurlEnds) {
    // Killing everything from the end of the first: the second never starts.
    delegate->onFinish = [](FLPageCurlManager* m, FLPageCurl* c) {
        // The killed curl calls onFinish as well, with state 4; the test for Finished keeps it
        // from killing everything again from within.
        if (c->state() == FLPageCurlStateFinished) m->killAllCurls();
    };
    curl(true);
    curl(true);
    OBTestPump::runFor(0.5);
    EXPECT_EQ(manager->numberOfQueuedCurls(), 0);
    EXPECT_EQ(std::count(delegate->log.begin(), delegate->log.end(), "willBegin 0/0"), 1);
    // Both curls post an end, the one that never moved included, as both had posted a start when
    // asked for.
    EXPECT_EQ(count("end"), 2);

    // Queueing from the end of one starts the new one once.
    delegate->log.clear();
    delegate->onFinish = [this](FLPageCurlManager*, FLPageCurl* c) {
        // The forward curl has left the queue and its count by the time the delegate hears of the
        // end. The backward turn thus finds nothing opposing to kill and starts as a curl of its
        // own.
        if (c->type() == FLPageCurlTypeAutomaticForward) curl(false, {left});
    };
    curl(true);
    OBTestPump::runFor(0.45);
    ASSERT_EQ(manager->numberOfQueuedCurls(), 1);
    EXPECT_EQ(manager->pageCurls()[0]->state(), FLPageCurlStateRunning);
    delegate->onFinish = nullptr;
    OBTestPump::runFor(0.5);
    EXPECT_EQ(manager->numberOfQueuedCurls(), 0);

    // A delegate that went away hears nothing, and the curl still ends.
    curl(true);
    // The manager holds its delegate weakly and the fixture had the reference, so this lets the
    // delegate go in the middle of a curl. The duration was already given to the curl, which still
    // ends at 0.4 s.
    delegate = nullptr;
    OBTestPump::runFor(0.5);
    EXPECT_EQ(manager->numberOfQueuedCurls(), 0);
}

TEST_F(FLPageCurlManagerTest, AFingerCurlFollowsThePageWidthAndCancelsInOrder) {
    Ref<FLPageCurl> c = manager->beginManualCurl_atLocation_inPage_fromPages_backPage_inContainer(true, {320, 200}, right.get(),
                                                                                                {left, right}, nullptr, container.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->type(), FLPageCurlTypeManualForward);
    EXPECT_EQ(delegate->log, (Log{"willBegin 2/0", "didBegin 2/1"}));
    EXPECT_TRUE(posted.empty());  // only automatic curls are announced
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // From x = 320 over a width of 160: 240 gives 80/160 = 0.5, 400 lies the wrong way and gives
    // 0, 0 gives 2 held to 1, as does -500, NaN gives 0, and 280 gives 0.25. The changing y values
    // show that height plays no part.
    for (GFPoint p : std::vector<GFPoint>{{240, 200}, {400, 200}, {0, 200}, {-500, 10}, {nan, 200}, {280, 0}})
        manager->updateManualCurl_toLocation(c.get(), p);
    EXPECT_EQ(right->percents, (std::vector<double>{0.5, 0, 1, 1, 0, 0.25}));
    // Just the page that turns hears the percent; the other one on the spread does not.
    EXPECT_EQ(left->percents.size(), 0u);

    delegate->log.clear();
    manager->cancelManualCurl(c.get());
    // Both messages show state 1, since the curl is still running while it falls back. State 3
    // comes with didFinish, once the animation is over.
    EXPECT_EQ(delegate->log, (Log{"willCancel 2/1", "didCancel 2/1"}));
    EXPECT_EQ(right->cancels, 1);
    OBTestPump::runFor(0.5);
    EXPECT_EQ(delegate->log.back(), "didFinish 2/3 NO finished");
    EXPECT_EQ(manager->numberOfQueuedCurls(), 0);

    // A page of no width gives 0.
    Ref<TCurlPage> flat = UXView::makeWithFrame<TCurlPage>({{100, 0}, {0, 400}});
    Ref<FLPageCurl> z = manager->beginManualCurl_atLocation_inPage_fromPages_backPage_inContainer(false, {100, 0}, flat.get(),
                                                                                                {flat}, nullptr, container.get());
    // Without the special case this would divide 100 points of travel by a width of 0. The page
    // hears 0, and the curl can still be finished normally.
    manager->updateManualCurl_toLocation(z.get(), {200, 0});
    EXPECT_EQ(flat->percents, (std::vector<double>{0}));
    manager->finishManualCurl(z.get());
    OBTestPump::runFor(0.5);
    EXPECT_EQ(delegate->log.back(), "didFinish 3/2 YES finished");
}

TEST_F(FLPageCurlManagerTest, AFingerDrivesTheCurlThroughAPan) {
    Ref<TFinger> finger = make<TFinger>();
    finger->manager = manager;
    finger->page = right;
    finger->container = container;
    container->addSubview(right.get());
    Ref<UXPanGestureRecognizer> pan = UXGestureRecognizer::makeWithTarget_action<UXPanGestureRecognizer>(finger.get(), OB_SEL("pan:"));
    container->addGestureRecognizer(pan.get());
    Ref<UXTouchDriver> driver = UXTouchDriver::driverForWindow(window.get());

    struct Case {
        GFPoint from, to;
        int32_t endState;
        // The first pan covers up to 210 points, well past half of 160, and finishes. The second
        // covers at most 40, a quarter of the width, so it falls back and the page hears one
        // cancel.
        int cancels;
    } cases[] = {{{310, 200}, {100, 200}, FLPageCurlStateFinished, 0}, {{310, 200}, {270, 200}, FLPageCurlStateCancelled, 1}};
    for (const Case& k : cases) {
        right->percents.clear();
        right->cancels = 0;
        finger->expected.clear();
        // The end of the previous curl took the page out of the container, so it has to go back
        // before the next pan.
        container->addSubview(right.get());
        driver->pan(k.from, k.to, 0.3, 10);
        ASSERT_NE(finger->curl, nullptr);
        EXPECT_FALSE(right->percents.empty());
        // Compared before the clock runs on, while the list holds what the finger gave. The pan
        // moves steadily left, so the percents may not go down either.
        EXPECT_EQ(right->percents, finger->expected);
        EXPECT_TRUE(std::is_sorted(right->percents.begin(), right->percents.end()));
        OBTestPump::runFor(0.5);
        EXPECT_EQ(finger->curl->state(), k.endState);
        EXPECT_EQ(right->cancels, k.cancels);
        EXPECT_EQ(manager->numberOfQueuedCurls(), 0);
    }
}

}  // namespace
