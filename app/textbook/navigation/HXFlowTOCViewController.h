#pragma once
// The table of contents of a textbook in its flow presentation (and of a reflowable book): one section per
// chapter showing the chapter's row until the reader opens it, then its lessons; a lesson with deeper entries
// opens in turn. A row shows its ordinal, title, page number (or "-" while unknown) and, where something can
// open, a round disclosure button. Choosing a row takes the book there through the delegate, on the next turn
// of the main loop. The book's header image sits above the table; a tap on it or around the table shows or
// hides the toolbar. Lengths, fonts and colours come from the configuration for the display environment.
//
// A book may open on intro media over the table: the reader pinches it away (or the intro asks to move on when
// it ends) through the split transition, after which the intro is paused, readied for later and let go.
//
// The row maps are plain per-chapter vectors: table row to entry index and back. Indexes read from the TOC
// model or asked by the owner that fall outside its lists are reported and ignored. Main thread only.

#include "app/textbook/documentview/HXTransitionViewDelegate.h"
#include "app/textbook/layout/HXReflowablePaginationControllerObserver.h"
#include "app/textbook/navigation/HXFlowTOCTableViewCellDelegate.h"
#include "app/textbook/navigation/HXTOCViewController.h"
#include "platform/ui/UXGestureRecognizerDelegate.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXViewControllerPreviewingDelegate.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class HXFlowTOCChapterUIState;
class HXFlowTOCConfiguration;
class HXFlowTOCTableViewCell;
class HXImageView;
class HXPinchToShowTOCGestureRecognizer;
class HXTOCSplitTransitionView;
class HXTOCModel;
class HXTOCTileModel;
class HXTOCTileModelEntry;
class RVPData;
class RVWTableView;
class UXButton;
class UXFont;
class UXImage;
class UXPreviewingContext;

class HXFlowTOCViewController : public HXTOCViewController,
                                public UXTableViewDataSource,
                                public UXViewControllerPreviewingDelegate,
                                public HXFlowTOCTableViewCellDelegate,
                                public HXReflowablePaginationControllerObserver,
                                public HXTransitionViewDelegate,
                                public UXGestureRecognizerDelegate {
public:
    static constexpr const char* kCellIdentifier = "Portrait-modeTableViewCell";
    // The widest table a tablet of the older display class lays out; wider tables are inset to it.
    static constexpr GFFloat kLegacyTableWidth = 768;

    // "initWithBookPropertiesDelegate:delegate:"
    static Ref<HXFlowTOCViewController> makeWithBookPropertiesDelegate_delegate(OBObject* properties, OBObject* delegate);
    ~HXFlowTOCViewController() override;

    // --- Set by the owner -------------------------------------------------------------------------------------
    const std::string& zipPackage() const noexcept { return mZipPackage; }
    void setZipPackage(std::string package) { mZipPackage = std::move(package); }
    bool hasPaginatedData() const noexcept { return mHasPaginatedData; }
    void setHasPaginatedData(bool on) { mHasPaginatedData = on; }
    OBObject* reflowablePaginationController() const { return mReflowablePaginationController.lock().get(); }
    // Observed while set.
    void setReflowablePaginationController(OBObject* controller);
    HXFlowTOCConfiguration* configuration();

    // Scrolls, not animated, so that the row stands in the middle of the table.
    void scrollToRowForChapterIndex_lessonIndex(uint64_t chapter, uint64_t lesson);
    // The bottom edge in this controller's view of the row's visible cell; not a number when it has none on screen.
    double bottomSeparatorYPositionForChapterIndex_lessonIndex(uint64_t chapter, uint64_t lesson);

    RVWTableView* tocTableView() const noexcept { return mTOCTableView.get(); }
    UXButton* backgroundButton() const noexcept { return mBackgroundButton.get(); }
    UXButton* headerImageViews() const noexcept { return mHeaderButton.get(); }
    HXImageView* headerView() const noexcept { return mHeaderView.get(); }
    OBIndexPath* lastSelectedRow() const noexcept { return mLastSelectedRow.get(); }
    UXImage* closeSectionImage() const noexcept { return mCloseSectionImage.get(); }
    UXImage* openSectionImage() const noexcept { return mOpenSectionImage.get(); }
    double maxPageNumberWidth() const noexcept { return mMaxPageNumberWidth; }
    double maxOrdinalWidth() const noexcept { return mMaxOrdinalWidth; }

    // --- The row model ------------------------------------------------------------------------------------------
    void initTOCSectionUIState();
    bool isSectionOpen(OBIndexPath* modelPath) const;
    std::vector<Ref<OBIndexPath>> subItemsForSection(OBIndexPath* modelPath) const;
    HXFlowTOCChapterUIState* chapterUIStateForSection(OBIndexPath* modelPath) const;
    void setSectionOpenInUIState_forSection(bool open, OBIndexPath* modelPath);
    int64_t numberOfRowsInSection(int64_t chapter) const;
    int64_t numberOfSubentriesForIndex_inModel(int64_t entry, HXTOCTileModel* tile) const;
    // Both maps, for a table index path: the model index path, or none.
    Ref<OBIndexPath> modelIndexPathForTableIndexPath(OBIndexPath* tablePath) const;
    Ref<OBIndexPath> tableIndexPathForModelIndexPath(OBIndexPath* modelPath) const;
    // Pairs held in each direction (equal unless the maps are corrupt).
    std::pair<size_t, size_t> mapSizes() const;
    void makeSectionOpen_withSender(OBIndexPath* tablePath, UXButton* sender);
    void makeSectionClosed_withSender(OBIndexPath* tablePath, UXButton* sender);
    // Dispatched: a chapter row's disclosure button (the accessibility layer follows it).
    void accessoryTapped(UXButton* sender);
    // The table row the owner's chapter and lesson stand at; none for an index outside the lists.
    Ref<OBIndexPath> p_indexPathForChapterIndex_lessonIndex(uint64_t chapter, uint64_t lesson);

    // --- The intro over the table -----------------------------------------------------------------------------
    // "setIntroMediaViewController:": holds the intro (an HXVynIntroMediaViewController, reached by name) and
    // is its delegate while it does.
    void setIntroMediaViewController(UXViewController* media);
    HXPinchToShowTOCGestureRecognizer* pinchToShowTOCGestureRecognizer() const noexcept { return mPinchToShowTOCGestureRecognizer.get(); }
    // The split transition from the intro to the table while it runs.
    HXTOCSplitTransitionView* transitionView() const;
    bool forceTransitionCompletion() const noexcept { return mForceTransitionCompletion; }
    // A picture of the table alone, the intro moved out of sight while it is drawn.
    Ref<UXImage> rasterizedImage();
    void p_handlePinchToShowTOCGestureRecognizer(UXGestureRecognizer* recognizer);
    bool gestureRecognizerShouldBegin(UXGestureRecognizer* recognizer) override;
    void transitionWillBegin(HXTransitionView* view) override;
    void transitionWillFinish(HXTransitionView* view) override;
    void transitionDidFinish(HXTransitionView* view) override;

    // --- Texts and frames -----------------------------------------------------------------------------------
    void p_updateMaxPageNumberWidth();
    std::string p_displayPageNumberForTileEntry(HXTOCTileModelEntry* entry);
    std::string p_maxAbsolutePageNumberForNodeAtTileEntry(HXTOCTileModelEntry* entry);
    GFRect frameForOrdinalAtIndentLevel(int64_t level);
    Ref<UXFont> labelFontForRow(int64_t modelRow);
    Ref<UXImage> p_circledButtonImageFromImage_radius(UXImage* image, double radius);
    void p_loadHeaderImageAndUpdateLayout();
    void p_tapOnBackground();
    void p_applyTheme();
    HXFlowTOCTableViewCell* findVisibleCellInTable_forIndexPath(UXTableView* table, OBIndexPath* path);

    // --- The table --------------------------------------------------------------------------------------------
    int64_t numberOfSectionsInTableView(UXTableView*) override { return int64_t(mChapters.size()); }
    int64_t tableView_numberOfRowsInSection(UXTableView*, int64_t section) override { return numberOfRowsInSection(section); }
    Ref<UXTableViewCell> tableView_cellForRowAtIndexPath(UXTableView* table, OBIndexPath* path) override;
    void tableView_willDisplayCell_forRowAtIndexPath(UXTableView*, UXTableViewCell* cell, OBIndexPath* path) override;
    void tableView_didSelectRowAtIndexPath(UXTableView* table, OBIndexPath* path) override;
    void scrollViewDidEndDragging_willDecelerate(UXScrollView*, bool decelerate) override;

    // --- Rows' looks --------------------------------------------------------------------------------------------
    void tableViewCellHighlightDidChange(HXFlowTOCTableViewCell* cell) override;
    bool tableViewCellShouldStayHighlighted(HXFlowTOCTableViewCell* cell) override;
    void tableViewCell_hideSeparators(HXFlowTOCTableViewCell* cell, bool hide) override;
    Ref<UXColor> tableViewCellBackgroundColor(HXFlowTOCTableViewCell* cell) override;

    void paginationController_paginationCompleteStateChangedTo(OBObject* controller, bool complete) override;
    Ref<UXViewController> previewingContext_viewControllerForLocation(UXPreviewingContext* context, GFPoint location) override;
    void previewingContext_commitViewController(UXPreviewingContext* context, UXViewController* controller) override;

    static void obRegister(OBRegistry&);

    HXFlowTOCViewController();

private:
    void impl_accessoryTapped(UXButton* sender);
    // One chapter's rows: the entry index of each table row, and the table row of each entry (-1: not shown).
    struct Chapter {
        Ref<HXTOCTileModel> tile;
        std::vector<int64_t> entryOfRow;
        std::vector<int64_t> rowOfEntry;
    };
    using Key = std::pair<int64_t, int64_t>;  // (section, model row)
    // The configuration's values the rows use, read once per change of environment rather than per row.
    struct Metrics {
        double cellHeight = 0, chapterFontSize = 0, sectionFontSize = 0, pageNumberFontSize = 0;
        double ordinalLeft = 0, ordinalW1 = 0, ordinalW2 = 0, ordinalW3 = 0, ordinalRightChapter = 0, ordinalRightSection = 0;
        double ordinalWhite = 0, pageNumberWhite = 0, pageNumberLeft = 0, pageNumberWidth = 0;
        double discloseLeft = 0, discloseRight = 0, discloseWidth = 0, sectionLabelRight = 0;
        bool multiLevelIndent = false, pageNumberDynamicWidth = false, constrainWidth = false;
    };

    void impl_loadView();
    void impl_viewDidLoad();
    void impl_viewWillAppear(bool animated);
    void impl_viewDidAppear(bool animated);
    void impl_viewWillDisappear(bool animated);
    void impl_viewDidLayoutSubviews();
    void impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator);
    void impl_traitCollectionDidChange(UXTraitCollection* previous);
    bool impl_prefersStatusBarHidden();
    UXStatusBarStyle impl_preferredStatusBarStyle();
    void impl_themeDidChange() { p_applyTheme(); }
    UXViewController* impl_introMediaViewController() { return mIntroMediaViewController.get(); }
    void impl_setIntroMediaViewController_showIt(UXViewController* media, bool show);
    void impl_relinquishIntroMediaViewController();
    bool impl_introMediaControllerIsActive() { return bool(mIntroMediaViewController); }
    bool impl_introMediaControllerIsOffscreen() { return !mIntroMediaViewController; }
    void impl_introMediaControllerShouldAdvancePast(UXViewController* media);
    // The view the pinch sits on: the movie's gesture view for a movie, else this controller's.
    UXView* p_pinchTargetView();
    void p_setupPinchGesture();
    void p_teardownPinchGesture();
    // Made, inserted above this controller's view and answered; none (reported) while one runs or without a view.
    HXTOCSplitTransitionView* p_setupTransitionView();
    bool p_isCurrentTransition(HXTransitionView* view, const char* method);
    void impl_notSupported(const char* method);

    // Bounds-checked reads of the row model.
    HXTOCTileModelEntry* entryAt(int64_t section, int64_t modelRow) const;
    HXTOCTileModelEntry* entryForTablePath(OBIndexPath* tablePath) const;
    std::optional<int64_t> entryOfRow(int64_t section, int64_t tableRow) const;
    HXFlowTOCChapterUIState* stateAt(Key key) const;
    std::vector<int64_t> lessonSubEntries(int64_t section, int64_t modelRow) const;
    void renumberFrom(Chapter& chapter, size_t firstRow);
    void checkMaps(const char* method) const;
    void updateCellButton(HXFlowTOCTableViewCell* cell, bool open);
    void layOutCell(HXFlowTOCTableViewCell* cell, HXTOCTileModelEntry* entry, int64_t modelRow, bool open);
    GFFloat tableWidth();
    GFFloat sectionSideInset();
    void applyTableInsets();
    Ref<UXColor> ordinalColor();
    Ref<UXColor> pageNumberColor();
    Ref<UXColor> titleColor();
    HXTOCModel* tocModel() const;
    Ref<RVPData> headerImageDataFromSource() const;
    void redrawLastSelectedRow();
    const Metrics& metrics();
    // Empties the configuration's cache and the values read from it.
    void invalidateConfiguration();
    // The page-number placeholder, looked up once.
    const std::string& placeholder();
    // The system font of a size, made once per size (rows ask for the same few sizes over and over).
    Ref<UXFont> systemFontOfSize(double size);

    std::vector<Chapter> mChapters;
    std::map<Key, Ref<HXFlowTOCChapterUIState>> mChapterUIState;
    Ref<RVWTableView> mTOCTableView;
    Ref<HXImageView> mHeaderView;
    Ref<UXButton> mHeaderButton;
    Ref<UXButton> mBackgroundButton;
    Ref<RVPData> mHeaderImageData;
    GFSize mHeaderMaxSize{};
    Ref<OBIndexPath> mLastSelectedRow;
    bool mSuppressLastSelectedRow = false;
    std::string mZipPackage;
    bool mHasPaginatedData = false;
    double mMaxPageNumberWidth = 0;
    double mMaxOrdinalWidth = 0;
    Ref<UXImage> mCloseSectionImage;
    Ref<UXImage> mOpenSectionImage;
    Weak<OBObject> mReflowablePaginationController;
    Ref<HXFlowTOCConfiguration> mConfiguration;
    Ref<UXPreviewingContext> mPreviewingContext;
    Ref<UXViewController> mIntroMediaViewController;
    Ref<HXPinchToShowTOCGestureRecognizer> mPinchToShowTOCGestureRecognizer;
    // Owned by its superview while it runs.
    Weak<HXTOCSplitTransitionView> mTransitionView;
    bool mForceTransitionCompletion = false;
    Metrics mMetrics;
    bool mMetricsRead = false;
    std::string mPlaceholder;
    std::vector<std::pair<double, Ref<UXFont>>> mFonts;
};
