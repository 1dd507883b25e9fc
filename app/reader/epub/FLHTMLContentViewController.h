#pragma once
// The content controller of one HTML document of a book shown in a book web
// view. It is abstract: a subclass makes the web view in its loadView. It loads
// the document's book URL through the web views' shared queue, chooses what
// remote content may load, reports ready or failed to the reader, and answers
// text questions over the loaded page.
#include "app/reader/pageturning/FLLoupeView.h"
#include "app/reader/bookweb/ContentStyle.h"
#include "app/reader/bookweb/PaginatingWebView.h"
#include "app/reader/shell/content/FLContentViewController.h"

#include "platform/core/OBRange.h"

#include "platform/persist/OBFetchedResultsControllerDelegate.h"
#include "platform/ui/UXViewControllerPreviewingDelegate.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

template <class C>
class OBClassBuilder;
class DOMElement;
class DOMNode;
class DOMRange;
class DXAnnotation;
class OBIndexPath;
class UXColor;
class UXGestureRecognizer;
class DXHighlightRenderingController;
class FLHTMLContentViewControllerDummyAnnotation;
class FLTextHighlightView;
class FLWebView;
class OBFetchedResultsController;
class UXLongPressGestureRecognizer;
class UXPanGestureRecognizer;
class UXTapGestureRecognizer;
class UXTouch;
class OBNotification;
class UXPreviewingContext;
class VXPerformSelectorProxy;

// A paginating web view's delegate too, so a subclass on one hears it through a single delegate base.
class FLHTMLContentViewController : public FLContentViewController,
                                    public PaginatingWebViewDelegate,
                                    public OBFetchedResultsControllerDelegate,
                                    public UXViewControllerPreviewingDelegate {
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

    // --- Highlights, their overlay and geometry (FLHTMLContentViewController+Highlights.cpp) ---------
    // The document's annotations in a live fetch, made once.
    void startFetchingAnnotations();
    OBFetchedResultsController* highlightsFRC() const noexcept { return _highlightsFRC.get(); }
    std::vector<Ref<DXAnnotation>> fetchedAnnotations() const;
    OBArray annotationsValue();
    DXHighlightRenderingController* highlightRenderingController();
    UXView* highlightEngineView() const;
    // Where each highlight lies over the whole laid-out document, made per layout; none before.
    const std::optional<std::map<std::string, GFRect>>& annotationVisibleRectCache() const noexcept { return _overlayCache; }
    double viewWidthAtContentBasedOverlayCacheCreation() const noexcept { return _overlayCacheWidth; }
    void prepareOverlayCache();
    void invalidateOverlayCache();
    void invalidateOverlay();
    void _refreshContentBasedOverlay();
    void _refreshAnnotationsAndSearchResult();
    void _showAnnotations(bool preserve);
    void highlightAnnotations(const std::vector<Ref<DXAnnotation>>& annotations);
    // Once per chapter: it has more highlights than are placed and drawn.
    void logHighlightOverflow();
    void _highlightAnnotation(DXAnnotation* annotation);
    bool _isCachedAnnotationRectVisible(GFRect rect);
    void drawHighlights();
    void clearHighlights();
    void removeHighlightForAnnotation(DXAnnotation* annotation);
    void removeHighlightForUUID(const std::string& uuid);
    void _annotationChanged_forceRender(DXAnnotation* annotation, bool force);
    std::vector<Ref<UXView>> preservedSelectionHighlights();
    // Views over web-engine rects (selections, search hits, footnote anchors), in rect order.
    std::vector<Ref<UXView>> _highlightRects_withHighlightType_owner(const std::vector<GFRect>& rects, int32_t type, OBObject* owner);
    void _highlightLocation_withHighlightType_owner(FLLocation* location, int32_t type, OBObject* owner);
    std::vector<Ref<UXView>> highlightDOMRange(DOMRange* range);
    void highlightSearchLocationHere(FLLocation* location);
    void clearSearchLocationHere();
    void clearSelectionHighlightsHere();
    // The DOM range a location gives in this web view, none for a location of another kind.
    Ref<DOMRange> rangeOfLocation(FLLocation* location);
    Ref<DOMRange> DOMRangeForAnnotation(DXAnnotation* annotation);
    GFRect _contentRectForLocation_visible(FLLocation* location, bool visible);
    // The whole rect of a location, shown or not, in web-engine coordinates.
    GFRect contentRectForLocation(FLLocation* location) { return _contentRectForLocation_visible(location, false); }
    // The page colour behind a reading position (a collapsed range): the first element around it with a
    // colour of its own, clear for a see-through one or inside a picture; none when only the body is left.
    Ref<UXColor> backgroundColorForLocation(FLLocation* location);
    GFRect rectForDOMRange(DOMRange* range);
    GFRect visibleRectForDOMRange(DOMRange* range);
    GFRect rectForSelection();
    // A web-engine rect in this controller's view; the null rect stays null.
    GFRect viewRectForWebRect(GFRect web);
    GFRect visibleRectForLocation(FLLocation* location);
    GFRect rectForAnnotationVisibleHere(DXAnnotation* annotation, bool visible);
    bool isRectVisible(GFRect rect);
    bool locationIsVertical(FLLocation* location);
    // The UUID of the annotation highlight under a point of the view; empty for none.
    std::string annotationUuidIntersectingPoint_inView(GFPoint point, UXView* view);
    // A point in the web view, clamped into it, in web-engine coordinates.
    GFPoint webLocationForPoint(GFPoint inWebView);
    bool shouldHighlightReceiveTouchAt(GFPoint inWebView);
    bool gestureRecognizer_shouldReceiveTouchHere(UXGestureRecognizer* recognizer, UXTouch* touch);
    bool gestureRecognizerShouldBeginHere(UXGestureRecognizer* recognizer);
    // The visible ones of web-engine rects; a paginating subclass keeps each page's own.
    virtual std::vector<GFRect> visibleRectsFromRects(const std::vector<GFRect>& rects);
    virtual std::vector<GFRect> visibleRectsInContentRect(const std::vector<GFRect>& rects, GFRect content);
    virtual bool isScrollLayout() const { return false; }
    void controllerWillChangeContent(OBFetchedResultsController* controller) override;
    void controller_didChangeObject_atIndexPath_forChangeType_newIndexPath(OBFetchedResultsController* controller, OBObject* object,
                                                                           OBIndexPath*, uint64_t type, OBIndexPath*) override;
    void controllerDidChangeContent(OBFetchedResultsController* controller) override;

    // --- Selection, the edit menu and making highlights (FLHTMLContentViewController+Selection.cpp) --
    bool currentlyHighlighting() const;
    UXLongPressGestureRecognizer* highlightGestureRecognizer() const noexcept { return _highlightGesture.get(); }
    // The same for the reader, which asks by name for any recogniser.
    OBObject* highlightGestureRecognizerObject() const;
    UXTapGestureRecognizer* tapGesture() const noexcept { return _tapGesture.get(); }
    FLHTMLContentViewControllerDummyAnnotation* highlightDummyAnnotation() const noexcept { return _highlightDummyAnnotation.get(); }
    void setupHighlightGestures();
    // The double tap, the long press that keeps the engine's own selection from starting, and the
    // stylus's two (a press that highlights at once, a drag).
    UXTapGestureRecognizer* doubleTapGesture() const noexcept { return _doubleTapGesture.get(); }
    UXLongPressGestureRecognizer* selectionSuppressionGesture() const noexcept { return _selectionSuppressionGesture.get(); }
    UXLongPressGestureRecognizer* indirectImmediateHighlightRecognizer() const noexcept { return _indirectImmediateHighlightRecognizer.get(); }
    UXPanGestureRecognizer* indirectHighlightRecognizer() const noexcept { return _indirectHighlightRecognizer.get(); }
    bool gestureRecognizer_canBePreventedByGestureRecognizer(UXGestureRecognizer* recognizer, UXGestureRecognizer* other);
    bool gestureRecognizer_canPreventGestureRecognizer(UXGestureRecognizer* recognizer, UXGestureRecognizer* other);
    void handleDoubleTap(UXGestureRecognizer* recognizer);
    // A firm press on a highlight previews its note; pressing through opens the editor.
    UXPreviewingContext* highlightOrbPreviewing() const noexcept { return _highlightOrbPreviewing.get(); }
    Ref<UXViewController> previewingContext_viewControllerForLocation(UXPreviewingContext* context, GFPoint location) override;
    void previewingContext_commitViewController(UXPreviewingContext* context, UXViewController* controller) override;
    // The highlight view under a point of the root view (they take no touches), or none.
    FLTextHighlightView* highlightViewAtPoint(GFPoint inRoot);
    // One step of a press and drag at a point of the web view; a stylus (not direct) draws at once.
    void dragHighlight(int64_t state, GFPoint inWebView, bool direct);
    void showLoupeAt(GFPoint inWebView);
    void moveLoupeTo(GFPoint inWebView);
    void hideLoupe();
    // The lens over the text while a press makes a highlight; none between presses.
    FLLoupeView* loupe() const noexcept { return _loupe.get(); }
    void handleLongPress(UXGestureRecognizer* recognizer);
    void longPressTimedOut();
    void removeDummyHighlight();
    bool preflightTapAt(GFPoint inRoot);
    bool preflightTap(UXGestureRecognizer* recognizer);
    void handleTap(UXGestureRecognizer* recognizer);
    void _handleHighlightDoubleTap(const OBValue& owner);
    Ref<DXAnnotation> selectedAnnotation();
    Ref<DOMRange> _selectedDOMRange();
    std::string _representativeTextForDOMRange_selectedTextRange(DOMRange* range, OBRange* outRange);
    Ref<FLHTMLContentViewControllerDummyAnnotation> dummyAnnotationForSelection();
    bool _currentSelectionInsideAnAnnotation();
    void _setupMenu();
    bool canPerformActionHere(OBSel action, OBObject* sender);
    void _showMenuForRect(GFRect rect);
    void _showMenuForSelection();
    // Through the runtime, so an extension of the class is heard.
    void showHighlightingMenuForRect_annotation(GFRect rect, DXAnnotation* annotation) {
        obSend<void>(this, OB_SEL("showHighlightingMenuForRect:annotation:"), rect, annotation);
    }
    void impl_showHighlightingMenuForRect_annotation(GFRect rect, DXAnnotation* annotation);
    void selectLocationHere(FLLocation* location);
    void selectAnnotation(OBObject* sender);
    void bookmarkSelection(OBObject* sender);
    void annotateSelection(OBObject* sender);
    void select(OBObject* sender);
    // Makes, grows or merges the selection's highlight; the annotation that stays, or none.
    Ref<DXAnnotation> _bookmarkSelectionAndAnnotate_showColorEditor(bool annotate, bool showColorEditor);
    // Saves the annotation store; a failure is logged and tried again later, the changes kept.
    bool saveAnnotations();
    bool hasUnsavedAnnotations() const noexcept { return _annotationSaveRetries > 0; }
    void retryAnnotationSave();
    void clearSelectionHere();
    void clearCurrentHighlighting();
    bool hasTextSelectedHere();
    bool hasSelectionHere();
    bool canBecomeFirstResponderHere() { return true; }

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

    static void obRegister(OBRegistry&);
    static void registerHighlights(OBClassBuilder<FLHTMLContentViewController>& builder);
    static void registerSelection(OBClassBuilder<FLHTMLContentViewController>& builder);
    // Speak selection's questions (FLHTMLContentViewController+QuickSpeak.cpp).
    static void registerQuickSpeak(OBClassBuilder<FLHTMLContentViewController>& builder);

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

    // Highlights and selection.
    void drawDummyHighlight();
    void releaseHighlights();
    std::vector<Ref<UXView>> _dummyHighlightViews;
    Ref<OBFetchedResultsController> _highlightsFRC;
    std::optional<std::map<std::string, Ref<DXAnnotation>>> _changedAnnotations;
    std::vector<Ref<DXAnnotation>> _insertedHighlights;  // during a change, drawn at its end
    Ref<DXHighlightRenderingController> _highlightRenderingController;
    std::optional<std::map<std::string, GFRect>> _overlayCache;
    double _overlayCacheWidth = 0;
    bool _overflowLogged = false;
    Ref<UXLongPressGestureRecognizer> _highlightGesture;
    Ref<UXTapGestureRecognizer> _tapGesture, _doubleTapGesture;
    Ref<UXLongPressGestureRecognizer> _selectionSuppressionGesture, _indirectImmediateHighlightRecognizer;
    Ref<UXPanGestureRecognizer> _indirectHighlightRecognizer;
    Ref<UXPreviewingContext> _highlightOrbPreviewing;
    Ref<OBObject> _loupeTimeoutTimer;
    Ref<FLLoupeView> _loupe;
    bool _highlightCancelled = false;
    std::optional<std::pair<Ref<DOMNode>, uint64_t>> _highlightWordStart, _highlightWordEnd, _highlightLastPos;
    GFPoint _highlightStartPoint{};
    Ref<FLHTMLContentViewControllerDummyAnnotation> _highlightDummyAnnotation;
    std::optional<GFRect> _tapTargetRect;
    int _annotationSaveRetries = 0;
};
