/*
 * Runs media elements in small pages through play, pause, fullscreen and failure, and compares the
 * exact order of the events they dispatch. The two fixture tests use a fake engine and a manual
 * clock, so the pump decides how much media time passes; the last test plays a real Ogg file from
 * a file page. Each test attaches a recorder before it acts, lets the pump deliver the queued
 * events, then checks the recorded list and the element's state.
 */
#include "platform/web/media/DOMHTMLMediaElement.h"
#include "platform/core/OBError.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/media/OBFakePlaybackEngine.h"
#include "platform/media/OBMediaTestFiles.h"
#include "platform/media/gstreamer/OBGStreamerPlaybackEngine.h"
#include "platform/media/OBPlaybackEngine.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/web/dom/DOMDocumentBuilder.h"
#include <cstdlib>
#include "platform/web/dom/DOMEvent.h"
#include "platform/web/dom/DOMEventListener.h"
#include "platform/web/layout/LayoutTestSupport.h"
#include <gtest/gtest.h>
#include <cmath>

// Writes down every media event an element hears, in order.
class TestMediaEvents : public OBObject, public DOMEventListener {
public:
    // The function-local static registers the class before the first instance is made, and once
    // however many recorders a test asks for.
    static Ref<TestMediaEvents> make() {
        static const bool once = [] {
            OBRegistry::shared().def<TestMediaEvents, OBObject>("TestMediaEvents");
            return true;
        }();
        (void)once;
        return adopt(new TestMediaEvents);
    }
    std::vector<std::string> seen;
    void handleEvent(DOMEvent* e) override { seen.push_back(e->type()); }
    // "timeupdate" is left out, so the expected lists do not depend on how many ticks a run
    // produces.
    void listen(DOMElement* element) {
        for (const char* type : {"play", "playing", "pause", "ended", "error", "webkitbeginfullscreen", "webkitendfullscreen"})
            element->addEventListener_listener_useCapture(type, this, false);
    }
};

namespace {

struct FakeMedia : ::testing::Test {
    // A member, so the manual clock is in place before the constructor body chooses the fake
    // engine and outlives the destructor body that puts the real one back.
    OBManualClockScope clock{1000};
    FakeMedia() { OBPlaybackEngine::setUsesFakeEngine(true); }
    // The engine choice and the descriptions are static state shared by the whole process; left
    // behind, they would reach the real-engine test below.
    ~FakeMedia() override {
        OBPlaybackEngine::setUsesFakeEngine(false);
        OBFakePlaybackEngine::forgetDescriptions();
    }
};

// Null when nothing matches or the match is no media element. The pointer is not owning, so the
// caller keeps the document alive while using it.
DOMHTMLMediaElement* media(DOMDocument* doc, const char* selector) {
    return dynamic_cast<DOMHTMLMediaElement*>(doc->querySelector(selector).get());
}

}  // namespace

TEST_F(FakeMedia, PlayPauseAndEndFollowThePlayerInOrder) {
    OBFakeMediaDescription d;
    d.duration = 2;
    d.timeToReady = 0.5;
    // Descriptions are keyed by the resolved URL: the page's base turns "song.ogg" into this
    // address.
    OBFakePlaybackEngine::describe("book://b/song.ogg", d);
    auto doc = layoutTestPage("", "<audio id='a'><source src='song.ogg'/></audio><video id='v' src='none.ogv'/>");
    DOMHTMLMediaElement* audio = media(doc.get(), "#a");
    ASSERT_TRUE(audio);
    EXPECT_TRUE(audio->paused());
    EXPECT_TRUE(std::isnan(audio->duration()));
    Ref<TestMediaEvents> events = TestMediaEvents::make();
    events->listen(audio);
    audio->play();
    EXPECT_FALSE(audio->paused());
    EXPECT_EQ(audio->currentSrc(), "book://b/song.ogg");
    OBTestPump::runFor(1);  // ready at 0.5 s, then playing
    EXPECT_EQ(events->seen, (std::vector<std::string>{"play", "playing"}));
    EXPECT_EQ(audio->duration(), 2);
    audio->pause();
    audio->pause();  // already paused: nothing
    OBTestPump::drain();
    // One second ran and the first half of it went to getting ready, which leaves 0.5 s played.
    EXPECT_NEAR(audio->currentTime(), 0.5, 1e-6);
    audio->play();
    // 1.5 s of the 2 s remain, so three seconds reach the end. Ending also pauses, and "pause"
    // comes before "ended".
    OBTestPump::runFor(3);
    EXPECT_TRUE(audio->ended());
    EXPECT_TRUE(audio->paused());
    EXPECT_EQ(events->seen, (std::vector<std::string>{"play", "playing", "pause", "play", "playing", "pause", "ended"}));
}

TEST_F(FakeMedia, FullScreenAndFailuresEndAsEvents) {
    OBFakeMediaDescription broken;
    broken.failure = OBError::make("T", 7, "cannot decode");
    OBFakePlaybackEngine::describe("book://b/broken.ogv", broken);
    OBFakePlaybackEngine::describe("book://b/film.ogv", {});
    auto doc = layoutTestPage("", "<video id='v' src='film.ogv'/><video id='b' src='broken.ogv'/>"
                                  "<audio id='x' src='http://elsewhere.example/a.ogg'/><audio id='f' src='file:///tmp/a.ogg'/>");
    DOMHTMLMediaElement* video = media(doc.get(), "#v");
    Ref<TestMediaEvents> events = TestMediaEvents::make(), broken_ = TestMediaEvents::make(), foreign = TestMediaEvents::make(),
                         file = TestMediaEvents::make();
    events->listen(video);
    int entered = 0, exited = 0;
    auto in = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        DOMHTMLMediaElementDidEnterFullscreenNotification, video, nullptr, [&](OBNotification*) { ++entered; });
    auto out = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        DOMHTMLMediaElementDidExitFullscreenNotification, video, nullptr, [&](OBNotification*) { ++exited; });
    video->webkitEnterFullscreen();
    // Entering again while fullscreen adds neither an event nor a notification, as the counts of 1
    // below check.
    video->webkitEnterFullscreen();
    EXPECT_TRUE(video->webkitDisplayingFullscreen());
    video->webkitExitFullScreen();
    OBTestPump::drain();
    EXPECT_EQ(events->seen, (std::vector<std::string>{"webkitbeginfullscreen", "webkitendfullscreen"}));
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(exited, 1);
    // The blocks capture the local counters by reference, so they are removed before those go out
    // of scope.
    OBNotificationCenter::defaultCenter()->removeObserver(in.get());
    OBNotificationCenter::defaultCenter()->removeObserver(out.get());
    // A player error, a source of another scheme and a file from a page that is no file: each "error".
    broken_->listen(media(doc.get(), "#b"));
    foreign->listen(media(doc.get(), "#x"));
    file->listen(media(doc.get(), "#f"));
    media(doc.get(), "#b")->play();
    media(doc.get(), "#x")->play();
    media(doc.get(), "#f")->play();
    OBTestPump::runFor(1);
    // An accepted source gets "play" first and fails later in the player, with the engine's code 7
    // kept. A refused source gives "error" alone.
    EXPECT_EQ(broken_->seen, (std::vector<std::string>{"play", "error"}));
    EXPECT_EQ(media(doc.get(), "#b")->errorCode(), 7);
    EXPECT_TRUE(media(doc.get(), "#b")->paused());
    EXPECT_EQ(foreign->seen, (std::vector<std::string>{"error"}));
    EXPECT_EQ(file->seen, (std::vector<std::string>{"error"}));
    EXPECT_TRUE(media(doc.get(), "#x")->currentSrc().empty());
}

TEST(GStreamerMedia, AFilePagesOggPlaysToItsEndOnTheRealEngine) {
    OBTemporaryDeviceRoot root;
    setenv("VYN_MEDIA_SINK", "fake", 1);
    const std::string ogg = root.path() + "/a.ogg";
    if (!OBMediaTestFiles::oggAudio(ogg, 0.5)) GTEST_SKIP() << "no Vorbis encoder installed";
    // The page itself has a file URL, which is what lets its relative source resolve to a playable
    // file.
    Ref<DOMDocument> doc = DOMDocumentBuilder::documentWithData(
        OBData::fromString("<html xmlns='http://www.w3.org/1999/xhtml'><body><audio id='a' src='a.ogg'/></body></html>"),
        "application/xhtml+xml", OBURL::fileURLWithPath(root.path() + "/page.xhtml"), nullptr);
    ASSERT_TRUE(doc);
    DOMHTMLMediaElement* audio = media(doc.get(), "#a");
    Ref<TestMediaEvents> events = TestMediaEvents::make();
    events->listen(audio);
    audio->play();
    // An error ends the wait too, so a failing engine shows up in the event list below instead of
    // using up the 20 seconds.
    EXPECT_TRUE(OBTestPump::runUntil([&] { return audio->ended() || audio->errorCode(); }, 20));
    // The ended flag can be set before its queued event is delivered.
    OBTestPump::drain();
    EXPECT_EQ(events->seen, (std::vector<std::string>{"play", "playing", "pause", "ended"}));
    EXPECT_NEAR(audio->duration(), 0.5, 0.1);
    unsetenv("VYN_MEDIA_SINK");
}
