#pragma once
// One chapter page of the chapter browser: the chapter's browser page drawn
// live on a small interactive canvas of its own, fitted to the page area above
// the page control, laid out by its own section controller. Until the canvas
// has rendered, the tile's table-of-contents picture stands in (decoded off the
// main thread), then fades out. Taps and links go up to the browser; a widget
// that asks to expand opens the chapter's table instead. The browser keeps three
// of these and hands each another chapter as the reader moves. Main thread only.

#include "app/textbook/bookview/chapterbrowser/HXChapterViewControllerDelegate.h"
#include "app/textbook/bookview/chapterbrowser/HXChapterViewTableControllerDelegate.h"
#include "app/textbook/layout/HXPagePositionControllerDelegate.h"
#include "app/textbook/layout/HXSectionControllerDelegate.h"
#include "app/textbook/widgets/HXWWidgetHost.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/draw/GFGeometry.h"
#include "platform/ui/UXViewController.h"

#include <atomic>
#include <cstdint>
#include <memory>

class HXChapterViewTableController;
class HXInteractiveCanvasController;
class HXModelContentNode;
class HXModelLink;
class HXPresentationType;
class HXSectionController;
class HXTOCTileModel;
class HXVynCanvasViewController;
class OBRegistry;
class RVPData;
class UXImage;
class UXImageView;
class UXView;

class HXChapterViewController : public UXViewController,
                                public HXChapterViewTableControllerDelegate,
                                public HXSectionControllerDelegate,
                                public HXPagePositionControllerDelegate,
                                public HXWWidgetHost {
public:
    static constexpr const char* kInterfaceName = "HXChapterViewController";
    static constexpr double kFallbackFadeDuration = 0.15;

    // "initWithDelegate:pageControlHeight:presentationType:"
    static Ref<HXChapterViewController> makeWithDelegate_pageControlHeight_presentationType(OBObject* delegate,
                                                                                          double pageControlHeight,
                                                                                          HXPresentationType* type);
    ~HXChapterViewController() override;

    // Properties.
    HXChapterViewControllerDelegate* delegate() const { return mDelegate.lock().view; }
    HXSectionController* sectionController() const noexcept { return mSectionController.get(); }
    void setSectionController(HXSectionController* controller);
    bool torndown() const noexcept { return _torndown; }
    void setTorndown(bool on) { _torndown = on; }
    double pageControlHeight() const noexcept { return _pageControlHeight; }
    HXChapterViewTableController* chapterViewTableController() const noexcept { return _chapterViewTableController.get(); }
    void setChapterViewTableController(HXChapterViewTableController* controller);
    HXInteractiveCanvasController* interactiveCanvasController() const noexcept { return mInteractiveCanvasController.get(); }
    void setInteractiveCanvasController(HXInteractiveCanvasController* controller);
    HXVynCanvasViewController* canvasViewController() const noexcept { return mCanvasViewController.get(); }
    void setCanvasViewController(HXVynCanvasViewController* controller);
    HXTOCTileModel* tileModel() const noexcept { return mTileModel.get(); }
    void setTileModel(HXTOCTileModel* tile);
    uint64_t chapterIndex() const noexcept { return mChapterIndex; }
    void setChapterIndex(uint64_t index) { mChapterIndex = index; }
    Ref<HXModelLink> chapterLink() const;  // the tile's first link
    HXDocumentRoot* documentRoot();        // the delegate's
    bool isCanvasInteractive() const { return true; }
    GFSize pageSize() const noexcept { return mPageSize; }
    UXImageView* fallbackImageView() const noexcept { return mFallbackImageView.get(); }

    // Shows the tile's browser page; answers the node it asked to load (none when the slot is empty).
    HXModelContentNode* reloadViewsAndShowThumbnail(bool showThumbnail);
    // Fits the page, less the page control, into the size below the status bar.
    void updateCanvasViewWithSize(GFSize size);
    // The canvas controller, canvas view controller and section controller torn down; the delegate dropped.
    void teardown();
    // Whether the canvas was given other infos (it lays out and calls back); without a tile, view or
    // superview its infos are emptied.
    bool p_updateVisibleInfos();
    // After a layout and render: the infos brought up to date, or, when they were, the live page revealed.
    void p_updateVisibleInfosOrRevealCanvas();
    void showCorruptDocumentAlert();

    // The canvas controller's delegate.
    void interactiveCanvasControllerWasTapped(OBObject* canvasController);
    bool interactiveCanvasController_shouldBeginEditingHXWPRep_withGesture(OBObject*, OBObject*, OBObject*) { return false; }
    UXView* visibleBoundsClipViewForInteractiveCanvasController(OBObject*) { return viewIfLoaded(); }
    GFRect visibleScaledBoundsForClippingRepsOnCanvas(OBObject* canvas);
    bool canvasViewController_enableSwipeGestureWithNumberOfTouches(OBObject*, uint64_t touches) { return touches == 1; }
    bool shouldFreeTransformRecognizeSimultaneouslyWithGestureRecognizer(OBObject*) { return false; }
    Ref<OBObject> actionForHyperlink_inRep_gesture(OBObject* hyperlink, OBObject* rep, OBObject* gesture);
    void interactiveCanvasControllerDidLayoutAndRenderOnBackgroundThread(OBObject* canvasController);

    // HXSectionControllerDelegate and the page positioner's.
    HXDocumentRoot* documentRootForSectionController(HXSectionController* controller) override;
    HXDocumentRoot* rootModelControllerForSectionController(HXSectionController*) { return documentRoot(); }
    void sectionControllerNeedsLayout(HXSectionController* controller) override;
    void sectionController_didLoadContentNode_presentationType(HXSectionController*, HXModelContentNode*,
                                                               HXPresentationType*) override {}
    void sectionControllerInfosDidChange(HXSectionController* controller) override;
    void showCorruptDocumentAlertForSectionController(HXSectionController*) override { showCorruptDocumentAlert(); }
    OBObject* flowLayoutObserverForSectionController(HXSectionController*) override { return nullptr; }
    bool isCompactWidthForSectionController(HXSectionController* controller) override;
    bool isCompactHeightForSectionController(HXSectionController* controller) override;
    bool isCompactFlowPresentationForSectionController(HXSectionController*) override { return false; }
    bool displaySinglePageChapterSeparately(HXSectionController*) override { return false; }
    bool isTwoUpForSectionController(HXSectionController*) override { return false; }
    bool allowsDescendersToClipForSectionController(HXSectionController*) override { return false; }
    bool shouldAllowFinishingPartionedAttachmentLayoutForSectionController(HXSectionController*) override { return false; }
    bool shouldScaleFlowLayoutsForSectionController(HXSectionController*) override { return false; }
    RVDLayoutController* layoutControllerForSectionController(HXSectionController*) override { return nullptr; }
    GFSize pageSizeForPagePositionController(HXPagePositionController*) override { return mPageSize; }

    // HXWWidgetHost.
    void presentRepExpanded(OBObject* rep) override;  // opens the chapter table
    bool repIsPresentedExpanded(OBObject*) override { return false; }
    void presentPopoverForPopUpInfo_withFrame_inLayer(OBObject*, GFRect, OBObject*) override {}
    OBObject* freeTransformRepHandler() override { return nullptr; }
    bool inFlowMode() override { return false; }
    GFSize widgetHostExpandedSize() override;
    bool widgetHostingAllowInteractionOnPageForRep(OBObject* rep) override;
    bool widgetHostingAllowAutoplayForRep(OBObject*) override { return false; }
    bool widgetHostingShouldAllowNaturalHorizontalScrollForRep(OBObject*) override { return false; }

    // HXChapterViewTableControllerDelegate: the tile's landscape entries.
    uint64_t chapterViewTableNumberOfEntries(HXChapterViewTableController* table) override;
    HXTOCTileModelEntry* chapterViewTable_entryForIndex(HXChapterViewTableController* table, uint64_t index) override;
    void chapterViewTable_selectedEntryWithIndex(HXChapterViewTableController* table, uint64_t index) override;
    void chapterViewTableDoneButtonPressed(HXChapterViewTableController* table) override;
    Ref<UXViewController> chapterViewTable_previewViewControllerForEntryWithIndex(HXChapterViewTableController* table,
                                                                               uint64_t index) override;
    void chapterViewTable_commitPreviewViewController_forEntryWithIndex(HXChapterViewTableController* table,
                                                                     UXViewController* preview, uint64_t index) override;

    static void obRegister(OBRegistry&);

protected:
    friend class UXViewController;
    HXChapterViewController() = default;
    void impl_viewDidLoad();
    void impl_viewDidLayoutSubviews();
    uint64_t impl_supportedInterfaceOrientations();

private:
    void initWithDelegate_pageControlHeight_presentationType(OBObject* delegate, double height, HXPresentationType* type);
    void showFallbackPicture(RVPData* picture);
    void hideFallbackPicture();
    void setFallbackImage(const Ref<UXImage>& image, uint64_t generation);
    void placeFallbackPicture();
    void setBackgroundLayout(bool on);
    void dismissChapterTable();
    void tearDownCanvas();

    GFSize mPageSize{};
    Ref<HXTOCTileModel> mTileModel;
    uint64_t mChapterIndex = OBNotFound;
    OBWeakDelegate<HXChapterViewControllerDelegate> mDelegate;
    Ref<HXInteractiveCanvasController> mInteractiveCanvasController;
    Ref<HXVynCanvasViewController> mCanvasViewController;
    Ref<HXSectionController> mSectionController;
    Ref<UXImageView> mFallbackImageView;
    bool _torndown = false;
    double _pageControlHeight = 0;
    Ref<HXChapterViewTableController> _chapterViewTableController;
    // Each picture asked for; a decode for an older one is skipped, or dropped when it comes back.
    std::shared_ptr<std::atomic<uint64_t>> mFallbackGeneration = std::make_shared<std::atomic<uint64_t>>(0);
};
