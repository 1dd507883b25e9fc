/*
 * Plays small shows built in code through the controller and checks the session's indexes, state
 * and status together with the layers that end up on screen. The simpler tests use dictionaries
 * made by event() and show(), while the movie, thumbnail and GL tests write a show to a temporary
 * folder and load it as a bundle. Time passes only where OBTestPump runs, so the waits are chosen
 * to fall inside or after a known animation. Several tests switch global settings, such as the
 * fake media engine or the GL display, and set them back before they end.
 */
#include "app/textbook/slideshows/CASWXPlayerController.h"

#include "app/textbook/slideshows/CASWXSession.h"
#include "app/textbook/slideshows/SWXDocument.h"
#include "app/textbook/slideshows/SWXEvent.h"
#include "app/textbook/slideshows/SWXGLTransitionRenderer.h"
#include "app/textbook/slideshows/SWXLegacyShowTesting.h"
#include "app/textbook/slideshows/SWXMovie.h"
#include "app/textbook/slideshows/SWXGLTransitionRenderer.h"
#include "app/textbook/slideshows/animations/transitions/SWTransitionWipe.h"
#include "app/textbook/slideshows/animations/transitions/SWWipeDataBuffer.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/media/OBFakePlaybackEngine.h"
#include "platform/media/OBPlaybackEngine.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/draw/geometry/GFAffineTransform.h"
#include "platform/frameworks/rvreading/gl/RVDGLLayer.h"
#include "platform/gl/GLContext.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"
#include "platform/ui/accessibility/UXAccessibilityValidationTesting.h"

namespace {

// One object per event, faded in over `seconds`; the last event is the show's final picture.
OBValue event(const std::string& texture, double seconds, bool automatic = false) {
    // Both the action and the animation around it get the same length, so the event is over after
    // `seconds`.
    OBValue fade = OBValue::dictionary({{"texture", OBValue(texture)},
                                        {"action", OBValue("opacity")},
                                        {"duration", OBValue(seconds)},
                                        {"from", OBValue::dictionary({{"scalar", OBValue(0.0)}})},
                                        {"to", OBValue::dictionary({{"scalar", OBValue(1.0)}})}});
    OBValue animation = OBValue::dictionary({{"effect", OBValue("fade")},
                                             {"beginTime", OBValue(0.0)},
                                             {"duration", OBValue(seconds)},
                                             {"textures", OBValue::array({OBValue(texture)})},
                                             {"actions", OBValue::array({fade})}});
    // The layer's opacity is the product of the two numbers, 0.8 * 0.5 = 0.4, which the first test
    // expects before the fade starts.
    OBValue state = OBValue::dictionary({{"texture", OBValue(texture)}, {"opacity", OBValue(0.8)},
                                         {"opacityMultiplier", OBValue(0.5)}, {"zIndex", OBValue(2.0)}});
    // Automatic play belongs to the event that starts by itself, not to the one before it; show()
    // sets it on event 1.
    return OBValue::dictionary({{"automaticPlay", OBValue(automatic)},
                                {"eventInitialStates", OBValue::array({state})},
                                {"eventAnimations", OBValue::array({animation})}});
}

// Two slides: event 0 on slide 0, events 1 and 2 on slide 1.
OBValue show(bool looping, bool secondAutomatic = false) {
    // The navigator entries give the first event of each slide, 0 and 1. Event 2 has no entry and
    // so falls to slide 1, the slide that began last before it.
    return OBValue::dictionary({
        {"slideCount", OBValue(2)},
        {"pageCount", OBValue(2)},
        {"loopSlideshow", OBValue(looping)},
        {"navigatorEvents", OBValue::array({OBValue::dictionary({{"eventIndex", OBValue(0)}}),
                                            OBValue::dictionary({{"eventIndex", OBValue(1)}})})},
        {"textures", OBValue::dictionary({{"title", OBValue::dictionary({{"width", OBValue(200)}, {"height", OBValue(100)}})},
                                           {"badge", OBValue::dictionary({{"width", OBValue(40)}, {"height", OBValue(40)}})},
                                           {"tilted", OBValue::dictionary({{"width", OBValue(40)}, {"height", OBValue(40)}})}})},
        {"eventTimelines", OBValue::array({event("title", 1), event("body", 0.5, secondAutomatic), event("end", 1)})},
    });
}

// Holds the document and the show layer for the controller under test. Both are replaced on each
// call of player(), so a test with two players finds the second one's document in the member.
class CASWXPlayerControllerTest : public UXToolkitTest {
protected:
    Ref<CASWXPlayerController> player(bool looping, bool secondAutomatic = false) {
        document = SWXDocument::makeWithSWXBundle_swxDictionary(nullptr, show(looping, secondAutomatic));
        document->setIsLegacy(true);
        layer = UXLayer::make();
        layer->setBounds({{0, 0}, {1024, 768}});
        return CASWXPlayerController::makeWithSWXDocument_showLayer(document.get(), layer.get());
    }
    // The event's layers carry their texture's name, so the list tells which event is on screen,
    // for example "title" for event 0 and "body" for event 1.
    std::vector<std::string> shownTextures() const {
        std::vector<std::string> names;
        for (const auto& l : layer->sublayers()) names.push_back(l->name());
        return names;
    }
    Ref<SWXDocument> document;
    Ref<UXLayer> layer;
};

}  // namespace

// Walks one show from prepare to teardown with three events of 1, 0.5 and 1 seconds, of which the
// last stays a still picture. Along the way it covers a second prepare, taps during an animation,
// a tap on the last event and a repeated endshow.
TEST_F(CASWXPlayerControllerTest, TapsStepTheEventsAndTheEndShowHandlerRunsOnceWhenTheShowEnds) {
    Ref<CASWXPlayerController> c = player(false);
    int ended = 0;
    c->prepareWithEndShowHandler([&] { ++ended; });
    EXPECT_EQ(c->session()->playbackState(), CASWXPlaybackStatePrepared);
    EXPECT_EQ(c->session()->playbackStatus(), CASWXPlaybackStatusReady);
    ASSERT_EQ(shownTextures(), std::vector<std::string>{"title"});
    // From the event's initial state, 0.8 * 0.5, as no animation has run yet.
    EXPECT_FLOAT_EQ(layer->sublayers()[0]->opacity(), 0.4f);
    EXPECT_EQ(layer->sublayers()[0]->bounds().size, (GFSize{200, 100}));
    c->prepareWithEndShowHandler([&] { ended += 100; });  // not stopped: nothing

    c->playPreparedShow();
    EXPECT_TRUE(c->isPlaying());
    // Event 0 is not automatic, so playPreparedShow left it at ready and this tap is what starts
    // its fade.
    c->gotoNextEvent();
    EXPECT_TRUE(c->isAnimating());
    EXPECT_EQ(c->session()->playbackStatus(), CASWXPlaybackStatusAnimating);
    c->gotoNextEvent();  // queued while busy, once however often
    c->gotoNextEvent();
    EXPECT_EQ(c->session()->currentEventIndex(), 0u);

    // The queued tap starts the next event as soon as the first is over.
    OBTestPump::runFor(1.1);
    // The wait of 1.1 seconds outlasts the first fade of 1 second but not the second one of 0.5,
    // so event 1 is caught while it animates.
    EXPECT_EQ(c->session()->currentEventIndex(), 1u);
    EXPECT_EQ(shownTextures(), std::vector<std::string>{"body"});
    EXPECT_TRUE(c->isAnimating());
    // The trail holds slides, not events: the step from event 0 to event 1 left slide 0.
    EXPECT_EQ(c->session()->breadCrumbTrail(), std::vector<uint64_t>{0});

    // With no tap waiting, the finished event moves the show on to its final picture, which never animates.
    OBTestPump::runFor(0.6);
    EXPECT_EQ(c->session()->currentEventIndex(), 2u);
    EXPECT_EQ(c->session()->playbackStatus(), CASWXPlaybackStatusReady);
    // Index 2 is the last of three, so the trigger neither animates nor wraps, as this show does
    // not loop.
    c->gotoNextEvent();
    EXPECT_FALSE(c->isAnimating());
    EXPECT_EQ(c->session()->currentEventIndex(), 2u);
    EXPECT_FALSE(c->transportControlSlaveCanGotoNext());
    // Reaching the last picture does not end the show; that takes endshow, as the following steps
    // show.
    EXPECT_EQ(ended, 0);

    // Ending runs the handler once and, with one given, leaves the picture up for the caller.
    c->endshow();
    // The second call finds the state at ending and returns, so the handler is not run again.
    c->endshow();
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(c->isTransitioningToStop());
    EXPECT_EQ(shownTextures(), std::vector<std::string>{"end"});
    // The state is still ending here because the handler given above does not tear the show down;
    // only this call empties the layer.
    c->tearDownShow();
    EXPECT_EQ(c->session()->playbackState(), CASWXPlaybackStateStopped);
    EXPECT_TRUE(layer->sublayers().empty());
}

// Here event 1 is automatic and the end-show handler is empty. One tap has to carry the show to
// its last picture, and endshow has to reach stopped without help from the caller.
TEST_F(CASWXPlayerControllerTest, AnAutomaticEventChainsWithoutATapAndAShowWithoutAHandlerTearsItselfDown) {
    Ref<CASWXPlayerController> c = player(false, true);
    int updates = 0;
    // Observing with the controller as the object counts the announcements of this player and of
    // no other.
    Ref<OBObject> token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        kRVWTransportControlSlaveDidUpdateNotification, c.get(), nullptr, [&](OBNotification*) { ++updates; });
    c->prepareWithEndShowHandler(nullptr);
    c->playPreparedShow();
    c->gotoNextEvent();
    OBTestPump::runFor(1.1);
    // Event 0's end found an automatic next event, so p_animationEnded fired a trigger on the
    // following turn, which stepped on and started event 1.
    EXPECT_EQ(c->session()->currentEventIndex(), 1u) << "the automatic event started by itself";
    EXPECT_TRUE(c->isAnimating());
    OBTestPump::runFor(0.6);
    EXPECT_EQ(c->session()->currentEventIndex(), 2u);
    // One announcement comes from the end of event 0 and one from the end of event 1. Starting the
    // show and a plain gotoNextEvent announce nothing.
    EXPECT_EQ(updates, 2);
    c->endshow();
    // With no handler, endshow calls tearDownShow itself, so the state passes through ending to
    // stopped within the one call.
    EXPECT_EQ(c->session()->playbackState(), CASWXPlaybackStateStopped);
    EXPECT_TRUE(layer->sublayers().empty());
    // The block refers to a local counter, so it must not outlive the test.
    OBNotificationCenter::defaultCenter()->removeObserver(token.get());
}

// Drives the session directly, without rendering or animating. The first half checks wrapping and
// the slide last left in a looping show, the second half the hard ends of a show that plays once,
// and the last part how the document counts and maps its slides.
TEST_F(CASWXPlayerControllerTest, TheSessionStepsWrapsAndRemembersTheSlidesLeft) {
    Ref<CASWXPlayerController> looping = player(true);
    CASWXSession* s = looping->session();
    EXPECT_TRUE(s->decrementCurrentEventIndex()) << "a looping show steps back from event 0 to the last";
    EXPECT_EQ(s->currentEventIndex(), 2u);
    // From the last event, index 2, a looping show goes on to 0.
    EXPECT_EQ(s->nextEventIndexAfterCurrent(), 0u);
    // Stepping back from event 0 to event 2 left slide 0 for slide 1, so slide 0 is the one to
    // return to.
    EXPECT_EQ(s->previousSlideIndex(), 0u);
    s->setEventIndex_skipBreadCrumb(0, false);
    // The jump from event 2 to event 0 left slide 1, which is now the answer.
    EXPECT_EQ(s->previousSlideIndex(), 1u);
    s->setEventIndex_skipBreadCrumb(7, false);  // past the end: nothing
    EXPECT_EQ(s->currentEventIndex(), 0u);

    Ref<CASWXPlayerController> once = player(false);
    // The pointer now refers to the second player's session; the fixture's document changed with
    // it, and the checks on the document below read that one.
    s = once->session();
    EXPECT_FALSE(s->decrementCurrentEventIndex());
    // The two steps go from 0 to 1 and from 1 to 2; the third has nowhere to go and must leave the
    // position alone.
    ASSERT_TRUE(s->incrementCurrentEventIndex());
    ASSERT_TRUE(s->incrementCurrentEventIndex());
    EXPECT_FALSE(s->incrementCurrentEventIndex()) << "no event after the last of a show that does not loop";
    EXPECT_EQ(s->nextEventIndexAfterCurrent(), CASWXSession::noEventIndex);
    EXPECT_EQ(s->nextEvent(), nullptr);
    // Of the two steps only the one from event 0 to event 1 changed the slide, so slide 0 is
    // recorded once and slide 1 not at all.
    EXPECT_EQ(s->breadCrumbTrail(), std::vector<uint64_t>{0});

    // The document's counts and slide map.
    EXPECT_EQ(document->eventCount(), 3u);
    EXPECT_EQ(document->slideIndexForEventIndex(2), 1u);
    // Slide 5 does not exist in a show of two slides, and such a slide maps to event 0.
    EXPECT_EQ(document->eventIndexForSlideIndex(5), 0u);
    // The slide count is far above the limit and there is no page count, so one document shows
    // both the cap and the missing events.
    Ref<SWXDocument> huge = SWXDocument::makeWithSWXBundle_swxDictionary(
        nullptr, OBValue::dictionary({{"slideCount", OBValue(250000)}, {"eventTimelines", OBValue::array({event("a", 1)})}}));
    EXPECT_EQ(huge->slideCount(), SWXDocument::maximumSlideCount);
    EXPECT_EQ(huge->eventCount(), 0u) << "no page count, no events";
    // A value that is not a dictionary still gives a document, just one without events.
    EXPECT_EQ(SWXDocument::makeWithSWXBundle_swxDictionary(nullptr, OBValue("not an object"))->eventCount(), 0u);
}

// Tests events outside a show's normal course: which hyperlink a point hits, an event that has
// nothing to animate, and where layers are placed and turned. It ends with the transport control
// stepping back by slides.
TEST_F(CASWXPlayerControllerTest, EventsAnswerHyperlinksAndFinishAtOnceWithoutAnimations) {
    auto rect = [](double x, double y, double w, double h) {
        return OBValue::dictionary({{"x", OBValue(x)}, {"y", OBValue(y)}, {"width", OBValue(w)}, {"height", OBValue(h)}});
    };
    // The rectangles overlap in the square from 50 to 100 on both axes, which is where the first
    // of the three points lies.
    Ref<SWXEvent> e = SWXEvent::makeWithDictionary(OBValue::dictionary({{"hyperlinks", OBValue::array({
        OBValue::dictionary({{"targetRectangle", rect(0, 0, 100, 100)}, {"url", OBValue("?slide=2")}}),
        OBValue::dictionary({{"targetRectangle", rect(50, 50, 100, 100)}, {"url", OBValue("?action=retreat")}}),
    })}}));
    EXPECT_EQ(e->hyperlinkAtLocation({75, 75}), "?action=retreat") << "the later wins where they overlap";
    EXPECT_EQ(e->hyperlinkAtLocation({10, 10}), "?slide=2");
    EXPECT_EQ(e->hyperlinkAtLocation({500, 500}), "");
    EXPECT_EQ(e->hyperlinksRectArray().array().size(), 2u);

    Ref<CASWXPlayerController> c = player(false);
    int finished = 0;
    // No pump runs before the check, so the handler has to be called from within
    // animateEventWithSession. The controller relies on the same behaviour when it sets the
    // handler and the status before starting an event.
    e->setAnimationEndHandler([&] { ++finished; });
    e->renderEventWithSession(c->session());
    e->animateEventWithSession(c->session());
    EXPECT_EQ(finished, 1);

    // Objects turn about their centre of emphasis: the middle by default, else the given point plus 1.
    auto numbers = [](std::initializer_list<double> values) {
        OBArray a;
        for (double v : values) a.push_back(OBValue(v));
        return OBValue(std::move(a));
    };
    // The three states cover no emphasis at all, a list of six numbers, which is one too short,
    // and a full list of seven, whose last number is the angle.
    Ref<SWXEvent> placed = SWXEvent::makeWithDictionary(OBValue::dictionary({{"eventInitialStates", OBValue::array({
        OBValue::dictionary({{"texture", OBValue("title")}}),
        OBValue::dictionary({{"texture", OBValue("badge")}, {"rotationEmphasis", numbers({9, 19, 0, 0, 0, 0})}}),
        OBValue::dictionary({{"texture", OBValue("tilted")}, {"rotationEmphasis", numbers({9, 19, 0, 0, 0, 0, 0.5})}}),
    })}}));
    placed->renderEventWithSession(c->session());
    UXLayer* title = placed->layerForTextureName("title");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->anchorPoint(), (GFPoint{0.5, 0.5}));
    // The title is 200 by 100, so its middle lies at (100, 50), and the translation puts the
    // layer's top left corner at the origin.
    EXPECT_EQ(title->affineTransform(), GFAffineTransformMakeTranslation(100, 50));
    EXPECT_EQ(placed->layerForTextureName("badge")->affineTransform(), GFAffineTransformMakeTranslation(20, 20))
        << "six numbers are not a rotation";
    UXLayer* tilted = placed->layerForTextureName("tilted");
    // The given point (9, 19) plus 1 is (10, 20), and in a badge of 40 by 40 that makes an anchor
    // of (0.25, 0.5).
    EXPECT_EQ(tilted->anchorPoint(), (GFPoint{10.0 / 40, 20.0 / 40}));
    // The turn of 0.5 comes first and the move to (10, 20) second; the other way round the move
    // itself would be turned.
    EXPECT_EQ(tilted->affineTransform(),
              GFAffineTransformConcat(GFAffineTransformMakeRotation(0.5), GFAffineTransformMakeTranslation(10, 20)));

    // A "?slide=" link jumps to the slide's first event.
    c->prepareWithEndShowHandler(nullptr);
    c->gotoEventIndex(2);
    // The events made by event() have no hyperlinks, so no point can hit one.
    EXPECT_FALSE(c->handleTouchAtLocation({10, 10})) << "no hyperlink there";
    EXPECT_EQ(c->transportControlSlaveIndex(), 1u);
    c->transportControlSlaveGotoPrev();
    // Event 2 is the second event of slide 1, so the step back goes to event 1.
    EXPECT_EQ(c->session()->currentEventIndex(), 1u) << "the start of the slide first";
    c->transportControlSlaveGotoPrev();
    // Event 1 is already the first of its slide, so this step goes to slide 0.
    EXPECT_EQ(c->session()->currentEventIndex(), 0u);
}

// Runs the accessibility layer's checks over the classes and methods of the player, then takes one
// method away to see that the run notices. A renamed method or a changed signature shows up here.
TEST_F(CASWXPlayerControllerTest, TheValidationRowsPassAndARemovedMemberIsReportedOnce) {
    using C = UXValidationCheck;
    // The last column is the type encoding in Objective-C's manner: v is no result, B a bool, Q an
    // unsigned 64-bit number and @ an object, followed by @: for the receiver and the selector and
    // then the arguments. A row has to change together with its method's signature.
    const std::vector<UXValidationCheck> rows = {
        {C::Exists, "CASWXPlayerController"}, {C::Exists, "CASWXSession"}, {C::Exists, "SWXEvent"},
        {C::Complete, "CASWXPlayerController", "prepareWithEndShowHandler:", "v@:@?"},
        {C::Complete, "CASWXPlayerController", "session", "@@:"},
        {C::Complete, "CASWXPlayerController", "isPlaying", "B@:"},
        {C::Complete, "CASWXPlayerController", "handleTouchAtLocation:", "B@:{GFPoint=dd}"},
        {C::Complete, "CASWXPlayerController", "transportControlSlaveIndex", "Q@:"},
        {C::Complete, "CASWXSession", "currentEvent", "@@:"},
        {C::Complete, "CASWXSession", "nextEvent", "@@:"},
        {C::Complete, "CASWXSession", "playbackStatus", "i@:"},
        {C::Complete, "CASWXSession", "visibleEventIndex", "Q@:"},
        {C::Complete, "SWXEvent", "isAnimating", "B@:"},
        {C::Complete, "SWXEvent", "isAutomatic", "B@:"},
        {C::Complete, "SWXEvent", "hyperlinkAtLocation:", "@@:{GFPoint=dd}"},
        {C::Complete, "SWXEvent", "animationDidStop:finished:", "v@:@B"},
        {C::Exists, "SWXAnimationRegistry"}, {C::Exists, "SWXEventAnimationDelegate"}, {C::Exists, "SWXDocument"},
        {C::Complete, "SWXEvent", "containsMovie", "B@:"},
        {C::Complete, "SWXEvent", "isMoviePlaying", "B@:"},
        {C::Complete, "SWXEvent", "p_movieEndCallback:", "v@:@"},
        {C::Complete, "SWXEvent", "p_glAnimationEndCallback", "v@:"},
        {C::Complete, "CASWXPlayerController", "showThumbnail", "v@:"},
        {C::Complete, "CASWXPlayerController", "isBackgroundSoundPlaying", "B@:"},
        {C::Complete, "CASWXSession", "animationRegistry", "@@:"},
        {C::Complete, "SWXAnimationRegistry", "containsEffect:", "B@:@"},
        {C::Complete, "SWXDocument", "newImageForTextureName:", "@@:@"},
        {C::Complete, "SWXDocument", "thumbnailImage", "@@:"},
    };
    Ref<OBUserDefaults> prefs = OBUserDefaults::makeWithSuiteName(std::string(UXAccessibilityPreferenceDomain));
    prefs->setBool(true, "ReportValidationErrors");
    std::vector<std::string> reports = UXValidationRun::run(rows);
    // The message is built only when the check fails, so front() is not read from an empty list.
    EXPECT_TRUE(reports.empty()) << reports.front();

    // Taking a member away (the runtime's note that C++ callers would not hear a replacement is expected).
    OBClass* event = obClassNamed("SWXEvent");
    OBAssertionCapture notes;
    // The replacement is null, and the old implementation comes back as the result so that it can
    // be put in again.
    const OBImp* own = event->replaceMethod(obSel("isAutomatic"), nullptr);
    reports = UXValidationRun::run(rows);
    // Put back before the assertions below, because a failing ASSERT leaves the test at once and
    // later tests would find the class without its method.
    event->replaceMethod(obSel("isAutomatic"), own);
    // One row names isAutomatic, so one report is due.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("SWXEvent isAutomatic"), std::string::npos) << reports[0];
    prefs->setBool(false, "ReportValidationErrors");
}

// Movies through the player on the fake engine: a movie that ends by itself holds its event finished on its last
// frame until the next tap; one that cannot play does not hold the show; the soundtrack pauses and resumes.
TEST_F(CASWXPlayerControllerTest, MovieEventsAndTheSoundtrack) {
    using namespace swxlegacy;
    // The switch is global, so it is set back at the end of the test, together with the
    // descriptions registered for the files.
    OBPlaybackEngine::setUsesFakeEngine(true);
    SWXTestFolder folder;
    Show s;
    // The clip and the broken movie each have a still picture beside the movie file, while the
    // music has a file and no picture.
    s.textures = {texture("page", "page.png", 400, 300, 0xFFFFFF), texture("clip", "clip.png", 160, 90, 0x0000FF, "clip.mov"),
                  texture("broken", "broken.png", 160, 90, 0x0000FF, "broken.mov"), texture("music", "", 0, 0, 0, "sound.ogg")};
    // Event 0 plays the good clip, event 1 the one that fails, event 2 is a plain fade of 0.2
    // seconds, and event 3 is the final picture.
    s.events = {event({state("page"), state("clip")}, {movieStart(0)}), event({state("page"), state("broken")}, {movieStart(0)}),
                event({state("page")}, {fade("page", 0.2)}), event({state("page")}, {})};
    s.firstEvents = {0, 1, 2};
    s.soundtrack = "music";
    const std::string path = writeShow(folder, s);
    // Tells the fake engine how a file behaves: ready after 0.1 seconds, then playing for its
    // duration, or failing with an error when `fails` is set. The file is known by its full URL,
    // so the show has to be written first.
    auto describe = [&](const char* file, double duration, bool fails) {
        OBFakeMediaDescription d;
        d.duration = duration;
        d.tracks = {{1, std::string(OBMediaTypeVideo), "", ""}};
        d.timeToReady = 0.1;
        if (fails) d.failure = OBError::make("test", 1, "unreadable");
        OBFakePlaybackEngine::describe(OBURL::fileURLWithPath(path + "/" + file)->absoluteString(), d);
    };
    describe("clip.mov", 1, false);
    describe("broken.mov", 1, true);
    Ref<OBBundle> bundle = OBBundle::bundleWithPath(path);
    document = SWXDocument::makeWithSWXBundle_swxDictionary(bundle.get(), swxlegacy::document(s));
    layer = UXLayer::make();
    layer->setBounds({{0, 0}, {400, 300}});
    Ref<CASWXPlayerController> c = CASWXPlayerController::makeWithSWXDocument_showLayer(document.get(), layer.get());
    c->setAllowsShowToEndInternally(true);
    c->prepareWithEndShowHandler(nullptr);
    c->playPreparedShow();
    // playPreparedShow makes the soundtrack, so it exists before the first tap.
    ASSERT_TRUE(c->soundTrack());
    OBTestPump::runFor(0.2);
    EXPECT_TRUE(c->isBackgroundSoundPlaying());
    EXPECT_EQ(c->soundTrack()->looping(), SWXMovie::LoopingNone);

    c->gotoNextEvent();
    // Half a second covers the 0.1 seconds to ready and leaves the one-second clip with more than
    // half of its length to go.
    OBTestPump::runFor(0.5);
    SWXEvent* movie = c->session()->currentEvent();
    ASSERT_TRUE(movie->isMoviePlaying());
    // One call has to reach both the event's movie and the soundtrack, and so does the resume
    // after it.
    c->pauseMediaPlayback();
    EXPECT_TRUE(movie->movie()->isPaused());
    EXPECT_TRUE(c->soundTrack()->isPaused());
    c->resumeMediaPlayback();
    EXPECT_FALSE(movie->movie()->isPaused());
    EXPECT_FALSE(c->soundTrack()->isPaused());
    // With the earlier 0.5 seconds this passes the end of the clip, which is due at about 1.1
    // seconds.
    OBTestPump::runFor(1);
    EXPECT_EQ(c->session()->playbackStatus(), CASWXPlaybackStatusFinished) << "the movie ended: its last frame stays";
    // The current event stays 0 because p_animationEnded does not step on after a movie event; the
    // visible index already names the event the tap will show.
    EXPECT_EQ(c->session()->currentEventIndex(), 0u);
    EXPECT_EQ(c->session()->visibleEventIndex(), 1u);

    // The next tap shows the next event and plays it; its movie fails, and the show goes on by itself.
    c->gotoNextEvent();
    // One tap both stepped on from the finished event 0 and started event 1.
    EXPECT_EQ(c->session()->currentEventIndex(), 1u);
    OBTestPump::runFor(0.5);
    // A failed movie ends its event like a finished one, and the event still counts as holding a
    // movie, so the show waits for a tap here too.
    EXPECT_EQ(c->session()->playbackStatus(), CASWXPlaybackStatusFinished);
    c->gotoNextEvent();
    EXPECT_EQ(c->session()->currentEventIndex(), 2u);
    OBTestPump::runFor(0.5);
    // Event 2 has no movie, so after its fade of 0.2 seconds the show moved on without a tap.
    EXPECT_EQ(c->session()->currentEventIndex(), 3u) << "the final picture";

    c->endshow();
    // stopAllAnimations lets go of the soundtrack, and without a handler the show is torn down in
    // the same call.
    EXPECT_FALSE(c->soundTrack());
    EXPECT_EQ(c->session()->playbackState(), CASWXPlaybackStateStopped);
    OBFakePlaybackEngine::forgetDescriptions();
    OBPlaybackEngine::setUsesFakeEngine(false);
}

// Shows the page first and the thumbnail second, so that a thumbnail laid over the event's layers
// instead of replacing them would be noticed.
TEST_F(CASWXPlayerControllerTest, TheThumbnailTakesTheShowsPlace) {
    using namespace swxlegacy;
    SWXTestFolder folder;
    Show s;
    // The thumbnail picture is 40 by 30, a tenth of the show's size, so the frame checked below
    // cannot come from the picture itself.
    s.textures = {texture("page", "page.png", 400, 300, 0xFFFFFF), texture("thumbnail", "thumb.png", 40, 30, 0xFF0000)};
    s.events = {event({state("page")}, {})};
    s.firstEvents = {0};
    Ref<OBBundle> bundle = OBBundle::bundleWithPath(writeShow(folder, s));
    document = SWXDocument::makeWithSWXBundle_swxDictionary(bundle.get(), swxlegacy::document(s));
    layer = UXLayer::make();
    layer->setBounds({{0, 0}, {400, 300}});
    Ref<CASWXPlayerController> c = CASWXPlayerController::makeWithSWXDocument_showLayer(document.get(), layer.get());
    c->prepareWithEndShowHandler(nullptr);
    c->showThumbnail();
    ASSERT_EQ(layer->sublayers().size(), 1u);
    UXLayer* thumbnail = layer->sublayers()[0].get();
    // The layer is centred on (200, 150) with the show layer's size, which makes its frame start
    // at the origin.
    EXPECT_EQ(thumbnail->frame(), (GFRect{{0, 0}, {400, 300}}));
    EXPECT_EQ(thumbnail->contents().get(), static_cast<OBObject*>(document->thumbnailImage()));
    // Guards the comparison above, which two null pointers would also pass.
    EXPECT_TRUE(document->thumbnailImage());
}

// A GL transition the registry knows plays through the GL transition renderer: its first frame at 0 drawn at once
// over the outgoing and incoming slides, percent 0 through the delay, the direction upgraded by the effect, and the
// show moving on at the end; torn down early, the show goes on without its end; without a display, the show goes on.
TEST_F(CASWXPlayerControllerTest, GLTransitionsPlayThroughTheRenderer) {
    using namespace swxlegacy;
    SWXTestFolder folder;
    Show s;
    s.textures = {texture("from", "from.png", 400, 300, 0xFF0000), texture("to", "to.png", 400, 300, 0x0000FF)};
    // Classic 21 is a wipe from right to left today.
    s.events = {event({state("from")}, {transition("orivane:wipe", "from", "to", 0.5, 21, 0.2)}), event({state("to")}, {})};
    s.firstEvents = {0, 1};
    Ref<OBBundle> bundle = OBBundle::bundleWithPath(writeShow(folder, s));
    document = SWXDocument::makeWithSWXBundle_swxDictionary(bundle.get(), swxlegacy::document(s));
    layer = UXLayer::make();
    layer->setBounds({{0, 0}, {400, 300}});
    // Makes a new controller on the same document and layer, and taps once so that the transition
    // starts. Preparing empties the layer, so nothing is left of the earlier run.
    auto play = [&] {
        Ref<CASWXPlayerController> c = CASWXPlayerController::makeWithSWXDocument_showLayer(document.get(), layer.get());
        c->prepareWithEndShowHandler(nullptr);
        c->playPreparedShow();
        c->gotoNextEvent();
        return c;
    };
    // The colour of the GL layer's frame at a point of the show.
    auto drawn = [&](RVDGLLayer* gl, size_t x, size_t y) -> std::string {
        auto* image = dynamic_cast<const GFImage*>(gl ? gl->contents().get() : nullptr);
        if (!image) return "none";
        // Points are given in the show's 400 by 300 and scaled to the image, whose pixel size may
        // differ: in an image 800 wide, x = 200 reads column 400.
        const GFPixel c = image->pixelAt(x * image->width() / 400, y * image->height() / 300);
        return std::string(c.red > 128 ? "r" : "") + (c.green > 128 ? "g" : "") + (c.blue > 128 ? "b" : "");
    };

    Ref<CASWXPlayerController> c = play();
    SWXEvent* e = c->session()->currentEvent();
    ASSERT_TRUE(e && e->renderer()) << "the registry's effect, through the renderer";
    // The renderer and its plugin are held here because they are looked at again after the
    // transition has ended and the event has been left.
    Ref<SWXGLTransitionRenderer> renderer(e->renderer());
    Ref<OBObject> plugin(renderer->plugin());
    auto* wipe = dynamic_cast<SWTransitionWipe*>(plugin.get());
    ASSERT_TRUE(wipe) << "the real wipe";
    ASSERT_TRUE(wipe->wipeDataBuffer()) << "begun";
    EXPECT_EQ(renderer->direction(), 12u) << "upgraded from classic 21 by the wipe";
    EXPECT_EQ(wipe->wipeDataBuffer()->direction(), 12u);
    EXPECT_EQ(renderer->percent(), 0) << "the first frame, at once";
    auto* gl = dynamic_cast<RVDGLLayer*>(layer->sublayers().back().get());
    ASSERT_TRUE(gl) << "the GL layer over the show";
    EXPECT_EQ(drawn(gl, 200, 150), "r") << "the outgoing slide";
    // The delay is 0.2 seconds, so at 0.15 the transition has not begun to move, although the
    // event already counts as animating.
    OBTestPump::runFor(0.15);
    EXPECT_EQ(renderer->percent(), 0) << "the delay holds 0";
    EXPECT_TRUE(c->isAnimating());
    // At 0.45 seconds in all, 0.25 of the 0.5 seconds have passed, about half. The bounds of 0.2
    // and 0.8 leave room for uneven timing.
    OBTestPump::runFor(0.3);
    ASSERT_GT(renderer->percent(), 0.2);
    ASSERT_LT(renderer->percent(), 0.8);
    // Five units from either edge: halfway through a wipe from the right, the right edge shows the
    // new slide and the left edge the old one.
    EXPECT_EQ(drawn(gl, 395, 150), "b") << "the incoming slide wiped in from the right";
    EXPECT_EQ(drawn(gl, 5, 150), "r");
    // Delay and transition take 0.7 seconds together, and by now 1.05 have passed.
    OBTestPump::runFor(0.6);
    EXPECT_EQ(renderer->percent(), 1);
    EXPECT_TRUE(renderer->animationRanToCompletion());
    EXPECT_FALSE(wipe->wipeDataBuffer()) << "ended: the wipe gave its GL objects back";
    EXPECT_EQ(c->session()->currentEventIndex(), 1u) << "the end moved the show on, once";
    EXPECT_EQ(c->session()->playbackStatus(), CASWXPlaybackStatusReady);

    // Torn down early: no end, and the show is where the viewer took it.
    c = play();
    OBTestPump::runFor(0.3);
    // Jumping to the event that is running tears its transition down and renders it again from the
    // start.
    c->gotoEventIndex(0);
    // Long enough for the abandoned transition to have ended; a late end from it would have moved
    // the index to 1.
    OBTestPump::runFor(1);
    EXPECT_EQ(c->session()->currentEventIndex(), 0u);
    EXPECT_FALSE(c->isAnimating());

    // Without a display the renderer ends at once and the show goes on.
    GLContext::setDisplayUnavailableForTesting(true);
    c = play();
    OBTestPump::runFor(0.5);
    // Set back before the check, so that the GL display is available again for later tests.
    GLContext::setDisplayUnavailableForTesting(false);
    EXPECT_EQ(c->session()->currentEventIndex(), 1u);
}

// The legacy registry's sheet transitions play through the renderer in turn, each ending once and moving the show
// on; Page Flip's classic direction 2 is upgraded to 11, and the last slide is left in place.
TEST_F(CASWXPlayerControllerTest, TheSheetAndIrisTransitionsPlayThroughToTheIncomingSlide) {
    using namespace swxlegacy;
    SWXTestFolder folder;
    Show s;
    s.textures = {texture("from", "from.png", 400, 300, 0xFF0000), texture("to", "to.png", 400, 300, 0x0000FF)};
    // The events swap the two pictures in turn, so each transition begins with the picture on
    // which the one before it ended.
    s.events = {event({state("from")}, {transition("com.orivane.Deskora.Showdeck.QEVFlop", "from", "to", 0.3, 11)}),
                event({state("to")}, {transition("com.orivane.Deskora.Showdeck.QEVTwist", "to", "from", 0.3, 12)}),
                event({state("from")}, {transition("orivane:pageflip", "from", "to", 0.3, 2)}),
                event({state("to")}, {transition("orivane:wipe-iris", "to", "from", 0.3, 42)}), event({state("from")}, {})};
    s.firstEvents = {0, 1, 2, 3, 4};
    Ref<OBBundle> bundle = OBBundle::bundleWithPath(writeShow(folder, s));
    document = SWXDocument::makeWithSWXBundle_swxDictionary(bundle.get(), swxlegacy::document(s));
    layer = UXLayer::make();
    layer->setBounds({{0, 0}, {400, 300}});
    Ref<CASWXPlayerController> c = CASWXPlayerController::makeWithSWXDocument_showLayer(document.get(), layer.get());
    c->prepareWithEndShowHandler(nullptr);
    c->playPreparedShow();
    // Row i belongs to event i. The directions equal those in the show except for the page flip,
    // which is given as 2 and expected as 11.
    const struct { const char* effectClass; uint64_t direction; } steps[] = {
        {"SWTransitionFlop", 11}, {"SWTransitionTwist", 12}, {"SWTransitionPageFlip", 11}, {"SWTransitionIris", 42}};
    for (size_t i = 0; i < std::size(steps); ++i) {
        c->gotoNextEvent();
        SWXEvent* e = c->session()->currentEvent();
        ASSERT_TRUE(e && e->renderer()) << steps[i].effectClass;
        EXPECT_EQ(e->renderer()->direction(), steps[i].direction) << steps[i].effectClass;
        ASSERT_TRUE(e->renderer()->plugin()) << steps[i].effectClass;
        EXPECT_EQ(e->renderer()->plugin()->obClass()->name(), steps[i].effectClass) << "the registry's class for the name";
        EXPECT_TRUE(dynamic_cast<RVDGLLayer*>(layer->sublayers().back().get())) << "the GL layer over the show";
        // Waits in steps of 0.05 seconds until the index moves, for 5 seconds at most. Each
        // transition takes 0.3, so a slow machine passes and a stuck one fails in the next line.
        for (int wait = 0; wait < 100 && c->session()->currentEventIndex() == i; ++wait) OBTestPump::runFor(0.05);
        EXPECT_EQ(c->session()->currentEventIndex(), i + 1) << steps[i].effectClass << " ended and moved the show on";
    }
    EXPECT_FALSE(c->isAnimating());
    // After the fourth transition the top layer must again be an ordinary one, or the last GL
    // frame would cover the final picture.
    EXPECT_FALSE(dynamic_cast<RVDGLLayer*>(layer->sublayers().back().get())) << "no GL layer is left";
}

// Each operation from each playback state: the states it enters, and the ones where it does nothing.
TEST_F(CASWXPlayerControllerTest, TheLegacyStates) {
    enum Op { Prepare, Play, End, TearDown, Reset, FirstTrigger };
    // A row reads as start state, operation and resulting state; equal states mean the operation
    // is refused. Ending a playing show gives stopped, not ending, because these players have no
    // end-show handler and tear themselves down.
    const struct {
        int32_t from;
        Op op;
        int32_t to;
    } rows[] = {
        {CASWXPlaybackStateStopped, Prepare, CASWXPlaybackStatePrepared},   {CASWXPlaybackStatePrepared, Prepare, CASWXPlaybackStatePrepared},
        {CASWXPlaybackStatePlaying, Prepare, CASWXPlaybackStatePlaying},    {CASWXPlaybackStatePrepared, Play, CASWXPlaybackStatePlaying},
        {CASWXPlaybackStateStopped, Play, CASWXPlaybackStateStopped},       {CASWXPlaybackStatePlaying, Play, CASWXPlaybackStatePlaying},
        {CASWXPlaybackStatePlaying, End, CASWXPlaybackStateStopped},        {CASWXPlaybackStatePrepared, End, CASWXPlaybackStatePrepared},
        {CASWXPlaybackStateEnding, TearDown, CASWXPlaybackStateStopped},    {CASWXPlaybackStatePlaying, TearDown, CASWXPlaybackStatePlaying},
        {CASWXPlaybackStateStopped, Reset, CASWXPlaybackStatePrepared},     {CASWXPlaybackStatePlaying, Reset, CASWXPlaybackStatePrepared},
        {CASWXPlaybackStatePrepared, FirstTrigger, CASWXPlaybackStatePlaying},
    };
    for (const auto& row : rows) {
        // Names the row in a failure message, as the checks at the end are the same lines for all
        // rows.
        SCOPED_TRACE(testing::Message() << "from " << row.from << " operation " << int(row.op));
        Ref<CASWXPlayerController> c = player(false);
        // The state is written straight into the session of a fresh player, so a row depends
        // neither on the one before it nor on the operations that normally lead to its state.
        c->session()->setPlaybackState(row.from);
        switch (row.op) {
            case Prepare: c->prepareWithEndShowHandler(nullptr); break;
            case Play: c->playPreparedShow(); break;
            case End: c->endshow(); break;
            case TearDown: c->tearDownShow(); break;
            case Reset: c->resetToFirstEventAndShouldAutoPlay(false); break;
            case FirstTrigger: c->gotoNextEvent(); break;
        }
        EXPECT_EQ(c->session()->playbackState(), row.to);
        // The two questions are derived from the state, so they are checked against the table's
        // result in every row.
        EXPECT_EQ(c->isPlaying(), row.to == CASWXPlaybackStatePlaying);
        EXPECT_EQ(c->isTransitioningToStop(), row.to == CASWXPlaybackStateStopped || row.to == CASWXPlaybackStateEnding);
    }
}
