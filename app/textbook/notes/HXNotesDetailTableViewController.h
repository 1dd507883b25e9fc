#pragma once
// The notes of the chapter chosen on the notes screen, as a table: one section per notes section, one row per
// note. The renderer draws the notes in list order and rows are revealed strictly in that order as their
// drawings arrive, with a spinner row below until all are drawn; a note whose passage cannot be drawn still
// counts as drawn. While editing, rows and whole sections are selected and deleted; a firm press on a row's
// page button previews its place in the book. Main thread only.

#include "HXNotesDetailSizingDelegate.h"
#include "HXNotesDetailTableViewControllerDelegate.h"
#include "HXNotesDetailTableViewHeaderViewDelegate.h"
#include "HXNotesViewAnnotationRendererDelegate.h"
#include "HXNotesViewSection.h"

#include "app/textbook/layout/HXReflowablePaginationControllerObserver.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/UXViewControllerPreviewingDelegate.h"

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <utility>

class HXAnnotationController;
class HXDocumentRoot;
class HXNotesViewAnnotationRenderer;
class OBRegistry;
class UXLabel;
class UXNib;
class UXPreviewingContext;

class HXNotesDetailTableViewController : public UXViewController,
                                         public UXTableViewDataSource,
                                         public UXTableViewDelegate,
                                         public UXViewControllerPreviewingDelegate,
                                         public HXNotesViewAnnotationRendererDelegate,
                                         public HXReflowablePaginationControllerObserver,
                                         public HXNotesDetailTableViewHeaderViewDelegate {
public:
    static inline const std::string kHeaderIdentifier = "notesHeaderCell";
    static inline const std::string kNoteCellIdentifier = "notesMainCell";
    static inline const std::string kSpinnerCellIdentifier = "ActivityIndicatorCell";
    static constexpr int64_t kChapterLabelTag = 14, kSectionLabelTag = 8;
    static constexpr GFFloat kEstimatedRowHeight = 60;
    static constexpr double kScrollToTopWait = 0.5;

    static Ref<HXNotesDetailTableViewController> make();

    // The notes screen: its table delegate and its sizing delegate (not owned).
    OBObject* delegateObject() const;
    HXNotesDetailTableViewControllerDelegate* delegate() const;
    void setDelegate(OBObject* delegate);
    OBObject* bookViewController() const;
    void setBookViewController(OBObject* bookViewController);
    UXTableView* tableView();
    void setTableView(UXTableView* table);
    bool inSizeTransition() const noexcept { return _inSizeTransition; }

    void reloadWithSections_force(const HXNotesViewSections& sections, bool force);
    void reloadWithSections(const HXNotesViewSections& sections) { reloadWithSections_force(sections, false); }
    void clearAndReloadAnnotations();
    void scrollToTop();
    int64_t numberOfNotes() const;
    const HXNotesViewSections& sections() const noexcept { return mSections; }

    void startEditing();
    bool areAllNotesSelected();
    bool selectAllNotes();
    void deselectAllNotes();
    void deleteSelectedNotes();
    HXCachedAnnotation* cachedAnnotationForIndexPath(OBIndexPath* indexPath) const;
    std::optional<std::string> sectionTitleForIndexPath(OBIndexPath* indexPath) const;
    int64_t countOfItemsToDelete() const noexcept { return mSelectedNotes ? int64_t(mSelectedNotes->size()) : 0; }
    int64_t countOfUserNotesToDelete() const;
    // The selected rows as index paths, in order; empty outside editing.
    std::vector<Ref<OBIndexPath>> selectedNotes() const;
    bool hasSelectedNotes() const noexcept { return mSelectedNotes.has_value(); }
    void cellReceivedTapGestureAtIndexPath(OBIndexPath* indexPath);
    // Whether a note's drawing has come (with or without its passage).
    bool hasRenderedAnnotation(HXCachedAnnotation* annotation) const { return mRenderedAnnotations.count(annotation) != 0; }
    HXNotesViewAnnotationRenderer* annotationRenderer() const noexcept { return mAnnotationRenderer.get(); }

    // Table data source and delegate.
    int64_t numberOfSectionsInTableView(UXTableView*) override;
    int64_t tableView_numberOfRowsInSection(UXTableView*, int64_t section) override;
    Ref<UXTableViewCell> tableView_cellForRowAtIndexPath(UXTableView*, OBIndexPath*) override;
    bool tableView_canEditRowAtIndexPath(UXTableView*, OBIndexPath*) override { return true; }
    GFFloat tableView_heightForRowAtIndexPath(UXTableView*, OBIndexPath*) override;
    GFFloat tableView_estimatedHeightForRowAtIndexPath(UXTableView*, OBIndexPath*) override;
    GFFloat tableView_heightForHeaderInSection(UXTableView*, int64_t section) override;
    Ref<UXView> tableView_viewForHeaderInSection(UXTableView*, int64_t section) override;
    void tableView_didSelectRowAtIndexPath(UXTableView*, OBIndexPath*) override;
    void tableView_didDeselectRowAtIndexPath(UXTableView*, OBIndexPath*) override;

    // Renderer delegate.
    void annotationRenderer_didRenderAnnotation_withResult(HXNotesViewAnnotationRenderer*, HXCachedAnnotation*,
                                                           HXNotesViewRenderedAnnotation*) override;
    void annotationRenderer_didLoadContentNode(HXNotesViewAnnotationRenderer*, HXModelContentNode*) override;
    GFFloat highlightWidthForAnnotationRenderer(HXNotesViewAnnotationRenderer*) override;
    GFFloat editingHighlightWidthForAnnotationRenderer(HXNotesViewAnnotationRenderer*) override;
    int64_t maxLinesForAnnotationRenderer(HXNotesViewAnnotationRenderer*) override;
    HXModelContentNode* annotationRenderer_contentNodeForAnnotation(HXNotesViewAnnotationRenderer*, HXCachedAnnotation*) override;
    RVKDocumentRoot* accessControllerForAnnotationRenderer(HXNotesViewAnnotationRenderer*) override;
    // Background worker: the root's storage for the place, asked by name.
    Ref<RVWPStorage> annotationRenderer_storageForAnnotationLocation(HXNotesViewAnnotationRenderer*,
                                                                    const std::optional<std::string>& location) override;

    // Header delegate.
    void notesDetailTableViewHeaderView_selected(HXNotesDetailTableViewHeaderView* header, bool selected) override;
    // Pagination observer: page numbers may have changed.
    void paginationController_paginationCompleteStateChangedTo(OBObject* controller, bool complete) override;
    // Previewing delegate.
    Ref<UXViewController> previewingContext_viewControllerForLocation(UXPreviewingContext* context, GFPoint location) override;
    void previewingContext_commitViewController(UXPreviewingContext* context, UXViewController* controller) override;

    static void obRegister(OBRegistry&);
    ~HXNotesDetailTableViewController() override;

protected:
    friend class UXViewController;
    HXNotesDetailTableViewController() = default;
    void impl_initWithNibName_bundle(std::string nibName, OBBundle* bundle);
    void impl_loadView();
    void impl_viewDidLoad();
    void impl_viewDidLayoutSubviews();
    void impl_setEditing(bool on, bool animated);
    void impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator);

private:
    void impl_deleteSelectedNotes();
    void impl_deselectAllNotes();
    bool impl_selectAllNotes();
    void impl_notesDetailTableViewHeaderView_selected(HXNotesDetailTableViewHeaderView*, bool);
    void impl_tableView_didDeselectRowAtIndexPath(UXTableView*, OBIndexPath*);
    void impl_tableView_didSelectRowAtIndexPath(UXTableView*, OBIndexPath*);
    // The reveal mark: the next row to reveal, in its section.
    struct Mark {
        int64_t row = 0;
        int64_t section = 0;
    };
    using Row = std::pair<int64_t, int64_t>;  // section, row
    struct Rendered {
        Ref<HXCachedAnnotation> annotation;  // keeps the key's address alive
        Ref<HXNotesViewRenderedAnnotation> drawing;
    };

    HXNotesDetailSizingDelegate* sizing() const;
    HXDocumentRoot* documentRoot() const;
    HXAnnotationController* annotationController() const;
    int64_t spinnerSection() const noexcept { return int64_t(mSections.size()); }
    bool isSpinnerSection(int64_t section) const noexcept { return section == spinnerSection(); }
    // The leading notes with a drawing; the first `known` are known to have one.
    int64_t renderedCountInSection(int64_t section, int64_t known = 0) const;
    int64_t revealedRowsInSection(int64_t section) const;
    bool doneRendering() const;
    void renderMissingAnnotations(std::vector<Ref<HXCachedAnnotation>> notes);
    std::vector<Ref<HXCachedAnnotation>> allNotes() const;
    void p_reload();
    void p_reloadFromBottom();
    HXCachedAnnotation* p_annotationAtIndexPath(OBIndexPath* indexPath) const;
    Ref<UXTableViewCell> p_activityIndicatorCell();
    Ref<UXTableViewCell> p_annotationCellForIndexPath_withTableView(OBIndexPath* indexPath, UXTableView* table);
    void p_cacheCellHeight_annotation(UXTableViewCell* cell, HXCachedAnnotation* annotation);
    Ref<UXLabel> p_labelWithText_frame_tag(const std::string& text, GFRect frame, int64_t tag);
    GFFloat headerHeightForSection(int64_t section) const;
    void setSectionSelected(int64_t section, bool selected);
    void selectRevealedRowsOfSection(int64_t section, bool select);
    void tellSelectionChanged();
    void assertMainThread(const char* function) const;

    Weak<OBObject> mDelegate;
    Ref<UXNib> mTableCellNIB;
    HXNotesViewSections mSections;
    std::vector<bool> mSectionSelections;
    Weak<OBObject> mBookViewController;
    std::optional<std::set<Row>> mSelectedNotes;
    Ref<HXNotesViewAnnotationRenderer> mAnnotationRenderer;
    // The root the renderer's worker asks for storages: set on the main thread as each drawing starts.
    std::mutex mStorageRootLock;
    Ref<HXDocumentRoot> mStorageRoot;
    std::map<const HXCachedAnnotation*, Rendered> mRenderedAnnotations;
    std::map<const HXCachedAnnotation*, float> mCellHeights;
    std::optional<Mark> mLastInsertedRow;
    GFSize mRenderedAnnotationsSize{};
    bool _inSizeTransition = false;
    Weak<UXTableView> _tableView;
    Ref<UXPreviewingContext> _previewingContext;
    // The table the controller made for itself when no interface file gave one.
    Ref<UXTableView> _ownTableView;
    // The pagination controller observed, so that it is left again.
    Weak<OBObject> _observedPagination;
};
