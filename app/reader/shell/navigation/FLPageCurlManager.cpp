/*
 * Runs accepted page turns through one life: an FLPageCurl is made, configured from the delegate,
 * queued, started and, once it ends, taken out again by pageCurl_finished, which automatic and
 * finger curls share. Automatic curls wait for startQueuedCurls, while finger curls start at once
 * and are then steered through the curl handed back. The queue and the per-type counts in
 * _queuedOfType must change together, as killACurl relies on the counts. Delegate calls can come
 * back into the manager and change the queue, so several methods hold references to the manager
 * and the curl, and _starting keeps the start loop from nesting.
 */
#include "app/reader/shell/navigation/FLPageCurlManager.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXView.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(FLPageCurlManager);

Ref<FLPageCurlManager> FLPageCurlManager::makeWithContext(OBObject* context) {
    Ref<FLPageCurlManager> m = make<FLPageCurlManager>();
    m->initWithContext(context);
    return m;
}

void FLPageCurlManager::initWithContext(OBObject* context) {
    _context = Weak<OBObject>(context);
    _queue.clear();
    for (int64_t& n : _queuedOfType) n = 0;
    _spineLocation = 1;
}

// The answers are noted once, here, as one bit for each message, and configure tests the bits for
// each new curl. A delegate that begins to answer a message later goes unnoticed there until it is
// set again.
void FLPageCurlManager::setDelegate(OBObject* delegate) {
    _delegate.set(delegate);
    _answers = 0;
    const std::pair<const char*, Optional> optional[] = {
        {"pageCurlManager:willCancelCurl:", WillCancel},
        {"pageCurlManager:didCancelCurl:", DidCancel},
        {"pageCurlManager:delayForCurl:", Delay},
        {"pageCurlManager:durationForCurl:", Duration},
        {"pageCurlManagerStabilizationFactor", Stabilization},
        {"pageCurlManager:didBeginCurl:", DidBegin},
        {"pageCurlManagerRemovesViews:", RemovesViews},
        {"pageCurlManagerShouldKillLastOpposingCurl:", ShouldKill},
    };
    for (const auto& [name, flag] : optional)
        if (_delegate.respondsToSelector(obSel(name))) _answers |= flag;
}

void FLPageCurlManager::setPageColor(UXColor* color) { _pageColor = Ref<UXColor>(color); }
void FLPageCurlManager::setBackColor(UXColor* color) { _backColor = Ref<UXColor>(color); }

// The list is a separate one with its own references, in queue order, so a caller can walk it
// while curls end and leave the queue.
OBArray FLPageCurlManager::pageCurlsArray() const {
    OBArray list;
    for (const auto& c : _queue) list.push_back(OBValue(Ref<OBObject>(c.get())));
    return list;
}

// The type indexes the count directly, so it has to be 0 to 3. The matching decrement is in
// pageCurl_finished.
void FLPageCurlManager::enqueue(const Ref<FLPageCurl>& curl) {
    _queue.push_back(curl);
    ++_queuedOfType[curl->type()];
}

// Compares addresses along the whole queue. Update, finish and cancel use it to ignore a curl that
// has already ended, since an ended curl is no longer queued.
bool FLPageCurlManager::contains(const FLPageCurl* curl) const {
    return std::any_of(_queue.begin(), _queue.end(), [&](const Ref<FLPageCurl>& c) { return c.get() == curl; });
}

// --- Asking the delegate ----------------------------------------------------------------------------------

bool FLPageCurlManager::askBool(OBSel selector, bool fallback, bool (FLPageCurlManagerDelegate::*message)(FLPageCurlManager*)) {
    // The fallback stands both when the delegate is gone and when it does not answer the selector;
    // the default body in the delegate class is not consulted then. The lock holds the delegate
    // for the length of the call.
    auto held = _delegate.lock();
    if (!held || !_delegate.respondsToSelector(selector)) return fallback;
    return (held.view->*message)(this);
}

void FLPageCurlManager::tell(OBSel selector, FLPageCurl* curl,
                             void (FLPageCurlManagerDelegate::*message)(FLPageCurlManager*, FLPageCurl*)) {
    auto held = _delegate.lock();
    if (held && obRespondsToSelector(held.object.get(), selector)) (held.view->*message)(this, curl);
}

// Must run before the curl starts. Without a delegate the curl keeps its own duration, delay and
// stabilization.
void FLPageCurlManager::configure(FLPageCurl* curl, int64_t spine) {
    curl->setDriver(this);
    curl->setSpineLocation(spine);
    curl->setPageColor(_pageColor.get());
    curl->setBackColor(_backColor.get());
    auto held = _delegate.lock();
    if (!held) return;
    // Zero is accepted, but a negative, infinite or NaN answer gives the fallback: -1 for the
    // duration becomes 0.4, and NaN for the delay becomes 0.
    auto seconds = [](double s, double fallback) { return std::isfinite(s) && s >= 0 ? s : fallback; };
    curl->setDuration((_answers & Duration) ? seconds(held->pageCurlManager_durationForCurl(this, curl), defaultDuration)
                                            : defaultDuration);
    if (_answers & Delay) curl->setDelay(seconds(held->pageCurlManager_delayForCurl(this, curl), 0));
    if (_answers & Stabilization) curl->setStabilizationFactor(held->pageCurlManagerStabilizationFactor(this));
}

// --- Automatic curls ------------------------------------------------------------------------------------------

void FLPageCurlManager::curlPages_backPage_inContainer_curlPage(const std::vector<Ref<UXView>>& pages, UXView* backPage,
                                                                UXView* container, bool forward) {
    if (pages.empty() || !container) return;
    Ref<FLPageCurlManager> keep(this);
    // A turn against the last one queued the other way takes that one back instead.
    if (killACurl(forward ? FLPageCurlTypeAutomaticBackward : FLPageCurlTypeAutomaticForward)) return;
    Ref<FLPageCurl> curl = FLPageCurl::makeAutomatic(forward, pages, backPage, container);
    // Two or more pages put the spine between them (2) whatever the manager's own setting; a
    // single page takes that setting.
    configure(curl.get(), pages.size() > 1 ? 2 : _spineLocation);
    curl->setPostedStart(true);
    // The start is announced when the turn is asked for, not when it moves: a curl that waits
    // behind another has already posted it. postedStart makes pageCurl_finished post the matching
    // end, even for a curl killed while waiting.
    OBNotificationCenter::defaultCenter()->postNotificationName_object(kDXTestDriverCurlAnimationStart, this);
    enqueue(curl);
    startQueuedCurls();
}

bool FLPageCurlManager::killACurl(int32_t type) {
    // The range check guards the array index, and a count of zero answers without a walk through
    // the queue.
    if (type < 0 || type > FLPageCurlTypeManualBackward || _queuedOfType[type] == 0) return false;
    auto last = std::find_if(_queue.rbegin(), _queue.rend(), [&](const Ref<FLPageCurl>& c) { return c->type() == type; });
    if (last == _queue.rend()) return false;
    // Takes a reference before asking the delegate, whose answer may change the queue and leave
    // the iterator pointing nowhere.
    Ref<FLPageCurl> curl = *last;
    if (!askBool(OB_SEL("pageCurlManagerShouldKillLastOpposingCurl:"), true,
                 &FLPageCurlManagerDelegate::pageCurlManagerShouldKillLastOpposingCurl))
        return false;
    // The kill comes back through pageCurl_finished, which removes the curl from the queue and
    // lowers its count. With one forward curl running and a second waiting, the waiting one is
    // killed and the first runs on.
    curl->killCurl();
    return true;
}

// Finger curls are never stored in _runningAutomatic, so they do not hold up automatic ones. The
// state is tested too, because a curl can have ended while it is still referenced here.
bool FLPageCurlManager::isRunningAutomatic() const {
    return _runningAutomatic && _runningAutomatic->state() == FLPageCurlStateRunning;
}

void FLPageCurlManager::startQueuedCurls() {
    // A call from inside the loop, for instance when willBegin queues another curl, returns here;
    // the loop already under way picks the new curl up on a later round.
    if (_starting) return;
    _starting = true;
    Ref<FLPageCurlManager> keep(this);
    // What the delegate does meanwhile may change the queue: each round looks again for the first curl
    // still waiting, and only a curl still waiting after willBegin starts.
    while (!isRunningAutomatic()) {
        auto next = std::find_if(_queue.begin(), _queue.end(),
                                 [](const Ref<FLPageCurl>& c) { return c->state() == FLPageCurlStateQueued; });
        if (next == _queue.end()) break;
        Ref<FLPageCurl> curl = *next;
        if (auto held = _delegate.lock()) held->pageCurlManager_willBeginCurl(this, curl.get());
        if (curl->state() != FLPageCurlStateQueued) continue;
        // Set before start, so that a curl ending inside start is recognised and cleared by
        // pageCurl_finished.
        _runningAutomatic = curl;
        curl->start();
        // A curl that ended during start gets no didBegin, and the loop goes on to the next one
        // waiting.
        if (curl->state() == FLPageCurlStateRunning)
            tell(OB_SEL("pageCurlManager:didBeginCurl:"), curl.get(), &FLPageCurlManagerDelegate::pageCurlManager_didBeginCurl);
    }
    _starting = false;
}

// --- Finger curls -------------------------------------------------------------------------------------------

Ref<FLPageCurl> FLPageCurlManager::beginManualCurl_atLocation_inPage_fromPages_backPage_inContainer(
    bool forward, GFPoint location, UXView* page, const std::vector<Ref<UXView>>& pages, UXView* backPage, UXView* container) {
    if (!page || !container || pages.empty()) return nullptr;
    Ref<FLPageCurlManager> keep(this);
    Ref<FLPageCurl> curl = FLPageCurl::makeManual(forward, page, pages, backPage, container);
    configure(curl.get(), pages.size() > 1 ? 2 : _spineLocation);
    // The delegate hears willBegin before the curl is queued. Were it queued already, still in the
    // waiting state, a turn asked for by the delegate could make startQueuedCurls start it as an
    // automatic curl.
    if (auto held = _delegate.lock()) held->pageCurlManager_willBeginCurl(this, curl.get());
    enqueue(curl);
    curl->start(location);
    tell(OB_SEL("pageCurlManager:didBeginCurl:"), curl.get(), &FLPageCurlManagerDelegate::pageCurlManager_didBeginCurl);
    return curl;
}

void FLPageCurlManager::updateManualCurl_toLocation(FLPageCurl* curl, GFPoint location) {
    if (curl && contains(curl)) curl->updateManualCurlToLocation(location);
}

void FLPageCurlManager::finishManualCurl(FLPageCurl* curl) {
    if (curl && contains(curl)) curl->finishManualCurl();
}

void FLPageCurlManager::cancelManualCurl(FLPageCurl* curl) {
    // Automatic curls, and finger curls that are not running, are left alone and the delegate
    // hears nothing.
    if (!curl || !contains(curl) || !curl->isManual() || curl->state() != FLPageCurlStateRunning) return;
    Ref<FLPageCurl> keep(curl);
    tell(OB_SEL("pageCurlManager:willCancelCurl:"), curl, &FLPageCurlManagerDelegate::pageCurlManager_willCancelCurl);
    // This begins the fall back to flat and does not end the curl; didFinish comes later, when the
    // animation is over. The reference above keeps the curl for the second message.
    curl->cancelManualCurl();
    tell(OB_SEL("pageCurlManager:didCancelCurl:"), curl, &FLPageCurlManagerDelegate::pageCurlManager_didCancelCurl);
}

void FLPageCurlManager::killAllCurls() {
    Ref<FLPageCurlManager> keep(this);
    // Nothing queued starts while the rest are killed; what the delegate queues meanwhile starts after.
    const bool wasStarting = _starting;
    // Each kill ends in pageCurl_finished, which would otherwise start the next waiting curl just
    // before its own kill.
    _starting = true;
    // Walks a copy, because every kill erases from the queue itself.
    for (const Ref<FLPageCurl>& curl : std::vector<Ref<FLPageCurl>>(_queue.begin(), _queue.end())) curl->killCurl();
    // The earlier value goes back, not simply false: when this was called from inside the start
    // loop, that loop must stay marked as running and carry on by itself.
    _starting = wasStarting;
    startQueuedCurls();
}

// --- The end of a curl -----------------------------------------------------------------------------------------

void FLPageCurlManager::pageCurl_finished(FLPageCurl* curl, bool) {
    Ref<FLPageCurlManager> keep(this);
    // Erasing the queue's entry may drop the last other reference, and the curl is still needed to
    // the end of this method.
    Ref<FLPageCurl> ended(curl);
    auto at = std::find(_queue.begin(), _queue.end(), ended);
    // A curl the queue does not hold gets its pages back but causes no messages, and the counts
    // stay as they are.
    if (at == _queue.end()) return curl->restorePages();
    if (curl->postedStart()) OBNotificationCenter::defaultCenter()->postNotificationName_object(kDXTestDriverCurlAnimationEnd, this);
    _queue.erase(at);
    --_queuedOfType[curl->type()];
    if (_runningAutomatic == ended) _runningAutomatic = nullptr;
    // The layers are put back before the delegate is told, so it finds the pages as they were
    // before the curl.
    curl->restorePages();
    const int32_t state = curl->state();
    // Finished and killed both count as completed; a finger curl that fell back (cancelled) gives
    // NO.
    if (auto held = _delegate.lock())
        held->pageCurlManager_didFinishCurl_transitionCompleted(this, curl,
                                                                state == FLPageCurlStateFinished || state == FLPageCurlStateKilled);
    if (askBool(OB_SEL("pageCurlManagerRemovesViews:"), true, &FLPageCurlManagerDelegate::pageCurlManagerRemovesViews)) {
        for (const auto& v : curl->existingPages()) v->removeFromSuperview();
        for (const auto& v : curl->curlPages()) v->removeFromSuperview();
        if (UXView* back = curl->backPage()) back->removeFromSuperview();
    }
    startQueuedCurls();
}

void FLPageCurlManager::obRegister(OBRegistry& r) {
    using C = FLPageCurlManager;
    // The selector strings are what callers by name use, so they must stay the same when a C++
    // method is renamed.
    r.def<C, OBObject>("FLPageCurlManager")
        .exposed("initWithContext:", &C::initWithContext)
        .property("delegate", &C::delegate, &C::setDelegate)
        .property("pageColor", &C::pageColor, &C::setPageColor)
        .property("backColor", &C::backColor, &C::setBackColor)
        .property("spineLocation", &C::spineLocation, &C::setSpineLocation)
        .exposed("curlPages:backPage:inContainer:curlPage:", &C::curlPages_backPage_inContainer_curlPage)
        .exposed("curlPages:backPage:inContainer:", &C::curlPages_backPage_inContainer)
        .exposed("uncurlPages:backPage:inContainer:", &C::uncurlPages_backPage_inContainer)
        .exposed("killACurl:", &C::killACurl)
        .exposed("beginManualCurl:atLocation:inPage:fromPages:backPage:inContainer:",
                 &C::beginManualCurl_atLocation_inPage_fromPages_backPage_inContainer)
        .exposed("updateManualCurl:toLocation:", &C::updateManualCurl_toLocation)
        .exposed("finishManualCurl:", &C::finishManualCurl)
        .exposed("cancelManualCurl:", &C::cancelManualCurl)
        .exposed("killAllCurls", &C::killAllCurls)
        .exposed("numberOfQueuedCurls", &C::numberOfQueuedCurls)
        .exposed("pageCurls", &C::pageCurlsArray)
        .exposed("pageCurl:finished:", &C::pageCurl_finished);
    // These names must match the strings in setDelegate, tell and askBool, which look messages up
    // by selector.
    r.protocol("FLPageCurlManagerDelegate")
        .required<void(FLPageCurlManager*, FLPageCurl*)>("pageCurlManager:willBeginCurl:")
        .required<void(FLPageCurlManager*, FLPageCurl*, bool)>("pageCurlManager:didFinishCurl:transitionCompleted:")
        .optional<void(FLPageCurlManager*, FLPageCurl*)>("pageCurlManager:willCancelCurl:")
        .optional<void(FLPageCurlManager*, FLPageCurl*)>("pageCurlManager:didCancelCurl:")
        .optional<double(FLPageCurlManager*, FLPageCurl*)>("pageCurlManager:delayForCurl:")
        .optional<double(FLPageCurlManager*, FLPageCurl*)>("pageCurlManager:durationForCurl:")
        .optional<double(FLPageCurlManager*)>("pageCurlManagerStabilizationFactor")
        .optional<void(FLPageCurlManager*, FLPageCurl*)>("pageCurlManager:didBeginCurl:")
        .optional<bool(FLPageCurlManager*)>("pageCurlManagerRemovesViews:")
        .optional<bool(FLPageCurlManager*)>("pageCurlManagerShouldKillLastOpposingCurl:");
}
