/*
 * Loads book pages and filled-in templates into a web view, adjusts their DOM and styles, and
 * passes events to a delegate. Queued loads share one process-wide queue whose front entry is the
 * one running; both success and failure end in _finishedLoad, which starts the next view. A load
 * completes when the main frame has finished and the request count kept on its data source has run
 * out; the DOM changes follow, then the view is unhidden and the delegate told. The policy methods
 * let the app's own requests through and hand other main-frame navigations to the delegate. The
 * queue belongs to the main thread, while engine work may hop to the web thread and back.
 */
#include "FLWebView.h"

#include "DXAXLocString.h"
#include "FLWebViewIndirector.h"
#include "FLWebViewMainThreadEventListener.h"

#include "app/mediacore/imaging/VXPerformSelectorProxy.h"
#include "app/mediacore/media/FLMediaNotifications.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/web/view/WebViewMediaObserver.h"
#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/bookmodel/DXMinimalTemplate.h"
#include "app/reader/bookmodel/FLAnchorPathLocation.h"
#include "app/reader/bookmodel/web/FLBookURLProtocol.h"
#include "app/reader/bookmodel/web/OBURLRequestHACK.h"
#include "app/reader/bookweb/ContentViewStyleManager.h"
#include "app/reader/webutil/EpubReadingSystemJS.h"
#include "app/reader/webutil/FoliansJSObject.h"
#include "app/reader/webutil/FoliansScriptUtilities.h"
#include "app/reader/webutil/IsOkForBookToLoad.h"
#include "app/reader/webutil/MIMETypeRegistry.h"
#include "app/reader/webutil/UXWebView+UXWebViewExtras.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBAssociation.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBError.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBUUID.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBBlockOperation.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBLock.h"
#include "platform/dispatch/OBRecursiveLock.h"
#include "platform/dispatch/OBThread.h"
#include "platform/net/OBMutableURLRequest.h"
#include "platform/net/OBURLCache.h"
#include "platform/net/OBURLResponse.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXPreviewingContext.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTapGestureRecognizer.h"
#include "platform/ui/UXViewController.h"
#include "platform/web/bindings/WebViewScriptObject.h"
#include "platform/web/css/DOMCSSRule.h"
#include "platform/web/css/DOMCSSStyleDeclaration.h"
#include "platform/web/css/DOMCSSStyleSheet.h"
#include "platform/web/css/DOMCSSValue.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMEvent.h"
#include "platform/web/dom/DOMGeometry.h"
#include "platform/web/dom/DOMHTMLAnchorElement.h"
#include "platform/web/dom/DOMHTMLImageElement.h"
#include "platform/web/dom/DOMHTMLInputElement.h"
#include "platform/web/dom/DOMNodeList.h"
#include "platform/web/dom/DOMRange.h"
#include "platform/web/script/Script.h"
#include "platform/web/view/WebDataSource.h"
#include "platform/web/view/WebFrame.h"
#include "platform/web/view/WebPolicyDecisionListener.h"
#include "platform/web/view/WebPreferences.h"
#include "platform/web/view/WebThread.h"
#include "platform/web/view/WebView.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

OB_REGISTERS(FLWebView);

// sendDidDrawNotification sends nothing while this is nonzero, and that holds for all views at
// once. It is atomic, so it can be changed and read on different threads without a lock.
std::atomic<int32_t> SuspendLayerDidDrawNotifications{0};

namespace {

// Only the address of this constant is used, as the key of the associated object that holds a
// request count. Its value plays no part.
const char kInFlightKey = 0;
constexpr std::string_view kOPSNamespace = "http://www.idpf.org/2007/ops";
constexpr std::string_view kExtensionNamespace = "http://www.orivane.com/folians/html-extensions";
constexpr std::string_view kVocabularyNamespace = "http://www.orivane.com/rdf/folians/vocabulary-extensions-1.0";

// The front entry is the view whose load is running and the rest are waiting. The pointers own
// nothing, so a view must take itself out before it dies, which _dequeueSelf does from the
// destructor. The vector is never freed and so can still be used while the process shuts down.
std::vector<FLWebView*>& queue() {
    static std::vector<FLWebView*>* q = [] {
        auto* v = new std::vector<FLWebView*>();
        v->reserve(4);
        return v;
    }();
    return *q;
}

// Callers give up when this is false: the vector behind queue() has no lock, so the main thread is
// what keeps its changes in order.
bool queueOnMainThread() {
    return OB_CHECK(OBThread::isMainThread(), "-[FLWebView _queueRequest:]", "request queues accessed off of the main thread");
}

const Ref<OBLog>& viewLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("com.orivane.Folians", "FLWebView");
    return log;
}

// Sizes are compared first because std::equal reads as many characters of b as a has. The casts
// matter too, since std::tolower is undefined for a negative char.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Null matches nothing, not even another null, so a view with no stored URL or no pending base URL
// never counts as a match.
bool sameURL(const OBURL* a, const OBURL* b) { return a && b && a->absoluteString() == b->absoluteString(); }

// An element's inline style, read from its attribute and written back when changed.
class InlineStyle {
public:
    // Keeps a plain pointer to the element, so the caller must hold the element for as long as
    // this object lives.
    explicit InlineStyle(DOMElement* element)
        : _element(element), _style(DOMCSSStyleDeclaration::makeWithText(element->getAttribute("style"))) {}
    // The write happens when the object leaves scope. An unchanged style is not written, which
    // leaves the attribute text exactly as the book had it.
    ~InlineStyle() {
        if (_changed) _element->setAttribute_value("style", _style->cssText());
    }
    // Going through the arrow marks the style as changed even if the call only reads. Use
    // declaration() to look without causing a write.
    DOMCSSStyleDeclaration* operator->() {
        _changed = true;
        return _style.get();
    }
    DOMCSSStyleDeclaration* declaration() const { return _style.get(); }

private:
    DOMElement* _element;
    Ref<DOMCSSStyleDeclaration> _style;
    bool _changed = false;
};

// Book-scheme URLs in CSS load through the image scheme; quotes escaped as CSS strings need.
std::optional<std::string> rewriteBookURL(const DOMCSSValue* value, const Ref<OBURL>& base) {
    // 20 is the DOM's CSS_URI primitive type; strings, lengths, colours and the rest are left as
    // they are.
    if (value->primitiveType() != 20) return std::nullopt;
    // The engine keeps a URL as written: relative ones resolve against the sheet or the page.
    Ref<OBURL> url = base ? OBURL::URLWithString_relativeToURL(value->getStringValue(), base) : OBURL::URLWithString(value->getStringValue());
    // A URL that cannot be parsed or has no image-scheme form yields no value, which the callers
    // take as leave this one alone.
    Ref<OBURL> mapped = url ? FLBookURLProtocol::FoliansImgUrlFromFoliansURL(url.get()) : nullptr;
    if (!mapped) return std::nullopt;
    std::string escaped;
    // The result is wrapped in single quotes, so a quote or backslash inside would end or alter
    // the string: a'b.png has to come out as a\'b.png.
    for (char c : mapped->absoluteString()) {
        if (c == '\'' || c == '\\') escaped += '\\';
        escaped += c;
    }
    return "url('" + escaped + "')";
}

// Copies the matches into a vector that holds references, so callers can remove or change elements
// while looping, as _replaceAudioPlayer does. A null root, such as a frame with no document yet,
// gives an empty result.
std::vector<Ref<DOMElement>> elementsMatching(const DOMNode* root, const std::string& selector) {
    std::vector<Ref<DOMElement>> out;
    if (!root) return out;
    Ref<DOMNodeList> list = root->querySelectorAll(selector);
    for (uint64_t i = 0; list && i < list->length(); ++i)
        if (auto* e = dynamic_cast<DOMElement*>(list->item(i))) out.push_back(Ref<DOMElement>(e));
    return out;
}

// Scripts of the app, read once per process through one serial queue.
struct ScriptCache {
    // The reference is given up on purpose: the cache that holds the queue is itself never
    // destroyed.
    OBDispatchQueue* queue = obDispatchQueueCreate("com.orivane.Folians.FLWebView.scriptLoader").leak();
    // Keyed by script name without the .js ending. It is read and written only in blocks run on
    // the queue above, which stands in for a lock.
    std::map<std::string, std::string> sources;
};
ScriptCache& scriptCache() {
    static ScriptCache* cache = new ScriptCache();
    return *cache;
}

std::string exceptionText(ScriptContextRef ctx, ScriptValueRef exception, const std::string& name) {
    std::string script = name + ".js";
    if (ScriptObjectRef object = ScriptValueIsObject(ctx, exception) ? ScriptValueToObject(ctx, exception, nullptr) : nullptr) {
        ScriptValueRef line = ScriptObjectGetPropertyWithUTF8CString(ctx, object, "line", nullptr);
        if (line && ScriptValueIsNumber(ctx, line)) script += ":" + std::to_string(int(ScriptValueToNumber(ctx, line, nullptr)));
    }
    std::optional<std::string> text = OBStringCreateFromScriptString(ctx, exception);
    return text ? "exception evaluating script " + script + ": " + *text : "unknown exception evaluating script " + script;
}

}  // namespace

// Walks a value and lets the rewriter replace the single values in it. An empty answer means that
// nothing changed, so the caller can skip setting the property; otherwise the answer is the text
// of the whole value, not just of the part that changed.
std::optional<std::string> rewritePrimitiveValueInCSSValue(const DOMCSSValue* value,
                                                           const std::function<std::optional<std::string>(const DOMCSSValue*)>& rewriter) {
    if (!value) return std::nullopt;
    // Type numbers follow the DOM's CSSValue: 1 is a single value and 2 a list. Other kinds, such
    // as inherit, hold nothing to rewrite.
    if (value->cssValueType() == 1) return rewriter(value);
    if (value->cssValueType() != 2) return std::nullopt;
    // One item of type 4 leaves the whole list as it is, so this is checked before any item is
    // rewritten.
    for (uint64_t i = 0; i < value->length(); ++i)
        if (value->item(i)->cssValueType() == 4) return std::nullopt;
    bool changed = false;
    std::vector<std::string> texts;
    for (uint64_t i = 0; i < value->length(); ++i) {
        // The call is recursive, so a list inside a list is rewritten as well. Items the rewriter
        // passes over contribute their own text, which keeps the joined value complete.
        std::optional<std::string> text = rewritePrimitiveValueInCSSValue(value->item(i), rewriter);
        changed |= text.has_value();
        texts.push_back(text ? *text : value->item(i)->cssText());
    }
    if (!changed) return std::nullopt;
    const std::string separator = value->cssText().find(',') != std::string::npos ? ", " : " ";
    std::string out;
    for (size_t i = 0; i < texts.size(); ++i) out += (i ? separator : "") + texts[i];
    return out;
}

// MARK: creation and teardown

Ref<FLWebView> FLWebView::makeWithFrame_forNonDisplayPurposesOnly(GFRect frame, bool offscreen) {
    Ref<FLWebView> view = UXView::makeWithFrame<FLWebView>(frame);
    view->setUpWebView(offscreen);
    return view;
}

// Sets up the engine view, its preferences, the two tap recognizers and the helpers that point
// back here. What is given this view as a plain target or delegate has to be undone in the
// destructor.
void FLWebView::setUpWebView(bool offscreen) {
    FLBookURLProtocol::registerProtocol();
    build();
    _isForNonDisplayPurposesOnly = offscreen;
    setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    Ref<WebPreferences> preferences = WebPreferences::make();
    preferences->setCacheModel(0);
    preferences->setPlugInsEnabled(false);
    preferences->setUsesPageCache(false);
    preferences->setOfflineWebApplicationCacheEnabled(false);
    // Taken from the member so that both start out equal. setLoadsImagesAutomatically returns
    // early when the member already has the wanted value, and so relies on the preferences
    // agreeing with it.
    preferences->setLoadsImagesAutomatically(_loadsImagesAutomatically);
    preferences->setMinimumZoomFontSize(0);
    // On-screen views let media start without a tap; an off-screen view keeps whatever the
    // preference object was made with.
    if (!offscreen) preferences->setMediaPlaybackRequiresUserGesture(false);
    browserView()->setPreferences(preferences);
    static std::once_flag imageSize;
    // Runs once per process however many views are made, and writes to the user defaults only when
    // the stored number differs.
    std::call_once(imageSize, [] {
        OBUserDefaults* defaults = OBUserDefaults::standardUserDefaults();
        if (defaults->integerForKey("WebEngineMaximumImageSize") != 0x2000000)
            defaults->setInteger(0x2000000, "WebEngineMaximumImageSize");
    });
    _modifyScrollingBehaviors();
    // The next line replaces the text input delegate, so one that is already set would lose its
    // callbacks; the check reports that case.
    OB_CHECK(!browserView()->textInputDelegate(), "-[FLWebView initWithFrame:forNonDisplayPurposesOnly:]",
             "nil == [browserView inputDelegate]");
    browserView()->setTextInputDelegate(this);
    // Blocks queued from the web thread hold this object in place of the view. The destructor
    // clears it, after which they find no view.
    _indirector = FLWebViewIndirector::makeWithObject(this);
    // This recognizer only observes. impl_gestureRecognizerShouldBegin notes the tap's place and
    // the selection for it and then refuses, so it never recognizes a tap itself.
    _selectionGestureRecognizer = UXTapGestureRecognizer::make();
    _selectionGestureRecognizer->setDelegate(this);
    addGestureRecognizer(_selectionGestureRecognizer.get());
    // Added after the probe, so the probe has noted the tap when the page is clicked. A tap the page
    // takes is not also taken by the recognizers waiting on the page's (the pages' turn zones): what the
    // page leaves comes back to them as its unhandled click.
    _clickGestureRecognizer = UXGestureRecognizer::makeWithTarget_action<UXTapGestureRecognizer>(this, OB_SEL("clickTapped:"));
    // Touches go on to the views below even when the tap is recognized, so the engine can still
    // follow them.
    _clickGestureRecognizer->setCancelsTouchesInView(false);
    _clickGestureRecognizer->setDelegate(this);
    addGestureRecognizer(_clickGestureRecognizer.get());
    browserView()->setBackgroundColor(GFColor::white());
    _performSelectorProxy = VXPerformSelectorProxy::makeWithTarget(this);
    // The view holds the observer and the observer holds this block, so a strong capture would
    // keep both alive for good.
    _mediaObserver = WebViewMediaObserver::make(browserView(), [weak = Weak<FLWebView>(this)](DOMElement*) {
        if (Ref<FLWebView> self = weak.lock())
            OBNotificationCenter::defaultCenter()->postNotificationName_object(FLMediaWillPlayNotification, self.get());
    });
}

FLWebView::FLWebView() = default;

// Cuts what still points at this view before its memory goes: the indirector, the selector proxy,
// the event listeners and the delegates. A pending completion is cancelled as well.
FLWebView::~FLWebView() {
    if (_indirector) _indirector->clear();
    if (_performSelectorProxy) _performSelectorProxy->teardown();
    _flWebViewDelegate.set(nullptr);
    if (_deferredCompleteOp) _deferredCompleteOp->cancel();
    // A document can hold these listeners longer than the view lives, and an event arriving then
    // must not be sent to a dead target. Slots never filled are null and are skipped.
    for (FLWebViewMainThreadEventListener* listener : {_eventListener.get(), _readAloudEventListener.get(), _footnoteEventListener.get()})
        if (listener) listener->setTarget(nullptr);
    if (browserView()) browserView()->setTextInputDelegate(nullptr);
    if (_selectionGestureRecognizer) _selectionGestureRecognizer->setDelegate(nullptr);
    if (_clickGestureRecognizer) _clickGestureRecognizer->setDelegate(nullptr);
    // The queue holds a plain pointer to this view. If this was the running load, the call also
    // starts the next view, which would otherwise wait for good.
    _dequeueSelf();
}

// The member and the engine's preference change together; setUpWebView relies on the member being
// the current value.
void FLWebView::setLoadsImagesAutomatically(bool on) {
    if (on == _loadsImagesAutomatically) return;
    _loadsImagesAutomatically = on;
    browserView()->preferences()->setLoadsImagesAutomatically(on);
}

// Goes by the path extension alone and compares exactly. A null request or one without a URL has
// an empty extension and answers false.
bool FLWebView::requestIsFont(const OBURLRequest* request) {
    const std::string extension = request && request->URL() ? request->URL()->pathExtension() : std::string();
    return extension == "otf" || extension == "ttf";
}

// Runs at setup and again before each load, so a changed answer from shouldScrollContent takes
// effect with the next load.
void FLWebView::_modifyScrollingBehaviors() {
    UXScrollView* scroll = scroller();
    scroll->setBounces(false);
    scroll->setShowsHorizontalScrollIndicator(false);
    scroll->setShowsVerticalScrollIndicator(false);
    scroll->setPagingEnabled(false);
    scroll->setScrollEnabled(shouldScrollContent());
}

// MARK: dispatched override points

bool FLWebView::shouldScrollContent() { return obSend<bool>(this, OB_SEL("shouldScrollContent")); }
// obSend takes a non-const receiver, hence the cast.
bool FLWebView::isForNonDisplayPurposesOnly() const {
    return obSend<bool>(const_cast<FLWebView*>(this), OB_SEL("forNonDisplayPurposesOnly"));
}
// These wrappers send a selector, and obRegister ties the selector to the matching impl_ method.
// Callers should use the wrapper: calling the impl_ method directly would pass over a subclass's
// override.
void FLWebView::loadUrl(OBURL* url) { obSend<void>(this, OB_SEL("loadUrl:"), url); }
void FLWebView::reload() { obSend<void>(this, OB_SEL("reload")); }
void FLWebView::reloadFromOrigin() { obSend<void>(this, OB_SEL("reloadFromOrigin")); }
void FLWebView::setTheme(VXTheme* theme) { obSend<void>(this, OB_SEL("setTheme:"), theme); }
void FLWebView::_clearSavedStateForNewLoad() { obSend<void>(this, OB_SEL("_clearSavedStateForNewLoad")); }
void FLWebView::_doPostLoadDOMModifications() { obSend<void>(this, OB_SEL("_doPostLoadDOMModifications")); }
void FLWebView::_doStyleChanges() { obSend<void>(this, OB_SEL("_doStyleChanges")); }
bool FLWebView::_shouldDoStyleChangesOnCurrentThread() { return obSend<bool>(this, OB_SEL("_shouldDoStyleChangesOnCurrentThread")); }
void FLWebView::_handleError(OBError* error) { obSend<void>(this, OB_SEL("_handleError:"), error); }

// MARK: loading

Ref<OBURLRequest> FLWebView::requestForURL(OBURL* url) { return url ? Ref<OBURLRequest>(OBURLRequestHACK::initWithURL(Ref(url))) : nullptr; }

// Base URL for templates that bring none. It is made once per process, so the navigation policy
// can compare a URL with it and let the template's load through.
Ref<OBURL> FLWebView::fakeTemplateURL() {
    static const Ref<OBURL> url = OBURL::URLWithString("folians://" + OBUUID::UUID()->UUIDString());
    return url;
}

// Fragment that marks the navigation this view starts after refusing another. The UUID keeps it
// from matching a fragment a book uses.
const std::string& FLWebView::navigationMarkerFragment() {
    static const std::string marker = "com_orivane_Folians_" + OBUUID::UUID()->UUIDString();
    return marker;
}

Ref<OBURL> FLWebView::FoliansImgURLForFoliansURL(const OBURL* url) { return FLBookURLProtocol::FoliansImgUrlFromFoliansURL(url); }

const std::vector<FLWebView*>& FLWebView::requestQueue() { return queue(); }

// Called on another thread, it sends itself to the web thread and returns at once, so the purge
// may not have happened yet when the caller goes on.
void FLWebView::fl_purgeCaches() {
    if (!WebThread::isCurrent()) return WebThread::run([] { fl_purgeCaches(); });
    OBURLCache::sharedURLCache()->purgeMemoryCache();
}

// Asking for the URL that is already shown or loading does nothing. If that URL neither finished
// nor is loading, for example after an error, the same call becomes a reload.
void FLWebView::impl_loadUrl(OBURL* url) {
    if (url && sameURL(url, _originalURL.get())) {
        if (_didFinishLoading || isLoading()) return;
        reload();
        return;
    }
    // Stays hidden until _finishUpStyleChanges, so the reader does not see the page before its
    // styles are adjusted.
    setHidden(true);
    _modifyScrollingBehaviors();
    _originalURL = Ref(url);
    // Must come before the request is queued. With an empty queue the load starts inside
    // _queueRequest, and its callbacks read the flags reset here.
    _clearSavedStateForNewLoad();
    _queueRequest(requestForURL(url));
}

void FLWebView::loadTemplate_withData_andBaseURL(DXMinimalTemplate* templ, const OBValue& data, OBURL* baseURL) {
    setHidden(true);
    _modifyScrollingBehaviors();
    // Forgetting the URL matters: a later loadUrl for the page shown before the template would
    // otherwise be taken for a repeat and do nothing.
    _originalURL = nullptr;
    _clearSavedStateForNewLoad();
    _queueTemplate(templ, data, baseURL);
}

// Reloads take no place in the queue. When one completes for a view with no entry there,
// _finishedLoad finds nothing to remove and starts no other view.
void FLWebView::impl_reload() {
    setHidden(true);
    _modifyScrollingBehaviors();
    _clearSavedStateForNewLoad();
    UXWebView::reload();
}

// Same preparation as impl_reload. The call at the end names the free function with ::, as the
// member of the same name would dispatch straight back here.
void FLWebView::impl_reloadFromOrigin() {
    setHidden(true);
    _modifyScrollingBehaviors();
    _clearSavedStateForNewLoad();
    ::reloadFromOrigin(this);
}

// Resets what belongs to one document. The pending request or template is left alone, since that
// is what the coming load will use.
void FLWebView::impl__clearSavedStateForNewLoad() {
    // The loop goes over the addresses of the members so that it can empty them. listener() then
    // makes new ones for the next document, while the old document's listeners have lost their
    // target.
    for (Ref<FLWebViewMainThreadEventListener>* listener : {&_eventListener, &_readAloudEventListener, &_footnoteEventListener}) {
        if (*listener) (*listener)->setTarget(nullptr);
        *listener = nullptr;
    }
    _interactionElement = nullptr;
    _failedResourceCount = 0;
    _didFinishLoading = false;
    _didRewriteCSS = false;
    _webContentFinishedLoad = false;
    // Cancelling stops an operation that has not started. Emptying the member also makes the block
    // already on its way in deferredCompleteLoadIfAppropriate see that its operation is no longer
    // the current one.
    if (_deferredCompleteOp) _deferredCompleteOp->cancel();
    _deferredCompleteOp = nullptr;
}

// Adds a view at most once. A call is dropped if the view already has a request or a template
// pending or is still in the queue; it does not replace the waiting load.
void FLWebView::_queueRequest(Ref<OBURLRequest> request) {
    if (!queueOnMainThread()) return;
    auto& q = queue();
    if (!request || _pendingRequest || !_pendingTemplate.empty() || std::find(q.begin(), q.end(), this) != q.end()) return;
    _pendingRequest = std::move(request);
    q.push_back(this);
    // Only a view that finds the queue empty starts now. Otherwise the load waits until
    // _finishedLoad or _dequeueSelf of the front view picks it.
    if (q.size() == 1) loadRequest(_pendingRequest);
}

void FLWebView::_queueTemplate(DXMinimalTemplate* templ, const OBValue& data, OBURL* baseURL) {
    if (!queueOnMainThread()) return;
    auto& q = queue();
    if (!templ || _pendingRequest || !_pendingTemplate.empty() || std::find(q.begin(), q.end(), this) != q.end()) return;
    // Kept for the whole load and not only until it starts, because the navigation policy compares
    // the URL with this base URL. _finishedLoad empties it.
    _pendingTemplate = {Ref(templ), data, Ref(baseURL)};
    q.push_back(this);
    // Same rule as for requests: alone in the queue means start at once.
    if (q.size() == 1) _loadPendingTemplate();
}

void FLWebView::_loadPendingTemplate() {
    // A copy, because a template error runs _handleError and then _finishedLoad, which empties the
    // member while this method is still using it.
    const PendingTemplate pending = _pendingTemplate;
    if (pending.empty()) return;
    Ref<OBError> error;
    std::optional<std::string> text = pending.templ->evaluateWithData_error(pending.data, &error);
    if (!text) {
        OB_REPORT("-[FLWebView _loadTemplate:withData:andBaseURL:]", "Error evaluating template: %s",
                  error ? error->description().c_str() : "");
        // A template that cannot show still ends its turn, so the queue goes on.
        _handleError(error ? error.get() : OBError::make("FLWebView", 1, "template").get());
        return;
    }
    // The XHTML type makes the engine parse the text as XML, so a template has to produce
    // well-formed markup.
    loadData_MIMEType_textEncodingName_baseURL(OBData::fromString(*text), "application/xhtml+xml", "utf8",
                                               pending.baseURL ? pending.baseURL : fakeTemplateURL());
}

// Starts what this view queued, once it has been moved to the front. The queue methods allow
// either a request or a template, so the order of the two tests does not matter.
void FLWebView::startPending() {
    if (isLoading()) return;
    if (_pendingRequest) loadRequest(_pendingRequest);
    else _loadPendingTemplate();
}

// Ends this view's turn after success or failure. It clears the pending load, leaves the queue
// and, if this view was at the front, starts the next one.
void FLWebView::_finishedLoad() {
    if (!queueOnMainThread()) return;
    // Starting the next view can run delegate code, which may drop the last outside reference to
    // this one.
    Ref<FLWebView> keep(this);
    _pendingRequest = nullptr;
    _pendingTemplate = {};
    auto& q = queue();
    auto at = std::find(q.begin(), q.end(), this);
    // Only the front view may start another. With A, B and C queued and B dropping out, A is still
    // loading, so the queue becomes A, C and nothing starts.
    const bool wasLoading = at == q.begin() && at != q.end();
    if (at != q.end()) q.erase(at);
    if (!wasLoading || q.empty()) return;
    // The highest priority next; among equals the one nearest the front.
    auto next = std::max_element(q.begin(), q.end(), [](FLWebView* a, FLWebView* b) { return a->_queuePriority < b->_queuePriority; });
    FLWebView* view = *next;
    // Moving the pick to the front keeps the rule that the front entry is the running load. If A
    // finishes with B at priority 0 and C and D at 5 behind it, C is picked and the queue becomes
    // C, B, D.
    q.erase(next);
    q.insert(q.begin(), view);
    // The queue owns nothing, so this temporary reference keeps the view alive through the call. A
    // template that fails there comes back into _finishedLoad before the call returns, which takes
    // the view out of the queue again.
    Ref<FLWebView>(view)->startPending();
}

// Used by the destructor. It takes no reference to this view, since one taken during destruction
// could not keep it alive.
void FLWebView::_dequeueSelf() {
    auto& q = queue();
    auto at = std::find(q.begin(), q.end(), this);
    if (at == q.end()) return;
    const bool wasLoading = at == q.begin();
    q.erase(at);
    // The engine's cancelled load will find no view to report to, so the next one starts here.
    if (wasLoading && !q.empty()) {
        // Same choice as in _finishedLoad: highest priority, then nearest the front. It moves
        // forward before it starts, so that its own completion finds it at the front.
        auto next = std::max_element(q.begin(), q.end(), [](FLWebView* a, FLWebView* b) { return a->_queuePriority < b->_queuePriority; });
        FLWebView* view = *next;
        q.erase(next);
        q.insert(q.begin(), view);
        view->startPending();
    }
}

// MARK: completion

int64_t FLWebView::fl_inFlightRequestCountForDataSource(const WebDataSource* source) {
    // kNotFound means that no count was ever set on this source, which differs from 0, where
    // requests were counted and have all ended.
    OBValue value = source ? obGetAssociatedObject(source, &kInFlightKey) : OBValue();
    return value.isNull() ? kNotFound : value.longLongValue();
}

void FLWebView::fl_setInFlightRequestCount_forDataSource(int64_t count, WebDataSource* source) {
    // Kept on the data source and not on the view, so a late callback from an earlier load changes
    // that load's count and not the current one's.
    if (source) obSetAssociatedObject(source, &kInFlightKey, OBValue(count));
}

// A load's first requests go out while its source is still provisional, so both sources are
// checked. Requests of subframes match neither and do not hold up completion.
bool FLWebView::isMainFrameSource(WebDataSource* source) const {
    WebFrame* main = browserView()->mainFrame();
    return source && (source == main->dataSource() || source == main->provisionalDataSource());
}

OBValue FLWebView::webView_identifierForInitialRequest_fromDataSource(WebView* view, OBURLRequest*, WebDataSource* source) {
    if (isMainFrameSource(source)) {
        const int64_t count = fl_inFlightRequestCountForDataSource(source);
        // The first request sets the count to 1. A page and two images started together bring it
        // to 3, and each end or failure takes one off.
        fl_setInFlightRequestCount_forDataSource(count == kNotFound ? 1 : count + 1, source);
    }
    return view->nextResourceIdentifier();
}

void FLWebView::webView_resource_didFinishLoadingFromDataSource(WebView*, const OBValue&, WebDataSource* source) {
    if (!isMainFrameSource(source)) return;
    // A source without a count is ignored, so a stray callback cannot create one that starts below
    // zero.
    const int64_t count = fl_inFlightRequestCountForDataSource(source);
    if (count == kNotFound) return;
    fl_setInFlightRequestCount_forDataSource(count - 1, source);
    // Tried after each resource, because the last one may end after the main frame has reported
    // that it is done.
    deferredCompleteLoadIfAppropriate();
}

void FLWebView::webView_resource_didFailLoadingWithError_fromDataSource(WebView* view, const OBValue& identifier, OBError* error,
                                                                        WebDataSource* source) {
    // Errors with code -999 are not added to the failures, but like the others they still lower
    // the running count through the call below. Otherwise one failed image would keep the page
    // from completing.
    if (error && error->code() != -999) ++_failedResourceCount;
    webView_resource_didFinishLoadingFromDataSource(view, identifier, source);
}

void FLWebView::webView_didFinishLoadForFrame(WebView* view, WebFrame* frame) {
    obSend<void>(this, OB_SEL("webView:didFinishLoadForFrame:"), view, frame);
}

void FLWebView::impl_webView_didFinishLoadForFrame(WebView* view, WebFrame* frame) {
    if (isMainFrame(frame)) {
        // One of two conditions for completion. The other is the request count, which may still be
        // above zero at this point.
        _webContentFinishedLoad = true;
        deferredCompleteLoadIfAppropriate();
    }
    UXWebView::webView_didFinishLoadForFrame(view, frame);
}

// Called whenever a resource ends or the main frame finishes, and does nothing until both
// conditions hold. It also stops if a completion is already on its way or has run, so each load
// completes once.
void FLWebView::deferredCompleteLoadIfAppropriate() {
    WebDataSource* source = browserView()->mainFrame()->dataSource();
    if (_deferredCompleteOp || !_webContentFinishedLoad || _didFinishLoading || fl_inFlightRequestCountForDataSource(source) > 0) return;
    Ref<FLWebView> self(this);
    // The block holds the view and the view holds the operation. The cycle ends when
    // _deferredCompleteOp is emptied, either by the block below or by a new load.
    Ref<OBBlockOperation> op = OBBlockOperation::blockOperationWithBlock([self] {
        self->_didFinishLoading = true;
        self->_doAnyStyleChangesAndDidFinishNotificationInternal();
    });
    _deferredCompleteOp = op;
    // Resources that start meanwhile put the completion off until they finish.
    WebThread::run([self, op] {
        obDispatchAsync(obDispatchGetMainQueue(), [self, op] {
            // A new load may have begun during the trip through the two threads. It empties or
            // replaces the member, and the old operation must then not finish the new page.
            if (self->_deferredCompleteOp != op) return;
            // Emptied before the count is looked at again. If requests are running, this operation
            // is dropped, and the end of the last of them has to be able to set up a new one.
            self->_deferredCompleteOp = nullptr;
            if (fl_inFlightRequestCountForDataSource(self->browserView()->mainFrame()->dataSource()) < 1) op->start();
            else op->cancel();
        });
    });
}

// May run twice: on the wrong thread it only sends itself to the web thread. The view is held by
// the block until then.
void FLWebView::_doAnyStyleChangesAndDidFinishNotificationInternal() {
    if (!_shouldDoStyleChangesOnCurrentThread()) {
        Ref<FLWebView> self(this);
        WebThread::run([self] { self->_doAnyStyleChangesAndDidFinishNotificationInternal(); });
        return;
    }
    _doStyleChanges();
    _finishUpStyleChanges();
}

void FLWebView::impl__doStyleChanges() {
    OB_CHECK(_shouldDoStyleChangesOnCurrentThread(), "-[FLWebView _doStyleChanges]", "[self _shouldDoStyleChangesOnCurrentThread]");
    _doPostLoadDOMModifications();
}

// The view, the delegate and the queue belong to the main thread, so a call from the web thread
// comes back here through the main queue.
void FLWebView::_finishUpStyleChanges() {
    if (!OBThread::isMainThread()) {
        Ref<FLWebView> self(this);
        obDispatchAsync(obDispatchGetMainQueue(), [self] { self->_finishUpStyleChanges(); });
        return;
    }
    // With _disableUnhidingAfterStyleChanges set the view stays hidden, though the delegate is
    // still told and the queue still moves on.
    setHidden(_disableUnhidingAfterStyleChanges);
    // This only queues the message. The delegate hears of the finished load in a later turn of the
    // main queue, when _finishedLoad below has already given up this view's place.
    _dispatchDidFinishLoading();
    _finishedLoad();
}

void FLWebView::_dispatchDidFinishLoading() {
    if (!_flWebViewDelegate.respondsToSelector(OB_SEL("webViewDidFinishLoad:"))) return;
    Ref<FLWebView> self(this);
    obDispatchAsync(obDispatchGetMainQueue(), [self] {
        // Asked again here, because the delegate may have been replaced or gone away since the
        // check above.
        auto held = self->_flWebViewDelegate.lock();
        if (held && obRespondsToSelector(held.object.get(), OB_SEL("webViewDidFinishLoad:"))) held->webViewDidFinishLoad(self.get());
    });
}

// MARK: errors, commit, window objects, drawing

void FLWebView::webView_didFailLoadWithError_forFrame(WebView* view, OBError* error, WebFrame* frame) {
    UXWebView::webView_didFailLoadWithError_forFrame(view, error, frame);
    // Only the main frame's failure ends the load; a broken subframe leaves the page going.
    if (isMainFrame(frame)) _handleError(error);
}

void FLWebView::webView_didFailProvisionalLoadWithError_forFrame(WebView* view, OBError* error, WebFrame* frame) {
    // The base passes a provisional failure on as a load failure, which this view handles once.
    UXWebView::webView_didFailProvisionalLoadWithError_forFrame(view, error, frame);
}

// Leaves the view hidden and _didFinishLoading false, so a later loadUrl with the same URL can try
// again and is not dropped as a repeat.
void FLWebView::impl__handleError(OBError* error) {
    // The delegate may let go of its last reference to this view in the callback, while the log
    // and the queue still need it.
    Ref<FLWebView> keep(this);
    if (auto held = _flWebViewDelegate.lock(); held && obRespondsToSelector(held.object.get(), OB_SEL("webView:didFailLoadWithError:")))
        held->webView_didFailLoadWithError(this, error);
    viewLog()->error("Failed to load url <%@> due to error [ %@ : %d ]\n", error ? OBValue(error->userInfo()).description() : std::string(),
                     error ? error->domain() : std::string(), error ? int(error->code()) : 0);
    _finishedLoad();
}

void FLWebView::webView_didCommitLoadForFrame(WebView* view, WebFrame* frame) {
    UXWebView::webView_didCommitLoadForFrame(view, frame);
    // A load of bytes has no main resource of its own: its count starts at 0.
    if (isMainFrame(frame) && fl_inFlightRequestCountForDataSource(frame->dataSource()) == kNotFound)
        fl_setInFlightRequestCount_forDataSource(0, frame->dataSource());
    if (!isMainFrame(frame)) return;
    // Off-screen views get no listener and so hear no page events. The rest are added for the
    // capture phase: media events such as play and pause do not bubble, so at the document they
    // are seen only on the way down.
    FLWebViewMainThreadEventListener* listener = domEventListener();
    DOMDocument* document = frame->DOMDocument();
    if (!listener || !document) return;
    // Our engine reports the page's clicks on every release, so the click listener always goes in.
    for (const char* type : {"play", "ended", "pause", "webkitbeginfullscreen", "webkitendfullscreen", "click", "DOMContentLoaded"})
        document->addEventListener_listener_useCapture(type, listener, true);
}

// Each new document gets a fresh window object, so the app's objects have to be put in again every
// time. The Folians object goes into the main frame only, the reading system object into subframes
// too, with a flag telling them apart.
void FLWebView::webView_didClearWindowObject_forFrame(WebView* view, WebViewScriptObject* windowObject, WebFrame* frame) {
    UXWebView::webView_didClearWindowObject_forFrame(view, windowObject, frame);
    if (!windowObject || !frame) return;
    ScriptContextRef ctx = windowObject->scriptContext();
    ScriptObjectRef window = ctx ? ScriptValueToObject(ctx, windowObject->scriptValue(), nullptr) : nullptr;
    if (!window) return;
    const bool main = isMainFrame(frame);
    if (main) FoliansJSObject::getJSObjHandler()->scriptObjectAvailable(ctx, window);
    EpubReadingSystemJS::installIntoContext(ctx, window, main);
}

// Runs on the web thread, which must not use the view. The block holds the indirector, so a
// waiting draw report neither keeps the view alive nor reaches one that is gone.
void FLWebView::_webthread_webView_tileDidDraw(WebView*, GFRect) {
    Ref<FLWebViewIndirector> indirector = _indirector;
    obDispatchAsync(obDispatchGetMainQueue(), [indirector] {
        if (FLWebView* view = indirector->nonretainedObject()) view->sendDidDrawNotification();
    });
}

void FLWebView::sendDidDrawNotification() {
    if (SuspendLayerDidDrawNotifications.load() != 0) return;
    if (auto held = _flWebViewDelegate.lock(); held && obRespondsToSelector(held.object.get(), OB_SEL("webViewDidDraw:")))
        held->webViewDidDraw(this);
}

void FLWebView::impl_setTheme(VXTheme* theme) {
    // Compares by identity and then by value, so an equal theme does not repaint. Setting null
    // forgets the theme but leaves the colours as they are, as _applyPageColor returns without
    // one.
    if (theme == _theme.get() || (theme && _theme && theme->isEqual(_theme.get()))) return;
    _theme = Ref(theme);
    _applyPageColor();
}

void FLWebView::_applyPageColor() {
    if (!_theme) return;
    // With an overlay background the page itself is painted white, and the theme's own colour is
    // not used here.
    Ref<UXColor> color = _theme->overlayContentBackgroundColor() ? UXColor::whiteColor() : _theme->contentBackgroundColor();
    if (!color) return;
    setBackgroundColor(color);
    scroller()->setBackgroundColor(color);
    // The engine's view is shared with the web thread, so only its colour is set under the lock.
    OBRecursiveLock& lock = WebThread::lock();
    lock.lock();
    browserView()->setBackgroundColor(color->gfColor());
    lock.unlock();
}

// MARK: policy

void FLWebView::navigateToURL_actionInformation(OBURL* url, const OBValue& information) {
    if (auto held = _flWebViewDelegate.lock();
        held && obRespondsToSelector(held.object.get(), OB_SEL("navigationAction:actionInformation:")))
        held->navigationAction_actionInformation(url, information);
}

// Each path answers the listener exactly once. The app's own loads and allowed subframe loads go
// ahead; a link tapped in the main frame is refused here and passed to the delegate, which decides
// where to go.
void FLWebView::webView_decidePolicyForNavigationAction_request_frame_decisionListener(WebView*, const OBDictionary& information,
                                                                                       OBURLRequest* request, WebFrame* frame,
                                                                                       WebPolicyDecisionListener* listener) {
    OB_CHECK(OBThread::isMainThread(), "-[FLWebView webView:decidePolicyForNavigationAction:request:frame:decisionListener:]",
             "[ OBThread isMainThread ]");
    OBURL* url = request ? request->URL().get() : nullptr;
    if (!url) return listener->ignore();
    if (!IsOkForBookToLoad(url)) {
        listener->ignore();
        // A refused subframe navigation is dropped silently, while one in the main frame is
        // offered to the delegate.
        if (isMainFrame(frame)) navigateToURL_actionInformation(url, OBValue());
        return;
    }
    // requestForURL builds its requests as OBURLRequestHACK, and that type marks a load the app
    // asked for. Template loads come with a base URL instead, so they are known by either the
    // shared fake URL or the pending one.
    if (dynamic_cast<OBURLRequestHACK*>(request) || sameURL(url, fakeTemplateURL().get()) ||
        sameURL(url, _pendingTemplate.baseURL.get()) || !isMainFrame(frame))
        return listener->use();
    listener->ignore();
    // Without this the marker navigation started below would be reported to the delegate and start
    // another one, without end.
    if (url->fragment() == navigationMarkerFragment()) return;
    navigateToURL_actionInformation(url, OBValue(information));
    // The page stays where it is: a navigation to the marker comes back here and is dropped.
    Ref<OBURL> marker = OBURL::URLWithString_relativeToURL("#" + navigationMarkerFragment(), Ref(url));
    Ref<FLWebView> self(this);
    WebThread::run([self, marker] {
        // A plain request on purpose: it is not an OBURLRequestHACK, so the policy does not take
        // it for one of the app's own loads.
        if (marker) self->browserView()->mainFrame()->loadRequest(OBURLRequest::requestWithURL(marker));
    });
}

// No window is ever opened. A _blank target is passed on as an ordinary navigation in a later
// turn, after the listener has had its answer; other frame names are simply refused.
void FLWebView::webView_decidePolicyForNewWindowAction_request_newFrameName_decisionListener(WebView*, const OBDictionary&,
                                                                                             OBURLRequest* request,
                                                                                             const std::string& frameName,
                                                                                             WebPolicyDecisionListener* listener) {
    if (request && request->URL() && equalsIgnoringCase(frameName, "_blank")) {
        Ref<FLWebView> self(this);
        Ref<OBURL> url = request->URL();
        obDispatchAsync(obDispatchGetMainQueue(), [self, url] { self->navigateToURL_actionInformation(url.get(), OBValue()); });
    }
    listener->ignore();
}

// Asked before each resource is fetched, redirects included. Returning null keeps the request from
// being sent.
Ref<OBURLRequest> FLWebView::webThreadWebView_resource_willSendRequest_redirectResponse_fromDataSource(
    WebView* view, const OBValue& identifier, OBURLRequest* request, OBURLResponse* redirectResponse, WebDataSource* source) {
    // The base class may hand back a different request, so the checks below look at its answer and
    // not at the one passed in.
    Ref<OBURLRequest> sent = UXWebView::webThreadWebView_resource_willSendRequest_redirectResponse_fromDataSource(
        view, identifier, request, redirectResponse, source);
    OBURL* url = sent ? sent->URL().get() : nullptr;
    if (!url) return nullptr;
    if (IsOkForBookToLoad(url)) return sent;
    // Remote resources are refused unless the policy is 2, or 1 with a URL that
    // IsAVControllerSupportedFileURL accepts. That is only the first gate, as the delegate is
    // asked next.
    if (_remoteResourcesPolicy != 2 && !(_remoteResourcesPolicy == 1 && IsAVControllerSupportedFileURL(url))) return nullptr;
    // The delegate has the last word. With no delegate, or one that does not implement the
    // question, the answer is no.
    if (auto held = _flWebViewDelegate.lock();
        !held || !obRespondsToSelector(held.object.get(), OB_SEL("webView:shouldAllowRemoteResource:")) ||
        !held->webView_shouldAllowRemoteResource(this, url))
        return nullptr;
    const std::string scheme = url->scheme().value_or("");
    if (!equalsIgnoringCase(scheme, "http") && !equalsIgnoringCase(scheme, "https")) return sent;
    // An approved web request goes out without cookies: automatic handling is switched off, and a
    // Cookie header already on the request is taken away.
    Ref<OBMutableURLRequest> copy = sent->mutableCopy();
    copy->setHTTPShouldHandleCookies(false);
    copy->setValue_forHTTPHeaderField(std::nullopt, "Cookie");
    return copy;
}

// MARK: post-load changes

DOMDocument* FLWebView::mainFrameDocument() const { return browserView()->mainFrame()->DOMDocument(); }

OBObject* FLWebView::windowScriptObject() const { return browserView()->mainFrame()->windowObject(); }

// The window can be reached through more than one wrapper object, so comparing pointers is not
// enough. Two wrappers from the same script context are compared by the script values they stand
// for.
bool FLWebView::isWindowScriptObject(OBObject* object) const {
    auto* script = dynamic_cast<WebViewScriptObject*>(object);
    WebViewScriptObject* window = browserView()->mainFrame()->windowObject();
    if (!script || !window) return false;
    ScriptContextRef ctx = window->scriptContext();
    return script == window ||
           (ctx && script->scriptContext() == ctx && ScriptValueIsStrictEqual(ctx, script->scriptValue(), window->scriptValue()));
}

// Runs from _doStyleChanges once the page has completed, while the view is still hidden.
void FLWebView::impl__doPostLoadDOMModifications() {
    _rewriteCSS();
    _replaceReadaloudAttribute();
    _disableTextFields();
    _evaluateEmbeddedScript_arguments("epub-trigger", {});
}

void FLWebView::doPostDOMContentLoadedModifications() { obSend<void>(this, OB_SEL("doPostDOMContentLoadedModifications")); }

void FLWebView::impl_doPostDOMContentLoadedModifications() {
    _modifyAutoplayNodes();
    _replaceAudioPlayer();
    _hookFootnoteLinks();
}

void FLWebView::_hookFootnoteLinks() {
    FLWebViewMainThreadEventListener* listener = footnoteEventListener();
    if (!listener) return;
    const std::optional<std::string> help = DXAXLocString("footnote.link");
    for (const Ref<DOMElement>& element : elementsMatching(mainFrameDocument(), "a")) {
        if (!dynamic_cast<DOMHTMLAnchorElement*>(element.get()) || element->getAttributeNS_localName(std::string(kOPSNamespace), "type") != "noteref")
            continue;
        // The footnote listener is made with its prevent-default flag on, so a tap on the note
        // does not also follow the link.
        element->addEventListener_listener_useCapture("click", listener, false);
        if (help) element->setAttribute_value("aria-help", *help);
    }
}

// A listener made on first use for an on-screen view; off-screen views have none.
FLWebViewMainThreadEventListener* FLWebView::listener(Ref<FLWebViewMainThreadEventListener>& slot, OBSel action, bool preventDefault) {
    if (isForNonDisplayPurposesOnly()) return nullptr;
    // The slot is emptied before each load, so a listener serves one document. All events of its
    // kind in that document share it.
    if (!slot) slot = FLWebViewMainThreadEventListener::makeWithTarget_action_shouldPreventDefault(this, action, preventDefault);
    return slot.get();
}

FLWebViewMainThreadEventListener* FLWebView::domEventListener() { return listener(_eventListener, OB_SEL("handleDOMEvent:"), false); }

FLWebViewMainThreadEventListener* FLWebView::footnoteEventListener() {
    return listener(_footnoteEventListener, OB_SEL("handleFootnoteDOMEvent:"), true);
}

FLWebViewMainThreadEventListener* FLWebView::readAloudDomEventListener() {
    return listener(_readAloudEventListener, OB_SEL("handleReadAloudDOMEvent:"), true);
}

std::vector<Ref<DOMElement>> FLWebView::elementsMatchingSelector(const DOMNode* root, const std::string& selector) {
    return elementsMatching(root, selector);
}

std::string FLWebView::extensionAttribute(const DOMElement* element, const std::string& name) {
    // Presence decides, not content: an empty attribute in the extension namespace still hides one
    // in the vocabulary namespace.
    if (element->hasAttributeNS_localName(std::string(kExtensionNamespace), name)) return element->getAttributeNS_localName(std::string(kExtensionNamespace), name);
    return element->getAttributeNS_localName(std::string(kVocabularyNamespace), name);
}

void FLWebView::_replaceReadaloudAttribute() {
    DOMDocument* document = mainFrameDocument();
    DOMElement* root = document ? document->documentElement() : nullptr;
    FLWebViewMainThreadEventListener* readAloud = root ? readAloudDomEventListener() : nullptr;
    if (!readAloud) return;
    root->forEachDescendantElement([&](DOMElement* element) {
        // 0 stands for an unknown or absent action, so only elements with start, stop or startstop
        // get the listener.
        if (smilControlActionForString(extensionAttribute(element, "readaloud")) != 0)
            element->addEventListener_listener_useCapture("click", readAloud, false);
        return true;
    });
}

// MARK: taps, selection, previews

bool FLWebView::gestureRecognizerShouldBegin(UXGestureRecognizer* recognizer) { return UXView::gestureRecognizerShouldBegin(recognizer); }

bool FLWebView::impl_gestureRecognizerShouldBegin(UXGestureRecognizer* recognizer) {
    // Only the observing recognizer is treated here; the others get the base class's answer.
    if (!recognizer || recognizer != _selectionGestureRecognizer.get())
        return obSendSuper<bool>(this, obClassOf<UXWebView>(), OB_SEL("gestureRecognizerShouldBegin:"), recognizer);
    // A tap is decided once its touch has ended: its place is then the ended touch's (zero with none).
    _cachedClickPoint = recognizer->numberOfTouches() ? recognizer->locationOfTouch_inView(0, this) : recognizer->locationInView(this);
    // Read now because the tap itself may change or clear the selection. A bare caret does not
    // count as one.
    Ref<DOMRange> selection = selectedDOMRange(this);
    _hadSelection = selection && !selection->collapsed();
    // Refusing costs nothing, as what was needed has been stored, and it keeps this recognizer out
    // of the way of the others.
    return false;
}

void FLWebView::clickTapped(UXGestureRecognizer* recognizer) {
    if (!recognizer || recognizer->state() != UXGestureRecognizerStateEnded || isForNonDisplayPurposesOnly()) return;
    // Uses the place stored by the observing recognizer, which was asked first because it was
    // added first.
    clickAtPoint(_cachedClickPoint);
}

bool FLWebView::gestureRecognizer_canPreventGestureRecognizer(UXGestureRecognizer* recognizer, UXGestureRecognizer*) {
    // The click recognizer never blocks another recognizer; others attached to this view may.
    return recognizer != _clickGestureRecognizer.get();
}

// Widens a bare caret to the word around it. Real selections and changes reported by other senders
// are left alone.
void FLWebView::selectionDidChange(OBObject* sender) {
    if (_inSelectionDidChange || sender != browserView()) return;
    Ref<DOMRange> caret = selectedDOMRange(this);
    if (!caret || !caret->collapsed()) return;
    // Between words the range found can be the caret itself, with both ends equal. Setting it
    // again would gain nothing.
    Ref<DOMRange> word = wordRangeContainingCaretSelection(this);
    if (!word || (word->compareBoundaryPoints_sourceRange(DOM_START_TO_START, caret.get()) == 0 &&
                  word->compareBoundaryPoints_sourceRange(DOM_END_TO_END, caret.get()) == 0))
        return;
    // Setting the selection can report a change again while this call is still running; the flag
    // makes that inner call return at once.
    _inSelectionDidChange = true;
    setSelectedDOMRange(this, word.get());
    _inSelectionDidChange = false;
}

Ref<UXViewController> FLWebView::_webView_previewViewControllerForURL(WebView*, OBURL* url) {
    auto held = _flWebViewDelegate.lock();
    if (!held || !obRespondsToSelector(held.object.get(), OB_SEL("webView:previewViewControllerForURL:node:"))) return nullptr;
    return held->webView_previewViewControllerForURL_node(this, url, _interactionElement.get());
}

void FLWebView::_webView_commitPreview(WebView*, UXViewController* controller) {
    if (auto held = _flWebViewDelegate.lock();
        held && obRespondsToSelector(held.object.get(), OB_SEL("webView:commitPreviewViewController:node:")))
        held->webView_commitPreviewViewController_node(this, controller, _interactionElement.get());
}

Ref<UXViewController> FLWebView::previewingContext_viewControllerForLocation(UXPreviewingContext* context, GFPoint location) {
    UXView* source = context ? context->sourceView() : nullptr;
    // The preview may have been registered on another view, and the hit test below needs the point
    // in this view's coordinates.
    const GFPoint point = source && source != this ? source->convertPoint_toView(location, this) : location;
    // Emptied first, so a press that finds no link does not leave the last one for the delegate.
    _interactionElement = nullptr;
    // The node under the finger is often inside the link, such as emphasized text, so the search
    // climbs through the parents to the nearest anchor with an address.
    DOMHTMLAnchorElement* link = nullptr;
    for (DOMNode* node = DOMNodeAtPoint(this, point); node && !link; node = node->parentNode())
        if (auto* anchor = dynamic_cast<DOMHTMLAnchorElement*>(node); anchor && !anchor->href().empty()) link = anchor;
    Ref<OBURL> url = link ? OBURL::URLWithString(link->href()) : nullptr;
    if (!url) return nullptr;
    // Set before the preview is asked for, since that call hands this element to the delegate. It
    // also stays for the later commit.
    _interactionElement = Ref<DOMElement>(link);
    Ref<UXViewController> preview = _webView_previewViewControllerForURL(browserView(), url.get());
    if (preview) _previewingContext = Weak<UXPreviewingContext>(context);
    return preview;
}

// True while the reader is scrolling, while a preview is up, or while the press that leads to one
// is under way. The context is held weakly, so a finished one simply answers false.
bool FLWebView::isInInteraction() const {
    if (UXScrollView* scroller = this->scroller(); scroller && (scroller->isTracking() || scroller->isDragging())) return true;
    Ref<UXPreviewingContext> press = _previewingContext.lock();
    if (!press) return false;
    if (press->presentationController()) return true;
    UXGestureRecognizer* recognizer = press->previewingGestureRecognizerForFailureRelationship();
    return recognizer && (recognizer->state() == UXGestureRecognizerStateBegan || recognizer->state() == UXGestureRecognizerStateChanged);
}

void FLWebView::previewingContext_commitViewController(UXPreviewingContext*, UXViewController* controller) {
    _webView_commitPreview(browserView(), controller);
}

void FLWebView::_rewriteCSS() {
    // Once per load is enough; impl__clearSavedStateForNewLoad resets the flag.
    if (_didRewriteCSS) return;
    if (DOMDocument* document = mainFrameDocument()) rewriteCSSInDocument(document);
    _didRewriteCSS = true;
}

void FLWebView::rewriteCSSInDocument(DOMDocument* document) {
    // The layout's author sheets are the link and style elements' sheets in document order.
    if (DOMGeometry* geometry = document->geometry())
        for (OBObject* object : geometry->styleSheets())
            if (auto* sheet = dynamic_cast<DOMCSSStyleSheet*>(object); sheet && sheet->type() == "text/css") {
                // A relative URL in a linked sheet counts from the sheet's address, one in a style
                // element from the page's. Sheet at css/main.css: img/a.png means css/img/a.png.
                _cssBaseURL = sheet->href().empty() ? document->URL() : OBURL::URLWithString_relativeToURL(sheet->href(), document->URL());
                rewriteCSSInStyleRules(sheet->cssRules());
            }
    // Inline styles count from the page, so the base left by the last sheet has to be replaced.
    _cssBaseURL = document->URL();
    for (const Ref<DOMElement>& element : elementsMatching(document, "[style]")) {
        InlineStyle style(element.get());
        // declaration() does not mark the style as changed, so comparing the text before and after
        // decides whether the attribute is written.
        const std::string before = style.declaration()->cssText();
        rewriteCSSInStyleDeclaration_forSelector_andOwningNode(style.declaration(), nullptr, element.get());
        // The returned text is not used. Going through the arrow marks the style as changed, and
        // the destructor then writes it back.
        if (style.declaration()->cssText() != before) style->cssText();
    }
}

void FLWebView::rewriteCSSInStyleRules(const std::vector<Ref<DOMCSSRule>>& rules) {
    // Loops over a copy, so a change to the sheet's own rule list cannot upset the iteration.
    for (const Ref<DOMCSSRule>& rule : std::vector<Ref<DOMCSSRule>>(rules)) rewriteCSSInStyleRule(rule.get());
}

void FLWebView::rewriteCSSInStyleRule(DOMCSSRule* rule) {
    // The numbers are the DOM's rule types: 1 style, 3 import, 4 media and 6 page. Import and
    // media rules lead to further rules; only style rules pass a selector, which the centring step
    // below needs.
    switch (rule->type()) {
    case 1: {
        DOMCSSStyleSheet* parent = rule->parentStyleSheet();
        const std::string selector = rule->selectorText();
        rewriteCSSInStyleDeclaration_forSelector_andOwningNode(rule->style(), &selector, parent ? parent->ownerNode() : nullptr);
        break;
    }
    case 3:
        if (DOMCSSStyleSheet* imported = rule->styleSheet()) rewriteCSSInStyleRules(imported->cssRules());
        break;
    case 4: rewriteCSSInStyleRules(rule->cssRules()); break;
    case 6: rewriteCSSInStyleDeclaration_forSelector_andOwningNode(rule->style(), nullptr, nullptr); break;
    default: break;
    }
}

void FLWebView::rewriteCSSInStyleDeclaration_forSelector_andOwningNode(DOMCSSStyleDeclaration* style, const std::string* selector,
                                                                        DOMNode* owningNode) {
    if (!style) return;
    // Collected and removed after the loop, since removing a property during it would shift the
    // index of those that follow.
    std::vector<std::string> removals;
    std::string writingMode, width, height, display;
    const bool enginePages = ContentViewStyleManager::useEnginePagination();
    // Taken before the loop, because properties added on the way, such as the column breaks, must
    // not be visited themselves.
    const uint64_t count = style->length();
    for (uint64_t i = 0; i < count; ++i) {
        const std::string name = style->item(i);
        if (name.empty()) continue;
        // Passed back with each rewritten value, so an important declaration stays important.
        const std::string priority = style->getPropertyPriority(name);
        std::string text = style->getPropertyValue(name);
        const auto rewriter = [this](const DOMCSSValue* value) { return rewriteBookURL(value, _cssBaseURL); };
        if (std::optional<std::string> rewritten = rewritePrimitiveValueInCSSValue(style->getPropertyCSSValue(name).get(), rewriter)) {
            // The later steps read text, so they see the rewritten value.
            text = *rewritten;
            style->setProperty_value_priority(name, text, priority);
        }
        if (name.starts_with("page-break-")) {
            // Without engine pagination pages are columns, so a respected page-break-before also
            // gets a -webkit-column-break-before with the same value; the 11 is the length of the
            // prefix cut off. With engine pagination the engine obeys the property itself, so it
            // is removed if breaks are not wanted. In the other two cases it stays as it is.
            if (!enginePages && _respectPageBreaks)
                style->setProperty_value_priority("-webkit-column-break-" + name.substr(11), text, priority);
            else if (enginePages && !_respectPageBreaks)
                removals.push_back(name);
        }
        if (name == "writing-mode" || name == "-webkit-writing-mode" || name == "-epub-writing-mode") writingMode = text;
        else if (name == "width") width = text;
        else if (name == "height") height = text;
        else if (name == "display") display = text;
    }
    // Looks for an inline block whose size is a percentage: of the height in vertical writing, of
    // the width in horizontal. An example is display: inline-block with writing-mode: vertical-rl
    // and height: 80%. Inline and page styles come without a selector and never qualify.
    const bool centred = selector && !writingMode.empty() && display == "inline-block" &&
                         ((writingMode.starts_with("vertical-") && height.ends_with("%")) ||
                          (writingMode.starts_with("horizontal-") && width.ends_with("%")));
    // The writing mode moves from the rule to an attribute on the elements the selector matches,
    // so the value is not lost when the properties are removed.
    if (centred) {
        removals.insert(removals.end(), {"writing-mode", "-webkit-writing-mode", "-epub-writing-mode"});
        if (DOMDocument* document = owningNode ? owningNode->ownerDocument() : nullptr)
            for (const Ref<DOMElement>& element : elementsMatching(document, *selector))
                element->setAttribute_value("__folians_centering_hack", writingMode);
    }
    for (const std::string& name : removals) style->removeProperty(name);
}

void FLWebView::_disableTextFields() {
    static const char* const kTextTypes[] = {"text", "search", "tel", "url", "email", "password", "number"};
    // A textarea is not an input element, so the cast gives null and it is disabled outright.
    // Inputs are disabled only for the typed kinds listed above, which leaves checkboxes, radio
    // buttons and buttons working.
    for (const Ref<DOMElement>& element : elementsMatching(mainFrameDocument(), "input, textarea")) {
        auto* input = dynamic_cast<DOMHTMLInputElement*>(element.get());
        const std::string type = input ? input->type() : std::string();
        if (!input || std::any_of(std::begin(kTextTypes), std::end(kTextTypes), [&](const char* t) { return equalsIgnoringCase(type, t); }))
            element->setAttribute_value("disabled", "");
    }
}

// The script file has to evaluate to a function, which is then called with the arguments. A file
// that yields something else is still run but gives no answer. A missing file, an unreadable one,
// an absent context and an exception also give none.
std::optional<OBValue> FLWebView::_evaluateEmbeddedScript_arguments(const std::string& name, const OBArray& arguments) {
    OBBundle* bundle = OBBundle::bundleForClass(obClassOf<FLWebView>());
    const std::string path = bundle ? bundle->pathForResource(name, "js") : std::string();
    if (path.empty()) {
        OB_REPORT("-[FLWebView _evaluateEmbeddedScript:arguments:]", "Could not find script file %s.js", name.c_str());
        return std::nullopt;
    }
    std::optional<std::string> source;
    // The caller waits for the block, so source is filled before it is read. Because of that wait,
    // this method must not be called from a block on the same queue.
    obDispatchSync(scriptCache().queue, [&] {
        auto& sources = scriptCache().sources;
        if (auto found = sources.find(name); found != sources.end()) {
            source = found->second;
            return;
        }
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // Only a successful read is stored, so a file that failed to open is tried again the next
        // time.
        if (in.good() || in.eof()) source = sources[name] = text.str();
    });
    if (!source) {
        OB_REPORT("-[FLWebView _evaluateEmbeddedScript:arguments:]", "Could not load script from file %s.js: %s", name.c_str(),
                  "unreadable");
        return std::nullopt;
    }
    WebFrame* frame = browserView()->mainFrame();
    ScriptContextRef ctx = frame->globalContext();
    if (!ctx) return std::nullopt;
    // Held until the method returns, because the script, the conversion of the arguments and the
    // reading of the result all use the engine shared with the web thread.
    std::lock_guard<OBRecursiveLock> guard(WebThread::lock());
    ScriptHandleScope scope(ctx);
    ScriptStringRef text = ScriptStringCreate(*source);
    // Naming the file, with lines counted from 1, lets an exception report where in the script it
    // arose.
    ScriptStringRef url = ScriptStringCreate(OBURL::fileURLWithPath(path)->absoluteString());
    ScriptValueRef exception = nullptr;
    ScriptValueRef value = ScriptEvaluateScript(ctx, text, nullptr, url, 1, &exception);
    ScriptStringRelease(text);
    ScriptStringRelease(url);
    std::optional<OBValue> answer;
    if (!exception && value && ScriptValueIsObject(ctx, value)) {
        ScriptObjectRef function = ScriptValueToObject(ctx, value, &exception);
        if (function && ScriptObjectIsFunction(ctx, function)) {
            std::vector<ScriptValueRef> values;
            for (const OBValue& argument : arguments) values.push_back(ScriptValueRefFromOBType(ctx, argument));
            ScriptValueRef result = ScriptObjectCallAsFunction(ctx, function, function, values.size(), values.data(), &exception);
            // A null result counts as no answer.
            if (!exception && result && !ScriptValueIsNull(ctx, result)) answer = OBTypeCreateFromScriptValueRef(ctx, result);
        }
    }
    // Covers the evaluation and the call alike, as both report into the same variable.
    if (exception) {
        viewLog()->error("%@", exceptionText(ctx, exception, name));
        return std::nullopt;
    }
    return answer;
}

// Takes autoplay away so the engine does not start the media by itself, and records the wish in a
// separate attribute so it can still be found later.
void FLWebView::_modifyAutoplayNodes() {
    for (const Ref<DOMElement>& element : elementsMatching(mainFrameDocument(), "video[autoplay], audio[autoplay]")) {
        element->removeAttribute("autoplay");
        element->setAttribute_value("foliansautoplay", "true");
    }
}

void FLWebView::_replaceAudioPlayer() {
    for (const Ref<DOMElement>& audio : elementsMatching(mainFrameDocument(), "audio")) {
        // The type attribute is a list separated by white space, so the soundtrack mark is found
        // among other words too.
        std::istringstream tokens(audio->getAttributeNS_localName(std::string(kOPSNamespace), "type"));
        std::string token;
        bool soundtrack = false;
        while (tokens >> token) soundtrack |= token == "folians:soundtrack";
        if (!soundtrack) continue;
        // Taking the element out of the page does not destroy it, as the vector still holds it, so
        // its address can be read on the next line. With several soundtracks in a page, the last
        // one is kept.
        if (DOMNode* parent = audio->parentNode()) parent->removeChild(audio.get());
        _soundTrack = audio->getAttribute("src");
    }
}

// The words must match exactly. 0 means no action, and _replaceReadaloudAttribute relies on that.
int32_t FLWebView::smilControlActionForString(const std::string& action) {
    if (action == "start") return 1;
    if (action == "stop") return 2;
    if (action == "startstop") return 3;
    return 0;
}

// The image URL attribute of an element: "src", a video's "poster", an SVG image's "xlink:href".
static std::string imageAttributeOf(const DOMElement* element) {
    if (dynamic_cast<const DOMHTMLImageElement*>(element)) return "src";
    if (equalsIgnoringCase(element->localName(), "video") && element->hasAttribute("poster")) return "poster";
    return "xlink:href";
}

// Changes an image's address between the book scheme and the image scheme, and returns whether the
// attribute was changed. The document is needed only for showing, where an address may be
// relative.
bool FLWebView::switchImageScheme(DOMElement* element, const std::string& attribute, bool show, DOMDocument* document) {
    const std::string value = element->getAttribute(attribute);
    if (!show) {
        if (!value.starts_with("foliansimg")) return false;
        element->setAttribute_value(attribute, "folians" + value.substr(10));
        return true;
    }
    Ref<OBURL> url = OBURL::URLWithString(value);
    if ((!url || !url->scheme()) && document && document->URL())
        url = __determineURLForRelativeHref_andDocumentURL(value, document->URL()->absoluteString());
    // An address that cannot be mapped is left in place and reported as unchanged.
    Ref<OBURL> mapped = url ? FLBookURLProtocol::FoliansImgUrlFromFoliansURL(url.get()) : nullptr;
    if (!mapped) return false;
    element->setAttribute_value(attribute, mapped->absoluteString());
    return true;
}

bool FLWebView::_hideImage(DOMNode* node) {
    // A null node or one that is not an element, such as text, gives false.
    auto* element = dynamic_cast<DOMElement*>(node);
    return element && switchImageScheme(element, imageAttributeOf(element), false, nullptr);
}

bool FLWebView::_showImage_inDocument(DOMNode* node, DOMDocument* document) {
    auto* element = dynamic_cast<DOMElement*>(node);
    return element && switchImageScheme(element, imageAttributeOf(element), true, document);
}

Ref<OBURL> FLWebView::__determineURLForRelativeHref_andDocumentURL(const std::string& href, const std::string& documentURL) {
    return FLBookURLProtocol::fullURLForRelativeHref_documentURLStr(href, documentURL);
}

// MARK: DOM queries

int64_t FLWebView::indexOfPathPrecedingDOMNode_inPaths(DOMNode* node, const std::vector<std::string>& paths) {
    // Finds the last path whose anchor comes before the node, by binary search, so the paths must
    // be in document order.
    if (paths.empty() || !node) return kNotFound;
    size_t lo = 0, hi = paths.size();
    while (hi > lo) {
        const size_t mid = lo + (hi - lo) / 2;
        Ref<FLAnchorPathLocation> location = FLAnchorPathLocation::makeWithPath(paths[mid]);
        DOMNode* anchor = location ? DOMNodeForURLFragment(this, location->anchor()) : nullptr;
        // The result is a set of DOM bits: 4 means the anchor follows the node and 2 that it
        // precedes it. They are tested with a mask because containment sets further bits
        // alongside.
        const uint16_t position = anchor ? node->compareDocumentPosition(anchor) : 0;
        if (position & 4) hi = mid;
        else if (position & 2) lo = mid + 1;
        else break;
    }
    // With five paths, the first three before the node and two after, mid goes 2, 4, 3 and hi ends
    // at 3, which gives index 2. If all anchors follow the node, hi ends at 0 and the first path
    // is returned.
    return hi >= 1 ? int64_t(hi - 1) : 0;
}

static std::optional<std::string> titleForNode(FLWebView* view, DOMNode* node, const OBArray& map) {
    std::vector<std::string> paths;
    // Taken in the map's order, so an index into the paths is also an index into the map.
    for (const OBValue& entry : map) paths.push_back(entry["href"].stringValue());
    const int64_t index = view->indexOfPathPrecedingDOMNode_inPaths(node, paths);
    // An empty map or a null node yields kNotFound, which must not be used as an index.
    if (index == FLWebView::kNotFound || size_t(index) >= map.size()) return std::nullopt;
    return map[size_t(index)]["name"].stringValue();
}

std::optional<std::string> FLWebView::pageTitleForDOMNode_physicalPageMap(DOMNode* node, const OBArray& map) {
    return titleForNode(this, node, map);
}

std::optional<std::string> FLWebView::chapterTitleForDOMNode_nagivationInfoMap(DOMNode* node, const OBArray& map) {
    return titleForNode(this, node, map);
}

// Takes the text of the whole document element, so the title and any style or script text in the
// head are included. Without a document the result is empty.
std::string FLWebView::textContent() const {
    DOMDocument* document = mainFrameDocument();
    DOMElement* root = document ? document->documentElement() : nullptr;
    return root ? root->textContent() : std::string();
}

std::string FLWebView::renderTreeExternalRepresentation() const {
    DOMDocument* document = mainFrameDocument();
    // There is no dump until the document has a layout; the result is then an empty string.
    DOMGeometry* geometry = document ? document->geometry() : nullptr;
    return geometry ? geometry->renderTreeDump() : std::string();
}

// Ties selectors to methods for the runtime. Entries added with dispatched are the ones reached by
// the wrappers above through obSend, so a new override point needs a wrapper, an impl_ method and
// an entry here whose selector text matches the wrapper's exactly.
void FLWebView::obRegister(OBRegistry& r) {
    r.def<FLWebView, UXWebView>("FLWebView")
        .adopts("UXTextInputDelegate")
        .adopts("WebTextInputDelegate")
        .adopts("UXGestureRecognizerDelegate")
        .adopts("UXViewControllerPreviewingDelegate")
        .ivar("_cachedClickPoint", &FLWebView::_cachedClickPoint)
        .ivar("_hadSelection", &FLWebView::_hadSelection)
        .ivar("_inSelectionDidChange", &FLWebView::_inSelectionDidChange)
        .exposed("allowsRemoteInspection", &FLWebView::allowsRemoteInspection)
        .exposed("setAllowsRemoteInspection:", &FLWebView::setAllowsRemoteInspection)
        .dispatched("gestureRecognizerShouldBegin:", &FLWebView::impl_gestureRecognizerShouldBegin)
        .exposed("clickTapped:", &FLWebView::clickTapped)
        .exposed("gestureRecognizer:canPreventGestureRecognizer:", &FLWebView::gestureRecognizer_canPreventGestureRecognizer)
        .exposed("isInInteraction", &FLWebView::isInInteraction)
        .exposed("selectionWillChange:", &FLWebView::selectionWillChange)
        .exposed("selectionDidChange:", &FLWebView::selectionDidChange)
        .exposed("textWillChange:", &FLWebView::textWillChange)
        .exposed("textDidChange:", &FLWebView::textDidChange)
        .exposed("_webView:previewViewControllerForURL:", &FLWebView::_webView_previewViewControllerForURL)
        .exposed("_webView:commitPreview:", &FLWebView::_webView_commitPreview)
        .exposed("previewingContext:viewControllerForLocation:", &FLWebView::previewingContext_viewControllerForLocation)
        .exposed("previewingContext:commitViewController:", &FLWebView::previewingContext_commitViewController)
        .exposed("handleDOMEvent:", &FLWebView::handleDOMEvent)
        .exposed("handleFootnoteDOMEvent:", &FLWebView::handleFootnoteDOMEvent)
        .exposed("handleReadAloudDOMEvent:", &FLWebView::handleReadAloudDOMEvent)
        .exposed("footnoteElementForDOMNode:", &FLWebView::footnoteElementForDOMNode)
        .exposed("stopPlayingMedia:", &FLWebView::stopPlayingMedia)
        .exposed("stopPlayingMediaIfNoLongerVisible", &FLWebView::stopPlayingMediaIfNoLongerVisible)
        .exposed("_callPauseOnMediaElementSet:invisibleOnly:", &FLWebView::_callPauseOnMediaElementSet_invisibleOnly)
        .exposed("playFirstAutoplayMediaObjectInRange:", &FLWebView::playFirstAutoplayMediaObjectInRange)
        .exposed("installClickEventOnElement:", &FLWebView::installClickEventOnElement)
        .exposed("removeClickEventOnElement:", &FLWebView::removeClickEventOnElement)
        .exposed("webView:willClickElement:", &FLWebView::webView_willClickElement)
        .exposed("webViewDidClick:", &FLWebView::webViewDidClick)
        .exposed("webViewDidNotClick:", &FLWebView::webViewDidNotClick)
        .exposed("processCapturedClickEvent", &FLWebView::processCapturedClickEvent)
        .classMethod("gestureRecognizerIsWebViewLongPress:", &FLWebView::gestureRecognizerIsWebViewLongPress)
        .dispatched("canPerformAction:withSender:", &FLWebView::impl_canPerformAction)
        .ivar("_ignoreCapturedClick", &FLWebView::_ignoreCapturedClick)
        .exposed("windowScriptObject", &FLWebView::windowScriptObject)
        .ivar("_flWebViewDelegate", &FLWebView::_flWebViewDelegate)
        .exposed("flWebViewDelegate", &FLWebView::flWebViewDelegate)
        .exposed("setFlWebViewDelegate:", &FLWebView::setFlWebViewDelegate)
        .dispatched("layoutHasChanged", &FLWebView::impl_layoutHasChanged)
        .classMethod("fl_purgeCaches", &FLWebView::fl_purgeCaches)
        .dispatched("shouldScrollContent", &FLWebView::impl_shouldScrollContent)
        .dispatched("forNonDisplayPurposesOnly", &FLWebView::impl_forNonDisplayPurposesOnly)
        .dispatched("doPostDOMContentLoadedModifications", &FLWebView::impl_doPostDOMContentLoadedModifications)
        .dispatched("loadUrl:", &FLWebView::impl_loadUrl)
        .dispatched("reload", &FLWebView::impl_reload)
        .dispatched("reloadFromOrigin", &FLWebView::impl_reloadFromOrigin)
        .dispatched("setTheme:", &FLWebView::impl_setTheme)
        .dispatched("_clearSavedStateForNewLoad", &FLWebView::impl__clearSavedStateForNewLoad)
        .dispatched("_doPostLoadDOMModifications", &FLWebView::impl__doPostLoadDOMModifications)
        .dispatched("_doStyleChanges", &FLWebView::impl__doStyleChanges)
        .dispatched("_shouldDoStyleChangesOnCurrentThread", &FLWebView::impl__shouldDoStyleChangesOnCurrentThread)
        .dispatched("_handleError:", &FLWebView::impl__handleError)
        .exposed("webView:didCommitLoadForFrame:", &FLWebView::webView_didCommitLoadForFrame)
        .exposed("webView:didClearWindowObject:forFrame:", &FLWebView::webView_didClearWindowObject_forFrame)
        .dispatched("webView:didFinishLoadForFrame:", &FLWebView::impl_webView_didFinishLoadForFrame)
        .exposed("webView:didFailLoadWithError:forFrame:", &FLWebView::webView_didFailLoadWithError_forFrame)
        .exposed("webView:didFailProvisionalLoadWithError:forFrame:", &FLWebView::webView_didFailProvisionalLoadWithError_forFrame)
        .exposed("_webthread_webView:tileDidDraw:", &FLWebView::_webthread_webView_tileDidDraw)
        .exposed("webView:decidePolicyForNavigationAction:request:frame:decisionListener:",
                 &FLWebView::webView_decidePolicyForNavigationAction_request_frame_decisionListener)
        .exposed("webView:decidePolicyForNewWindowAction:request:newFrameName:decisionListener:",
                 &FLWebView::webView_decidePolicyForNewWindowAction_request_newFrameName_decisionListener)
        .exposed("webView:identifierForInitialRequest:fromDataSource:", &FLWebView::webView_identifierForInitialRequest_fromDataSource)
        .exposed("webThreadWebView:resource:willSendRequest:redirectResponse:fromDataSource:",
                 &FLWebView::webThreadWebView_resource_willSendRequest_redirectResponse_fromDataSource)
        .exposed("webView:resource:didFinishLoadingFromDataSource:", &FLWebView::webView_resource_didFinishLoadingFromDataSource)
        .exposed("webView:resource:didFailLoadingWithError:fromDataSource:",
                 &FLWebView::webView_resource_didFailLoadingWithError_fromDataSource);
}
