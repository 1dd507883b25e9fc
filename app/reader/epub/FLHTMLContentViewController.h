#pragma once
// The content controller of one HTML document of a book shown in a book web
// view. It is abstract: a subclass makes the web view in its loadView. It loads
// the document's book URL through the web views' shared queue, chooses what
// remote content may load, reports ready or failed to the reader, and answers
// text questions over the loaded page.
#include "app/reader/bookweb/ContentStyle.h"
#include "app/reader/bookweb/PaginatingWebView.h"
#include "app/reader/shell/content/FLContentViewController.h"

#include <functional>
#include <string>
#include <vector>

class DOMElement;
class DOMNode;
class DOMRange;
class DXAnnotation;
class FLWebView;
class OBNotification;
class UXPreviewingContext;
class VXPerformSelectorProxy;

// A paginating web view's delegate too, so a subclass on one hears it through a single delegate base.
class FLHTMLContentViewController : public FLContentViewController, public PaginatingWebViewDelegate {
public:
    // The dominant script of a text and the languages of each script found.
    struct Orthography {
        std::string dominantScript;
        std::map<std::string, std::vector<std::string>> languageMap;
    };
    using OrthographyCompletion = std::function<void(const Orthography&)>;
    static constexpr uint64_t kFreeMemoryFloor = 31457280;  // 30 MiB
    static constexpr size_t kOrthographyTextLength = 102400;

    FLWebView* webView() const noexcept { return _webView.get(); }
    VXPerformSelectorProxy* performSelectorProxy();
    bool supportsContentPreview() const noexcept { return _supportsContentPreview; }
    void setSupportsContentPreview(bool on) { _supportsContentPreview = on; }
    bool contentBasedOverlayRefreshScheduled() const noexcept { return _contentBasedOverlayRefreshScheduled; }
    void setContentBasedOverlayRefreshScheduled(bool on) { _contentBasedOverlayRefreshScheduled = on; }
    bool shouldAutoplay() const noexcept { return _shouldAutoplay; }
    double underlinePercent() const noexcept { return _underlinePercent; }
    void setUnderlinePercent(double percent) { _underlinePercent = percent; }
    bool areNotificationsSetup() const noexcept { return _areNotificationsSetup; }
    // Firm presses on the page's links ask the web view, which asks this controller, for previews.
    UXPreviewingContext* linkPreviewingContext() const noexcept { return _linkPreviewingContext.get(); }

    // The edit menu's target: an annotation's UUID string, a location, or none.
    OBValue tempOwnerID() const { return _tempOwnerID; }
    void setTempOwnerID(OBValue owner) { _tempOwnerID = std::move(owner); }

    void setupNotifications();
    void teardownNotifications();
    void menuWillClose(OBNotification* notification);
    void menuDidClose(OBNotification* notification);
    // The script object is the window of the web view's main frame.
    bool matchesScriptObject(OBObject* scriptObject);
    // Once per process: the main bundle's top-level "STIX*.otf" files become fonts of the process.
    // Answers how many this call registered.
    static size_t registerMathMLFonts();
    bool documentHasMathML();
    // Another ordinal shows another document: the pages are to be counted and the content loaded again.
    void setOrdinal(int64_t ordinal);
    void setTheme(VXTheme* theme);
    // Two pages side by side; the EPUB subclass answers for itself.
    bool _isDoubleWide() { return obSend<bool>(this, OB_SEL("_isDoubleWide")); }
    int64_t visiblePageCount() { return obSend<int64_t>(this, OB_SEL("visiblePageCount")); }
    bool supportsNotesAndHighlights() { return obSend<bool>(this, OB_SEL("supportsNotesAndHighlights")); }
    void freeWebViewTileMemoryIfNecessary();
    // Whether the memory figures call for dropping the page's tiles.
    static bool shouldFreeTileMemory(uint64_t residentSize, uint64_t freeMemory, uint64_t totalMemory);
    void contentReady();
    Ref<OBError> _errorForURL(OBURL* url);
    void webViewWillLoadURL();
    void updateWebViewRemoteResources();
    bool documentHasRemoteResources();
    bool documentHasFoliansRemoteResources();
    void userDefaultsDidChange(OBNotification* notification);

    std::string documentTextUpToLength(size_t count);
    void checkOrthographyForTextContentWithCompletion(OrthographyCompletion completion);
    static Orthography orthographyOfText(const std::string& text);
    // 0 reloads the page's own text; 1 traditional to simplified, 2 simplified to traditional.
    bool transliterateTextContentToScript(int32_t kind);

    // The book web view's callbacks.
    void webView_didFailLoadWithError(FLWebView* webView, OBError* error) override;
    void webViewDidFinishLoad(FLWebView* webView) override;
    void webViewDidDraw(FLWebView* webView) override;
    bool webView_shouldAllowRemoteResource(FLWebView* webView, OBURL* url) override;

    // Links, previews, notes, read-aloud, copy and share (FLHTMLContentViewController+Links.cpp).
    // A link into a linear chapter goes to the reader; one to a document outside the reading order
    // or a non-linear one opens a preview; one outside the book only to the web.
    bool shouldShowPreviewForURL(OBURL* url);
    bool navigationAction_actionInformation(OBURL* url, const OBValue& information) override;
    // An image, an SVG drawing or a table under the point (web-view coordinates), or none.
    Ref<DOMNode> _previewElementAtPoint(GFPoint point);
    // What a preview shows: the URL given, a side document's link, an image decoded from the book, or the node.
    OBValue previewResourceForElement_url(DOMNode* node, OBURL* url);
    void showPreviewForElement_url(DOMNode* node, OBURL* url);
    // What a double tap does on the page: a previewable element there is previewed; false when none is.
    bool previewElementForDoubleTapAtPoint(GFPoint point);
    Ref<UXViewController> webView_previewViewControllerForURL_node(FLWebView* webView, OBURL* url, DOMNode* node) override;
    void webView_commitPreviewViewController_node(FLWebView* webView, UXViewController* controller, DOMNode* node) override;
    void webView_didTapOnAnchor_forFootnote(FLWebView* webView, DOMElement* anchor, DOMElement* footnote) override;
    void webViewDidReceiveUnhandledClick_atPoint(FLWebView* webView, GFPoint point) override;
    void smilElementClicked_element(FLWebView* webView, DOMNode* node) override;
    void webView_invokedSMILControlAction_withSMILTurnStyle(FLWebView* webView, int32_t action, int32_t turnStyle) override;
    void highlightMediaOverlayElement(OBObject* element);
    void clearMediaOverlayElement(OBObject* element);
    void webViewStartedPlayingExclusiveAudioVideo(FLWebView* webView) override;
    void webViewStoppedPlayingExclusiveAudioVideo(FLWebView* webView) override;
    void webViewDidEnterFullscreen(FLWebView* webView) override;
    void webViewDidExitFullscreen(FLWebView* webView) override;
    bool canCopyContent() const { return true; }
    // The selection as plain text with its citation on the general pasteboard, ruby annotations left out.
    void copyContent(OBObject* sender);
    void shareSelection(OBObject* sender);
    void shareDidComplete();
    void lookupSelection(OBObject* sender);
    void searchUsingSelection(OBObject* sender);
    void selectBookmarkedLink(OBObject* sender);
    // The view a note or look-up popover points at: over the range's first line; none when it has no box.
    UXView* popoverAnchorViewForRange(DOMRange* range, DOMNode* box = nullptr);

    static void obRegister(OBRegistry&);

protected:
    friend class UXViewController;
    FLHTMLContentViewController();
    ~FLHTMLContentViewController() override;
    // The subclass's loadView puts its web view here.
    void setWebView(Ref<FLWebView> webView);
    void impl_load();
    // The document is read from its file again (an author's preview changed it) and is ready once it is.
    void impl_reload();
    bool impl_isLoading() { return !isContentLoaded(); }
    Ref<FLLocation> impl_currentLocation();
    int64_t impl_effectivePageOffset();
    int64_t impl_visiblePageCount();
    bool impl__isDoubleWide() { return false; }
    bool impl_supportsNotesAndHighlights() { return false; }
    void impl_setNeedsRestyle() { _underlinePercent = 0; }
    bool impl_contentNeedsFilter();
    void impl_willSnapshot();
    void impl_didChangeLocation();
    void impl_viewWillAppear(bool animated);
    void impl_viewWillDisappear(bool animated);
    void impl_viewDidAppear(bool animated);
    void impl_viewDidDisappear(bool animated);
    void impl_viewWillTransitionToSize_withTransitionCoordinator(GFSize size, OBObject* coordinator);
    void impl_releaseViews();
    void impl_viewDidLoad();
    void impl_didReceiveMemoryWarning();
    // One page unless a subclass counts them; runtime senders reach it.
    int64_t impl_totalPages() { return 1; }
    std::string impl_pathForSoundtrack();
    void impl_stopPlayingMedia(OBObject* sender);
    void impl_stopPlayingMediaIfNoLongerVisible();

private:
    static void registerLinks(OBRegistry& r);
    // Clicks on the document's read-aloud text start reading there.
    void installMediaOverlayClicks();
    void markMediaOverlayElement(OBObject* overlay, bool active);
    void exclusiveMediaChanged(bool started);
    Ref<DOMRange> selectedTextRange();
    Ref<DXAnnotation> placeholderAnnotationForRange(DOMRange* range);
    Ref<DXAnnotation> annotationForSelection(DOMRange* range);
    void fail(OBError* error);
    void sendIfAnswered(OBSel selector);

    Ref<FLWebView> _webView;
    double _underlinePercent = 0;
    bool _areNotificationsSetup = false;
    bool _supportsContentPreview = false;
    bool _shouldAutoplay = false;
    std::vector<OrthographyCompletion> _orthographyCompletionHandlers;
    bool _contentBasedOverlayRefreshScheduled = false;
    Ref<VXPerformSelectorProxy> _performSelectorProxy;
    OBValue _tempOwnerID;
    Ref<UXPreviewingContext> _linkPreviewingContext;
    Ref<UXView> _popoverAnchorView;
};
