/*
 * Drives one document of a book in a web view, from load to teardown. A load works out the
 * document's URL, pushes remote-resource policy and theme into the web view, then starts it; the
 * web view reports back through delegate calls that end in contentReady or in an error passed to
 * the controller's delegate. Work that arrives too early, such as autoplay, is remembered in a
 * flag until the content is ready. Appearance callbacks pair notification setup with teardown, and
 * releaseViews undoes what viewDidLoad attached. Text helpers read and rewrite the loaded DOM for
 * script detection and Chinese conversion, counting in UTF-16 units.
 */
#include "FLHTMLContentViewController.h"

#include "FLHTMLContentViewControllerDummyAnnotation.h"
#include "app/reader/annotations/views/DXHighlightRenderingController.h"
#include "platform/persist/OBFetchedResultsController.h"
#include "platform/ui/UXLongPressGestureRecognizer.h"
#include "platform/ui/UXPanGestureRecognizer.h"
#include "platform/ui/UXTapGestureRecognizer.h"

#include "app/mediacore/base/VXGetMemoryStatistics.h"
#include "app/mediacore/imaging/VXPerformSelectorProxy.h"
#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/bookweb/FLWebView.h"
#include "app/reader/webutil/UXWebView+UXWebViewExtras.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBError.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBObject+OBPerforming.h"
#include "platform/dispatch/OBThread.h"
#include "platform/draw/GFPangoFontEngine.h"
#include "platform/ui/UXMenuController.h"
#include "platform/ui/UXPreviewingContext.h"
#include "platform/ui/UXViewControllerTransitionCoordinator.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMRange.h"
#include "platform/web/dom/DOMText.h"
#include "platform/web/view/WebView.h"

#include <unicode/uscript.h>
#include <unicode/utf8.h>
#include <unicode/utrans.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <sstream>

OB_REGISTERS(FLHTMLContentViewController);

namespace {

constexpr std::string_view kAllowOnlineContentKey = "FLAllowOnlineContent";
constexpr std::string_view kXHTMLNamespace = "http://www.w3.org/1999/xhtml";

constexpr size_t kMaximumMathMLFontFiles = 64;

// Compares whole words, case-sensitively, splitting at single spaces. Because a word must match
// entirely, "-folians-remote-resources" does not count as "remote-resources", so the two manifest
// flags stay distinct. An empty property string yields false.
bool hasProperty(const std::string& properties, const std::string& wanted) {
    std::istringstream words(properties);
    std::string word;
    while (std::getline(words, word, ' '))
        if (word == wanted) return true;
    return false;
}

// The text and CDATA nodes of a document in order, outside script and style elements.
template <class F>
void forEachTextNode(DOMDocument* document, F&& visit) {
    // A null document gives an empty walk, so callers need no check of their own.
    for (DOMNode* n = document ? document->documentElement() : nullptr; n; n = n->traverseNext()) {
        auto* text = dynamic_cast<DOMText*>(n);
        if (!text) continue;
        auto* parent = dynamic_cast<DOMElement*>(n->parentNode());
        // Both the XHTML namespace and the lower-case local name must match for text to be
        // skipped. The check looks at the direct parent, which is enough because script and style
        // hold their text as immediate children.
        if (parent && parent->namespaceURI() == kXHTMLNamespace && (parent->localName() == "script" || parent->localName() == "style"))
            continue;
        visit(text);
    }
}

// Inverse of unitsOf, used to write converted text back into DOM nodes. A surrogate pair becomes
// one four-byte sequence; a lone surrogate has no UTF-8 form, so U8_APPEND sets the error flag and
// the unit is dropped. The flag is declared inside the loop so that one bad unit does not suppress
// the ones after it.
std::string utf8OfUnits(const std::u16string& units) {
    std::string out;
    for (size_t i = 0; i < units.size();) {
        UChar32 c;
        U16_NEXT(units.data(), i, units.size(), c);
        char bytes[4];
        int32_t length = 0;
        UBool error = false;
        U8_APPEND(reinterpret_cast<uint8_t*>(bytes), length, 4, c, error);
        if (!error) out.append(bytes, size_t(length));
    }
    return out;
}

// Gives the UTF-16 form in which text lengths are counted and which ICU transforms work on.
// U+1F600, four bytes in UTF-8, becomes the two units D83D DE00, while a letter such as U+00E9
// becomes one.
std::u16string unitsOf(const std::string& text) {
    std::u16string out;
    for (int32_t i = 0; i < int32_t(text.size());) {
        UChar32 c;
        U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), i, int32_t(text.size()), c);
        // U8_NEXT returns a negative value for an ill-formed sequence; the replacement character
        // stands in for it, so bad bytes still take up a unit instead of vanishing from the count.
        if (c < 0) c = 0xFFFD;
        if (c > 0xFFFF) {
            out.push_back(char16_t(U16_LEAD(c)));
            out.push_back(char16_t(U16_TRAIL(c)));
        } else {
            out.push_back(char16_t(c));
        }
    }
    return out;
}

}  // namespace

FLHTMLContentViewController::FLHTMLContentViewController() = default;

// The web view and the selector proxy both refer back to this controller and may be held
// elsewhere, so the links are cut here before the members go.
FLHTMLContentViewController::~FLHTMLContentViewController() {
    teardownNotifications();
    if (_webView) _webView->setFlWebViewDelegate(nullptr);
    if (_performSelectorProxy) _performSelectorProxy->teardown();
}

void FLHTMLContentViewController::setWebView(Ref<FLWebView> webView) {
    _webView = std::move(webView);
    if (_webView) _webView->setFlWebViewDelegate(this);
}

// Made on first use, with this controller as its target. Delayed selectors are scheduled and
// cancelled on the same proxy, which lets webViewDidDraw replace a pending request.
VXPerformSelectorProxy* FLHTMLContentViewController::performSelectorProxy() {
    if (!_performSelectorProxy) _performSelectorProxy = VXPerformSelectorProxy::makeWithTarget(this);
    return _performSelectorProxy.get();
}

// MARK: notifications and appearance

void FLHTMLContentViewController::setupNotifications() {
    // viewWillAppear can run more than once between disappearances; without this flag a second
    // pass would add the observers again. teardownNotifications resets it so the next appearance
    // registers afresh.
    if (_areNotificationsSetup) return;
    _areNotificationsSetup = true;
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    center->addObserver_selector_name_object(this, OB_SEL("menuWillClose:"), UXMenuControllerWillHideMenuNotification, nullptr);
    center->addObserver_selector_name_object(this, OB_SEL("menuDidClose:"), UXMenuControllerDidHideMenuNotification, nullptr);
    center->addObserver_selector_name_object(this, OB_SEL("userDefaultsDidChange:"), OBUserDefaultsDidChangeNotification, nullptr);
}

// Runs from viewWillDisappear and from the destructor, and does not consult the flag. A change of
// user defaults made while the view is off screen goes unheard, but webViewWillLoadURL reads the
// setting again before the next load.
void FLHTMLContentViewController::teardownNotifications() {
    _areNotificationsSetup = false;
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    center->removeObserver_name_object(this, UXMenuControllerWillHideMenuNotification, nullptr);
    center->removeObserver_name_object(this, UXMenuControllerDidHideMenuNotification, nullptr);
    center->removeObserver_name_object(this, OBUserDefaultsDidChangeNotification, nullptr);
}

void FLHTMLContentViewController::menuWillClose(OBNotification*) {
    _tempOwnerID = OBValue();
    resignFirstResponder();
}

void FLHTMLContentViewController::menuDidClose(OBNotification*) {
    // The menu's entries come back for the next selection.
    sendIfAnswered(OB_SEL("_setupMenu"));
}

bool FLHTMLContentViewController::matchesScriptObject(OBObject* scriptObject) {
    return _webView && _webView->isWindowScriptObject(scriptObject);
}

void FLHTMLContentViewController::userDefaultsDidChange(OBNotification*) {
    // The change may be announced on any thread.
    Weak<FLHTMLContentViewController> weak(this);
    // The hop to the main queue is needed because the update touches the web view. The weak
    // reference keeps a queued block from prolonging the controller's life; if the controller has
    // gone by then, the block does nothing.
    obDispatchAsync(obDispatchGetMainQueue(), [weak] {
        if (Ref<FLHTMLContentViewController> self = weak.lock()) self->updateWebViewRemoteResources();
    });
}

// The annotation and edit-menu steps of the lifecycle, where the controller has them.
void FLHTMLContentViewController::sendIfAnswered(OBSel selector) {
    // The lookup happens at run time by selector name, so a step that is not registered is skipped
    // silently. A misspelt name therefore shows up as a missing effect and not as an error.
    if (obRespondsToSelector(this, selector)) obSend<void>(this, selector);
}

void FLHTMLContentViewController::impl_viewWillAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<FLContentViewController>(), OB_SEL("viewWillAppear:"), animated);
    setupNotifications();
    sendIfAnswered(OB_SEL("_refreshAnnotationsAndSearchResult"));
}

void FLHTMLContentViewController::impl_viewDidAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<FLContentViewController>(), OB_SEL("viewDidAppear:"), animated);
    sendIfAnswered(OB_SEL("_setupMenu"));
}

void FLHTMLContentViewController::impl_viewWillDisappear(bool animated) {
    obSendSuper<void>(this, obClassOf<FLContentViewController>(), OB_SEL("viewWillDisappear:"), animated);
    teardownNotifications();
    sendIfAnswered(OB_SEL("clearCurrentHighlighting"));
}

void FLHTMLContentViewController::impl_viewDidDisappear(bool animated) {
    obSendSuper<void>(this, obClassOf<FLContentViewController>(), OB_SEL("viewDidDisappear:"), animated);
    setHighlightViews({});
}

void FLHTMLContentViewController::impl_viewWillTransitionToSize_withTransitionCoordinator(GFSize size, OBObject* coordinator) {
    obSendSuper<void>(this, obClassOf<FLContentViewController>(), OB_SEL("viewWillTransitionToSize:withTransitionCoordinator:"), size,
                      coordinator);
    // The page count belongs to the old size. With -1 stored it reads as not yet known until a new
    // layout supplies a count.
    setTotalPages(-1);
    // The web view takes its new size once the transition has completed.
    Weak<FLHTMLContentViewController> weak(this);
    auto completed = [weak] {
        if (Ref<FLHTMLContentViewController> self = weak.lock(); self && self->_webView) orientationDidChange(self->_webView.get());
    };
    // With a coordinator the size change is handled in its completion block; without one there is
    // no animation to wait for, so it is handled at once. The lambda looks up _webView when it
    // runs, since the views may have been released during the transition.
    if (auto* transition = dynamic_cast<UXViewControllerTransitionCoordinator*>(coordinator))
        transition->animateAlongsideTransition_completion({}, [completed](UXViewControllerTransitionCoordinatorContext*) { completed(); });
    else
        completed();
}

void FLHTMLContentViewController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<FLContentViewController>(), OB_SEL("viewDidLoad"));
    if (!_webView) return;
    orientationDidChange(_webView.get());
    // A web view that is not meant for display gets neither highlight gestures nor link previews,
    // since no one can touch it. The test on the existing context keeps a repeated viewDidLoad
    // from registering the preview twice; releaseViews clears it so a new web view can register
    // again.
    if (!_webView->isForNonDisplayPurposesOnly()) setupHighlightGestures();
    if (!_webView->isForNonDisplayPurposesOnly() && !_linkPreviewingContext)
        _linkPreviewingContext = registerForPreviewingWithDelegate_sourceView(_webView.get(), _webView.get());
}

void FLHTMLContentViewController::impl_didReceiveMemoryWarning() {
    obSendSuper<void>(this, obClassOf<FLContentViewController>(), OB_SEL("didReceiveMemoryWarning"));
    if (_webView) ::didReceiveMemoryWarning(_webView.get());
}

namespace {
// A recogniser of the page lets go of its delegate and targets before it goes, so it asks no controller
// on its way out.
template <class R>
void releaseRecognizer(Ref<R>& recognizer) {
    if (!recognizer) return;
    recognizer->setDelegate(nullptr);
    recognizer->removeTarget_action(nullptr, {});
    // The recogniser is removed from its view as well as dropped here, because the view holds it
    // too and would otherwise keep delivering touches to it.
    if (UXView* on = recognizer->view()) on->removeGestureRecognizer(recognizer.get());
    recognizer = nullptr;
}
}  // namespace

void FLHTMLContentViewController::impl_releaseViews() {
    // Moving the web view into a local makes _webView null for any callback that arrives during
    // teardown, while the object itself stays alive until the recognisers, preview contexts and
    // highlights attached to it have been let go. Its delegate is cleared first for the same
    // reason. Releasing it earlier could leave those steps working on a view that is gone.
    Ref<FLWebView> web = std::move(_webView);
    if (web) web->setFlWebViewDelegate(nullptr);
    releaseRecognizer(_tapGesture);
    releaseRecognizer(_doubleTapGesture);
    releaseRecognizer(_highlightGesture);
    releaseRecognizer(_indirectImmediateHighlightRecognizer);
    releaseRecognizer(_indirectHighlightRecognizer);
    for (Ref<UXPreviewingContext>* context : {&_highlightOrbPreviewing, &_linkPreviewingContext}) {
        if (*context) unregisterForPreviewingWithContext(context->get());
        *context = nullptr;
    }
    releaseRecognizer(_selectionSuppressionGesture);
    // The next web view gets recognisers of its own; the lens and a drag's state go with these.
    if (_loupe) _loupe->removeFromSuperview();
    _loupe = nullptr;
    removeDummyHighlight();
    releaseHighlights();
    web = nullptr;
    // Without this reset a later load would take the isContentLoaded branch and report a finished
    // load for a web view that has been released.
    setContentLoaded(false);
    FLContentViewController::impl_releaseViews();
}

// The ordinal selects the document within the book, so highlights, page count and loaded state all
// describe the old document and are dropped together. The new document is not fetched here; that
// waits for a call to load. Setting the current ordinal again changes nothing, which preserves a
// loaded page.
void FLHTMLContentViewController::setOrdinal(int64_t ordinal) {
    if (ordinal == this->ordinal()) return;
    FLContentViewController::setOrdinal(ordinal);
    releaseHighlights();
    setTotalPages(-1);
    setContentLoaded(false);
}

void FLHTMLContentViewController::setTheme(VXTheme* theme) {
    // Equal themes are compared by value as well as by pointer, so a fresh but identical theme
    // object does not throw away the drawn highlights. Going from a theme to null, or back, counts
    // as a change.
    if (theme == this->theme() || (theme && this->theme() && theme->isEqual(this->theme()))) return;
    FLContentViewController::setTheme(theme);
    if (_webView) _webView->setTheme(theme);
    // The highlights take the new theme's blending when they are next drawn.
    clearHighlights();
    // Dropped so that a controller built for the old theme is not reused.
    _highlightRenderingController = nullptr;
}

bool FLHTMLContentViewController::impl_contentNeedsFilter() { return !(theme() && theme()->shouldInvertContent()); }

void FLHTMLContentViewController::impl_willSnapshot() {
    // Pending layout and drawing are brought up to date first.
    if (_webView) _webView->browserView()->documentDidChange();
    obSendSuper<void>(this, obClassOf<FLContentViewController>(), OB_SEL("willSnapshot"));
}

// MARK: loading

Ref<OBError> FLHTMLContentViewController::_errorForURL(OBURL* url) {
    const auto orNil = [](const std::string& value) { return OBValue(value.empty() ? std::string("<nil>") : value); };
    DXBookInfo* book = this->book();
    OBDictionary details{{"_webView!=nil", OBValue(bool(_webView))},
                         {"url!=nil", OBValue(url != nullptr)},
                         {"_book!=nil", OBValue(book != nullptr)},
                         {"_ordinal", OBValue(ordinal())},
                         {"_book.databaseKey", orNil(book ? book->databaseKey() : "")},
                         {"_book.bookTitle", orNil(book ? book->bookTitle() : "")},
                         {"_book.bookBundlePath", orNil(book ? book->bookBundlePath() : "")}};
    return OBError::make(obClassNameOf(this), 1, details);
}

void FLHTMLContentViewController::fail(OBError* error) {
    // Locking the weak delegate holds it for the length of the call. The method is optional for
    // delegates, hence the selector test before the call; with no delegate the error goes no
    // further.
    if (auto held = weakDelegate().lock(); held && obRespondsToSelector(held.object.get(), OB_SEL("contentViewFailedToLoad:error:")))
        held->contentViewFailedToLoad_error(this, error);
}

// Splits on any whitespace and ignores case, so "scripted MathML" counts. This is looser than
// hasProperty, which the remote-resource checks use. A missing document gives an empty list and
// false.
bool FLHTMLContentViewController::documentHasMathML() {
    Ref<FLDocument> doc = document();
    std::istringstream words(doc ? doc->manifestProperties() : std::string());
    std::string word;
    while (words >> word)
        if (obLowercaseString(word) == "mathml") return true;
    return false;
}

size_t FLHTMLContentViewController::registerMathMLFonts() {
    static std::atomic<bool> registered{false};
    // The exchange is atomic, so of several callers, even on different threads, one does the scan
    // and the rest get 0. A result of 0 therefore also means that an earlier call has already been
    // through here; it does not by itself say that no fonts are available.
    if (registered.exchange(true)) return 0;
    OBBundle* bundle = OBBundle::mainBundle();
    if (!bundle) return 0;
    std::vector<std::string> files;
    std::error_code error;
    // Passing an error_code makes a bundle folder that cannot be opened yield an empty iteration
    // instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(bundle->bundlePath(), error)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(error) && name.starts_with("STIX") && entry.path().extension() == ".otf") files.push_back(entry.path());
        // Caps how many fonts are registered. The cap applies in directory order, before the sort,
        // so the sort fixes the order of registration but not which files are picked when there
        // are more than the limit.
        if (files.size() == kMaximumMathMLFontFiles) break;
    }
    std::sort(files.begin(), files.end());
    size_t count = 0;
    // Counts the files the font engine accepted, which can be fewer than the files found.
    for (const std::string& file : files) count += GFPangoFontEngine::shared().addProcessFontFile(file) ? 1 : 0;
    return count;
}

void FLHTMLContentViewController::impl_load() {
    obSendSuper<void>(this, obClassOf<FLContentViewController>(), OB_SEL("load"));
    // The engine lays MathML out in the fonts it finds: math faces are made known first.
    if (documentHasMathML()) registerMathMLFonts();
    // Calling load on content that is already there replays the finished-load path, so
    // contentReady runs again and the web view is shown without fetching anything.
    if (isContentLoaded()) {
        webViewDidFinishLoad(_webView.get());
        return;
    }
    Ref<OBURL> url;
    if (_webView) {
        // A call from another thread ends here without telling the delegate; the failure path
        // below is for a missing web view or URL.
        if (!OB_CHECK(OBThread::isMainThread(), "-[FLHTMLContentViewController load]", "Invalid parameter not satisfying: %s",
                      "[NSThread isMainThread]"))
            return;
        Ref<FLDocument> doc = document();
        url = book() && doc ? book()->urlForDocument(doc.get()) : nullptr;
        if (url) {
            // The web view has already been given this URL, so a second load call leaves it alone
            // instead of starting over. A change of ordinal leads to a different URL and passes
            // this test.
            if (_webView->originalURL() && _webView->originalURL()->absoluteString() == url->absoluteString()) return;
            // Must come before loadUrl: the remote-resource policy and the theme have to be in
            // place when the page starts to request its parts and to lay itself out.
            webViewWillLoadURL();
            _webView->setQueuePriority(4);
            _webView->loadUrl(url.get());
            return;
        }
    }
    // Reached with no web view, or with a web view but no URL. In both cases url is null, and the
    // error details tell the two apart.
    fail(_errorForURL(url.get()).get());
}

void FLHTMLContentViewController::impl_reload() {
    // A load under way reads the file as it is now anyway.
    if (!_webView || !isContentLoaded()) return;
    // The base class is told first, while the old content is still in place; then the web view's
    // settings are refreshed, since the theme or the online setting may have changed since the
    // last load.
    contentWillReload();
    webViewWillLoadURL();
    _webView->reload();
}

void FLHTMLContentViewController::webViewWillLoadURL() {
    updateWebViewRemoteResources();
    if (!_webView) return;
    _webView->setAllowsRemoteInspection(book() && book()->shouldAllowRemoteInspection());
    _webView->setTheme(theme());
}

bool FLHTMLContentViewController::documentHasRemoteResources() {
    Ref<FLDocument> doc = document();
    return doc && hasProperty(doc->manifestProperties(), "remote-resources");
}

bool FLHTMLContentViewController::documentHasFoliansRemoteResources() {
    Ref<FLDocument> doc = document();
    return doc && hasProperty(doc->manifestProperties(), "-folians-remote-resources");
}

// Passes a policy of 0, 1 or 2. With the online setting off it is 0 whatever the manifest says.
// With it on, the folians property gives 2 even if the plain one is also present, the plain one
// alone gives 1, and neither gives 0. Runs before loads and after a change of user defaults, so
// the web view follows the setting while open.
void FLHTMLContentViewController::updateWebViewRemoteResources() {
    if (!_webView || !document()) return;
    int32_t policy = 0;
    if (OBUserDefaults::standardUserDefaults()->boolForKey(kAllowOnlineContentKey))
        policy = documentHasFoliansRemoteResources() ? 2 : documentHasRemoteResources() ? 1 : 0;
    _webView->setRemoteResourcesPolicy(policy);
}

// Answers whether the book's manifest lists the resource; without a URL or a book the answer is
// no.
bool FLHTMLContentViewController::webView_shouldAllowRemoteResource(FLWebView*, OBURL* url) {
    if (!url || !book()) return false;
    Ref<OBURL> plain(url);
    // The manifest lists a remote resource without its query or fragment.
    if (url->query() || url->fragment()) {
        const std::string path = url->path().empty() ? "/" : url->path();
        // Resolving the bare path against the original URL keeps scheme and host but drops the
        // rest, so a request for "/a/clip.mp4?t=5" is looked up as "/a/clip.mp4". An empty path
        // becomes "/", because an empty reference would resolve back to the original URL with its
        // query.
        plain = OBURL::URLWithString_relativeToURL(path, Ref(url));
    }
    return plain && book()->documentAtPath(plain->absoluteString());
}

// MARK: readiness

void FLHTMLContentViewController::webView_didFailLoadWithError(FLWebView*, OBError* error) {
    fail(error);
    contentLoadFailed();
}

void FLHTMLContentViewController::webViewDidFinishLoad(FLWebView* webView) {
    // Guards against a late callback from a web view that has since been replaced or released,
    // which would otherwise mark the wrong content as ready.
    if (!OB_CHECK(webView && webView == _webView.get(), "-[FLHTMLContentViewController webViewDidFinishLoad:]",
                  "Invalid parameter not satisfying: %s", "webView == _webView"))
        return;
    _webView->setHidden(false);
    contentReady();
}

void FLHTMLContentViewController::contentReady() {
    // The base class goes first so that its ready state is set before overlays, search highlights
    // and media, which all need the finished document.
    FLContentViewController::contentReady();
    installMediaOverlayClicks();
    if (FLLocation* search = searchLocation()) highlightSearchLocation(search);
    if (_shouldAutoplay && _webView) {
        // The media step of the web view, where it has one.
        if (obRespondsToSelector(_webView.get(), OB_SEL("playFirstAutoplayMediaObjectInRange:")))
            obSend<void>(_webView.get(), OB_SEL("playFirstAutoplayMediaObjectInRange:"), DOMRangeForVisibleContent(_webView.get()).get());
        // Cleared after use so that one remembered location change starts playback once. It stays
        // set while there is no web view.
        _shouldAutoplay = false;
    }
}

void FLHTMLContentViewController::impl_didChangeLocation() {
    if (isContentLoaded() && _webView) {
        if (obRespondsToSelector(_webView.get(), OB_SEL("playFirstAutoplayMediaObjectInRange:")))
            obSend<void>(_webView.get(), OB_SEL("playFirstAutoplayMediaObjectInRange:"), DOMRangeForVisibleContent(_webView.get()).get());
    } else {
        // The location changed before the document was ready, so there is no visible range to look
        // for media in. contentReady picks the flag up and plays then.
        _shouldAutoplay = true;
    }
    freeWebViewTileMemoryIfNecessary();
}

void FLHTMLContentViewController::webViewDidDraw(FLWebView*) {
    if (_contentBasedOverlayRefreshScheduled && obRespondsToSelector(this, OB_SEL("_refreshContentBasedOverlay"))) {
        // The overlay refreshes once the drawing has been quiet for a tenth of a second.
        obCancelPreviousPerformRequests(performSelectorProxy(), OB_SEL("_refreshContentBasedOverlay"), OBValue());
        performSelectorProxy()->performSelector_withObject_afterDelay(OB_SEL("_refreshContentBasedOverlay"), OBValue(), 0.1);
    }
    // The delegate may drop its last reference to this controller during the call; this one keeps
    // it alive until the method returns.
    Ref<FLHTMLContentViewController> keep(this);
    if (auto held = weakDelegate().lock(); held && obRespondsToSelector(held.object.get(), OB_SEL("contentViewDidDraw:")))
        obSend<void>(held.object.get(), OB_SEL("contentViewDidDraw:"), static_cast<FLContentViewController*>(this));
}

// MARK: pages and memory

Ref<FLLocation> FLHTMLContentViewController::impl_currentLocation() {
    if (!_webView || !isContentLoaded()) return nullptr;
    return FLLocation::makeWithOrdinal(ordinal());
}

// In a two-page layout with page direction 1, offset 0 stands alone and later offsets show a pair.
// In the other direction a pair needs a second page to exist: with 5 pages, offset 3 gives 2 (5 >=
// 5) and offset 4 gives 1 (5 < 6). An unknown count of -1 also gives 1.
int64_t FLHTMLContentViewController::impl_visiblePageCount() {
    if (!_isDoubleWide()) return 1;
    if (pageProgressionDirection() == 1) return pageOffset() > 0 ? 2 : 1;
    return totalPages() >= pageOffset() + 2 ? 2 : 1;
}

// With page direction 1 the pair shown at an offset includes the page before it, so the effective
// offset is one lower: 3 becomes 2. Offset 0 has no page before it and stays 0, in step with
// impl_visiblePageCount.
int64_t FLHTMLContentViewController::impl_effectivePageOffset() {
    return pageProgressionDirection() == 1 && _isDoubleWide() && pageOffset() > 0 ? pageOffset() - 1 : pageOffset();
}

bool FLHTMLContentViewController::shouldFreeTileMemory(uint64_t residentSize, uint64_t freeMemory, uint64_t totalMemory) {
    const uint64_t mib = 1024 * 1024;
    // True when free memory is under the floor, or when this process holds more than half of all
    // memory. With 1024 MiB in total, 600 resident gives about 0.59 and frees, while 512 gives
    // exactly 0.5 and does not. The test for at least one MiB in total keeps the division away
    // from zero.
    return freeMemory < kFreeMemoryFloor || (totalMemory >= mib && double(residentSize / mib) / double(totalMemory / mib) > 0.5);
}

void FLHTMLContentViewController::freeWebViewTileMemoryIfNecessary() {
    uint64_t resident = 0, free = 0, total = 0;
    // If the statistics cannot be read, nothing is freed; the zeros set above would otherwise look
    // like a shortage of memory.
    if (!_webView || !VXGetMemoryStatistics(nullptr, &resident, &free, &total)) return;
    // The engine keeps no tiles apart from the document view's one drawing, which it makes again when shown.
    if (shouldFreeTileMemory(resident, free, total)) _webView->browserView()->documentDidChange();
}

// MARK: text services

std::string FLHTMLContentViewController::documentTextUpToLength(size_t count) {
    DOMDocument* document = _webView ? _webView->mainFrameDocument() : nullptr;
    std::string out;
    size_t units = 0;
    for (DOMNode* n = document ? document->documentElement() : nullptr; n && units < count; n = n->traverseNext()) {
        if (auto* text = dynamic_cast<DOMText*>(n)) {
            out += text->data();
            units += unitsOf(text->data()).size();
        } else if (auto* element = dynamic_cast<DOMElement*>(n); element && obLowercaseString(element->localName()) == "br") {
            out += "\n";
            ++units;
        }
    }
    return out;
}

// Finds the scripts used in a text and the one with the most characters. White space, ill-formed
// bytes and shared characters such as digits and punctuation are not credited to a script, though
// they do use up the reading limit. If nothing is left, the result is "Zyyy", the code for common
// characters, with language "und". It touches no member state, so it can run on a background
// queue.
FLHTMLContentViewController::Orthography FLHTMLContentViewController::orthographyOfText(const std::string& text) {
    Orthography fallback{"Zyyy", {{"Zyyy", {"und"}}}};
    if (text.empty()) return fallback;
    std::map<std::string, size_t> lengths;
    std::vector<std::string> order;
    size_t read = 0;
    for (int32_t i = 0; i < int32_t(text.size()) && read < kOrthographyTextLength; ++read) {
        UChar32 c;
        U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), i, int32_t(text.size()), c);
        if (c < 0 || u_isUWhiteSpace(c)) continue;
        UErrorCode status = U_ZERO_ERROR;
        const UScriptCode script = uscript_getScript(c, &status);
        if (U_FAILURE(status) || script == USCRIPT_COMMON || script == USCRIPT_INHERITED) continue;
        const std::string code = uscript_getShortName(script);
        if (!lengths.count(code)) order.push_back(code);
        ++lengths[code];
    }
    if (order.empty()) return fallback;
    Orthography result;
    std::string best = order.front();
    for (const std::string& code : order) {
        result.languageMap[code] = {"und"};
        // The strict comparison lets the script seen first win a tie: three Latin letters followed
        // by three Cyrillic ones give Latn.
        if (lengths[code] > lengths[best]) best = code;
    }
    result.dominantScript = best;
    return result;
}

void FLHTMLContentViewController::checkOrthographyForTextContentWithCompletion(OrthographyCompletion completion) {
    // A non-empty list means a check is already under way, so later callers join it and share its
    // result. This relies on the list being used from the main thread, where it is also emptied.
    const bool running = !_orthographyCompletionHandlers.empty();
    _orthographyCompletionHandlers.push_back(std::move(completion));
    if (running) return;
    // The text is copied before leaving this thread, because the DOM must not be read from the
    // background queue.
    const std::string text = documentTextUpToLength(kOrthographyTextLength);
    Weak<FLHTMLContentViewController> weak(this);
    obDispatchAsync(obDispatchGetGlobalQueue(), [weak, text] {
        Orthography result = orthographyOfText(text);
        obDispatchAsync(obDispatchGetMainQueue(), [weak, result] {
            Ref<FLHTMLContentViewController> self = weak.lock();
            if (!self) return;
            // The handlers are moved out before they are called. A handler may ask for another
            // check; it then finds an empty list and starts a new run, and the loop here is not
            // disturbed by the added entry. If the controller has gone, the waiting handlers are
            // not called.
            std::vector<OrthographyCompletion> handlers = std::move(self->_orthographyCompletionHandlers);
            self->_orthographyCompletionHandlers.clear();
            for (const OrthographyCompletion& handler : handlers) handler(result);
        });
    });
}

// Kind 1 turns Traditional Chinese into Simplified, kind 2 does the reverse, and kind 0 restores
// the original text by reloading the page. Other kinds return false. The nodes are written only
// after the whole conversion has succeeded, so a failure leaves the document as it was.
bool FLHTMLContentViewController::transliterateTextContentToScript(int32_t kind) {
    if (kind == 0) {
        if (_webView) _webView->reload();
        return true;
    }
    if (kind != 1 && kind != 2) return false;
    DOMDocument* document = _webView ? _webView->mainFrameDocument() : nullptr;
    if (!document) return false;
    std::vector<Ref<DOMText>> nodes;
    std::vector<size_t> lengths;
    std::u16string all;
    // The text of all nodes is joined before converting so that a phrase split by inline markup is
    // still seen as a whole. Node references and lengths are kept in step for cutting the result
    // apart again.
    forEachTextNode(document, [&](DOMText* text) {
        std::u16string units = unitsOf(text->data());
        nodes.push_back(Ref(text));
        lengths.push_back(units.size());
        all += units;
    });
    const std::u16string id = kind == 1 ? u"Traditional-Simplified" : u"Simplified-Traditional";
    UErrorCode status = U_ZERO_ERROR;
    UTransliterator* transform = utrans_openU(reinterpret_cast<const UChar*>(id.data()), int32_t(id.size()), UTRANS_FORWARD,
                                              nullptr, 0, nullptr, &status);
    if (U_FAILURE(status) || !transform) return false;
    std::u16string buffer = all;
    buffer.resize(all.size() + 1);
    int32_t length = int32_t(all.size()), limit = length;
    utrans_transUChars(transform, reinterpret_cast<UChar*>(buffer.data()), &length, int32_t(buffer.size()), 0, &limit, &status);
    utrans_close(transform);
    // The transforms keep the text's length: each node takes back as many units as it gave.
    if (U_FAILURE(status) || size_t(length) != all.size()) return false;
    size_t at = 0;
    for (size_t i = 0; i < nodes.size(); ++i) {
        nodes[i]->setData(utf8OfUnits(buffer.substr(at, lengths[i])));
        at += lengths[i];
    }
    return true;
}

// Binds selector names to methods. The strings must match those used elsewhere at run time, such
// as "menuWillClose:" in setupNotifications; renaming one side alone still compiles but breaks the
// call. The register helpers for highlights, selection and speech add their entries to the same
// builder.
void FLHTMLContentViewController::obRegister(OBRegistry& r) {
    using C = FLHTMLContentViewController;
    OBClassBuilder<C> builder = r.def<C, FLContentViewController>("FLHTMLContentViewController");
    registerHighlights(builder);
    registerSelection(builder);
    registerQuickSpeak(builder);
    builder
        .adopts("FLWebViewDelegate")
        .ivar("_webView", &C::_webView)
        .exposed("webView", &C::webView)
        .exposed("setTheme:", &C::setTheme)
        .exposed("userDefaultsDidChange:", &C::userDefaultsDidChange)
        .exposed("menuWillClose:", &C::menuWillClose)
        .exposed("menuDidClose:", &C::menuDidClose)
        .exposed("matchesScriptObject:", &C::matchesScriptObject)
        .exposed("tempOwnerID", &C::tempOwnerID)
        .exposed("setTempOwnerID:", &C::setTempOwnerID)
        .classMethod("registerMathMLFonts", &C::registerMathMLFonts)
        .dispatched("totalPages", &C::impl_totalPages)
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .dispatched("didReceiveMemoryWarning", &C::impl_didReceiveMemoryWarning)
        .dispatched("load", &C::impl_load)
        .dispatched("reload", &C::impl_reload)
        .dispatched("isLoading", &C::impl_isLoading)
        .dispatched("currentLocation", &C::impl_currentLocation)
        .dispatched("effectivePageOffset", &C::impl_effectivePageOffset)
        .dispatched("visiblePageCount", &C::impl_visiblePageCount)
        .dispatched("_isDoubleWide", &C::impl__isDoubleWide)
        .dispatched("supportsNotesAndHighlights", &C::impl_supportsNotesAndHighlights)
        .dispatched("setNeedsRestyle", &C::impl_setNeedsRestyle)
        .dispatched("contentNeedsFilter", &C::impl_contentNeedsFilter)
        .dispatched("willSnapshot", &C::impl_willSnapshot)
        .dispatched("didChangeLocation", &C::impl_didChangeLocation)
        .dispatched("viewWillAppear:", &C::impl_viewWillAppear)
        .dispatched("viewWillDisappear:", &C::impl_viewWillDisappear)
        .dispatched("viewDidAppear:", &C::impl_viewDidAppear)
        .dispatched("viewDidDisappear:", &C::impl_viewDidDisappear)
        .dispatched("viewWillTransitionToSize:withTransitionCoordinator:", &C::impl_viewWillTransitionToSize_withTransitionCoordinator)
        .dispatched("releaseViews", &C::impl_releaseViews)
        .exposed("webView:didFailLoadWithError:", &C::webView_didFailLoadWithError)
        .exposed("webViewDidFinishLoad:", &C::webViewDidFinishLoad)
        .exposed("webViewDidDraw:", &C::webViewDidDraw)
        .exposed("webView:shouldAllowRemoteResource:", &C::webView_shouldAllowRemoteResource);
    registerLinks(r);
}
