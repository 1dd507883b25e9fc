/*
 * Runs one frame of a web view from a load being asked for to its finished page, with its scripts,
 * style sheets and child frames. A load passes through startLoad, where the policy delegate may be
 * asked, then a turn of the web thread in runLoad, then commit, which swaps the new document in,
 * and finishLoad. Every fetch goes through loadResource, which tells the resource delegate and
 * checks which files a page may reach. The generation counter ties it together: startLoad and
 * stopLoading raise it, and steps that may have been overtaken compare their own number with it
 * before going on. Delegates and scripts can call back into the frame in the middle of a load, so
 * the order of steps in commit and loadResource matters.
 */
#include "platform/web/view/WebFrame.h"
#include "platform/core/OBError.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/net/OBMutableURLRequest.h"
#include "platform/net/OBURLError.h"
#include "platform/net/OBURLRequest.h"
#include "platform/net/OBURLResponse.h"
#include "platform/web/bindings/DOMWindow.h"
#include "platform/web/bindings/WebFileOrigin.h"
#include "platform/web/bindings/WebScriptBindings.h"
#include "platform/web/bindings/WebViewScriptObject.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMDocumentBuilder.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMEvent.h"
#include "platform/web/dom/DOMGeometry.h"
#include "platform/web/layout/LayoutGeometry.h"
#include "platform/web/script/Script.h"
#include "platform/web/view/WebDataSource.h"
#include "platform/web/view/WebFrameView.h"
#include "platform/web/editing/WebFrameSelection.h"
#include "platform/web/editing/WebTextFinder.h"
#include "platform/web/dom/DOMRange.h"
#include "platform/web/media/DOMHTMLMediaElement.h"
#include "platform/web/view/WebPolicyDecisionListener.h"
#include "platform/web/view/WebPreferences.h"
#include "platform/web/view/WebResourceLoader.h"
#include "platform/web/view/WebThread.h"
#include "platform/web/view/WebView.h"
#include <cctype>

OB_REGISTERS(WebFrame);

namespace {

// Made on first use and kept for the life of the process, so callers can hold the returned
// reference.
const Ref<OBLog>& loadLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("com.orivane.web", "loading");
    return log;
}

std::string lower(std::string s) {
    // The cast matters: tolower is undefined for a negative value other than EOF, which a plain
    // char above 127 can be.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}


// Sends a delegate message only when the delegate answers it.
template <class P, class F>
void tell(const OBWeakDelegate<P>& delegate, const char* selector, F&& send) {
    // The delegate is locked for the whole call, so one that lets go of itself while answering
    // stays alive until send returns. A delegate that is gone, or that does not answer the
    // selector, is passed over silently.
    auto held = delegate.lock();
    if (held && obRespondsToSelector(held.object.get(), obSel(selector))) send(held.view);
}

// The failure reported for loads that were stopped, replaced or dropped by a delegate. A null URL
// is allowed and gives an empty failing-URL string.
Ref<OBError> cancelledError(const Ref<OBURL>& url) {
    return OBError::make(std::string(OBURLErrorDomain), OBURLErrorCancelled,
                         OBDictionary{{"OBLocalizedDescription", OBValue(std::string("cancelled"))},
                                      {"OBErrorFailingURLStringKey", OBValue(url ? url->absoluteString() : std::string())}});
}

// The document's type when the response names none: by the path's extension.
std::string typeForURL(const OBURL* url) {
    // Lowercased first, so "Chapter1.XHTML" gives application/xhtml+xml. A null URL or an unlisted
    // extension falls through to text/html.
    const std::string ext = url ? lower(url->pathExtension()) : "";
    if (ext == "xhtml" || ext == "xht") return "application/xhtml+xml";
    if (ext == "svg") return "image/svg+xml";
    if (ext == "xml" || ext == "opf" || ext == "ncx") return "application/xml";
    return "text/html";
}

// Says whether a script element's type attribute names JavaScript. Parameters are cut off first,
// so "text/javascript;charset=utf-8" counts, and so does a missing type, which arrives as an empty
// string. Any other value, such as "module", makes runScripts pass the element over.
bool isScriptType(std::string type) {
    type = lower(type.substr(0, type.find(';')));
    return type.empty() || type == "text/javascript" || type == "application/javascript" || type == "application/ecmascript" ||
           type == "text/ecmascript" || type == "application/x-javascript";
}

}  // namespace

// One load on its way through startLoad, the policy listener, the queued turn and runLoad. Those
// steps share it by shared_ptr, and _scheduled is compared with it by identity, so it must not be
// copied between them.
struct WebFrame::PendingLoad {
    Ref<OBURLRequest> request;
    // loadResource checks file access only when this is set, so a load the app starts itself is
    // not held to a page's folder.
    Ref<OBURL> initiator;  // the page that asked for it; none for the app's own loads
    // When set, runLoad skips loadResource for the page itself, so the resource delegate hears
    // nothing of the main bytes.
    std::optional<OBData> data;  // loadData: the bytes themselves
    std::string MIMEType;
    std::string encoding;
    // The frame's _generation when the load was started. If the two differ later, the load was
    // stopped or a newer one took its place.
    uint64_t generation = 0;
};

WebFrame::WebFrame(WebView* view, std::string name, WebFrame* parent) : _view(view), _name(std::move(name)), _parent(parent) {}

// The script context is released by hand, so the frame has to tear it down before it goes.
WebFrame::~WebFrame() { tearDownScriptWorld(); }

// Made on first use. The change callback holds the frame weakly, since the frame owns the
// selection and a strong reference would keep both alive for ever.
WebFrameSelection& WebFrame::selection() {
    if (!_selection)
        _selection = std::make_unique<WebFrameSelection>([weak = Weak<WebFrame>(this)] {
            Ref<WebFrame> frame = weak.lock();
            WebView* view = frame ? frame->webView() : nullptr;
            if (!view) return;
            // Reads _frameView directly, because frameView() would create a view just to mark it
            // for redrawing.
            if (frame->_frameView) frame->_frameView->documentView()->setNeedsDisplay();
            view->selectionDidChange();
        });
    return *_selection;
}

namespace {

// The document laid out first, so that what has no box is left out.
WebTextFinder finderFor(::DOMDocument* document) {
    // A geometry of another kind, such as a double supplied by the view, is searched without
    // forcing a layout.
    if (auto* layout = dynamic_cast<LayoutGeometry*>(document->geometry())) layout->laidOutRoot();
    return WebTextFinder(document);
}

}  // namespace

// Selects the next match and returns true, or leaves the selection as it was and returns false.
// With a range given, a forward search starts at its end and a backward one at its start, so the
// current match is not found again. In "cat cat" with the range on 0 to 3, searching forward for
// "cat" starts at offset 3 and lands on 4 to 7.
bool WebFrame::findString(const std::string& text, uint32_t options, const DOMRange* from) {
    if (!_document) return false;
    const WebTextFinder finder = finderFor(_document.get());
    const bool backwards = options & WebFindBackwards;
    std::optional<WebTextMatch> match =
        !from ? finder.find(text, options)
              : backwards ? finder.find(text, options, from->startContainer(), from->startOffset())
                          : finder.find(text, options, from->endContainer(), from->endOffset());
    if (!match) return false;
    Ref<DOMRange> range = DOMRange::make(_document.get());
    range->setStart_offset(match->startNode, match->startOffset);
    range->setEnd_offset(match->endNode, match->endOffset);
    selection().setRange(range.get());
    return true;
}

// Lays out the document first, as findString does, so both judge the same visible text. No
// document counts as zero matches.
uint64_t WebFrame::countMatches(const std::string& text, uint32_t options) {
    return _document ? finderFor(_document.get()).findAll(text, options).size() : 0;
}

// Each frame made for a view is reported to it here, and loadSubresources asks the view's
// mayMakeFrame before it makes another.
Ref<WebFrame> WebFrame::make(WebView* view, std::string name, WebFrame* parent) {
    if (view) view->noteFrameMade();
    return adopt(new WebFrame(view, std::move(name), parent));
}

// Null once the view is gone. The pointer returned does not keep the view alive, so callers check
// it and use it only briefly.
WebView* WebFrame::webView() const { return _view.lock().get(); }

WebFrame* WebFrame::parentFrame() const { return _parent.lock().get(); }

// The main frame has depth 0, a frame directly inside it 1, and so on. loadSubresources uses this
// to stop pages that nest frames without end.
size_t WebFrame::depth() const {
    size_t d = 0;
    for (WebFrame* f = parentFrame(); f; f = f->parentFrame()) ++d;
    return d;
}

// Searches depth first in child order, so a match deep inside the first child wins over a later
// sibling of that child. The frame itself is not considered.
WebFrame* WebFrame::findFrameNamed(const std::string& name) const {
    for (const auto& child : _children) {
        if (child->name() == name) return child.get();
        if (WebFrame* found = child->findFrameNamed(name)) return found;
    }
    return nullptr;
}

// The view is made on first request with an empty rectangle. Code that only wants to refresh an
// existing view tests _frameView instead.
WebFrameView* WebFrame::frameView() {
    if (!_frameView) _frameView = WebFrameView::makeWithFrame_webFrame(GFRectZero, this);
    return _frameView.get();
}

// Gives an empty string both for an empty sheet and for one that was not loaded. The layout's
// linkedSheet callback checks the map first, to tell the two apart.
std::string WebFrame::styleSheetText(const DOMElement* link) const {
    auto it = _styleSheets.find(link);
    return it == _styleSheets.end() ? std::string() : it->second;
}

void WebFrame::loadRequest(const Ref<OBURLRequest>& request) {
    if (!request) return;
    auto load = std::make_shared<PendingLoad>();
    load->request = request;
    startLoad(load, true, OBDictionary{{std::string(WebActionNavigationTypeKey), OBValue(int32_t(WebNavigationTypeOther))},
                                       {std::string(WebActionOriginalURLKey), OBValue(request->URL()->absoluteString())}});
}

// The base URL becomes the request's URL, so it is also the document's URL, against which the
// page's file access is checked. Without one the page is about:blank, and an empty type means
// text/html.
void WebFrame::loadData_MIMEType_textEncodingName_baseURL(const OBData& data, const std::string& MIMEType,
                                                          const std::string& encoding, const Ref<OBURL>& baseURL) {
    auto load = std::make_shared<PendingLoad>();
    load->request = OBURLRequest::requestWithURL(baseURL ? baseURL : OBURL::URLWithString("about:blank"));
    load->data = data;
    load->MIMEType = MIMEType.empty() ? "text/html" : MIMEType;
    load->encoding = encoding;
    startLoad(load, true, OBDictionary{{std::string(WebActionNavigationTypeKey), OBValue(int32_t(WebNavigationTypeOther))}});
}

// Repeats the committed page's first request, before any change a resource delegate made to it,
// and does not ask the policy delegate. Does nothing before a first page has been committed.
void WebFrame::reload() {
    if (!_dataSource) return;
    auto load = std::make_shared<PendingLoad>();
    load->request = Ref<OBURLRequest>(_dataSource->initialRequest());
    // runLoad sets a response only on pages it fetched, so its absence marks a page that came from
    // loadData.
    if (!_dataSource->response()) {  // loaded from bytes: the same bytes again
        load->data = _dataSource->data();
        load->MIMEType = _dataSource->MIMEType();
        load->encoding = _dataSource->textEncodingName();
    }
    startLoad(load, false, {});
}

void WebFrame::stopLoading() {
    // Raised first, so that a turn already queued on the web thread finds its number out of date
    // in runLoad and returns without loading.
    ++_generation;
    // A load that was asked for and has not run ends as a cancelled one: its caller hears of it.
    if (std::shared_ptr<PendingLoad> scheduled = std::move(_scheduled)) failProvisional(cancelledError(scheduled->request->URL()));
    if (_provisionalDataSource) {
        Ref<OBURL> url = _provisionalDataSource->request() ? _provisionalDataSource->request()->URL() : nullptr;
        failProvisional(cancelledError(url));
    }
    for (const auto& child : _children) child->stopLoading();
}

// Gives the load its number and passes it on, at once or after the policy delegate agrees. The
// delegate may answer during the call or later, since the listener keeps what it needs.
void WebFrame::startLoad(std::shared_ptr<PendingLoad> load, bool askPolicy, const OBDictionary& actionInformation) {
    WebView* view = webView();
    if (!view) return;
    // Numbered before the policy is asked, so an answer that comes after a stop or a newer load
    // leads to a turn that runLoad drops. If load A gets 5 and load B then gets 6, A's turn sees 5
    // against 6 and returns.
    load->generation = ++_generation;
    // Held strongly by the closures below, so the frame outlives a pending policy decision and the
    // queued turn.
    Ref<WebFrame> self(this);
    auto go = [self, load] {
        // The load itself starts at the web thread's next turn, as a real page's would; one it
        // takes over from is cancelled.
        if (std::shared_ptr<PendingLoad> earlier = std::exchange(self->_scheduled, load); earlier && earlier != load)
            self->failProvisional(cancelledError(earlier->request->URL()));
        WebThread::run([self, load] { self->runLoad(load); });
    };
    if (!askPolicy || !view->policy().respondsToSelector(obSel("webView:decidePolicyForNavigationAction:request:frame:decisionListener:"))) {
        go();
        return;
    }
    Ref<WebPolicyDecisionListener> listener = WebPolicyDecisionListener::make([go](WebPolicyAction action) {
        // Any answer but Use drops the load here, and no failure is reported for it.
        if (action == WebPolicyUse) go();
    });
    tell(view->policy(), "webView:decidePolicyForNavigationAction:request:frame:decisionListener:", [&](WebPolicyDelegate* d) {
        d->webView_decidePolicyForNavigationAction_request_frame_decisionListener(view, actionInformation, load->request.get(),
                                                                                 this, listener.get());
    });
}

// Ends a load that has not committed. The page already shown stays, since _dataSource and
// _document are not touched.
void WebFrame::failProvisional(Ref<OBError> error) {
    WebView* view = webView();
    // Cleared before the delegate is told, so a delegate that asks the frame something or starts
    // another load does not see the failed source.
    _provisionalDataSource = nullptr;
    if (!view) return;
    tell(view->frameLoad(), "webView:didFailProvisionalLoadWithError:forFrame:",
         [&](WebFrameLoadDelegate* d) { d->webView_didFailProvisionalLoadWithError_forFrame(view, error.get(), this); });
}

// Fetches or takes the bytes, parses them and commits the document. Until commit the old page
// stays in place, so a failed fetch or parse leaves it on show.
void WebFrame::runLoad(const std::shared_ptr<PendingLoad>& load) {
    WebView* view = webView();
    // Cleared only when it is this load. A newer load may already sit in _scheduled, and clearing
    // that would keep it from being cancelled later.
    if (_scheduled == load) _scheduled = nullptr;
    if (!view || load->generation != _generation) return;  // stopped, or a newer load took over
    Ref<WebFrame> self(this);
    _provisionalDataSource = WebDataSource::make(this, load->request);
    tell(view->frameLoad(), "webView:didStartProvisionalLoadForFrame:",
         [&](WebFrameLoadDelegate* d) { d->webView_didStartProvisionalLoadForFrame(view, this); });
    OBData bytes;
    std::string type = load->MIMEType, encoding = load->encoding;
    if (load->data) {
        bytes = *load->data;
    } else {
        Ref<OBURLResponse> response;
        Ref<OBError> error;
        bytes = loadResource(load->request, &response, &error, load->initiator.get());
        // The resource delegate ran inside the fetch and may have stopped the frame or started
        // another load. The result is then dropped without a word, as whoever raised the
        // generation reports the end.
        if (load->generation != _generation) return;
        if (error) {
            failProvisional(error);
            return;
        }
        // The server's type replaces the load's own. Only an empty type or
        // application/octet-stream falls back on the extension, so a file "ch1.xhtml" sent as
        // octet-stream is parsed as application/xhtml+xml.
        if (response && response->MIMEType()) type = lower(*response->MIMEType());
        if (response && response->textEncodingName()) encoding = *response->textEncodingName();
        if (type.empty() || type == "application/octet-stream") type = typeForURL(load->request->URL().get());
        _provisionalDataSource->setResponse(response);
    }
    _provisionalDataSource->setData(bytes, type, load->encoding);
    Ref<OBError> parseError;
    // Written as ::DOMDocument because the method WebFrame::DOMDocument hides the type's name
    // inside this class.
    Ref<::DOMDocument> document = DOMDocumentBuilder::documentWithData(bytes, type, load->request->URL(), &parseError, encoding);
    if (!document) {
        failProvisional(parseError);
        return;
    }
    commit(load, document);
}

// The page that goes leaves the screen reader's bookkeeping (answered once web accessibility is linked).
void WebFrame::unregisterAccessibility(::DOMDocument* leaving) {
    static const OBSel sel = obSel("_accessibilityUnregisterWrappers");
    if (leaving && obRespondsToSelector(leaving, sel)) obSend<void>(leaving, sel);
}

// Swaps the old page for the new one. The old script world goes first, while _document still names
// the old page, since tearing down also clears that document's link handler. Geometry is attached
// before the delegate hears of the commit and before scripts run, so both find a document that can
// be measured.
void WebFrame::commit(const std::shared_ptr<PendingLoad>& load, Ref<::DOMDocument> document) {
    WebView* view = webView();
    tearDownScriptWorld();
    _children.clear();
    // The map is keyed by element address. Entries of the old page must go, or a new link element
    // at a reused address would pick up an old sheet.
    _styleSheets.clear();
    // The move leaves _provisionalDataSource empty, so from here loadResource reports the page's
    // images, sheets and scripts under the committed source.
    _dataSource = std::move(_provisionalDataSource);
    // Must come before _document is replaced, while the old document is still held.
    unregisterAccessibility(_document.get());
    _document = std::move(document);
    // Not made just for this: a selection that nobody has asked for yet has nothing to reset.
    if (_selection) _selection->reset();
    attachGeometry();
    _committedLoadRunning = true;
    tell(view->frameLoad(), "webView:didCommitLoadForFrame:", [&](WebFrameLoadDelegate* d) { d->webView_didCommitLoadForFrame(view, this); });
    makeScriptWorld();
    loadSubresources();
    // Linked sheets arrived after the layout was made, when linkedSheet still answered that it had
    // none, so the layout is told to take its styles afresh.
    if (auto* layout = dynamic_cast<LayoutGeometry*>(_document->geometry())) layout->styleSourcesDidChange();
    // A script or delegate that started another load or stopped this one has raised the
    // generation. This page is then not announced as finished.
    if (load->generation == _generation) finishLoad();
}

// The view's own geometry when it has one (a test's double), else a layout of this document.
void WebFrame::attachGeometry() {
    WebView* view = webView();
    if (view->geometry()) {
        _document->setGeometry(Ref<OBObject>(view->geometry()));
        return;
    }
    // The callbacks handed to the layout hold the frame weakly. The frame owns the document that
    // uses them, so strong references would form a cycle.
    Weak<WebFrame> weakSelf(this);
    CSSStyleResolverSources sources;
    sources.userSheet = view->preferences()->userStyleSheet();
    sources.textZoom = view->textSizeMultiplier();
    sources.linkedSheet = [weakSelf](const DOMElement* link) -> std::optional<std::string> {
        Ref<WebFrame> frame = weakSelf.lock();
        // No value means the sheet is not loaded, which differs from a loaded sheet that is empty.
        if (!frame || !frame->_styleSheets.count(link)) return std::nullopt;
        return frame->styleSheetText(link);
    };
    sources.importedSheet = [weakSelf](const std::string& url) -> std::optional<std::string> {
        Ref<WebFrame> frame = weakSelf.lock();
        auto css = frame ? frame->resourceAt(url) : std::nullopt;
        if (!css) return std::nullopt;
        return std::string(reinterpret_cast<const char*>(css->bytes()), css->length());
    };
    auto layout = LayoutGeometry::make(_document.get(), std::move(sources), view->viewSize());
    layout->setUsesPangoMetrics(!view->usesTestMetrics());
    layout->setLineGrid(view->usesLineGrid());
    layout->setResourceLoader([weakSelf](const std::string& url) -> std::optional<OBData> {
        Ref<WebFrame> frame = weakSelf.lock();
        return frame ? frame->resourceAt(url) : std::nullopt;
    });
    // Only the main frame is split into pages; a child frame is laid out unpaged inside its
    // parent.
    if (!_parent.lock()) layout->setPagination(view->pagination());
}

// Fetches for the layout, such as imported sheets. The document's URL goes along as the initiator,
// so these obey the same file rule as the page's own elements. A bad URL or a failed load gives no
// value.
std::optional<OBData> WebFrame::resourceAt(const std::string& url) {
    Ref<OBURL> u = OBURL::URLWithString(url);
    if (!u) return std::nullopt;
    Ref<OBError> error;
    OBData bytes = loadResource(OBURLRequest::requestWithURL(u), nullptr, &error, documentURL());
    if (error) return std::nullopt;
    return bytes;
}

const OBURL* WebFrame::documentURL() const { return _document ? _document->URL().get() : nullptr; }

// Sets up the window, link handling and, when scripts are allowed, the context and its bindings.
// The window and link handler come before the preference check, so links still work with
// JavaScript turned off.
void WebFrame::makeScriptWorld() {
    WebView* view = webView();
    _window = DOMWindow::make(_document.get());
    // The frame owns the window, document and bindings, so their callbacks hold it weakly and do
    // nothing once it is gone.
    Weak<WebFrame> weakSelf(this);
    _document->setLinkHandler([weakSelf](DOMElement* link, const std::string& url, const std::string& target, DOMEvent*) {
        if (Ref<WebFrame> frame = weakSelf.lock()) frame->navigate(url, WebNavigationTypeLinkClicked, link, target);
    });
    if (!view->preferences()->isJavaScriptEnabled()) return;
    _ctx = ScriptGlobalContextCreate(nullptr);
    if (!_ctx) return;
    // Set before any script can run in the context, the page's own included.
    ScriptContextSetTimeLimit(_ctx, view->preferences()->scriptTimeLimit());
    WebScriptEnvironment environment;
    environment.loadSynchronously = [weakSelf](const Ref<OBURLRequest>& request, Ref<OBURLResponse>* response, Ref<OBError>* error) {
        Ref<WebFrame> frame = weakSelf.lock();
        return frame ? frame->loadResource(request, response, error, frame->documentURL()) : OBData();
    };
    environment.navigate = [weakSelf](const std::string& url) {
        if (Ref<WebFrame> frame = weakSelf.lock()) frame->navigate(url, WebNavigationTypeOther, nullptr, "");
    };
    environment.reload = [weakSelf] {
        // Queued instead of run at once, because the call comes from a script of the very page
        // being reloaded. The closure holds the frame until that turn.
        if (Ref<WebFrame> frame = weakSelf.lock()) WebThread::run([frame] { frame->reload(); });
    };
    _bindings = WebScriptBindings::install(_ctx, _window.get(), environment);
    // The context stays, so evaluate still works, but runScripts needs the bindings too and will
    // run none of the page's scripts.
    if (!_bindings) return;
    view->frameDidMakeScriptWorld(this);
    _windowObject = WebViewScriptObject::makeWithValue(_bindings.get(), ScriptContextGetGlobalObject(_ctx));
    // Told before loadSubresources runs the first script, so whatever the delegate adds to the
    // window is there for the page to use.
    tell(view->frameLoad(), "webView:didClearWindowObject:forFrame:",
         [&](WebFrameLoadDelegate* d) { d->webView_didClearWindowObject_forFrame(view, _windowObject.get(), this); });
}

// Undoes makeScriptWorld. The window object and the bindings belong to the context, so they are
// let go or invalidated before it is released. Each field is emptied, so a second call, or one
// before any page has loaded, does nothing.
void WebFrame::tearDownScriptWorld() {
    _windowObject = nullptr;
    if (_bindings) _bindings->invalidate();
    _bindings = nullptr;
    if (_ctx) ScriptGlobalContextRelease(_ctx);
    _ctx = nullptr;
    if (_document) _document->setLinkHandler(nullptr);
    _window = nullptr;
}

// Loads sheets, frames and images in document order, and runs the scripts only after them, so a
// script meets its page with sheets fetched and child frames loaded.
void WebFrame::loadSubresources() {
    WebView* view = webView();
    const uint64_t generation = _generation;
    // Strong references, because scripts and delegates that run during the loop may take elements
    // out of the document.
    std::vector<Ref<DOMElement>> scripts, others;
    _document->forEachDescendantElement([&](DOMElement* e) {
        if (e->namespaceURI() != DOMXHTMLNamespace && e->namespaceURI() != DOMSVGNamespace) return true;
        const std::string& name = e->localName();
        if (name == "script") scripts.emplace_back(e);
        else if (name == "link" || name == "img" || name == "iframe" || name == "image") others.emplace_back(e);
        return true;
    });
    Ref<OBURL> base = _document->baseURL();
    auto requestFor = [&](const std::string& value) -> Ref<OBURLRequest> {
        Ref<OBURL> url = base ? OBURL::URLWithString_relativeToURL(value, base) : OBURL::URLWithString(value);
        return url ? OBURLRequest::requestWithURL(url) : nullptr;
    };
    for (const Ref<DOMElement>& e : others) {
        // Each load calls delegates, and a child frame runs its own scripts, so the frame may have
        // moved on to another page since the last element.
        if (generation != _generation) return;
        const std::string& name = e->localName();
        if (name == "link") {
            // The whole rel value must be "stylesheet", in any case; "alternate stylesheet" is
            // passed over.
            if (lower(e->getAttribute("rel")) != "stylesheet" || !e->hasAttribute("href")) continue;
            if (Ref<OBURLRequest> request = requestFor(e->getAttribute("href"))) {
                Ref<OBError> error;
                OBData css = loadResource(request, nullptr, &error, documentURL());
                if (!error) _styleSheets[e.get()] = std::string(reinterpret_cast<const char*>(css.bytes()), css.length());
            }
        } else if (name == "iframe") {
            // The new frame would sit one level below this one, hence the added 1. An iframe
            // without a src makes no frame at all.
            if (depth() + 1 >= kMaximumFrameDepth || !view->mayMakeFrame() || !e->hasAttribute("src")) continue;
            Ref<OBURLRequest> request = requestFor(e->getAttribute("src"));
            if (!request) continue;
            Ref<WebFrame> child = make(view, e->getAttribute("name"), this);
            _children.push_back(child);
            auto load = std::make_shared<PendingLoad>();
            load->request = request;
            load->initiator = _document->URL();
            // The child skips startLoad, and with it the policy question and the wait for a turn.
            // Its number is therefore set here, or runLoad would take the load for an outdated
            // one.
            load->generation = ++child->_generation;
            child->runLoad(load);  // within the parent's load: the child finishes before it
        } else if (view->preferences()->loadsImagesAutomatically()) {
            std::string src = name == "img" ? e->getAttribute("src") : e->getAttributeNS_localName(std::string(DOMXLinkNamespace), "href");
            if (src.empty()) src = e->getAttribute("href");
            // The bytes and any error are dropped here; the resource delegate still hears of the
            // load. An SVG image without an xlink:href is tried by its plain href.
            if (Ref<OBURLRequest> request = src.empty() ? nullptr : requestFor(src)) loadResource(request, nullptr, nullptr, documentURL());
        }
    }
    if (generation == _generation) runScripts(scripts);
}

// Runs the scripts one after another in document order. One that throws is logged and the next
// still runs.
void WebFrame::runScripts(const std::vector<Ref<DOMElement>>& scripts) {
    if (!_ctx || !_bindings) return;
    const uint64_t generation = _generation;
    Ref<OBURL> base = _document->baseURL();
    for (const Ref<DOMElement>& script : scripts) {
        // Once a script has started another load or stopped this one, the remaining scripts are
        // passed over.
        if (generation != _generation || !isScriptType(script->getAttribute("type"))) continue;
        std::string source, name = _document->URL() ? _document->URL()->absoluteString() : "";
        // A script with a src never falls back on its inline text, even when the file cannot be
        // loaded.
        if (script->hasAttribute("src")) {
            Ref<OBURL> url = base ? OBURL::URLWithString_relativeToURL(script->getAttribute("src"), base)
                                  : OBURL::URLWithString(script->getAttribute("src"));
            if (!url) continue;
            Ref<OBError> error;
            OBData bytes = loadResource(OBURLRequest::requestWithURL(url), nullptr, &error, documentURL());
            if (error) continue;
            source.assign(reinterpret_cast<const char*>(bytes.bytes()), bytes.length());
            name = url->absoluteString();
        } else {
            source = script->textContent();
        }
        // Opened for each script, so values it produced are not kept until the whole list is done.
        ScriptHandleScope scope(_ctx);
        ScriptStringRef text = ScriptStringCreate(source);
        ScriptStringRef url = ScriptStringCreate(name);
        ScriptValueRef thrown = nullptr;
        ScriptEvaluateScript(_ctx, text, nullptr, url, 1, &thrown);
        if (thrown) {
            ScriptStringRef message = ScriptValueToStringCopy(_ctx, thrown, nullptr);
            loadLog()->error("A script of %@ failed: %@", name, ScriptStringUTF8(message));
            ScriptStringRelease(message);
        }
        ScriptStringRelease(text);
        ScriptStringRelease(url);
    }
}

// Fires DOMContentLoaded and then load, and only afterwards marks the source as loaded and tells
// the delegate. Page handlers therefore run while the frame still counts as loading, and the
// delegate sees the page after they have changed it.
void WebFrame::finishLoad() {
    WebView* view = webView();
    if (_document) _document->dispatchEvent(DOMEvent::make("DOMContentLoaded", true, false).get());
    if (_window) _window->dispatchWindowEvent("load");
    _committedLoadRunning = false;
    if (_dataSource) _dataSource->setLoading(false);
    if (_frameView) _frameView->documentView()->setNeedsDisplay();
    // Media that asks for autoplay starts once its page has loaded.
    if (_document)
        for (DOMNode* n = _document.get(); n; n = n->traverseNext())
            if (auto* media = dynamic_cast<DOMHTMLMediaElement*>(n); media && view->shouldAutoplayMedia(media)) media->autoplayIfAsked();
    tell(view->frameLoad(), "webView:didFinishLoadForFrame:", [&](WebFrameLoadDelegate* d) { d->webView_didFinishLoadForFrame(view, this); });
}

// Fetches synchronously for this frame and tells the resource delegate of the start, the request
// about to be sent and the end. Every path ends in exactly one finish or failure. The response and
// error pointers may be null when the caller has no use for them.
OBData WebFrame::loadResource(const Ref<OBURLRequest>& initial, Ref<OBURLResponse>* response, Ref<OBError>* error,
                              const OBURL* initiator) {
    WebView* view = webView();
    // While a page is being fetched its own source is the provisional one; after commit it is the
    // committed one.
    WebDataSource* source = _provisionalDataSource ? _provisionalDataSource.get() : _dataSource.get();
    OBValue identifier = view->nextResourceIdentifier();
    tell(view->resourceLoad(), "webView:identifierForInitialRequest:fromDataSource:", [&](WebResourceLoadDelegate* d) {
        OBValue answered = d->webView_identifierForInitialRequest_fromDataSource(view, initial.get(), source);
        // A null answer keeps the view's own identifier, so later messages always carry one.
        if (!answered.isNull()) identifier = answered;
    });
    Ref<OBURLRequest> request = initial;
    tell(view->resourceLoad(), "webThreadWebView:resource:willSendRequest:redirectResponse:fromDataSource:",
         [&](WebResourceLoadDelegate* d) {
             request = d->webThreadWebView_resource_willSendRequest_redirectResponse_fromDataSource(view, identifier, initial.get(),
                                                                                                    nullptr, source);
         });
    Ref<OBError> failure;
    OBData data;
    if (!request) {
        failure = cancelledError(initial->URL());  // dropped: it still ends, as a failure
    } else if (initiator && !WebFileOrigin::pageMayLoad(initiator, request->URL().get())) {
        failure = OBError::make(std::string(OBURLErrorDomain), OBURLErrorNoPermissionsToReadFile,
                                "a page reaches only the files of its own folder");
    } else {
        // True only for the page's own request, as those of sheets, images and scripts are
        // different objects. The source then shows what was really sent, while reload goes back to
        // its initial request.
        if (source && source->request() == initial.get()) source->setRequest(request);
        data = WebResourceLoader::load(request, response, &failure);
    }
    if (failure) {
        tell(view->resourceLoad(), "webView:resource:didFailLoadingWithError:fromDataSource:", [&](WebResourceLoadDelegate* d) {
            d->webView_resource_didFailLoadingWithError_fromDataSource(view, identifier, failure.get(), source);
        });
    } else {
        tell(view->resourceLoad(), "webView:resource:didFinishLoadingFromDataSource:", [&](WebResourceLoadDelegate* d) {
            d->webView_resource_didFinishLoadingFromDataSource(view, identifier, source);
        });
    }
    if (error) *error = failure;
    return data;
}

// Handles clicked links and scripts that set the location. A URL the page may not reach is refused
// before any delegate is asked.
void WebFrame::navigate(const std::string& urlString, int32_t type, DOMElement* element, const std::string& target) {
    WebView* view = webView();
    Ref<OBURL> url = OBURL::URLWithString(urlString);
    if (!view || !url) return;
    if (documentURL() && !WebFileOrigin::pageMayLoad(documentURL(), url.get())) {
        loadLog()->error("A page tried to navigate to %@: refused", urlString);
        return;
    }
    OBDictionary information{{std::string(WebActionNavigationTypeKey), OBValue(type)},
                             {std::string(WebActionButtonKey), OBValue(int32_t(0))},
                             {std::string(WebActionModifierFlagsKey), OBValue(int32_t(0))},
                             {std::string(WebActionOriginalURLKey), OBValue(urlString)}};
    if (element) information.set(std::string(WebActionElementKey), OBValue(Ref<OBObject>(element)));
    Ref<OBURLRequest> request = OBURLRequest::requestWithURL(url);
    if (target == "_blank") {
        // New windows are the delegate's to open; this view opens none itself.
        Ref<WebPolicyDecisionListener> listener = WebPolicyDecisionListener::make([](WebPolicyAction) {});
        tell(view->policy(), "webView:decidePolicyForNewWindowAction:request:newFrameName:decisionListener:", [&](WebPolicyDelegate* d) {
            d->webView_decidePolicyForNewWindowAction_request_newFrameName_decisionListener(view, information, request.get(), target,
                                                                                           listener.get());
        });
        // The delegate has been told and nothing loads here, whatever it answers, since the
        // listener's action is empty.
        return;
    }
    WebFrame* frame = this;
    // A name no frame below the main one carries leaves the load in this frame.
    if (!target.empty() && target != "_self")
        if (WebFrame* named = target == "_top" || target == "_parent" ? view->mainFrame() : view->mainFrame()->findFrameNamed(target))
            frame = named;
    auto load = std::make_shared<PendingLoad>();
    load->request = request;
    // The page that asked stays the initiator even when another frame does the loading, so the
    // file rule follows the asker.
    load->initiator = _document ? _document->URL() : nullptr;
    frame->startLoad(load, true, information);
}

// Runs a script for the app and returns its result as a string. When it throws, the answer is
// empty and the exception's text goes to the caller's string if one was given. Without a context,
// as with JavaScript off, the answer is empty and the exception string is left alone.
std::optional<std::string> WebFrame::evaluate(const std::string& script, std::string* exception) {
    if (!_ctx) return std::nullopt;
    ScriptHandleScope scope(_ctx);
    ScriptStringRef text = ScriptStringCreate(script);
    ScriptValueRef thrown = nullptr;
    ScriptValueRef value = ScriptEvaluateScript(_ctx, text, nullptr, nullptr, 1, &thrown);
    ScriptStringRelease(text);
    // No value means the script threw, so whichever of the two exists is turned into text by the
    // same code.
    ScriptValueRef shown = value ? value : thrown;
    if (!shown) return std::nullopt;
    ScriptStringRef s = ScriptValueToStringCopy(_ctx, shown, nullptr);
    std::string answer = ScriptStringUTF8(s);
    ScriptStringRelease(s);
    if (!value) {
        if (exception) *exception = answer;
        return std::nullopt;
    }
    return answer;
}

// Makes these methods reachable by selector name. The loads that take a request or bytes are not
// among them and are called directly.
void WebFrame::obRegister(OBRegistry& r) {
    r.def<WebFrame, OBObject>("WebFrame")
        .exposed("name", &WebFrame::name)
        .exposed("DOMDocument", &WebFrame::DOMDocument)
        .exposed("dataSource", &WebFrame::dataSource)
        .exposed("frameView", &WebFrame::frameView)
        .exposed("parentFrame", &WebFrame::parentFrame)
        .exposed("windowObject", &WebFrame::windowObject)
        .exposed("reload", &WebFrame::reload)
        .exposed("stopLoading", &WebFrame::stopLoading);
}
