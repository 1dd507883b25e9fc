/*
 * Reports starts, stops and page changes to the shared media controller and compares the log of
 * what follows. Small fake media write what they are told into the fixture's log, which also takes
 * the play announcements, so the order of the two can be checked. As the controller is one object
 * for the whole process, the fixture brings it back to nothing playing and page 0 before a test.
 * Vantage changes are posted as real notifications, from an initiator whose navigator holds the
 * page.
 */
#include "app/textbook/widgets/media/HXWAVController.h"

#include "app/mediacore/media/FLMediaNotifications.h"
#include "app/textbook/widgets/HXVantageChangeInitiator.h"
#include "app/textbook/widgets/HXVantageChangeMaster.h"
#include "app/textbook/widgets/media/HXWAVMediaProtocols.h"
#include "app/textbook/widgets/media/HXWAVTransportController.h"

#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// A medium as the shared controller sees one: it tells the controller when it stops, as the reps do.
class TMedium : public OBObject, public HXWAVTransportControllable {
public:
    static Ref<TMedium> make(std::string name, Log* log, OBObject* info, bool expanded = false) {
        Ref<TMedium> m = adopt(new TMedium());
        m->name = std::move(name);
        m->log = log;
        m->layout = adopt(new TLayout());
        m->layout->info = Ref<OBObject>(info);
        m->layout->expanded = expanded;
        return m;
    }
    void togglePlayPause() override { log->push_back(name + " toggle"); }
    void stop() override {
        log->push_back(name + " stop");
        // Reports back while the controller is still inside the method that sent "stop", so the
        // tests cover that re-entry.
        HXWAVController::sharedController()->transportControllerDidStopPlaying(this);
    }
    OBObject* documentRoot() override { return root; }
    OBObject* movieLayout() const override { return layout.get(); }

    class TLayout : public OBObject {
    public:
        OBObject* infoObject() const { return info.get(); }
        bool isExpanded() const { return expanded; }
        Ref<OBObject> info;
        bool expanded = false;
    };
    std::string name;
    // A plain pointer into the fixture, so a medium must not be told anything once its test is
    // over.
    Log* log = nullptr;
    // Not owned: the test keeps the root object alive.
    OBObject* root = nullptr;
    Ref<TLayout> layout;

    static void registerOnce() {
        static const bool once = [] {
            OBRegistry& r = OBRegistry::shared();
            // "info" is the name the controller asks of a layout that is not an engine layout; the
            // C++ method is called infoObject because the field already has the shorter name.
            r.def<TLayout, OBObject>("THXWAVMediumLayout")
                .exposed("info", &TLayout::infoObject)
                .exposed("isExpanded", &TLayout::isExpanded);
            r.def<TMedium, OBObject>("THXWAVMedium")
                .adopts(HXWAVTransportControllableProtocol)
                .exposed("togglePlayPause", &TMedium::togglePlayPause)
                .exposed("stop", &TMedium::stop)
                .exposed("documentRoot", &TMedium::documentRoot)
                .exposed("movieLayout", &TMedium::movieLayout);
            // The controller looks for a navigator only in a sender that is one or adopts this
            // protocol; without it the page would read 0 in these tests.
            r.def<TInitiator, OBObject>("THXWAVInitiator")
                .adopts(HXVantageChangeInitiatorProtocol)
                .exposed("documentNavigator", &TInitiator::documentNavigator);
            r.def<TNavigator, OBObject>("THXWAVNavigator").exposed("currentAbsolutePageIndex", &TNavigator::currentAbsolutePageIndex);
            return true;
        }();
        (void)once;
    }

    // Who changes the vantage, and the navigator it names.
    class TNavigator : public OBObject {
    public:
        uint64_t currentAbsolutePageIndex() const { return page; }
        uint64_t page = 0;
    };
    class TInitiator : public OBObject, public HXVantageChangeInitiator {
    public:
        OBObject* documentNavigator() override { return navigator.get(); }
        Ref<TNavigator> navigator = adopt(new TNavigator());
    };
};

struct HXWAVControllerTest : ::testing::Test {
    void SetUp() override {
        TMedium::registerOnce();
        shared->stopPlayer();
        // Dropped and not stopped, because "stop" would write into the log of a test that is over.
        // The getter returns a copy, so removing entries does not disturb the loop.
        for (const Ref<OBObject>& c : shared->autoplayingTransportControllers()) shared->transportControllerDidStopAutoplaying(c.get());
        token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
            FLMediaWillPlayNotification, nullptr, nullptr, [this](OBNotification* n) {
                log.push_back(n->object() == shared ? "will play" : "will play (other sender)");
            });
        initiator = adopt(new TMedium::TInitiator());
        // Needs the initiator made just above and comes after stopPlayer, since with an expanded
        // medium still playing the page would not be stored.
        vantage(HXVantageChangeReasonBookOpen, 0);  // the stored page starts where these tests do
        log.clear();
    }
    void TearDown() override {
        shared->stopPlayer();
        // The block captures this fixture, so it has to be removed before the fixture goes.
        OBNotificationCenter::defaultCenter()->removeObserver(token.get());
    }
    Ref<TMedium> medium(const std::string& name, OBObject* info = nullptr, bool expanded = false) {
        // Without a given info each medium gets its own, so two of them count as different media.
        // The infos vector keeps them alive, so no later one can get the same address.
        Ref<OBObject> own = info ? Ref<OBObject>(info) : make<OBObject>();
        infos.push_back(own);
        return TMedium::make(name, &log, own.get(), expanded);
    }
    void vantage(std::string_view reason, uint64_t page) {
        // The controller reads the page from the navigator while it handles the notification, so
        // the page is set before posting.
        initiator->navigator->page = page;
        HXPostVantageNotification(HXVantageDidChangeNotification, initiator.get(), reason);
    }

    HXWAVController* shared = HXWAVController::sharedController();
    Log log;
    Ref<OBObject> token;
    Ref<TMedium::TInitiator> initiator;
    std::vector<Ref<OBObject>> infos;
};

}  // namespace

TEST_F(HXWAVControllerTest, OneReaderStartedMediumAtATime) {
    Ref<TMedium> a = medium("a"), b = medium("b");
    shared->transportControllerDidStartPlaying(a.get());
    shared->transportControllerDidStartPlaying(a.get());  // again: only announced
    shared->transportControllerDidStartPlaying(b.get());
    // Three starts give three announcements, and the one for b precedes "a stop" because the
    // controller announces before it stops anything.
    EXPECT_EQ(log, (Log{"will play", "will play", "will play", "a stop"}));
    EXPECT_EQ(shared->playingTransportController(), b.get());
    shared->transportControllerDidPausePlaying(b.get());
    EXPECT_TRUE(shared->hasAVControllerActive()) << "a paused medium stays the playing one";
    shared->togglePlayPause();
    EXPECT_EQ(log.back(), "b toggle");
}

TEST_F(HXWAVControllerTest, ReachedByNameItStopsThePlayer) {
    Ref<TMedium> a = medium("a");
    shared->transportControllerDidStartPlaying(a.get());
    OBClass* cls = obClassNamed("HXWAVController");
    ASSERT_TRUE(cls);
    OBObject* byName = obSend<OBObject*>(cls, OB_SEL("sharedController"));
    EXPECT_EQ(byName, shared);
    obSend<void>(byName, OB_SEL("stopPlayer"));
    EXPECT_EQ(log.back(), "a stop");
    EXPECT_FALSE(shared->hasAVControllerActive());
}

TEST_F(HXWAVControllerTest, TheSameInfoShownTwiceIsOneMedium) {
    Ref<OBObject> info = make<OBObject>();
    // Two controllers with one info: the second start does not stop the first, but it does take
    // its place in the slot.
    Ref<TMedium> page = medium("page", info.get()), full = medium("full screen", info.get());
    shared->transportControllerDidStartPlaying(page.get());
    shared->transportControllerDidStartPlaying(full.get());
    EXPECT_EQ(log, (Log{"will play", "will play"}));
    EXPECT_EQ(shared->playingTransportController(), full.get());
}

TEST_F(HXWAVControllerTest, AutoplayLeavesTheReaderMediumAndAReaderStartSilencesAutoplay) {
    Ref<TMedium> reader = medium("reader"), auto1 = medium("auto1"), auto2 = medium("auto2"), next = medium("next");
    shared->transportControllerDidStartPlaying(reader.get());
    shared->transportControllerDidStartAutoplaying(auto1.get());
    shared->transportControllerDidStartAutoplaying(auto2.get());
    EXPECT_EQ(shared->playingTransportController(), reader.get());
    EXPECT_EQ(shared->autoplayingTransportControllers().size(), 2u);
    shared->transportControllerDidStartPlaying(next.get());
    // The four announcements are for reader, auto1, auto2 and next. Only the last start stops
    // anything: first the reader's medium, then the autoplaying ones in the order they began.
    EXPECT_EQ(log, (Log{"will play", "will play", "will play", "will play", "reader stop", "auto1 stop", "auto2 stop"}));
    EXPECT_TRUE(shared->autoplayingTransportControllers().empty());
    shared->transportControllerDidStopAutoplaying(auto1.get());  // already gone: nothing
    EXPECT_EQ(shared->playingTransportController(), next.get());
}

// The reader starting the medium that autoplays takes it over: it goes on as the reader's medium.
TEST_F(HXWAVControllerTest, AReaderStartOfTheAutoplayingMediumKeepsIt) {
    Ref<TMedium> automatic = medium("auto"), other = medium("other");
    shared->transportControllerDidStartAutoplaying(automatic.get());
    shared->transportControllerDidStartAutoplaying(other.get());
    shared->transportControllerDidStartPlaying(automatic.get());
    // "auto" gets no "stop" although it was in the list when it was emptied; it has moved to the
    // reader's slot.
    EXPECT_EQ(log, (Log{"will play", "will play", "will play", "other stop"}));
    EXPECT_EQ(shared->playingTransportController(), automatic.get());
    EXPECT_TRUE(shared->autoplayingTransportControllers().empty());
}

TEST_F(HXWAVControllerTest, VantageChangesStopThePlayingMediumByReason) {
    // The page is where the change lands, coming from page 0: a scroll to 1 stops the medium, a
    // rotation to 3 does not, and an expanded medium scrolled to 4 plays on.
    const struct {
        std::string_view reason;
        uint64_t page;
        bool expanded, stops;
    } cases[] = {
        {HXVantageChangeReasonScrolling, 0, false, false},   // within the page
        {HXVantageChangeReasonScrolling, 1, false, true},    // onto another page
        {HXVantageChangeReasonRotation, 3, false, false},
        {HXVantageChangeReasonWindowResize, 3, false, false},
        {HXVantageChangeReasonBookOpen, 0, false, true},
        {HXVantageChangeReasonNavigation, 0, false, true},
        {HXVantageChangeReasonTransitionToTOC, 0, false, true},
        {"", 0, false, true},
        {HXVantageChangeReasonScrolling, 4, true, false},    // expanded: only navigation
        {HXVantageChangeReasonTransitionToTOC, 0, true, false},
        {HXVantageChangeReasonNavigation, 0, true, true},
    };
    for (const auto& c : cases) {
        // Stores page 0 again, as an earlier case may have left 1 or 3 behind.
        vantage(HXVantageChangeReasonBookOpen, 0);
        Ref<TMedium> m = medium("m", nullptr, c.expanded);
        shared->transportControllerDidStartPlaying(m.get());
        // Drops the play announcement, so the log holds only what the change under test brings.
        log.clear();
        vantage(c.reason, c.page);
        EXPECT_EQ(!log.empty() && log.back() == "m stop", c.stops) << c.reason << " page " << c.page << " expanded " << c.expanded;
        EXPECT_EQ(shared->hasAVControllerActive(), !c.stops) << c.reason;
        shared->stopPlayer();
    }
}

TEST_F(HXWAVControllerTest, ThePageIsRememberedAlsoWhenNothingPlays) {
    // Nothing plays yet, but 7 must be stored: were the page still 0, the next scroll to 7 would
    // look like a new page and stop the medium.
    vantage(HXVantageChangeReasonScrolling, 7);
    EXPECT_EQ(shared->currentAbsolutePageIndex(), 7u);
    Ref<TMedium> m = medium("m");
    shared->transportControllerDidStartPlaying(m.get());
    log.clear();
    vantage(HXVantageChangeReasonScrolling, 7);
    EXPECT_TRUE(log.empty()) << "still page 7";
    vantage(HXVantageChangeReasonRotation, 2);  // stored, not handled
    // Compared with the 2 that the rotation stored; against 7 it would count as another page and
    // stop the medium.
    vantage(HXVantageChangeReasonScrolling, 2);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(shared->hasAVControllerActive());
}

TEST_F(HXWAVControllerTest, StopsOnlyOutsideTheDocumentRootAndForgetsFreedControllers) {
    Ref<OBObject> book = make<OBObject>(), other = make<OBObject>();
    Ref<TMedium> m = medium("m");
    m->root = book.get();
    shared->transportControllerDidStartPlaying(m.get());
    shared->stopPlayerNotInDocumentRoot(book.get());
    EXPECT_TRUE(shared->hasAVControllerActive());
    shared->stopPlayerNotInDocumentRoot(other.get());
    EXPECT_FALSE(shared->hasAVControllerActive());

    shared->transportControllerDidStartPlaying(m.get());
    // The controller holds the reader's medium weakly, so this frees it, and the navigation and
    // stopPlayer below find an empty slot.
    m = nullptr;  // freed while playing: the shared controller must not reach it again
    EXPECT_FALSE(shared->hasAVControllerActive());
    vantage(HXVantageChangeReasonNavigation, 1);
    shared->stopPlayer();
}

TEST_F(HXWAVControllerTest, KeepsTheControllersItMadeUntilTheyBecomeInvalid) {
    Ref<HXWAVTransportController> a = shared->newTransportController(), b = shared->newTransportController();
    // Compares addresses only, so it can be asked about a controller that is already freed.
    auto known = [&](HXWAVTransportController* c) {
        for (const auto& live : shared->activeTransportControllers())
            if (live.get() == c) return true;
        return false;
    };
    EXPECT_TRUE(known(a.get()) && known(b.get()));
    shared->transportControllerDidStartPlaying(a.get());
    // Makes the controller report itself invalid, which takes it out of both the active list and
    // the playing slot although the test still holds it.
    a->mediaWillBeRemoved();
    EXPECT_FALSE(known(a.get()));
    EXPECT_FALSE(shared->hasAVControllerActive());
    HXWAVTransportController* gone = b.get();
    // Freed without mediaWillBeRemoved: the weak entry alone must be enough for it to vanish from
    // the list.
    b = nullptr;
    EXPECT_FALSE(known(gone));
}
