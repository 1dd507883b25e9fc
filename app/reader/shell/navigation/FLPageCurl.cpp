/*
 * Turns a page view over about one of its upright edges, driven by a timer or by a finger.
 * Starting a queued curl places the views, saves their layer state and sets the turn to 0; from
 * then on each position goes through setPercent, which maps 0 to 1 onto half a circle. A manual
 * curl follows the finger until finishing or cancelling hands it to the same timer animation that
 * an automatic curl uses. All endings meet in end, which stops the timer and then either tells the
 * driver or puts the views back.
 */
#include "app/reader/shell/navigation/FLPageCurl.h"

#include "app/reader/shell/navigation/FLPageCurlManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/dispatch/OBTimer.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

OB_REGISTERS(FLPageCurl);

namespace {
double now() { return OBClock::shared().now(); }

// Infinite values become 0 as well, not the nearer limit.
double clampPercent(double p) { return std::isfinite(p) ? std::clamp(p, 0.0, 1.0) : 0; }

// Puts the layer's anchor on the pivot edge, the frame unchanged, and turns it there by the angle. The eye
// stands over the middle of the page at rest (eyeX from the pivot), so a page standing upright still shows.
void turnAbout(UXView* view, GFFloat anchorX, GFFloat angle, GFFloat eyeX, GFFloat width) {
    UXLayer* layer = view->layer();
    // Moving the anchor alone would shift the layer, so the position is worked out again from the
    // frame: for x 0 and width 320, anchor 0 puts it at 0 where anchor 0.5 had it at 160. Later
    // calls with the same anchor skip this, because the frame of a turned layer is its bounding
    // box and not its resting place.
    if (layer->anchorPoint().x != anchorX || layer->anchorPoint().y != 0.5) {
        GFRect f = view->frame();
        layer->setAnchorPoint({anchorX, 0.5});
        layer->setPosition({f.origin.x + anchorX * f.size.width, f.origin.y + f.size.height / 2});
    }
    UXTransform3D perspective;
    // Sets the eye four page widths away, 1280 for a page of 320. Without a width there is no
    // perspective, which also avoids dividing by zero.
    perspective.m34 = width > 0 ? -1 / (4 * width) : 0;
    // The order matters: turn about the pivot, shift the eye's line to the origin, apply the
    // perspective there, and shift back. Perspective without the shifts would vanish toward the
    // pivot edge.
    UXTransform3D t = UXTransform3DConcat(UXTransform3DMakeRotation(angle, 0, 1, 0), UXTransform3DMakeTranslation(-eyeX, 0, 0));
    t = UXTransform3DConcat(UXTransform3DConcat(t, perspective), UXTransform3DMakeTranslation(eyeX, 0, 0));
    layer->setTransform(t);
}
}  // namespace

FLPageCurl::~FLPageCurl() {
    if (_timer) _timer->invalidate();
}

Ref<FLPageCurl> FLPageCurl::makeAutomatic(bool forward, std::vector<Ref<UXView>> pages, UXView* backPage, UXView* container) {
    Ref<FLPageCurl> curl = make<FLPageCurl>();
    curl->_type = forward ? FLPageCurlTypeAutomaticForward : FLPageCurlTypeAutomaticBackward;
    // Forward turns the last page and backward the first. It must be picked before the list is
    // moved away on the next line. An empty list leaves no page to turn, and the placing and
    // turning steps then do nothing.
    if (!pages.empty()) curl->_curlPages = {forward ? pages.back() : pages.front()};
    curl->_existingPages = std::move(pages);
    curl->_backPage = Ref<UXView>(backPage);
    // Held weakly, so a curl does not keep its container alive.
    curl->_container = Weak<UXView>(container);
    return curl;
}

Ref<FLPageCurl> FLPageCurl::makeManual(bool forward, UXView* page, std::vector<Ref<UXView>> pages, UXView* backPage,
                                       UXView* container) {
    // Built as an automatic curl first, then the type and the turning page are replaced: here the
    // caller names the page, which need not come from the list.
    Ref<FLPageCurl> curl = makeAutomatic(forward, std::move(pages), backPage, container);
    curl->_type = forward ? FLPageCurlTypeManualForward : FLPageCurlTypeManualBackward;
    curl->_curlPages = {Ref<UXView>(page)};
    return curl;
}

namespace {
template <class T>
OBArray arrayOf(const std::vector<Ref<T>>& list) {
    OBArray out;
    out.reserve(list.size());
    for (const auto& v : list) out.push_back(OBValue(Ref<OBObject>(v.get())));
    return out;
}
}  // namespace

OBArray FLPageCurl::curlPagesArray() const { return arrayOf(_curlPages); }
OBArray FLPageCurl::existingPagesArray() const { return arrayOf(_existingPages); }

UXView* FLPageCurl::container() const { return _container.lock().get(); }
void FLPageCurl::setPageColor(UXColor* color) { _pageColor = Ref<UXColor>(color); }
void FLPageCurl::setBackColor(UXColor* color) { _backColor = Ref<UXColor>(color); }
void FLPageCurl::setStabilizationFactor(double factor) {
    // Kept above 0 and at most 1. Any other value falls back to 1 or is cut to it, and at 1 the
    // page follows the finger without lag.
    _stabilization = std::isfinite(factor) && factor > 0 ? std::min(factor, 1.0) : 1;
}
void FLPageCurl::setDriver(FLPageCurlManager* driver) { _driver = Weak<FLPageCurlManager>(driver); }

// Turning toward the left: forward in a book bound on the left or in the middle, backward in one bound on the right.
bool FLPageCurl::turnsLeftward() const { return forwardCurl() != (_spineLocation == 3); }

// --- Views ------------------------------------------------------------------------------------------------

void FLPageCurl::save(UXView* view) {
    // The first record wins. Saving a view again after it was changed would lose the state to go
    // back to.
    for (const Saved& s : _saved)
        if (s.view.get() == view) return;
    UXLayer* layer = view->layer();
    _saved.push_back({Ref<UXView>(view), view->frame(), layer->anchorPoint(), layer->position(), layer->transform(),
                      layer->isDoubleSided()});
}

void FLPageCurl::placeViews() {
    Ref<UXView> container = _container.lock();
    if (!container || _curlPages.empty()) return;
    UXView* page = _curlPages.front().get();
    for (const auto& v : _existingPages)
        if (!v->superview()) container->addSubview(v.get());
    // A plain coloured view stands in only when there is no back page and a back colour is set.
    if (!_backPage && _backColor) {
        _backFace = UXView::make();
        _backFace->setBackgroundColor(_backColor);
    }
    for (UXView* v : {_backPage.get(), _backFace.get()})
        if (v && v->superview() != container.get()) container->addSubview(v);
    // Added or raised last, so the turning page lies above the existing pages and the back.
    if (page->superview() != container.get()) container->addSubview(page);
    else container->bringSubviewToFront(page);
    if (_pageColor && !page->backgroundColor()) page->setBackgroundColor(_pageColor);
    // Read while the page lies flat. Its width later scales both the perspective and the finger's
    // travel, so it must not come from a turned layer.
    _pageFrame = page->frame();
    save(page);
    // Single-sided, so the page vanishes once it has turned past upright and the back can show in
    // its place.
    page->layer()->setDoubleSided(false);
    if (UXView* back = _backPage ? _backPage.get() : _backFace.get()) {
        save(back);
        // The back lies mirrored on the far side of the pivot, turned away until the page passes the half-turn.
        GFRect f = _pageFrame;
        // Turning left, a page at x 0 with width 320 puts the back at -320, so that its right edge
        // meets the pivot.
        f.origin.x += turnsLeftward() ? -f.size.width : f.size.width;
        // The transform is cleared before the frame is set, since a frame has no dependable
        // meaning on a transformed layer.
        back->layer()->setTransform(UXTransform3DIdentity);
        back->setFrame(f);
        back->layer()->setDoubleSided(false);
    }
}

void FLPageCurl::setPercent(double percent) {
    _percent = clampPercent(percent);
    if (_curlPages.empty() || !_container.lock()) return;
    const bool left = turnsLeftward();
    // The page turns from 0 to 180 degrees, and the back runs half a circle behind it to end flat.
    // Turning left at 0.25, the page is at -45 degrees and the back at 135; at 0.5 both stand
    // upright, and at 1 the back is at 0.
    const GFFloat theta = GFFloat(_percent * std::numbers::pi), width = _pageFrame.size.width;
    const GFFloat eye = left ? width / 2 : -width / 2;
    turnAbout(_curlPages.front().get(), left ? 0 : 1, left ? -theta : theta, eye, width);
    if (UXView* back = _backPage ? _backPage.get() : _backFace.get())
        turnAbout(back, left ? 1 : 0, left ? GFFloat(std::numbers::pi) - theta : theta - GFFloat(std::numbers::pi), eye, width);
}

void FLPageCurl::restorePages() {
    for (const Saved& s : _saved) {
        UXLayer* layer = s.view->layer();
        // The transform goes back first and the frame last, so the frame is set on a layer that
        // already has its old anchor and transform.
        layer->setTransform(s.transform);
        layer->setAnchorPoint(s.anchor);
        layer->setPosition(s.position);
        layer->setDoubleSided(s.doubleSided);
        s.view->setFrame(s.frame);
    }
    // Emptied so that a second call does not force old frames onto views that have since moved.
    _saved.clear();
    if (_backFace) _backFace->removeFromSuperview();
}

// --- Running ------------------------------------------------------------------------------------------------

void FLPageCurl::start(GFPoint location) {
    // A curl starts only once; a later call would record the turned views as their resting state.
    if (_state != FLPageCurlStateQueued) return;
    _state = FLPageCurlStateRunning;
    _start = location;
    // Must come before setPercent, which needs the page frame measured here and changes the layers
    // saved here.
    placeViews();
    setPercent(0);
    if (!isManual()) animateTo(1, _duration, _delay, FLPageCurlStateFinished);
}

double FLPageCurl::percentForLocation(GFPoint location) const {
    const double width = _pageFrame.size.width;
    if (!(width > 0) || !std::isfinite(location.x)) return 0;
    // Travel counts from where the finger started: turning left on a width of 320, going from 300
    // to 140 gives 160 / 320 = 0.5. Moving the other way is negative and is clamped to 0.
    const double travel = turnsLeftward() ? _start.x - location.x : location.x - _start.x;
    return clampPercent(travel / width);
}

void FLPageCurl::updateManualCurlToLocation(GFPoint location) {
    // A running timer means the curl is already finishing or cancelling, and the finger no longer
    // steers it.
    if (!isManual() || _state != FLPageCurlStateRunning || _timer) return;
    // Covers only a share of the remaining gap on each update. With a factor of 0.5 and the finger
    // at 0.4, the page goes from 0 to 0.2 and then to 0.3.
    setPercent(_percent + (percentForLocation(location) - _percent) * _stabilization);
    static const OBSel update = obSel("updateCurlPercent:");
    const double p = _percent;
    // Walks a copy that holds its own references, so whatever a page does in reply cannot disturb
    // the loop.
    for (const auto& page : std::vector<Ref<UXView>>(_curlPages))
        if (obRespondsToSelector(page.get(), update)) obSend<void>(page.get(), update, p);
}

void FLPageCurl::finishManualCurl() {
    if (!isManual() || _state != FLPageCurlStateRunning || _timer) return;
    // Only the rest of the turn is paid for, which keeps the speed even: with a duration of 0.4 s
    // and 0.75 done, finishing takes 0.1 s and cancelling 0.3 s.
    animateTo(1, _duration * (1 - _percent), 0, FLPageCurlStateFinished);
}

void FLPageCurl::cancelManualCurl() {
    if (!isManual() || _state != FLPageCurlStateRunning || _timer) return;
    static const OBSel willCancel = obSel("pageCurlWillCancel");
    // Pages hear of the cancelling before the way back begins, while the percent is still where
    // the finger left it.
    for (const auto& page : std::vector<Ref<UXView>>(_curlPages))
        if (obRespondsToSelector(page.get(), willCancel)) obSend<void>(page.get(), willCancel);
    animateTo(0, _duration * _percent, 0, FLPageCurlStateCancelled);
}

void FLPageCurl::killCurl() {
    if (isEnded()) return;
    // Ends where it stands, with no animation, and reports itself as not finished.
    end(FLPageCurlStateKilled, false);
}

void FLPageCurl::animateTo(double target, double duration, double delay, int32_t endState) {
    _from = _percent;
    _to = target;
    _endState = endState;
    _animationDuration = std::isfinite(duration) ? std::max(0.0, duration) : 0;
    _animationStart = now() + (std::isfinite(delay) ? std::max(0.0, delay) : 0);
    // With no time to fill, the curl ends inside this call and no timer is made, so a caller may
    // find it over on return.
    if (_animationDuration <= 0 && _animationStart <= now()) {
        setPercent(target);
        return end(endState, true);
    }
    // The timer's block holds the curl weakly; a strong reference would keep it alive for as long
    // as the timer repeats.
    Weak<FLPageCurl> weak(this);
    _timer = OBTimer::makeWithFireDate(OBDate::withTimeIntervalSinceReferenceDate(_animationStart + frameInterval), frameInterval,
                                       true, [weak](OBTimer*) {
                                           if (Ref<FLPageCurl> curl = weak.lock()) curl->step();
                                       });
    // The common modes keep the animation running while the run loop is tracking touches.
    OBRunLoop::mainRunLoop()->addTimer_forMode(_timer.get(), OBRunLoopCommonModes);
}

void FLPageCurl::step() {
    const double elapsed = now() - _animationStart;
    // The small margin absorbs rounding in the clock. A zero duration is done as soon as its delay
    // is over, so the division below is not reached with it.
    const bool done = elapsed >= _animationDuration - 1e-9;
    // The last step sets the target itself, not a computed value close to it.
    setPercent(done ? _to : _from + (_to - _from) * (elapsed / _animationDuration));
    if (done) end(_endState, true);
}

void FLPageCurl::end(int32_t state, bool finished) {
    // The driver may let go of its last reference when told, so the curl holds itself until the
    // call is over.
    Ref<FLPageCurl> keep(this);
    if (_timer) _timer->invalidate();
    _timer = nullptr;
    // Timer, state and result are settled before the driver hears, so it sees a curl that has
    // ended. A cancel that ran its full way back also passes true for finished; its state is what
    // tells it apart.
    _state = state;
    _finished = finished;
    // With a driver, putting the views back is left to it; only a curl without one restores them
    // here.
    if (Ref<FLPageCurlManager> driver = _driver.lock()) driver->pageCurl_finished(this, finished);
    else restorePages();
}

void FLPageCurl::obRegister(OBRegistry& r) {
    using C = FLPageCurl;
    r.def<C, OBObject>("FLPageCurl")
        .exposed("type", &C::type)
        .exposed("state", &C::state)
        .exposed("forwardCurl", &C::forwardCurl)
        .exposed("finished", &C::finished)
        .exposed("curlPages", &C::curlPagesArray)
        .exposed("existingPages", &C::existingPagesArray)
        .exposed("backPage", &C::backPage)
        .exposed("updateManualCurlToLocation:", &C::updateManualCurlToLocation)
        .exposed("finishManualCurl", &C::finishManualCurl)
        .exposed("cancelManualCurl", &C::cancelManualCurl)
        .exposed("killCurl", &C::killCurl);
}
