/*
 * Runs the collections table, which serves to pick a collection or, when books were handed in, to
 * move them into one. Its single section holds the prefix collections, then the user's, then the
 * add row while _wantsAddCollectionRow is set; the row arithmetic rests on that order. The user's
 * collections are cached and changed in step with the table's row updates. Naming and deleting
 * spread over several calls, since keyboard, animations and alerts end later, and flags carry the
 * intention across. Results go to a weakly held delegate.
 */
#include "FLCollectionsListViewController.h"

#include "FLCollectionsListCell.h"
#include "FLLibraryPopoverTheming.h"

#include "app/library/Purchases/TolanoVLAPClient.h"
#include "app/library/datasources/tolano/FLLibraryDataSourceTolano.h"
#include "app/library/services/FLAuthenticationAlertRequest.h"
#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/shell/services/FLLightLevelController.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBStringFormat.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/fllibrary/FLCollection+Screens.h"
#include "platform/frameworks/fllibrary/FLCollection.h"
#include "platform/frameworks/fllibrary/FLCollectionController.h"
#include "platform/frameworks/fllibrary/FLCollectionProvider.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/tradewell/VSAccountStore.h"
#include "platform/frameworks/vxcommoncore/BCUserAccount.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBFetchedResultsController.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBSortDescriptor.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXAlertController.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXKeyboard.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXLayoutGuide.h"
#include "platform/ui/UXNavigationBar.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXNavigationItem.h"
#include "platform/ui/UXSwitch.h"
#include "platform/ui/UXToolbar.h"

#include <algorithm>

OB_REGISTERS(FLCollectionsListViewController);

namespace {

constexpr const char* kCellIdentifier = "FLCollectionsListCell";
constexpr GFFloat kFontSize = 18;
constexpr GFFloat kHeaderFontSize = 16;
constexpr GFFloat kIndentationWidth = 20;
constexpr GFFloat kNoHeight = 0.001;
constexpr int64_t kPurchaseHistoryReasonShowPurchases = 6;
constexpr uint64_t kPhoneOrientations = 26;  // all but upside down
// 26 plus the bit of value 4, the upside-down orientation.
constexpr uint64_t kAllOrientations = 30;
constexpr const char* kMethod = "-[FLCollectionsListViewController collections]";

std::string localized(std::string_view key) { return OBBundle::localizedStringForClass(obClassOf<FLCollectionsListViewController>(), key); }

bool isPhone() { return PSDevice::currentDevice()->userInterfaceIdiom() == PSDeviceIdiomPhone; }
bool isTablet() { return PSDevice::currentDevice()->userInterfaceIdiom() == PSDeviceIdiomPad; }

// Two nulls do not count as the same, so with nothing selected no row gets a checkmark, and an add
// in progress matches no collection.
bool same(FLCollection* a, FLCollection* b) { return a && b && a->isEqualToCollection(b); }

Ref<UXColor> dimmedColor() { return UXColor::colorWithWhite_alpha(0.7, 1); }

Ref<OBIndexPath> row(int64_t r) { return OBIndexPath::indexPathForRow_inSection(r, 0); }

}  // namespace

Ref<FLCollectionsListViewController> FLCollectionsListViewController::initWithSelectedBooks(const std::vector<Ref<FLLibraryAsset>>& books) {
    Ref<FLCollectionsListViewController> list = makeController<FLCollectionsListViewController>();
    list->_books = books;
    // The set of types is gathered once, for isSelectionEnabledForCollection(). Null books are
    // passed over here but stay in _books until the move filters them out.
    for (const Ref<FLLibraryAsset>& book : books)
        if (book) list->_bookContentTypes.insert(book->contentType());
    return list;
}

// The table, the field and the fetched results may be held elsewhere for longer than this object
// lives, so each is told to forget it.
FLCollectionsListViewController::~FLCollectionsListViewController() {
    OBNotificationCenter::defaultCenter()->removeObserver(this);
    if (_fetchedResultsController) _fetchedResultsController->setDelegate(nullptr);
    if (_tableView) {
        _tableView->setDataSource(nullptr);
        _tableView->setDelegate(nullptr);
    }
    if (_textEntryField) _textEntryField->setDelegate(nullptr);
}

// --- State -------------------------------------------------------------------------------------------

void FLCollectionsListViewController::setLibrary(FLLibrary* library) {
    _library = Ref(library);
}

FLLibrary* FLCollectionsListViewController::library() const {
    return _library ? _library.get() : FLLibrary::defaultLibrary().get();  // the default one is held for the process
}

void FLCollectionsListViewController::setSelectedCollection(FLCollection* collection) {
    _selectedCollection = Ref(collection);
    // The checkmark is set while a cell is configured, so a new selection shows after a reload.
    if (isViewLoaded() && _tableView) _tableView->reloadData();
}

void FLCollectionsListViewController::setManagedObjectContext(OBManagedObjectContext* context) { _managedObjectContext = Ref(context); }

void FLCollectionsListViewController::setIsInPopover(bool on) {
    if (on == _isInPopover) return;
    _isInPopover = on;
    if (isViewLoaded()) _updateBarButtonsAnimated(false);
}

const std::vector<Ref<FLCollection>>& FLCollectionsListViewController::prefixCollections() {
    // A flag marks the cache as filled, so an empty list is remembered too and not asked for again
    // on each call.
    if (!_prefixCached) {
        FLLibrary* lib = library();
        _prefixCollections = lib ? FLCollectionProviderPrefixCollections(lib->collectionProvider()) : std::vector<Ref<FLCollection>>();
        _prefixCached = true;
    }
    return _prefixCollections;
}

const std::vector<Ref<FLCollection>>& FLCollectionsListViewController::userCollections() {
    // Off the main thread the call is reported and answered with an empty list. That list is
    // static because the caller receives a reference, which must outlive this call.
    if (!OBThread::isMainThread()) {
        OB_REPORT(kMethod, "collections: called from background thread");
        static const std::vector<Ref<FLCollection>> none;
        return none;
    }
    if (_userCached) return _userCollections;
    FLLibrary* lib = library();
    // The fetched results controller is made once and kept; after _dropUserCollections() it just
    // fetches again. Being its delegate is what brings the later change notices to this class.
    if (!_fetchedResultsController && lib) {
        auto request = OBFetchRequest::fetchRequestWithEntityName(std::string(kFLCollectionEntityName));
        request->setSortDescriptors({OBSortDescriptor::sortDescriptorWithKey_ascending("sortKey", true)});
        request->setPredicate(FLCollection::predicateForNonDeletedUserCollections());
        _fetchedResultsController = OBFetchedResultsController::makeWithFetchRequest_managedObjectContext_sectionNameKeyPath_cacheName(
            request.get(), lib->uiChildContext(), "", "");
        if (_fetchedResultsController) _fetchedResultsController->setDelegate(this);
    }
    _userCollections.clear();
    // A failed fetch leaves the list empty, and that result is cached like any other until the
    // cache is dropped.
    if (_fetchedResultsController && _fetchedResultsController->performFetch(nullptr))
        for (const Ref<OBManagedObject>& object : _fetchedResultsController->fetchedObjects())
            if (auto c = Ref<FLCollection>(dynamic_cast<FLCollection*>(object.get()))) _userCollections.push_back(c);
    _userCached = true;
    return _userCollections;
}

// Makes the next userCollections() fetch again. A reference returned earlier points at this same
// vector, so its holder sees it emptied.
void FLCollectionsListViewController::_dropUserCollections() {
    _userCached = false;
    _userCollections.clear();
}

Ref<FLCollection> FLCollectionsListViewController::allBooksCollection() {
    FLLibrary* lib = library();
    return lib ? lib->collectionProvider()->allBooksCollection() : nullptr;
}

// Turns a row into its collection. With 4 prefix and 3 user collections, row 3 is the last prefix
// one, row 5 the second of the user's, and row 7, the add row's place, gives null. A null path,
// another section or a negative row gives null as well.
Ref<FLCollection> FLCollectionsListViewController::collectionAtIndexPath(OBIndexPath* indexPath) {
    if (!indexPath || indexPath->section() != 0 || indexPath->row() < 0) return nullptr;
    const int64_t r = indexPath->row(), p = prefixCount();
    if (r < p) return prefixCollections()[size_t(r)];
    if (r < p + userCount()) return userCollections()[size_t(r - p)];
    return nullptr;
}

// The reverse of collectionAtIndexPath(). It compares collections by equality, not by pointer, so
// another object for the same collection finds the row too. Null when the collection is not
// listed.
Ref<OBIndexPath> FLCollectionsListViewController::indexPathForCollection(FLCollection* collection) {
    if (!collection) return nullptr;
    const auto& user = userCollections();
    for (size_t i = 0; i < user.size(); ++i)
        if (same(user[i].get(), collection)) return row(prefixCount() + int64_t(i));
    const auto& prefix = prefixCollections();
    for (size_t i = 0; i < prefix.size(); ++i)
        if (same(prefix[i].get(), collection)) return row(int64_t(i));
    return nullptr;
}

bool FLCollectionsListViewController::isUserRow(OBIndexPath* indexPath) {
    return indexPath && indexPath->section() == 0 && indexPath->row() >= prefixCount() && indexPath->row() < prefixCount() + userCount();
}

// The add row sits directly after the last user row, so its index moves with each collection added
// or deleted. While the flag is off that index belongs to no row.
bool FLCollectionsListViewController::isAddRow(OBIndexPath* indexPath) {
    return _wantsAddCollectionRow && indexPath && indexPath->section() == 0 && indexPath->row() == prefixCount() + userCount();
}

Ref<OBIndexPath> FLCollectionsListViewController::addRowIndexPath() { return row(prefixCount() + userCount()); }

// Tells whether a row may be chosen. Null and anything outside the prefix list pass at once, so
// the user's collections take any books. In edit mode the four fixed collections are refused; any
// other prefix collection then depends on whether it accepts the types of the books being moved,
// and with no types gathered it is allowed.
bool FLCollectionsListViewController::isSelectionEnabledForCollection(FLCollection* collection) {
    if (!collection) return true;
    const auto& prefix = prefixCollections();
    if (std::none_of(prefix.begin(), prefix.end(), [&](const Ref<FLCollection>& c) { return same(c.get(), collection); })) return true;
    if (isEditing()) {
        FLLibrary* lib = library();
        FLCollectionProvider* provider = lib ? lib->collectionProvider() : nullptr;
        if (provider)
            for (const Ref<FLCollection>& fixed : {provider->allBooksCollection(), provider->defaultAudioBooksCollection(),
                                                   provider->defaultSamplesCollection(), provider->defaultPDFsCollection()})
                if (same(fixed.get(), collection)) return false;
    }
    return _bookContentTypes.empty() || FLCollectionCanAcceptContentTypes(collection, _bookContentTypes);
}

// Centres a row on a later turn of the main queue. The bounds are tested now and again in the
// block, because rows may have gone in between and scrolling to a row that no longer exists must
// not happen. The weak reference lets the controller go away while the block waits.
void FLCollectionsListViewController::scrollToIndexPath_animated(OBIndexPath* indexPath, bool animated) {
    if (!indexPath || !_tableView || indexPath->section() >= _tableView->numberOfSections() ||
        indexPath->row() >= _tableView->numberOfRowsInSection(indexPath->section()))
        return;
    Weak<FLCollectionsListViewController> weak(this);
    Ref<OBIndexPath> path(indexPath);
    obDispatchAsync(obDispatchGetMainQueue(), [weak, path, animated] {
        Ref<FLCollectionsListViewController> self = weak.lock();
        if (!self || !self->_tableView || path->row() >= self->_tableView->numberOfRowsInSection(0)) return;
        self->_tableView->scrollToRowAtIndexPath_atScrollPosition_animated(path.get(), UXTableViewScrollPositionMiddle, animated);
    });
}

// --- Views ---------------------------------------------------------------------------------------------

void FLCollectionsListViewController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<FLViewController>(), OB_SEL("viewDidLoad"));
    // Set before the table gets its data source, so the first row count already includes the add
    // row.
    _wantsAddCollectionRow = true;
    navigationItem()->setTitle(localized("Library_Collections"));
    _tableView = UXTableView::makeWithFrame_style(view()->bounds(), UXTableViewStyleGrouped);
    _tableView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight | UXViewAutoresizingFlexibleTopMargin);
    _tableView->setSeparatorStyle(UXTableViewCellSeparatorStyleSingleLine);
    _tableView->setRowHeight(kRowHeight);
    // Renaming starts with a tap on a user row in edit mode, which
    // tableView_willSelectRowAtIndexPath() handles; without this setting the table would not
    // report that tap.
    _tableView->setAllowsSelectionDuringEditing(true);
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);
    view()->addSubview(_tableView.get());
    installToolbarItems();
    _applyTheme();
    _updateBarButtonsAnimated(false);
}

void FLCollectionsListViewController::impl_viewWillAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<FLViewController>(), OB_SEL("viewWillAppear:"), animated);
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    // Added at each appearance and removed in impl_viewWillDisappear(), so a list that is covered
    // and shown again does not gather double registrations.
    center->addObserver_selector_name_object(this, obSel("keyboardDidShow:"), UXKeyboardDidShowNotification, nullptr);
    center->addObserver_selector_name_object(this, obSel("keyboardDidHide:"), UXKeyboardDidHideNotification, nullptr);
    center->addObserver_selector_name_object(this, obSel("storeChanged:"), VSAccountStoreChangedNotification, nullptr);
    center->addObserver_selector_name_object(this, obSel("applicationWillEnterForeground:"), UXApplicationWillEnterForegroundNotification,
                                             nullptr);
    _followLightLevel(true);
    // impl_releaseViews() clears the switch, so a list that lost its views gets a new set of
    // toolbar items here.
    if (!_showAllPurchasesSwitch) installToolbarItems();
    // The navigation controller took its toolbar's items when the list was pushed, before they were made.
    if (UXNavigationController* navigation = navigationController()) {
        std::vector<Ref<UXBarButtonItem>> items;
        for (const OBValue& v : toolbarItems())
            if (auto item = v.objectAs<UXBarButtonItem>()) items.push_back(item);
        navigation->toolbar()->setItems(std::move(items));
    }
    // Brings the selected row into view; without a selection the path is null and nothing scrolls.
    scrollToIndexPath_animated(indexPathForCollection(_selectedCollection.get()).get(), false);
}

void FLCollectionsListViewController::impl_viewDidAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<FLViewController>(), OB_SEL("viewDidAppear:"), animated);
    if (_tableView) _tableView->flashScrollIndicators();
}

void FLCollectionsListViewController::impl_viewWillDisappear(bool animated) {
    obSendSuper<void>(this, obClassOf<FLViewController>(), OB_SEL("viewWillDisappear:"), animated);
    // Takes away all of this object's registrations at once, whatever their names.
    OBNotificationCenter::defaultCenter()->removeObserver(this);
}

void FLCollectionsListViewController::impl_viewDidDisappear(bool animated) {
    obSendSuper<void>(this, obClassOf<FLViewController>(), OB_SEL("viewDidDisappear:"), animated);
    _followLightLevel(false);
}

void FLCollectionsListViewController::impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator) {
    obSendSuper<void>(this, obClassOf<FLViewController>(), OB_SEL("viewWillTransitionToSize:withTransitionCoordinator:"), size,
                      coordinator);
    scrollToIndexPath_animated(indexPathForCollection(_selectedCollection.get()).get(), false);
}

void FLCollectionsListViewController::impl_didReceiveMemoryWarning() {
    obSendSuper<void>(this, obClassOf<FLViewController>(), OB_SEL("didReceiveMemoryWarning"));
    // The prefix list alone is given up, and the next prefixCollections() asks the provider for it
    // again. The user's collections keep their cache.
    _prefixCached = false;
    _prefixCollections.clear();
}

void FLCollectionsListViewController::impl_releaseViews() {
    // Delegates and data source are cleared before the references go, so an object still held
    // elsewhere does not call back into a controller without views. The name field is dropped in
    // the same way, and the base class releases its own views last.
    if (_fetchedResultsController) _fetchedResultsController->setDelegate(nullptr);
    _fetchedResultsController = nullptr;
    _dropUserCollections();
    if (_tableView) {
        _tableView->setDataSource(nullptr);
        _tableView->setDelegate(nullptr);
    }
    _tableView = nullptr;
    _navBarCloseButtonItem = _navBarStartEditButtonItem = _navBarStopEditButtonItem = nullptr;
    _showAllPurchasesSwitch = nullptr;
    _showallPurchasesLabel = _moveCollectionHeaderLabel = nullptr;
    _dropTextField();
    obSendSuper<void>(this, obClassOf<FLViewController>(), OB_SEL("releaseViews"));
}

uint64_t FLCollectionsListViewController::impl_supportedInterfaceOrientations() { return isPhone() ? kPhoneOrientations : kAllOrientations; }

// --- Bar buttons --------------------------------------------------------------------------------------

UXBarButtonItem* FLCollectionsListViewController::navBarCloseButtonItem() {
    // Made on first use and let go by impl_releaseViews(), so callers should ask again and not
    // keep the pointer. The two edit buttons below work the same way.
    if (!_navBarCloseButtonItem)
        _navBarCloseButtonItem = UXBarButtonItem::makeWithBarButtonSystemItem_target_action(UXBarButtonSystemItemDone, this,
                                                                                            obSel("closeButtonPressed:"));
    return _navBarCloseButtonItem.get();
}

UXBarButtonItem* FLCollectionsListViewController::navBarStartEditButtonItem() {
    if (!_navBarStartEditButtonItem)
        _navBarStartEditButtonItem = UXBarButtonItem::makeWithBarButtonSystemItem_target_action(UXBarButtonSystemItemEdit, this,
                                                                                                obSel("startEditButtonPressed:"));
    return _navBarStartEditButtonItem.get();
}

UXBarButtonItem* FLCollectionsListViewController::navBarStopEditButtonItem() {
    if (!_navBarStopEditButtonItem)
        _navBarStopEditButtonItem = UXBarButtonItem::makeWithBarButtonSystemItem_target_action(UXBarButtonSystemItemDone, this,
                                                                                               obSel("stopEditButtonPressed:"));
    return _navBarStopEditButtonItem.get();
}

void FLCollectionsListViewController::_updateBarButtonsAnimated(bool animated) {
    // One place in the bar holds Edit or Done depending on the mode. In a popover it is on the
    // right and there is no close button; elsewhere it is on the left, and the close button on the
    // right is taken away during editing, so two Done buttons never stand side by side.
    Ref<UXBarButtonItem> edit(isEditing() ? navBarStopEditButtonItem() : navBarStartEditButtonItem());
    UXNavigationItem* item = navigationItem();
    if (_isInPopover) {
        item->setLeftBarButtonItem_animated(nullptr, animated);
        item->setRightBarButtonItem_animated(edit, animated);
    } else {
        item->setLeftBarButtonItem_animated(edit, animated);
        item->setRightBarButtonItem_animated(isEditing() ? nullptr : Ref<UXBarButtonItem>(navBarCloseButtonItem()), animated);
    }
    _updateEditButtons();
}

void FLCollectionsListViewController::_updateEditButtons() {
    // The table's own edit mode counts, so that Done still works after the last user collection
    // has been deleted. Name entry counts too, as it can begin with no user collection at all.
    const bool enabled = (_tableView && _tableView->isEditing()) || userCount() > 0 || _textEditing;
    navBarStartEditButtonItem()->setEnabled(enabled);
    navBarStopEditButtonItem()->setEnabled(enabled);
}

void FLCollectionsListViewController::closeButtonPressed(OBObject*) {
    // Edit mode is left before the delegate is told, so the table is back in its browsing state if
    // the delegate closes the list.
    setEditing_animated(false, false);
    if (auto delegate = _delegate.lock()) delegate->collectionListView_cancelSelected(this, false);
}

// --- Cells --------------------------------------------------------------------------------------------

int64_t FLCollectionsListViewController::tableView_numberOfRowsInSection(UXTableView*, int64_t section) {
    if (section != 0) return 0;
    // This number has to agree with the rows the table is told to insert or delete. A change to
    // the user's list or to _wantsAddCollectionRow therefore needs a matching row update or a
    // reload.
    return prefixCount() + userCount() + (_wantsAddCollectionRow ? 1 : 0);
}

Ref<UXTableViewCell> FLCollectionsListViewController::tableView_cellForRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) {
    Ref<UXTableViewCell> reused = table->dequeueReusableCellWithIdentifier(kCellIdentifier);
    // A dequeued cell of another class, or none at all, ends up null here and a new cell is made.
    Ref<FLCollectionsListCell> cell(dynamic_cast<FLCollectionsListCell*>(reused.get()));
    if (!cell) cell = FLCollectionsListCell::makeWithReuseIdentifier(kCellIdentifier);
    _configureCell_atIndexPath(cell.get(), indexPath);
    return cell;
}

// Sets up a cell completely from its row. The cell may be new, reused, or already on screen when
// the theme changes, so everything a former row could have altered is set again, including the
// plus picture, which is taken off first and put back for the add row.
void FLCollectionsListViewController::_configureCell_atIndexPath(FLCollectionsListCell* cell, OBIndexPath* indexPath) {
    VXTheme* t = theme();
    UXLabel* label = cell->textLabel();
    label->setFont(UXFont::boldSystemFontOfSize(kFontSize));
    label->setAdjustsFontSizeToFitWidth(false);
    label->setLineBreakMode(UXLineBreakByTruncatingMiddle);
    label->setTextAlignment(UXTextAlignmentNatural);
    cell->setAccessoryType(UXTableViewCellAccessoryNone);
    cell->setSelected(false);
    cell->setHasPlusView(false);
    cell->setIndentationWidth(kIndentationWidth);
    cell->setBackgroundColor(t ? t->tableViewBackgroundColor() : nullptr);
    Ref<UXColor> normal = t ? t->contentTextColor() : nullptr;

    const int64_t r = indexPath->row(), p = prefixCount();
    bool interactive = true;
    Ref<UXColor> color = normal;
    // Row 0 is taken to be the collection of all books, by position. It can be picked only when
    // browsing: with books to move or in edit mode it is dimmed.
    if (r == 0) {
        Ref<FLCollection> all = allBooksCollection();
        label->setText(all ? FLCollectionBoundedTitle(all->title()) : std::string());
        interactive = _books.empty() && !isEditing();
        color = interactive ? normal : dimmedColor();
        if (same(all.get(), _selectedCollection.get())) cell->setAccessoryType(UXTableViewCellAccessoryCheckmark);
    } else if (Ref<FLCollection> collection = collectionAtIndexPath(indexPath)) {
        const bool user = r >= p;
        // The label stays blank while its collection is being renamed, as the name field lies over
        // it.
        const bool renaming = _textEditing && same(collection.get(), _textEntryCollection.get());
        label->setText(renaming ? std::string() : FLCollectionBoundedTitle(collection->title()));
        if (user) label->setFont(UXFont::systemFontOfSize(kFontSize));
        interactive = isSelectionEnabledForCollection(collection.get());
        // Dimming applies to prefix rows alone; a user row keeps the normal colour in every mode.
        color = !user && (isEditing() || !interactive) ? dimmedColor() : normal;
        if (same(collection.get(), _selectedCollection.get())) cell->setAccessoryType(UXTableViewCellAccessoryCheckmark);
    } else if (isAddRow(indexPath)) {
        // _textEditing without a _textEntryCollection means that a new collection is being named;
        // with one it means a rename. The display and storing code tell the two apart in the same
        // way.
        label->setText(_textEditing && !_textEntryCollection ? std::string() : localized("New_Collection"));
        label->setFont(UXFont::systemFontOfSize(kFontSize));
        cell->setHasPlusView(true);
        interactive = !isEditing();
        color = interactive ? view()->tintColor() : dimmedColor();
        if (cell->plusView()) cell->plusView()->setTintColor(color);
    }
    label->setTextColor(color);
    // Add and user rows keep receiving touches even when they cannot be picked. In edit mode the
    // name field lives inside such a cell, and a cell without interaction would cut the field off
    // as well.
    cell->setUserInteractionEnabled(interactive || isAddRow(indexPath) || isUserRow(indexPath));
    cell->setSelectionStyle(interactive ? UXTableViewCellSelectionStyleDefault : UXTableViewCellSelectionStyleNone);
}

GFFloat FLCollectionsListViewController::tableView_heightForHeaderInSection(UXTableView*, int64_t section) {
    // The header carries the text about moving books, so without books it shrinks to almost
    // nothing and tableView_viewForHeaderInSection() gives no view.
    if (section != 0 || _books.empty()) return kNoHeight;
    return isTablet() ? 46 : 47;
}

Ref<UXView> FLCollectionsListViewController::tableView_viewForHeaderInSection(UXTableView* table, int64_t section) {
    if (section != 0 || _books.empty()) return nullptr;
    // The label is made once and reused; its text and frame are set at each call, so both follow
    // the number of books and the table's current width.
    if (!_moveCollectionHeaderLabel) {
        _moveCollectionHeaderLabel = UXLabel::make();
        _moveCollectionHeaderLabel->setFont(UXFont::systemFontOfSize(kHeaderFontSize));
        _moveCollectionHeaderLabel->setTextAlignment(UXTextAlignmentCenter);
        if (VXTheme* t = theme()) _moveCollectionHeaderLabel->setTextColor(t->headerTextColor());
    }
    const std::string text = _books.size() == 1 ? localized("Collections_Move_Single")
                                                : obStringWithFormat(localized("Collections_Move_Multiple"), OBValue(std::to_string(_books.size())));
    _moveCollectionHeaderLabel->setText(text);
    _moveCollectionHeaderLabel->setFrame({{0, 0}, {table->bounds().size.width, tableView_heightForHeaderInSection(table, section)}});
    return _moveCollectionHeaderLabel;
}

// --- Browsing and moving ---------------------------------------------------------------------------------

Ref<OBIndexPath> FLCollectionsListViewController::tableView_willSelectRowAtIndexPath(UXTableView*, OBIndexPath* indexPath) {
    // In edit mode a tap selects nothing. If a name is being typed the tap just ends that, and it
    // takes another tap to start renaming a row.
    if (isEditing()) {
        if ((_textEntryField && _textEntryField->isFirstResponder()) || _textEditing) _endTextEditing();
        else if (isUserRow(indexPath)) _beginEditingUserCollectionAtIndexPath(indexPath);
        return nullptr;
    }
    // The add row acts here and is never really selected, so it leaves no highlighted row behind.
    if (isAddRow(indexPath)) {
        addCollection(nullptr);
        return nullptr;
    }
    // Refuses a prefix collection that cannot take the books, and then row 0 whenever there are
    // books to move.
    if (indexPath->row() < prefixCount() && !isSelectionEnabledForCollection(collectionAtIndexPath(indexPath).get())) return nullptr;
    if (indexPath->row() == 0 && !_books.empty()) return nullptr;
    return Ref<OBIndexPath>(indexPath);
}

// Reports a tap that tableView_willSelectRowAtIndexPath() let through. Without books the delegate
// is told which collection was picked; with books they are moved to it. Without a delegate nothing
// happens and the books stay pending.
void FLCollectionsListViewController::tableView_didSelectRowAtIndexPath(UXTableView*, OBIndexPath* indexPath) {
    auto delegate = _delegate.lock();
    if (!delegate || indexPath->section() != 0) return;
    if (indexPath->row() == 0 && _books.empty()) {
        delegate->collectionListView_collectionSelected(this, allBooksCollection().get());
        return;
    }
    Ref<FLCollection> collection = collectionAtIndexPath(indexPath);
    if (!collection) return;
    if (!_books.empty()) _moveSelectedToIndexPath(indexPath);
    else delegate->collectionListView_collectionSelected(this, collection.get());
}

void FLCollectionsListViewController::_moveSelectedToIndexPath(OBIndexPath* indexPath) {
    // Taken first, while the row is still where the user tapped it, and converted to this view's
    // coordinates as the target of the delegate's animation.
    const GFRect rect = view()->convertRect_fromView(_tableView->rectForRowAtIndexPath(indexPath), _tableView.get());
    Ref<FLCollection> collection = collectionAtIndexPath(indexPath);
    // The books leave _books before the delegate is called, so a further tap counts as browsing
    // and cannot move them twice. The clear() is needed because a moved-from vector has no
    // guaranteed content.
    std::vector<Ref<FLLibraryAsset>> books = std::move(_books);
    _books.clear();
    // Books may have become invalid since the list was opened; those and null entries are left out
    // of the move.
    std::erase_if(books, [](const Ref<FLLibraryAsset>& book) { return !book || !book->isValid(); });
    if (auto delegate = _delegate.lock()) delegate->collectionListView_moveSelected_toCollection_animationDestination(this, books, collection.get(), rect);
}

// --- Edit mode --------------------------------------------------------------------------------------------

void FLCollectionsListViewController::impl_setEditing(bool editing, bool animated) {
    setEditing_animated_reuseAddCollectionRow(editing, animated, false);
}

// Switches edit mode and keeps the add row in step. The row is there outside edit mode, and inside
// it only when reuse is true, which is how addCollection() keeps the row it is about to put the
// name field in. Before the view is loaded only the base class's state changes.
void FLCollectionsListViewController::setEditing_animated_reuseAddCollectionRow(bool editing, bool animated, bool reuse) {
    obSendSuper<void>(this, obClassOf<FLViewController>(), OB_SEL("setEditing:animated:"), editing, animated);
    if (!_tableView) return;
    _tableView->setEditing_animated(editing, animated);
    const bool wanted = reuse || !editing;
    if (wanted != _wantsAddCollectionRow) {
        const std::vector<Ref<OBIndexPath>> addRow{addRowIndexPath()};
        _tableView->beginUpdates();
        // The flag changes between beginUpdates() and endUpdates(), so the row count before and
        // after differs by exactly the one row inserted or deleted. The table checks this sum and
        // would fail if it did not work out.
        _wantsAddCollectionRow = wanted;
        if (wanted) _tableView->insertRowsAtIndexPaths_withRowAnimation(addRow, UXTableViewRowAnimationNone);
        else _tableView->deleteRowsAtIndexPaths_withRowAnimation(addRow, UXTableViewRowAnimationNone);
        _tableView->endUpdates();
    }
    // Prefix rows look different in edit mode, so they are configured again at each switch.
    _reloadPrefixRows();
    _updateBarButtonsAnimated(animated);
    // Makes up for the reload that was put off during editing. The selection is corrected before
    // the reload, as the checkmark is drawn from it.
    if (!editing && _endEditingMeansTableReload) {
        _endEditingMeansTableReload = false;
        _selectFirstPrefixCollectionIfDeleted();
        _dropUserCollections();
        _tableView->reloadData();
    }
}

void FLCollectionsListViewController::_reloadPrefixRows() {
    std::vector<Ref<OBIndexPath>> rows;
    for (int64_t r = 0; r < prefixCount(); ++r) rows.push_back(row(r));
    // An empty prefix list asks the table for nothing.
    if (!rows.empty()) _tableView->reloadRowsAtIndexPaths_withRowAnimation(rows, UXTableViewRowAnimationNone);
}

// A selected collection may have been deleted elsewhere. The selection then falls to the first
// prefix collection, or to none if that list is empty.
void FLCollectionsListViewController::_selectFirstPrefixCollectionIfDeleted() {
    if (!_selectedCollection || !_selectedCollection->deletedFlag().boolValue()) return;
    const auto& prefix = prefixCollections();
    _selectedCollection = prefix.empty() ? nullptr : prefix.front();
}

void FLCollectionsListViewController::startEditButtonPressed(OBObject*) { setEditing_animated(true, true); }

void FLCollectionsListViewController::stopEditButtonPressed(OBObject*) {
    // With a name still in the field, Done first ends the typing, so the name is stored. The flag
    // carries the wish to leave edit mode to the completion in animateEndTextEditCollections(),
    // which leaves it once the field is gone.
    if (_textEditing && _textEntryField && _textEntryField->isFirstResponder()) {
        _endTextEditingMeansEndEditMode = true;
        _endTextEditing();
        return;
    }
    setEditing_animated(false, true);
}

bool FLCollectionsListViewController::tableView_canEditRowAtIndexPath(UXTableView*, OBIndexPath* indexPath) {
    // Delete controls belong to user rows and disappear while a name is typed, while its end is
    // under way, and while addCollection() is switching the table to edit mode.
    return !_textEditing && !_endTextEditingMeansEndEditMode && !_suppressEditControlsForNewCollection && isUserRow(indexPath);
}

UXTableViewCellEditingStyle FLCollectionsListViewController::tableView_editingStyleForRowAtIndexPath(UXTableView*, OBIndexPath* indexPath) {
    return !_textEditing && isUserRow(indexPath) ? UXTableViewCellEditingStyleDelete : UXTableViewCellEditingStyleNone;
}

bool FLCollectionsListViewController::tableView_canMoveRowAtIndexPath(UXTableView*, OBIndexPath* indexPath) {
    return !_textEditing && !_suppressEditControlsForNewCollection && isUserRow(indexPath);
}

Ref<OBIndexPath> FLCollectionsListViewController::tableView_targetIndexPathForMoveFromRowAtIndexPath_toProposedIndexPath(
    UXTableView*, OBIndexPath*, OBIndexPath* proposed) {
    const int64_t first = prefixCount(), last = prefixCount() + userCount() - 1;
    // Keeps a dragged row among the user's collections. With 4 prefix and 3 user rows the range is
    // 4 to 6, so a proposed row 1 becomes 4 and row 9 becomes 6. The inner max keeps the upper
    // bound from falling below the lower one when there are no user rows, which std::clamp
    // requires.
    return row(std::clamp(proposed ? proposed->row() : first, first, std::max(first, last)));
}

void FLCollectionsListViewController::tableView_moveRowAtIndexPath_toIndexPath(UXTableView*, OBIndexPath* from, OBIndexPath* to) {
    if (!isUserRow(from) || !isUserRow(to)) return;
    // Works on a copy. The destination counts positions after the row has been taken out: moving A
    // in A, B, C from 0 to 2 leaves B, C and then inserts at 2, giving B, C, A.
    std::vector<Ref<FLCollection>> order = userCollections();
    const size_t source = size_t(from->row() - prefixCount()), destination = size_t(to->row() - prefixCount());
    Ref<FLCollection> moving = order[source];
    order.erase(order.begin() + int64_t(source));
    order.insert(order.begin() + int64_t(destination), moving);
    // The table has already moved the row on screen, so the cache takes the new order directly,
    // without a fetch or a reload, before the order is saved.
    _userCollections = order;
    _sortNeedsSave = _anyChanges = true;
    FLUserSortOrderSaveSortedCollectionsArray_inLibrary(_userCollections, library());
    _sortNeedsSave = false;
}

// --- Adding and renaming ---------------------------------------------------------------------------------

void FLCollectionsListViewController::addCollection(OBObject*) {
    if (!isEditing()) {
        // Raised before the switch to edit mode, so the table does not offer delete or move
        // controls on the user rows for the moment until _textEditing takes over that task.
        _suppressEditControlsForNewCollection = true;
        setEditing_animated_reuseAddCollectionRow(true, true, true);
    }
    if (_textEditing || !_tableView) return;
    _textEditing = true;
    _suppressEditControlsForNewCollection = false;
    Ref<OBIndexPath> add = addRowIndexPath();
    // Reloading the row displays its cell again, and tableView_willDisplayCell_forRowAtIndexPath()
    // then puts the field in because _textEditing is already set. The forced layout makes this
    // happen now, so there is a field to give the keyboard to.
    _tableView->reloadRowsAtIndexPaths_withRowAnimation({add}, UXTableViewRowAnimationFade);
    _tableView->scrollToRowAtIndexPath_atScrollPosition_animated(add.get(), UXTableViewScrollPositionNone, false);
    _tableView->layoutIfNeeded();
    if (_textEntryField) _textEntryField->becomeFirstResponder();
}

void FLCollectionsListViewController::_beginEditingUserCollectionAtIndexPath(OBIndexPath* indexPath) {
    if (!OB_CHECK(isUserRow(indexPath), kMethod, "Expected to be editing a user collection only.")) return;
    // What is being renamed must be known before the row reloads, since the display code compares
    // each row with it and places the field in the one that matches.
    _textEntryCollection = collectionAtIndexPath(indexPath);
    _textEntryIndexPath = Ref(indexPath);
    _textEditing = true;
    _tableView->beginUpdates();
    _tableView->reloadRowsAtIndexPaths_withRowAnimation({Ref(indexPath)}, UXTableViewRowAnimationFade);
    _tableView->endUpdates();
    _tableView->layoutIfNeeded();
    if (_textEntryField) _textEntryField->becomeFirstResponder();
}

void FLCollectionsListViewController::_endTextEditing() {
    // Remembered for the time after the keyboard has gone, when the row is scrolled back into
    // view.
    _postKeyboardIndexPath = _textEntryIndexPath;
    // Giving up the keyboard brings textFieldDidEndEditing() through the field's delegate. A field
    // without the keyboard would not report an end, so the method is called directly and naming
    // finishes either way.
    if (_textEntryField && _textEntryField->isFirstResponder()) _textEntryField->resignFirstResponder();
    else if (_textEditing) textFieldDidEndEditing(_textEntryField.get());
}

bool FLCollectionsListViewController::textFieldShouldReturn(UXTextField*) {
    // The return key finishes both the name and edit mode; a tap elsewhere in the table ends the
    // name alone.
    _endTextEditingMeansEndEditMode = true;
    _endTextEditing();
    return false;
}

bool FLCollectionsListViewController::textFieldShouldEndEditing(UXTextField*) {
    // A regular end uses the field's own text, so a copy kept when the keyboard was hidden is
    // thrown away.
    _hasTextEntryProgress = false;
    _textEntryProgress.clear();
    return true;
}

void FLCollectionsListViewController::_runUserDrivenChange(const std::function<void()>& change) {
    // The library's save reaches the main-queue context on the main queue's next turns: the flag stays
    // up until then, so the fetched results' notices of this change are not taken for another device's.
    _changeIsUserDriven = true;
    // Runs before this method returns, so callers can capture their locals by reference. The
    // lowering of the flag waits for a later turn and holds the controller weakly.
    change();
    Weak<FLCollectionsListViewController> weak(this);
    FLLibrary* lib = library();
    Weak<FLLibrary> weakLibrary(lib);
    obDispatchAsync(obDispatchGetMainQueue(), [weak, weakLibrary] {
        Ref<FLLibrary> l = weakLibrary.lock();
        if (Ref<FLCollectionsListViewController> self = weak.lock()) self->_changeIsUserDriven = false;
        (void)l;
    });
}

void FLCollectionsListViewController::textFieldDidEndEditing(UXTextField* field) {
    // Without a field the name is empty, and an empty name stores nothing: a rename keeps its old
    // title and an add makes no collection.
    const std::string text = field ? FLCollectionBoundedTitle(field->text()) : std::string();
    if (_textEditing && !text.empty()) {
        if (_textEntryCollection) {
            // Both titles are compared in their bounded form, so a name that was opened and left
            // alone causes no save and no notice to the delegate.
            if (text != FLCollectionBoundedTitle(_textEntryCollection->title())) {
                Ref<FLCollection> renamed = _textEntryCollection;
                _runUserDrivenChange([&] {
                    // After a successful rename the object in the list's own context is refreshed,
                    // so that the row reload that follows reads the new title.
                    if (FLLibraryRenameCollection(library(), renamed->collectionID(), text))
                        if (FLLibrary* lib = library()) lib->uiChildContext()->refreshObject_mergeChanges(renamed.get(), false);
                });
                if (auto delegate = _delegate.lock()) delegate->collectionListView_collectionChanged(this, renamed.get());
                _anyChanges = true;
            }
        } else {
            _storeNamedCollection(text);
        }
    }
    // Reached for empty and unchanged names as well, since the field has to go in every case.
    animateEndTextEditCollections();
}

void FLCollectionsListViewController::_storeNamedCollection(const std::string& text) {
    FLLibrary* lib = library();
    if (!lib) return;
    _runUserDrivenChange([&] {
        const std::string id = lib->collectionController()->insertNewCollectionWithCollectionID_title("", text);
        // The collection is inserted through the library's controller and then looked up by its ID
        // in the context the list reads from. If it cannot be found there yet, the cache is
        // dropped and the next read fetches again.
        Ref<FLCollection> made = FLCollectionProvider::collectionWithCollectionID_inManagedObjectContext(id, lib->uiChildContext());
        if (made) {
            // Called for its effect of filling the cache. Appending to a dropped cache would be
            // lost, because the next read clears the vector before fetching.
            userCollections();
            _userCollections.push_back(made);
        } else {
            _dropUserCollections();
        }
    });
    // The new collection takes over the add row's place. With 4 prefix and 3 user rows the add row
    // was row 7 of 8; now the fourth user collection is row 7 and there are still 8 rows, so
    // reloading that one row is enough.
    _wantsAddCollectionRow = false;
    lib->significantCollectionChange();
    _anyChanges = true;
}

// Takes the name field away and shows the result in its row. Once _textEditing is off a second
// call does nothing, so it does not matter if the end of typing is reported by more than one
// route.
void FLCollectionsListViewController::animateEndTextEditCollections() {
    if (!isEditing() || !_textEditing || !_tableView) return;
    // Lowered before the row reloads, so the cell shows its title again and the display code does
    // not put a new field in.
    _textEditing = false;
    const bool renaming = bool(_textEntryCollection);
    // Read now, because the animation block below takes the field out of its cell.
    const bool hadText = _textEntryField && !_textEntryField->text().empty();
    // The path noted when the field was placed comes first. After an add, addRowIndexPath()
    // already points one row further: 8 instead of 7 in a list of 4 prefix and 3 former user rows.
    Ref<OBIndexPath> fieldRow = _textEntryIndexPath ? _textEntryIndexPath : addRowIndexPath();
    // Touches are blocked until the completion has cleared the naming state, so a quick tap cannot
    // begin another name halfway through.
    view()->setUserInteractionEnabled(false);
    Weak<FLCollectionsListViewController> weak(this);
    UXView::animateWithDuration_animations_completion(
        UXTableView::rowAnimationDuration,
        [&] {
            if (_textEntryField) _textEntryField->removeFromSuperview();
            _tableView->beginUpdates();
            // The row must exist both in the table's present count and in the count this class
            // reports now. When it does not, or when an add ended with an empty field, the single
            // reload is skipped and the whole table reloads as edit mode ends.
            if ((renaming || hadText) && fieldRow->row() < _tableView->numberOfRowsInSection(0) &&
                fieldRow->row() < tableView_numberOfRowsInSection(_tableView.get(), 0))
                _tableView->reloadRowsAtIndexPaths_withRowAnimation({fieldRow}, UXTableViewRowAnimationNone);
            else _endEditingMeansTableReload = true;
            _tableView->endUpdates();
        },
        [weak](bool) {
            Ref<FLCollectionsListViewController> self = weak.lock();
            if (!self) return;
            self->view()->setUserInteractionEnabled(true);
            // Kept until now, because the row reload in the animation still compares against the
            // renamed collection.
            self->_textEntryIndexPath = nullptr;
            self->_textEntryCollection = nullptr;
            self->_dropTextField();
            if (self->_endTextEditingMeansEndEditMode) {
                self->_endTextEditingMeansEndEditMode = false;
                // After an add the flag for the add row is off, so leaving edit mode inserts the
                // row again below the new collection.
                self->setEditing_animated(false, true);
            }
            self->_updateEditButtons();
        });
}

// --- The name field ----------------------------------------------------------------------------------------

Ref<UXTextField> FLCollectionsListViewController::makeTextField() {
    Ref<UXTextField> field = UXTextField::make();
    // The tag is how FLCollectionsListCell finds the field to lay it out and to remove it on
    // reuse.
    field->setTag(FLCollectionsListTextFieldTag);
    field->setDelegate(this);
    field->setKeyboardType(UXKeyboardTypeDefault);
    field->setReturnKeyType(UXReturnKeyDone);
    field->setAutocapitalizationType(UXTextAutocapitalizationTypeWords);
    field->setFont(UXFont::systemFontOfSize(kFontSize));
    field->setTextAlignment(UXTextAlignmentNatural);
    field->setContentVerticalAlignment(UXControlContentVerticalAlignmentCenter);
    field->setBackgroundColor(UXColor::clearColor());
    if (VXTheme* t = theme()) {
        field->setTextColor(t->contentTextColor());
        t->stylizeKeyboard(field.get());
    }
    return field;
}

void FLCollectionsListViewController::_dropTextField() {
    if (!_textEntryField) return;
    // Cleared first: removing a field that still has the keyboard could otherwise report an end of
    // editing and store a name that is being abandoned.
    _textEntryField->setDelegate(nullptr);
    _textEntryField->removeFromSuperview();
    _textEntryField = nullptr;
}

void FLCollectionsListViewController::_placeTextFieldInCell_atIndexPath_text(UXTableViewCell* cell, OBIndexPath* indexPath,
                                                                              const std::string& text) {
    _textEntryIndexPath = Ref(indexPath);
    // The field is already in this cell, so it stays, with its text and its cursor.
    if (_textEntryField && _textEntryField->superview() == cell->contentView()) return;
    _dropTextField();
    _textEntryField = makeTextField();
    _textEntryField->setText(text);
    // Text saved when the keyboard was hidden wins over the title passed in, so a field that is
    // built again continues where typing stopped. It is used once and then forgotten.
    if (_hasTextEntryProgress) {
        _textEntryField->setText(_textEntryProgress);
        _hasTextEntryProgress = false;
        _textEntryProgress.clear();
    }
    cell->contentView()->addSubview(_textEntryField.get());
    if (auto* listCell = dynamic_cast<FLCollectionsListCell*>(cell)) listCell->positionTextField(_textEntryField.get());
}

void FLCollectionsListViewController::tableView_willDisplayCell_forRowAtIndexPath(UXTableView*, UXTableViewCell* cell, OBIndexPath* indexPath) {
    if (isUserRow(indexPath)) {
        Ref<FLCollection> collection = collectionAtIndexPath(indexPath);
        // The row being renamed gets the field while typing lasts and loses it once typing is
        // over. If another collection now appears at the row noted for the field, the field no
        // longer belongs there and goes as well.
        if (_textEntryCollection && same(collection.get(), _textEntryCollection.get())) {
            if (_textEditing) _placeTextFieldInCell_atIndexPath_text(cell, indexPath, FLCollectionBoundedTitle(collection->title()));
            else _dropTextField();
        } else if (_textEntryIndexPath && _textEntryIndexPath->row() == indexPath->row()) {
            _dropTextField();
        }
    } else if (isAddRow(indexPath) && _textEditing && !_textEntryCollection) {
        // An add starts with an empty field, unless saved typing is waiting to be put back.
        _placeTextFieldInCell_atIndexPath_text(cell, indexPath, "");
    }
}

// --- Deleting -----------------------------------------------------------------------------------------------

void FLCollectionsListViewController::tableView_commitEditingStyle_forRowAtIndexPath(UXTableView*, UXTableViewCellEditingStyle style,
                                                                                     OBIndexPath* indexPath) {
    if (style != UXTableViewCellEditingStyleDelete || !isUserRow(indexPath)) return;
    Ref<FLCollection> collection = collectionAtIndexPath(indexPath);
    FLLibrary* lib = library();
    // The list of asset IDs is checked first, which spares a lookup for an empty collection. IDs
    // alone are not enough: the library must still find at least one of the books for the question
    // to be asked.
    const bool holdsBooks = collection && lib && !collection->assetIDs().empty() &&
                            !FLLibraryAssetsInCollectionID_context(lib, collection->collectionID(), lib->uiChildContext()).empty();
    auto delegate = _delegate.lock();
    // With no books to decide about, or nobody to supply the alert, the collection is deleted at
    // once and its books are not included.
    if (!holdsBooks || !delegate) {
        concludeDeleteAtIndexPath_includingBooks(indexPath, false);
        return;
    }
    // The alert can outlast the list, so it holds the controller weakly. It holds the collection
    // strongly, since the row number may be out of date by the time of the answer.
    Weak<FLCollectionsListViewController> weak(this);
    Ref<UXAlertController> alert = delegate->collectionListView_alertControllerForDeletingCollection_completionHandler(
        this, collection.get(), [weak, collection](bool proceed, bool withBooks) {
            Ref<FLCollectionsListViewController> self = weak.lock();
            if (!self) return;
            if (proceed) {
                // The row is found again: other rows may have gone while the alert showed.
                if (Ref<OBIndexPath> path = self->indexPathForCollection(collection.get()))
                    self->concludeDeleteAtIndexPath_includingBooks(path.get(), withBooks);
            } else if (self->_tableView) {
                // Switching the table's edit mode off and back to the controller's closes the open
                // delete button. The controller's own state does not change, so the add row and
                // the bar buttons stay as they are.
                self->_tableView->setEditing_animated(false, false);
                self->_tableView->setEditing_animated(self->isEditing(), false);
            }
        });
    if (alert) presentViewController_animated_completion(alert.get(), true, {});
}

// Finishes a deletion in the delegate, the cached list and the table, in that order.
void FLCollectionsListViewController::concludeDeleteAtIndexPath_includingBooks(OBIndexPath* indexPath, bool includingBooks) {
    if (!OB_CHECK(isUserRow(indexPath), kMethod, "Unexpected deletion of non-user collection")) return;
    Ref<FLCollection> collection = collectionAtIndexPath(indexPath);
    auto delegate = _delegate.lock();
    // The delegate answers with the collection to be selected from now on. Without a delegate the
    // deleted collection stands in, which the comparison below treats as no new selection.
    Ref<FLCollection> selected = delegate ? delegate->collectionListView_collectionDeleted_deletdEdora(this, collection.get(), includingBooks)
                                          : collection;
    // The cache shrinks by one before the table is told to delete one row, so the counts agree. It
    // is edited in place because a new fetch might bring other changes that the table has not
    // heard of.
    std::erase_if(_userCollections, [&](const Ref<FLCollection>& c) { return same(c.get(), collection.get()); });
    _anyChanges = true;
    _tableView->deleteRowsAtIndexPaths_withRowAnimation({Ref(indexPath)}, UXTableViewRowAnimationAutomatic);
    if (selected && !same(selected.get(), collection.get())) {
        _selectedCollection = selected;
        // Looked up after the removal, when rows below the deleted one have already moved up.
        if (Ref<OBIndexPath> path = indexPathForCollection(selected.get()))
            _tableView->reloadRowsAtIndexPaths_withRowAnimation({path}, UXTableViewRowAnimationNone);
    }
    _updateEditButtons();
}

// --- Keyboard ------------------------------------------------------------------------------------------------

void FLCollectionsListViewController::keyboardDidShow(OBNotification* notification) {
    // A notice without a frame is handled with an empty rectangle.
    const OBValue* end = notification ? notification->userInfo().find(UXKeyboardFrameEndUserInfoKey) : nullptr;
    _handleKeyboardToggle_keyboardRect(true, end ? end->structAs<GFRect>() : GFRectZero);
}

void FLCollectionsListViewController::keyboardDidHide(OBNotification* notification) {
    const OBValue* end = notification ? notification->userInfo().find(UXKeyboardFrameEndUserInfoKey) : nullptr;
    _handleKeyboardToggle_keyboardRect(false, end ? end->structAs<GFRect>() : GFRectZero);
}

// Makes room for the keyboard under the table, on phones only, and gives the room back when it
// hides.
void FLCollectionsListViewController::_handleKeyboardToggle_keyboardRect(bool shown, GFRect keyboardRect) {
    if (!isPhone() || !_tableView) return;
    // The keyboard can hide while a name is still being typed. The text is kept for
    // _placeTextFieldInCell_atIndexPath_text(), in case the cell is displayed again and needs a
    // new field.
    if (!shown && _textEditing && _textEntryField) {
        _textEntryProgress = _textEntryField->text();
        _hasTextEntryProgress = true;
    }
    GFEdgeInsets insets{topLayoutGuide()->length(), 0, bottomLayoutGuide()->length(), 0};
    if (shown && _textEntryIndexPath) {
        UXView* superview = _tableView->superview();
        // The keyboard's frame comes in window coordinates and is brought into those of the
        // table's superview, where the table's own frame lies.
        const GFRect keyboard = superview ? superview->convertRect_fromView(keyboardRect, nullptr) : keyboardRect;
        const GFRect table = _tableView->frame();
        const GFFloat bottom = table.origin.y + table.size.height;
        // Just the overlap is added: a table ending at 667 under a keyboard starting at 451 gets
        // 216 more at the bottom. A keyboard that starts below the table adds nothing.
        if (keyboard.origin.y < bottom) insets.bottom += bottom - keyboard.origin.y;
    }
    _tableView->setContentInset(insets);
    _tableView->setScrollIndicatorInsets(insets);
    // Scrolled after the insets are set, as the last rows can rise above the keyboard only once
    // that room exists.
    if (shown && _textEntryIndexPath) scrollToIndexPath_animated(_textEntryIndexPath.get(), true);
    if (!shown && _postKeyboardIndexPath) {
        scrollToIndexPath_animated(_postKeyboardIndexPath.get(), true);
        // Used once, so a later hiding of the keyboard does not scroll back to an old row.
        _postKeyboardIndexPath = nullptr;
    }
}

// --- Changes from elsewhere ----------------------------------------------------------------------------------

void FLCollectionsListViewController::controller_didChangeObject_atIndexPath_forChangeType_newIndexPath(OBFetchedResultsController*,
                                                                                                        OBObject* object, OBIndexPath*,
                                                                                                        uint64_t type, OBIndexPath*) {
    // Changes made in this list are reported to the delegate where they happen, so they are
    // ignored here. Inserts and deletions are left to controllerDidChangeContent(), which
    // refreshes the rows.
    if (_changeIsUserDriven || (type != OBFetchedResultsChangeUpdate && type != OBFetchedResultsChangeMove)) return;
    if (auto delegate = _delegate.lock()) delegate->collectionListView_collectionChanged(this, dynamic_cast<FLCollection*>(object));
}

void FLCollectionsListViewController::controllerDidChangeContent(OBFetchedResultsController*) {
    if (_changeIsUserDriven) return;
    // A reload now could tear the name field out of its row or upset a drag, so it waits for the
    // end of edit mode in setEditing_animated_reuseAddCollectionRow().
    if (isEditing()) {
        _endEditingMeansTableReload = true;
        return;
    }
    // The selection is put right before the rows are read again, because the reload draws the
    // checkmark from it.
    _selectFirstPrefixCollectionIfDeleted();
    _dropUserCollections();
    if (_tableView) _tableView->reloadData();
    _updateEditButtons();
}

// --- The purchases switch -------------------------------------------------------------------------------------

void FLCollectionsListViewController::installToolbarItems() { setToolbarItems(purchaseToggleToolbarItems()); }

// Builds the label, a flexible space and the switch, replacing any label and switch from an
// earlier call. The theme's colours are applied here as well, since items made after _applyTheme()
// ran would otherwise miss them.
OBArray FLCollectionsListViewController::purchaseToggleToolbarItems() {
    VXTheme* t = theme();
    _showallPurchasesLabel = UXLabel::make();
    _showallPurchasesLabel->setText(localized("Collections_HideSkyvaultBooks"));
    if (t) _showallPurchasesLabel->setTextColor(t->footerTextColor());
    _showallPurchasesLabel->sizeToFit();
    _showAllPurchasesSwitch = UXSwitch::make();
    _showAllPurchasesSwitch->sizeToFit();
    // The switch says hide, while the setting says show, so the two are opposites: the switch is
    // on when purchases are not shown.
    _showAllPurchasesSwitch->setOn_animated(!FLLibraryDataSourceTolano::isShowPurchasesEnabled(), false);
    _showAllPurchasesSwitch->addTarget_action_forControlEvents(this, obSel("_switchToggled:"), UXControlEventValueChanged);
    if (t) {
        _showAllPurchasesSwitch->setOnTintColor(t->switchOnTintColor());
        _showAllPurchasesSwitch->setAlpha(t->switchAlpha());
    }
    // The alpha again once the toolbar has taken the switch.
    Weak<FLCollectionsListViewController> weak(this);
    obDispatchAsync(obDispatchGetMainQueue(), [weak] {
        Ref<FLCollectionsListViewController> self = weak.lock();
        if (self && self->_showAllPurchasesSwitch && self->theme()) self->_showAllPurchasesSwitch->setAlpha(self->theme()->switchAlpha());
    });
    return OBArray{OBValue(Ref<OBObject>(UXBarButtonItem::makeWithCustomView(_showallPurchasesLabel))),
                   OBValue(Ref<OBObject>(UXBarButtonItem::flexibleSpace())),
                   OBValue(Ref<OBObject>(UXBarButtonItem::makeWithCustomView(_showAllPurchasesSwitch)))};
}

void FLCollectionsListViewController::_showPurchases() {
    // The setting is changed before the delegate hears of it, and the delegate is told without
    // waiting for the purchase update to finish.
    FLLibraryDataSourceTolano::setShowPurchasesEnabled(true);
    if (TolanoVLAPClient::isSupported())
        if (TolanoVLAPClient* client = TolanoVLAPClient::sharedClient())
            client->updatePolitely_reason_completion(true, kPurchaseHistoryReasonShowPurchases, {});
    if (auto delegate = _delegate.lock()) delegate->collectionListViewShowAllPurchasesChanged(this);
}

void FLCollectionsListViewController::_switchToggled(OBObject*) {
    if (!_showAllPurchasesSwitch) return;
    // Hiding needs no account and takes effect at once. Showing needs a signed-in account, and
    // without one the user is asked to sign in first.
    if (_showAllPurchasesSwitch->isOn()) {
        FLLibraryDataSourceTolano::setShowPurchasesEnabled(false);
        if (auto delegate = _delegate.lock()) delegate->collectionListViewShowAllPurchasesChanged(this);
        return;
    }
    if (BCUserAccount::isUserSignedInToMelodex() || BCUserAccount::isUserSignedInToSkyvault()) {
        _showPurchases();
        return;
    }
    // Locked until the answer arrives, so a second tap cannot start another request.
    _showAllPurchasesSwitch->setUserInteractionEnabled(false);
    Weak<FLCollectionsListViewController> weak(this);
    FLAuthenticationAlertRequest::sharedRequester()->requestAuthenticationPolitely_completion(false, [weak](bool signedIn) {
        // The answer is handled on the main queue, whichever thread it comes on, as it changes
        // views. The switch is tested again because the views may have been released meanwhile.
        obDispatchAsync(obDispatchGetMainQueue(), [weak, signedIn] {
            Ref<FLCollectionsListViewController> self = weak.lock();
            if (!self || !self->_showAllPurchasesSwitch) return;
            self->_showAllPurchasesSwitch->setUserInteractionEnabled(true);
            // If sign-in fails the switch goes back to on. The stored setting was not touched, so
            // the two agree again.
            if (signedIn) self->_showPurchases();
            else self->_showAllPurchasesSwitch->setOn_animated(true, true);
        });
    });
}

void FLCollectionsListViewController::_updateShowPuchaseSwitchIfRequired() {
    if (!_showAllPurchasesSwitch) return;
    // Brings the switch in line with a setting changed elsewhere. If showing was turned off, the
    // switch should be on; if it already is, nothing happens and the delegate is not called.
    const bool wanted = !FLLibraryDataSourceTolano::isShowPurchasesEnabled();
    if (_showAllPurchasesSwitch->isOn() == wanted) return;
    _showAllPurchasesSwitch->setOn_animated(wanted, true);
    // Runs the switch's action directly, so the delegate is told just as after a tap.
    _switchToggled(_showAllPurchasesSwitch.get());
}

void FLCollectionsListViewController::storeChanged(OBNotification*) {
    Weak<FLCollectionsListViewController> weak(this);
    // Moved to the main queue because the notice may be posted on another thread and the work here
    // touches the table and the switch.
    obDispatchAsync(obDispatchGetMainQueue(), [weak] {
        Ref<FLCollectionsListViewController> self = weak.lock();
        if (!self || !self->_tableView) return;
        self->_reloadPrefixRows();
        self->_updateShowPuchaseSwitchIfRequired();
    });
}

void FLCollectionsListViewController::applicationWillEnterForeground(OBNotification*) { _updateShowPuchaseSwitchIfRequired(); }

// --- Theme ---------------------------------------------------------------------------------------------------

void FLCollectionsListViewController::impl_themeDidChange() { _applyTheme(); }

// Applies the theme to whatever exists at the moment. It does nothing without a theme or before
// the view is loaded, and impl_viewDidLoad() calls it for the first time.
void FLCollectionsListViewController::_applyTheme() {
    VXTheme* t = theme();
    if (!t || !isViewLoaded()) return;
    FLLibraryPopoverThemeBars(navigationController(), t);
    view()->setTintColor(t->tintColor());
    if (_tableView) {
        // Visible cells are configured where they are instead of reloading the table, so a name
        // field that is open keeps its text and the keyboard.
        UXView::performWithoutAnimation([&] {
            for (const Ref<UXTableViewCell>& cell : _tableView->visibleCells())
                if (auto* listCell = dynamic_cast<FLCollectionsListCell*>(cell.get()))
                    if (Ref<OBIndexPath> path = _tableView->indexPathForCell(listCell)) _configureCell_atIndexPath(listCell, path.get());
        });
        _tableView->setSeparatorColor(t->tableViewSeparatorColor());
        _tableView->setBackgroundColor(t->tableViewBackgroundColor());
    }
    if (_showAllPurchasesSwitch) {
        _showAllPurchasesSwitch->setOnTintColor(t->switchOnTintColor());
        _showAllPurchasesSwitch->setAlpha(t->switchAlpha());
    }
    if (_showallPurchasesLabel) _showallPurchasesLabel->setTextColor(t->footerTextColor());
    if (_moveCollectionHeaderLabel) _moveCollectionHeaderLabel->setTextColor(t->headerTextColor());
    if (_textEntryField) t->stylizeKeyboard(_textEntryField.get());
    // Reads the members and not the accessors, which would create buttons that nobody has asked
    // for yet.
    for (UXBarButtonItem* item : {_navBarCloseButtonItem.get(), _navBarStartEditButtonItem.get(), _navBarStopEditButtonItem.get()})
        if (item) item->setTintColor(t->tintColorForNavbarButtons());
}

void FLCollectionsListViewController::_followLightLevel(bool on) { FLLibraryPopoverFollowLightLevel(this, on, _followingLight); }

void FLCollectionsListViewController::obRegister(OBRegistry& r) {
    using C = FLCollectionsListViewController;
    r.protocol("FLCollectionsListViewDelegate")
        .required<void(OBObject*, bool)>("collectionListView:cancelSelected:")
        .required<void(OBObject*, FLCollection*)>("collectionListView:collectionSelected:")
        .required<void(OBObject*, FLCollection*)>("collectionListView:collectionChanged:")
        .required<void(OBObject*)>("collectionListViewShowAllPurchasesChanged:");
    // The strings given to obSel() in this class, such as "keyboardDidShow:",
    // "closeButtonPressed:" and "_switchToggled:", are registered here with the same spelling. A
    // selector renamed in one place has to be renamed in the other, or the notice or tap finds no
    // method.
    r.def<C, FLViewController>("FLCollectionsListViewController")
        .adopts("UXTableViewDelegate")
        .adopts("UXTableViewDataSource")
        .adopts("UXTextFieldDelegate")
        .adopts("OBFetchedResultsControllerDelegate")
        .ivar("isInPopover", &C::_isInPopover)
        .ivar("anyChanges", &C::_anyChanges)
        .ivar("textEditing", &C::_textEditing)
        .ivar("wantsAddCollectionRow", &C::_wantsAddCollectionRow)
        .ivar("sortNeedsSave", &C::_sortNeedsSave)
        .ivar("changeIsUserDriven", &C::_changeIsUserDriven)
        .ivar("endTextEditingMeansEndEditMode", &C::_endTextEditingMeansEndEditMode)
        .ivar("suppressEditControlsForNewCollection", &C::_suppressEditControlsForNewCollection)
        .ivar("endEditingMeansTableReload", &C::_endEditingMeansTableReload)
        .exposed("anyChanges", &C::anyChanges)
        .exposed("isTextEditing", &C::isTextEditing)
        .exposed("selectedCollection", &C::selectedCollection)
        .exposed("setSelectedCollection:", &C::setSelectedCollection)
        .exposed("setIsInPopover:", &C::setIsInPopover)
        .exposed("allBooksCollection", &C::allBooksCollection)
        .exposed("isSelectionEnabledForCollection:", &C::isSelectionEnabledForCollection)
        .exposed("purchaseToggleToolbarItems", &C::purchaseToggleToolbarItems)
        .exposed("startEditButtonPressed:", &C::startEditButtonPressed)
        .exposed("stopEditButtonPressed:", &C::stopEditButtonPressed)
        .exposed("closeButtonPressed:", &C::closeButtonPressed)
        .exposed("addCollection:", &C::addCollection)
        .exposed("_switchToggled:", &C::_switchToggled)
        .exposed("storeChanged:", &C::storeChanged)
        .exposed("applicationWillEnterForeground:", &C::applicationWillEnterForeground)
        .exposed("keyboardDidShow:", &C::keyboardDidShow)
        .exposed("keyboardDidHide:", &C::keyboardDidHide)
        .exposed("setEditing:animated:reuseAddCollectionRow:", &C::setEditing_animated_reuseAddCollectionRow)
        .exposed("concludeDeleteAtIndexPath:includingBooks:", &C::concludeDeleteAtIndexPath_includingBooks)
        .exposed("animateEndTextEditCollections", &C::animateEndTextEditCollections)
        .exposed("tableView:numberOfRowsInSection:", &C::tableView_numberOfRowsInSection)
        .exposed("tableView:cellForRowAtIndexPath:", &C::tableView_cellForRowAtIndexPath)
        .exposed("tableView:canEditRowAtIndexPath:", &C::tableView_canEditRowAtIndexPath)
        .exposed("tableView:canMoveRowAtIndexPath:", &C::tableView_canMoveRowAtIndexPath)
        .exposed("tableView:commitEditingStyle:forRowAtIndexPath:", &C::tableView_commitEditingStyle_forRowAtIndexPath)
        .exposed("tableView:moveRowAtIndexPath:toIndexPath:", &C::tableView_moveRowAtIndexPath_toIndexPath)
        .exposed("tableView:heightForHeaderInSection:", &C::tableView_heightForHeaderInSection)
        .exposed("tableView:heightForFooterInSection:", &C::tableView_heightForFooterInSection)
        .exposed("tableView:viewForHeaderInSection:", &C::tableView_viewForHeaderInSection)
        .exposed("tableView:willDisplayCell:forRowAtIndexPath:", &C::tableView_willDisplayCell_forRowAtIndexPath)
        .exposed("tableView:willSelectRowAtIndexPath:", &C::tableView_willSelectRowAtIndexPath)
        .exposed("tableView:didSelectRowAtIndexPath:", &C::tableView_didSelectRowAtIndexPath)
        .exposed("tableView:editingStyleForRowAtIndexPath:", &C::tableView_editingStyleForRowAtIndexPath)
        .exposed("tableView:targetIndexPathForMoveFromRowAtIndexPath:toProposedIndexPath:",
                 &C::tableView_targetIndexPathForMoveFromRowAtIndexPath_toProposedIndexPath)
        .exposed("textFieldShouldReturn:", &C::textFieldShouldReturn)
        .exposed("textFieldShouldEndEditing:", &C::textFieldShouldEndEditing)
        .exposed("textFieldDidEndEditing:", &C::textFieldDidEndEditing)
        .exposed("controller:didChangeObject:atIndexPath:forChangeType:newIndexPath:",
                 &C::controller_didChangeObject_atIndexPath_forChangeType_newIndexPath)
        .exposed("controllerDidChangeContent:", &C::controllerDidChangeContent)
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .dispatched("viewWillAppear:", &C::impl_viewWillAppear)
        .dispatched("viewDidAppear:", &C::impl_viewDidAppear)
        .dispatched("viewWillDisappear:", &C::impl_viewWillDisappear)
        .dispatched("viewDidDisappear:", &C::impl_viewDidDisappear)
        .dispatched("viewWillTransitionToSize:withTransitionCoordinator:", &C::impl_viewWillTransitionToSize)
        .dispatched("setEditing:animated:", &C::impl_setEditing)
        .dispatched("didReceiveMemoryWarning", &C::impl_didReceiveMemoryWarning)
        .dispatched("releaseViews", &C::impl_releaseViews)
        .dispatched("vx_themeDidChange", &C::impl_themeDidChange)
        .dispatched("supportedInterfaceOrientations", &C::impl_supportedInterfaceOrientations);
}
