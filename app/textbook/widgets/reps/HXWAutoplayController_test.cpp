/*
 * Drives a real autoplay controller with posted vantage notifications and counts how often the
 * reps on a test canvas are started and stopped. The doubles form a chain: the notification's
 * object is an initiator, which hands out a navigator, which hands out the canvas, page and
 * content node in view. The fixture links that chain to its own canvas and shows two autoplaying
 * reps; a test then posts a reason, runs the pump past the delay and reads the counters. The
 * counters are shared by the reps, so one start of both reads as 2.
 */
#include "HXWAutoplayController.h"

#include "app/textbook/widgets/HXVantageChangeInitiator.h"
#include "app/textbook/widgets/HXVantageChangeMaster.h"
#include "app/textbook/widgets/HXWAutoplayConfig.h"
#include "app/textbook/widgets/HXWAutoplayable.h"
#include "app/textbook/widgets/reps/HXWCanvasTesting.h"
#include "platform/frameworks/rvreading/canvas/RVDShapeRep.h"
#include "platform/frameworks/rvreading/infos/RVDGroupInfo.h"
#include "platform/ui/UXApplication.h"

#include <gtest/gtest.h>

using namespace hxwtest;

namespace {

// A media rep that plays by itself; every start and stop counts.
class TAutoplayRep : public RVDShapeRep, public HXWAutoplayable {
public:
    // Static, so a count survives the rep that made it, which matters when a test frees one half
    // way. They outlive a test too, hence the reset in SetUp.
    static inline int starts = 0, stops = 0;
    Ref<HXWAutoplayConfig> config = HXWAutoplayConfig::makeWithAutoplayEnabled(true);
    void autoplayStart() override { ++starts; }
    void autoplayStop() override { ++stops; }
    void autoplayPause() override {}
    HXWAutoplayConfig* autoplayConfig() override { return config.get(); }
    bool autoplayAllowed() override { return true; }
    static void obRegister(OBRegistry& r) {
        using C = TAutoplayRep;
        r.def<C, RVDShapeRep>("THXWAutoplayRep")
            .factory([] { return Ref<OBObject>(adopt(new TAutoplayRep())); })
            .adopts(HXWAutoplayableProtocol)
            .exposed("autoplayStart", &C::autoplayStart)
            .exposed("autoplayStop", &C::autoplayStop)
            .exposed("autoplayPause", &C::autoplayPause)
            .exposed("autoplayConfig", &C::autoplayConfig)
            .exposed("autoplayAllowed", &C::autoplayAllowed);
    }
};

// The book's document navigator as far as autoplay reads it: its canvas, the page in view and its content node.
class TPageInfo : public OBObject {
public:
    uint64_t index = 0;
    uint64_t relativePageIndexInParent() const { return index; }
};
class TLocation : public OBObject {
public:
    std::string node = "c1";
    std::string contentNodeGUID() const { return node; }
};
class TNavigator : public OBObject {
public:
    // Weak, so the double does not keep the canvas alive: the test must hold the canvas while the
    // raw pointer returned below is in use. A canvas already gone reads as null.
    Weak<OBObject> icc;
    Ref<TPageInfo> page = adopt(new TPageInfo());
    Ref<TLocation> location = adopt(new TLocation());
    // False makes the page lookup return null while the content node can still be read, which is
    // how a test gets an unknown page.
    bool pageKnown = true;
    OBObject* interactiveCanvasController() const { return icc.lock().get(); }
    Ref<OBObject> currentPageInfoForBookmarksUsingViewCenter(bool) { return pageKnown ? Ref<OBObject>(page) : nullptr; }
    Ref<OBObject> currentPageLocation() { return location; }
};
class TInitiator : public OBObject, public HXVantageChangeInitiator {
public:
    // Left null, this is an initiator without a usable navigator.
    Ref<OBObject> navigator;
    OBObject* documentNavigator() override { return navigator.get(); }
};

void registerDoubles() {
    // SetUp calls this before each test, but the registry is shared by the whole process; the
    // static's initializer runs once, so the names are defined once.
    static const bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        TAutoplayRep::obRegister(r);
        r.def<TPageInfo, OBObject>("THXWPageInfo").exposed("relativePageIndexInParent", &TPageInfo::relativePageIndexInParent);
        r.def<TLocation, OBObject>("THXWPageLocation").exposed("contentNodeGUID", &TLocation::contentNodeGUID);
        r.def<TNavigator, OBObject>("THXWDocumentNavigator")
            .exposed("interactiveCanvasController", &TNavigator::interactiveCanvasController)
            .exposed("currentPageInfoForBookmarksUsingViewCenter:", &TNavigator::currentPageInfoForBookmarksUsingViewCenter)
            .exposed("currentPageLocation", &TNavigator::currentPageLocation);
        r.def<TInitiator, OBObject>("THXWVantageInitiator")
            .adopts(HXVantageChangeInitiatorProtocol)
            .exposed("documentNavigator", &TInitiator::documentNavigator);
        return true;
    }();
    (void)once;
}

class HXWAutoplayControllerTest : public CanvasTest {
protected:
    void SetUp() override {
        registerDoubles();
        CanvasTest::SetUp();
        TAutoplayRep::starts = TAutoplayRep::stops = 0;
        navigator = adopt(new TNavigator());
        // Must be the same canvas the controller is given below, or its notifications would be
        // ignored as another canvas's.
        navigator->icc = Weak<OBObject>(icc.get());
        initiator = adopt(new TInitiator());
        initiator->navigator = navigator;
        autoplay = HXWAutoplayController::make();
        autoplay->setInteractiveCanvasController(icc.get());
        // Both reps span y 20 to 100: in view at offset 0, still partly in view at 40, and out of
        // view at 600. The tests that scroll rely on these numbers.
        widgets = {shape({{20, 20}, {100, 80}}, "THXWAutoplayRep"), shape({{200, 20}, {100, 80}}, "THXWAutoplayRep")};
        show<TAutoplayRep>(widgets, {400, 2000});
    }
    void TearDown() override {
        // Comes before the base class takes the canvas down. One test has already torn the
        // controller down by now, so a second teardown has to be harmless.
        autoplay->teardown();
        CanvasTest::TearDown();
    }
    void did(std::string_view reason) { HXPostVantageNotification(HXVantageDidChangeNotification, initiator.get(), reason); }
    void will(std::string_view reason) { HXPostVantageNotification(HXVantageWillChangeNotification, initiator.get(), reason); }

    Ref<TNavigator> navigator;
    Ref<TInitiator> initiator;
    Ref<HXWAutoplayController> autoplay;
    std::vector<Ref<TShapeInfo>> widgets;
};

}  // namespace

TEST_F(HXWAutoplayControllerTest, ABurstOfDidChangesStartsOnceAfterTheLastAndAStoppingWillChangeCancelsIt) {
    // On a clock starting here, the second did-change comes at 0.05 s and moves the start to 0.15
    // s. The check at 0.11 s is past the first wait but not the second; the one at 0.16 s is past
    // both.
    did(HXVantageChangeReasonNavigation);
    OBTestPump::runFor(0.05);
    did(HXVantageChangeReasonBookOpen);
    OBTestPump::runFor(0.06);
    EXPECT_EQ(TAutoplayRep::starts, 0) << "0.1 s after the first, the second's wait is not over";
    OBTestPump::runFor(0.05);
    EXPECT_EQ(TAutoplayRep::starts, 2) << "both reps, once";
    EXPECT_EQ(autoplay->autoplayableReps().size(), 2u);

    did(HXVantageChangeReasonRotation);
    OBTestPump::runFor(0.05);
    will(HXVantageChangeReasonNavigation);
    // Read without running the pump: a will-change stops the reps and empties the set at once, and
    // only starts are delayed.
    EXPECT_EQ(TAutoplayRep::stops, 2);
    EXPECT_TRUE(autoplay->autoplayableReps().empty());
    OBTestPump::runFor(0.2);
    EXPECT_EQ(TAutoplayRep::starts, 2) << "the pending start was cancelled";
}

TEST_F(HXWAutoplayControllerTest, WhichReasonsStopAndStart) {
    struct Case {
        // The first flag is what a will-change with this reason does to playing reps, the second
        // what a did-change does.
        std::string_view reason;
        bool willStops, didStarts;
    } cases[] = {
        {HXVantageChangeReasonNavigation, true, true},          {HXVantageChangeReasonPresentationMode, true, false},
        {HXVantageChangeReasonRotation, true, true},            {HXVantageChangeReasonWindowResize, false, false},
        {HXVantageChangeReasonTransitionToDVC, false, true},    {HXVantageChangeReasonTransitionToTOC, true, false},
        {HXVantageChangeReasonTransitionFromTOC, true, true},   {HXVantageChangeReasonTransitionToGlossary, true, false},
        {HXVantageChangeReasonTransitionFromGlossary, true, true}, {HXVantageChangeReasonTransitionToNotesVC, true, false},
        {HXVantageChangeReasonTransitionFromNotesVC, true, true}, {HXVantageChangeReasonTransitionToStudyVC, true, false},
        {HXVantageChangeReasonTransitionFromStudyVC, true, true}, {HXVantageChangeReasonScrolling, false, false},
    };
    // Gets both reps playing and records the place. Without it the first will-change would have
    // nothing to stop, and the Scrolling case would count as a move.
    did(HXVantageChangeReasonBookOpen);
    OBTestPump::runFor(0.2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // Taken before the did-change, so the stop count below also shows that the did-change
        // itself stopped neither rep. Reps already playing are started again, so a starting reason
        // adds 2.
        const int starts = TAutoplayRep::starts, stops = TAutoplayRep::stops;
        did(c.reason);
        OBTestPump::runFor(0.2);
        EXPECT_EQ(TAutoplayRep::starts - starts, c.didStarts ? 2 : 0);
        will(c.reason);
        EXPECT_EQ(TAutoplayRep::stops - stops, c.willStops ? 2 : 0);
        did(HXVantageChangeReasonBookOpen);  // playing again for the next case
        OBTestPump::runFor(0.2);
    }
}

TEST_F(HXWAutoplayControllerTest, ScrollingStartsOnlyWhenThePlaceMoved) {
    did(HXVantageChangeReasonBookOpen);
    OBTestPump::runFor(0.2);
    const int started = TAutoplayRep::starts;
    did(HXVantageChangeReasonScrolling);
    OBTestPump::runFor(0.2);
    EXPECT_EQ(TAutoplayRep::starts, started) << "same page, offset and content node";
    // The moves add up, as none is undone. Each did-change records the new place, so each pass
    // differs from the one before in just the thing it names.
    struct Move {
        const char* what;
        std::function<void()> apply;
    } moves[] = {{"page", [&] { navigator->page->index = 3; }},
                 {"content node", [&] { navigator->location->node = "c2"; }},
                 {"offset", [&] { icc->setContentOffset({0, 40}); }}};
    for (const Move& m : moves) {
        SCOPED_TRACE(m.what);
        const int before = TAutoplayRep::starts;
        m.apply();
        did(HXVantageChangeReasonScrolling);
        OBTestPump::runFor(0.2);
        EXPECT_GT(TAutoplayRep::starts, before);
    }
}

TEST_F(HXWAutoplayControllerTest, AnInactiveApplicationOrAnUnknownPageRecordsThePlaceButStartsNothing) {
    // The other tests run without an application object, and reps start there; only one that
    // exists and is inactive holds them back.
    ASSERT_FALSE(UXApplication::sharedApplication());
    Ref<UXApplication> app = UXApplication::make();
    app->launchWithOptions({});
    ASSERT_EQ(UXApplication::sharedApplication(), app.get());
    app->deliverResignActive();
    ASSERT_EQ(app->applicationState(), UXApplicationStateInactive);
    navigator->page->index = 4;
    did(HXVantageChangeReasonNavigation);
    OBTestPump::runFor(0.2);
    EXPECT_EQ(TAutoplayRep::starts, 0);
    EXPECT_EQ(autoplay->currentPageIndex(), 4u) << "the place is recorded";
    app->deliverBecomeActive();
    did(HXVantageChangeReasonNavigation);
    OBTestPump::runFor(0.2);
    EXPECT_EQ(TAutoplayRep::starts, 2) << "the next qualifying did-change starts them";

    navigator->pageKnown = false;
    did(HXVantageChangeReasonNavigation);
    OBTestPump::runFor(0.2);
    EXPECT_EQ(TAutoplayRep::starts, 2);
    // The 4 recorded earlier is replaced, not kept, when the page cannot be told.
    EXPECT_EQ(autoplay->currentPageIndex(), HXWAutoplayController::kUnknownPageIndex);
}

TEST_F(HXWAutoplayControllerTest, ARepTornDownBeforeItsDelayedStartIsSkippedAndOneStillInViewKeepsPlaying) {
    // Collects both reps now, though they are due to start only after the delay; the set must cope
    // with losing one in between.
    did(HXVantageChangeReasonNavigation);
    // The first widget goes before the start: its rep is freed.
    show<TAutoplayRep>({widgets[1]}, {400, 2000});
    OBTestPump::runFor(0.2);
    EXPECT_EQ(TAutoplayRep::starts, 1) << "only the rep still there";
    EXPECT_EQ(autoplay->autoplayableReps().size(), 1u);

    // Found again: not stopped, started again after the delay. Scrolled out of view: stopped.
    did(HXVantageChangeReasonRotation);
    // The did-change collects afresh and stops only reps that dropped out of view. This one is
    // found again, so it plays on, and its second start makes the total 2.
    EXPECT_EQ(TAutoplayRep::stops, 0);
    OBTestPump::runFor(0.2);
    EXPECT_EQ(TAutoplayRep::starts, 2);
    icc->setContentOffset({0, 600});
    did(HXVantageChangeReasonNavigation);
    // The rep that scrolled away is stopped within the did-change itself, before any delay.
    EXPECT_EQ(TAutoplayRep::stops, 1);
    EXPECT_TRUE(autoplay->autoplayableReps().empty());
}

TEST_F(HXWAutoplayControllerTest, NotificationsOfAnotherCanvasOrWithoutANavigatorAreIgnored) {
    Ref<RVDInteractiveCanvasController> other = RVDInteractiveCanvasController::make();
    Ref<TNavigator> elsewhere = adopt(new TNavigator());
    elsewhere->icc = Weak<OBObject>(other.get());
    Ref<TInitiator> foreign = adopt(new TInitiator());
    foreign->navigator = elsewhere;
    // Three more ways to have no navigator: an initiator whose navigator is null, an object that
    // is no initiator, and no object at all.
    Ref<TInitiator> lost = adopt(new TInitiator());
    Ref<OBObject> stranger = adopt(new OBObject());
    for (OBObject* object : {static_cast<OBObject*>(foreign.get()), static_cast<OBObject*>(lost.get()), stranger.get(),
                             static_cast<OBObject*>(nullptr)}) {
        HXPostVantageNotification(HXVantageDidChangeNotification, object, HXVantageChangeReasonNavigation);
        OBTestPump::runFor(0.2);
    }
    EXPECT_EQ(TAutoplayRep::starts, 0);
    // Ignored means more than starting nothing: the generation count must not move either.
    EXPECT_EQ(autoplay->generationCount(), 0u);
    other->teardown();
}

TEST_F(HXWAutoplayControllerTest, TeardownStopsEverythingAndAPendingStartFindsItTornDown) {
    did(HXVantageChangeReasonNavigation);
    OBTestPump::runFor(0.2);
    // Leaves a start pending over reps that already play, so teardown has to both stop the two and
    // defuse the third party, the waiting start.
    did(HXVantageChangeReasonRotation);
    autoplay->teardown();
    EXPECT_TRUE(autoplay->tornDown());
    EXPECT_EQ(TAutoplayRep::stops, 2);
    OBTestPump::runFor(0.2);
    EXPECT_EQ(TAutoplayRep::starts, 2) << "only the first start";
    did(HXVantageChangeReasonNavigation);
    OBTestPump::runFor(0.2);
    EXPECT_EQ(TAutoplayRep::starts, 2) << "no longer listening";
}

TEST_F(HXWAutoplayControllerTest, RepsInAClippingContainerOffScreenAreNotCollected) {
    // A group below the screen whose child stands, through the group's placement, in view.
    Ref<TShapeInfo> child = shape({{0, -380}, {80, 80}}, "THXWAutoplayRep");
    Ref<RVDGroupInfo> group = RVDGroupInfo::makeWithContext_geometry(
        context.get(), RVDInfoGeometry::makeWithPosition_size_angle({20, 400}, {100, 100}));
    group->addChildInfo(child);
    icc->setInfosToDisplay({group});
    icc->layoutIfNeeded();
    RVDRep* groupRep = icc->repForInfo(group.get());
    RVDRep* childRep = icc->repForInfo(child.get());
    ASSERT_TRUE(groupRep && childRep);
    // The test means something only if the group is out of view and the child in view, so both are
    // asserted first.
    ASSERT_FALSE(groupRep->isVisibleOnCanvas());
    ASSERT_TRUE(childRep->isVisibleOnCanvas());
    for (bool clips : {false, true}) {
        SCOPED_TRACE(clips ? "clipping" : "not clipping");
        groupRep->layer()->setMasksToBounds(clips);
        did(HXVantageChangeReasonNavigation);
        // Collecting happens within the did-change, so the set can be read before the delay. While
        // clipping, the unseen group hides its child, and the child found in the first pass must
        // leave the set.
        EXPECT_EQ(autoplay->autoplayableReps().size(), clips ? 0u : 1u);
        // Lets the pending start run out, so it cannot reach into the next pass.
        OBTestPump::runFor(0.2);
    }
}
