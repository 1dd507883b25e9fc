#pragma once
// The base of every reader: one book, opened at its saved place. It loads its
// content controllers one at a time through a priority queue and keeps the
// reader's jump history. Subclasses make the content controllers and turn the
// pages; the base only keeps the state they share.

#include "app/reader/annotations/views/DXHighlightColorEditorControllerDelegate.h"
#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLLocation.h"
#include "app/reader/bookmodel/FLNavigationHistory.h"
#include "app/reader/shell/base/FLViewController.h"
#include "app/reader/shell/navigation/FLPageNavigationViewController.h"
#include "app/reader/registry/DXAssetViewController.h"
#include "app/reader/shell/book/FLActionController.h"
#include "app/reader/shell/book/FLFootnoteViewController.h"
#include "app/reader/shell/book/FLPreviewController.h"
#include "app/reader/shell/content/FLContentViewController.h"
#include "app/reader/shell/services/FLLightLevelController.h"
#include "app/reader/shell/readaloud/FLReadAloudEngine.h"
#include "app/reader/shell/readaloud/FLSoundtrackPlayer.h"

#include <functional>
#include <unordered_map>
#include <optional>
#include <string>
#include <vector>

#include "platform/persist/OBFetchedResultsController.h"
#include "platform/persist/OBManagedObjectContext.h"
class OBNotification;
#include "platform/dispatch/OBTimer.h"
class OBURL;
class UXFont;
class UXAlertController;
class FLNavigationInfo;
class FLAnchorPathLocation;
class OBError;

class FLBookViewController : public FLViewController,
                             public FLContentViewControllerDelegate,
                             public DXHighlightColorEditorControllerDelegate,
                             public DXAssetViewController,
                             private FLReadAloudHost {
public:
    using FLViewController::theme;
    static constexpr int64_t NotFound = FLNotFound;
    static constexpr size_t kLoadQueueCapacity = 12;

    FLBookViewController() = default;
    ~FLBookViewController() override;
    // "initWithBook:" of this class or a subclass.
    template <class T = FLBookViewController>
    static Ref<T> makeWithBook(DXBookInfo* book) {
        Ref<T> controller = makeController<T>();
        controller->initWithBook(book);
        return controller;
    }
    void initWithBook(DXBookInfo* book);

    DXBookInfo* book() const noexcept { return _book.get(); }
    // Dispatched, so a reader can extend it. Once: a second book is reported and ignored.
    void setBook(DXBookInfo* book) { obSend<void>(this, OB_SEL("setBook:"), book); }
    // The book record is the asset.
    Ref<OBObject> asset() override { return _book; }
    // 0 the book, 1 the directory; the base only keeps it.
    int64_t section() const noexcept { return _section; }
    void setSection_animated(int64_t section, bool animated) {
        obSend<void>(this, OB_SEL("setSection:animated:"), section, animated);
    }
    void setSection(int64_t section) { setSection_animated(section, false); }

    // --- The asset view controller ------------------------------------------------------
    // Opens at `location` when the opener set one, else at the resume location.
    void open(bool animated) override;
    void openToLocation_animated(OBObject* location, bool animated) override;
    void close(bool animated) override;
    // Stores the savable location as the book's reading location.
    void saveState() override;
    void assetViewControllerUpdateToolbars() override {}
    int64_t assetViewControllerWhitePointAdaptivityStyle() override { return 0; }
    std::string assetBookType() override { return _book ? _book->assetType() : std::string(); }
    Ref<OBObject> assetViewControllerDelegate() override { return _assetDelegate.lock(); }
    void setAssetViewControllerDelegate(OBObject* delegate) override { _assetDelegate = Weak<OBObject>(delegate); }
    Ref<OBObject> contentOpenAnimator() override { return _contentOpenAnimator; }
    void setContentOpenAnimator(Ref<OBObject> animator) override { _contentOpenAnimator = std::move(animator); }
    // Dispatched: the content controller is ready; the base tells the open animator, once, that the content
    // has loaded, and forgets it. A reader may let only the content it opens on through.
    void signalBookContentDidLoad(FLContentViewController* controller) {
        obSend<void>(this, OB_SEL("signalBookContentDidLoad:"), static_cast<OBObject*>(controller));
    }
    // The store's settings changed ("FLStoreEnabledChangedNotification"): whether the book ends with the
    // store's page may have changed with them, so the toolbars are updated.
    void storeChangedNotification(OBNotification* notification);
    static constexpr std::string_view kStoreEnabledChangedNotification = "FLStoreEnabledChangedNotification";
    // The reader is no view to open from: reported, and its own view answered.
    UXView* transitionContentView();
    bool transitionRightToLeft() const noexcept { return isRightToLeft(); }
    void transitionDidFinish(bool finished);
    bool hidesPageControlsOnOpen() const noexcept { return _hidesPageControlsOnOpen; }
    void setHidesPageControlsOnOpen(bool hides) { _hidesPageControlsOnOpen = hides; }
    double hidesPageControlsOnOpenDelay() const noexcept { return _hidesPageControlsOnOpenDelay; }
    void setHidesPageControlsOnOpenDelay(double delay) { _hidesPageControlsOnOpenDelay = delay; }

    // What the test driver hears last as the reader appears and disappears: "bookViewDidAppear:" and
    // "bookViewWillDisappear:".
    using TestDriverHook = std::function<void(std::string_view message, FLBookViewController* reader)>;
    static void setTestDriverHook(TestDriverHook hook);
    // What removes a closed book's text index from its registry (by default the text index class, by name).
    using TextIndexRemover = std::function<void(DXBookInfo*)>;
    static void setTextIndexRemover(TextIndexRemover remover);

    // --- Chrome --------------------------------------------------------------------------
    static constexpr double kControlsAnimationDuration = 0.2;
    static constexpr double kControlsSaveDelay = 1.0;
    // The user default keeping whether the controls were shown.
    static constexpr std::string_view kControlsVisibleKey = "FLControlsVisible";
    bool controlsVisible() const noexcept { return _controlsVisible; }
    void setControlsVisible(bool visible) { obSend<void>(this, OB_SEL("setControlsVisible:"), visible); }
    // Through the runtime, so an extension of the class is heard.
    void setControlsVisible_animated(bool visible, bool animated) {
        obSend<void>(this, OB_SEL("setControlsVisible:animated:"), visible, animated);
    }
    void impl_setControlsVisible_animated(bool visible, bool animated) {
        setControlsVisible_animated_completion(visible, animated, {});
    }
    void setControlsVisible_animated_completion(bool visible, bool animated, std::function<void(bool)> completion) {
        setControlsVisible_animated_animations_completion(visible, animated, {}, std::move(completion));
    }
    void setControlsVisible_animated_animations_completion(bool visible, bool animated, std::function<void()> animations,
                                                           std::function<void(bool)> completion) {
        obSend<void>(this, OB_SEL("setControlsVisible:animated:animations:completion:"), visible, animated,
                     std::move(animations), std::move(completion));
    }
    void toggleShowPageControls(OBObject* sender);
    // The thumbnail readers' own entry; here it flips the chrome as a tap does.
    void toggleControls(OBObject* sender) { obSend<void>(this, OB_SEL("toggleControls:"), sender); }
    void hidePageControls(OBObject*) { setControlsVisible_animated(false, true); }
    void cancelPendingHidePageControls();
    bool shouldSavePageControlVisibility() { return obSend<bool>(this, OB_SEL("shouldSavePageControlVisibility")); }
    bool isPreviewVisible() const noexcept { return _previewVisible; }

    // --- Toolbar actions ------------------------------------------------------------------
    // Once any popover has gone, the host closes the book (the reader closes itself without one).
    void showLibrary(OBObject* sender) { obSend<void>(this, OB_SEL("showLibrary:"), sender); }
    // The search screen, themed, with the last query, as an overlay from the sender (a button or an
    // item; the reader's view otherwise).
    void showSearch(OBObject* sender) { obSend<void>(this, OB_SEL("showSearch:"), sender); }
    // The brightness and audio popovers, found by name, as overlays from the sender.
    void showBrightness(OBObject* sender) { obSend<void>(this, OB_SEL("showBrightness:"), sender); }
    void showAudio(OBObject* sender) { obSend<void>(this, OB_SEL("showAudio:"), sender); }
    // Made once, found by name: the reader is its delegate, with this book and the pagination.
    UXViewController* searchViewController();

    // --- Read aloud ----------------------------------------------------------------------
    // -1 without media overlays, 1 while reading (paused or not), 0 otherwise.
    int64_t readAloudState() override;
    // 1 reads the pages shown from the reader's start item, 0 stops; an equal state does nothing.
    void setReadAloudState(int64_t state) override;
    // Stops reading and forgets the map and the loaded audio; with YES reading starts again on the pages
    // shown (after they changed under it), with NO it ends.
    void stopReadAloudAndReload(bool reload);
    // While other sound plays: the highlight goes, the queued item and page are cancelled, the screen may
    // sleep again. Resuming goes on where it paused.
    void pauseReadAloud();
    void resumeReadAloud();
    // Reads from the element's entry on the pages shown; an element not on them changes nothing.
    void contentView_didSelectMediaOverlayElement(FLContentViewController* controller, OBObject* element) override;
    // The page offset being read aloud, NotFound when none; what a page navigation controller's delegate
    // answers ("pageNavigationCurrentReadAloudPageOffset:").
    int64_t readAloudPageOffset() const;
    // The engine, made for a book with overlays on first use.
    FLReadAloudEngine* readAloudEngine();
    // Auto turn, kept in "ReadAloudAutoTurn".
    void setTurnState(int64_t state) override;
    static void registerReaderDefaults();
    // The read-aloud map of a range of pages (entries {"smil", "ordinal"}), from the reader's
    // "_prepareSmilMapOn:"; the map of the last range is kept until another range or a drop.
    const OBArray& smilMapOnPages(OBRange pages);
    void dropSmilMap() { _smilMap.reset(); }

    // The book's stored reading location becomes the resume location (as the book is set).
    void restoreSavedLocation() { obSend<void>(this, OB_SEL("restoreSavedLocation")); }
    // The reader's page navigation controller, which readers with pages set; the base only keeps it.
    FLPageNavigationViewController* pageNavigationViewController() const noexcept { return _pageNavigationViewController.get(); }
    void setPageNavigationViewController(FLPageNavigationViewController* controller) {
        _pageNavigationViewController = Ref(controller);
    }
    // 1 for a right-to-left page progression, else 0.
    int64_t pageProgressionDirection() const;
    // Two pages side by side; never in the base.
    bool hasSpreadPages() { return obSend<bool>(this, OB_SEL("hasSpreadPages")); }
    bool isLocationVisible(FLLocation* location) { return obSend<bool>(this, OB_SEL("isLocationVisible:"), location); }
    // A content controller of the location for reading, not a preview.
    Ref<FLContentViewController> contentViewControllerForLocation(FLLocation* location) {
        return contentViewControllerForLocation_isPreview(location, false);
    }

    // --- Automatic night mode ---------------------------------------------------------------
    // While the reader shows with automatic night mode on, it hears the light level: the shared
    // controller unless one is set.
    FLLightLevelController* lightLevelController() const;
    void setLightLevelController(FLLightLevelController* controller);
    bool isObservingLightLevel() const noexcept { return _observingLightLevel; }
    void enableAutoNightMode();
    void disableAutoNightMode();
    // Dispatched: in low light the night theme, back in normal light the theme shown before it;
    // nothing without a sensor or with automatic night mode off. Readers with styles replace it.
    void updateAppearanceFromLightLevelController(FLLightLevelController* controller) {
        obSend<void>(this, OB_SEL("_updateAppearanceFromLightLevelController:"), controller);
    }

    // --- Soundtrack -----------------------------------------------------------------------
    // The soundtrack of the pages shown (a path); none in the base.
    std::string currentSoundtrack() { return obSend<std::string>(this, OB_SEL("currentSoundtrack")); }
    // -1 without a soundtrack, 1 while it plays, 0 otherwise; 1 starts it, 0 stops it.
    int64_t trackState();
    virtual void setTrackState(int64_t state);
    // Loops the current soundtrack; stops when the pages have none.
    void playCurrentSoundtrack();
    // Pauses the soundtrack.
    void stopSoundtrack() { _soundtrack.pause(); }
    // Stops and forgets the track; with YES a soundtrack that was playing starts again, read afresh.
    void stopSoundtrackAndReload(bool reload);
    VXAVPlayer* soundtrackPlayer() const noexcept { return _soundtrack.player(); }

    Ref<FLLocation> currentLocation() { return obSend<Ref<FLLocation>>(this, OB_SEL("currentLocation")); }
    FLLocation* location() const noexcept { return _location.get(); }
    void setLocation(FLLocation* location) { _location = Ref(location); }
    Ref<FLLocation> resumeLocation();
    void setResumeLocation(FLLocation* location) { _resumeLocation = Ref(location); }
    // The current location, else the resume location; none for a negative ordinal.
    Ref<FLLocation> savableLocation();

    // --- Pages ---------------------------------------------------------------------
    int64_t pageCount() const noexcept { return _pageCount; }
    void setPageCount(int64_t count) { _pageCount = count; }
    // A sample, or a book the store has an end page for.
    bool wantsUpsellPage();
    // The highlight type of a selection, from the theme ("textHighlightType").
    int64_t selectionHighlightType() const noexcept { return _selectionHighlightType; }
    // The full book's purchase, from the end page: the host is asked to buy.
    void buy(OBObject* sender);
    int64_t upsellOrdinal();
    int64_t upsellPageNumber();
    // The first page shown is the upsell page.
    bool isShowingUpsellPage();
    Ref<FLDocument> documentForLocation(FLLocation* location);
    OBRange currentPages() { return obSend<OBRange>(this, OB_SEL("currentPages")); }
    // The base dismisses the popover and tells of the change; readers turn the page first.
    void turnToPageNumber_animated(int64_t pageNumber, bool animated) {
        obSend<void>(this, OB_SEL("turnToPageNumber:animated:"), pageNumber, animated);
    }
    void didChangeLocation() { obSend<void>(this, OB_SEL("didChangeLocation")); }
    // Turns, animated, to the sender's "pageNumber".
    void scrub(OBObject* sender) { obSend<void>(this, OB_SEL("scrub:"), sender); }
    void scrubValueChanged(OBObject*) {}
    bool turnPages_animated(int64_t count, bool animated) {
        return obSend<bool>(this, OB_SEL("turnPages:animated:"), count, animated);
    }

    // Made once: the store's own end page for a sample (found by name), else the web end page; it
    // reads this book at the upsell ordinal and reports to this reader.
    FLContentViewController* upsellContentViewController();
    // Each "progress" value of the pagination controller, on the main thread; nothing here.
    void updatePaginationProgress(double progress) {
        obSend<void>(this, OB_SEL("updatePaginationProgress:"), progress);
    }
    // A page location jumps there (recorded); any other becomes the reading place at its first page.
    void contentViewController_goToLocation(FLContentViewController* controller, FLLocation* location) override;
    // Back to the resume location.
    void resume(OBObject* sender) { obSend<void>(this, OB_SEL("resume:"), sender); }

    // --- Content loading -----------------------------------------------------------
    // Queued last, or second when high priority; the first in the queue is the one loading.
    void preloadContentController_highPriority(FLContentViewController* controller, bool highPriority);
    void cancelPreloadForContent(FLContentViewController* controller);
    const std::vector<Ref<FLContentViewController>>& loadQueue() const noexcept { return _loadQueue; }
    // Dispatched, so that the readers' own handling is reached from the content controllers too: read aloud
    // hears it, then the content-loaded signal (`signalBookContentDidLoad:`).
    void contentViewReady(FLContentViewController* controller) final {
        obSend<void>(this, OB_SEL("contentViewReady:"), controller);
    }

    // --- Navigation ----------------------------------------------------------------
    // Made on first use, and only for a book that keeps a jump history.
    FLNavigationHistory* navigationHistory();
    void recordJumpLocation(FLLocation* location) { obSend<void>(this, OB_SEL("recordJumpLocation:"), location); }
    void recordedJumpToLocation_animated(FLLocation* location, bool animated);
    void jumpToLocation_animated(FLLocation* location, bool animated) {
        obSend<void>(this, OB_SEL("jumpToLocation:animated:"), location, animated);
    }
    void jumpBackAnimated(bool animated);
    void jumpAheadAnimated(bool animated);
    // A location in a non-linear document opens as a preview of it.
    void showPreviewForLocation(FLLocation* location) {
        obSend<void>(this, OB_SEL("showPreviewForLocation:"), location);
    }

    // --- Pagination (made by the registered factory; none until one is registered) ---
    using PaginationFactory = std::function<Ref<OBObject>(DXBookInfo*)>;
    static void setPaginationControllerFactory(PaginationFactory factory);
    static bool hasPaginationControllerFactory();
    // The app's maker: FLPaginationController found by name (the readers come before the pagination), which
    // picks the factory of the book's content type; none when it is not in the program.
    static Ref<OBObject> newPaginationControllerByName(DXBookInfo* book);
    OBObject* paginationController();
    // The pagination made so far; asking makes none.
    OBObject* existingPaginationController() const noexcept { return _paginationController.get(); }
    // A 1-based page number the pages know; NotFound and numbers outside 1…pageCount are not.
    bool isKnownPageNumber(int64_t pageNumber) const;
    // The pagination controller takes the jump history and repaginates with the reader's style and geometry.
    void paginationUpdateRequired() { obSend<void>(this, OB_SEL("paginationUpdateRequired")); }
    // What the reader paginates with; none here, so the base reader asks for no repagination.
    Ref<OBObject> paginationStyle() { return obSend<Ref<OBObject>>(this, OB_SEL("paginationStyle")); }
    Ref<OBObject> paginationGeometry() { return obSend<Ref<OBObject>>(this, OB_SEL("paginationGeometry")); }
    // The chapter's title at a page the pages know, else empty.
    std::string titleForChapterAtPageNumber(int64_t pageNumber);
    // History entries at the upsell ordinal take the upsell page's new number under the current pagination.
    void fixupNavigationHistoryForUpsellPageNumber(int64_t pageNumber);
    // Reloads the loaded content controllers and goes back to the place shown before.
    void forceReload();
    Ref<FLLocation> pageLocationForPageNumber(int64_t pageNumber);
    // The whole-book page of a location; a place inside a document is on its own page of it where the reader knows it.
    int64_t pageNumberForLocation(FLLocation* location);
    // The document page a place inside it is laid out on, where a loaded view of the document tells; none in the base.
    Ref<FLLocation> pageLocationForLocation(FLLocation* location) {
        return obSend<Ref<FLLocation>>(this, OB_SEL("pageLocationForLocation:"), location);
    }
    // None in the base.
    std::string pageTitleForPageNumber(int64_t pageNumber) {
        return obSend<std::string>(this, OB_SEL("pageTitleForPageNumber:"), pageNumber);
    }
    // The page's own title, else its number, else the missing-data mark.
    std::string directoryContent_pageTitleForPageNumber(OBObject* directory, int64_t pageNumber);
    int64_t directoryContent_pageNumberForLocation(OBObject* directory, FLLocation* location);
    Ref<FLLocation> directoryContent_locationForPageNumber(OBObject* directory, int64_t pageNumber);

    // --- The directory and the table of contents ---------------------------------------------
    // A location picked in the directory: a recorded jump (animated when animations are on), then
    // back to the content; a non-linear document opens as a preview over the directory.
    void directoryContent_didSelectLocation(OBObject* directory, FLLocation* location) {
        obSend<void>(this, OB_SEL("directoryContent:didSelectLocation:"), directory, location);
    }
    Ref<UXViewController> directoryContent_previewViewControllerForLocation(OBObject*, FLLocation*) { return nullptr; }
    void directoryContent_wantsToCommitPreviewController_forLocation(OBObject*, UXViewController*, FLLocation*) {}
    // The place of an entry's href (path and fragment from the book's root).
    Ref<FLLocation> locationForChapter(FLNavigationInfo* chapter);
    void tocViewController_didSelectChapter(OBObject* toc, FLNavigationInfo* chapter);
    // A preview content controller of the place, inside a plain view controller.
    Ref<UXViewController> tocViewController_previewViewControllerForChapter(OBObject* toc, FLNavigationInfo* chapter);
    Ref<UXViewController> tocViewController_previewViewControllerForAnnotation(OBObject* toc, DXAnnotation* annotation);
    // Goes there without animation.
    void tocViewController_commitPreviewViewController_forChapter(OBObject* toc, UXViewController* preview,
                                                                 FLNavigationInfo* chapter);
    void tocViewController_commitPreviewViewController_forAnnotation(OBObject* toc, UXViewController* preview,
                                                                    DXAnnotation* annotation);
    // The first page's title, else its number, else the missing-data mark.
    std::string tocViewController_pageTitleForChapter(OBObject* toc, FLNavigationInfo* chapter);
    // The page's title, else its number; empty while the page is not known.
    std::string tocViewController_pageTitleForAnnotation(OBObject* toc, DXAnnotation* annotation);
    // The whole-book page an annotation starts on: where a loaded view of its document lays it, else where the
    // book's pagination recorded it, else its document's first page.
    int64_t pageNumberForAnnotation(DXAnnotation* annotation);
    int64_t tocViewController_pageNumberForAnnotation(OBObject*, DXAnnotation* annotation) { return pageNumberForAnnotation(annotation); }
    std::string tocViewController_chapterTitleForAnnotation(OBObject* toc, DXAnnotation* annotation);
    // The chapter's first page, NotFound while it is not known.
    int64_t tocViewController_pageNumberForChapter(OBObject* toc, FLNavigationInfo* chapter);
    std::string tocViewControllerTocIdCssRules(OBObject* toc);
    Ref<FLLocation> tocViewControllerCurrentLocation(OBObject*) { return tocCurrentLocation(); }
    // Where the table of contents marks the reader: the current location, else the resume location.
    Ref<FLLocation> tocCurrentLocation() { return obSend<Ref<FLLocation>>(this, OB_SEL("tocCurrentLocation")); }
    // A preview content controller of the place inside a plain view controller; none without one.
    Ref<UXViewController> wrappedPreviewForLocation(FLLocation* location);

    // --- Alerts, look-up and the status bar ------------------------------------------------------
    // An action sheet's popover points at the rectangle of the content, in this view, from any side.
    void contentViewController_showAlertController_fromRect_animated(FLContentViewController* controller,
                                                                    UXAlertController* alert, GFRect rect,
                                                                    bool animated) override;
    // Once any popover has gone, the dictionary for the text in a popover from the view.
    void showLookupForString_fromView(const std::string& text, UXView* view) override;
    // Handed on to the host when it answers it.
    void assetViewController_fadeStatusBar(OBObject* controller, bool fade);
    // A content controller that could not load: its error reaches contentFailedToLoadWithError:.
    void contentViewFailedToLoad_error(FLContentViewController* controller, OBError* error) override;
    void contentFailedToLoadWithError(OBError* error);

    // --- Links -----------------------------------------------------------------------
    // Book documents open inside the book; web and mail addresses go to the presenting flow;
    // anything else is dropped.
    void contentViewController_goToURL(FLContentViewController* controller, OBURL* url) override;
    // The path from the book's root of a URL naming one of its documents, else none.
    std::optional<std::string> bookPathForURL(OBURL* url);
    bool isTableOfContentsURL(OBURL* url);
    static bool isPresentableURL(OBURL* url);
    static bool isWebURL(OBURL* url);
    // Where web and mail addresses go: the application's opener unless a host sets another.
    using URLPresenter = std::function<void(OBURL*)>;
    static void setURLPresenter(URLPresenter presenter);
    void goToPath_fragment_animated(const std::string& path, const std::string& fragment, bool animated) {
        obSend<void>(this, OB_SEL("goToPath:fragment:animated:"), path, fragment, animated);
    }
    void showTOC(OBObject* sender) { obSend<void>(this, OB_SEL("showTOC:"), sender); }

    // --- Annotations -------------------------------------------------------------------
    // A new annotation in the user's default style; none without a location.
    Ref<DXAnnotation> addAnnotation_location_selectedText_representativeText(int32_t type, FLLocation* location,
                                                                          const std::string& selectedText,
                                                                          const std::string& representativeText);
    // Moves the annotation to the new location and texts, dated now, keeping its style; nothing without a location.
    void expandAnnotation_location_selectedText_representativeText(DXAnnotation* annotation, FLLocation* location,
                                                                   const std::string& selectedText,
                                                                   const std::string& representativeText);
    // The colour editor over the annotation's rectangle in the content, reporting to this reader.
    void contentViewController_showHighlightingMenuForAnnotation(FLContentViewController* controller,
                                                                 DXAnnotation* annotation) override;
    UXViewController* colorEditor() const noexcept { return _colorEditor.get(); }
    // A full-screen editor of the note: editing at once when the note is empty, dimmed when the theme inverts content.
    Ref<UXViewController> fullScreenNoteEditorForAnnotation(DXAnnotation* annotation);
    // Presents the full-screen note editor once any popover showing has gone.
    void showNoteEditorForAnnotation(DXAnnotation* annotation);
    void contentViewController_showNoteForAnnotation(FLContentViewController*, DXAnnotation* annotation) override {
        showNoteEditorForAnnotation(annotation);
    }
    // The note editor showing now, if any.
    OBObject* noteEditor() const noexcept { return _noteEditor.get(); }

    // --- What the colour and note editors report ---------------------------------------------
    // A new colour: the annotation takes the theme's style, saved.
    void editorController_setTheme_forAnnotation(DXHighlightColorEditorController* editor, DXAnnotationTheme* theme,
                                                 DXAnnotation* annotation) override;
    void editorController_deleteAnnotation(DXHighlightColorEditorController* editor, DXAnnotation* annotation) override;
    // The note popover over the same rectangle.
    void editorController_editNote(DXHighlightColorEditorController* editor, DXAnnotation* annotation) override;
    void editorController_showEditMenuForAnnotation(DXHighlightColorEditorController*, DXAnnotation*) override {}
    void editorController_editedAnnotation_toText(OBObject* editor, DXAnnotation* annotation,
                                                  const std::string& text) override;
    // The reader clears its selection before an editor shows, and forgets an editor once it hid.
    void willShowAnnotationEditor(OBObject* editor) override {
        obSend<void>(this, OB_SEL("willShowAnnotationEditor:"), editor);
    }
    void willHideAnnotationEditor(OBObject* editor) override {
        obSend<void>(this, OB_SEL("willHideAnnotationEditor:"), editor);
    }
    void didHideAnnotationEditor(OBObject* editor) override {
        obSend<void>(this, OB_SEL("didHideAnnotationEditor:"), editor);
    }
    // The font of the passage in the full-screen note editor: the system font at 16 points here.
    Ref<UXFont> noteEditorHighlightedTextFont() { return obSend<Ref<UXFont>>(this, OB_SEL("noteEditorHighlightedTextFont")); }
    // Every content controller's selection, and any highlighting under way, goes.
    void clearSelection() { obSend<void>(this, OB_SEL("clearSelection")); }
    void clearCurrentHighlighting() { obSend<void>(this, OB_SEL("clearCurrentHighlighting")); }
    // Whether some content controller shows highlighted text.
    bool hasHighlightedText() { return obSend<bool>(this, OB_SEL("hasHighlightedText")); }
    // Stops the media playing in every content controller.
    void stopPlayingMedia(OBObject* sender) { obSend<void>(this, OB_SEL("stopPlayingMedia:"), sender); }
    // "FLDefaultHighlightColor" when it is an annotation style, else yellow.
    static int32_t defaultHighlightStyle();
    // "FLDefaultUnderlineState" when it is a boolean, else NO.
    static bool defaultUnderlineState();

    // --- Page bookmarks --------------------------------------------------------------------
    // The book's page bookmarks in reading order, kept current; none without an annotation store.
    OBFetchedResultsController* pageBookmarksFRC();
    // The page bookmarks whose place is on the pages shown.
    std::vector<Ref<DXAnnotation>> visiblePageBookmarks();
    // Marks the place shown; nothing when it is marked already or is no page of the book.
    void bookmarkPage(OBObject* sender) { obSend<void>(this, OB_SEL("bookmarkPage:"), sender); }
    // Removes every bookmark on the pages shown.
    void unbookmarkPage(OBObject* sender) { obSend<void>(this, OB_SEL("unbookmarkPage:"), sender); }
    void toggleBookmark(OBObject* sender);

    // --- Search --------------------------------------------------------------------------
    // 100 here; a negative limit means none.
    int64_t searchStringLengthLimit() { return obSend<int64_t>(this, OB_SEL("searchStringLengthLimit")); }
    // At most `limit` UTF-16 units, cut between characters.
    static std::string cutSearchString(const std::string& query, int64_t limit);
    const std::string& searchQuery() const noexcept { return _searchQuery; }
    void searchForString(const std::string& query) override;

    // --- Content controllers -------------------------------------------------------------
    // Keyed by any value object (an ordinal number, a page location) by equality and hash.
    struct KeyHash {
        size_t operator()(const Ref<OBObject>& key) const { return key ? key->hash() : 0; }
    };
    struct KeyEqual {
        bool operator()(const Ref<OBObject>& a, const Ref<OBObject>& b) const {
            return a == b || (a && b && a->isEqual(b.get()));
        }
    };
    using ContentMap = std::unordered_map<Ref<OBObject>, Ref<FLContentViewController>, KeyHash, KeyEqual>;
    ContentMap& contentViewControllers() noexcept { return _contentViewControllers; }

    // --- Search (as the search screen's delegate) -----------------------------------------
    OBObject* searchResult() const noexcept { return _searchResult.get(); }
    void setSearchResult(OBObject* result) { _searchResult = Ref(result); }
    void highlightSearchResult(OBObject* result) { obSend<void>(this, OB_SEL("highlightSearchResult:"), result); }
    // Forgets the result and clears every content controller's search location.
    void clearSearchResult();
    bool isLocationOnVisiblePages(FLLocation* location) {
        return obSend<bool>(this, OB_SEL("isLocationOnVisiblePages:"), location);
    }
    // Whether a revealed result jumps even when it is on the pages shown; NO here.
    bool forcesSearchJump() { return obSend<bool>(this, OB_SEL("forcesSearchJump")); }
    // Jumps (recorded) to the result unless it is shown and no jump is forced, highlights it and
    // hides the search overlay.
    void searchViewController_revealSearchResult_animated(UXViewController* search, OBObject* result, bool animated);
    void searchViewController_turnToLocation_animated(UXViewController* search, FLLocation* location, bool animated);
    // Turns to a page the pages know and hides the overlay.
    void searchViewController_turnToPageNumber_animated(UXViewController* search, int64_t pageNumber, bool animated);
    Ref<UXViewController> searchViewController_previewViewControllerForLocation(UXViewController*, FLLocation* location) {
        return wrappedPreviewForLocation(location);
    }
    Ref<UXViewController> searchViewController_previewViewControllerForPageNumber(UXViewController*, int64_t pageNumber) {
        return wrappedPreviewForLocation(pageLocationForPageNumber(pageNumber).get());
    }
    // The search screen's size changes; once one has ended, the reader repaginates when the screen says
    // such a change needs it ("sizeChangesRequireBookRepagination").
    void searchViewController_willTransitionToSize(UXViewController* search, GFSize size) {
        obSend<void>(this, OB_SEL("searchViewController:willTransitionToSize:"), search, size);
    }
    void searchViewController_didTransitionToSize(UXViewController* search, GFSize size) {
        obSend<void>(this, OB_SEL("searchViewController:didTransitionToSize:"), search, size);
    }

    // --- Previews and footnotes ---------------------------------------------------------------
    // Hides the controls, closes an open preview, and shows the resource over the pages in the
    // page's background colour.
    void showPreviewForResource_atLocation(const OBValue& resource, FLLocation* location);
    FLPreviewController* preview() const noexcept { return _preview.get(); }
    // The TOC for its URL, a content controller for a book document, a web preview for a web
    // address; none otherwise.
    Ref<UXViewController> contentViewController_previewViewControllerForURL(FLContentViewController* controller,
                                                                            OBURL* url) override;
    Ref<FLContentViewController> contentViewControllerForLocation_isPreview(FLLocation* location, bool isPreview) {
        return obSend<Ref<FLContentViewController>>(this, OB_SEL("contentViewControllerForLocation:isPreview:"),
                                                    location, isPreview);
    }
    Ref<FLFootnoteViewController> footnoteViewControllerWithTitle_forNode_withUserStylesheet(
        const std::string& title, OBObject* node, const std::string& userStylesheet);
    FLFootnoteViewController* footnoteController() const noexcept { return _footnoteController.get(); }
    void showFootnoteInContentViewController_title_andElement_fromView_withUserStylesheet(
        FLContentViewController* controller, const std::string& title, OBObject* element, UXView* view,
        const std::string& userStylesheet) override;

    // --- Sharing ------------------------------------------------------------------------------
    // The completion hears the activity chosen and whether it completed.
    using ShareCompletion = std::function<void(const std::string& activityType, bool completed)>;
    // The book when no annotations are given, else their texts, through the share sheet at the rectangle.
    void shareAnnotations_fromRect_inView_excerpt_completion(const std::vector<Ref<DXAnnotation>>& annotations, GFRect rect,
                                                             UXView* view, bool excerpt, ShareCompletion completion);
    void contentViewController_shareAnnotation_completion(FLContentViewController* controller, DXAnnotation* annotation,
                                                         std::function<void(bool)> completion) override;
    bool isAnnotationSharingSupportedForContentViewController(FLContentViewController*) { return true; }
    // What share items ask of a book (activity type, property key): its store identifier, title, author,
    // language, genre, identifiers and publisher, and its store address; none once the book is gone.
    using PropertySource = std::function<OBValue(const std::string& activityType, const std::string& key)>;
    static PropertySource propertySourceFromBook(DXBookInfo* book);
    // Presents a sheet as a popover at the rectangle of the view, once any popover showing has gone.
    void presentActivitySheet_fromRect_inView(UXViewController* sheet, GFRect rect, UXView* view);
    // The share and print actions of the toolbar, made on first use; dispatched, so a reader offers its own
    // (or none).
    FLActionController* actionController() { return obSend<FLActionController*>(this, OB_SEL("actionController")); }
    // The share sheet showing now, if any.
    UXViewController* shareSheet() const { return _shareSheet.lock().get(); }

    static void obRegister(OBRegistry&);

private:
    void contentDidFinish(OBNotification* notification);
    void removeFromLoadQueue(FLContentViewController* controller);
    void recordLocation(FLLocation* location);

    Ref<FLLocation> impl_currentLocation() { return nullptr; }
    FLActionController* impl_actionController();
    OBRange impl_currentPages() { return OBMakeRange(0, 0); }
    bool impl_turnPages_animated(int64_t, bool) { return false; }
    void impl_turnToPageNumber_animated(int64_t, bool);
    // Sent through the runtime, so the accessibility layer's categories reach every caller.
    void impl_scrub(OBObject* sender);
    void impl_resume(OBObject* sender);
    void impl_directoryContent_didSelectLocation(OBObject* directory, FLLocation* location);
    void impl_tocViewController_didSelectChapter(OBObject* toc, FLNavigationInfo* chapter);
    void impl_goToPath_fragment_animated(const std::string& path, const std::string& fragment, bool animated);
    void impl_setControlsVisible(bool visible) { setControlsVisible_animated(visible, false); }
    void impl_setControlsVisible_animated_animations_completion(bool visible, bool animated, std::function<void()> animations,
                                                                std::function<void(bool)> completion);
    void impl_didChangeLocation() {
        if (_readAloud) _readAloud->pagesDidChange();
    }
    void impl_updatePaginationProgress(double) {}
    void observePaginationProgress();
    void impl_recordJumpLocation(FLLocation* location) { recordLocation(location); }
    void impl_jumpToLocation_animated(FLLocation*, bool) {}
    void impl_showPreviewForLocation(FLLocation* location);
    Ref<FLContentViewController> impl_contentViewControllerForLocation_isPreview(FLLocation*, bool) { return nullptr; }
    Ref<UXColor> backgroundColorForLocation(FLLocation* location);
    void impl_setSection_animated(int64_t section, bool) { _section = section; }
    void impl_viewDidAppear(bool animated);
    void impl_viewWillDisappear(bool animated);
    void impl_updateAppearanceFromLightLevelController(FLLightLevelController* controller);
    bool impl_prefersStatusBarHidden() { return !_controlsVisible; }
    bool impl_yes() { return true; }
    bool impl_no() { return false; }
    bool impl_isLocationOnVisiblePages(FLLocation* location);
    Ref<FLLocation> impl_pageLocationForLocation(FLLocation*) { return nullptr; }
    void impl_highlightSearchResult(OBObject*) {}
    void saveControlsVisibility();
    void impl_bookmarkPage(OBObject* sender);
    // The annotation views' page theme of the reader's theme, and the colours of an annotation's style in it.
    int32_t annotationPageTheme();
    Ref<DXAnnotationTheme> annotationColours(DXAnnotation* annotation);
    void impl_toggleControls(OBObject* sender) { toggleShowPageControls(sender); }
    void impl_paginationUpdateRequired();
    Ref<OBObject> impl_none() { return nullptr; }
    void impl_unbookmarkPage(OBObject* sender);
    void saveAnnotations();
    // Keeps the location in the book's reading-location annotation; nothing for none or a negative ordinal.
    void storeReadingLocation(FLLocation* location);
    std::string impl_pageTitleForPageNumber(int64_t) { return {}; }
    void impl_showTOC(OBObject*);
    void impl_willShowAnnotationEditor(OBObject*) { clearSelection(); }
    void impl_didHideAnnotationEditor(OBObject* editor);
    void impl_willHideAnnotationEditor(OBObject*) {}
    Ref<UXFont> impl_noteEditorHighlightedTextFont();
    void impl_clearSelection();
    void impl_clearCurrentHighlighting();
    bool impl_hasHighlightedText();
    void impl_stopPlayingMedia(OBObject* sender);
    void impl_themeDidChange();
    // The store's own report that it has an end page for this book.
    bool storeHasUpsellPage();
    Ref<FLLocation> impl_tocCurrentLocation();
    void impl_restoreSavedLocation();
    void impl_setBook(DXBookInfo* book);
    void impl_storeChangedNotification(OBNotification*) { obSend<void>(this, OB_SEL("assetViewControllerUpdateToolbars")); }
    void impl_signalBookContentDidLoad(OBObject*);
    void impl_contentViewReady(FLContentViewController* controller);
    void applicationDidEnterBackground(OBNotification*) { saveState(); }
    OBObject* createPaginationControllerIfNeeded() { return paginationController(); }
    bool impl_isLocationVisible(FLLocation*) { return false; }
    // The read-aloud engine's hooks over the pages; readers with pages fill them.
    OBArray impl_prepareSmilMapOn(OBRange) { return {}; }
    int64_t impl_itemIndexForCurrentPage() { return 0; }
    void impl_contentHook(FLContentViewController*) {}
    void impl_focusOnPage(int64_t) {}
    void impl_nextPageHint(bool) {}
    std::string impl_noSoundtrack() { return {}; }
    void impl_showLibrary(OBObject* sender);
    void impl_showSearch(OBObject* sender);
    void impl_showBrightness(OBObject* sender) { showNamedPopover("FLBrightnessController", sender); }
    void impl_showAudio(OBObject* sender) { showNamedPopover("FLAudioController", sender); }
    void impl_searchWillTransitionToSize(UXViewController*, GFSize) {}
    void impl_searchDidTransitionToSize(UXViewController* search, GFSize);
    // A controller of another subsystem, made by name on first use and kept, themed and shown from the sender.
    void showNamedPopover(std::string_view className, OBObject* sender);
    // An overlay from the sender: a bar item, a view, else the reader's view; in the theme's popover colour.
    void showOverlayFromSender(UXViewController* controller, OBObject* sender, bool popoverOnPhone);
    void impl_contentFailedToLoadWithError(OBError* error);
    // Whether a recorded jump there opens a preview in place of the jump.
    bool opensAsPreview(FLLocation* location);
    // An anchor-path location of a path with its fragment, at its document's ordinal when one is found.
    Ref<FLAnchorPathLocation> locationForBookPath(const std::string& pathWithFragment);
    // The store's end page buys through this reader, priced by the host's product profile.
    void giveStorePageItsBuyer(FLContentViewController* page);
    int64_t impl_searchStringLengthLimit() { return 100; }

    // Declared first, so that it outlives the record it holds.
    Ref<OBManagedObjectContext> _bookContext;
    Ref<DXBookInfo> _book;
    Ref<FLLocation> _location;
    Ref<FLLocation> _resumeLocation;
    int64_t _pageCount = NotFound;
    std::vector<Ref<FLContentViewController>> _loadQueue;
    Ref<FLNavigationHistory> _navigationHistory;
    Ref<OBObject> _paginationController;
    Ref<OBFetchedResultsController> _pageBookmarksFRC;
    Ref<OBObject> _progressObservation;
    Ref<FLContentViewController> _upsellContentViewController;
    std::string _searchQuery;
    Ref<OBObject> _searchResult;
    Ref<FLPreviewController> _preview;
    Ref<UXViewController> _searchViewController;
    Ref<FLPageNavigationViewController> _pageNavigationViewController;
    Ref<FLReadAloudEngine> _readAloud;
    FLSoundtrackPlayer _soundtrack;
    Ref<FLLightLevelController> _lightLevelController;
    Ref<VXTheme> _themeBeforeAutoNight;
    bool _observingLightLevel = false;
    std::unordered_map<std::string, Ref<UXViewController>> _namedPopovers;
    Weak<UXViewController> _shareSheet;
    Ref<FLActionController> _actionController;
    Ref<FLFootnoteViewController> _footnoteController;
    Ref<UXViewController> _colorEditor;
    Ref<OBObject> _noteEditor;
    ContentMap _contentViewControllers;
    int64_t _section = 0;
    int64_t _selectionHighlightType = 0;
    Weak<OBObject> _assetDelegate;
    Ref<OBObject> _contentOpenAnimator;
    bool _hidesPageControlsOnOpen = false;
    double _hidesPageControlsOnOpenDelay = 0;
    bool _controlsVisible = true;
    bool _previewVisible = false;
    bool _reading = false;
    struct SmilMap {
        OBRange pages;
        OBArray entries;
    };
    std::optional<SmilMap> _smilMap;

    // What the read-aloud engine asks of the reader.
    OBRange readAloudPages() override { return currentPages(); }
    OBArray readAloudMap(OBRange pages) override { return smilMapOnPages(pages); }
    int64_t readAloudStartIndex() override;
    std::vector<Ref<FLContentViewController>> readAloudContentControllers(const std::vector<int64_t>& ordinals) override;
    void readAloudPageHook(FLReadAloudPageHook hook, FLContentViewController* controller) override;
    void readAloudFocusOnPage(int64_t pageNumber) override;
    void readAloudNextPageHint(bool lift) override;
    bool readAloudTurnPage() override { return turnPages_animated(1, true); }
    bool readAloudIsManualCurlInProgress() override { return obSend<bool>(this, OB_SEL("_isManualCurlInProgress")); }
    void readAloudStateChanged(bool reading) override { _reading = reading; }
    std::string readAloudBookFolder() override { return _book ? _book->bookBundlePath() : std::string(); }
    Ref<OBTimer> _hideTimer;
    Ref<OBTimer> _saveTimer;
};
