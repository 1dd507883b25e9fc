/*
 * Declares a table controller whose rows are the built-in collections, then the user's, then at
 * times an add row, so a row number only has meaning next to the sizes of the two cached lists.
 * Table callbacks turn a row into a collection and, depending on edit mode and on whether books
 * are held, select it, move books to it or start naming it. Naming uses one text field placed in a
 * row's cell, and the return key ends it. Set the library and the delegate before the view goes on
 * screen. Changes reported by the fetched results controller arrive beside the list's own, and
 * flags kept here tell the two apart.
 */
#pragma once
// The list of the library's collections, shown from the library screen in a navigation
// controller with its toolbar. Three uses: browsing (pick the collection the screen shows),
// moving (made with the selected books: picking a collection moves them there) and editing
// (add, rename in place, delete and reorder the user's own collections). The built-in
// collections come first and are never edited. Every decision goes to the delegate; changes
// the list makes are stored through the library on the main queue. Main thread only.

#include "app/library/screen/FLCollectionsListViewDelegate.h"
#include "app/reader/shell/base/FLViewController.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/persist/OBFetchedResultsControllerDelegate.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTextField.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

// Only pointers and Refs to these types appear in this header, so code that calls through them has
// to include their own headers.
class FLCollection;
class FLCollectionsListCell;
class FLLibrary;
class FLLibraryAsset;
class OBFetchedResultsController;
class OBManagedObjectContext;
class OBNotification;
class UXBarButtonItem;
class UXLabel;
class UXSwitch;

class FLCollectionsListViewController : public FLViewController,
                                        public OBFetchedResultsControllerDelegate,
                                        public UXTableViewDelegate,
                                        public UXTableViewDataSource,
                                        public UXTextFieldDelegate {
public:
    static constexpr GFFloat kRowHeight = 45;

    // "initWithSelectedBooks:": books to move, or none to browse. Uses the default library.
    static Ref<FLCollectionsListViewController> initWithSelectedBooks(const std::vector<Ref<FLLibraryAsset>>& books);
    FLCollectionsListViewController() = default;
    ~FLCollectionsListViewController() override;

    // The pointer is borrowed from a member Ref. Take a Ref of your own before anything that can
    // change the selection, such as a delete.
    FLCollection* selectedCollection() const noexcept { return _selectedCollection.get(); }
    void setSelectedCollection(FLCollection* collection);
    OBManagedObjectContext* managedObjectContext() const noexcept { return _managedObjectContext.get(); }
    void setManagedObjectContext(OBManagedObjectContext* context);
    OBObject* delegate() const { return _delegate.object().get(); }
    // The list keeps no ownership of its delegate, so the caller has to keep it alive for as long
    // as answers are expected.
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }
    bool isInPopover() const noexcept { return _isInPopover; }
    // May be called on a list already on screen. Turning it on takes the close button away and
    // puts the start-edit button on the right.
    void setIsInPopover(bool on);
    bool anyChanges() const noexcept { return _anyChanges; }
    bool isTextEditing() const noexcept { return _textEditing; }
    bool wantsAddCollectionRow() const noexcept { return _wantsAddCollectionRow; }
    // Holding books is what makes a tap a move. The vector is empty again once the move has been
    // handed to the delegate.
    const std::vector<Ref<FLLibraryAsset>>& books() const noexcept { return _books; }
    const std::set<int16_t>& bookContentTypes() const noexcept { return _bookContentTypes; }
    UXTableView* tableView() const noexcept { return _tableView.get(); }
    UXTextField* textEntryField() const noexcept { return _textEntryField.get(); }
    UXSwitch* showAllPurchasesSwitch() const noexcept { return _showAllPurchasesSwitch.get(); }
    UXLabel* moveCollectionHeaderLabel() const noexcept { return _moveCollectionHeaderLabel.get(); }
    UXBarButtonItem* navBarCloseButtonItem();
    UXBarButtonItem* navBarStartEditButtonItem();
    UXBarButtonItem* navBarStopEditButtonItem();
    // Tests and tools give the library; otherwise the default one.
    void setLibrary(FLLibrary* library);
    FLLibrary* library() const;

    // The built-in collections (cached until a memory warning) and the user's in their order.
    const std::vector<Ref<FLCollection>>& prefixCollections();
    // Not const, because reading can fill the cache. The reference points at the member vector, so
    // do not hold it across a change to the collections.
    const std::vector<Ref<FLCollection>>& userCollections();
    Ref<FLCollection> allBooksCollection();
    // The answer depends on the mode. Holding a PDF rules out all books, books and audiobooks but
    // not the PDF collection, while in edit mode the second built-in row stays enabled although it
    // cannot be edited.
    bool isSelectionEnabledForCollection(FLCollection* collection);
    // The row's collection, or none (the add row, past the end).
    Ref<FLCollection> collectionAtIndexPath(OBIndexPath* indexPath);
    // The reverse of the lookup above. Rows shift when a collection is added, deleted or moved, so
    // look the path up again instead of keeping an old one.
    Ref<OBIndexPath> indexPathForCollection(FLCollection* collection);
    bool isUserRow(OBIndexPath* indexPath);
    // With five built-in collections and one of the user's, the add row is row 5 + 1 = 6. In plain
    // edit mode there is no such row.
    bool isAddRow(OBIndexPath* indexPath);
    void scrollToIndexPath_animated(OBIndexPath* indexPath, bool animated);

    // --- Editing ----------------------------------------------------------------------------------
    void setEditing_animated_reuseAddCollectionRow(bool editing, bool animated, bool reuseAddCollectionRow);
    void startEditButtonPressed(OBObject* sender);
    void stopEditButtonPressed(OBObject* sender);
    void closeButtonPressed(OBObject* sender);
    // Works from browsing too: it enters edit mode by itself and puts the text field in the add
    // row. The sender may be null.
    void addCollection(OBObject* sender);
    void concludeDeleteAtIndexPath_includingBooks(OBIndexPath* indexPath, bool includingBooks);
    void animateEndTextEditCollections();
    void keyboardDidShow(OBNotification* notification);
    void keyboardDidHide(OBNotification* notification);
    // The rectangle is in window coordinates. On a phone the part covering the table is added to
    // the bottom layout guide's length as the bottom inset, and hiding brings the inset back to
    // the guide alone; a tablet's insets stay as they are.
    void _handleKeyboardToggle_keyboardRect(bool shown, GFRect keyboardRect);

    // --- The purchases switch ------------------------------------------------------------------------
    OBArray purchaseToggleToolbarItems();
    // The switch means hide: on keeps purchases hidden. Turning it off while signed out first asks
    // for sign-in, and a refusal puts it back on without telling the delegate.
    void _switchToggled(OBObject* sender);
    void _updateShowPuchaseSwitchIfRequired();
    void storeChanged(OBNotification* notification);
    void applicationWillEnterForeground(OBNotification* notification);

    // --- Table ------------------------------------------------------------------------------------
    int64_t tableView_numberOfRowsInSection(UXTableView*, int64_t section) override;
    Ref<UXTableViewCell> tableView_cellForRowAtIndexPath(UXTableView*, OBIndexPath* indexPath) override;
    bool tableView_canEditRowAtIndexPath(UXTableView*, OBIndexPath* indexPath) override;
    bool tableView_canMoveRowAtIndexPath(UXTableView*, OBIndexPath* indexPath) override;
    void tableView_commitEditingStyle_forRowAtIndexPath(UXTableView*, UXTableViewCellEditingStyle style,
                                                        OBIndexPath* indexPath) override;
    void tableView_moveRowAtIndexPath_toIndexPath(UXTableView*, OBIndexPath* from, OBIndexPath* to) override;
    GFFloat tableView_heightForHeaderInSection(UXTableView*, int64_t section) override;
    // Just above zero, so the footer takes practically no room.
    GFFloat tableView_heightForFooterInSection(UXTableView*, int64_t) override { return 0.001; }
    Ref<UXView> tableView_viewForHeaderInSection(UXTableView*, int64_t section) override;
    void tableView_willDisplayCell_forRowAtIndexPath(UXTableView*, UXTableViewCell* cell, OBIndexPath* indexPath) override;
    // More than a yes or no: on the add row, or on a user row in edit mode, it starts text entry
    // and returns none so that the row is not selected.
    Ref<OBIndexPath> tableView_willSelectRowAtIndexPath(UXTableView*, OBIndexPath* indexPath) override;
    void tableView_didSelectRowAtIndexPath(UXTableView*, OBIndexPath* indexPath) override;
    UXTableViewCellEditingStyle tableView_editingStyleForRowAtIndexPath(UXTableView*, OBIndexPath* indexPath) override;
    // Keeps a dragged row among the user's collections. With five built-in rows, a proposal of row
    // 1 becomes row 5.
    Ref<OBIndexPath> tableView_targetIndexPathForMoveFromRowAtIndexPath_toProposedIndexPath(UXTableView*, OBIndexPath* from,
                                                                                           OBIndexPath* proposed) override;

    // --- Text field -------------------------------------------------------------------------------
    bool textFieldShouldReturn(UXTextField* field) override;
    bool textFieldShouldEndEditing(UXTextField* field) override;
    void textFieldDidEndEditing(UXTextField* field) override;

    // --- Changes from elsewhere ------------------------------------------------------------------------
    void controller_didChangeObject_atIndexPath_forChangeType_newIndexPath(OBFetchedResultsController*, OBObject* object,
                                                                          OBIndexPath*, uint64_t type, OBIndexPath*) override;
    // A collection deleted elsewhere during edit mode keeps its row until edit mode ends, so rows
    // do not shift under the user; outside edit mode the table follows at once.
    void controllerDidChangeContent(OBFetchedResultsController*) override;

    static void obRegister(OBRegistry&);

private:
    void impl_viewDidLoad();
    void impl_viewWillAppear(bool animated);
    void impl_viewDidAppear(bool animated);
    void impl_viewWillDisappear(bool animated);
    void impl_viewDidDisappear(bool animated);
    void impl_setEditing(bool editing, bool animated);
    void impl_didReceiveMemoryWarning();
    void impl_releaseViews();
    void impl_themeDidChange();
    uint64_t impl_supportedInterfaceOrientations();
    void impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator);

    void _configureCell_atIndexPath(FLCollectionsListCell* cell, OBIndexPath* indexPath);
    void _updateBarButtonsAnimated(bool animated);
    void _updateEditButtons();
    void _moveSelectedToIndexPath(OBIndexPath* indexPath);
    void _beginEditingUserCollectionAtIndexPath(OBIndexPath* indexPath);
    void _endTextEditing();
    void _placeTextFieldInCell_atIndexPath_text(UXTableViewCell* cell, OBIndexPath* indexPath, const std::string& text);
    void _dropTextField();
    Ref<UXTextField> makeTextField();
    void _storeNamedCollection(const std::string& text);
    // Wrap the list's own changes in this, so that the change reports they cause are not taken for
    // changes from elsewhere.
    void _runUserDrivenChange(const std::function<void()>& change);
    void _reloadPrefixRows();
    void _dropUserCollections();
    void _selectFirstPrefixCollectionIfDeleted();
    void _showPurchases();
    void installToolbarItems();
    void _applyTheme();
    void _followLightLevel(bool on);
    // Goes through the caching getter, so a count and the list it belongs to agree. A user row's
    // place in the user's list is its row minus this count: row 7 of a table with five built-in
    // rows is index 2.
    int64_t prefixCount() { return int64_t(prefixCollections().size()); }
    int64_t userCount() { return int64_t(userCollections().size()); }
    Ref<OBIndexPath> addRowIndexPath();

    Ref<FLCollection> _selectedCollection;
    Ref<OBManagedObjectContext> _managedObjectContext;
    OBWeakDelegate<FLCollectionsListViewDelegate> _delegate;
    Ref<FLLibrary> _library;
    std::vector<Ref<FLLibraryAsset>> _books;
    // A set, so several books of one type leave a single entry to test a collection against.
    std::set<int16_t> _bookContentTypes;
    std::vector<Ref<FLCollection>> _prefixCollections;
    bool _prefixCached = false;
    std::vector<Ref<FLCollection>> _userCollections;
    // Separate from the vector because a user with no collections is a valid cached result, which
    // an empty vector alone could not tell from an unread one.
    bool _userCached = false;
    Ref<OBFetchedResultsController> _fetchedResultsController;
    Ref<UXTableView> _tableView;
    Ref<UXTextField> _textEntryField;
    Ref<FLCollection> _textEntryCollection;
    Ref<OBIndexPath> _textEntryIndexPath;
    std::string _textEntryProgress;
    // Tells an empty saved text from no saved text at all.
    bool _hasTextEntryProgress = false;
    Ref<OBIndexPath> _postKeyboardIndexPath;
    Ref<UXSwitch> _showAllPurchasesSwitch;
    Ref<UXLabel> _showallPurchasesLabel;
    Ref<UXLabel> _moveCollectionHeaderLabel;
    Ref<UXBarButtonItem> _navBarCloseButtonItem, _navBarStartEditButtonItem, _navBarStopEditButtonItem;
    bool _isInPopover = false;
    bool _anyChanges = false;
    bool _textEditing = false;
    bool _wantsAddCollectionRow = false;
    bool _sortNeedsSave = false;
    bool _changeIsUserDriven = false;
    bool _endTextEditingMeansEndEditMode = false;
    bool _suppressEditControlsForNewCollection = false;
    bool _endEditingMeansTableReload = false;
    bool _followingLight = false;
};
