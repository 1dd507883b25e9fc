#pragma once
// One open textbook on the engine's canvas. Loading builds a page positioner
// and a section controller for each presentation the book has (paginated,
// flow), the page view provider of the paginated one and, for a reflowable
// book with both, the background pagination; exactly one section controller is
// active. The controller answers the presentation types' page-size questions,
// the two-up rule, the canvas's zoom range, detents and offset clamps.
// Main thread only.

#include "app/textbook/documentview/HXOverscrollImageView.h"
#include "app/textbook/documentview/HXPageViewProvider.h"
#include "app/textbook/documentview/HXPinchToShowTOCGestureRecognizer.h"
#include "app/textbook/layout/HXFlowLayoutObserver.h"
#include "app/textbook/layout/HXPagePositionControllerDelegate.h"
#include "app/textbook/layout/HXReflowablePaginationControllerObserver.h"
#include "app/textbook/layout/HXSectionControllerDelegate.h"
#include "app/textbook/model/HXPresentationType.h"
#include "app/textbook/widgets/RVWPopoverControllerDelegate.h"
#include "app/textbook/widgets/HXVantageChangeMaster.h"
#include "platform/core/OBRange.h"
#include "platform/core/OBValue.h"
#include "platform/draw/GFGeometry.h"
#include "platform/frameworks/rvreading/app/RVADocumentViewController.h"
#include "platform/ui/UXGestureRecognizerDelegate.h"
#include "platform/ui/UXTapGestureRecognizer.h"

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class FLScrubberCalloutView;
class FLScrubberControl;
class HXDocumentLinkResolver;
class HXWFreeTransformController;
class OBURL;
class UXGestureRecognizer;
class UXLayer;
class UXTraitCollection;
class UXView;
class HXDocumentNavigationModel;
class UXColor;
class HXDocumentRoot;
class HXModelContentNode;
class HXModelPageInfo;
class HXModelStorageAnchor;
class OBIndexSet;
class HXNavigationUnit;
class HXReflowablePaginationController;
class HXTOCTileModel;
class RVPData;
class UXImageView;
class HXSectionController;
class OBRegistry;
class RVDCanvas;
class RVDInfo;
class VXTheme;

// What the page-view displacement is handed: it calls the enumerator with a block, which then runs for each page
// view (a page host or a neighbour's picture) with its relative page index.
using HXPageViewBlock = std::function<void(OBObject* pageView, int64_t index)>;
using HXPageViewEnumerator = std::function<void(const HXPageViewBlock&)>;

// "FLEpubLayout": 2 for the flow presentation, 1 for the paginated one.
inline constexpr std::string_view HXEpubLayoutDefaultsKey = "FLEpubLayout";

class HXDocumentViewController : public RVADocumentViewController,
                                 public HXSectionControllerDelegate,
                                 public HXPagePositionControllerDelegate,
                                 public HXPresentationTypePageSizeDelegate,
                                 public HXReflowablePaginationControllerObserver,
                                 public HXPageViewProviderDelegate,
                                 public HXFlowLayoutObserver,
                                 public UXGestureRecognizerDelegate,
                                 public RVWPopoverControllerDelegate {
public:
    static constexpr double kScaleTolerance = 0.01;

    // "initWithDefaultView" over a document.
    static Ref<HXDocumentViewController> makeWithDocument(RWADocument* document);
    ~HXDocumentViewController() override;

    HXDocumentRoot* hxDocumentRoot() const;
    bool isEpub() const;  // "isEpub": the root's reflowable flag
    void ensureDocumentIsLoaded();

    // Delegates, not held; asked by name.
    OBObject* bookNavigationDelegate() const { return _bookNavigationDelegate.lock().get(); }
    void setBookNavigationDelegate(OBObject* d) { _bookNavigationDelegate = Weak<OBObject>(d); }
    OBObject* bookPropertiesDelegate() const { return _bookPropertiesDelegate.lock().get(); }
    void setBookPropertiesDelegate(OBObject* d) { _bookPropertiesDelegate = Weak<OBObject>(d); }
    OBObject* themeDelegate() const { return _themeDelegate.lock().get(); }
    void setThemeDelegate(OBObject* d) { _themeDelegate = Weak<OBObject>(d); }
    OBObject* toolbarDelegate() const { return _toolbarDelegate.lock().get(); }
    void setToolbarDelegate(OBObject* d) { _toolbarDelegate = Weak<OBObject>(d); }
    OBObject* statusBarOwner() const { return _statusBarOwner.lock().get(); }
    void setStatusBarOwner(OBObject* d) { _statusBarOwner = Weak<OBObject>(d); }
    VXTheme* theme() const;  // the theme delegate's "theme"

    // Loaded state.
    HXSectionController* activeSectionController() const noexcept { return _activeSectionController; }
    HXSectionController* paginatedSectionController() const noexcept { return _paginatedSectionController.get(); }
    HXSectionController* flowSectionController() const noexcept { return _flowSectionController.get(); }
    HXReflowablePaginationController* reflowablePaginationController() const noexcept { return _reflowablePagination.get(); }
    HXPageViewProvider* pageViewProvider() const noexcept { return _pageViewProvider.get(); }
    uint32_t pagePaddingOptions() const noexcept { return _pagePaddingOptions; }
    void setPagePaddingOptions(uint32_t options) { _pagePaddingOptions = options; }
    OBRange visibleRelativePageRange() const noexcept { return _visibleRelativePageRange; }
    void setVisibleRelativePageRange(OBRange range) { _visibleRelativePageRange = range; }
    bool preventVisibleInfoUpdates() const noexcept { return _preventVisibleInfoUpdates; }
    void setPreventVisibleInfoUpdates(bool on) { _preventVisibleInfoUpdates = on; }
    // Set by the book view as the reader leaves for the chapter browser and comes back; only kept.
    bool visibleInfoUpdatesAllowedInLandscape() const noexcept { return _visibleInfoUpdatesAllowedInLandscape; }
    void setVisibleInfoUpdatesAllowedInLandscape(bool on) { _visibleInfoUpdatesAllowedInLandscape = on; }
    bool firstLoad() const noexcept { return _firstLoad; }
    void setFirstLoad(bool on) { _firstLoad = on; }
    uint64_t lastAbsolutePageIndex() const noexcept { return _lastAbsolutePageIndex; }
    void setLastAbsolutePageIndex(uint64_t index) { _lastAbsolutePageIndex = index; }
    double flowSizeScale() const noexcept { return _flowSizeScale; }

    // Status bar, theme, header and footer.
    bool prefersStatusBarHidden();
    int64_t preferredStatusBarStyle() const;
    // The theme's style, for the toolkit's status bar.
    UXStatusBarStyle impl_preferredStatusBarStyle() const { return UXStatusBarStyle(preferredStatusBarStyle()); }
    bool shouldAutorotate() const;
    void updateForTheme(VXTheme* theme);
    double viewHeaderHeight();
    static double viewHeaderHeightForCompactHeight(bool compact);
    double viewFooterHeight() const { return 0; }
    void loadApplicationToolbar() {}
    bool isCompactWidth() const;
    bool isCompactHeight() const;

    // Presentation types and page geometry.
    GFSize reflowablePageSizeForViewSize_compactHeight(GFSize size, bool compactHeight) const;
    GFSize paginatedPageSize();
    GFSize paginatedSpreadSize();
    GFSize p_currentPageSize();
    GFSize p_currentSpreadSize();
    GFSize p_maxScrollViewSize();
    GFSize p_maxScrollViewSizeForViewSize(GFSize size);
    static GFSize p_maxScrollViewSizeForViewSize_compactHeight(GFSize size, bool compactHeight);
    GFRect p_contentFrameFrameForSize(GFSize size);
    void updateTwoUpForSize(GFSize size);
    bool isTwoUp() const noexcept { return _isTwoUp; }
    bool transitioningFromTwoUpToOneUp() const noexcept { return _fromTwoUpToOneUp; }
    bool transitioningFromOneUpToTwoUp() const noexcept { return _fromOneUpToTwoUp; }
    bool showFlowModeIfAvailable() const noexcept { return _showFlowModeIfAvailable; }
    void setShowFlowModeIfAvailable(bool on) { _showFlowModeIfAvailable = on; }
    int32_t compactFlowPresentationState() const noexcept { return _compactFlowState; }
    bool p_isCompactFlowPresentation();
    bool p_isCompactFlowPresentationForSectionController(HXSectionController* controller);
    HXSectionController* selectedSectionController() const;
    void p_setActiveSectionControllerDeferVantageDidChange(bool deferDidChange);
    void toggleFlowPresentation();
    void p_updatePresentationTypeAnimated(bool animated);
    void changeFontSize(double step);
    bool minimizeLayoutPadding() const noexcept { return _minimizeLayoutPadding > 0; }
    void pushMinimizeLayoutPadding() { ++_minimizeLayoutPadding; }
    void popMinimizeLayoutPadding();
    void setPerformanceModeBookOpening(bool on);
    bool performanceModeBookOpening() const noexcept { return _performanceModeBookOpening; }
    int32_t performanceMode() const noexcept { return _performanceModeBookOpening ? 1 : 0; }
    bool inPaginatedMode() const;
    bool inFlowMode() const;
    HXPresentationType* currentPresentationType() const;

    // Canvas layout, zoom and scroll settings.
    void p_resizeViewsForSize_duration_maintainPageIndex(GFSize size, double duration, bool maintainPageIndex);
    void p_layoutCanvasForSize_duration_forceBackgroundLayout(GFSize size, double duration, bool force);
    void p_adjustContentViewFrameForSize(GFSize size);
    void p_updateScrollViewForSize(GFSize size);
    void p_updateScrollViewAndZoomSettingsForSize(GFSize size);
    bool p_updateScrollViewClipsToBounds();
    void p_updateScrollViewDecelerationRate();
    bool shouldPagingBeEnabled() const;
    GFSize p_desiredCanvasSize();
    void p_updateCanvasSize();
    GFSize canvasUnscaledSize() const noexcept { return _canvasUnscaledSize; }
    double currentViewScale() const;
    double zoomedInViewScale() const noexcept { return _maximumPinchViewScale; }
    double zoomedOutViewScale() const noexcept { return _minimumPinchViewScale; }
    double fitWidthViewScale();
    double fitHeightViewScale();
    bool p_allowsPinchZoom();
    bool p_allowsPageDisplacement();
    bool allowsPinchZoom() const noexcept { return _allowsPinchZoom; }
    void zoomOutAnimated(bool animated);
    void zoomOutIfNecessaryPriorToNavigation();
    void zoomOutIfNecessaryAnimated_completion(bool animated, std::function<void()> completion);
    void p_canvasDidZoom();
    void p_fireCanvasDidZoomCompletion();
    bool hasCanvasDidZoomCompletion() const { return bool(_canvasDidZoomCompletion); }
    GFPoint interactiveCanvasController_clampContentOffset_forViewScale(OBObject* canvasController, GFPoint offset,
                                                                        double scale);
    double interactiveCanvasController_adjustViewScale(OBObject* canvasController, double scale);
    double nextCanvasViewScaleDetentForProposedViewScale_greater(double proposed, bool greater);
    bool preserveScrollViewClipping() const { return true; }
    bool shouldAdjustContentFrameWhileRotating() const { return false; }
    GFRect canvasPreviewFrameForDocumentManager() const;
    // Before a resize: the editor's pop-overs close and editing ends.
    void p_dismissActiveAnimated(bool animated);
    // A view that shrank (the keyboard came up) scrolls the selection back into sight once laid out again.
    bool shouldAutoscrollToSelectionOnContentViewSizeChange() const { return true; }
    void p_autoscrollToSelectionAfterShrinkingFrom(double oldHeight, double newHeight);
    // After a resize that keeps the page: back to the one noted in lastAbsolutePageIndex, else the current one.
    void p_ensureVisibleAbsolutePhysicalPageIndexFromFullscreen();

    // The flow layout pass: the reading position held by an anchor while content above it is laid out, the
    // canvas layer moved up by what grew above (the scroll view left alone while it scrolls), and that move
    // turned into the content offset once the scroll view rests.
    double canvasYOffset() const noexcept { return _canvasYOffset; }
    bool hasLayoutAnchor() const { return bool(_layoutAnchor); }
    void p_willLayoutCanvasFlow(OBObject* canvasController);
    void p_fixScrollViewToMatchCanvas();
    void p_removeCanvasTransform();
    // The canvas point at the top left of the view, the canvas layer's move counted.
    GFPoint p_unscaledReadingOffset() const;
    // The reading place a re-layout for a size keeps, so switching there and back returns to it; a scroll drops it.
    bool hasOrientationAnchor() const { return bool(_orientationAnchor); }
    void flowPageControllerWillChangeContentHeight(OBObject* pageController) override;
    GFRect flowPageController_overrideForBodyFrame(OBObject* pageController, GFRect bodyFrame) override;
    bool respondsToIsEdgeObscured() const override { return true; }
    bool flowPageController_isEdgeObscured(OBObject* pageController, int edge) override;

    // Navigation units, visible pages and page numbering.
    HXNavigationUnit* currentNavigationUnit() const;
    void setCurrentNavigationUnit(HXNavigationUnit* unit);
    void setCurrentNavigationUnit_withRelativePageIndex_animated(HXNavigationUnit* unit, uint64_t index, bool animated);
    HXNavigationUnit* navigationUnitForChapterIndex(uint64_t chapter) const;
    uint64_t currentChapter() const;
    // Where the document navigator's current content node stands among the current unit's; OBNotFound without one.
    uint64_t currentLesson() const;
    uint64_t currentTOCLessonIndex() const { return currentLesson(); }
    uint64_t currentAbsolutePageIndex() const;
    uint64_t currentRelativePageIndex() const;
    OBRange currentRelativePageIndexRange() const;
    bool isUpdatingVisibleViewController() const { return false; }
    GFRect rectForRelativePageIndex_chapterIndex(uint64_t index, uint64_t chapter);
    bool isLastPageInChapterForRelativePageIndex_chapterIndex(uint64_t index, uint64_t chapter) const;
    bool isSinglePageChapterForChapterIndex(uint64_t chapter) const;
    bool p_isSinglePageChapter() const { return isSinglePageChapterForChapterIndex(currentChapter()); }
    void p_visiblePageRangeWillChangeTo(OBRange range);
    uint32_t p_activePagePaddingOptions() const;
    void p_updateVisibleInfos();
    void p_updateVisibleInfosWithPaddingOptions_force(uint32_t options, bool force);
    void p_visibleRectChanged();
    bool p_isPageLocationApplicable() const;
    void p_updatePageNumberingForce(bool force);
    void p_setUnscaledCanvasRect(GFRect rect);
    // What the page-number views and the scrubber show: numbers from 1, OBNotFound for none.
    uint64_t displayedPageNumber() const noexcept { return _pageNumber; }
    uint64_t displayedPageCount() const noexcept { return _pageCount; }
    const std::string& pagesLeftText() const noexcept { return _pagesLeftText; }
    double paginationProgress() const noexcept { return _paginationProgress; }
    // The scrubber usable again once pagination is over; with the flag it shows exactly while the toolbar does.
    void p_updateScrubberCheckToolbarState(bool checkToolbar);
    // Asked "setupLoadSpinner" (whether one was set up) and "hideLoadSpinner" around a paginated info update.
    OBObject* spinnerProvider() const { return _spinnerProvider.lock().get(); }
    void setSpinnerProvider(OBObject* d) { _spinnerProvider = Weak<OBObject>(d); }

    // The pinch-to-close transform's answers.
    bool is2UpForCanvasExitTransformDelegate(OBObject*) const { return _isTwoUp; }
    GFRect shadowBoundsForCanvasExitTransformDelegate(OBObject* transform);

    // The canvas controller's delegate: layout, scrolling, overscroll, margins, zoom to column, bounds.
    void interactiveCanvasControllerWillLayout(OBObject* canvasController);
    void interactiveCanvasControllerDidLayout(OBObject* canvasController);
    void canvasDidLayout(RVDCanvas* canvas);
    void interactiveCanvasControllerDidLayoutAndRenderOnBackgroundThread(OBObject* canvasController);
    void interactiveCanvasControllerWillScroll(OBObject* canvasController);
    void interactiveCanvasControllerDidScroll(OBObject* canvasController);
    void interactiveCanvasControllerDidStopScrolling(OBObject* canvasController);
    void impl_interactiveCanvasControllerDidStopScrolling(OBObject* canvasController);
    void interactiveCanvasControllerDidEndScrollingAnimation_stillAnimating(OBObject* canvasController, bool still);
    // An animated scroll to the unscaled rect: in flow its place is laid out first and the flow pass waits for its end.
    void interactiveCanvasController_willAnimateScrollToVisibleUnscaledRect(OBObject* canvasController, GFRect rect);
    GFRect scrollTargetRect() const noexcept { return _scrollTargetRect; }
    void interactiveCanvasController_scrollViewWillBeginDragging(OBObject* canvasController, OBObject* scrollView);
    // Overscroll by a distance in a state (0 scrolling, 2 finger lifted, 3 motion ended): whether chapters changed.
    bool interactiveCanvasController_didOverscrollLeft_state(OBObject* canvasController, double distance, int64_t state);
    bool interactiveCanvasController_didOverscrollRight_state(OBObject* canvasController, double distance, int64_t state);
    bool interactiveCanvasController_didOverscrollTop_state(OBObject* canvasController, double distance, int64_t state);
    bool interactiveCanvasController_didOverscrollBottom_state(OBObject* canvasController, double distance, int64_t state);
    bool interactiveCanvasController_pointIsInLeftMargin(OBObject* canvasController, GFPoint point);
    bool interactiveCanvasController_pointIsInRightMargin(OBObject* canvasController, GFPoint point);
    bool interactiveCanvasControllerShouldPageLeftOnMarginTap(OBObject* canvasController);
    bool interactiveCanvasControllerShouldPageRightOnMarginTap(OBObject* canvasController);
    bool interactiveCanvasControllerShouldAllowZoomToColumn(OBObject* canvasController);
    bool interactiveCanvasController_shouldZoomToColumn_withFrame_tapPoint(OBObject* canvasController, OBObject* column,
                                                                          GFRect frame, GFPoint tap);
    double interactiveCanvasControllerPaddingForZoomToColumn(OBObject* canvasController) const;
    GFRect interactiveCanvasController_expandVisibleBoundsForTiling(OBObject* canvasController, GFRect rect) const;
    GFRect scrollViewClippingBoundsForInteractiveCanvasController(OBObject* canvasController);
    RVDInfo* interactiveCanvasController_infoForModel_withSelection(OBObject* canvasController, OBObject* model,
                                                                    OBObject* selection);
    bool interactiveCanvasControllerShouldDeferViewCreation(OBObject* canvasController) const;
    // Page reps and layouts find the page view provider here, the document view as performance coordinator.
    OBObject* interactiveCanvasController_delegateConformingToProtocol_forRep(OBObject* canvasController,
                                                                             std::string protocol, OBObject* rep);
    double p_pageMarginWidth() const;
    OBObject* bookNavigatorForInteractiveCanvasController(OBObject*) { return this; }
    bool jumpedToPageOnBookOpen() const noexcept { return _jumpedToPageOnBookOpen; }
    void setJumpedToPageOnBookOpen(bool on) { _jumpedToPageOnBookOpen = on; }
    bool justUpdatedPresentationType() const noexcept { return _justUpdatedPresentationType; }
    void setJustUpdatedPresentationType(bool on) { _justUpdatedPresentationType = on; }
    bool hasLastStorageAnchor() const { return bool(_lastStorageAnchor); }
    void setLastStorageAnchor(Ref<OBObject> anchor) { _lastStorageAnchor = std::move(anchor); }

    // The view's collaborators, the pan guide, guided pan and the zoom to a column.
    OBObject* revealTOCDelegate() const { return _revealTOCDelegate.lock().get(); }
    void setRevealTOCDelegate(OBObject* d) { _revealTOCDelegate = Weak<OBObject>(d); }
    OBObject* guidedPanController() const noexcept { return _guidedPanController.get(); }
    OBObject* revealTOCPanController() const noexcept { return _revealTOCPanController.get(); }
    OBObject* autoplayController() const noexcept { return _autoplayController.get(); }
    OBObject* pageViewDisplacement() const noexcept { return _pageViewDisplacement.get(); }
    OBObject* previewController() const noexcept { return _previewController.get(); }
    bool inGuidedPan() const noexcept { return _inGuidedPan; }
    OBObject* panGuideForInteractiveCanvasController_withMovementDirection(OBObject* canvasController, GFPoint direction);
    bool interactiveCanvasControllerShouldUseGuidedPan_withMovementDirection(OBObject* canvasController, GFPoint direction);
    void p_updatePanGuide();
    GFSize guidedPanUnscaledPageSize();
    double guidedPanZoomedOutViewScale() const;
    double guidedPanFillScreenViewScale();
    void guidedPanWillBegin();
    // Only towards a page target, while pages are displaced: the other pages fade out over the animation's later part.
    void guidedPanWillAnimateFrom_to_duration(OBObject* from, OBObject* to, double duration);
    void guidedPanDidEnd();
    uint64_t guidedPanPageIndexForLayout(OBObject* layout);
    void interactiveCanvasController_didZoomToColumn_ofRep(OBObject* canvasController, OBObject* column, OBObject* rep);
    // After a zoom: paging follows the scale and the guided pan its focus.
    void interactiveCanvasControllerDidZoom(OBObject* canvasController);

    // The canvas's smaller questions, the widget layouts' and the theme's colours.
    OBObject* documentNavigator() const noexcept { return _documentNavigator.get(); }
    // In place of the one made by name (a book view that brings its own; tests).
    void setDocumentNavigator(Ref<OBObject> navigator);
    OBObject* documentNavigatorForInteractiveCanvasController(OBObject*) const { return _documentNavigator.get(); }
    GFRect interactiveCanvasController_expandBoundsForHitTesting(OBObject* canvasController, GFRect rect);
    GFRect interactiveCanvasController_expandVisibleBoundsForClippingReps(OBObject* canvasController, GFRect rect) const;
    UXView* visibleBoundsClipViewForInteractiveCanvasController(OBObject* canvasController) const;
    bool allowTouchOutsideCanvasView_forGesture(OBObject* view, OBObject* gesture) const;
    void interactiveCanvasControllerFreeTransformWillBegin(OBObject* canvasController);
    void interactiveCanvasControllerFreeTransformDidEnd(OBObject* canvasController);
    void interactiveCanvasControllerWillShowNoteEditor(OBObject* canvasController);
    bool tappedCanvasBackgroundAtPoint(GFPoint) const { return true; }
    bool zoomOnSelectionChange(OBObject*) const { return false; }
    // After the canvas's selection changed: an editor with a selection picks the editing up again.
    void selectionDidChange();
    bool canvasViewController_enableSwipeGestureWithNumberOfTouches(OBObject*, uint64_t touches) const { return touches == 1; }
    void p_updateBookmarkAffordances();
    OBObject* interactiveCanvasController_delegateConformingToProtocol_forLayout(OBObject* canvasController,
                                                                                std::string protocol, OBObject* layout);
    void interactiveCanvasController_layoutRegistered(OBObject* canvasController, OBObject* layout);
    int64_t widgetLayoutMode(OBObject*) const { return 0; }
    bool widgetLayoutIsCompactFlow(OBObject*) { return p_isCompactFlowPresentation(); }
    bool widgetLayoutIsReflowablePresentation(OBObject*) const { return isEpub(); }
    GFRect widgetLayoutBounds() const;
    bool widgetLayoutIsCompact(OBObject*) const { return isCompactWidth() || isCompactHeight(); }
    Ref<UXColor> foregroundTextColor() const;
    Ref<UXColor> backgroundColor() const;

    // Where page numbers show: the scrubber of a reflowable book, the page-number views.
    FLScrubberControl* scrubber() const noexcept { return _scrubber.get(); }
    UXView* contentPageNumberView() const noexcept { return _contentPageNumberView.get(); }
    UXView* navOverlayPageNumberView() const noexcept { return _navOverlayPageNumberView.get(); }

    // HXPageViewProviderDelegate.
    void pageViewProviderViewsAdded_pageIndexSet(HXPageViewProvider* provider, OBIndexSet* indexes) override;
    GFRect pageViewProviderUnclippedVisibleBounds(HXPageViewProvider* provider) override;
    uint64_t pageViewProviderStartAbsolutePageIndex(HXPageViewProvider* provider) override;
    bool pageViewProviderDidReleasePageDrawing(HXPageViewProvider* provider) override;

    // HXReflowablePaginationControllerObserver.
    void paginationController_paginationResultChanged_forContentNode_paginationProgress_paginationComplete(
        OBObject* controller, HXModelContentNodeReflowablePaginationResults* results, HXModelContentNode* node,
        double progress, bool complete) override;
    void paginationController_paginationCompleteStateChangedTo(OBObject* controller, bool complete) override;

    // HXPresentationTypePageSizeDelegate.
    GFSize pageSizeForPresentationType(HXPresentationType* type) override;
    uint64_t fontSizeForPresentationType(HXPresentationType* type) override;
    int64_t columnCountForPresentationType(HXPresentationType* type) override;
    double gutterWidthForPresentationType(HXPresentationType* type) override;
    GFEdgeInsets contentInsetsForPresentationType(HXPresentationType* type) override;
    bool isCompactWidthForPresentationType(HXPresentationType*) override { return isCompactWidth(); }
    bool isCompactHeightForPresentationType(HXPresentationType*) override { return isCompactHeight(); }

    // HXPagePositionControllerDelegate.
    GFSize pageSizeForPagePositionController(HXPagePositionController* controller) override;

    // HXSectionControllerDelegate.
    HXDocumentRoot* documentRootForSectionController(HXSectionController*) override { return hxDocumentRoot(); }
    void sectionControllerNeedsLayout(HXSectionController* controller) override;
    void sectionController_didLoadContentNode_presentationType(HXSectionController* controller, HXModelContentNode* node,
                                                               HXPresentationType* type) override;
    void sectionControllerInfosDidChange(HXSectionController* controller) override;
    void showCorruptDocumentAlertForSectionController(HXSectionController* controller) override;
    OBObject* flowLayoutObserverForSectionController(HXSectionController*) override { return this; }
    bool isCompactWidthForSectionController(HXSectionController*) override { return isCompactWidth(); }
    bool isCompactHeightForSectionController(HXSectionController*) override { return isCompactHeight(); }
    bool isCompactFlowPresentationForSectionController(HXSectionController* controller) override {
        return p_isCompactFlowPresentationForSectionController(controller);
    }
    bool displaySinglePageChapterSeparately(HXSectionController*) override { return true; }
    bool isTwoUpForSectionController(HXSectionController*) override { return _isTwoUp; }
    bool allowsDescendersToClipForSectionController(HXSectionController*) override { return !isEpub(); }
    bool shouldAllowFinishingPartionedAttachmentLayoutForSectionController(HXSectionController*) override { return isEpub(); }
    bool shouldScaleFlowLayoutsForSectionController(HXSectionController*) override { return !isEpub(); }
    RVDLayoutController* layoutControllerForSectionController(HXSectionController* controller) override;
    bool respondsToNumberOfPagesDisplayed() const override { return true; }
    uint64_t sectionControllerNumberOfPagesDisplayed(HXSectionController*) override { return _isTwoUp ? 2 : 1; }

    // Overscroll chapter transitions: the neighbouring chapters' pictures (paginated) and bars (flow) past the
    // chapter's ends, and the slides into those chapters.
    bool p_canOverscroll() const;
    bool interactiveCanvasControllerShouldIgnoreOverscroll(OBObject*) const { return !p_canOverscroll(); }
    bool isRotating() const noexcept { return _isRotating; }
    void setRotating(bool on) { _isRotating = on; }
    Ref<UXImageView> p_overscrollBarWithFrame_chapterIndex_tocTile(GFRect frame, uint64_t chapter, HXTOCTileModel* tile);
    void p_setupOverscrollViews();
    void p_releaseOverscrollViews();
    void p_horizontalOverscrollPreviousChapter();
    void p_horizontalOverscrollNextChapter();
    void p_setupHorizontalOverscrollTransitionAnimationToAbsolutePageIndex(uint64_t target);
    void p_animateHorizontalOverscrollToPageIndex_duration_animationCompletionBlock_layoutCompletionBlock(
        uint64_t target, double duration, std::function<void()> animationCompletion, std::function<void()> layoutCompletion);
    void p_verticalOverscrollPreviousChapter();
    void p_verticalOverscrollNextChapter();
    void p_verticalOverscrollSetPreviousChapterNavigationUnit(HXNavigationUnit* unit);
    void p_fadeOutOverscrollTransition();
    double p_horizontalOverscrollAnimationDuration() const;
    double p_verticalOverscrollAnimationDuration() const;
    UXView* topOverscrollView() const noexcept { return _topOverscrollView.get(); }
    UXView* bottomOverscrollView() const noexcept { return _bottomOverscrollView.get(); }
    HXOverscrollImageView* leftOverscrollView() const noexcept { return _leftOverscrollView.get(); }
    HXOverscrollImageView* rightOverscrollView() const noexcept { return _rightOverscrollView.get(); }
    UXView* overscrollTransitionView() const noexcept { return _overscrollTransitionView.get(); }
    bool overscrollAnimationInProcess() const noexcept { return _overscrollAnimationInProcess; }
    bool overscrollTransitionInProcess() const noexcept { return _overscrollTransitionInProcess; }
    uint64_t overscrollViewChapterNumber() const noexcept { return _overscrollViewChapterNumber; }
    // The last transition started ("horizontalNext", "horizontalPrevious", "verticalNext", "verticalPrevious"), and
    // how many have started.
    const std::string& lastOverscrollTransition() const noexcept { return _lastOverscrollTransition; }
    uint64_t overscrollTransitionCount() const noexcept { return _overscrollTransitionCount; }

    // What a corrupt book showed (the alert itself belongs to link following).
    int corruptBookAlertCount() const noexcept { return _corruptAlerts; }

    // Link following and the document navigator's delegate (HXDocumentViewControllerLinks.cpp). Without a
    // navigator a link or anchor goes back to the book navigation delegate and answers NO.
    static constexpr double kContentNodeLoadTimeout = 10;  // seconds on the dispatch clock
    void followAbsolutePageIndex(uint64_t index);
    bool followAnchor_pulse(OBObject* anchor, bool pulse);
    bool followLink(OBObject* link);  // dispatched
    bool impl_followLink(OBObject* link) { return followLink_animated(link, true); }
    bool followLink_animated(OBObject* link, bool animated);
    // As the canvas's book navigator: the place a link is followed from goes into the page history, through
    // the book navigation delegate when it keeps it, else the book's own history.
    void recordOutgoingMajorNavigationJump();
    Ref<OBObject> anchorFromLink(OBObject* link);
    OBObject* currentContentNode() const;
    void showTOC();
    void showCoverPage() {}
    void showIntroMedia() {}
    void showGlossaryView() {}
    void closeDocument();
    void hideNavigationHistory();
    bool isNotesFullscreenVisible();
    bool isGlossaryVisible();
    void showGlossaryViewWithAnchor(OBObject* anchor);
    OBObject* bookLinkResolver();
    HXSectionController* sectionControllerForDocumentNavigator(OBObject*) const { return _activeSectionController; }
    // Loads the node (waiting at most kContentNodeLoadTimeout) and makes its unit current; false ends the move.
    bool documentNavigator_willNavigateToAbsolutePageIndex_inContentNode(OBObject* navigator, uint64_t index,
                                                                         HXModelContentNode* node);
    void documentNavigator_scrollToAbsolutePageIndex_specificUnscaledCanvasRect_animated_willPulse(
        OBObject* navigator, uint64_t index, GFRect rect, bool animated, bool pulse);
    // The rect such a scroll goes to.
    GFRect p_navigatorScrollRect(uint64_t index, GFRect rect, bool pulse) const;
    void documentNavigator_failedToFollowLink(OBObject* navigator, OBObject* link);
    void documentNavigator_failedToFollowAnchor_pulse(OBObject* navigator, OBObject* anchor, bool pulse);
    void documentNavigatorBookIsCorrupt(OBObject*) { corruptBookAlert(); }
    bool documentNavigator_willJumpToStorageAnchor(OBObject*, OBObject*) const { return _preventVisibleInfoUpdates; }
    void documentNavigator_didJumpToStorageAnchor_withWillJumpReturn(OBObject*, OBObject*, bool held) {
        _preventVisibleInfoUpdates = held;
    }
    void documentNavigator_willJumpToPageLocation(OBObject* navigator, OBObject* location);
    void documentNavigator_didJumpToPageLocation(OBObject* navigator, OBObject* location);
    bool documentNavigatorIsInTwoPageMode(OBObject*) const { return _isTwoUp; }
    void switchToNavigationUnitForChapterIndex(uint64_t chapter);
    void p_ensureInNavigationUnitForContentNode(HXModelContentNode* node);
    Ref<HXModelContentNode> contentNodeForPageIndex(uint64_t index) const;
    void updateVisibleInfos() { p_updateVisibleInfos(); }
    void updateVisibleInfosWithPageIndex(uint64_t index);
    // Relative to the paginated page (0 to 1); the whole page (0, 0, 1, 1) when no column is hit.
    GFRect targetRelativeRectForPoint_atPageIndex_chapterIndex_waitForContentNodeLoad(GFPoint point, uint64_t index,
                                                                                      uint64_t chapter, bool wait);
    GFRect targetRelativeRectForRelativePoint_atPageIndex_chapterIndex_waitForContentNodeLoad(GFPoint point, uint64_t index,
                                                                                              uint64_t chapter, bool wait);
    void zoomToRelativeTargetRect_atPageIndex(GFRect rect, uint64_t index);
    void corruptBookAlert();
    bool haveDisplayedCorruptBookAlert() const noexcept { return _haveDisplayedCorruptBookAlert; }

    // The remaining delegates and computed answers (HXDocumentViewControllerAnswers.cpp).
    OBObject* userAnnotationDelegate() const { return _userAnnotationDelegate.lock().get(); }
    void setUserAnnotationDelegate(OBObject* d) { _userAnnotationDelegate = Weak<OBObject>(d); }
    int64_t interfaceOrientation() const { return 0; }  // undetermined: nothing records one
    // The reflowable layout configuration, made on first use; a change of size, traits, presentation, text
    // size or parent makes the next call make a new one.
    OBObject* configuration();
    void invalidateConfiguration() { _configuration = nullptr; }
    double statusBarHeight() const;
    double standardToolbarHeight() const { return isCompactHeight() ? 32 : 44; }  // "toolbarHeight"
    double fontSize() const;
    bool vx_isRTL() const { return false; }  // textbook pages run left to right
    // The resolver given by the book view; the book's own until one is.
    Ref<HXDocumentLinkResolver> documentLinkResolver() const;
    void setDocumentLinkResolver(HXDocumentLinkResolver* resolver);
    OBObject* lastStorageAnchor() const noexcept { return _lastStorageAnchor.get(); }

    // The pinch on the pages to the table of contents (HXDocumentViewControllerPinchToShowTOC.cpp).
    HXPinchToShowTOCGestureRecognizer* pinchToShowTOCGestureRecognizer() const noexcept { return _pinchToShowTOC.get(); }
    Ref<OBObject> pinchToShowTOCGestureRecognizerDelegate() const { return _pinchToShowTOCDelegate.lock(); }
    void setPinchToShowTOCGestureRecognizerDelegate(OBObject* delegate) { _pinchToShowTOCDelegate = Weak<OBObject>(delegate); }
    bool allowPortraitTOC() const noexcept { return _allowPortraitTOC; }
    void setAllowPortraitTOC(bool allow);
    void p_setUpPinchToShowTOC();
    void p_updatePinchToShowTOCEnabled();
    void p_handlePinchToShowTOCGestureRecognizer(UXGestureRecognizer* recognizer);
    GFPoint pinchStartClampedContentOffset() const noexcept { return _pinchStartClampedContentOffset; }

    // Page bookmarks for the page reps, page thumbnails over the canvas while the contents are revealed, the one
    // canvas move to an unscaled rect, and the page-view displacement that slides page views with the neighbours'
    // pictures (HXDocumentViewControllerBookmarks.cpp, HXDocumentViewControllerDisplacement.cpp).
    // The page reps ask with their page infos.
    bool isPageBookmarked(OBObject* pageInfo);
    void addBookmarkToPage(OBObject* pageInfo);
    void removeBookmarkFromPage(OBObject* pageInfo);
    bool bookmarksShouldBeVisible();
    GFRect bookmarkHotspotRegionForPage(OBObject* pageInfo);
    void showPageThumbnailsForPageIndexes_animated_duration(OBIndexSet* indexes, bool animated, double duration);
    void showPageThumbnailsForMissingPageIndexes(OBIndexSet* indexes);
    void hidePageThumbnailsAnimated_duration(bool animated, double duration);
    const std::vector<Ref<UXImageView>>& currentThumbnailViews() const noexcept { return _thumbnailViews; }
    void p_setUnscaledCanvasRect_animated(GFRect rect, bool animated);
    void p_clearCanvas();
    void removePreviewForRelativePageIndex(uint64_t index);
    bool suspendCanvasScroll() const;
    void setSuspendCanvasScroll(bool on);
    uint64_t p_relativePageIndexForPageInfo(HXModelPageInfo* page) const;
    void p_updatePageViewsForScrollingAnimated_restoreOrigin(bool animated, bool restoreOrigin);
    void p_updatePageViewsForScrollingAnimated_restoreOrigin_pageIndexSet(bool animated, bool restoreOrigin, OBIndexSet* indexes);
    // In place of the one made by name (tests; a book view that brings its own).
    void setPageViewDisplacement(Ref<OBObject> displacement) { _pageViewDisplacement = std::move(displacement); }
    // The text editor's and the widgets' scrollable canvases' questions.
    bool editorAllowsMagnifier() const { return false; }
    bool editorAllowsCaret() const { return false; }
    bool editorAllowsHyperlinkInteraction() const { return false; }
    bool allowCopy() const;
    bool allowHighlighting() const { return true; }
    std::string titleOfCurrentNavigationUnit() const;
    Ref<OBObject> activityItemProviderWithCachedAnnotation(OBObject* annotation) const;
    void scrollableCanvasViewControllerDidReceiveBackgroundTap(OBObject*) { toggleToolbar(); }

    // The toolbar, the tap bands, the scrubber, the page-number views and the reveal-TOC hooks
    // (HXDocumentViewControllerTaps.cpp, HXDocumentViewControllerScrubber.cpp).
    void presentSearchResultsForString(const std::string& text);
    void showToolbarAnimated(bool animated);
    void hideToolbarAnimated(bool animated);
    void impl_hideToolbarAnimated(bool animated);
    void toggleToolbar();
    void settingToolbarHidden_animated(bool hidden, bool animated);
    void interactiveCanvasControllerWasTapped(OBObject*) { toggleToolbar(); }
    bool shouldEnableInspectorButton() const { return false; }
    UXTapGestureRecognizer* tapRecognizer() const noexcept { return _tapRecognizer.get(); }
    void tapGesture(UXGestureRecognizer* recognizer);
    bool gestureRecognizer_shouldReceiveTouch(UXGestureRecognizer* recognizer, UXTouch* touch) override;
    bool gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer(UXGestureRecognizer* recognizer,
                                                                              UXGestureRecognizer* other) override;
    void scrub(OBObject* scrubber);
    void scrubValueChanged(OBObject* scrubber);
    void scrubberTouchDown(OBObject* scrubber);
    void scrubberTouch_forEvent(OBObject* scrubber, OBObject* event);
    void layoutScrubberCallout();
    FLScrubberCalloutView* scrubberCallout() const noexcept { return _scrubberCallout.get(); }
    double scrubberCalloutWidth() const noexcept { return _scrubberCalloutWidth; }
    void setScrubberCalloutWidth(double width) { _scrubberCalloutWidth = std::isfinite(width) && width > 0 ? width : 0; }
    void p_updatePageNumberViewPositionsForSize(GFSize size);
    void p_updatePageNumberViewVisibility();
    void p_setupNavOverlayContainer();
    void p_updateNavigationOverlayContainerFrame();
    UXView* navigationOverlayContainer() const noexcept { return _navigationOverlayContainer.get(); }
    bool isRevealingTOC() const noexcept { return _isRevealingTOC; }
    void willStartRevealTOC() { _isRevealingTOC = true; }
    void startRevealTOC();
    void endRevealTOC();
    OBObject* modelViewControllerProviderForPreviewController(OBObject*) const { return bookNavigationDelegate(); }
    void followModelLinkForPreviewController_modelLink(OBObject* preview, OBObject* link);
    // Widgets shown expanded, their pop-overs and the pinch into the expanded view
    // (HXDocumentViewControllerWidgets.cpp): the widget host, free-transform handler, expanded view
    // delegate and widget pop-over delegate, all answered by name.
    Ref<OBObject> expandedViewController() const { return mExpandedViewController; }
    bool showingExpandedWidgetView() const { return bool(mExpandedViewController); }
    OBObject* popUpPopoverController() const noexcept { return mPopUpPopoverController.get(); }
    HXWFreeTransformController* ftc() const;
    void presentRepExpanded(OBObject* rep);
    bool repIsPresentedExpanded(OBObject* rep);
    void presentPopoverForPopUpInfo_withFrame_inLayer(OBObject* popUp, GFRect frame, OBObject* layer);
    OBObject* freeTransformRepHandler() { return this; }
    GFSize widgetHostExpandedSize() const;
    bool widgetHostingAllowInteractionOnPageForRep(OBObject* rep) const;
    bool widgetHostingAllowAutoplayForRep(OBObject* rep) const;
    bool widgetHostingShouldAllowNaturalHorizontalScrollForRep(OBObject*) const { return inFlowMode() && isEpub(); }
    UXLayer* hostCanvasLayer() const;
    HXWFreeTransformController* freeTransformController() const { return ftc(); }
    Ref<UXColor> curtainColorForFreeTransform();
    GFRect rectForCompletionAnimationWithRep(OBObject* rep) const;
    void freeTransformDidBeginWithRep_expandableRep(OBObject* rep, OBObject* expandableRep);
    void freeTransformDidEndWithRep_expandableRep_completionBlock(OBObject* rep, OBObject* expandableRep,
                                                                  std::function<void()> completion);
    void freeTransformDidCancelWithRep_expandableRep(OBObject* rep, OBObject* expandableRep);
    void freeTransformPostAnimationDidCancelWithRep_expandableRep(OBObject* rep, OBObject* expandableRep);
    bool isFreeTransformInProgress() const;
    OBObject* expandableRepForInfo(OBObject* info);
    void expandedViewControllerWillPresent(OBObject* controller);
    void expandedViewControllerDidPresent(OBObject* controller);
    void expandedViewControllerWillBeginDismissing(OBObject* controller);
    void expandedViewControllerWillDismiss(OBObject*) {}
    void expandedViewControllerDidCancelDismiss(OBObject*) {}
    void expandedViewControllerDidDismiss(OBObject* controller);
    void impl_expandedViewControllerDidDismiss(OBObject* controller);
    void expandedViewControllerWantsDismiss(OBObject* controller);
    void expandedViewController_handleHyperlinkWithURL(OBObject* controller, OBURL* url);
    Ref<OBObject> expandedViewController_actionForHyperlink_inRep_gesture(OBObject* controller, OBObject* hyperlink,
                                                                           OBObject* rep, OBObject* gesture);
    Ref<OBObject> actionForHyperlink_inRep_gesture(OBObject* hyperlink, OBObject* rep, OBObject* gesture);
    UXLayer* expandedViewControllerLayerToAnimateUnder(OBObject* controller) const;
    UXView* rootSuperview() const;
    UXView* expandedWindowHostView() const { return rootSuperview(); }
    UXViewController* rootSuperviewController() const { return parentViewController(); }
    GFSize windowMinSize() const;
    void popoverControllerWillDismiss(OBObject* popover) override;
    void p_dismissWidgetPopoverAnimated(bool animated);
    void popoverControllerDidDismiss(OBObject*) {}
    bool popoverController_shouldIgnorePassThroughGestureRecognizer(OBObject* popover, UXGestureRecognizer* recognizer) override;
    Ref<OBObject> p_expandedViewControllerForRep(OBObject* rep);
    void presentExpandedViewController_completionBlock(Ref<OBObject> controller, std::function<void()> completion);
    UXGestureRecognizer* p_pressableRepGestureRecognizer() const;
    OBObject* p_ownerInfoForPopUpInfo(OBObject* popUp) const;
    OBObject* p_expandableInfoForInfo_forceLoad(OBObject* info, bool forceLoad);
    OBObject* p_canvasInfoForExpandedInfo_presentationType(OBObject* info, HXPresentationType* type);
    OBObject* p_contentNodeForInfo_presentationType(OBObject* info, HXPresentationType* type) const;

    // Size changes and rotations (HXDocumentViewControllerSizeTransitions.cpp): the reader's place kept, the
    // two-up choice, the canvas laid out for the new size (after the rotation while an expanded widget or a
    // modal view is up) and the widgets told.
    void impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator);
    void bookViewWillTransitionToSize(GFSize size);
    void bookViewDidTransitionToSize(GFSize size);
    void bookViewWillRotateTransitionToSize_duration(GFSize size, double duration);
    void bookViewWillAnimateRotationToSize_duration(GFSize size, double duration);
    void bookViewDidRotateTransitionToSize(GFSize size);
    void p_performDelayedLayoutAndRotation(OBValue size);
    void p_didFinishTransitionWithSize(GFSize size);
    void p_layoutSinglePageChapter();
    void p_resetPageDisplacment();
    void p_updateWidgetInteractionMode();
    void impl_traitCollectionDidChange(UXTraitCollection* previous);
    // The base's traits with the reading mode (2 in flow, 1 paginated) once the view is loaded.
    Ref<UXTraitCollection> traitCollection() const override;
    Ref<UXTraitCollection> baseTraitCollection() const { return RVADocumentViewController::traitCollection(); }
    GFSize widgetStackMaxContainerSizeForSize(GFSize size);
    bool isTransitioning() const noexcept { return _isTransitioning; }
    GFSize previousTransitionSize() const noexcept { return _previousTransitionSize; }
    bool deferCanvasLayoutToAfterRotationHasCompleted() const noexcept { return _deferCanvasLayoutToAfterRotationHasCompleted; }
    GFRect visibleUnscaledRectBeforeRotation() const noexcept { return mVisibleUnscaledRectBeforeRotation; }
    UXView* whiteBackground() const noexcept { return mWhiteBackground.get(); }
    GFSize lastLayoutSize() const noexcept { return _lastLayoutSize; }
    // The unscaled point the last rotation's zoom centred on, and how many layouts waited for a rotation's end.
    GFPoint rotationTargetCentre() const noexcept { return _rotationTargetCentre; }
    uint64_t delayedLayoutCount() const noexcept { return _delayedLayoutCount; }

    static void obRegister(OBRegistry&);

protected:
    friend class UXViewController;
    HXDocumentViewController();
    void impl_loadDocument();
    void impl_unloadDocument();
    void impl_teardown();
    GFRect impl_contentFrame();
    std::string impl_iccClassName() { return "HXInteractiveCanvasController"; }
    void impl_viewDidLoad();
    void impl_viewWillAppear(bool animated);
    void impl_viewDidAppear(bool animated);
    void impl_viewDidLayoutSubviews();

private:
    void p_localteardown();
    void p_localteardownSecondStage();
    // The page reps hand their hosts back, then the page view provider goes.
    void p_teardownPageViewProvider();
    void p_setUpViewCollaborators();
    void p_makeRevealTOCPanController();
    void p_teardownViewCollaborators();
    void p_setUpPageNumberViews();
    void p_teardownPageNumberViews();
    void p_showPageNumbers();
    void p_updatePageNumbersForTheme(VXTheme* theme);
    void p_makeDocumentNavigator();
    void p_dropDocumentNavigator();
    void tellVantage(const char* selector);
    GFRect fitSpreadInFrame(GFRect frame);
    HXPresentationType* paginatedType() const;
    HXPresentationType* flowType() const;
    double pageWidthForSnapping() const;
    HXDocumentNavigationModel* navigationModel() const;
    void p_updateCenterTitleForNavigationUnit(HXNavigationUnit* unit);
    void showInfosForUnscaledRect(GFRect rect, uint32_t options, bool force);
    void tellVantageReason(const char* selector, const char* reason);
    bool overscrollHorizontally(bool next, int64_t state);
    bool overscrollVertically(bool next, double distance, int64_t state);
    double toolbarHeight() const;
    GFPoint viewPointOfUnscaledCanvasPoint(GFPoint point) const;
    bool marginPagingAllowed() const;
    void p_updatePagesLeftForAbsolutePageIndex(uint64_t absolute);
    void p_stopFlowScrollingAndFixCanvas();
    GFRect p_canvasRectForAnchor(HXModelStorageAnchor* anchor);
    // Link following.
    bool p_waitForContentNodeLoad(HXModelContentNode* node);
    HXNavigationUnit* p_navigationUnitForTOCTile(uint64_t chapter) const;

    Weak<OBObject> _toolbarDelegate, _bookNavigationDelegate, _bookPropertiesDelegate, _themeDelegate, _statusBarOwner;
    uint32_t _pagePaddingOptions = 0;
    OBRange _visibleRelativePageRange{OBNotFound, 0};
    bool _preventVisibleInfoUpdates = false;
    bool _visibleInfoUpdatesAllowedInLandscape = false;
    bool _firstLoad = true;
    bool _isTwoUp = false, _fromTwoUpToOneUp = false, _fromOneUpToTwoUp = false;
    bool _showFlowModeIfAvailable = false;
    int32_t _compactFlowState = 0;
    bool _performanceModeBookOpening = false;
    int64_t _minimizeLayoutPadding = 0;
    double _flowSizeScale = 3;
    uint64_t _lastAbsolutePageIndex = OBNotFound;
    bool _preventScrollViewDidScrollReentrance = false;
    bool _disableContentOffsetClamping = false;
    bool _justUpdatedPresentationType = false;
    bool _answeringPageSize = false;
    bool _jumpedToPageOnBookOpen = false;
    GFPoint _lastScrollOffset{}, _beginDraggingContentOffset{};
    GFRect _scrollTargetRect = GFRectNull;
    double _canvasYOffset = 0;       // the canvas layer's move down, in view points
    Ref<OBObject> _layoutAnchor;     // held from a flow page's growth to the end of the next flow pass
    Ref<HXModelStorageAnchor> _orientationAnchor;
    int _corruptAlerts = 0;
    // The canvas's pinch range and whether pinching is on (set for each size).
    double _minimumPinchViewScale = 1, _maximumPinchViewScale = 1;
    bool _allowsPinchZoom = false;
    bool _clipsToBounds = true;
    std::function<void()> _canvasDidZoomCompletion;
    GFSize _lastLayoutSize{};
    double _lastPageNumberUpdate = -1;  // clock time of the last timed flow refresh; none yet
    uint64_t _pageNumber = OBNotFound, _pageCount = OBNotFound;
    std::string _pagesLeftText;
    double _paginationProgress = 0;
    GFSize _canvasUnscaledSize{};  // the canvas's unscaled size, from the active section controller

    HXSectionController* _activeSectionController = nullptr;  // one of the two below
    Ref<HXSectionController> _paginatedSectionController, _flowSectionController;
    Ref<HXReflowablePaginationController> _reflowablePagination;
    Ref<HXPageViewProvider> _pageViewProvider;
    Ref<OBObject> _lastStorageAnchor;
    Weak<OBObject> _revealTOCDelegate, _spinnerProvider;
    // Made by name.
    Ref<OBObject> _guidedPanController, _revealTOCPanController, _autoplayController, _pageViewDisplacement, _previewController;
    bool _inGuidedPan = false;
    Ref<FLScrubberControl> _scrubber;
    Ref<FLScrubberCalloutView> _scrubberCallout;
    Ref<UXView> _contentPageNumberView, _navOverlayPageNumberView;  // made by name
    Ref<OBObject> _documentNavigator;                                // made by name
    // Link following.
    bool _haveDisplayedCorruptBookAlert = false;
    bool _handingBackFailedFollow = false;
    // Nodes whose wait timed out, each with its waiting thread's end.
    struct StalledLoad {
        Ref<OBObject> node;
        std::shared_ptr<std::atomic<bool>> finished;
    };
    std::vector<StalledLoad> _stalledLoads;
    // Delegates and answers.
    Weak<OBObject> _userAnnotationDelegate;
    Ref<OBObject> _configuration;
    struct ConfigurationMadeFor {
        uint64_t layout = 0;
        int64_t step = 0;
        const void* parentView = nullptr;
        GFSize size{};
        bool compactWidth = false, compactHeight = false;
        bool operator==(const ConfigurationMadeFor&) const = default;
    };
    ConfigurationMadeFor p_configurationFor();
    ConfigurationMadeFor _configurationMadeFor;
    Ref<OBObject> _documentLinkResolver;  // an HXDocumentLinkResolver
    // The pinch to the table of contents; the saved offset is NaN in both coordinates when none is saved.
    Ref<HXPinchToShowTOCGestureRecognizer> _pinchToShowTOC;
    Weak<OBObject> _pinchToShowTOCDelegate;
    GFPoint _pinchStartClampedContentOffset{GFFloat(NAN), GFFloat(NAN)};
    bool _allowPortraitTOC = true;
    // Overscroll chapter transitions.
    void p_interactiveCanvasControllerDidLayout();
    void p_landOnAbsolutePageIndex(uint64_t target);
    void p_beginOverscrollTransition(const char* name, Ref<UXView> transitionView);
    Ref<HXOverscrollImageView> p_sideOverscrollView(GFRect frame, bool background) const;
    void p_addPageImage(UXView* into, GFRect frame, const RVPData* data) const;
    void p_slideVerticalOverscroll(bool next, std::function<void(HXDocumentViewController*)> land);
    void p_clearNavigatorFlowAnchorCache();
    uint64_t _overscrollViewChapterNumber = OBNotFound;
    Ref<UXView> _topOverscrollView, _bottomOverscrollView, _overscrollTransitionView;
    Ref<HXOverscrollImageView> _leftOverscrollView, _rightOverscrollView;
    bool _overscrollAnimationInProcess = false, _overscrollTransitionInProcess = false;
    bool _isRotating = false;
    std::string _lastOverscrollTransition = "none";
    uint64_t _overscrollTransitionCount = 0;
    // Bookmarks, thumbnails, the displacement, the taps and the scrubber.
    void p_setUpTapRecognizer();
    void p_releaseTapRecognizer();
    HXPageViewEnumerator p_pageDisplacementEnumerator(OBIndexSet* only, bool withNeighbours,
                                                                           bool skipNotFound);
    void p_setScrubberHidden_animated(bool hidden, bool animated);
    void p_fadeScrubberCallout();
    Ref<OBObject> p_configuration();
    Ref<UXTapGestureRecognizer> _tapRecognizer;
    std::vector<Ref<UXImageView>> _thumbnailViews;
    std::set<uint64_t> _thumbnailPageIndexes;
    Ref<UXView> _navigationOverlayContainer;
    double _scrubberCalloutWidth = 0;
    bool _isRevealingTOC = false;
    // Expanded widgets and their pop-overs.
    void p_dismissExpandedAnimatedThen(std::function<void(HXDocumentViewController*)> then);
    void p_showPageOfExpandedWidget();
    void p_showPageOfExpandedReflowableWidget(OBObject* widget, HXPresentationType* paginated);
    // Where the node's text of the type anchors the widget (an anchored widget attachment), or not found.
    uint64_t p_anchorCharIndexOfWidget_inContentNode_presentationType(OBObject* widget, HXModelContentNode* node,
                                                                     HXPresentationType* type) const;
    void p_setToolbarHidden(bool hidden, bool animated);
    Ref<OBObject> mExpandedViewController, mPopUpPopoverController;
    bool mShowToolbarOnCancelFTC = false;
    mutable Ref<OBObject> _ftc;  // an HXWFreeTransformController, made on first use
    // Size transitions.
    void p_buildWhiteBackground();
    void p_centreWhiteBackground();
    void p_forceStopCanvasScrolling();
    void p_cancelDelayedLayout();
    Ref<UXView> mWhiteBackground;
    GFRect mVisibleUnscaledRectBeforeRotation = GFRectZero;
    GFSize _previousTransitionSize{};
    bool _deferCanvasLayoutToAfterRotationHasCompleted = false, _isTransitioning = false;
    GFPoint _rotationTargetCentre{};
    uint64_t _delayedLayoutCount = 0;
};
