/*
 * Tracks a position in a slideshow document as an event index and turns moves of that index into
 * event objects and a trail of slides. The index is the source of truth: the event objects are
 * caches made from it, so a successful move drops them. Playback status feeds back into
 * navigation, because a finished event counts as already showing the one after it. The status
 * square is built only when debugging is on, while the navigation works the same without it.
 */
#include "app/textbook/slideshows/CASWXSession.h"

#include "app/textbook/slideshows/SWXAnimationRegistry.h"
#include "app/textbook/slideshows/SWXDocument.h"
#include "app/textbook/slideshows/SWXEvent.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBClock.h"
#include "platform/frameworks/rvutility/RVUColor.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTransaction.h"

OB_REGISTERS(CASWXSession);

namespace {

// Finished shares the Animating text, and statusColor groups the values the same way. The initial
// status 0 and unknown values fall to Ready.
const char* statusText(int32_t status) {
    switch (status) {
        case CASWXPlaybackStatusPreparing: return "Playback status: Preparing...";
        case CASWXPlaybackStatusAnimating:
        case CASWXPlaybackStatusFinished: return "Playback status: Animating...";
        default: return "Playback status: Ready";
    }
}

Ref<GFColor> statusColor(int32_t status) {
    Ref<UXColor> color;
    switch (status) {
        case CASWXPlaybackStatusPreparing: color = UXColor::orangeColor(); break;
        case CASWXPlaybackStatusAnimating:
        case CASWXPlaybackStatusFinished: color = UXColor::redColor(); break;
        default: color = UXColor::greenColor(); break;
    }
    return RVUColor::colorWithUXColor(color.get())->gfColor();
}

}  // namespace

// Either argument may be null: the layer setup and the slide and event lookups check for it.
Ref<CASWXSession> CASWXSession::makeWithSWXDocument_showLayer(::SWXDocument* document, UXLayer* showLayer) {
    Ref<CASWXSession> s = adopt(new CASWXSession());
    s->mShowLayer = showLayer;
    if (showLayer) {
        showLayer->setMasksToBounds(true);
        showLayer->setEdgeAntialiasingMask(0);
    }
    s->mSWXDocument = document;
    s->mAnimationRegistry = SWXAnimationRegistry::make();
    // Read once here, so a later change of the default does not affect a session that already
    // exists.
    s->mIsDebuggingEnabled = OBUserDefaults::standardUserDefaults()->boolForKey("enableShowdeckDebugging");
    if (s->mIsDebuggingEnabled) {
        s->mStatusLayer = UXLayer::make();
        s->mStatusLayer->setName("statusLayer");
        // Needs both layers in place, so it follows their assignment. With debugging off this
        // block is skipped and the status stays 0 until a caller sets it.
        s->layoutIfNeeded();
        s->setPlaybackStatus(CASWXPlaybackStatusPreparing);
    }
    return s;
}

CASWXSession::~CASWXSession() {
    // The square is a sibling of the show layer, held by the parent layer too, so releasing our
    // reference alone would leave it on screen.
    if (mStatusLayer) mStatusLayer->removeFromSuperlayer();
    if (mCurrentEvent) mCurrentEvent->tearDown();
}

// The square stands for 25 points of the show, however large the show is drawn. A show layer that had no
// superlayer yet gets its square once it has one.
void CASWXSession::layoutIfNeeded() {
    if (!mStatusLayer || !mShowLayer) return;
    const GFRect bounds = mShowLayer->bounds(), frame = mShowLayer->frame();
    if (bounds.size.width > 0) {
        // Scales from the show's own points to its drawn size: bounds 1000 wide and a frame 500
        // wide give s = 12.5. With a frame at the origin and 400 high, the square lands at x 12.5,
        // y 375. The width check above keeps the division from a zero divisor.
        const double s = 25 / bounds.size.width * frame.size.width;
        mStatusLayer->setFrame({{frame.origin.x + s, frame.origin.y + frame.size.height - 2 * s}, {s, s}});
    }
    UXLayer* parent = mShowLayer->superlayer();
    // Inserts only when the parent differs, so repeated calls leave the layer order alone but
    // follow the show layer to a new parent.
    if (parent && mStatusLayer->superlayer() != parent) parent->insertSublayer_above(mStatusLayer.get(), mShowLayer.get());
}

// Tears the event down before releasing it. A second call does nothing, and the index is
// untouched, so currentEvent() can rebuild the same event.
void CASWXSession::dropCurrentEvent() {
    if (mCurrentEvent) mCurrentEvent->tearDown();
    mCurrentEvent = nullptr;
}

void CASWXSession::tearDown() { dropCurrentEvent(); }

uint64_t CASWXSession::slideOf(uint64_t eventIndex) const {
    return mSWXDocument ? mSWXDocument->slideIndexForEventIndex(eventIndex) : 0;
}

// Once event 3 of 10 has finished, the screen already shows what event 4 starts from, so this
// gives 4. After the last event of a show that does not loop it gives noEventIndex.
uint64_t CASWXSession::visibleEventIndex() const {
    return mPlaybackStatus == CASWXPlaybackStatusFinished ? nextEventIndexAfterCurrent() : mCurrentEventIndex;
}

uint64_t CASWXSession::nextEventIndexAfterCurrent() const {
    const uint64_t n = mSWXDocument ? mSWXDocument->eventCount() : 0;
    const uint64_t c = mCurrentEventIndex;
    // Must come before the n - 1 comparisons, since the count is unsigned and 0 - 1 would wrap to
    // a huge value.
    if (n == 0) return noEventIndex;
    if (c > n - 1) return c;
    // With 5 events, index 4 leads to 0 in a looping show and to noEventIndex otherwise.
    if (c == n - 1) return mSWXDocument->isLooping() ? 0 : noEventIndex;
    return c + 1;
}

// Made on first request and kept until the index moves or tearDown() is called. The session owns
// the event, so callers must not keep the bare pointer past that.
SWXEvent* CASWXSession::currentEvent() {
    if (!mCurrentEvent && mSWXDocument) mCurrentEvent = mSWXDocument->newEventAtIndex(mCurrentEventIndex);
    return mCurrentEvent.get();
}

SWXEvent* CASWXSession::nextEvent() {
    const uint64_t next = nextEventIndexAfterCurrent();
    if (!mNextEvent && next != noEventIndex && mSWXDocument) mNextEvent = mSWXDocument->newEventAtIndex(next);
    return mNextEvent.get();
}

bool CASWXSession::incrementCurrentEventIndex() {
    const uint64_t next = nextEventIndexAfterCurrent();
    if (next == noEventIndex) return false;
    // Taken before the index changes, because the trail records the slide being left. Moves within
    // one slide add nothing to it.
    const uint64_t slide = slideOf(mCurrentEventIndex);
    dropCurrentEvent();
    mCurrentEvent = mSWXDocument->newEventAtIndex(next);
    mCurrentEventIndex = next;
    if (slideOf(next) != slide) mBreadCrumbTrail.push_back(slide);
    mNextEvent = nullptr;
    return true;
}

bool CASWXSession::decrementCurrentEventIndex() {
    const uint64_t slide = slideOf(mCurrentEventIndex);
    uint64_t index = mCurrentEventIndex;
    if (index == 0) {
        if (!mSWXDocument || !mSWXDocument->isLooping() || mSWXDocument->eventCount() == 0) return false;
        // Wraps backwards: with 5 events, index 0 becomes 5 here and 4 after the subtraction
        // below.
        index = mSWXDocument->eventCount();
    }
    mCurrentEventIndex = index - 1;
    if (slideOf(mCurrentEventIndex) != slide) mBreadCrumbTrail.push_back(slide);
    dropCurrentEvent();
    mNextEvent = nullptr;
    return true;
}

// An index out of range changes nothing, not even the trail.
void CASWXSession::setEventIndex_skipBreadCrumb(uint64_t index, bool skip) {
    if (!mSWXDocument || index >= mSWXDocument->eventCount()) return;
    uint64_t slide = slideOf(mCurrentEventIndex);
    // With the status finished, the viewer has in effect moved on to the next event. Leaving event
    // 4 on slide 1, with event 5 on slide 2, for slide 6 records 1 and then 2. The skip flag
    // governs only the second entry.
    if (mPlaybackStatus == CASWXPlaybackStatusFinished) {
        mBreadCrumbTrail.push_back(slide);
        slide = slideOf(nextEventIndexAfterCurrent());
    }
    mCurrentEventIndex = index;
    if (slideOf(index) != slide && !skip) mBreadCrumbTrail.push_back(slide);
    dropCurrentEvent();
    mNextEvent = nullptr;
}

void CASWXSession::setPlaybackStatus(int32_t status) {
    // Stored before the debugging check, since visibleEventIndex() and the breadcrumb logic depend
    // on it in every session.
    mPlaybackStatus = status;
    if (!mIsDebuggingEnabled) return;
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("Showdeck", "playback");
    UXTransaction::begin();
    UXTransaction::setDisableActions(true);
    if (mStatusLayer) mStatusLayer->setBackgroundColor(statusColor(status));
    log->debug("%f - %@", OBClock::shared().now(), std::string(statusText(status)));
    // The colour shows at once, whatever transaction the caller is in.
    UXTransaction::flush();
    UXTransaction::commit();
}

uint64_t CASWXSession::previousSlideIndex() {
    // Leaves the trail as it is, so repeated calls give the same slide while the status is
    // finished. Otherwise each call uses up one entry, and an empty trail gives 0, which cannot be
    // told apart from the first slide.
    if (mPlaybackStatus == CASWXPlaybackStatusFinished) return slideOf(mCurrentEventIndex);
    if (mBreadCrumbTrail.empty()) return 0;
    const uint64_t slide = mBreadCrumbTrail.back();
    mBreadCrumbTrail.pop_back();
    return slide;
}

void CASWXSession::obRegister(OBRegistry& r) {
    // The exposed names are strings with one colon per argument, so renaming a C++ method leaves
    // its exposed name unchanged.
    r.def<CASWXSession, OBObject>("CASWXSession")
        .exposed("tearDown", &CASWXSession::tearDown)
        .exposed("visibleEventIndex", &CASWXSession::visibleEventIndex)
        .exposed("nextEventIndexAfterCurrent", &CASWXSession::nextEventIndexAfterCurrent)
        .exposed("nextEvent", &CASWXSession::nextEvent)
        .exposed("incrementCurrentEventIndex", &CASWXSession::incrementCurrentEventIndex)
        .exposed("decrementCurrentEventIndex", &CASWXSession::decrementCurrentEventIndex)
        .exposed("setEventIndex:skipBreadCrumb:", &CASWXSession::setEventIndex_skipBreadCrumb)
        .exposed("currentEvent", &CASWXSession::currentEvent)
        .exposed("setPlaybackStatus:", &CASWXSession::setPlaybackStatus)
        .exposed("layoutIfNeeded", &CASWXSession::layoutIfNeeded)
        .exposed("previousSlideIndex", &CASWXSession::previousSlideIndex)
        .exposed("resetBreadCrumbs", &CASWXSession::resetBreadCrumbs)
        .exposed("currentEventIndex", &CASWXSession::currentEventIndex)
        .exposed("playbackState", &CASWXSession::playbackState)
        .exposed("setPlaybackState:", &CASWXSession::setPlaybackState)
        .exposed("showLayer", &CASWXSession::showLayer)
        .exposed("SWXDocument", &CASWXSession::SWXDocument)
        .exposed("isDebuggingEnabled", &CASWXSession::isDebuggingEnabled)
        .exposed("playbackStatus", &CASWXSession::playbackStatus)
        .exposed("animationRegistry", &CASWXSession::animationRegistry)
        .factory({});
}
