/*
 * Declares a controller for a two-section table: section 0 holds the row that adds or removes,
 * section 1 the bookmarks or one placeholder row. The user-model delegate supplies the page state,
 * the results controller and the edits, while the view delegate does the closing.
 * Results-controller callbacks carry list changes to the table, and notifications of saves,
 * vantage changes, history jumps and backgrounding reach the p_ methods. Choosing a row closes the
 * menu first and acts in the completion. teardown() ends all of this and drops the delegate and
 * the results controller.
 */
#pragma once
// The bookmark list of an open textbook, shown in a popover from the toolbar. The first row adds a bookmark on
// the current page or removes it; below it every bookmark of the book, with its page's thumbnail, its section
// and its page number, or "No Bookmarks". Choosing a bookmark closes the popover and jumps there; a swipe
// deletes it. The list follows the owner's fetched-results controller, so bookmarks saved elsewhere arrive as
// they are saved. The owner tears the controller down before releasing it. Main thread only.

#include "app/mediacore/controllers/VXViewController.h"
#include "app/textbook/layout/HXReflowablePaginationControllerObserver.h"
#include "app/textbook/navigation/HXBookmarkMenuPopoverUserModelDelegate.h"
#include "app/textbook/navigation/HXBookmarkMenuPopoverViewDelegate.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/persist/OBFetchedResultsControllerDelegate.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXViewControllerPreviewingDelegate.h"

#include <optional>
#include <string>

class HXBookmarkMenuTableViewCell;
class HXPageLocation;
class OBFetchedResultsController;
class OBNotification;
class OBRegistry;
class UXPreviewingContext;

class HXBookmarkMenuPopoverViewController : public VXViewController,
                                            public UXViewControllerPreviewingDelegate,
                                            public OBFetchedResultsControllerDelegate,
                                            public UXTableViewDelegate,
                                            public UXTableViewDataSource,
                                            public HXBookmarkMenuPopoverViewDelegate,
                                            public HXReflowablePaginationControllerObserver {
public:
    static constexpr GFFloat kTableWidth = 340;
    static constexpr GFFloat kRowHeight = 58;
    // Thirteen rows of 58 points fit under the portrait cap (754 of 760), so 12 bookmarks and the
    // add/remove row show whole. In landscape 8 bookmarks already need 9 x 58 = 522 points and are
    // cut to 504, so the list scrolls.
    static constexpr GFFloat kPortraitHeightCap = 760;
    static constexpr GFFloat kLandscapeHeightCap = 504;

    static Ref<HXBookmarkMenuPopoverViewController> make();
    // A controller released without teardown() reports it here.
    ~HXBookmarkMenuPopoverViewController() override;

    // The popover's height for n bookmarks: a row each and the add/remove row, capped by the orientation, never
    // under three rows.
    static GFFloat preferredHeightForBookmarkCount(uint64_t count, GFFloat rowHeight, bool portrait);

    bool tornDown() const noexcept { return _tornDown; }
    UXTableView* tableView() const noexcept { return _tableView.get(); }
    OBFetchedResultsController* bookmarkFetchedResultsController() const noexcept { return _bookmarkFetchedResultsController.get(); }
    // The delegates and the pagination controller are held weakly. Each getter returns a strong
    // reference, or null once the object is gone, so keep the result for the length of a call and
    // check it.
    Ref<OBObject> delegate() const { return _delegate.object(); }
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }
    Ref<OBObject> viewDelegate() const { return _viewDelegate.object(); }
    void setViewDelegate(OBObject* delegate) { _viewDelegate.set(delegate); }
    Ref<OBObject> reflowablePaginationController() const { return _reflowablePaginationController.lock(); }
    void setReflowablePaginationController(OBObject* controller);
    UXPreviewingContext* previewingContext() const noexcept { return _previewingContext.get(); }

    void setTheme(VXTheme* theme);
    // Disappearing from the screen also leads here, so an owner may find tornDown() already true.
    // Notifications that come later no longer reach the view delegate.
    void teardown();
    void addRemoveBookmark(OBObject* sender);
    uint64_t supportedInterfaceOrientations() const;
    UXStatusBarStyle preferredStatusBarStyle() const;

    // The controller's own view delegate, until the owner gives one: it cannot close anything.
    void dismissBookmarkMenu_completion(bool animated, std::function<void()> completion) override;
    void paginationController_paginationCompleteStateChangedTo(OBObject* controller, bool complete) override;

    // --- Table ---------------------------------------------------------------------------------------------
    int64_t numberOfSectionsInTableView(UXTableView*) override { return 2; }
    // Section 1 has one row both for no bookmarks (the placeholder) and for one bookmark, so a
    // count of 1 does not say whether there is a bookmark to open or delete.
    int64_t tableView_numberOfRowsInSection(UXTableView*, int64_t section) override;
    Ref<UXTableViewCell> tableView_cellForRowAtIndexPath(UXTableView*, OBIndexPath* indexPath) override;
    void tableView_willDisplayCell_forRowAtIndexPath(UXTableView*, UXTableViewCell* cell, OBIndexPath* indexPath) override;
    void tableView_didSelectRowAtIndexPath(UXTableView*, OBIndexPath* indexPath) override;
    void impl_tableView_didSelectRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath);
    Ref<OBIndexPath> tableView_willSelectRowAtIndexPath(UXTableView*, OBIndexPath* indexPath) override;
    // The placeholder is not editable although it sits in the bookmarks' section, because it has
    // no record to delete.
    bool tableView_canEditRowAtIndexPath(UXTableView*, OBIndexPath* indexPath) override;
    bool tableView_canMoveRowAtIndexPath(UXTableView*, OBIndexPath*) override { return false; }
    // With annotation writing off, the owner's denyBookmarkEdit is called instead and the row
    // stays.
    void tableView_commitEditingStyle_forRowAtIndexPath(UXTableView*, UXTableViewCellEditingStyle style, OBIndexPath* indexPath) override;

    // --- The results controller ----------------------------------------------------------------------------
    void controllerWillChangeContent(OBFetchedResultsController*) override;
    void controller_didChangeSection_atIndex_forChangeType(OBFetchedResultsController*, OBFetchedResultsSectionInfo*, uint64_t index,
                                                          uint64_t type) override;
    // These index paths come from the results controller, which knows nothing of the add/remove
    // row in section 0, so they must be moved to the table's section 1 before the table is given
    // them.
    void controller_didChangeObject_atIndexPath_forChangeType_newIndexPath(OBFetchedResultsController*, OBObject*, OBIndexPath* indexPath,
                                                                          uint64_t type, OBIndexPath* newIndexPath) override;
    void controllerDidChangeContent(OBFetchedResultsController*) override;

    // --- Previewing ----------------------------------------------------------------------------------------
    Ref<UXViewController> previewingContext_viewControllerForLocation(UXPreviewingContext* context, GFPoint location) override;
    void previewingContext_commitViewController(UXPreviewingContext* context, UXViewController* controller) override;

    void p_syncWithStatusAnimated(bool animated);
    void p_syncWithStatusForPage_animated(uint64_t page, bool animated);
    void p_applyTheme();
    // Number and title are joined as "1.1: Lesson 1"; without a number the title stands alone.
    std::string p_bookmarkTitleStringForLocation(HXPageLocation* location);
    // A call off the main thread is reported and its save is not merged.
    void p_managedObjectContextDidSaveNotification(OBNotification* notification);
    void p_vantageDidChange(OBNotification* notification);
    void p_navigationHistoryDidChange(OBNotification* notification);
    void p_applicationDidEnterBackground(OBNotification* notification);

    static void obRegister(OBRegistry&);

protected:
    friend class UXViewController;
    HXBookmarkMenuPopoverViewController() = default;
    void impl_initWithNibName(const std::string& nibName, OBBundle* bundle);
    void impl_loadView();
    void impl_viewDidLoad();
    void impl_viewWillAppear(bool animated);
    void impl_viewWillDisappear(bool animated);
    void impl_themeDidChange() { p_applyTheme(); }
    uint64_t impl_supportedInterfaceOrientations() { return supportedInterfaceOrientations(); }
    UXStatusBarStyle impl_preferredStatusBarStyle() { return preferredStatusBarStyle(); }

private:
    uint64_t bookmarkCount() const;
    bool hasBookmarks() const { return bookmarkCount() > 0; }
    bool isBookmarkRow(const OBIndexPath* indexPath) const;
    // The row's bookmark snapshot and its place, for a bookmark row.
    Ref<OBObject> snapshotAt(const OBIndexPath* indexPath);
    Ref<HXPageLocation> locationOf(OBObject* snapshot) const;
    void configureBookmarkRow(HXBookmarkMenuTableViewCell* cell, OBObject* snapshot);
    void configurePlaceholderRow(HXBookmarkMenuTableViewCell* cell);
    void configureAddRemoveRow(HXBookmarkMenuTableViewCell* cell);
    void applyCommonStyle(HXBookmarkMenuTableViewCell* cell);
    Ref<UXImage> buttonImage(std::string_view name, bool asTemplate) const;
    // The formatter's methods are found by selector name at run time, so a misspelt name is not a
    // compile error.
    OBValue askFormatter(const char* selector, const OBValue& argument) const;
    // Empty when the formatter has no value, as for the number of an unnumbered section.
    std::optional<std::string> formatterString(const char* selector, HXPageLocation* location) const;
    // Closes through the view delegate, then runs the step.
    void closeThen(bool animated, std::function<void()> then);
    void observeNotifications();

    bool _tornDown = false;
    Ref<UXTableView> _tableView;
    Ref<OBFetchedResultsController> _bookmarkFetchedResultsController;
    OBWeakDelegate<HXBookmarkMenuPopoverUserModelDelegate> _delegate;
    OBWeakDelegate<HXBookmarkMenuPopoverViewDelegate> _viewDelegate;
    Weak<OBObject> _reflowablePaginationController;
    Ref<UXPreviewingContext> _previewingContext;
    Ref<OBObject> _managedObjectContextDidSaveObserver;
    // Starts true to match an empty list. The flag is needed because going between no bookmarks
    // and one leaves the row count at 1.
    bool _placeholderShown = true;
};
