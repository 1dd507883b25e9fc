/*
 * Puts one object in front of a tree of frames. Loading, script, selection and search calls pass
 * to the main frame; layout settings are kept in the view and also pushed into the current
 * document's geometry, so without a document they are only stored. Delegates are locked for the
 * length of a message and asked by selector first. Pausing walks the frame tree and remembers the
 * media it stopped or held back, so that resuming can pick it up again.
 */
#include "platform/web/view/WebView.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMGeometry.h"
#include "platform/web/layout/LayoutGeometry.h"
#include "platform/core/OBError.h"
#include "platform/net/OBURLRequest.h"
#include "platform/net/OBURLResponse.h"
#include "platform/web/bindings/WebScriptBindings.h"
#include "platform/web/bindings/WebScriptTimers.h"
#include "platform/web/bindings/WebViewScriptObject.h"
#include "platform/media/OBPlayer.h"
#include "platform/web/view/UXWebView.h"
#include "platform/web/view/WebDataSource.h"
#include "platform/web/view/WebFrame.h"
#include "platform/web/view/WebFrameView.h"
#include "platform/web/dom/DOMRange.h"
#include "platform/web/media/DOMHTMLMediaElement.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/web/editing/WebFrameSelection.h"
#include "platform/web/editing/WebTextFinder.h"
#include "platform/web/view/WebPolicyDecisionListener.h"
#include "platform/web/view/WebPreferences.h"
#include "platform/web/view/WebViewMediaObserver.h"

OB_REGISTERS(WebView);
OB_REGISTERS_FN(obRegisterWebViewProtocols);

WebView::WebView() : _preferences(WebPreferences::make()), _backgroundColor(GFColor::white()) {}

// The checks cover a view destroyed before make() has filled in its frame and observers.
WebView::~WebView() {
    if (_mainFrame) _mainFrame->stopLoading();
    for (auto& observer : _fullscreenObservers)
        if (observer) OBNotificationCenter::defaultCenter()->removeObserver(observer.get());
}

Ref<WebView> WebView::make() {
    // The frame is made once the view is adopted, because it takes a pointer to it. It holds the
    // view weakly, so the view can own the frame without a reference cycle.
    Ref<WebView> view = adopt(new WebView);
    view->_mainFrame = WebFrame::make(view.get(), "", nullptr);
    // Media elements post their full-screen changes; each view passes on its own documents'.
    const std::string_view names[2] = {DOMHTMLMediaElementDidEnterFullscreenNotification, DOMHTMLMediaElementDidExitFullscreenNotification};
    // The block holds the view weakly; a strong reference would keep the view alive for as long as
    // the observer is registered, and the destructor that removes the observer would not run.
    // Index 0 is the enter notification, so entered is true for it and false for index 1.
    for (int i = 0; i < 2; ++i)
        view->_fullscreenObservers[i] = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
            names[i], nullptr, nullptr, [weak = Weak<WebView>(view.get()), entered = i == 0](OBNotification* note) {
                if (Ref<WebView> v = weak.lock()) v->mediaFullscreenChanged(note->object(), entered);
            });
    return view;
}

void WebView::setPreferences(Ref<WebPreferences> preferences) {
    // Null is ignored, because setUserStyleSheet uses _preferences without a check.
    if (preferences) _preferences = std::move(preferences);
}

std::string WebView::mainFrameURL() const {
    ::DOMDocument* doc = _mainFrame->DOMDocument();
    // The answer is empty both without a document and for a document without a URL.
    return doc && doc->URL() ? doc->URL()->absoluteString() : std::string();
}

bool WebView::isLoading() const { return _mainFrame->isLoading(); }

void WebView::stopLoading() { _mainFrame->stopLoading(); }

void WebView::reload() { _mainFrame->reload(); }

std::string WebView::stringByEvaluatingJavaScriptFromString(const std::string& script) {
    // No exception text is asked for, so the caller cannot tell an evaluation without a result
    // from one that gave an empty string.
    return _mainFrame->evaluate(script, nullptr).value_or("");
}

void WebView::setTextSizeMultiplier(double multiplier) {
    _textSizeMultiplier = multiplier;
    if (::DOMDocument* doc = _mainFrame->DOMDocument()) doc->geometry()->setTextZoom(multiplier);
}

namespace {

LayoutGeometry* layoutOf(WebFrame* frame) {
    ::DOMDocument* doc = frame->DOMDocument();
    // Null for a missing document and for a geometry of another kind, so callers skip settings
    // that only LayoutGeometry takes. Text zoom and pagination belong to the general geometry and
    // do not need this cast.
    return doc ? dynamic_cast<LayoutGeometry*>(doc->geometry()) : nullptr;
}

}  // namespace

void WebView::setViewSize(GFSize size) {
    _viewSize = size;
    if (LayoutGeometry* layout = layoutOf(_mainFrame.get())) layout->setViewSize(size);
    // frameView() makes the view when first asked for, so this also works before anything has been
    // shown.
    _mainFrame->frameView()->documentView()->setNeedsDisplay();
}

void WebView::setBackgroundColor(Ref<GFColor> color) {
    _backgroundColor = std::move(color);
    _mainFrame->frameView()->documentView()->setNeedsDisplay();
}

void WebView::setDrawsBackground(bool on) {
    _drawsBackground = on;
    _mainFrame->frameView()->documentView()->setNeedsDisplay();
}

Ref<DOMRange> WebView::selectedDOMRange() const {
    DOMRange* range = _mainFrame->selection().range();
    // The caller gets a copy, so moving its ends leaves the selection alone.
    return range ? range->cloneRange() : nullptr;
}

int32_t WebView::selectionAffinity() const { return int32_t(_mainFrame->selection().affinity()); }

void WebView::setSelectedDOMRange_affinity(DOMRange* range, int32_t affinity) {
    // Only a range of the shown document can be its selection.
    if (range && (!_mainFrame->DOMDocument() || range->startContainer()->ownerDocument() != _mainFrame->DOMDocument())) return;
    // Affinity 0 means upstream and any other number downstream. A null range skips the check
    // above and is passed on, even when there is no document.
    _mainFrame->selection().setRange(range, affinity == 0 ? WebSelectionAffinity::Upstream : WebSelectionAffinity::Downstream);
}

// The closeTyping argument has no effect here; the call is the same as the one with two arguments.
void WebView::setSelectedDOMRange_affinity_closeTyping(DOMRange* range, int32_t affinity, bool) {
    setSelectedDOMRange_affinity(range, affinity);
}

void WebView::select(OBObject*) { _mainFrame->selection().selectWord(); }

bool WebView::findString_fromSelection_options(const std::string& text, DOMRange* from, uint32_t options) {
    return _mainFrame->findString(text, options, from);
}

bool WebView::searchFor_direction_caseSensitive_wrap(const std::string& text, bool forward, bool caseSensitive, bool wrap) {
    // Two of the flags stand for the opposite of their argument. Searching forward, ignoring case
    // and wrapping gives WebFindCaseInsensitive | WebFindWrapAround; backwards, case-sensitive and
    // without wrapping gives WebFindBackwards alone.
    const uint32_t options = (forward ? 0u : uint32_t(WebFindBackwards)) | (caseSensitive ? 0u : uint32_t(WebFindCaseInsensitive)) |
                             (wrap ? uint32_t(WebFindWrapAround) : 0u);
    // The search starts from the current selection and a match becomes the new selection, so
    // repeating the call steps from match to match.
    return _mainFrame->findString(text, options, _mainFrame->selection().range());
}

uint64_t WebView::markAllMatchesForText(const std::string& text) { return _mainFrame->countMatches(text, WebFindCaseInsensitive); }

// A video of one of this view's documents went to full screen or came back.
void WebView::mediaFullscreenChanged(OBObject* element, bool entered) {
    auto* media = dynamic_cast<DOMHTMLMediaElement*>(element);
    // The observers are registered without a sender, so this view also hears of media in other web
    // views and has to drop those here.
    if (!media || !WebViewMediaObserver::frameShowsDocument(_mainFrame.get(), media->ownerDocument())) return;
    auto held = _UIDelegate.lock();
    if (!held) return;
    const char* selector = entered ? "webViewDidEnterFullscreen:" : "webViewDidExitFullscreen:";
    // Both messages are optional in the protocol, so the delegate object is asked at run time
    // before the virtual call is made. The lock above keeps it alive until the call returns.
    if (!obRespondsToSelector(held.object.get(), obSel(selector))) return;
    if (entered) held->webViewDidEnterFullscreen(this);
    else held->webViewDidExitFullscreen(this);
}

void WebView::selectionDidChange() {
    auto held = _textInputDelegate.lock();
    if (held && obRespondsToSelector(held.object.get(), obSel("selectionDidChange:"))) held->selectionDidChange(this);
}

void WebView::documentDidChange() { _mainFrame->frameView()->documentDidChange(); }

void WebView::setUserStyleSheet(std::string css) {
    // The preferences take a copy first; the layout call below moves the string away, so the order
    // cannot be swapped.
    _preferences->setUserStyleSheet(css);
    if (LayoutGeometry* layout = layoutOf(_mainFrame.get())) layout->setUserStyleSheet(std::move(css));
}

void WebView::setUsesLineGrid(bool on) {
    _usesLineGrid = on;
    if (LayoutGeometry* layout = layoutOf(_mainFrame.get())) layout->setLineGrid(on);
}

void WebView::setPagination(const DOMPaginationSettings& settings) {
    _pagination = settings;
    if (::DOMDocument* doc = _mainFrame->DOMDocument()) doc->geometry()->setPagination(settings);
}

// This setter and the two after it copy the stored settings, change one field and send the whole
// set back, so earlier choices survive: mode 1 followed by page length 400 leaves both in force.
void WebView::setPaginationMode(int32_t mode) {
    DOMPaginationSettings s = _pagination;
    s.mode = mode;
    setPagination(s);
}

void WebView::setPageLength(double length) {
    DOMPaginationSettings s = _pagination;
    s.pageLength = length;
    setPagination(s);
}

void WebView::setGapBetweenPages(double gap) {
    DOMPaginationSettings s = _pagination;
    s.gapBetweenPages = gap;
    setPagination(s);
}

uint64_t WebView::pageCount() const {
    ::DOMDocument* doc = _mainFrame->DOMDocument();
    return doc ? doc->geometry()->pageCount() : 0;
}

GFPoint WebView::scrollOrigin() const {
    ::DOMDocument* doc = _mainFrame->DOMDocument();
    auto* layout = doc ? dynamic_cast<LayoutGeometry*>(doc->geometry()) : nullptr;
    // A document whose geometry is not a LayoutGeometry reports the origin (0, 0), as does a view
    // without a document.
    return layout ? layout->scrollOrigin() : GFPoint{0, 0};
}

GFSize WebView::scrollSize() const {
    ::DOMDocument* doc = _mainFrame->DOMDocument();
    DOMElement* root = doc ? doc->documentElement() : nullptr;
    // The view's own size stands in when there is no document, no root element or no scroll size
    // for the root.
    return root ? doc->geometry()->scrollSize(root).value_or(_viewSize) : _viewSize;
}

// --- Pausing ------------------------------------------------------------------------------------------

void WebView::pauseFrame(WebFrame* frame, bool stopMedia) {
    // Brings one frame, then its children, to the state in _paused and _pausingEvents, so the
    // caller must set both first. A frame without script bindings has no timers to change.
    if (WebScriptBindings* bindings = frame->scriptBindings()) bindings->timers()->setPaused(_paused);
    frame->frameView()->setUserInteractionEnabled(!_pausingEvents);
    if (stopMedia && frame->DOMDocument())
        for (DOMNode* n = frame->DOMDocument(); n; n = n->traverseNext())
            if (auto* media = dynamic_cast<DOMHTMLMediaElement*>(n); media && !media->paused() && media->player()) {
                // The player is paused and not the element, because on resuming media->paused()
                // must still tell whether the page itself paused it. Elements that the page had
                // already paused, or that have no player, are not recorded.
                media->player()->pause();
                // Kept weakly, so an element the page drops during the pause can go away.
                _stoppedMedia.emplace_back(media);
            }
    for (const Ref<WebFrame>& child : frame->childFrames()) pauseFrame(child.get(), stopMedia);
}

void WebView::setPaused_withEvents(bool paused, bool events) {
    // Events count only together with a pause, so the comparison uses paused && events. On a
    // running view, (false, true) equals the present state and returns at once.
    if (paused == _paused && (paused && events) == _pausingEvents) return;
    // Worked out before _paused is overwritten. Going from (true, false) to (true, true) sets
    // neither: the frames take the new interaction state, but stopped media is not collected a
    // second time.
    const bool pausing = paused && !_paused, resuming = _paused && !paused;
    _paused = paused;
    _pausingEvents = paused && events;
    // Runs on resuming as well, to restart timers and give interaction back; media is stopped only
    // at the step from running to paused.
    pauseFrame(_mainFrame.get(), pausing);
    if (!resuming) return;
    // What the page left playing plays on; what it paused meanwhile, or let go, stays as it is.
    for (const Weak<DOMHTMLMediaElement>& weak : std::exchange(_stoppedMedia, {}))
        if (Ref<DOMHTMLMediaElement> media = weak.lock(); media && !media->paused() && media->player()) media->player()->play();
    // The list is emptied before the walk, so an element that asks to be deferred again joins a
    // fresh list instead of changing the one being walked. _paused is already false here, so
    // shouldAutoplayMedia would now answer true.
    for (const Weak<DOMHTMLMediaElement>& weak : std::exchange(_deferredAutoplay, {}))
        if (Ref<DOMHTMLMediaElement> media = weak.lock()) media->autoplayIfAsked();
}

void WebView::frameDidMakeScriptWorld(WebFrame* frame) {
    // A pause reaches only the bindings that exist at that moment, so a script world made during
    // it has to have its timers paused here, or the new page's timers would run in a paused view.
    if (WebScriptBindings* bindings = frame->scriptBindings(); bindings && _paused) bindings->timers()->setPaused(true);
}

bool WebView::shouldAutoplayMedia(DOMHTMLMediaElement* media) {
    if (!_paused) return true;
    // Pages replaced while paused leave gone elements behind: they are dropped as the next ones come.
    std::erase_if(_deferredAutoplay, [](const Weak<DOMHTMLMediaElement>& weak) { return !weak.lock(); });
    // The refusal is only for now: the element is remembered, and resuming calls its
    // autoplayIfAsked().
    _deferredAutoplay.emplace_back(media);
    return false;
}

void WebView::obRegister(OBRegistry& r) {
    // These strings are the names the runtime finds the methods by, with one colon for each
    // argument: setSelectedDOMRange:affinity:closeTyping: takes three. Renaming a C++ method
    // leaves them alone, but changing its arguments means changing the name too.
    r.def<WebView, OBObject>("WebView")
        .exposed("mainFrame", &WebView::mainFrame)
        .exposed("preferences", &WebView::preferences)
        .exposed("stringByEvaluatingJavaScriptFromString:", &WebView::stringByEvaluatingJavaScriptFromString)
        .exposed("stopLoading", &WebView::stopLoading)
        .exposed("reload", &WebView::reload)
        .exposed("_paginationMode", &WebView::paginationMode)
        .exposed("_setPaginationMode:", &WebView::setPaginationMode)
        .exposed("_pageLength", &WebView::pageLength)
        .exposed("_setPageLength:", &WebView::setPageLength)
        .exposed("_gapBetweenPages", &WebView::gapBetweenPages)
        .exposed("_setGapBetweenPages:", &WebView::setGapBetweenPages)
        .exposed("_pageCount", &WebView::pageCount)
        .exposed("backgroundColor", &WebView::backgroundColor)
        .exposed("setBackgroundColor:", &WebView::setBackgroundColor)
        .exposed("drawsBackground", &WebView::drawsBackground)
        .exposed("setDrawsBackground:", &WebView::setDrawsBackground)
        .exposed("selectedDOMRange", &WebView::selectedDOMRange)
        .exposed("selectionAffinity", &WebView::selectionAffinity)
        .exposed("setSelectedDOMRange:affinity:", &WebView::setSelectedDOMRange_affinity)
        .exposed("setSelectedDOMRange:affinity:closeTyping:", &WebView::setSelectedDOMRange_affinity_closeTyping)
        .exposed("clearSelection", &WebView::clearSelection)
        .exposed("select:", &WebView::select)
        .exposed("findString:fromSelection:options:", &WebView::findString_fromSelection_options)
        .exposed("searchFor:direction:caseSensitive:wrap:", &WebView::searchFor_direction_caseSensitive_wrap)
        .exposed("markAllMatchesForText:", &WebView::markAllMatchesForText)
        .exposed("setPaused:withEvents:", &WebView::setPaused_withEvents)
        .exposed("isPaused", &WebView::isPaused)
        .exposed("doubleTapEnabled", &WebView::doubleTapEnabled)
        .exposed("setDoubleTapEnabled:", &WebView::setDoubleTapEnabled);
}

// Declares the delegate protocols with their argument types. Each message is optional, so a
// delegate may answer just some of them, and the sender has to ask before it sends.
void obRegisterWebViewProtocols(OBRegistry& r) {
    r.protocol("WebFrameLoadDelegate")
        .optional<void(WebView*, WebFrame*)>("webView:didStartProvisionalLoadForFrame:")
        .optional<void(WebView*, WebFrame*)>("webView:didCommitLoadForFrame:")
        .optional<void(WebView*, WebViewScriptObject*, WebFrame*)>("webView:didClearWindowObject:forFrame:")
        .optional<void(WebView*, WebFrame*)>("webView:didFinishLoadForFrame:")
        .optional<void(WebView*, OBError*, WebFrame*)>("webView:didFailLoadWithError:forFrame:")
        .optional<void(WebView*, OBError*, WebFrame*)>("webView:didFailProvisionalLoadWithError:forFrame:")
        .optional<void(WebView*, GFRect)>("_webthread_webView:tileDidDraw:");
    r.protocol("WebUIDelegate")
        .optional<void(WebView*)>("webViewDidEnterFullscreen:")
        .optional<void(WebView*)>("webViewDidExitFullscreen:");
    r.protocol("WebTextInputDelegate").optional<void(OBObject*)>("selectionDidChange:");
    // These signatures repeat those of the virtual methods in WebResourceLoadDelegate, so the two
    // have to change together.
    r.protocol("WebResourceLoadDelegate")
        .optional<OBValue(WebView*, OBURLRequest*, WebDataSource*)>("webView:identifierForInitialRequest:fromDataSource:")
        .optional<Ref<OBURLRequest>(WebView*, const OBValue&, OBURLRequest*, OBURLResponse*, WebDataSource*)>(
            "webThreadWebView:resource:willSendRequest:redirectResponse:fromDataSource:")
        .optional<void(WebView*, const OBValue&, WebDataSource*)>("webView:resource:didFinishLoadingFromDataSource:")
        .optional<void(WebView*, const OBValue&, OBError*, WebDataSource*)>("webView:resource:didFailLoadingWithError:fromDataSource:");
    r.protocol("WebPolicyDelegate")
        .optional<void(WebView*, const OBDictionary&, OBURLRequest*, WebFrame*, WebPolicyDecisionListener*)>(
            "webView:decidePolicyForNavigationAction:request:frame:decisionListener:")
        .optional<void(WebView*, const OBDictionary&, OBURLRequest*, const std::string&, WebPolicyDecisionListener*)>(
            "webView:decidePolicyForNewWindowAction:request:newFrameName:decisionListener:");
    // The sender here is the UXWebView and not the WebView. The question whether to start a load
    // is answered directly by a bool, where WebPolicyDelegate answers through a listener.
    r.protocol("UXWebViewDelegate")
        .optional<bool(UXWebView*, OBURLRequest*, int32_t)>("webView:shouldStartLoadWithRequest:navigationType:")
        .optional<void(UXWebView*)>("webViewDidStartLoad:")
        .optional<void(UXWebView*)>("webViewDidFinishLoad:")
        .optional<void(UXWebView*, OBError*)>("webView:didFailLoadWithError:")
        .optional<void(UXWebView*, WebViewScriptObject*)>("webView:didClearWindowObject:");
}
