#pragma once
// The reader of reflowable EPUB books, on the reader shell's base reader. It
// keeps the reading layout ("FLEpubLayout"), the night-style memory, the page
// theme of the appearance style, its layout configurations and content style,
// the chrome's views (header and footer with four toolbars, page labels,
// scrubber), size transitions and the keyboard. Every spine document shows in
// a chapter content controller of its own, made, dressed and cached by
// document ordinal, with the end-of-sample page after the last document.

#include "FLFlowingBookPlistConfiguration.h"

#include "FLHTMLContentViewController.h"

#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/bookweb/ContentStyle.h"
#include "app/reader/pageturning/DXAssetSharingConnectionClient.h"
#include "app/reader/pageturning/DXAssetSharingConnectionServer.h"
#include "app/reader/pageturning/FLPageTurningViewControllerDelegate.h"
#include "app/reader/shell/book/FLBookViewController.h"
#include "platform/ui/UXPageViewControllerDataSource.h"
#include "platform/ui/UXPageViewControllerDelegate.h"
#include "platform/ui/UXPopoverPresentationController.h"
#include "platform/ui/UXGestureRecognizerDelegate.h"

#include "platform/core/OBValue.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

class FLDocument;
class FLHistoryEntity;
class FLEPubContentViewController;
class FLPageTurningViewController;
class FLScrubberCalloutView;
class FLScrubberControl;
class FLToolbarButton;
class OBKeyValueObservation;
class UXBarButtonItem;
class UXButton;
class UXFont;
template <class C>
class OBClassBuilder;
class UXImage;
class UXKeyCommand;
class UXImage;
class UXLabel;
class UXTapGestureRecognizer;
class VXPerformSelectorProxy;
class VXTheme;
class VXToolbar;
class VXTransition;

inline constexpr std::string_view FLEpubLayoutKey = "FLEpubLayout";
inline constexpr std::string_view FLStyleBeforeAutoNightKey = "styleBeforeAutoNight";
inline constexpr std::string_view FLDefaultAppearanceStyleKey = "FLDefaultAppearanceStyle";
inline constexpr std::string_view FLPageBookViewControllerShowPhysicalPagesKey = "FLPageBookViewControllerShowPhysicalPages";
inline constexpr std::string_view DXAssetAppearanceDidChangeNotification = "DXAssetAppearanceDidChangeNotification";
// The interface file of the veil laid over the pages while an author preview syncs; its card has tag 1.
inline constexpr std::string_view DXProofingVeilNibName = "DXProofingVeil";

// The reader's root view: it marks the view and has nothing of its own.
class FLFlowingBookViewControllerView : public UXView {
public:
    static void obRegister(OBRegistry&);
};

class FLFlowingBookViewController : public FLBookViewController,
                                    public FLPageTurningViewControllerDelegate,
                                    public DXAssetSharingConnectionClient,
                                    public UXPageViewControllerDataSource,
                                    public UXPageViewControllerDelegate,
                                    public UXGestureRecognizerDelegate {
public:
    // Reading layouts.
    enum : uint64_t { LayoutPaged = 1, LayoutVerticalScroll = 2, LayoutHorizontalScroll = 3 };
    // Appearance styles; 4 as the pending style means no change under way.
    enum : int64_t { StyleWhite = 0, StyleSepia = 1, StyleGray = 2, StyleNight = 3, StyleNone = 4 };
    // The spine locations of a page-turning controller.
    enum : int64_t { SpineLocationMin = 1, SpineLocationMid = 2, SpineLocationMax = 3 };

    static Ref<FLFlowingBookViewController> makeWithBook(DXBookInfo* book) {
        return FLBookViewController::makeWithBook<FLFlowingBookViewController>(book);
    }
    ~FLFlowingBookViewController() override;

    // The registered defaults; then every page theme is offered to the style sheets.
    static void initialize();
    // The veil over a reader while its book is synced from the authoring host: the first object of the
    // "DXProofingVeil" interface file, over the whole view, its card (tag 1) rounded and shadowed; none
    // when the file gives nothing or the view is not loaded. The picture-book reader shows the same one.
    static Ref<UXView> addProofingVeilToView(UXViewController* owner);
    // Number to page theme: 0 white, 1 sepia, 2 gray, 3 night.
    static const OBDictionary& themeMap();
    static Ref<VXTheme> themeForStyle(int64_t style);
    // The application's text for a key, else the reader's own English one, else the key.
    static std::string localizedString(std::string_view key);
    // The pagination controller's "newPaginationControllerForBook:", found by name (none until its
    // library is linked); the base reader's pagination factory.
    static Ref<OBObject> newPaginationControllerByName(DXBookInfo* book);

    // --- State ---------------------------------------------------------------------------------
    uint64_t layout() const noexcept { return _layout; }
    // A new layout also reaches the reading-mode trait; once the view is loaded it is stored, installs
    // its page controller and shows the same place again.
    void setLayout(uint64_t layout);
    void appearanceViewController_didChangeLayout(OBObject*, int64_t layout) { setLayout(uint64_t(layout)); }
    // Once the view is loaded the traits carry the reading mode of the layout.
    Ref<UXTraitCollection> traitCollection() const override;
    // The stored "FLDefaultAppearanceStyle", 0 to 3.
    int64_t appearanceStyle() const;
    int64_t pendingAppearanceStyle() const noexcept { return _pendingAppearanceStyle; }
    void setPendingAppearanceStyle(int64_t style) { _pendingAppearanceStyle = style; }
    int64_t styleBeforeAutoNight() const noexcept { return _styleBeforeAutoNight; }

    // --- The appearance popover's delegate -----------------------------------------------------------
    // Stores a style (0 to 3) and tells the popover; a style that is not night is the one automatic
    // night mode returns to.
    void setAppearanceStyle(int64_t style);
    // Stores it and, when its theme is not the current one, shows the theme under a fading snapshot.
    void applyAppearanceStyle(int64_t style) { obSend<void>(this, OB_SEL("applyAppearanceStyle:"), style); }
    void appearanceViewController_willChangeTheme(OBObject*, int64_t style) { _pendingAppearanceStyle = style; }
    // While a theme change fades, a new style waits for its end (or the next location change).
    void appearanceViewController_didChangeTheme(OBObject*, int64_t style);
    void appearanceViewController_didChangeAutoNightMode(OBObject*, bool on);
    bool autoNightModeForAppearanceViewController(OBObject*) { return VXTheme::isAutoNightModeEnabled(); }
    // The book's language; for Chinese books the code of its scripts ("zh_BOTH", "zh_HANS", "zh_HANT"),
    // "zh_PENDING" while the first page's text is still being read.
    std::string languageCodeForAppearanceViewController(OBObject* appearance);
    // 0 the document's own text, 1 traditional to simplified, 2 simplified to traditional, on the pages shown.
    void translateContentForScript(int64_t script);
    std::optional<int64_t> queuedAppearanceStyle() const noexcept { return _queuedAppearanceStyle; }
    void applyQueuedAppearanceStyle();
    // The document's orthography, merged into the book's, while both are still stored.
    static void mergeOrthography(DXBookInfo* book, FLDocument* document, const FLHTMLContentViewController::Orthography& found);
    bool bypassRepagination() const noexcept { return _bypassRepagination; }
    void setBypassRepagination(bool bypass) { _bypassRepagination = bypass; }
    // A movie of the page playing full screen: whatever the reader presents goes, and the reader coming
    // back from it keeps its page.
    bool movieIsFullscreen() const noexcept { return _movieIsFullscreen; }
    void setMovieIsFullscreen(bool fullscreen) { _movieIsFullscreen = fullscreen; }
    void contentViewControllerDidEnterFullscreen(FLContentViewController* controller);
    void contentViewControllerDidExitFullscreen(FLContentViewController*) { _movieIsFullscreen = false; }
    bool isRotating() const noexcept { return _isRotating; }
    void setIsRotating(bool rotating) { _isRotating = rotating; }
    GFSize sizeAfterLastLayout() const noexcept { return _sizeAfterLastLayout; }
    void setSizeAfterLastLayout(GFSize size) { _sizeAfterLastLayout = size; }
    FLLocation* rotateLocation() const noexcept { return _rotateLocation.get(); }
    void setRotateLocation(FLLocation* location) { _rotateLocation = Ref(location); }
    FLLocation* styleChangeSavedLocation() const noexcept { return _styleChangeSavedLocation.get(); }
    void setStyleChangeSavedLocation(FLLocation* location) { _styleChangeSavedLocation = Ref(location); }
    FLLocation* modalRestoreLocation() const noexcept { return _modalRestoreLocation.get(); }
    void setModalRestoreLocation(FLLocation* location) { _modalRestoreLocation = Ref(location); }
    int64_t pendingOrientation() const noexcept { return _pendingOrientation; }
    // The snapshot shown while a theme change fades; the reader does not rotate under it.
    UXView* themeChangeTransitionView() const noexcept { return _themeChangeTransitionView.get(); }
    void setThemeChangeTransitionView(UXView* view) { _themeChangeTransitionView = Ref(view); }
    bool areNotificationsSetup() const noexcept { return _areNotificationsSetup; }

    // The current content style, also carried by the configuration.
    ContentStyle* style() const noexcept { return _style.get(); }
    // --- Style, layout and appearance (+Style.cpp) -------------------------------------------------
    // A new style (never none) lays the book out again on the same place; an equal one changes nothing.
    void setStyle(ContentStyle* style);
    // "_setStyle:": keeps the style and hands it (and its size) to the configuration, the preview, the
    // book's font choice, the search and the appearance popover; the place shown is saved first.
    void applyStyle(ContentStyle* style);
    // "styleDidChange:": the style manager's new style.
    void styleDidChange(OBNotification* notification);
    // The place shown, kept for the turn after a style or layout change (once any chapter is cached).
    void saveLocationForStyleChange();
    // Without force nothing while repagination is bypassed; else the numbers go blank and the book is
    // paginated again with the style and the configuration.
    void paginationUpdateRequired(bool force);
    using FLBookViewController::paginationUpdateRequired;
    // "_updateAppearance": the chrome in the current theme.
    void updateAppearance();

    // --- Configuration, scrubber, bookmarks and change fades (+Configuration.cpp) -----------------
    // "_updateConfiguration": the configuration re-read, the content restyled, then applied.
    void updateConfiguration();
    void applyConfigurationIfNeeded();
    bool allowsFullScreen();
    double statusBarHeight();
    double toolbarHeight() { return configuration()->headerToolbarHeight(); }
    // "_updateScrubber": count, last page shown, alpha, progress, enabled and hidden state.
    void updateScrubber();
    // The callout's chapter title and page texts for the page under the thumb.
    void scrubValueChanged(OBObject* scrubber) { obSend<void>(this, OB_SEL("scrubValueChanged:"), scrubber); }
    void layoutScrubberCallout();
    void scrubberTouchDown(OBObject* scrubber);
    void scrubberTouch_forEvent(OBObject* scrubber, OBObject* event);
    // "_shouldBookmarkButtonsBeEnabled": not while the end-of-sample page shows.
    bool shouldBookmarkButtonsBeEnabled();
    void updatePageBookmarkButton();
    void updateBookmarkButton(bool animated) { obSend<void>(this, OB_SEL("updateBookmarkButton:"), animated); }
    void stashHighlights();
    void restoreStashedHighlights();
    // The kept highlights are dropped: the curl ended on other pages.
    void clearStashedHighlights();
    const std::vector<Ref<UXView>>& stashedPrimaryHighlights() const noexcept { return _stashedPrimaryHighlights; }
    const std::vector<Ref<UXView>>& stashedSecondaryHighlights() const noexcept { return _stashedSecondaryHighlights; }
    // A change shows under a cross-fade, or under a snapshot of the book that fades out later.
    void addCrossFadeTransitionWithColor(OBObject* colour);
    void fadeFSView();
    bool hidePopoverArrow() const noexcept { return _hidePopoverArrow; }
    // The reader leaves the screen: the snapshot goes at once and a style waiting for it comes.
    void endThemeChangeFade();
    // "_shouldHidePageJumpingControls": while the directory shows, or while the scrubber has no page
    // once pagination is done.
    bool shouldHidePageJumpingControls();
    // The format's "%@" places take the values in order, each as written.
    static std::string formattedText(std::string format, const std::vector<std::string>& values);
    // --- What follows a change of the content shown (+Sections.cpp) --------------------------------
    // "_didChangeContent": the chrome, the numbers, the neighbours loaded, the margins and the search hit.
    void didChangeContent();
    // The hit marked in the documents shown of its ordinal; forced in a scroll layout, scrolled into view.
    void highlightSearchResult_forceVisible(OBObject* result, bool forceVisible);
    // In the scroll layouts the directory fades in in place of the documents, and they fade back in
    // (at the place left) when it goes; the chrome shows.
    void transitionDirectoryInScrollLayout(UXViewController* switcher, bool shown, bool animated);
    // The kit's transitions ask where the directory and the documents stand: only in the scroll layouts.
    bool setFrameOnTransitioningView_forTransition(UXView* view, VXTransition* transition);
    bool setFrameOnViewController_forTransition(UXViewController* controller, VXTransition* transition);
    void transitionDidFinish(bool animated);
    // In a scroll layout with several documents shown a search result is always jumped to.
    bool shouldForceJumpOnSearch();
    // --- The toolbar rows as the interface runs (+Toolbars.cpp) -------------------------------------
    // The back, contents and resume buttons' insets for the interface orientation.
    void updateToolbarOrientationInsets();
    // The application's whole interface reads right to left.
    static bool interfaceRunsRightToLeft();
    // Right to left each row's groups trade sides, each reversed.
    static void mirrorToolbarGroupsForInterface(std::vector<Ref<UXBarButtonItem>>& top,
                                                std::vector<Ref<UXBarButtonItem>>& topRight,
                                                std::vector<Ref<UXBarButtonItem>>& bottomLeft,
                                                std::vector<Ref<UXBarButtonItem>>& bottomRight);
    // A picture of the reader's, unless the main bundle has its own.
    static Ref<UXImage> readerImage(std::string_view name);

    FLFlowingBookPlistConfiguration* configuration();
    FLFlowingBookPlistConfiguration* configurationForPreview();
    VXPerformSelectorProxy* performSelectorProxy();

    // --- The view tree ---------------------------------------------------------------------------
    UXView* header() const noexcept { return _header.get(); }
    UXView* footer() const noexcept { return _footer.get(); }
    FLScrubberControl* scrubber() const noexcept { return _scrubber.get(); }
    FLScrubberCalloutView* scrubberCallout() const noexcept { return _scrubberCallout.get(); }
    UXLabel* pageCountLabel() const noexcept { return _pageCountLabel.get(); }
    UXLabel* secondaryPageCountLabel() const noexcept { return _secondaryPageCountLabel.get(); }
    UXTapGestureRecognizer* controlsTapRecognizer() const noexcept { return _controlsTapRecognizer.get(); }
    UXTapGestureRecognizer* hideSelectionTapRecognizer() const noexcept { return _hideSelectionTapRecognizer.get(); }
    // The reader's taps leave controls and table rows (the directory's) to them.
    bool gestureRecognizer_shouldReceiveTouch(UXGestureRecognizer* recognizer, UXTouch* touch) override;
    FLToolbarButton* searchButton() const noexcept { return _searchButton.get(); }
    // The toolbars that exist, top left, top right, bottom left, bottom right.
    std::vector<Ref<VXToolbar>> toolbars() const;
    // The content controllers on screen: the primary (the left page of a spread) and the secondary
    // (the right page, from another document, or the directory's cover); none before the first appearance.
    FLContentViewController* primaryContentController() const noexcept { return _primaryContentController.get(); }
    FLContentViewController* secondaryContentController() const noexcept { return _secondaryContentController.get(); }
    // A content controller in a spread's slot at its page offset.
    struct Slot {
        Ref<FLContentViewController> content;
        int64_t offset = NotFound;
    };
    struct SpreadSlots {
        Slot primary, secondary;
    };
    // The empty page beside a right-to-left book's first page.
    static bool isBlankContent(FLContentViewController* content);
    // The first and the last content shown in reading order.
    FLContentViewController* firstContent() const;
    FLContentViewController* lastContent() const;

    // --- Page view controllers ------------------------------------------------------------------
    // The page-turning controller, made when the view loads and kept.
    FLPageTurningViewController* navigationController() const noexcept { return _navigationController.get(); }
    UXViewController* contentContainerViewController() const;
    // The installed page controller: the page-turning one in pages, a scrolling one in the scroll layouts.
    UXViewController* pageViewController() const noexcept { return _pageViewController.get(); }
    // The page-turning controller for layout 1; for 2 and 3 the installed scrolling controller when its
    // orientation fits (2 vertical, 3 horizontal), else a new one with 20 points between documents.
    Ref<UXViewController> pageViewControllerForLayout(uint64_t layout);
    // Puts the controller under the chrome with the reader as its delegate and data source.
    void setPageViewController(UXViewController* controller);
    // Mid for spreads, max right to left, else min, on the page-turning controller.
    void updateSpineLocation();
    // --- Navigation (FLFlowingBookViewController+Navigation.cpp) ---------------------------------
    // One page on in reading order (+1) or back (-1), a spread's width where one document shows it,
    // across documents; false when there is no page there. While curls pile up the turn is queued, never
    // beyond the pages left that way.
    bool turnPages_animated(int64_t count, bool animated);
    // The one turn every move goes through: the content at the location's page or at the page offset
    // (NotFound: its own), its spread partner chosen, animated (waiting for the content when asked) or at once.
    void _turnToContent_location_pageOffset_waitForContentLoad_animated(FLContentViewController* content,
                                                                       FLLocation* location, int64_t offset,
                                                                       bool wait, bool animated);
    // Applies a turn record now: the spine, the frames, the curl, the appearance.
    void updateUIAndPerformAnimationWithContent(const OBValue& record);
    void turnToUpsellPage(bool animated);
    // A page number of the book (scrubber, search, directory); one outside 1…pageCount turns nothing.
    void turnToPageNumber_animated(int64_t pageNumber, bool animated);
    void turnToBeginningOfChapter();
    void turnToNextChapter();
    void turnToPreviousChapter();
    void recordedTurnToBeginningOfChapter();
    void recordedTurnToNextChapter();
    void recordedTurnToPreviousChapter();
    void recordedTurnToChapterFrom(int64_t delta);
    // Gestures and keys: a recorded chapter turn is undone by the opposite one right after it.
    void smartTurnToNextChapter();
    void smartTurnToPreviousChapter();
    bool _shouldRecordChapterTurn();
    // 0 none, 1 after a recorded turn to the next chapter, 2 after one to the previous chapter.
    int64_t turnChapterBehavior() const noexcept { return _turnChapterBehavior; }
    void setTurnChapterBehavior(int64_t behavior) { _turnChapterBehavior = behavior; }
    void _stopPlayingMediaIfNoLongerVisible();
    // A cached content at a page offset (NotFound leaves it), through the chapter's own scrolling setter.
    static void placeContentAt(FLContentViewController* content, int64_t offset);

    // --- Curls and page images (FLFlowingBookViewController+CurlImages.cpp) ---------------------------
    // The turn record's pages put in place, the old ones curling away over them (a turn against a running
    // curl only stops it).
    void _performAnimationWithContent(const OBValue& record);
    // Curl pages of the pages shown: the left and right halves of a spread, or the whole page.
    std::vector<Ref<UXView>> _snapshotForLeftPage_rightPage_flipped(bool left, bool right, bool flipped);
    Ref<UXImage> _pageImage_flipped(bool rightPage, bool flipped);
    // The back of a turning page: the new pages' image, mirrored.
    Ref<UXView> _backPageCurlView(bool leftSide);
    // The theme's tint multiplied over the content that needs it, in the current image context.
    void _compositeContentOverlays();
    Ref<UXImage> _bookSnapshot_opaque(bool opaque);
    Ref<UXImage> _bookSnapshot();
    Ref<UXView> _bookSnapshotView();
    bool transitionContentViewIsFullBookView() { return configuration()->isScroll(); }
    // A visible page redrawn moves the theme snapshot's fade a little later.
    void contentViewDidDraw(FLContentViewController* content);
    void scheduleFadeFSViewAfterDelay(double delay);
    // Turns may start: not while the contents show, nor while a chapter highlights.
    bool canTransition();
    // Pagination holds still while a finger drags the scroll layouts.
    bool isInteractionPaused() const noexcept { return _interactionPaused; }
    int64_t queuedForwardTaps() const noexcept { return _queuedForwardTaps; }
    void pageNavigationDidBeginInteracting(OBObject* pages);
    void pageNavigationDidEndInteracting(OBObject* pages);
    // The appearance popover is gone: its controllers go and pagination resumes.
    void handleAppearanceViewControllerDismissal();
    void dismissAppearancePopover();
    void popoverPresentationControllerDidDismissPopover(UXPopoverPresentationController* popover) override;
    // The readers' own look-up sheet, in the style of the reader's theme.
    void showLookupForString_fromView(const std::string& text, UXView* from) override;

    // FLPageTurningViewControllerDelegate
    GFRect pageTurningViewController_adjustFrame_forViewController_isPrimary(FLPageTurningViewController*, GFRect frame,
                                                                            UXViewController* controller,
                                                                            bool primary) override;
    void pageTurningViewController_pageCurlManager_didFinishCurl_transitionCompleted(FLPageTurningViewController*,
                                                                                    FLPageCurlManager*, FLPageCurl*,
                                                                                    bool completed) override;
    void pageTurningViewControllerDidLayoutSubviews(FLPageTurningViewController*) override {}
    void pageTurningViewController_turnPages(FLPageTurningViewController*, int64_t direction) override;
    void pageTurningViewController_tapToTurnPages(FLPageTurningViewController*, int64_t side) override;
    void pageTurningViewController_turnChapter(FLPageTurningViewController*, int64_t direction) override;
    bool pageTurningViewControllerShouldBeginManualCurl(FLPageTurningViewController*) override { return canTransition(); }
    // A finger curl: the new pages are put in place at once under a snapshot of the old ones, which curls.
    bool pageTurningViewController_beginManualCurl_inPage_fromPages_backPage(FLPageTurningViewController* pages,
                                                                            bool rightSide, Ref<UXView>* page,
                                                                            std::vector<Ref<UXView>>* under,
                                                                            Ref<UXView>* backPage) override;
    bool pageTurningViewControllerShouldTurnPage(FLPageTurningViewController*) override { return canTransition(); }
    bool pageTurningViewController_pageTurnShouldRequireFailureOf(FLPageTurningViewController*,
                                                                 UXGestureRecognizer* recognizer) override;
    double bookmarkHotspotDimensionForPageTurningViewController(FLPageTurningViewController*) override;

    // The scrolling controller's data source and delegate: the neighbours in reading order (mirrored in a
    // right-to-left book scrolling sideways); none beside a document still loading.
    UXViewController* pageViewController_viewControllerBeforeViewController(UXPageViewController*,
                                                                           UXViewController* controller) override;
    UXViewController* pageViewController_viewControllerAfterViewController(UXPageViewController*,
                                                                          UXViewController* controller) override;
    void pageViewController_didFinishAnimating_previousViewControllers_transitionCompleted(UXPageViewController* pages,
                                                                                          bool finished,
                                                                                          const OBArray& previous,
                                                                                          bool completed) override;

    // --- Content controllers by document ordinal -------------------------------------------------
    // Page slots in reading order: the reading documents, and the end-of-sample page when wanted.
    int64_t _ordinalCount();
    // A new chapter controller, or none past the documents or without a live book.
    Ref<FLEPubContentViewController> _newContentViewControllerForOrdinal(int64_t ordinal);
    FLContentViewController* _existingContentForOrdinal(int64_t ordinal);
    // Cached (linear documents only, never a scroll-layout preview), then dressed for the reader:
    // -101 is the directory switcher, `upsellOrdinal` the end-of-sample page, other negatives none.
    Ref<FLContentViewController> contentViewControllerForOrdinal(int64_t ordinal) {
        return contentViewControllerForOrdinal_isPreview(ordinal, false);
    }
    Ref<FLContentViewController> contentViewControllerForOrdinal_isPreview(int64_t ordinal, bool preview);
    Ref<FLContentViewController> contentViewControllerForDocument(FLDocument* document);
    Ref<FLContentViewController> contentViewControllerForLocation_isPreview(FLLocation* location, bool preview);
    // The previous and next linear documents at their first page; the end page follows the last one.
    Ref<FLContentViewController> contentBeforeContent(FLContentViewController* content);
    Ref<FLContentViewController> contentAfterContent(FLContentViewController* content);
    // A new cover page, not cached.
    Ref<FLContentViewController> coverContentViewController();
    // The controllers of the installed page controller, in layout order.
    std::vector<FLContentViewController*> visibleContentControllers() const;
    int64_t numberOfVisiblePages() { return flHasSpreadPages() ? 2 : 1; }
    // Lets a cached controller go, unless its view is in a window.
    void _clearExistingContent(FLContentViewController* content);
    void _clearExistingContentForOrdinal(int64_t ordinal);
    // Loads twice the pages on screen ahead and as many behind (in the scroll layouts the neighbour of
    // a document read near its start or end), and lets go what lies more than one document beyond.
    void _preloadContentIfNecessary();
    // Linear indices: the documents shown (first, last) and the range to keep loaded (start, end).
    struct IndexRange {
        int64_t first = NotFound, last = NotFound, start = NotFound, end = NotFound;
    };
    IndexRange preloadRange();
    // Turns waiting for their content: a dictionary of "primary" and "secondary", each of "content" and
    // "offset".
    // Its whole-book page number at its offset, NotFound for none.
    int64_t _pageNumberForContent(FLContentViewController* content);
    void _addPendingContentLoad(const OBValue& record);
    void _removePendingContentLoad(const OBValue& record);
    const std::vector<OBValue>& pendingContentLoads() const noexcept { return _waitingContent; }
    // The waiting turns whose content has all loaded happen.
    void runPendingContentLoads(FLContentViewController* ready);
    void contentViewFailedToLoad_error(FLContentViewController* controller, OBError* error) override;

    // --- Whole-book page positions ------------------------------------------------------------------
    // The ordinal of the first linear document, 0 without one.
    int64_t firstLinearOrdinal();
    // The pagination controller's count of a document, else its cached chapter's; below 1 not counted.
    int64_t pageCountOfOrdinal(int64_t ordinal);
    // One-based over the whole book, NotFound until counted.
    int64_t pageNumberForOrdinal_pageOffset(int64_t ordinal, int64_t offset);
    // Moves a position by pages across the linear documents (onto the end page after them); false,
    // with neither written, when it cannot move.
    bool calculateOffset_fromOrdinal_andPageOffset(int64_t delta, int64_t* ordinal, int64_t* offset);

    // --- Layout queries -------------------------------------------------------------------------
    bool flHasSpreadPages();
    bool hasSingleToolbar() { return !flHasSpreadPages(); }
    // Mid for spreads, max for a right-to-left book, else min.
    int64_t spineLocation();

    // --- Size transitions and rotation --------------------------------------------------------------
    void prepareViewSizeTransition_withTransitionCoordinator(GFSize size, OBObject* coordinator) {
        prepareViewSizeTransition_withTransitionCoordinator_animated(size, coordinator, false);
    }
    void prepareViewSizeTransition_withTransitionCoordinator_animated(GFSize size, OBObject* coordinator, bool animated);
    bool window_shouldAutorotateToInterfaceOrientation(OBObject* window, int64_t orientation);

    // --- Notifications ---------------------------------------------------------------------------
    void setupNotifications();
    void teardownNotifications();

    // --- Toolbar items (each made with its button on first use) ------------------------------------
    UXBarButtonItem* libraryBarButtonItem();
    UXBarButtonItem* tocBarButtonItem();
    UXBarButtonItem* resumeBarButtonItem();
    UXBarButtonItem* fontBarButtonItem();
    // The rightmost insets when no bookmark item follows it.
    UXBarButtonItem* searchBarButtonItem();
    UXBarButtonItem* bookmarkBarButtonItem();
    // The page's bookmark ribbon while the chrome is hidden; it takes no taps.
    UXBarButtonItem* actionlessBookmarkBarButtonItem();
    UXBarButtonItem* actionBarButtonItem();
    UXBarButtonItem* jumpBackBarButtonItem();
    UXBarButtonItem* jumpAheadBarButtonItem();
    // The book's title and author over the pages, made on first use.
    UXLabel* titleLabel();
    UXLabel* authorLabel();
    // Always, but at compact width with the book shown only while the chrome hides; never when a
    // compact-width layout scrolls.
    bool shouldShowTitle();
    // The host's buy item, asked once there is a host and kept; and its minified item, asked each time.
    UXBarButtonItem* buyBarButtonItem();
    Ref<UXBarButtonItem> minifiedBarButtonItem();
    FLToolbarButton* fontButton() const noexcept { return _fontButton.get(); }
    // A toolbar button styled by the theme, one touch at a time.
    Ref<FLToolbarButton> newButton();
    // The toolbar's icons in the theme's button colour, which keeps them apart from its bar.
    void tintToolbarIcons();
    // The chrome in the reader's theme: its tint, the scrubber, the page labels and the titled buttons. The one
    // place the chrome takes a theme from, when the view loads and at every change.
    void themeChrome();
    // A jump button's title in the chrome's font and the theme's colours, when it is made and at every theme.
    void dressJumpButton(FLToolbarButton* button);
    void updateInsetsOfButton_isLeftmost_isRightmost(FLToolbarButton* button, bool leftmost, bool rightmost);
    // Tablets, and books that are not samples, take a bookmark item.
    bool shouldAddBookmarkButton();
    // "_updateToolbars:": the items of the four toolbars for the book's pages and the contents.
    void updateToolbars(bool animated);
    void assetViewControllerUpdateToolbars() override;
    // Once any popover has gone, the appearance popover (fonts, themes, layout) from the sender.
    void showFontPicker(OBObject* sender);
    UXViewController* appearanceContainerViewController() const noexcept { return _appearanceContainerViewController.get(); }
    // The contents item is enabled once the book record knows how its contents are written.
    void updateTOCBarButtonEnabledState();
    void jumpBackSelected(OBObject* sender);
    void jumpAheadSelected(OBObject* sender);
    // The items behind the font, search and action buttons; a bar item is its own; else none.
    UXBarButtonItem* barButtonItemForButton(OBObject* button);
    // Top toolbars attach to the top (3), bottom ones to the bottom (1), anything else any (0).
    int64_t positionForBar(OBObject* bar);

    // --- The directory switcher ----------------------------------------------------------------------
    // Made once: the contents (a web page when the book's contents run vertically, else a table), the
    // bookmarks and the notes, with the reader as their delegate. The switcher and its pages belong
    // to the page-turning subsystem and are found by name; none until it registers them.
    OBObject* directorySwitcher();
    OBObject* directorySwitcherConfiguration() const noexcept { return _directorySwitcherConfiguration.get(); }

    // --- Sharing the book and its notes --------------------------------------------------------------
    // While the directory shows, its switcher is the one sharing server; none otherwise.
    std::vector<DXAssetSharingConnectionServer*> assetSharingConnectionServers();
    OBArray assetSharingConnectionServersValue();
    // The last server's answer, 0 without one.
    int32_t bestSupportedBookSharingConnectionType();
    // The user is picking notes to share or delete.
    bool bookSharingConnectionActive() const noexcept { return _bookSharingConnectionActive; }
    // The share button works for the book (1), and for the book and notes (2) once the book is counted.
    void updateActionButton();
    // The book at once (1), or a small menu: share the book, or pick notes (2).
    void showActionControls(OBObject* sender);
    void didTapOnShareBook(OBObject* sender);
    // The share sheet of the book from the share button; a completed share ends picking.
    void shareBook(OBObject* sender);
    void editAnnotations(OBObject* sender);
    void cancelEditAnnotations(OBObject* sender);
    // "_cancelEditAnnotations": ends picking without touching the toolbars.
    void endEditAnnotations();
    void selectAllAnnotations(OBObject* sender);
    void selectNoneAnnotation(OBObject* sender);
    // The picked notes of every server through the share sheet, from the share item.
    void shareSelectedAnnotations(OBObject* sender);
    void deleteSelectedAnnotations(OBObject* sender);
    void assetSharingConnectionServer_didChangeSelectedAnnotationsCount(OBObject* server, int64_t count) override;
    void assetSharingConnectionServer_didChangeConnectionType(OBObject* server, int32_t type) override;
    // The picked and all notes of every server.
    int64_t selectedAnnotationsCount();
    int64_t annotationsCount();
    // The items of picking notes: a titled button on tablets, a plain titled item elsewhere.
    UXBarButtonItem* selectAllAnnotationsButtonItem();
    UXBarButtonItem* selectNoneAnnotationsButtonItem();
    UXBarButtonItem* shareAnnotationsButtonItem();
    UXBarButtonItem* deleteAnnotationsButtonItem();
    UXBarButtonItem* cancelEditAnnotationsButtonItem();
    // The host's buy button sits at the configuration's height in the header.
    void layoutBuyButton();

    // --- Printed page numbers --------------------------------------------------------------------------
    // The book has a page list and the user chose its numbers.
    bool showPhysicalPages();
    // Flips the stored choice and shows the other numbers everywhere.
    void togglePhysicalPages(OBObject* sender);
    // The switch between printed and reader page numbers, for books with a page list only.
    UXButton* showPhysicalPagesButton();
    // With printed pages shown an annotation's title is its printed page; else the base reader's.
    std::string tocViewController_pageTitleForAnnotation(OBObject* toc, DXAnnotation* annotation);
    // With printed pages shown a chapter's title is the printed page it starts on; else the base reader's.
    std::string tocViewController_pageTitleForChapter(OBObject* toc, FLNavigationInfo* chapter);
    // The page number for the user's locale; none for NotFound.
    std::string impl_pageTitleForPageNumber(int64_t page);
    UXBarButtonItem* impl_tocBarButtonItem();

    // --- Page labels in the margins ------------------------------------------------------------------
    // Where a content's margin labels go: its chapter's adornment scroll view in the scroll layouts, the
    // page container for a content the page-turning controller shows; none otherwise.
    UXView* adornmentContainerViewForContent(FLContentViewController* content);
    // The contents the page controller holds, on screen and (scrolling) kept off screen.
    std::vector<Ref<FLContentViewController>> pageControllerContents();
    std::vector<Ref<UXLabel>> pageLabelsForContent(FLContentViewController* content);
    void setPageLabels_forContent(std::vector<Ref<UXLabel>> labels, FLContentViewController* content);
    std::vector<Ref<UXLabel>> pageLabels();
    void removePageLabelsForContent(FLContentViewController* content);
    // Small, dimmed, shown with the chrome in pages and always in the scroll layouts.
    Ref<UXLabel> newPageMarginLabel() { return obSend<Ref<UXLabel>>(this, OB_SEL("newPageMarginLabel")); }
    // A label beside each printed page's start: in pages only those on the page shown; the labels stop
    // at two entries that start at one place.
    void addPhysicalPageLabelsForContent(FLContentViewController* content);
    // The reader's numbers of a chapter's pages after its first, beside their starts.
    void addScrollModePageNumbersForContent(FLContentViewController* content);
    // The margin labels again for one content, or for every content the page controller holds (a
    // content that left it loses its labels).
    void refreshAdornmentsForContent(FLContentViewController* content);
    void refreshAdornments();

    // --- Note stickies (FLFlowingBookViewController+Stickies.cpp) -----------------------------------
    // A content's stickies, kept in the sticky order; empty when it has none.
    std::vector<Ref<UXButton>> stickiesForContent(FLContentViewController* content);
    void setStickies_forContent(const std::vector<Ref<UXButton>>& stickies, FLContentViewController* content);
    // One sticky beside the annotation's highlight; none while rotating or off the page.
    Ref<UXButton> _addNoteForAnnotation_inContent(DXAnnotation* annotation, FLContentViewController* content);
    void _adjustLayoutForStickiesInContent(FLContentViewController* content);
    void removeNoteStickiesForContent(FLContentViewController* content);
    void removeNoteStickies();
    // The stickies again for every annotation of the content with a note.
    void reloadNoteStickiesForContent(FLContentViewController* content);
    FLContentViewController* contentViewControllerForAnnotation(DXAnnotation* annotation);
    void notePressed(UXButton* sticky);
    DXAnnotation* annotationForSticky(UXButton* sticky) const;
    void contentViewControllerAnnotationsDidChange(FLContentViewController* content) { reloadNoteStickiesForContent(content); }
    Ref<UXFont> noteEditorHighlightedTextFontHere();
    // What the annotation editors report: the stickies follow, the menu shows over the highlight, and a
    // reader that left the screen under an editor comes back to the annotation's place.
    void editorController_editNote(DXHighlightColorEditorController* editor, DXAnnotation* annotation) override;
    void editorController_deleteAnnotation(DXHighlightColorEditorController* editor, DXAnnotation* annotation) override;
    void editorController_showEditMenuForAnnotation(DXHighlightColorEditorController* editor, DXAnnotation* annotation) override;
    void willShowAnnotationEditorHere(OBObject* editor);
    void willHideAnnotationEditorHere(OBObject* editor);
    void didHideAnnotationEditorHere(OBObject* editor);

    // --- Pinch to close (asked by the presenting flow) ----------------------------------------------
    bool supportsPinchToClose() const { return true; }
    double pinchToCloseScaleDampening() const { return 1; }
    double pinchToCloseMinimumScale() const { return 0; }
    void closeBook() { showLibrary(nullptr); }
    // Only while no page curls.
    bool pinchToCloseGestureRecognizerShouldBegin(OBObject* recognizer);
    bool pinchToCloseGestureRecognizer_shouldBeRequiredToFailByGestureRecognizer(OBObject*, OBObject*) { return false; }

    // --- The initial page ----------------------------------------------------------------------------
    // The place kept across a size change, else the opener's, else the book's reading location; one
    // outside the spine is the first document; a document outside the reading order gives the next
    // linear one (else the one before).
    Ref<FLLocation> initialLocation();
    // Shows the initial location while the book's pages (section 0) are shown.
    void turnToInitialPage(bool animated);

    // --- The status bar over the night theme --------------------------------------------------------
    // The host fades the status bar exactly when visible and adjust are both set and the theme is night.
    void setOverlayWindowVisible_animated_adjustStatusBar(bool visible, bool animated, bool adjustStatusBar);

    // --- Page numbers ---------------------------------------------------------------------------
    // The whole book's numbers once the pagination controller has them, else the chapter's own.
    std::pair<int64_t, int64_t> currentPageNumberAndTotal();
    std::pair<int64_t, int64_t> pageNumberAndTotalOf(FLContentViewController* content);
    std::pair<int64_t, int64_t> pageNumberAndTotalOf(FLContentViewController* content, int64_t offset);
    // "Page_Range_Print_Formatter" with the chrome shown, the number alone without; none when unknown.
    // With printed pages shown: the chapter's labels of the page at the offset ("PageRange" for two).
    std::string pageNumberText(FLContentViewController* content, int64_t pageOffset);
    // The pages on screen in reading order (a chapter alone over a spread shows two).
    std::vector<Slot> visiblePages();
    // --- The chrome (FLFlowingBookViewController+Chrome.cpp) ----------------------------------------
    // "_updatePageNumber": the labels of the pages shown (currentPages), a spread's first page on the
    // right; until the book is counted the chapters number their own pages.
    void updatePageNumber();
    void updatePageNumberFromChapters();
    // A page number's text for a label: the printed titles of the source's page when they are shown.
    std::string pageNumberTextForPage(int64_t page, FLContentViewController* titles, int64_t offset);
    void updatePageNumberSpecificControls();
    void _configureJumpButton_historyEntity(FLToolbarButton* button, FLHistoryEntity* entry);
    // Back: the previous entry's page while the chrome shows. Ahead: the next entry's page while the
    // reader stays where it was made (else the forward history is cut), or the pages left in the chapter.
    void _updateJumpBackButton();
    void _updateJumpAheadButton();
    std::string currentLookupKey();
    // The pagination controller's chapter at a page number, else the document of the first page shown.
    OBRange chapterRangeAtPageNumber(int64_t page);
    // Over the contents, the appearance popover or a presented screen the chrome stays shown.
    void setControlsVisible_animated_completion(bool visible, bool animated, std::function<void(bool)> completion);
    void setControlsVisible_animated(bool visible, bool animated) { setControlsVisible_animated_completion(visible, animated, {}); }
    // The hide after opening comes here by name, so it dims as a tap does.
    void hidePageControls(OBObject* sender) { obSend<void>(this, OB_SEL("hidePageControls:"), sender); }
    void _updateControlsHiddenState() { _updateControlsHiddenState_animated(false); }
    void _updateControlsHiddenState_animated(bool animated);
    // In pages the numbers and title stay, dimmed; in the scroll layouts header and footer fade.
    void _setControlsHiddenState_animated(bool hidden, bool animated);
    void applyChromeDimming(bool hidden, GFFloat alpha);
    // The bookmark corner while the chrome hides in pages; any other tap shows or hides the chrome.
    void controlsTapGestureAtPoint_sender(GFPoint point, OBObject* sender);
    void contentView_unhandledClickAtPoint(FLContentViewController* content, GFPoint point) override;
    // The square in the top right corner of the reader's view whose taps bookmark while the chrome hides.
    bool isInBookmarkCorner(GFPoint point);
    void paginationDataLoaded(OBNotification* notification);
    void contentViewControllerDidFinishLayout(FLContentViewController* controller) override;

    // --- Author preview sync ---------------------------------------------------------------------
    // While an author preview of this book syncs its pages are veiled; a restore or a reset of the
    // stored book closes the reader; any sync's end reloads it (the veil stays held, so it shows once).
    UXView* proofingVeil() const noexcept { return _proofingVeil.get(); }
    void setProofingVeil(UXView* veil) { _proofingVeil = Ref(veil); }
    void proofingSyncWillStart(OBNotification* notification);
    void proofingSyncWillDeleteBookPersistentCache(OBNotification* notification);
    void proofingSyncDidStop(OBNotification* notification);

    // --- Taps and keyboard ---------------------------------------------------------------------
    // A single tap shows or hides the chrome; one that ends a selection clears it.
    void controlsTapGesture(OBObject* sender);
    void hideSelectionTapGesture(OBObject* sender);
    void nextPageKeyCommand(OBObject* sender);
    void previousPageKeyCommand(OBObject* sender);
    // Page Down and Page Up turn in reading order, whichever way the book reads.
    void pageDownKeyCommand(OBObject* sender);
    void pageUpKeyCommand(OBObject* sender);
    void nextChapterKeyCommand(OBObject* sender);
    void previousChapterKeyCommand(OBObject* sender);
    void bookmarkKeyCommand(OBObject* sender);
    void adjustFontKeyCommand(UXKeyCommand* command);
    void searchKeyCommand(OBObject* sender);
    // Turns the shown chapter's page: 0 the right-hand side, 1 the left-hand side (mirrored for a
    // right-to-left book).
    void turnPages(int64_t direction);
    // A page of the current location can take a bookmark, and whether it has one.
    bool bookCanBeBookmarked();
    bool isPageBookmarked();
    bool vx_isRTL() const { return pageProgressionDirection() == 1; }

    std::string assetBookType() override { return "EPUB-Reflowable"; }
    int64_t assetViewControllerWhitePointAdaptivityStyle() override { return 1; }
    // The book's own scroll direction: 3 horizontal, else 2 vertical.
    static uint64_t scrollLayoutForBook(DXBookInfo* book);

    static void obRegister(OBRegistry&);
    static void registerStickies(OBClassBuilder<FLFlowingBookViewController>& builder);

private:
    // Sent through the runtime, so the accessibility layer's categories reach every caller.
    void impl_applyAppearanceStyle(int64_t style);
    void impl_scrubValueChanged(OBObject* scrubber);
    void impl_updateBookmarkButton(bool animated);
    Ref<UXLabel> impl_newPageMarginLabel();
    Ref<UXButton> impl__addNoteForAnnotation_inContent(DXAnnotation* annotation, FLContentViewController* content);
    void impl__configureJumpButton_historyEntity(FLToolbarButton* button, FLHistoryEntity* entry);
    void impl_hidePageControls(OBObject* sender);
    friend class UXViewController;
    FLFlowingBookViewController();
    void impl_initWithNibName(const std::string& nibName, OBBundle* bundle);
    void impl_setBook(DXBookInfo* book);
    void impl_themeDidChange();
    // The base's, then the page number, the loads waiting on it and the reach ahead of the pages shown.
    void impl_contentViewReady(FLContentViewController* controller);
    // The search screen searches with the reader's layout, style and page numbers.
    void impl_showSearch(OBObject* sender);
    // Section 1 shows the directory switcher as the content; back in section 0, the place before it.
    void impl_setSection_animated(int64_t section, bool animated);
    bool impl_canBecomeFirstResponder() { return true; }
    void impl_loadView();
    void impl_viewDidLoad();
    void impl_viewWillAppear(bool animated);
    void impl_viewWillLayoutSubviews();
    void impl_viewDidLayoutSubviews();
    void impl_viewDidAppear(bool animated);
    void impl_viewWillDisappear(bool animated);
    void impl_viewDidDisappear(bool animated);
    void impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator);
    bool impl_shouldAutorotate();
    void impl_releaseViews();
    // What the pagination controller numbers the pages with.
    Ref<OBObject> impl_paginationStyle() { return _style; }
    Ref<OBObject> impl_paginationGeometry() { return Ref<OBObject>(configuration()); }
    // The jump history rides along; then a new batch for the style and the configuration.
    void impl_paginationUpdateRequired();
    void impl_updateAppearanceFromLightLevelController(FLLightLevelController* light);
    std::vector<Ref<UXKeyCommand>> impl_keyCommands();
    bool impl_hasSpreadPages() { return flHasSpreadPages(); }
    void impl_jumpToLocation_animated(FLLocation* location, bool animated);
    void impl_recordJumpLocation(FLLocation* location);
    void impl_storeChangedNotification(OBNotification* notification);
    static void registerNavigation(OBRegistry& r);
    static void registerCurlImages(OBRegistry& r);
    static void registerChrome(OBRegistry& r);
    // Read aloud: the map of a range of pages is every media-overlay element of the chapters on them,
    // chapter by chapter ("_prepareSmilMapOn:"), so a click anywhere in a shown chapter finds its element.
    OBArray prepareSmilMapOn(OBRange pages);
    // A plain start reads from the first element of that map on the pages shown ("_itemIndexForCurrentPage").
    int64_t itemIndexForCurrentPage();
    // Reading moved on to another document ("_focusOnPage:" with its ordinal + 1): when none of its
    // pages shows, turn to its first page.
    void focusOnPage(int64_t pageNumber);
    static void registerReadAloud(OBRegistry& r);
    void impl_didChangeLocation();
    // The first content's place (a playing movie's, or the scrolled-to document's, first).
    Ref<FLLocation> impl_currentLocation();
    bool impl_isLocationVisible(FLLocation* location);
    bool impl_isLocationOnVisiblePages(FLLocation* location);
    Ref<FLLocation> impl_pageLocationForLocation(FLLocation* location);
    // (first page number, count) shown: a spread's first page and an even count's last stand alone.
    OBRange impl_currentPages();
    bool impl_hasTextSelected();
    bool impl_hasHighlightedText();

    // Puts the content controller on screen at its own page offset (none changes nothing).
    void showContentController(FLContentViewController* controller) {
        _turnToContent_location_pageOffset_waitForContentLoad_animated(controller, nullptr, NotFound, false, false);
    }
    // Puts the pair in the page controller's slots (a scrolling controller takes the primary alone).
    void setContent(FLContentViewController* primary, FLContentViewController* secondary, int64_t direction);
    // What a spread shows for a content at a page offset: each slot's content and offset.
    SpreadSlots spreadSlotsFor(FLContentViewController* content, int64_t offset);
    // The content's page lies first in its spread, its partner after it.
    bool partnerFollows(FLContentViewController* content, int64_t offset);
    // The pages a content shows at once, at least 1.
    static int64_t visiblePageCountOf(FLContentViewController* content);
    bool isPageControllerScrolling() const;
    void dressContent(FLContentViewController* content, bool preview);
    // The chrome and the content take the configuration's frames.
    void applyConfiguration();
    void jumpAfterSizeTransition(bool animated);
    void dropViews();
    void overlayAndAutoNightWillAppear(bool animated);
    void overlayDidAppear(bool animated);
    void observeProofingNotifications(bool observe);
    // Makes an item and its button once: the image, the action on touch up inside.
    UXBarButtonItem* toolbarItem(Ref<UXBarButtonItem>& item, Ref<FLToolbarButton>& button, std::string_view image,
                                 const char* action);
    // The same, with the insets of a row's ends applied on every call.
    UXBarButtonItem* edgeToolbarItem(Ref<UXBarButtonItem>& item, Ref<FLToolbarButton>& button, std::string_view image,
                                     const char* action, bool leftmost, bool rightmost);
    void placeToolbarItems(bool animated, const std::vector<Ref<UXBarButtonItem>>& top,
                           const std::vector<Ref<UXBarButtonItem>>& topRight,
                           const std::vector<Ref<UXBarButtonItem>>& bottomLeft,
                           const std::vector<Ref<UXBarButtonItem>>& bottomRight);
    void dropToolbarItems();
    void layoutBottomToolbars();
    // The rows of picking notes: top, top right, bottom left and bottom right.
    void editingToolbarItems(std::vector<Ref<UXBarButtonItem>>& top, std::vector<Ref<UXBarButtonItem>>& topRight,
                             std::vector<Ref<UXBarButtonItem>>& bottomLeft, std::vector<Ref<UXBarButtonItem>>& bottomRight);
    UXBarButtonItem* editingItem(Ref<UXBarButtonItem>& item, std::string_view key, const char* action, GFEdgeInsets insets,
                                 bool keepsTitleColour, bool destructive);
    // Select all (1), select none (2) or delete the picked (3), on every server.
    void performSharingRequest(int32_t request);
    void shareAnnotationsFromView(const std::vector<Ref<DXAnnotation>>& annotations, UXView* from);
    Ref<UXLabel> makeHeaderLabel(const std::string& text);
    void presentAppearancePopover(OBObject* sender);
    void observeTocIsVertical(DXBookInfo* book);
    // A page of the directory of a content type (0 contents, 1 bookmarks, 2 notes).
    Ref<OBObject> directoryPage(std::string_view className, int64_t contentType);
    void reloadDirectory();
    // The notification's "assetURL" is this reader's book.
    bool isOwnProofingNotification(OBNotification* notification);
    // Asks the host to close the reader; false without a host that answers.
    bool requestCloseFromHost();

    uint64_t _layout = LayoutPaged;
    int64_t _pendingAppearanceStyle = StyleNone;
    std::optional<int64_t> _queuedAppearanceStyle;
    int64_t _styleBeforeAutoNight = StyleWhite;
    int64_t _pendingOrientation = 0;
    bool _bypassRepagination = true;
    bool _movieIsFullscreen = false;
    bool _isRotating = false;
    bool _areNotificationsSetup = false;
    GFSize _sizeAfterLastLayout{-1, -1};
    Ref<ContentStyle> _style;
    Ref<FLLocation> _rotateLocation, _styleChangeSavedLocation, _modalRestoreLocation;
    Ref<FLFlowingBookPlistConfiguration> _configuration, _configurationForPreview;
    Ref<VXPerformSelectorProxy> _performSelectorProxy;
    std::vector<OBValue> _waitingContent;

    Ref<UXTapGestureRecognizer> _controlsTapRecognizer, _hideSelectionTapRecognizer;
    Ref<UXView> _header, _footer, _themeChangeTransitionView, _proofingVeil;
    // The host was asked to close the reader in this sync: a restore's reset asks nothing more.
    bool _proofingCloseRequested = false;
    Ref<VXToolbar> _topRightToolbar, _topLeftToolbar, _bottomRightToolbar, _bottomLeftToolbar;
    Ref<UXLabel> _pageCountLabel, _secondaryPageCountLabel, _titleLabel, _authorLabel;
    Ref<FLScrubberControl> _scrubber;
    Ref<FLScrubberCalloutView> _scrubberCallout;
    double _scrubberCalloutWidth = 0;
    Ref<FLToolbarButton> _libraryButton, _tocButton, _resumeButton, _fontButton, _searchButton, _bookmarkButton,
        _actionlessBookmarkButton, _actionButton, _jumpBackButton, _jumpAheadButton;
    Ref<OBObject> _directorySwitcher, _directorySwitcherConfiguration;
    Ref<OBKeyValueObservation> _tocIsVerticalObservation;
    Ref<UXViewController> _appearanceViewController, _appearanceNavigationController, _appearanceContainerViewController;
    Ref<UXBarButtonItem> _libraryBarButtonItem, _tocBarButtonItem, _resumeBarButtonItem, _fontBarButtonItem,
        _searchBarButtonItem, _bookmarkBarButtonItem, _actionlessBookmarkBarButtonItem, _actionBarButtonItem,
        _jumpBackBarButtonItem, _jumpAheadBarButtonItem, _buyBarButtonItem;
    bool _buyItemAsked = false;
    bool _bookSharingConnectionActive = false;
    Ref<UXBarButtonItem> _selectAllAnnotationsButtonItem, _selectNoneAnnotationsButtonItem, _shareAnnotationsButtonItem,
        _deleteAnnotationsButtonItem, _cancelEditAnnotationsButtonItem;
    Ref<UXButton> _showPhysicalPagesButton;
    struct PageLabelSet {
        Weak<FLContentViewController> content;
        std::vector<Ref<UXLabel>> labels;
    };
    std::vector<PageLabelSet> _pageLabelSets;
    std::vector<Weak<FLContentViewController>> _stickyContents;  // the contents that show stickies
    // Style, configuration and change fades.
    bool _hidePopoverArrow = false;
    Ref<FLLocation> _lastStyleChangeLocation;  // the place the last style or layout change kept
    std::vector<Ref<UXView>> _stashedPrimaryHighlights, _stashedSecondaryHighlights;
    std::pair<Weak<FLContentViewController>, Weak<FLContentViewController>> _stashedHighlightOwners;
    static void registerStyle(OBRegistry& r);
    static void registerConfiguration(OBRegistry& r);
    Ref<UXView> themeSnapshotView();
    void wireScrubber();
    std::string impl_currentSoundtrack();
    static void registerSections(OBRegistry& r);
    void impl_highlightSearchResult(OBObject* result) { highlightSearchResult_forceVisible(result, false); }
    void impl_updatePaginationProgress(double progress);
    Ref<FLContentViewController> _primaryContentController, _secondaryContentController;
    Ref<FLPageTurningViewController> _navigationController;
    Ref<UXViewController> _pageViewController;
    bool _interactionPaused = false;
    int64_t _queuedForwardTaps = 0;  // turns asked while the curls were many, in reading order
    int64_t _turnChapterBehavior = 0;
};
