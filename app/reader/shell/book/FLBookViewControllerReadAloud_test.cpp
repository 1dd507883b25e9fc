/*
 * Runs read-aloud and the soundtrack of a book view controller over small fixture books, and
 * judges them by the order of what happens. Two logs carry the evidence: recording content
 * controllers append highlights and clears to `heard`, and the reader subclass appends the
 * engine's hook calls to `hooks`. The F4ReadAloud tests use a manual clock and a fake playback
 * engine, so audio lengths must be described before reading begins and time passes just when the
 * pump is run. The final test repeats a short reading on GStreamer and the real clock.
 */
#include "app/reader/shell/readaloud/FLReadAloudEngine.h"

#include "app/mediacore/base/VXSleepManager.h"
#include "app/mediacore/media/FLMediaNotifications.h"
#include "app/reader/bookmodel/FLBookDatabaseTesting.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/bookmodel/FLMediaOverlayElement.h"
#include "app/reader/bookmodel/FLPageLocation.h"
#include "app/reader/shell/book/FLBookViewController.h"
#include "app/reader/shell/readaloud/FLReadAloudAudio.h"
#include "platform/core/OBError.h"
#include "platform/core/OBKeyValueCoding.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/media/OBAudioSession.h"
#include "platform/media/OBFakePlaybackEngine.h"
#include "platform/media/OBPlaybackEngine.h"
#include "platform/media/gstreamer/OBGStreamerPlaybackEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Writes down the media-overlay elements it is asked to highlight ("+id") and clear ("-id").
class TRecordingContent : public FLContentViewController {
public:
    TRecordingContent() = default;
    // Not owned. It must outlive the controller and be set before the first highlight, since
    // `note` writes through it unchecked; `make` sets it.
    Log* log = nullptr;
    void impl_highlight(OBObject* element) { note("+", element); }
    void impl_clear(OBObject* element) { note("-", element); }
    // Registers the class on the first call, then hands back a controller for one document. The
    // static initialiser runs once in the process, so later calls skip straight to creation.
    static Ref<TRecordingContent> make(int64_t ordinal, Log* log) {
        static bool once = [] {
            // Ties the two selectors to the recording methods, so a highlight sent by selector
            // name lands in the log.
            OBRegistry::shared()
                .def<TRecordingContent, FLContentViewController>("TRecordingContent")
                .exposed("highlightMediaOverlayElement:", &TRecordingContent::impl_highlight)
                .exposed("clearMediaOverlayElement:", &TRecordingContent::impl_clear);
            return true;
        }();
        (void)once;
        Ref<TRecordingContent> c = makeController<TRecordingContent>();
        c->setOrdinal(ordinal);
        c->log = log;
        return c;
    }

private:
    void note(const char* sign, OBObject* element) {
        // The cast yields null both for a null element and for an object of another type; either
        // is logged with "?" in place of an id instead of crashing.
        auto* e = dynamic_cast<FLMediaOverlayElement*>(element);
        log->push_back(sign + (e ? e->elementId() : std::string("?")));
    }
};

// A reader of one page a document, as picture books are: it builds the map from the book's documents and
// writes down every hook the engine calls.
class TPagedReader : public FLBookViewController {
public:
    TPagedReader() = default;
    // Page numbers count from 1 and document ordinals from 0, so page p shows ordinal p - 1. {1,
    // 2} means pages 1 and 2, and its end() is 3, one past the last page.
    OBRange pages{1, 1};
    // Zero-based position in the map at which reading starts: with w1, w2, w3 on the page, 2
    // starts at w3.
    int64_t startIndex = 0;
    Log hooks;
    std::vector<Ref<FLMediaOverlayElement>> extra;  // when set, the map of every page range
    OBRange impl_pages() { return pages; }
    // Builds the list of items to read, in page order and then in each document's element order.
    // For {1, 2} it visits ordinals 0 and 1 and gives w1, w2, w3, x1, x2. Each entry pairs the
    // element with the ordinal of its page.
    OBArray impl_prepare(OBRange range) {
        OBArray map;
        if (!extra.empty()) {
            for (const auto& element : extra) map.push_back(OBValue(OBDictionary{{"smil", OBValue(element)}, {"ordinal", OBValue(int64_t(0))}}));
            return map;
        }
        // A page whose ordinal has no document adds nothing, so a range past the book's end gives
        // a shorter map, possibly an empty one.
        for (uint64_t page = range.location; page < range.end(); ++page)
            if (Ref<FLDocument> document = book()->documentWithOrdinal(int64_t(page) - 1))
                for (const auto& element : document->mediaOverlayElements())
                    map.push_back(OBValue(OBDictionary{{"smil", OBValue(element)}, {"ordinal", OBValue(int64_t(page) - 1)}}));
        return map;
    }
    int64_t impl_startIndex() { return startIndex; }
    void impl_install(FLContentViewController* c) { hooks.push_back("install " + std::to_string(c->ordinal())); }
    void impl_markup(FLContentViewController* c) { hooks.push_back("markup " + std::to_string(c->ordinal())); }
    void impl_remove(FLContentViewController* c) { hooks.push_back("remove " + std::to_string(c->ordinal())); }
    void impl_clean(FLContentViewController* c) { hooks.push_back("clean " + std::to_string(c->ordinal())); }
    void impl_focus(int64_t page) { hooks.push_back("focus " + std::to_string(page)); }
    void impl_hint(bool lift) { hooks.push_back(lift ? "hint up" : "hint down"); }
    // Turns one page on while one follows.
    bool impl_turn(int64_t count, bool) {
        // end() is one past the last page shown. In a three-document book {2, 1} ends at 3 and may
        // turn, while {3, 1} ends at 4 and is refused. A refusal leaves both the range and the log
        // as they were.
        if (int64_t(pages.end()) > book()->readingDocumentCount()) return false;
        pages.location += uint64_t(count);
        hooks.push_back("turn to " + std::to_string(pages.location));
        return true;
    }
    // Book-relative href of the track for the pages shown. While it is empty the reader reports a
    // track state of -1, no soundtrack.
    std::string soundtrack;
    std::string impl_soundtrack() { return soundtrack; }
    // Stands in for a finger holding a page mid-turn; the automatic turn is expected to wait while
    // it is true.
    bool curling = false;
    bool impl_curling() { return curling; }
    // Must run before a TPagedReader is made, so that the selectors lead to the methods here.
    // Repeated calls do nothing, which lets each fixture and the last test call it without knowing
    // who came first.
    static void registerOnce() {
        static bool once = [] {
            OBRegistry::shared()
                .def<TPagedReader, FLBookViewController>("TPagedReader")
                .dispatched("currentPages", &TPagedReader::impl_pages)
                .dispatched("_prepareSmilMapOn:", &TPagedReader::impl_prepare)
                .dispatched("_itemIndexForCurrentPage", &TPagedReader::impl_startIndex)
                .dispatched("_installClickHandlers:", &TPagedReader::impl_install)
                .dispatched("_markupDocumentElementForMediaOverlay:", &TPagedReader::impl_markup)
                .dispatched("_removeClickHandlers:", &TPagedReader::impl_remove)
                .dispatched("_cleanDocumentElementForMediaOverlay:", &TPagedReader::impl_clean)
                .dispatched("_focusOnPage:", &TPagedReader::impl_focus)
                .dispatched("_nextPageHint:", &TPagedReader::impl_hint)
                .dispatched("turnPages:animated:", &TPagedReader::impl_turn)
                .dispatched("currentSoundtrack", &TPagedReader::impl_soundtrack)
                .dispatched("_isManualCurlInProgress", &TPagedReader::impl_curling);
            return true;
        }();
        (void)once;
    }
};

// Owns the clock, the book, the reader and the logs of one test. Member order matters: the clock
// scope is built first and goes last. `heard` is declared after `reader` and so would be destroyed
// before it, which is why TearDown drops the reader by hand while the log its controllers write to
// still exists.
struct F4ReadAloud : ::testing::Test {
    OBManualClockScope clock{1000};
    bookdbtest::BookDatabase db;
    Ref<DXBookInfo> book = db.openFixture("F4-media-overlays");
    Ref<TPagedReader> reader;
    Log heard;
    // The sleep manager is shared by the whole process, so tests compare its count with this
    // starting value, not with zero.
    const uint64_t heldBefore = VXSleepManager::sharedInstance()->idleTimerDisableRefCount();
    // Each FLMediaWillPlayNotification, by its player.
    std::vector<OBObject*> willPlay;
    // The block captures this fixture, so the token has to be removed before the fixture is
    // destroyed. The players it stores are bare pointers, good for comparing and not for keeping a
    // player alive.
    Ref<OBObject> willPlayToken = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        FLMediaWillPlayNotification, nullptr, nullptr, [this](OBNotification* n) { willPlay.push_back(n->object()); });

    void SetUp() override {
        ASSERT_TRUE(book);
        // Switched on before the reader exists, so that the players it makes later are fake ones
        // with the lengths described below.
        OBPlaybackEngine::setUsesFakeEngine(true);
        // The lengths fit the fixture's clips: three of 2.5 s fill the 7.5 s of ch1, and x1 and x2
        // share the 2.5 s of ch2.
        describe("OEBPS/audio/ch1.mp3", 7.5);
        describe("OEBPS/audio/ch2.mp3", 2.5);
        TPagedReader::registerOnce();
        reader = FLBookViewController::makeWithBook<TPagedReader>(book.get());
        // Every page has a recording controller; the first also one that answers no highlight.
        for (int64_t ordinal = 0; ordinal < 3; ++ordinal)
            reader->contentViewControllers()[FLLocation::makeWithOrdinal(ordinal)] = TRecordingContent::make(ordinal, &heard);
        // A plain controller without the recording selectors. Offset 1 gives it a key of its own
        // beside the recorder of ordinal 0, so the first page has two controllers and its hooks
        // are logged twice.
        Ref<FLContentViewController> silent = FLContentViewController::make();
        silent->setOrdinal(0);
        reader->contentViewControllers()[FLPageLocation::makeWithOrdinal_andOffset(0, 1)] = silent;
    }
    // The order counts. The observer goes first, then the reader is freed and the pump drained
    // while the fake engine is still in place, and then the shared engine, descriptions and
    // preference are put back. The idle timer is checked last, when the reader has had its chance
    // to let go.
    void TearDown() override {
        OBNotificationCenter::defaultCenter()->removeObserver(willPlayToken.get());
        reader = nullptr;
        OBTestPump::drain();
        OBPlaybackEngine::setUsesFakeEngine(false);
        OBFakePlaybackEngine::forgetDescriptions();
        // User defaults outlast a test; left set, this would make the next test turn pages by
        // itself.
        OBUserDefaults::standardUserDefaults()->removeObjectForKey("ReadAloudAutoTurn");
        EXPECT_EQ(VXSleepManager::sharedInstance()->idleTimerDisableRefCount(), heldBefore) << "the idle timer was left held";
    }
    // Tells the fake engine how long an audio file is, or with `failure` that it cannot be played.
    // The URL comes from the same resolver as the read-aloud audio's, because descriptions are
    // looked up by the absolute string and another spelling of the path would not match.
    void describe(const std::string& href, double duration, Ref<OBError> failure = nullptr) {
        Ref<OBURL> url = FLReadAloudAudio::urlForHref(book->bookBundlePath(), href, nullptr);
        ASSERT_TRUE(url) << href;
        OBFakeMediaDescription d;
        d.duration = duration;
        d.failure = std::move(failure);
        OBFakePlaybackEngine::describe(url->absoluteString(), d);
    }
    static void autoTurn(bool on) { OBUserDefaults::standardUserDefaults()->setBool(on, "ReadAloudAutoTurn"); }
    // Manual time in small steps until `pred` holds, at most `seconds` of it.
    static bool runUntil(const std::function<bool()>& pred, double seconds = 30) {
        // The condition is tested before each step, so one that already holds costs no time, and
        // once more after the last step. A state has to last longer than the 0.05 s step to be
        // sure of being seen; the fixture's clips last 1.25 s or more.
        for (double t = 0; t < seconds; t += 0.05) {
            if (pred()) return true;
            OBTestPump::runFor(0.05);
        }
        return pred();
    }
    // Looks at the newest entry alone, so it tells what is highlighted now, not what was
    // highlighted earlier.
    bool heardLast(const std::string& line) const { return !heard.empty() && heard.back() == line; }
    // Finds the hook anywhere in the log since it was last cleared; clear `hooks` first when a
    // later repeat is what matters.
    bool hooked(const std::string& line) const { return std::find(reader->hooks.begin(), reader->hooks.end(), line) != reader->hooks.end(); }
    bool holdsIdleTimer() const { return reader->readAloudEngine()->holdsIdleTimer(); }
    // `index` counts from 0 within the document; `at` throws when it is out of range. The ordinal
    // must exist, as the document is used unchecked.
    Ref<FLMediaOverlayElement> elementOn(int64_t ordinal, size_t index) {
        return book->documentWithOrdinal(ordinal)->mediaOverlayElements().at(index);
    }
};

// Without overlays the state is -1 and stays so when reading is asked for, no engine is made, and
// a tap with null arguments has to be harmless.
TEST(FLReadAloud, ABookWithoutOverlaysHasNoReadAloud) {
    bookdbtest::BookDatabase db;
    Ref<FLBookViewController> reader = FLBookViewController::makeWithBook(db.openFixture("F1-reflowable").get());
    EXPECT_EQ(reader->readAloudState(), -1);
    reader->setReadAloudState(1);
    EXPECT_EQ(reader->readAloudState(), -1);
    EXPECT_EQ(reader->readAloudEngine(), nullptr);
    reader->contentView_didSelectMediaOverlayElement(nullptr, nullptr);
}

// Follows two pages shown together from the first highlight to the end of the last clip, and then
// a stop. Each clear must come before the next highlight, so no two elements are lit together.
TEST_F(F4ReadAloud, EachElementIsHighlightedInTurnWhileItsClipPlays) {
    reader->pages = {1, 2};
    EXPECT_EQ(reader->readAloudState(), 0);
    // Sent by selector here and called directly elsewhere, so both ways into the setter are
    // exercised.
    obSend<void>(reader.get(), OB_SEL("setReadAloudState:"), int64_t(1));
    EXPECT_EQ(reader->readAloudState(), 1);
    EXPECT_EQ(obValueForKey(reader.get(), "_isReading"), OBValue(true));
    // Every controller of both pages is marked up first, then the first element is read.
    EXPECT_EQ(reader->hooks, (Log{"install 0", "markup 0", "install 0", "markup 0", "install 1", "markup 1"}));
    // No time has been pumped yet: the first highlight happens inside the call that starts
    // reading.
    EXPECT_EQ(heard, Log{"+w1"});
    EXPECT_TRUE(holdsIdleTimer());
    EXPECT_TRUE(VXSleepManager::sharedInstance()->idleTimerDisabled());

    // The offset is that of the page being read within the pages shown: 0 for w1 on page 1, 1 for
    // x1 on page 2, and NotFound once the last item has ended.
    EXPECT_EQ(reader->readAloudPageOffset(), 0);
    // w1 0–2.5 s, w2 2.5–5, w3 5–7.5, then page 2: x1 0–1.25, x2 from 1.25 to its audio's end.
    ASSERT_TRUE(runUntil([&] { return heardLast("+x1"); }));
    EXPECT_EQ(reader->readAloudPageOffset(), 1);
    ASSERT_TRUE(runUntil([&] { return hooked("hint up"); }));
    EXPECT_EQ(reader->readAloudPageOffset(), FLBookViewController::NotFound);
    EXPECT_EQ(heard, (Log{"+w1", "-w1", "+w2", "-w2", "+w3", "-w3", "+x1", "-x1", "+x2", "-x2"}));
    EXPECT_TRUE(hooked("focus 2")) << "the second page's first item moves the focus there";
    EXPECT_FALSE(hooked("focus 1"));
    // The manual clock started at 1000, so this is the time spent reading. The clips come to 10 s;
    // the bounds leave 0.1 s below and 1 s above for steps and gaps between clips.
    const double readFor = OBClock::shared().now() - 1000;
    EXPECT_GT(readFor, 7.5 + 2.5 - 0.1);
    EXPECT_LT(readFor, 7.5 + 2.5 + 1.0);
    // Without "ReadAloudAutoTurn" it waits on these pages with the hint up, and the screen may sleep.
    EXPECT_EQ(reader->readAloudState(), 1);
    EXPECT_FALSE(holdsIdleTimer());
    OBTestPump::runFor(5);
    EXPECT_FALSE(hooked("turn to 2"));

    // Emptied so that the next comparison sees just what stopping does: the hint goes down first,
    // then each controller loses its handlers and then its markup.
    reader->hooks.clear();
    reader->setReadAloudState(0);
    EXPECT_EQ(reader->readAloudState(), 0);
    EXPECT_EQ(reader->hooks, (Log{"hint down", "remove 0", "clean 0", "remove 0", "clean 0", "remove 1", "clean 1"}));
}

// Covers the two ways of choosing where to begin, the reader's start index and a tapped element,
// and the taps that must be ignored.
TEST_F(F4ReadAloud, ReadingStartsAtTheReadersIndexAndATappedElementRestartsThere) {
    reader->pages = {1, 2};
    reader->startIndex = 2;
    reader->setReadAloudState(1);
    EXPECT_EQ(heard, Log{"+w3"});
    ASSERT_TRUE(runUntil([&] { return heardLast("+x1"); }));

    // A tap on w2 reads from there.
    heard.clear();
    reader->contentView_didSelectMediaOverlayElement(nullptr, elementOn(0, 1).get());
    // The element being read is cleared before the tapped one is lit, and both happen within the
    // tap itself.
    EXPECT_EQ(heard, (Log{"-x1", "+w2"}));
    ASSERT_TRUE(runUntil([&] { return heardLast("+w3"); }));

    // Elements of another book, of pages not shown, or no element at all change nothing.
    bookdbtest::BookDatabase other;
    Ref<DXBookInfo> twin = other.openFixture("F4-media-overlays");
    reader->pages = {1, 1};
    // The map was built for pages 1 and 2. Dropping it makes the next tap use one built for page 1
    // alone, in which x1 is no longer found.
    reader->dropSmilMap();
    heard.clear();
    // The twin is opened from the same fixture, so its first element also has the id w1 but is a
    // different object. Matching by id alone would restart reading here.
    reader->contentView_didSelectMediaOverlayElement(nullptr, twin->documentWithOrdinal(0)->mediaOverlayElements().at(0).get());
    reader->contentView_didSelectMediaOverlayElement(nullptr, elementOn(1, 0).get());
    // A location is not an overlay element at all, so this checks that the type of the argument is
    // tested before use.
    reader->contentView_didSelectMediaOverlayElement(nullptr, FLLocation::makeWithOrdinal(0).get());
    reader->contentView_didSelectMediaOverlayElement(nullptr, nullptr);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(reader->readAloudState(), 1);

    // A tap while not reading starts reading there.
    reader->setReadAloudState(0);
    heard.clear();
    obSend<void>(reader.get(), OB_SEL("contentView:didSelectMediaOverlayElement:"), (FLContentViewController*)nullptr,
                 (OBObject*)elementOn(0, 2).get());
    EXPECT_EQ(reader->readAloudState(), 1);
    EXPECT_EQ(heard, Log{"+w3"});
    reader->setReadAloudState(0);
}

// Pauses at three moments: in the middle of a clip, between two clips, and between the last clip
// and the page turn. Each time nothing may happen while paused, and resuming must take up what was
// pending.
TEST_F(F4ReadAloud, APauseCancelsTheQueuedItemAndPageAndResumeGoesOn) {
    autoTurn(true);
    reader->setReadAloudState(1);
    ASSERT_TRUE(runUntil([&] { return heardLast("+w2"); }));
    // w2 runs from 2.5 to 5 s of its audio, so this pauses at about 3.5 s, well inside the clip.
    OBTestPump::runFor(1);
    obSend<void>(reader.get(), OB_SEL("pauseReadAloud"));
    EXPECT_EQ(heard.back(), "-w2");
    EXPECT_FALSE(holdsIdleTimer());
    EXPECT_EQ(reader->readAloudState(), 1) << "paused, not stopped";
    const double pausedAt = reader->readAloudEngine()->player()->currentTime();
    OBTestPump::runFor(10);
    EXPECT_EQ(heard.back(), "-w2");
    EXPECT_DOUBLE_EQ(reader->readAloudEngine()->player()->currentTime(), pausedAt);

    // Counted just before resuming, so that exactly one more notification can be asked for below.
    const size_t starts = willPlay.size();
    EXPECT_GE(starts, 2u) << "each clip tells the app's other media first";
    obSend<void>(reader.get(), OB_SEL("resumeReadAloud"));
    EXPECT_EQ(heard.back(), "+w2");
    ASSERT_EQ(willPlay.size(), starts + 1) << "and so does a resume";
    EXPECT_EQ(willPlay.back(), reader->readAloudEngine()->player());
    EXPECT_TRUE(holdsIdleTimer());
    ASSERT_TRUE(runUntil([&] { return heardLast("+w3"); }, 3)) << "w2 goes on where it paused";

    // The item queued after a clip is cancelled by a pause, and played on resuming.
    FLReadAloudEngine* engine = reader->readAloudEngine();
    // Reports the end of w3 by hand, which stops the test right where the next item is queued and
    // not yet played.
    engine->playerCurrentItemEnded(engine->player());
    EXPECT_TRUE(engine->hasQueuedItem());
    reader->pauseReadAloud();
    EXPECT_FALSE(engine->hasQueuedItem());
    OBTestPump::runFor(5);
    EXPECT_EQ(heard.back(), "-w3");
    // The pending step is taken inside this call: with w3 behind it there is no next item, so the
    // hint goes up and a page turn is queued without time passing.
    reader->resumeReadAloud();
    EXPECT_TRUE(hooked("hint up")) << "w3 was the page's last item";

    // The queued page turn is cancelled too, and the hint let down.
    EXPECT_TRUE(engine->hasQueuedTurn());
    reader->hooks.clear();
    reader->pauseReadAloud();
    EXPECT_FALSE(engine->hasQueuedTurn());
    EXPECT_EQ(reader->hooks, Log{"hint down"});
    OBTestPump::runFor(5);
    EXPECT_EQ(reader->pages.location, 1u);
    // While a finger turns a page, the automatic turn waits.
    reader->curling = true;
    reader->resumeReadAloud();
    // Three times the delay is long enough for the turn to have come if the curl did not hold it
    // back.
    OBTestPump::runFor(3 * FLReadAloudEngine::kPageTurnDelay);
    EXPECT_FALSE(hooked("turn to 2"));
    reader->curling = false;
    ASSERT_TRUE(runUntil([&] { return heardLast("+x1"); }, 3));
    EXPECT_TRUE(hooked("turn to 2"));
    reader->setReadAloudState(0);
}

// Keeps apart two reasons for being paused. An interruption's pause ends with the interruption,
// whereas a pause asked of the reader lasts until the reader is told to resume.
TEST_F(F4ReadAloud, AnInterruptionOfTheAudioSessionPausesAndItsEndGoesOn) {
    reader->setReadAloudState(1);
    ASSERT_TRUE(runUntil([&] { return heardLast("+w2"); }));
    OBTestPump::runFor(0.5);
    OBAudioSession::sharedInstance()->beginInterruption();
    // Lets work queued by the interruption run before the results are checked.
    OBTestPump::drain();
    EXPECT_EQ(heard.back(), "-w2");
    EXPECT_FALSE(holdsIdleTimer());
    EXPECT_TRUE(reader->readAloudEngine()->isPaused());
    OBAudioSession::sharedInstance()->endInterruption(true);
    OBTestPump::drain();
    EXPECT_EQ(heard.back(), "+w2");
    EXPECT_TRUE(holdsIdleTimer());
    ASSERT_TRUE(runUntil([&] { return heardLast("+w3"); }, 3));

    // The reader's own pause during an interruption holds past its end.
    OBAudioSession::sharedInstance()->beginInterruption();
    OBTestPump::drain();
    // Reading is already silent here, yet the call must still be remembered; otherwise the end of
    // the interruption would start w3 again.
    reader->pauseReadAloud();
    OBAudioSession::sharedInstance()->endInterruption(true);
    OBTestPump::runFor(3);
    EXPECT_EQ(heard.back(), "-w3");
    EXPECT_FALSE(reader->readAloudEngine()->player()->isPlaying());
    reader->resumeReadAloud();
    EXPECT_EQ(heard.back(), "+w3");
    reader->setReadAloudState(0);
}

// Reads the whole book unaided, from page 1 to the stop after page 3.
TEST_F(F4ReadAloud, AutoTurnTurnsAtTheEndOfThePagesUntilTheBookEnds) {
    autoTurn(true);
    obSend<void>(reader.get(), OB_SEL("setTurnState:"), int64_t(1));
    EXPECT_TRUE(OBUserDefaults::standardUserDefaults()->boolForKey("ReadAloudAutoTurn"));
    reader->setReadAloudState(1);
    // The audio takes 10 s; the rest of the 40 s leaves room for the delays before the turns.
    ASSERT_TRUE(runUntil([&] { return reader->readAloudState() == 0; }, 40));
    EXPECT_EQ(heard, (Log{"+w1", "-w1", "+w2", "-w2", "+w3", "-w3", "+x1", "-x1", "+x2", "-x2"}));
    // Page 3 has nothing to read; at the book's end there is nothing to turn to, and reading ends.
    Log turns;
    // Keeps the lines that begin with "turn" or "hint"; rfind with position 0 can match at the
    // start only.
    for (const std::string& line : reader->hooks)
        if (line.rfind("turn", 0) == 0 || line.rfind("hint", 0) == 0) turns.push_back(line);
    // The hint goes up at the end of each page, even page 3 with nothing to read. There the turn
    // is refused, because {3, 1} ends past the third document, and the stop takes the hint down.
    EXPECT_EQ(turns, (Log{"hint up", "turn to 2", "hint up", "turn to 3", "hint up", "hint down"}));
    EXPECT_EQ(reader->hooks.back(), "clean 2");
    EXPECT_FALSE(hooked("focus 2")) << "a turned page starts afresh";
}

// Plays a map made mostly of unusable items. Neither a refused item nor a failed one may stall the
// reading, not even in the last place.
TEST_F(F4ReadAloud, RefusedAudioBadClipsAndFailingPlayersAreSkipped) {
    // Makes an element in the book's object context without changing the fixture's own overlays;
    // it reaches the reader through `extra`.
    auto element = [&](const std::string& id, const std::string& href, double begin, double end) {
        Ref<FLMediaOverlayElement> e = FLMediaOverlayElement::newEmptyMediaOverlayElement(book->managedObjectContext());
        e->setElementId(id);
        e->setAudioHref(href);
        e->setClipBegin(begin);
        e->setClipEnd(end);
        return e;
    };
    // The file is in the book, so its href resolves; the failure comes later, from the player.
    describe("OEBPS/ch3.xhtml", 5, OBError::make("test", 7, "no sound"));
    // The first six, through "negative", are refused before any highlight and leave no trace in
    // `heard`. The others are lit and cleared even when nothing plays. An end of 0 is not taken as
    // backwards: 100 to 0 is lit, while 5 to 2 is refused. The clip from 7 to 1e9 has just the
    // last 0.5 s of the 7.5 s file to play.
    reader->extra = {
        element("climbs", "../F1-reflowable/OEBPS/audio/ch1.mp3", 0, 1),
        element("scheme", "file:///etc/hosts", 0, 1),
        element("script", "javascript:alert(1)", 0, 1),
        element("backwards", "OEBPS/audio/ch1.mp3", 5, 2),
        element("nan", "OEBPS/audio/ch1.mp3", std::nan(""), 1),
        element("negative", "OEBPS/audio/ch1.mp3", -1, 1),
        element("fails", "OEBPS/ch3.xhtml", 0, 1),
        element("good", "OEBPS/audio/ch1.mp3", 0, 1),
        element("past-end", "OEBPS/audio/ch1.mp3", 100, 0),
        element("ends-past-end", "OEBPS/audio/ch1.mp3", 7, 1e9),
        element("fails-last", "OEBPS/ch3.xhtml", 0, 1),
    };
    autoTurn(true);
    reader->pages = {3, 1};  // the last page: nothing follows
    reader->setReadAloudState(1);
    ASSERT_TRUE(runUntil([&] { return reader->readAloudState() == 0; }, 10)) << ::testing::PrintToString(heard);
    EXPECT_EQ(heard, (Log{"+fails", "-fails", "+good", "-good", "+past-end", "-past-end", "+ends-past-end", "-ends-past-end",
                          "+fails-last", "-fails-last"}));
    EXPECT_EQ(reader->pages.location, 3u);
    EXPECT_FALSE(holdsIdleTimer());
}

// The count must be exactly one above the baseline while reading and back at it after each way of
// ending, so a doubled hold shows up as well as a forgotten one.
TEST_F(F4ReadAloud, TheIdleTimerIsLetGoOnStopCloseAndWhenTheReaderGoes) {
    VXSleepManager* sleep = VXSleepManager::sharedInstance();
    reader->setReadAloudState(1);
    EXPECT_TRUE(holdsIdleTimer());
    EXPECT_EQ(sleep->idleTimerDisableRefCount(), heldBefore + 1);
    reader->setReadAloudState(1);  // an equal state does nothing
    EXPECT_EQ(sleep->idleTimerDisableRefCount(), heldBefore + 1);
    reader->close(false);
    EXPECT_EQ(reader->readAloudState(), 0);
    EXPECT_EQ(sleep->idleTimerDisableRefCount(), heldBefore);

    // Stopping with a reload reads the pages shown again; without, reading ends.
    reader->setReadAloudState(1);
    heard.clear();
    reader->stopReadAloudAndReload(true);
    // The reload clears w1 and lights it again within the call, and the hold on the timer is still
    // a single one afterwards.
    EXPECT_EQ(heard, (Log{"-w1", "+w1"}));
    EXPECT_EQ(sleep->idleTimerDisableRefCount(), heldBefore + 1);
    obSend<void>(reader.get(), OB_SEL("stopReadAloudAndReload:"), false);
    EXPECT_EQ(reader->readAloudState(), 0);
    EXPECT_EQ(sleep->idleTimerDisableRefCount(), heldBefore);

    // A reader freed while reading lets go too.
    reader->setReadAloudState(1);
    EXPECT_EQ(sleep->idleTimerDisableRefCount(), heldBefore + 1);
    // A weak reference does not keep the reader alive, so a failed lock after the drain shows that
    // neither the engine nor its pending work holds on to it.
    Weak<TPagedReader> gone(reader.get());
    reader = nullptr;
    OBTestPump::drain();
    EXPECT_FALSE(gone.lock());
    EXPECT_EQ(sleep->idleTimerDisableRefCount(), heldBefore);
}

// Walks through the track states: -1 with no soundtrack, 0 with one that is stopped, 1 once it has
// been started.
TEST_F(F4ReadAloud, TheSoundtrackLoopsUntilStoppedAndStopsWithNone) {
    EXPECT_EQ(reader->trackState(), -1);
    reader->playCurrentSoundtrack();
    EXPECT_EQ(reader->soundtrackPlayer(), nullptr);

    reader->soundtrack = "OEBPS/audio/ch2.mp3";  // 2.5 s
    EXPECT_EQ(reader->trackState(), 0);
    // Forgets earlier notifications so that the single one expected below belongs to this start.
    willPlay.clear();
    obSend<void>(reader.get(), OB_SEL("playCurrentSoundtrack"));
    EXPECT_EQ(reader->trackState(), 1);
    ASSERT_EQ(willPlay.size(), 1u);
    EXPECT_EQ(willPlay[0], reader->soundtrackPlayer());
    // The state is 1 at once, but the player may need some pumped time before it reports that it
    // is playing.
    ASSERT_TRUE(runUntil([&] { return reader->soundtrackPlayer()->isPlaying(); }, 2));
    // Six seconds of a 2.5 s track pass its end at 2.5 and at 5 s, which leaves the player in its
    // third round.
    OBTestPump::runFor(6.0);
    EXPECT_TRUE(reader->soundtrackPlayer()->isPlaying()) << "past its end twice, it goes round again";
    EXPECT_LT(reader->soundtrackPlayer()->currentTime(), 2.5);

    obSend<void>(reader.get(), OB_SEL("stopSoundtrack"));
    EXPECT_EQ(reader->trackState(), 0);
    OBTestPump::runFor(0.1);
    // A plain stop keeps the player, so it can still be asked here; stopSoundtrackAndReload(false)
    // further down leaves none.
    EXPECT_FALSE(reader->soundtrackPlayer()->isPlaying());
    reader->setTrackState(1);
    EXPECT_EQ(reader->trackState(), 1);

    // A reload plays it again, read afresh; without one it stays stopped.
    Weak<VXAVPlayer> before(reader->soundtrackPlayer());
    obSend<void>(reader.get(), OB_SEL("stopSoundtrackAndReload:"), true);
    EXPECT_EQ(reader->trackState(), 1);
    EXPECT_FALSE(before.lock()) << "the track is loaded afresh";
    EXPECT_NE(reader->soundtrackPlayer(), nullptr);
    reader->stopSoundtrackAndReload(false);
    EXPECT_EQ(reader->trackState(), 0);
    EXPECT_EQ(reader->soundtrackPlayer(), nullptr);

    // Pages without a soundtrack stop it; one from outside the book is never played.
    reader->setTrackState(1);
    // Changing the href does nothing by itself; the next playCurrentSoundtrack finds no track and
    // drops the player.
    reader->soundtrack.clear();
    reader->playCurrentSoundtrack();
    EXPECT_EQ(reader->soundtrackPlayer(), nullptr);
    reader->soundtrack = "../F1-reflowable/OEBPS/ch1.xhtml";
    reader->playCurrentSoundtrack();
    // The state is 0 and not -1, since the pages do name a soundtrack, though no player is made
    // for it.
    EXPECT_EQ(reader->trackState(), 0);
    EXPECT_EQ(reader->soundtrackPlayer(), nullptr);
}

// The real engine on the real clock: F4's own clips, to a sink that plays silently.
TEST(FLReadAloudOnGStreamer, F4sClipsAreHighlightedInOrder) {
    OBGStreamerPlaybackEngine::install();  // as its library's registration has done already
    // Set before reading creates a player, and removed at the end so that later tests in the
    // process do not inherit it.
    setenv("VYN_MEDIA_SINK", "fake", 1);
    bookdbtest::BookDatabase db;
    Ref<DXBookInfo> book = db.openFixture("F4-media-overlays");
    // Needed here too, as this test does not use the fixture and may be the only one run.
    TPagedReader::registerOnce();
    Log heard;
    {
        // The inner scope frees the reader before the log is compared. `heard` lies outside it
        // because the controller writes there until it is gone.
        Ref<TPagedReader> reader = FLBookViewController::makeWithBook<TPagedReader>(book.get());
        // Page 2 alone keeps the real wait short: x1 and x2 together last about 2.5 s, against a
        // limit of 20.
        reader->pages = {2, 1};
        reader->contentViewControllers()[FLLocation::makeWithOrdinal(1)] = TRecordingContent::make(1, &heard);
        reader->setReadAloudState(1);
        EXPECT_TRUE(OBTestPump::runUntil([&] { return std::find(reader->hooks.begin(), reader->hooks.end(), "hint up") != reader->hooks.end(); }, 20));
        reader->setReadAloudState(0);
    }
    EXPECT_EQ(heard, (Log{"+x1", "-x1", "+x2", "-x2"}));
    unsetenv("VYN_MEDIA_SINK");
}

}  // namespace
