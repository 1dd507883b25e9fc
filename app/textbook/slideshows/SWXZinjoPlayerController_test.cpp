/*
 * Plays small shows written to a test folder and checks state, slide index, event index and page
 * colour after each step. The players come from the real factories, while movies run on a fake
 * playback engine. OBTestPump moves time on, so the pump lengths are chosen against the effect
 * durations in threeSlides to land inside or just after an event. The four tests cover a full run,
 * hyperlinks, the transport bar with its announcements, and a show without slides.
 */
#include "app/textbook/slideshows/SWXZinjoPlayerController.h"

#include "app/textbook/slideshows/SWXDocumentFactory.h"
#include "app/textbook/slideshows/SWXPlayer.h"
#include "app/textbook/slideshows/SWXPlayerControllerDelegateProtocol.h"
#include "app/textbook/slideshows/SWXSession.h"
#include "app/textbook/slideshows/SWXZinjoDocument.h"
#include "app/textbook/slideshows/SWXZinjoEvent.h"
#include "app/textbook/slideshows/SWXZinjoShowTesting.h"
#include "app/textbook/slideshows/SWXZinjoSlide.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/draw/GFImage.h"
#include "platform/media/OBFakePlaybackEngine.h"
#include "platform/media/OBPlaybackEngine.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

using namespace swxtest;

namespace {

// Records what the controller hands over, so a test can compare the links and the sender.
class TShowLinkDelegate : public OBObject {
public:
    // Exposed under the selector that p_handleURL sends; true tells the sender that the link was
    // taken.
    bool handle(OBObject* player, const Ref<OBURL>& url) {
        players.push_back(player);
        if (url) urls.push_back(url->absoluteString());
        return true;
    }
    // Plain pointers, used only to compare identity with the player under test.
    std::vector<OBObject*> players;
    std::vector<std::string> urls;
};

// The areas do not overlap, so each touch has one meaning: (10, 10) lies in the first, (110, 110)
// in the second, (210, 10) in the third and (80, 80) in none.
const OBValue linkArea = rectangle(0, 0, 50, 50);
const OBValue otherArea = rectangle(100, 100, 50, 50);
const OBValue thirdArea = rectangle(200, 0, 50, 50);

// Three slides: "one" (a 1 s event with links, then a 0.5 s one), "two" (an automatic 0.5 s event, then a
// movie), "three" (a 0.5 s event linking back).
std::vector<Slide> threeSlides() {
    // Maps a slide tag to the transition played before the jump. Its 0.5 s are what the link test
    // measures against.
    OBValue jump = OBValue::dictionary({{"three", event({fadeEffect("1", 0.5, "transition")})}});
    // The third link of slide one carries an empty map, so its tag has no transition. Slides one
    // and three use the same area for different links, so a touch at (10, 10) depends on the slide
    // shown.
    return {
        {"one",
         {event({fadeEffect("1", 1)}, false,
                {link(linkArea, "?slideid=three", jump), link(otherArea, "https://example.org/book/page"),
                 link(thirdArea, "?slideid=nowhere", OBValue::dictionary({}))}),
          event({fadeEffect("1", 0.5)})},
         {}},
        {"two", {event({fadeEffect("1", 0.5)}, true), event({movieEffect("1", "clip")})}, {{"clip", "clip.ogg"}}},
        {"three", {event({fadeEffect("1", 0.5)}, false, {link(linkArea, "?slide=previous")})}, {}},
    };
}

class SWXZinjoPlayerControllerTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // SetUp runs for every test, but the class may be registered only once in the process; the
        // static initialiser takes care of that.
        static const bool registered = [] {
            OBRegistry::shared()
                .def<TShowLinkDelegate, OBObject>("TSWXZinjoLinkDelegate")
                .adopts(SWXPlayerControllerDelegateProtocolName)
                .exposed(SWXPlayerHandleURLSelector, &TShowLinkDelegate::handle);
            return true;
        }();
        (void)registered;
        // Switched before any player is made, so that the movie on slide two never reaches a real
        // engine.
        OBPlaybackEngine::setUsesFakeEngine(true);
        layer = UXLayer::make();
        layer->setBounds({{0, 0}, {320, 240}});
    }
    // Undoes the switch and forgets the recorded descriptions, so the next test starts without
    // them.
    void TearDown() override {
        UXToolkitTest::TearDown();
        OBFakePlaybackEngine::forgetDescriptions();
        OBPlaybackEngine::setUsesFakeEngine(false);
    }
    // The player made through both factories, over the bundle written.
    Ref<SWXZinjoPlayerController> player(const std::vector<Slide>& slides) {
        // Kept in the fixture because the document and player are made from this bundle and the
        // test goes on using them.
        bundle = OBBundle::bundleWithPath(writeShow(folder, slides));
        Ref<OBObject> document = SWXDocumentFactory::createDocumentWithSWXBundle(bundle.get());
        // Shows that the factory chose the newer format; the cast below checks the same for the
        // controller.
        EXPECT_TRUE(obCast<SWXZinjoDocument>(document));
        Ref<OBObject> made = SWXPlayer::createPlayerWithSWXDocument_bundle_layer(document.get(), bundle.get(), layer.get());
        Ref<SWXZinjoPlayerController> p = obCast<SWXZinjoPlayerController>(made);
        EXPECT_TRUE(p);
        return p;
    }
    // Needs a current slide, so it is not for the empty show.
    static uint64_t eventIndex(SWXZinjoPlayerController* p) { return p->session()->currentSlide()->curentEventIndex(); }
    // The colour of the page picture shown, as its red, green and blue at the centre.
    std::string pageColour() {
        // With no sublayers nothing has been drawn, which is told apart from a page that has no
        // picture.
        if (layer->sublayers().empty()) return "none";
        UXLayer* page = layer->sublayers().front().get();
        Ref<GFImage> image = obCast<GFImage>(page->contents());
        if (!image) return "no image";
        const GFPixel c = image->pixelAt(image->width() / 2, image->height() / 2);
        // Each channel above 128 adds its letter: a red page gives "r", a white one "rgb" and a
        // black one an empty string. The slides of threeSlides show as "r", "g" and "b" in order.
        return std::string(c.red > 128 ? "r" : "") + (c.green > 128 ? "g" : "") + (c.blue > 128 ? "b" : "");
    }

    // Declared first and so destroyed last, after the bundle that reads from it.
    SWXTestFolder folder;
    Ref<OBBundle> bundle;
    Ref<UXLayer> layer;
};

}  // namespace

TEST_F(SWXZinjoPlayerControllerTest, ANewerShowPlaysEveryEventAndComesBackPreparedOnItsFirstSlide) {
    Ref<SWXZinjoPlayerController> p = player(threeSlides());
    ASSERT_TRUE(p);
    // The member starts as false, so the true seen here was set while the player was being made.
    EXPECT_TRUE(p->allowsShowToEndInternally());
    EXPECT_EQ(p->playbackState(), SWXZinjoPlaybackStateStopped);
    EXPECT_TRUE(p->isTransitioningToStop());
    p->prepareWithEndShowHandler(nullptr);
    EXPECT_EQ(p->playbackState(), SWXZinjoPlaybackStatePrepared);
    EXPECT_EQ(pageColour(), "r");
    EXPECT_EQ(p->transportControlSlaveCount(), 3u);
    EXPECT_FALSE(p->transportControlSlaveCanGotoPrev());
    p->playPreparedShow();
    EXPECT_TRUE(p->isPlaying());

    // A tap during the event waits for its end, then plays the next event at once.
    p->gotoNextEvent();
    // The trigger starts the event within the call, so no pump is needed before the check.
    EXPECT_EQ(p->playbackState(), SWXZinjoPlaybackStateAnimating);
    EXPECT_TRUE(p->isAnimating());
    OBTestPump::runFor(0.5);
    // Half a second into an event of 1 s, so the trigger has to wait.
    p->gotoNextEvent();
    EXPECT_TRUE(p->queuedTrigger());
    // 1.1 s in all: the first event ended at about 1 s and the waiting trigger started the second,
    // which still has about 0.4 s to run.
    OBTestPump::runFor(0.6);
    EXPECT_EQ(eventIndex(p.get()), 1u);
    EXPECT_EQ(p->playbackState(), SWXZinjoPlaybackStateAnimating);
    EXPECT_FALSE(p->queuedTrigger());

    // Its end moves to slide two, whose first event is automatic and plays by itself.
    OBTestPump::runFor(0.6);
    EXPECT_EQ(p->transportControlSlaveIndex(), 1u);
    EXPECT_EQ(pageColour(), "g");
    // About 1.7 s in: the second event ended near 1.5 s, and the automatic one on slide two runs
    // until about 2 s.
    EXPECT_EQ(p->playbackState(), SWXZinjoPlaybackStateAnimating);
    EXPECT_TRUE(p->transportControlSlaveCanGotoPrev());
    OBTestPump::runFor(0.6);
    EXPECT_EQ(eventIndex(p.get()), 1u);
    // The movie event is not automatic, so it is drawn and waits in Playing for a trigger.
    EXPECT_EQ(p->playbackState(), SWXZinjoPlaybackStatePlaying);

    // The movie holds the slide until the next tap.
    p->gotoNextEvent();
    OBTestPump::runFor(0.5);
    SWXZinjoSlide* two = p->session()->currentSlide();
    ASSERT_TRUE(two->containsMovie());
    // The event has ended, but the controller does not move on while the slide contains a movie.
    EXPECT_EQ(p->playbackState(), SWXZinjoPlaybackStateEventFinished);
    EXPECT_EQ(p->transportControlSlaveIndex(), 1u);
    p->pauseMediaPlayback();
    // p_triggerEvent returns right after resuming, so the index stays at 1; only the next trigger
    // makes the step.
    p->gotoNextEvent();
    EXPECT_FALSE(two->mediaPlaybackIsPaused()) << "a tap over paused media only resumes them";
    EXPECT_EQ(p->transportControlSlaveIndex(), 1u);
    p->gotoNextEvent();
    EXPECT_EQ(p->transportControlSlaveIndex(), 2u);
    EXPECT_EQ(pageColour(), "b");
    // One trigger both left slide two and started the event on slide three.
    EXPECT_EQ(p->playbackState(), SWXZinjoPlaybackStateAnimating);

    // After the last event: slide one again, prepared.
    OBTestPump::runFor(0.6);
    // The end found neither a next event nor a next slide, so p_moveOn went back to the start.
    EXPECT_EQ(p->transportControlSlaveIndex(), 0u);
    EXPECT_EQ(eventIndex(p.get()), 0u);
    EXPECT_EQ(p->playbackState(), SWXZinjoPlaybackStatePrepared);
    EXPECT_FALSE(p->isPlaying());
    EXPECT_EQ(pageColour(), "r");

    p->endshow();
    EXPECT_EQ(p->playbackState(), SWXZinjoPlaybackStateStopped);
    // Removes the layers only because endshow has already brought the state to Stopped.
    p->tearDownShow();
    EXPECT_TRUE(layer->sublayers().empty());
}

TEST_F(SWXZinjoPlayerControllerTest, LinksJumpToATaggedSlideReturnToThePreviousOneOrGoToTheDelegate) {
    Ref<SWXZinjoPlayerController> p = player(threeSlides());
    // The controller holds its delegate weakly, so this reference has to last for the whole test.
    Ref<TShowLinkDelegate> delegate = adopt(new TShowLinkDelegate());
    p->setSwxPlayerControllerDelegate(delegate.get());
    EXPECT_FALSE(p->handleTouchAtLocation({10, 10})) << "not prepared";
    p->prepareWithEndShowHandler(nullptr);
    p->playPreparedShow();
    ASSERT_EQ(p->hyperlinksRectArray().array().size(), 3u);

    // No link lies under the point, so the touch is left to the caller.
    EXPECT_FALSE(p->handleTouchAtLocation({80, 80}));
    EXPECT_TRUE(p->handleTouchAtLocation({110, 110}));
    ASSERT_EQ(delegate->urls, std::vector<std::string>{"https://example.org/book/page"});
    EXPECT_EQ(delegate->players.front(), p.get());

    // A tag with no transition animates nothing and the show stays.
    EXPECT_TRUE(p->handleTouchAtLocation({210, 10}));
    OBTestPump::runFor(1);
    EXPECT_EQ(p->transportControlSlaveIndex(), 0u);

    // "?slideid=" plays its transition, then lands on the tagged slide.
    EXPECT_TRUE(p->handleTouchAtLocation({10, 10}));
    // 0.3 s is inside the 0.5 s transition; the 0.4 s that follow bring it to 0.7 s, past its end.
    OBTestPump::runFor(0.3);
    EXPECT_EQ(p->transportControlSlaveIndex(), 0u) << "the transition still runs";
    OBTestPump::runFor(0.4);
    EXPECT_EQ(p->transportControlSlaveIndex(), 2u);
    EXPECT_EQ(pageColour(), "b");
    // The event on slide three is not automatic, so the jump ends in Playing and not in Animating.
    EXPECT_EQ(p->playbackState(), SWXZinjoPlaybackStatePlaying);

    // "?slide=previous" goes back to the slide shown before, not to the one before in order.
    EXPECT_TRUE(p->handleTouchAtLocation({10, 10}));
    // The slide before in order would be index 1; index 0 shows that the jump was remembered.
    EXPECT_EQ(p->transportControlSlaveIndex(), 0u);
    EXPECT_EQ(pageColour(), "r");
}

TEST_F(SWXZinjoPlayerControllerTest, TheTransportBarStepsSlidesAndIsToldOfEveryStep) {
    Ref<SWXZinjoPlayerController> p = player(threeSlides());
    int announced = 0;
    // Filtered by this player, so announcements of other controllers are not counted. The count is
    // read directly after each step with no pump between, so delivery has to happen within the
    // post.
    Ref<OBObject> observer = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        std::string(kRVWTransportControlSlaveDidUpdateNotification), p.get(), nullptr, [&](OBNotification*) { ++announced; });
    p->prepareWithEndShowHandler(nullptr);
    p->playPreparedShow();
    EXPECT_TRUE(p->transportControlSlaveCanGotoFirst());
    EXPECT_FALSE(p->transportControlSlaveCanGotoLast());
    EXPECT_TRUE(p->transportControlSlaveCanGotoNext());

    p->transportControlSlaveGotoPrev();  // not on slide one
    EXPECT_EQ(p->transportControlSlaveIndex(), 0u);
    // The refused step back is announced all the same.
    EXPECT_EQ(announced, 1);
    p->gotoNextSlide();
    // Leaves slide two while its automatic event is running.
    p->gotoNextSlide();
    EXPECT_EQ(p->transportControlSlaveIndex(), 2u);
    p->gotoNextSlide();  // at the last slide nothing
    EXPECT_EQ(p->transportControlSlaveIndex(), 2u);
    // Slide steps made directly on the controller do not announce; only the transport methods and
    // the end of an event do.
    EXPECT_EQ(announced, 1);
    p->transportControlSlaveGotoPrev();
    EXPECT_EQ(announced, 2);
    EXPECT_EQ(p->transportControlSlaveIndex(), 1u);
    EXPECT_EQ(p->playbackState(), SWXZinjoPlaybackStatePlaying) << "going back triggers no automatic event";
    p->transportControlSlaveGotoLast();
    EXPECT_EQ(p->transportControlSlaveIndex(), 1u);
    p->transportControlSlaveGotoFirst();
    EXPECT_EQ(p->transportControlSlaveIndex(), 0u);
    EXPECT_EQ(p->playbackState(), SWXZinjoPlaybackStatePrepared);
    // Two steps back, one to the last slide and one to the first make four, although only two of
    // them changed the slide.
    EXPECT_EQ(announced, 4);

    // Back by events: from the second event of slide one to its first, then nothing before it.
    p->gotoNextEvent();
    // Just past the 1 s event. With no trigger waiting, the controller draws the second event and
    // does not start it.
    OBTestPump::runFor(1.1);
    EXPECT_EQ(eventIndex(p.get()), 1u);
    p->gotoPreviousEvent();
    EXPECT_EQ(eventIndex(p.get()), 0u);
    // At event 0 of slide 0 there is no earlier event and no earlier slide, so the call changes
    // nothing.
    p->gotoPreviousEvent();
    EXPECT_EQ(p->transportControlSlaveIndex(), 0u);
    // The block refers to the local counter, so it must be gone before the test returns.
    OBNotificationCenter::defaultCenter()->removeObserver(observer.get());
}

// Here currentSlide gives no slide, so every call below takes the branch for a missing slide or
// event.
TEST_F(SWXZinjoPlayerControllerTest, AShowWithoutSlidesDrawsNothingAndCountsNone) {
    Ref<SWXZinjoPlayerController> p = player({});
    p->prepareWithEndShowHandler(nullptr);
    // The state still becomes Playing, so the touch below is refused for want of an event and not
    // because of the state.
    p->playPreparedShow();
    p->gotoNextEvent();
    p->gotoPreviousEvent();
    EXPECT_FALSE(p->handleTouchAtLocation({10, 10}));
    EXPECT_TRUE(layer->sublayers().empty());
    EXPECT_EQ(p->transportControlSlaveCount(), 0u);
    // The comparison is 0 < 0, so the transport bar offers no next step.
    EXPECT_FALSE(p->transportControlSlaveCanGotoNext());
    EXPECT_TRUE(p->hyperlinksRectArray().isNull());
}
