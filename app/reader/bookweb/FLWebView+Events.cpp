// What the book web view does with what happens in its page: media starting and
// stopping, taps on note references and read-aloud controls, taps nothing in the
// page took. Every handler runs on the main thread under the web-thread lock.
#include "FLWebView.h"

#include "DXAXLocString.h"
#include "FLWebViewMainThreadEventListener.h"

#include "app/mediacore/media/FLMediaNotifications.h"
#include "app/reader/bookmodel/web/FLBookURLProtocol.h"
#include "app/reader/webutil/IsOkForBookToLoad.h"
#include "app/reader/webutil/UXWebView+UXWebViewExtras.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBError.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBString.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBObject+OBPerforming.h"
#include "platform/dispatch/OBRecursiveLock.h"
#include "platform/dispatch/OBThread.h"
#include "platform/media/OBAudioSession.h"
#include "platform/net/OBURLRequest.h"
#include "platform/ui/UXLongPressGestureRecognizer.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMDocumentBuilder.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMEvent.h"
#include "platform/web/dom/DOMHTMLAnchorElement.h"
#include "platform/web/dom/DOMRange.h"
#include "platform/web/media/DOMHTMLMediaElement.h"
#include "platform/web/view/WebDocumentView.h"
#include "platform/web/view/WebThread.h"

#include <sstream>
#include <vector>

namespace {

constexpr std::string_view kOPSNamespace = "http://www.idpf.org/2007/ops";
constexpr std::string_view kXHTMLNamespace = "http://www.w3.org/1999/xhtml";
constexpr std::string_view kTapHighlightStyle = "-webkit-tap-highlight-color: rgba(0,0,0,0);";

const Ref<OBLog>& eventsLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("com.orivane.Folians", "FLWebView");
    return log;
}

// The main-thread check every handler starts with; the name is the handler's.
bool onMainThread(const char* handler) { return OB_CHECK(OBThread::isMainThread(), handler, "[OBThread isMainThread]"); }

DOMElement* targetElement(DOMEvent* event) { return event ? dynamic_cast<DOMElement*>(event->target()) : nullptr; }

bool hasToken(const std::string& list, std::string_view wanted) {
    std::istringstream words(list);
    std::string word;
    while (words >> word)
        if (word == wanted) return true;
    return false;
}

// A book reads "true", "yes" and "1" (any case) as true.
bool readsAsTrue(std::string value) {
    for (char& c : value) c = char(std::tolower(static_cast<unsigned char>(c)));
    return value == "true" || value == "yes" || value == "1";
}

// The path components of a book URL's path with "." and ".." folded; false when ".." climbs above the
// book's root.
bool foldedComponents(const std::string& path, std::vector<std::string>* out) {
    std::istringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '/')) {
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (out->empty()) return false;
            out->pop_back();
        } else {
            out->push_back(part);
        }
    }
    return true;
}

// The href of a note in another document of the same book, resolved; none for a URL outside the book,
// another scheme, or an href that climbs above the book's root.
Ref<OBURL> bookURLForNoteHref(const std::string& href, const OBURL* documentURL) {
    if (!documentURL) return nullptr;
    const std::string scheme = obLowercaseString(documentURL->scheme().value_or(""));
    if (scheme != FLBookResourceScheme) return nullptr;
    Ref<OBURL> resolved = OBURL::URLWithString_relativeToURL(href, Ref<OBURL>(const_cast<OBURL*>(documentURL)));
    if (!resolved || obLowercaseString(resolved->scheme().value_or("")) != FLBookResourceScheme ||
        resolved->host().value_or("") != documentURL->host().value_or("") || !IsOkForBookToLoad(resolved.get()))
        return nullptr;
    // The raw href is judged too: the URL parser folds a climb past the root away.
    std::vector<std::string> components;
    const std::string raw = href.substr(0, href.find_first_of("?#"));
    if (raw.find(':') != std::string::npos || raw.starts_with("/")) return nullptr;
    if (!foldedComponents(documentURL->path(), &components)) return nullptr;
    if (!components.empty()) components.pop_back();
    if (!foldedComponents(raw, &components)) return nullptr;
    return resolved;
}

// The document a note in another chapter lives in, read through the book's URL protocol and parsed
// under the parser's size and entity rules; its scripts never run.
Ref<DOMDocument> fetchNoteDocument(OBURL* url) {
    Ref<OBURL> bare = OBURL::URLWithString(url->absoluteString().substr(0, url->absoluteString().find('#')));
    if (!bare) return nullptr;
    Ref<OBURLRequest> request = OBURLRequest::requestWithURL(bare);
    OBURLSchemeAnswer answer = FLBookURLProtocol::answerForRequest(request.get());
    if (answer.error) {
        eventsLog()->info("A note's document could not be read: %@", answer.error->description());
        return nullptr;
    }
    if (answer.data.size() > DOMDocumentBuilder::kMaximumDocumentSize) return nullptr;
    Ref<OBError> error;
    Ref<DOMDocument> document = DOMDocumentBuilder::documentWithData(answer.data, answer.MIMEType.value_or("application/xhtml+xml"),
                                                                     bare, &error, answer.textEncodingName.value_or(""));
    if (!document) eventsLog()->info("A note's document could not be parsed: %@", error ? error->description() : std::string());
    return document;
}

}  // namespace

// MARK: document events

void FLWebView::sendExclusiveMediaChange(DOMElement* element, const std::string& type) {
    auto held = _flWebViewDelegate.lock();
    if (!held) return;
    auto answers = [&](const char* selector) { return obRespondsToSelector(held.object.get(), obSel(selector)); };
    auto* media = dynamic_cast<DOMHTMLMediaElement*>(element);
    if (readsAsTrue(extensionAttribute(element, "pause-readaloud"))) {
        const bool fullscreen = media && media->webkitDisplayingFullscreen();
        const bool started = (type == "play" && !fullscreen) || type == "webkitbeginfullscreen";
        const bool stopped = ((type == "pause" || type == "ended") && !fullscreen) ||
                             (type == "webkitendfullscreen" && media && media->paused());
        if (started && answers("webViewStartedPlayingExclusiveAudioVideo:")) held->webViewStartedPlayingExclusiveAudioVideo(this);
        if (stopped && answers("webViewStoppedPlayingExclusiveAudioVideo:")) held->webViewStoppedPlayingExclusiveAudioVideo(this);
    }
    if (type == "webkitbeginfullscreen" && answers("webViewDidEnterFullscreen:")) held->webViewDidEnterFullscreen(this);
    if (type == "webkitendfullscreen" && answers("webViewDidExitFullscreen:")) held->webViewDidExitFullscreen(this);
}

void FLWebView::handleDOMEvent(DOMEvent* event) {
    if (!onMainThread("-[FLWebView handleDOMEvent:]") || !event) return;
    Ref<FLWebView> keep(this);
    Ref<DOMEvent> held(event);
    std::lock_guard<OBRecursiveLock> guard(WebThread::lock());
    const std::string& type = event->type();
    if (DOMElement* element = targetElement(event)) {
        if (type == "play") {
            // The page's own audio plays over silent mode. The app's other players heard the
            // will-play notice from the media observer already, before the start.
            OBAudioSession* session = OBAudioSession::sharedInstance();
            if (session->setCategory_error(OBAudioSessionCategoryPlayback, nullptr)) session->setActive_error(true, nullptr);
        } else if (type == "ended") {
            if (auto* media = dynamic_cast<DOMHTMLMediaElement*>(element)) media->webkitExitFullScreen();
        }
        if (type == "play" || type == "pause" || type == "ended" || type == "webkitbeginfullscreen" || type == "webkitendfullscreen")
            sendExclusiveMediaChange(element, type);
        if (type == "click") _capturedClickEvent = held;
    }
    // An event of a document the view no longer shows changes nothing.
    DOMDocument* document = mainFrameDocument();
    if (type == "DOMContentLoaded" && document && event->target() == document) doPostDOMContentLoadedModifications();
}

// MARK: footnotes

void FLWebView::handleFootnoteDOMEvent(DOMEvent* event) {
    if (!onMainThread("-[FLWebView handleFootnoteDOMEvent:]") || !event || event->type() != "click") return;
    Ref<FLWebView> keep(this);
    std::lock_guard<OBRecursiveLock> guard(WebThread::lock());
    Ref<DOMHTMLAnchorElement> anchor(dynamic_cast<DOMHTMLAnchorElement*>(event->target()));
    if (!anchor || anchor->href().empty()) return;
    Ref<DOMElement> footnote = footnoteElementForDOMNode(anchor.get());
    if (!footnote) return;
    if (auto held = _flWebViewDelegate.lock();
        held && obRespondsToSelector(held.object.get(), OB_SEL("webView:didTapOnAnchor:forFootnote:")))
        held->webView_didTapOnAnchor_forFootnote(this, anchor.get(), footnote.get());
}

Ref<DOMElement> FLWebView::footnoteElementForDOMNode(DOMNode* node) {
    std::lock_guard<OBRecursiveLock> guard(WebThread::lock());
    auto* anchor = dynamic_cast<DOMHTMLAnchorElement*>(node);
    if (!anchor || anchor->href().empty()) return nullptr;
    const std::string href = anchor->getAttribute("href");
    const std::optional<std::string> help = DXAXLocString("footnote.link");
    if (href.empty() || !help || anchor->getAttribute("aria-help") != *help) return nullptr;
    DOMDocument* own = anchor->ownerDocument();
    if (!own) return nullptr;
    Ref<DOMElement> candidate;
    if (href.front() == '#') {
        if (href.size() == 1) return nullptr;
        candidate = Ref<DOMElement>(own->getElementById(href.substr(1)));
    } else {
        Ref<OBURL> url = bookURLForNoteHref(href, own->URL().get());
        if (!url) return nullptr;
        Ref<DOMDocument> other = fetchNoteDocument(url.get());
        if (!other) return nullptr;
        const std::optional<std::string> fragment = url->fragment();
        candidate = fragment && !fragment->empty() ? Ref<DOMElement>(other->getElementById(*fragment))
                                                   : Ref<DOMElement>(other->documentElement());
    }
    if (!candidate || candidate->namespaceURI() != kXHTMLNamespace) return nullptr;
    const std::string types = candidate->getAttributeNS_localName(std::string(kOPSNamespace), "type");
    if (!hasToken(types, "footnote") && !hasToken(types, "rearnote")) return nullptr;
    return candidate;
}

// MARK: read-aloud controls

void FLWebView::handleReadAloudDOMEvent(DOMEvent* event) {
    if (!onMainThread("-[FLWebView handleReadAloudDOMEvent:]") || !event || event->type() != "click") return;
    Ref<FLWebView> keep(this);
    std::lock_guard<OBRecursiveLock> guard(WebThread::lock());
    Ref<DOMElement> element(targetElement(event));
    auto held = _flWebViewDelegate.lock();
    if (!element || !held || event == _lastReadAloudEvent.get()) return;
    _lastReadAloudEvent = Ref<DOMEvent>(event);
    const std::string control = extensionAttribute(element.get(), "readaloud");
    if (control.empty()) {
        if (obRespondsToSelector(held.object.get(), OB_SEL("smilElementClicked:element:"))) held->smilElementClicked_element(this, element.get());
        return;
    }
    const int32_t action = smilControlActionForString(control);
    if (action == 0 || !obRespondsToSelector(held.object.get(), OB_SEL("webView:invokedSMILControlAction:withSMILTurnStyle:"))) return;
    const std::string style = extensionAttribute(element.get(), "readaloud-turn-style");
    const int32_t turnStyle = style == "automatic" ? 1 : style == "manual" ? 2 : 0;
    held->webView_invokedSMILControlAction_withSMILTurnStyle(this, action, turnStyle);
}

void FLWebView::installClickEventOnElement(DOMElement* element) {
    FLWebViewMainThreadEventListener* readAloud = element ? readAloudDomEventListener() : nullptr;
    if (!readAloud) return;
    element->addEventListener_listener_useCapture("click", readAloud, false);
    const std::string style = element->getAttribute("style");
    if (style.find("-webkit-tap-highlight-color") == std::string::npos) element->setAttribute_value("style", std::string(kTapHighlightStyle) + style);
}

void FLWebView::removeClickEventOnElement(DOMElement* element) {
    if (!element) return;
    if (_readAloudEventListener) element->removeEventListener_listener_useCapture("click", _readAloudEventListener.get(), false);
    std::string style = element->getAttribute("style");
    if (const size_t at = style.find(kTapHighlightStyle); at != std::string::npos) {
        style.erase(at, kTapHighlightStyle.size());
        element->setAttribute_value("style", style);
    }
}

// MARK: media

void FLWebView::stopPlayingMedia(bool videoOnly) { _callPauseOnMediaElementSet_invisibleOnly(videoOnly, false); }

void FLWebView::stopPlayingMediaIfNoLongerVisible() { _callPauseOnMediaElementSet_invisibleOnly(true, true); }

void FLWebView::_callPauseOnMediaElementSet_invisibleOnly(bool videoOnly, bool invisibleOnly) {
    std::lock_guard<OBRecursiveLock> guard(WebThread::lock());
    DOMDocument* document = mainFrameDocument();
    if (!document) return;
    const GFRect visible = rectForVisibleContent(this);
    for (const Ref<DOMElement>& element : elementsMatchingSelector(document, videoOnly ? "video" : "video,audio")) {
        if (!OB_CHECK(!videoOnly || element->localName() == "video", "-[FLWebView _callPauseOnMediaElementSet:invisibleOnly:]",
                      "( !videoOnly ) || ( [element.localName isEqualToString:@\"video\"] )"))
            continue;
        auto* media = dynamic_cast<DOMHTMLMediaElement*>(element.get());
        if (!media || (invisibleOnly && GFRectIntersectsRect(rectForDOMNode(this, media), visible))) continue;
        if (media->webkitDisplayingFullscreen()) continue;
        if (!media->paused()) media->pause();
        if (media->localName() == "video") media->webkitExitFullScreen();
    }
}

void FLWebView::playFirstAutoplayMediaObjectInRange(DOMRange* range) {
    std::lock_guard<OBRecursiveLock> guard(WebThread::lock());
    for (const Ref<DOMElement>& element : elementsMatchingSelector(mainFrameDocument(), "video[foliansautoplay=true], audio[foliansautoplay=true]")) {
        auto* media = dynamic_cast<DOMHTMLMediaElement*>(element.get());
        if (!media || (range && !range->intersectsNode(media))) continue;
        // The observer posts the will-play notice as the element starts.
        media->play();
        return;
    }
}

// MARK: taps

void FLWebView::clickAtPoint(GFPoint point) {
    DOMNode* hit = DOMNodeAtPoint(this, point);
    Ref<DOMElement> element(dynamic_cast<DOMElement*>(hit));
    if (!element && hit) element = Ref<DOMElement>(hit->parentElement());
    if (!element) return webViewDidNotClick(this);
    webView_willClickElement(browserView(), element.get());
    element->click();
    webViewDidClick(this);
}

void FLWebView::webView_willClickElement(WebView*, DOMElement* element) {
    // Only this tap's click counts: one a page script made before is no answer to it.
    _capturedClickEvent = nullptr;
    _ignoreCapturedClick = dynamic_cast<DOMHTMLAnchorElement*>(element) && element->hasAttribute("href");
}

void FLWebView::webViewDidClick(UXView* documentView) {
    _capturedClickEventWebView = Ref<UXView>(documentView);
    if (_capturedClickEvent) return processCapturedClickEvent();
    // The listeners hand the click over in a later turn; the check waits behind them.
    obPerformSelectorOnMainThread(this, OB_SEL("processCapturedClickEvent"), OBValue(), false);
}

void FLWebView::webViewDidNotClick(UXView*) {
    auto held = _flWebViewDelegate.lock();
    if (held && !_hadSelection && obRespondsToSelector(held.object.get(), OB_SEL("webViewDidReceiveUnhandledClick:atPoint:")))
        held->webViewDidReceiveUnhandledClick_atPoint(this, _cachedClickPoint);
}

void FLWebView::processCapturedClickEvent() {
    Ref<FLWebView> keep(this);
    std::lock_guard<OBRecursiveLock> guard(WebThread::lock());
    auto held = _flWebViewDelegate.lock();
    if (!_ignoreCapturedClick && (!_capturedClickEvent || _capturedClickEvent->returnValue()) && !_hadSelection && held &&
        obRespondsToSelector(held.object.get(), OB_SEL("webViewDidReceiveUnhandledClick:atPoint:"))) {
        // The engine's clicks carry no position of their own: the tap's is where it was.
        const GFPoint point = _cachedClickPoint;
        held->webViewDidReceiveUnhandledClick_atPoint(this, point);
    }
    _capturedClickEvent = nullptr;
    _capturedClickEventWebView = nullptr;
    _ignoreCapturedClick = false;
}

bool FLWebView::gestureRecognizerIsWebViewLongPress(UXGestureRecognizer* recognizer) {
    UXView* view = recognizer ? recognizer->view() : nullptr;
    return dynamic_cast<WebDocumentView*>(view) && recognizer->delegate() == dynamic_cast<UXGestureRecognizerDelegate*>(view) &&
           dynamic_cast<UXLongPressGestureRecognizer*>(recognizer);
}
