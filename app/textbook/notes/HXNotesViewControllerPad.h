/*
 * One object plays several parts here: it is the screen's controller, the sizing delegate that
 * answers layout questions, the delegate of the sidebar and the table, and the split view's
 * delegate. Selections, deletions and navigation requests arrive through the delegate overrides,
 * while the bar buttons have the handle methods. Metrics are answered inline, some fixed and some
 * depending on the current width. The two navigation controllers, the split view, the no-results
 * panel and the bar items are held for as long as this object keeps its references.
 */
#pragma once
// The notes screen: a split view of the chapter sidebar and the notes of the chosen chapter (the notes table
// in a navigation controller with a toolbar), collapsing to one side at a time in a compact width, the
// no-results panel over the table when it has nothing to show, the bars for reading and for editing, the
// titles, and the ways back into the book (a note's page, a search, study cards). Main thread.

#include "HXNotesDetailSizingDelegate.h"
#include "HXNotesViewController.h"

#include "platform/ui/UXSplitViewControllerDelegate.h"

#include <optional>

// Names are enough for these types because this header uses them only through pointers and Ref. A
// source file that calls their methods needs their full headers.
class HXNotesNoSearchResultsViewController;
class UXBarButtonItem;
class UXNavigationController;
class UXSplitViewController;

class HXNotesViewControllerPad : public HXNotesViewController,
                                 public HXNotesSidebarSizingDelegate,
                                 public HXNotesDetailSizingDelegate,
                                 public UXSplitViewControllerDelegate {
public:
    static constexpr int64_t kDeselectAllTag = 1;
    static constexpr GFFloat kEditingToolbarGap = 20;

    // The constructor is protected, so outside code obtains an instance here and receives it as a
    // counted reference.
    static Ref<HXNotesViewControllerPad> make();

    // These accessors lend a raw pointer out of the matching Ref and pass on no ownership. The
    // result is null while that Ref is empty, and a caller that wants to keep the object needs a
    // reference of its own.
    UXSplitViewController* notesSplitViewController() const noexcept { return _notesSplitViewController.get(); }
    UXNavigationController* masterNavigationController() const noexcept { return _masterNavigationController.get(); }
    UXNavigationController* detailNavigationController() const noexcept { return _detailNavigationController.get(); }
    HXNotesNoSearchResultsViewController* noSearchResultsViewController() const noexcept { return _noSearchResultsViewController.get(); }
    // Returns a reference to the member itself, so it shows later changes and must not outlive
    // this controller. An empty optional is distinct from a present but empty string.
    const std::optional<std::string>& pendingBookSearchText() const noexcept { return _pendingBookSearchText; }
    UXBarButtonItem* studyButtonItem() const noexcept { return _studyButtonItem.get(); }
    UXBarButtonItem* selectButtonItem() const noexcept { return _selectButtonItem.get(); }
    UXBarButtonItem* selectAllButtonItem() const noexcept { return _selectAllButtonItem.get(); }
    UXBarButtonItem* deleteButtonItem() const noexcept { return _deleteButtonItem.get(); }
    UXBarButtonItem* actionButtonItem() const noexcept { return _actionButtonItem.get(); }
    bool isCollapsed() const;
    bool isNoResultsViewShown() const;

    // Hands back this same object, which is why the metrics below are overrides on the controller.
    OBObject* sizingDelegate() override { return this; }
    void sectionProvidersDidChange() override;
    void endEditingDidDelete(bool didDelete) override;
    void finishedDismissing() override;
    void showWithPrepare_duration_completion(Block prepare, double duration, Block completion) override;
    void hideWithPrepare_duration_completion(Block prepare, double duration, Block completion) override;
    void showForExitStudyModeWithPrepare_duration_completion(Block prepare, double duration, Block completion) override;
    void hideForEnterStudyModeWithPrepare_duration_completion(Block prepare, double duration, Block completion) override;

    void handleStudy(OBObject* sender);
    void handleEdit(OBObject* sender);
    void handleDone(OBObject* sender);
    void handleSelectAll(OBObject* sender);

    // Metrics.
    GFFloat sidebarCellHeight() override { return 58; }
    GFFloat marginAboveNote() override { return 18; }
    GFFloat rightMargin() override { return 58; }
    GFFloat marginAboveSeparator() override { return 18; }
    GFFloat highlightColorBarDescent() override { return 5; }
    GFFloat sectionTitleHeight() override { return 44; }
    GFFloat chapterTitleHeightForAllChapters() override { return 34; }
    GFFloat sectionTitleHeightForAllChapters() override { return 44; }
    GFFloat highlightEditingWidthAdjustment() override { return 38; }
    GFFloat highlightLeftInset() override { return 61; }
    GFFloat highlightRightInset() override { return 58; }
    // Negative, so adding it shortens a distance: 18 + (-8) leaves 10.
    GFFloat firstNoteBelowSectionAdjustment() override { return -8; }
    // The width is tested on each call, so the answer can change during the controller's life. A
    // caller that stores it must ask again after the width changes.
    GFFloat cellMargin() override { return p_detailsViewIsCompactWidth() ? 10 : 20; }
    GFFloat activityIndicatorCellHeight() override { return 40; }
    int64_t maxLines() override { return 20; }
    int64_t maxNoteLabelLines() override { return 0; }
    // This inset and the next two each lose 15 in compact width (61 to 46, 47 to 32, 34 to 19).
    // The gaps of 14 and 13 between them therefore stay the same; change all three together to
    // keep the columns aligned.
    GFFloat noteLabelHorizontalInset() override { return p_detailsViewIsCompactWidth() ? 46 : 61; }
    GFFloat colorBarHorizontalInset() override { return p_detailsViewIsCompactWidth() ? 32 : 47; }
    GFFloat dateLabelHorizontalInset() override { return p_detailsViewIsCompactWidth() ? 19 : 34; }
    bool p_detailsViewIsCompactWidth();

    // Sidebar delegate.
    void sidebarContentViewController_willSelectSectionProvider(HXNotesSidebarViewController*, HXNotesViewSectionProvider*) override;
    // Forwards to isCollapsed(), so the sidebar and other callers get the same answer.
    bool isCollapsedForSidebarContentViewController(HXNotesSidebarViewController*) override { return isCollapsed(); }
    Ref<UXViewController> sidebarContentViewController_viewControllerForSectionProvider(HXNotesSidebarViewController*,
                                                                                       HXNotesViewSectionProvider*) override;
    // Table delegate.
    Ref<UXViewController> tableViewController_previewViewControllerForNote(HXNotesDetailTableViewController*, HXCachedAnnotation*) override;
    void tableViewControllerDidChangeSelection(HXNotesDetailTableViewController*) override;
    void tableViewControllerDidDeleteNote(HXNotesDetailTableViewController*) override { noteWasDeleted(); }
    void tableViewController_navigateToNote(HXNotesDetailTableViewController*, HXCachedAnnotation* note) override;
    void tableViewController_searchBookForText(HXNotesDetailTableViewController*, const std::string& text) override;
    void tableViewController_didLoadContentNode(HXNotesDetailTableViewController*, HXModelContentNode*) override;
    void tableViewController_renderingInProgress(HXNotesDetailTableViewController*, bool inProgress) override;
    // Split view delegate.
    bool splitViewController_collapseSecondaryViewController_ontoPrimaryViewController(UXSplitViewController*, UXViewController*,
                                                                                       UXViewController*) override;
    Ref<UXViewController> splitViewController_separateSecondaryViewControllerFromPrimaryViewController(UXSplitViewController*,
                                                                                                     UXViewController*) override;

    // The collapsed state is a parameter here, so the caller decides which layout the bars are set
    // up for.
    void p_configureToolbarsForEditing_collapsed(bool editing, bool collapsed);
    void p_showCorrectView(bool allowPush);
    void p_updateChapterHeader();
    bool p_studyButtonShouldBeEnabled() const;
    void p_updateEditButtons();
    void p_returnToOriginalViewController();

    static void obRegister(OBRegistry&);

protected:
    // Gives the base class access to the constructor and the impl_ methods, which are not public.
    // Those methods carry no override keyword, so the compiler will not report a changed name or
    // signature that no longer matches the base.
    friend class UXViewController;
    HXNotesViewControllerPad() = default;
    void impl_viewDidLoad();
    void impl_viewWillLayoutSubviews();
    void impl_viewWillAppear(bool animated);
    void impl_traitCollectionDidChange(UXTraitCollection* previous);

private:
    void impl_handleStudy(OBObject*);
    void impl_p_configureToolbarsForEditing_collapsed(bool, bool);
    bool p_isToolbarHidden();
    bool isEditingNotes() const;
    void p_showNoResultsView_firstLaunch_allowPush(bool show, bool firstLaunch, bool allowPush);
    void setSelectAllTitle(bool deselect);
    void fade(bool in, Block prepare, double duration, Block completion);
    void followCollapsedState();

    // Members are destroyed in reverse order of declaration, so the split view's reference is
    // released before those of the two navigation controllers.
    Ref<UXNavigationController> _masterNavigationController;
    Ref<UXNavigationController> _detailNavigationController;
    Ref<UXSplitViewController> _notesSplitViewController;
    Ref<HXNotesNoSearchResultsViewController> _noSearchResultsViewController;
    std::optional<std::string> _pendingBookSearchText;
    Ref<UXBarButtonItem> _studyButtonItem;
    Ref<UXBarButtonItem> _selectButtonItem;
    Ref<UXBarButtonItem> _selectAllButtonItem;
    Ref<UXBarButtonItem> _deleteButtonItem;
    Ref<UXBarButtonItem> _actionButtonItem;
    // Starts false, so a screen that first appears collapsed already differs from the remembered
    // value.
    bool _lastCollapsed = false;
};
