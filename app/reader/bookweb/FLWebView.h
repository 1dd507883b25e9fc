#pragma once
// The web view every page of a book is shown or laid out in: on screen in the
// reader's content controllers, or off screen for layout work, fixed at
// creation. It loads book URLs and templates one view at a time through a
// process-wide queue, lets only book content load (remote resources by
// policy), completes a load only when the main frame's resources are all in,
// gives each page the reader's script objects, and after each load rewrites
// the page's style sheets and runs the reader's own script.
#include "FLWebViewDelegate.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/ui/UXGestureRecognizerDelegate.h"
#include "platform/ui/UXViewControllerPreviewingDelegate.h"
#include "platform/web/view/UXWebView.h"
#include "platform/web/view/WebTextInputDelegate.h"

#include <optional>
#include <string>
#include <vector>

class DOMCSSRule;
class DOMCSSStyleDeclaration;
class DOMCSSValue;
class DOMDocument;
class DOMElement;
class DOMEvent;
class DOMNode;
class DOMRange;
class DXMinimalTemplate;
class FLWebViewMainThreadEventListener;
class FLWebViewIndirector;
class WebViewMediaObserver;
class OBBlockOperation;
class UXPreviewingContext;
class UXTapGestureRecognizer;
class UXViewController;
class VXPerformSelectorProxy;
class VXTheme;
class WebDataSource;

// While above 0 no drawing is reported to the delegate.
extern std::atomic<int32_t> SuspendLayerDidDrawNotifications;

// The new text of a CSS value whose primitive parts the rewriter changed, or none when nothing changed.
std::optional<std::string> rewritePrimitiveValueInCSSValue(const DOMCSSValue* value,
                                                           const std::function<std::optional<std::string>(const DOMCSSValue*)>& rewriter);

// (Previewing through the base's delegate, with previews of its own.)
class FLWebView : public UXWebView,
                  public UXGestureRecognizerDelegate,
                  public WebTextInputDelegate {
public:
    struct PendingTemplate {
        Ref<DXMinimalTemplate> templ;
        OBValue data;
        Ref<OBURL> baseURL;
        bool empty() const noexcept { return !templ; }
    };
    static constexpr int64_t kNotFound = INT64_MAX;

    static Ref<FLWebView> makeWithFrame_forNonDisplayPurposesOnly(GFRect frame, bool offscreen);
    ~FLWebView() override;

    Ref<OBObject> flWebViewDelegate() const { return _flWebViewDelegate.object(); }
    void setFlWebViewDelegate(OBObject* delegate) { _flWebViewDelegate.set(delegate); }
    const OBWeakDelegate<FLWebViewDelegate>& flDelegate() const noexcept { return _flWebViewDelegate; }
    OBURL* originalURL() const noexcept { return _originalURL.get(); }
    // Dispatched ("forNonDisplayPurposesOnly"): a subclass made as a display view may still count as off screen.
    bool isForNonDisplayPurposesOnly() const;
    bool didFinishLoading() const noexcept { return _didFinishLoading; }
    bool respectPageBreaks() const noexcept { return _respectPageBreaks; }
    void setRespectPageBreaks(bool on) { _respectPageBreaks = on; }
    // 0 no remote resource; 1 only remote media the player plays; 2 any the delegate allows.
    int32_t remoteResourcesPolicy() const noexcept { return _remoteResourcesPolicy; }
    void setRemoteResourcesPolicy(int32_t policy) { _remoteResourcesPolicy = policy; }
    int64_t queuePriority() const noexcept { return _queuePriority; }
    void setQueuePriority(int64_t priority) { _queuePriority = priority; }
    bool loadsImagesAutomatically() const noexcept { return _loadsImagesAutomatically; }
    void setLoadsImagesAutomatically(bool on);
    const std::string& soundTrack() const noexcept { return _soundTrack; }
    const std::string& mediaActiveClass() const noexcept { return _mediaActiveClass; }
    void setMediaActiveClass(std::string name) { _mediaActiveClass = std::move(name); }
    bool disableUnhidingAfterStyleChanges() const noexcept { return _disableUnhidingAfterStyleChanges; }
    void setDisableUnhidingAfterStyleChanges(bool on) { _disableUnhidingAfterStyleChanges = on; }
    bool didRewriteCSS() const noexcept { return _didRewriteCSS; }
    VXPerformSelectorProxy* performSelectorProxy() const noexcept { return _performSelectorProxy.get(); }
    VXTheme* theme() const noexcept { return _theme.get(); }
    OBURLRequest* pendingRequest() const noexcept { return _pendingRequest.get(); }
    const PendingTemplate& pendingTemplate() const noexcept { return _pendingTemplate; }
    FLWebViewIndirector* indirector() const noexcept { return _indirector.get(); }
    // Resources of the current load that the book or the network failed to give (dropped ones not counted).
    uint64_t failedResourceCount() const noexcept { return _failedResourceCount; }

    bool shouldScrollContent();  // dispatched
    // The engine has no inspector to open to a remote debugger, so inspection is never allowed.
    bool allowsRemoteInspection() const noexcept { return false; }
    void setAllowsRemoteInspection(bool) {}

    // The tap probe that notes where the last tap was and whether text was selected then; it
    // never takes the touch.
    UXTapGestureRecognizer* selectionGestureRecognizer() const noexcept { return _selectionGestureRecognizer.get(); }
    GFPoint cachedClickPoint() const noexcept { return _cachedClickPoint; }
    bool hadSelection() const noexcept { return _hadSelection; }
    bool gestureRecognizerShouldBegin(UXGestureRecognizer* recognizer) override;
    // The engine's tap, which clicks the page for a tap no other recognizer took; it keeps no other from a touch.
    UXTapGestureRecognizer* clickGestureRecognizer() const noexcept { return _clickGestureRecognizer.get(); }
    bool gestureRecognizer_canPreventGestureRecognizer(UXGestureRecognizer* recognizer, UXGestureRecognizer* other);
    // Text input: a caret placed in the text becomes the word around it.
    void selectionWillChange(OBObject*) {}
    void selectionDidChange(OBObject* sender) override;
    void textWillChange(OBObject*) {}
    void textDidChange(OBObject*) {}

    // Link previews: the element under the press, and the engine's two questions, answered by the delegate.
    DOMElement* interactionElement() const noexcept { return _interactionElement.get(); }
    // The engine view is in an interaction of its own: its scroller held or dragged, or a firm press on a
    // link being previewed. The reader's own presses wait for it to end.
    bool isInInteraction() const;
    Ref<UXViewController> _webView_previewViewControllerForURL(WebView* view, OBURL* url);
    void _webView_commitPreview(WebView* view, UXViewController* controller);
    // As the source of press previews: a press on a link asks for its preview.
    Ref<UXViewController> previewingContext_viewControllerForLocation(UXPreviewingContext* context, GFPoint location) override;
    void previewingContext_commitViewController(UXPreviewingContext* context, UXViewController* controller) override;

    // The document's listeners, made on first use in on-screen views only (none off screen).
    FLWebViewMainThreadEventListener* domEventListener();
    FLWebViewMainThreadEventListener* footnoteEventListener();
    FLWebViewMainThreadEventListener* readAloudDomEventListener();
    // A document event heard on the main thread: media starts and stops, full screen, clicks
    // captured for the unhandled-tap check, and the content-loaded batch at "DOMContentLoaded".
    void handleDOMEvent(DOMEvent* event);
    // A click on a hooked note reference: the delegate hears of the note when there is one.
    void handleFootnoteDOMEvent(DOMEvent* event);
    // A click on a read-aloud control or a media-overlay element.
    void handleReadAloudDOMEvent(DOMEvent* event);
    // The note a hooked reference names: in its own document, or in another document of the same
    // book fetched through the book's URL protocol (nothing outside the book, no page script).
    Ref<DOMElement> footnoteElementForDOMNode(DOMNode* node);
    // Pauses the page's media (videos only when asked); media in full screen plays on.
    void stopPlayingMedia(bool videoOnly);
    void stopPlayingMediaIfNoLongerVisible();
    void _callPauseOnMediaElementSet_invisibleOnly(bool videoOnly, bool invisibleOnly);
    // Starts the first autoplay media the range meets (any first one without a range).
    void playFirstAutoplayMediaObjectInRange(DOMRange* range);
    void installClickEventOnElement(DOMElement* element);
    void removeClickEventOnElement(DOMElement* element);
    // What a tap does in the page: the element hit is clicked, then the click is judged handled or not.
    void webView_willClickElement(WebView* view, DOMElement* element);
    void webViewDidClick(UXView* documentView);
    void webViewDidNotClick(UXView* documentView);
    void processCapturedClickEvent();
    DOMEvent* capturedClickEvent() const noexcept { return _capturedClickEvent.get(); }
    bool ignoreCapturedClick() const noexcept { return _ignoreCapturedClick; }
    static bool gestureRecognizerIsWebViewLongPress(UXGestureRecognizer* recognizer);
    static bool requestIsFont(const OBURLRequest* request);

    // Loading (dispatched, so the paginating view extends them).
    void loadUrl(OBURL* url);
    void loadTemplate_withData_andBaseURL(DXMinimalTemplate* templ, const OBValue& data, OBURL* baseURL);
    void reload();
    void reloadFromOrigin();
    void setTheme(VXTheme* theme);
    static Ref<OBURLRequest> requestForURL(OBURL* url);
    static Ref<OBURL> fakeTemplateURL();
    static Ref<OBURL> FoliansImgURLForFoliansURL(const OBURL* url);
    // The fragment of the view's own no-op navigations.
    static const std::string& navigationMarkerFragment();
    // Empties the process's URL memory cache on the web thread (from another thread, it goes there).
    // The engine itself keeps no resource cache: it reads each resource when a page asks for it, so
    // there is nothing of its own to empty or to switch off and on.
    static void fl_purgeCaches();
    // The views waiting to load, the one loading first.
    static const std::vector<FLWebView*>& requestQueue();

    // Post-load and content-loaded batches, and their steps.
    void _doPostLoadDOMModifications();
    void doPostDOMContentLoadedModifications();  // dispatched
    void _rewriteCSS();
    void rewriteCSSInDocument(DOMDocument* document);
    void rewriteCSSInStyleRules(const std::vector<Ref<DOMCSSRule>>& rules);
    void rewriteCSSInStyleRule(DOMCSSRule* rule);
    void rewriteCSSInStyleDeclaration_forSelector_andOwningNode(DOMCSSStyleDeclaration* style, const std::string* selector,
                                                                 DOMNode* owningNode);
    // Elements with a read-aloud control get the read-aloud listener for their clicks.
    void _replaceReadaloudAttribute();
    // A book's extension attribute: the HTML-extension namespace first, then the vocabulary one.
    static std::string extensionAttribute(const DOMElement* element, const std::string& name);
    void _disableTextFields();
    // Runs the app script of that name (a resource "<name>.js" that evaluates to a function) in the page.
    std::optional<OBValue> _evaluateEmbeddedScript_arguments(const std::string& name, const OBArray& arguments);
    void _modifyAutoplayNodes();
    void _replaceAudioPlayer();
    // Note references get the footnote listener and the accessibility text that marks them hooked.
    void _hookFootnoteLinks();
    static int32_t smilControlActionForString(const std::string& action);
    // The elements under a node that match a selector, in document order.
    static std::vector<Ref<DOMElement>> elementsMatchingSelector(const DOMNode* root, const std::string& selector);
    bool _hideImage(DOMNode* node);
    bool _showImage_inDocument(DOMNode* node, DOMDocument* document);
    static Ref<OBURL> __determineURLForRelativeHref_andDocumentURL(const std::string& href, const std::string& documentURL);
    int64_t indexOfPathPrecedingDOMNode_inPaths(DOMNode* node, const std::vector<std::string>& paths);
    std::optional<std::string> pageTitleForDOMNode_physicalPageMap(DOMNode* node, const OBArray& map);
    std::optional<std::string> chapterTitleForDOMNode_nagivationInfoMap(DOMNode* node, const OBArray& map);
    std::string textContent() const;
    std::string renderTreeExternalRepresentation() const;
    DOMDocument* mainFrameDocument() const;
    // The script object of the main frame's window, and whether an object is it (another wrapper of
    // the same window too).
    OBObject* windowScriptObject() const;
    bool isWindowScriptObject(OBObject* object) const;

    // Engine callbacks.
    void webView_didCommitLoadForFrame(WebView*, WebFrame*) override;
    void webView_didClearWindowObject_forFrame(WebView*, WebViewScriptObject*, WebFrame*) override;
    void webView_didFinishLoadForFrame(WebView* view, WebFrame* frame) override;
    void webView_didFailLoadWithError_forFrame(WebView*, OBError*, WebFrame*) override;
    void webView_didFailProvisionalLoadWithError_forFrame(WebView*, OBError*, WebFrame*) override;
    void _webthread_webView_tileDidDraw(WebView*, GFRect) override;
    void webView_decidePolicyForNavigationAction_request_frame_decisionListener(WebView*, const OBDictionary&, OBURLRequest*,
                                                                                WebFrame*, WebPolicyDecisionListener*) override;
    void webView_decidePolicyForNewWindowAction_request_newFrameName_decisionListener(WebView*, const OBDictionary&, OBURLRequest*,
                                                                                      const std::string&,
                                                                                      WebPolicyDecisionListener*) override;
    OBValue webView_identifierForInitialRequest_fromDataSource(WebView*, OBURLRequest*, WebDataSource*) override;
    Ref<OBURLRequest> webThreadWebView_resource_willSendRequest_redirectResponse_fromDataSource(
        WebView*, const OBValue& identifier, OBURLRequest* request, OBURLResponse* redirectResponse, WebDataSource*) override;
    void webView_resource_didFinishLoadingFromDataSource(WebView*, const OBValue&, WebDataSource*) override;
    void webView_resource_didFailLoadingWithError_fromDataSource(WebView*, const OBValue&, OBError*, WebDataSource*) override;
    void sendDidDrawNotification();
    // Found by name; the layout tells nothing here.
    void layoutHasChanged() { obSend<void>(this, OB_SEL("layoutHasChanged")); }

    // Loads in flight of a main-frame data source; unset reads as kNotFound.
    static int64_t fl_inFlightRequestCountForDataSource(const WebDataSource* source);
    static void fl_setInFlightRequestCount_forDataSource(int64_t count, WebDataSource* source);

    static void obRegister(OBRegistry&);

protected:
    friend class UXView;
    FLWebView();
    void setUpWebView(bool offscreen);
    // The base steps the paginating view calls and overrides.
    void impl_loadUrl(OBURL* url);
    void impl_reload();
    void impl_reloadFromOrigin();
    void impl_setTheme(VXTheme* theme);
    void impl__clearSavedStateForNewLoad();
    void impl__doPostLoadDOMModifications();
    void impl__doStyleChanges();
    bool impl__shouldDoStyleChangesOnCurrentThread() { return true; }
    void impl__handleError(OBError* error);
    bool impl_shouldScrollContent() { return false; }
    bool impl_forNonDisplayPurposesOnly() { return _isForNonDisplayPurposesOnly; }
    void impl_doPostDOMContentLoadedModifications();
    bool impl_gestureRecognizerShouldBegin(UXGestureRecognizer* recognizer);
    // The page offers no edit actions of its own: the reader's content controller does.
    bool impl_canPerformAction(OBSel, OBObject*) { return false; }
    void _clearSavedStateForNewLoad();
    void _doStyleChanges();
    bool _shouldDoStyleChangesOnCurrentThread();
    void _handleError(OBError* error);
    void _dispatchDidFinishLoading();
    void _modifyScrollingBehaviors();
    void _applyPageColor();

private:
    // Sent through the runtime, so the accessibility layer's categories reach every caller.
    void impl_webView_didFinishLoadForFrame(WebView* view, WebFrame* frame);
    void impl_layoutHasChanged() {}
    FLWebViewMainThreadEventListener* listener(Ref<FLWebViewMainThreadEventListener>& slot, OBSel action, bool preventDefault);
    void _queueRequest(Ref<OBURLRequest> request);
    void _queueTemplate(DXMinimalTemplate* templ, const OBValue& data, OBURL* baseURL);
    void _loadPendingTemplate();
    void _finishedLoad();
    void _dequeueSelf();
    void startPending();
    void deferredCompleteLoadIfAppropriate();
    void _doAnyStyleChangesAndDidFinishNotificationInternal();
    void _finishUpStyleChanges();
    bool isMainFrameSource(WebDataSource* source) const;
    void navigateToURL_actionInformation(OBURL* url, const OBValue& information);
    bool switchImageScheme(DOMElement* element, const std::string& attribute, bool show, DOMDocument* document);
    // The engine's part of a tap the probe saw: the element there is clicked.
    void clickAtPoint(GFPoint point);
    void clickTapped(UXGestureRecognizer* recognizer);
    void sendExclusiveMediaChange(DOMElement* element, const std::string& type);

    OBWeakDelegate<FLWebViewDelegate> _flWebViewDelegate;
    Ref<OBURLRequest> _pendingRequest;
    Ref<OBURL> _originalURL;
    bool _didFinishLoading = false;
    bool _isForNonDisplayPurposesOnly = false;
    bool _respectPageBreaks = false;
    bool _loadsImagesAutomatically = true;
    std::string _soundTrack;
    int64_t _queuePriority = 0;
    bool _didRewriteCSS = false;
    Ref<FLWebViewIndirector> _indirector;
    bool _webContentFinishedLoad = false;
    Ref<OBBlockOperation> _deferredCompleteOp;
    bool _disableUnhidingAfterStyleChanges = false;
    int32_t _remoteResourcesPolicy = 0;
    std::string _mediaActiveClass;
    Ref<VXPerformSelectorProxy> _performSelectorProxy;
    Ref<WebViewMediaObserver> _mediaObserver;  // tells the app's other media before the page's play
    Ref<VXTheme> _theme;
    PendingTemplate _pendingTemplate;
    Ref<OBURL> _cssBaseURL;  // what the sheet being rewritten resolves against
    uint64_t _failedResourceCount = 0;
    Ref<UXTapGestureRecognizer> _selectionGestureRecognizer;
    Ref<UXTapGestureRecognizer> _clickGestureRecognizer;
    GFPoint _cachedClickPoint{};
    bool _hadSelection = false;
    bool _inSelectionDidChange = false;
    Ref<DOMElement> _interactionElement;
    Weak<UXPreviewingContext> _previewingContext;  // the press that previews the link pressed
    Ref<FLWebViewMainThreadEventListener> _eventListener;
    Ref<FLWebViewMainThreadEventListener> _footnoteEventListener;
    Ref<FLWebViewMainThreadEventListener> _readAloudEventListener;
    Ref<DOMEvent> _capturedClickEvent;
    Ref<DOMEvent> _lastReadAloudEvent;  // a click bubbling through nested read-aloud elements counts once
    Ref<UXView> _capturedClickEventWebView;
    bool _ignoreCapturedClick = false;
};
