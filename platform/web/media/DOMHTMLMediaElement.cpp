/*
 * Plays audio and video elements through an OBPlayer and reports what happens as DOM events. The
 * player is made on first need: play, setCurrentTime and load go through ensurePlayer, which
 * chooses a source once and starts observing. Flags change at once, while the events that tell of
 * them are queued on the main queue and arrive later. _paused, _ended and _playingSent decide
 * which events are due, and load resets them for a fresh start.
 */
#include "platform/web/media/DOMHTMLMediaElement.h"
#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/media/OBMediaTime.h"
#include "platform/media/OBPlayer.h"
#include "platform/media/OBPlayerItem.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMEvent.h"
#include "platform/web/css/CSSShorthands.h"
#include <cmath>
#include <limits>

OB_REGISTERS(DOMHTMLMediaElement);

namespace {

const Ref<OBLog>& mediaLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("com.orivane.web", "media");
    return log;
}

// One resolver serves all the book schemes. A change affects sources chosen afterwards, not
// players already made.
struct BookSchemes {
    DOMHTMLMediaElement::BookResolver resolver;
    std::vector<std::string> schemes;
};

BookSchemes& bookSchemes() {
    static auto* schemes = new BookSchemes;
    return *schemes;
}

// Lower case, so that schemes can be compared directly; a null URL and one without a scheme both
// give an empty string.
std::string schemeOf(const OBURL* url) {
    auto scheme = url ? url->scheme() : std::nullopt;
    return scheme ? CSSShorthands::asciiLowercase(*scheme) : std::string();
}

}  // namespace

DOMHTMLMediaElement::DOMHTMLMediaElement(DOMDocument* document, std::string_view ns, std::string local, std::string prefix)
    : DOMHTMLElement(document, ns, std::move(local), std::move(prefix)) {}

DOMHTMLMediaElement::~DOMHTMLMediaElement() {
    // Observation ends before the pause, so the rate change it causes is not reported to an
    // element being destroyed.
    stopObserving();
    if (_player) _player->pause();
}

Ref<DOMElement> DOMHTMLMediaElement::make(DOMDocument* document, std::string_view ns, std::string local, std::string prefix) {
    return adopt(new DOMHTMLMediaElement(document, ns, std::move(local), std::move(prefix)));
}

void DOMHTMLMediaElement::setBookResolver(BookResolver resolver) { bookSchemes().resolver = std::move(resolver); }

// Stored in lower case to match what schemeOf returns. Adding a scheme twice changes nothing, as
// the list is only searched.
void DOMHTMLMediaElement::addBookScheme(std::string scheme) { bookSchemes().schemes.push_back(CSSShorthands::asciiLowercase(std::move(scheme))); }

// Its src, else its first source child's, as the player may have it; none, with the reason, when refused.
Ref<OBURL> DOMHTMLMediaElement::chosenSource(std::string* refusal) const {
    // Only direct children are looked at, and those with an empty src are passed over. The first
    // address found is final: if it is refused below, later source children are not tried.
    // `refusal` must not be null and is written only when the result is null.
    std::string src = getAttribute("src");
    for (DOMElement* child = firstElementChild(); src.empty() && child; child = child->nextElementSibling())
        if (child->localName() == "source") src = child->getAttribute("src");
    DOMDocument* document = ownerDocument();
    Ref<OBURL> url = src.empty() || !document ? nullptr : OBURL::URLWithString_relativeToURL(src, document->baseURL());
    if (!url) return *refusal = "no source", nullptr;
    const std::string scheme = schemeOf(url.get()), page = schemeOf(document->URL().get());
    const auto& books = bookSchemes();
    if (std::find(books.schemes.begin(), books.schemes.end(), scheme) != books.schemes.end()) {
        Ref<OBURL> file = books.resolver ? books.resolver(*url) : nullptr;
        if (!file || schemeOf(file.get()) != "file") return *refusal = "the book names no file for " + url->absoluteString(), nullptr;
        return file;
    }
    // The next test would refuse this too; it stands apart to give its own reason.
    if (scheme == "file" && page != "file") return *refusal = "a file source from a page that is not a file", nullptr;
    if (scheme != page) return *refusal = "a source of another scheme than the page's", nullptr;
    return url;
}

// True means that a player exists, not that its item can play, so play also checks the item's
// status.
bool DOMHTMLMediaElement::ensurePlayer() {
    if (_player) return true;
    if (_loadTried) return false;
    // Set before the source is chosen, so a refusal is reported once: later calls return false
    // without another "error" until load clears the flag.
    _loadTried = true;
    std::string refusal;
    Ref<OBURL> url = chosenSource(&refusal);
    if (!url) {
        fail(-1, refusal);
        return false;
    }
    _currentSrc = url->absoluteString();
    _player = OBPlayer::playerWithPlayerItem(OBPlayerItem::playerItemWithURL(url));
    // Observers are in place before the caller can start the player, so its first rate change is
    // seen.
    observePlayer();
    return true;
}

void DOMHTMLMediaElement::observePlayer() {
    // The blocks hold the element weakly, so neither the player nor the notification centre keeps
    // it alive, and a late callback finds nothing to do.
    Weak<DOMHTMLMediaElement> weak(this);
    OBPlayerItem* item = _player->currentItem().get();
    _valueObservations.push_back(obObserve(_player.get(), "rate", OBKeyValueObservingOptionNew, [weak](OBObject*, const OBDictionary& change) {
        if (Ref<DOMHTMLMediaElement> e = weak.lock()) e->playerRateChanged(float(change["new"].doubleValue()));
    }));
    _valueObservations.push_back(obObserve(item, "status", OBKeyValueObservingOptionNew, [weak](OBObject*, const OBDictionary& change) {
        if (Ref<DOMHTMLMediaElement> e = weak.lock()) e->itemStatusChanged(change["new"].longLongValue());
    }));
    // The end sets the flags itself instead of calling pause. Clearing _playingSent lets a replay
    // send "playing" again.
    _endObserver = (OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        OBPlayerItemDidPlayToEndTimeNotification, item, nullptr, [weak](OBNotification*) {
            Ref<DOMHTMLMediaElement> e = weak.lock();
            if (!e) return;
            e->_ended = e->_paused = true;
            e->_playingSent = false;
            e->queueEvent("timeupdate");
            e->queueEvent("pause");
            e->queueEvent("ended");
        }));
    _timeObserver = (_player->addPeriodicTimeObserverForInterval_queue_usingBlock(
        OBMediaTime::makeWithSeconds(kTimeUpdateInterval), nullptr, [weak](OBMediaTime) {
            Ref<DOMHTMLMediaElement> e = weak.lock();
            if (e && !e->_paused) e->queueEvent("timeupdate");
        }));
}

// Must run while _player is still the one that gave out the time observer. A second call finds
// everything cleared and does nothing.
void DOMHTMLMediaElement::stopObserving() {
    for (auto& o : _valueObservations) static_cast<OBKeyValueObservation*>(o.get())->invalidate();
    _valueObservations.clear();
    if (_endObserver) OBNotificationCenter::defaultCenter()->removeObserver(_endObserver.get());
    if (_player && _timeObserver) _player->removeTimeObserver(_timeObserver);
    _endObserver = _timeObserver = nullptr;
}

void DOMHTMLMediaElement::queueEvent(std::string type) {
    // Listeners run later and see the state of that moment: play() followed at once by pause()
    // sends "play" and then "pause", both with paused already true. Events still queued when the
    // element goes away are dropped.
    obDispatchAsync(obDispatchGetMainQueue(), [weak = Weak<DOMHTMLMediaElement>(this), type = std::move(type)] {
        if (Ref<DOMHTMLMediaElement> e = weak.lock()) e->dispatchEvent(DOMEvent::make(type, false, false).get());
    });
}

void DOMHTMLMediaElement::fail(int64_t code, const std::string& why) {
    mediaLog()->notice("A media element does not play: %@", why);
    // 0 is the value load resets to, so a failure with code 0 is kept as -1.
    _errorCode = code ? code : -1;
    _paused = true;
    _playingSent = false;
    queueEvent("error");
}

// Sends "playing" once per start, when the rate is not zero, the element is not paused and the
// item is ready. These can come true in any order, so the rate observer, the status observer and
// play all call it. If play comes before the item is ready, nothing is sent until
// itemStatusChanged calls again.
void DOMHTMLMediaElement::playerRateChanged(float rate) {
    if (rate != 0 && !_paused && !_playingSent && _player->currentItem()->status() == OBPlayerItemStatusReadyToPlay) {
        _playingSent = true;
        queueEvent("playing");
    }
}

void DOMHTMLMediaElement::itemStatusChanged(int64_t status) {
    if (status == OBPlayerItemStatusFailed) {
        // The item may fail without an error object, hence the code and text to fall back on.
        const Ref<OBError>& error = _player->currentItem()->error();
        fail(error ? error->code() : -1, error ? error->localizedDescription() : std::string("the player failed"));
    } else if (status == OBPlayerItemStatusReadyToPlay) {
        playerRateChanged(_player->rate());
    }
}

double DOMHTMLMediaElement::currentTime() const { return _player ? _player->currentTime().seconds() : 0; }

void DOMHTMLMediaElement::setCurrentTime(double seconds) {
    // NaN and infinities are ignored, and a negative time below becomes 0. Seeking may be the
    // first need for a player, so it can also end in an "error" event.
    if (!std::isfinite(seconds) || !ensurePlayer()) return;
    // Cleared so that the next play goes on from here instead of rewinding to the start.
    _ended = false;
    _player->seekToTime(OBMediaTime::makeWithSeconds(std::max(0.0, seconds)));
    queueEvent("timeupdate");
}

double DOMHTMLMediaElement::duration() const {
    // The length is known only once the item is ready; until then, and without a player, the
    // answer is NaN.
    if (!_player || _player->currentItem()->status() != OBPlayerItemStatusReadyToPlay) return std::numeric_limits<double>::quiet_NaN();
    return _player->currentItem()->duration().seconds();
}

void DOMHTMLMediaElement::play() {
    if (!ensurePlayer() || _player->currentItem()->status() == OBPlayerItemStatusFailed) return;
    // Playing after the end starts over from zero; the end has also set _paused, so the steps
    // below run.
    if (_ended) {
        _ended = false;
        _player->seekToTime(OBMediaTime::zero());
    }
    if (!_paused) return;
    // Posted before the player starts and while paused still reads true, so observers can act
    // ahead of the sound.
    OBNotificationCenter::defaultCenter()->postNotificationName_object(DOMHTMLMediaElementWillPlayNotification, this);
    // Must come before the player starts, because playerRateChanged ignores rate changes while the
    // element is paused.
    _paused = false;
    queueEvent("play");
    _player->play();
    playerRateChanged(_player->rate());
}

void DOMHTMLMediaElement::pause() {
    // Reaching the end or failing has already set _paused, so a later pause sends no second event.
    if (_paused) return;
    _paused = true;
    _playingSent = false;
    queueEvent("pause");
    if (_player) _player->pause();
}

void DOMHTMLMediaElement::load() {
    // Done before _player is dropped, since the time observer is removed through it. The old
    // player is also paused, so it does not play on if something else holds it.
    stopObserving();
    if (_player) _player->pause();
    _player = nullptr;
    // Clearing _loadTried is what lets ensurePlayer choose a source again, so load is the way back
    // after a failure or a changed src.
    _loadTried = _ended = _playingSent = false;
    _paused = true;
    _errorCode = 0;
    _currentSrc.clear();
    ensurePlayer();
}

void DOMHTMLMediaElement::webkitEnterFullscreen() {
    // Audio elements and repeated calls are ignored, so begin and end events come in pairs.
    if (_fullscreen || localName() != "video") return;
    _fullscreen = true;
    queueEvent("webkitbeginfullscreen");
    // The notification is posted at once, while the page's event waits its turn on the main queue.
    OBNotificationCenter::defaultCenter()->postNotificationName_object(DOMHTMLMediaElementDidEnterFullscreenNotification, this);
}

void DOMHTMLMediaElement::webkitExitFullScreen() {
    if (!_fullscreen) return;
    _fullscreen = false;
    queueEvent("webkitendfullscreen");
    OBNotificationCenter::defaultCenter()->postNotificationName_object(DOMHTMLMediaElementDidExitFullscreenNotification, this);
}

void DOMHTMLMediaElement::autoplayIfAsked() {
    // Once a source has been tried, by play, load or a seek, autoplay no longer applies, even if
    // that attempt failed.
    if (autoplay() && _paused && !_loadTried) play();
}

void DOMHTMLMediaElement::obRegister(OBRegistry& r) {
    // Both tags make the same class; localName tells them apart, as webkitEnterFullscreen does.
    DOMDocument::registerHTMLElementMaker("audio", &DOMHTMLMediaElement::make);
    DOMDocument::registerHTMLElementMaker("video", &DOMHTMLMediaElement::make);
    r.def<DOMHTMLMediaElement, DOMHTMLElement>("DOMHTMLMediaElement")
        .exposed("paused", &DOMHTMLMediaElement::paused)
        .exposed("ended", &DOMHTMLMediaElement::ended)
        .exposed("autoplay", &DOMHTMLMediaElement::autoplay)
        .exposed("currentTime", &DOMHTMLMediaElement::currentTime)
        .exposed("setCurrentTime:", &DOMHTMLMediaElement::setCurrentTime)
        .exposed("duration", &DOMHTMLMediaElement::duration)
        .exposed("currentSrc", &DOMHTMLMediaElement::currentSrc)
        .exposed("webkitDisplayingFullscreen", &DOMHTMLMediaElement::webkitDisplayingFullscreen)
        .exposed("play", &DOMHTMLMediaElement::play)
        .exposed("pause", &DOMHTMLMediaElement::pause)
        .exposed("load", &DOMHTMLMediaElement::load)
        .exposed("webkitEnterFullscreen", &DOMHTMLMediaElement::webkitEnterFullscreen)
        .exposed("webkitExitFullScreen", &DOMHTMLMediaElement::webkitExitFullScreen);
}
