/*
 * Drives a screen of library books: it resolves a collection, configures a data source for it,
 * reloads it on request and docks a search header above the scrolling content. Subclasses supply
 * the layout; calls they may override go out as messages by selector name, and the impl_ methods
 * registered at the end are the defaults. The docking code shares _topmostUp, _topmostDown and
 * _searchIsDockedDown: layout measures the first two, drags change the third, and insets and
 * offsets are derived from them. The host is asked for measurements and told of header changes
 * through _delegate. Notification observers live from viewWillAppear to viewDidDisappear. A
 * separate lookup lets a container find the books controller inside it.
 */
#include "app/library/booksviews/FLLibraryBooksViewController.h"

#include "app/library/booksviews/FLLibraryBookListViewModel.h"
#include "app/library/booksviews/VXCollectionChangeParameters.h"
#include "app/library/gridview/VXGridViewCell.h"
#include "app/mediacore/configuration/UXViewController+VXConfiguration.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBException.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBObject+OBPerforming.h"
#include "platform/frameworks/fllibrary/FLCollection.h"
#include "platform/frameworks/fllibrary/FLCollectionProvider.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/fllibrary/FLUserSortOrderManager.h"
#include "platform/frameworks/tradewell/VSAccountStore.h"
#include "platform/frameworks/vxcommoncore/VXTilehomeWallpaperManager.h"
#include "platform/ui/UXBackdropViewSettings.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXDelegateMessage.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXKeyboard.h"
#include "platform/ui/UXNavigationController.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTabBarController.h"

#include <algorithm>

OB_REGISTERS(FLLibraryBooksViewController);
OB_REGISTERS_FN(flRegisterLibraryBooksViewControllerLookup);

namespace {
constexpr std::string_view kSeriesThemeIdentifier = "VXThemeSeries";
constexpr std::string_view kMinifiedPresentersUpdated = "FLMnifiedPresentersUpdatedNotification";

// Looks the string up in the bundle that holds this class and passes the English text along as the
// fallback.
std::string localized(std::string_view key, std::string_view english) {
    return OBBundle::localizedStringForClass(obClassOf<FLLibraryBooksViewController>(), key, english);
}

// Turns a count into text such as "7", so that it can fill a %@ placeholder in a localized format.
std::string decimal(uint64_t n) {
    return obStringWithFormat("%@", OBValue(int64_t(n)));
}
}  // namespace

FLLibraryBooksViewController::FLLibraryBooksViewController() = default;

FLLibraryBooksViewController::~FLLibraryBooksViewController() {
    // The data source is reference counted and may outlive this controller, so its pointer back
    // here has to be cleared first.
    if (_dataSource) _dataSource->setDelegate(nullptr);
    stopObserving();
    // Drops a delayed setReloadPaused: that may still be waiting from a pause.
    obCancelPreviousPerformRequests(this);
}

// --- Creation -------------------------------------------------------------------------------------------------

Ref<FLLibraryBooksViewController> FLLibraryBooksViewController::booksViewControllerWithType_collectionID_library(
    int64_t type, const std::string& collectionID, FLLibrary* library) {
    // The concrete class is found by name, so this base needs no header of its subclasses. Type 0
    // gives the bookshelf and 1 the list; any other type, a name that isn't registered or a class
    // that doesn't derive from this one gives null.
    const char* name = type == 0 ? "FLLibraryBookshelfViewController" : type == 1 ? "FLLibraryBooksListViewController" : nullptr;
    OBClass* cls = name ? obClassNamed(name) : nullptr;
    if (!cls || !cls->isSubclassOf(obClassOf<FLLibraryBooksViewController>())) return nullptr;
    Ref<FLLibraryBooksViewController> books = obCast<FLLibraryBooksViewController>(cls->makeInstance());
    if (!books) return nullptr;
    books->initWithCollectionID_library(collectionID, library);
    // Tests the controller's own ID and not the argument, because the initializer may have
    // replaced it with that of the collection it really found. The theme is set here, before the
    // caller receives the controller.
    if (FLCollection::isSeriesCollectionID(books->collectionID()))
        if (Ref<VXTheme> series = VXTheme::themeWithIdentifier(kSeriesThemeIdentifier)) books->setTheme(series.get());
    return books;
}

// Registered as plain init, which would leave the controller without a library or collection; it
// throws instead and names the initializer to use.
void FLLibraryBooksViewController::impl_plainInit(OBObject* self) {
    throw OBException(std::string(OBInvalidArgumentException),
                      obStringWithFormat("Please use the designated initializer -[%@ %@]", OBValue(self->obClass()->name()),
                                         OBValue("initWithCollectionID:library:")));
}

void FLLibraryBooksViewController::initWithCollectionID_library(const std::string& collectionID, FLLibrary* library) {
    initWithNibName_bundle({}, nullptr);
    // The library is held weakly, so each later use has to lock it and cope with null.
    _mainLibrary = Weak<FLLibrary>(library);
    _collectionID = collectionID;
    // collection() reads _mainLibrary and _collectionID, so both are assigned before this call.
    // The ID is then replaced by that of the collection found: if the requested one was deleted,
    // _collectionID becomes the all-books ID and the data source below is built for that.
    if (FLCollection* c = collection()) _collectionID = c->collectionID();
    if (!library) return;
    // type() reaches the subclass's answer here, since it is sent as a message; 1 asks for a list
    // table. Without a library or a data source the controller still exists, and later methods
    // test _dataSource before using it.
    _dataSource = library->dataSourceForTableWithCollectionID_isList_isSeries(_collectionID, type() == 1, isSeries());
    if (!_dataSource) return;
    _dataSource->setHideUnownedItems(true);
    _dataSource->setShowAllPurchases(isShowPurchasesEnabled());
    // Attached after both filters are set, so callbacks they might raise don't reach a controller
    // that is still being set up.
    _dataSource->setDelegate(this);
}

// Prefers the answer of a class looked up by name, and falls back to the user default when that
// class or its method isn't there. The value is read anew on each call, so the data source has to
// be given it again after a change; ensureShowAllPurchases does that.
bool FLLibraryBooksViewController::isShowPurchasesEnabled() {
    if (OBClass* source = obClassNamed("FLLibraryDataSourceTolano"))
        if (obRespondsToSelector(source, OB_SEL("isShowPurchasesEnabled"))) return obSend<bool>(source, OB_SEL("isShowPurchasesEnabled"));
    return OBUserDefaults::standardUserDefaults()->boolForKey("FLShowAllPurchases");
}

// Sends the message rather than calling impl_type, so a subclass's override answers. The other
// wrappers around obSend in this class work the same way; calling an impl_ method directly would
// bypass the override.
int64_t FLLibraryBooksViewController::type() { return obSend<int64_t>(this, OB_SEL("type")); }

// Returns the cached collection while it has a title, and otherwise looks it up again by ID. A
// missing or deleted result, or one without a title, gives way to the all-books collection. The
// pointer is borrowed from _collection, which a later call can replace, so it shouldn't be stored.
// It may be null when there is no library or provider.
FLCollection* FLLibraryBooksViewController::collection() {
    // An empty title counts as unresolved, so such a collection is looked up again on the next
    // call.
    if (_collection && !_collection->title().empty()) return _collection.get();
    Ref<FLLibrary> library = _mainLibrary.lock();
    FLCollectionProvider* provider = library ? library->collectionProvider() : nullptr;
    if (!provider) return _collection.get();
    if (!_collectionID.empty()) {
        Ref<FLCollection> found = provider->collectionOnMainQueueWithCollectionID_error(_collectionID, nullptr);
        // A deleted collection can still be found by its ID, hence the flag check. Failing it
        // leaves _collection as it was, for the fallback below to judge.
        if (found && !found->deletedFlag().boolValue()) _collection = found;
    }
    if (!_collection || _collection->title().empty()) _collection = provider->allBooksCollection();
    return _collection.get();
}

bool FLLibraryBooksViewController::isSeries() {
    FLCollection* c = collection();
    // With no collection to ask, the form of the ID decides.
    return c ? c->isSeriesCollection() : FLCollection::isSeriesCollectionID(_collectionID);
}

FLLibraryBookListViewModel* FLLibraryBooksViewController::viewModel() {
    // Built on first use, with the collection and type as they are at that moment.
    if (!_viewModel) {
        _viewModel = FLLibraryBookListViewModel::initWithCollection_type(collection(), type());
        // The controller owns the view model, which holds this block; a strong reference in the
        // block would close a cycle and keep both alive.
        Weak<FLLibraryBooksViewController> weak(this);
        _viewModel->setReloadBlock([weak] {
            if (Ref<FLLibraryBooksViewController> books = weak.lock()) books->repopulateDisplay();
        });
    }
    return _viewModel.get();
}

void FLLibraryBooksViewController::setCellPrototype(OBClass* cls) {
    // A null class or one that isn't a grid cell is ignored, and the earlier prototype stays.
    if (cls && cls->isSubclassOf(obClassOf<VXGridViewCell>())) _cellPrototype = cls;
}

Ref<OBObject> FLLibraryBooksViewController::toolbarConfiguration() {
    return vx_ancestorConfigurationConformingToProtocol(this, "FLLibraryToolbarConfiguring");
}

// --- Reloads ---------------------------------------------------------------------------------------------------

void FLLibraryBooksViewController::setReloadPaused(bool paused) {
    // Repeating the current state does nothing, so a second pause doesn't extend the time limit of
    // the first.
    if (paused == _reloadPaused) return;
    _reloadPaused = paused;
    // Removes the automatic resume of an earlier pause. Left in place, it could end a later pause
    // too soon: pause, resume, pause again, and the first timer would still fire.
    obCancelPreviousPerformRequests(this, OB_SEL("setReloadPaused:"), OBValue(false));
    if (paused) {
        // A pause ends by itself.
        obPerformSelectorAfterDelay(this, OB_SEL("setReloadPaused:"), OBValue(false), kReloadPauseLimit);
    } else if (_reloadPending) {
        // Cleared before the reload, so that a request made while reloading is kept and not wiped
        // out afterwards.
        _reloadPending = false;
        repopulateDisplay();
    }
}

void FLLibraryBooksViewController::repopulateDisplay() { repopulateDisplayAnimated(false); }

// Merges a burst of requests into one reload on a later turn of the main queue: three calls before
// the block runs give one repopulateDisplay.
void FLLibraryBooksViewController::repopulateDisplaySoon() {
    if (_repopulationQueued) return;
    _repopulationQueued = true;
    Weak<FLLibraryBooksViewController> weak(this);
    obDispatchAsync(obDispatchGetMainQueue(), [weak] {
        if (Ref<FLLibraryBooksViewController> books = weak.lock()) {
            // Reset before the reload, so a request raised during it queues a new one instead of
            // being dropped.
            books->_repopulationQueued = false;
            books->repopulateDisplay();
        }
    });
}

void FLLibraryBooksViewController::repopulateDisplayAnimated(bool animated) {
    obSend<void>(this, OB_SEL("repopulateDisplayAnimated:"), animated);
}

// The default reloads the data source and ignores the animation flag; a subclass that animates
// overrides the message.
void FLLibraryBooksViewController::impl_repopulateDisplayAnimated(bool) {
    if (_dataSource) _dataSource->reloadData();
}

std::vector<Ref<FLLibraryAsset>> FLLibraryBooksViewController::allObjects() {
    return _dataSource ? _dataSource->allObjects() : std::vector<Ref<FLLibraryAsset>>{};
}

void FLLibraryBooksViewController::ensureShowAllPurchases() {
    if (_dataSource) _dataSource->setShowAllPurchases(isShowPurchasesEnabled());
}

// The purchases setting is refreshed first, so the reload already uses the current value.
void FLLibraryBooksViewController::collectionDidModify() {
    ensureShowAllPurchases();
    repopulateDisplay();
}

void FLLibraryBooksViewController::hidingSeriesItemsChanged() {
    // Without an answer from the delegate, hiding stays on, which matches the value set at
    // initialization.
    const bool hiding = uxAskDelegate(_delegate, OB_SEL("hidingSeriesItems"), true,
                                      [](FLLibraryBooksViewControllerDelegate* d) { return d->hidingSeriesItems(); });
    if (_dataSource) _dataSource->setHideUnownedItems(hiding);
    repopulateDisplay();
}

// --- Host questions -----------------------------------------------------------------------------------------------

std::string FLLibraryBooksViewController::searchText() {
    return uxAskDelegate(_delegate, OB_SEL("searchTextForLibraryBooksViewController:"), std::string(),
                         [this](FLLibraryBooksViewControllerDelegate* d) { return d->searchTextForLibraryBooksViewController(this); });
}

GFFloat FLLibraryBooksViewController::topLayoutGuide() {
    return uxAskDelegate(_delegate, OB_SEL("topLayoutGuideForLibraryBooksViewController:"), GFFloat(0),
                         [this](FLLibraryBooksViewControllerDelegate* d) { return d->topLayoutGuideForLibraryBooksViewController(this); });
}

// Sent as a message, so a subclass can give its own height; the default below asks the delegate
// and falls back to 0, meaning no header to dock.
GFFloat FLLibraryBooksViewController::embeddedHeaderHeight() { return obSend<GFFloat>(this, OB_SEL("embeddedHeaderHeight")); }

GFFloat FLLibraryBooksViewController::impl_embeddedHeaderHeight() {
    return uxAskDelegate(_delegate, OB_SEL("embeddedHeaderHeightForLibraryBooksViewController:"), GFFloat(0),
                         [this](FLLibraryBooksViewControllerDelegate* d) {
                             return d->embeddedHeaderHeightForLibraryBooksViewController(this);
                         });
}

// The resting offset with the header docked up: a guide of 64 gives y = -64. The header's height
// isn't counted, unlike in currentTopmostOffset while docked down.
GFPoint FLLibraryBooksViewController::contentOffsetForTop() { return {0, -topLayoutGuide()}; }

// --- Series -----------------------------------------------------------------------------------------------------------

void FLLibraryBooksViewController::updateForShowingSeries() { obSend<void>(this, OB_SEL("updateForShowingSeries")); }

GFFloat FLLibraryBooksViewController::seriesTitleOpacity() { return obSend<GFFloat>(this, OB_SEL("seriesTitleOpacity")); }

// Run from viewDidLoad, it also covers a controller that was initialized directly and so didn't
// get its theme from the factory method. Leaving early when the theme is already in place avoids
// setting it twice.
void FLLibraryBooksViewController::impl_updateForShowingSeries() {
    if (!isSeries()) return;
    if (theme() && theme()->identifier() == kSeriesThemeIdentifier) return;
    if (Ref<VXTheme> series = VXTheme::themeWithIdentifier(kSeriesThemeIdentifier)) setTheme(series.get());
}

std::optional<std::string> FLLibraryBooksViewController::footerText() {
    FLCollection* c = collection();
    Ref<FLLibrary> library = _mainLibrary.lock();
    // Having no footer is reported as nullopt, which callers can tell apart from an empty string.
    if (!c || !c->isSeriesCollection() || !library) return std::nullopt;
    // Both start at zero, so the text is still well defined if the count fills in neither.
    uint64_t total = 0, purchased = 0;
    library->countOfSeriesLibraryAssetsWithSeriesID_total_purchased_context(c->seriesID(), &total, &purchased,
                                                                           library->uiChildContext());
    // The purchased count picks the form, not the total: 1 of 7 takes the singular key, 0 of 7 and
    // 3 of 7 the plural. The English texts are equal, but a translation can differ between the two
    // keys.
    const std::string format = purchased == 1 ? localized("Book_Series_Purchased_Count_Singular", "%@ of %@ Purchased")
                                              : localized("Book_Series_Purchased_Count_Plural", "%@ of %@ Purchased");
    return obStringWithFormat(format, OBValue(decimal(purchased)), OBValue(decimal(total)));
}

Ref<UXColor> FLLibraryBooksViewController::seriesBackgroundColor() {
    // The bookshelf theme's scrim, read by name: the series theme is a bookshelf theme.
    Ref<VXTheme> series = VXTheme::themeWithIdentifier(kSeriesThemeIdentifier);
    // The colour is asked for by selector name, so a theme without it gives null rather than a
    // failed call.
    if (!series || !obRespondsToSelector(series.get(), OB_SEL("scrimColor"))) return nullptr;
    return obCast<UXColor>(obSend<Ref<OBObject>>(series.get(), OB_SEL("scrimColor")));
}

// Gives opaque black at quality 100 and the series scrim otherwise, which can be null.
Ref<UXColor> FLLibraryBooksViewController::seriesToolbarBackgroundColor() {
    // The device renders at full graphics quality here.
    if (UXBackdropViewSettings::defaultGraphicsQuality == 100) return UXColor::colorWithWhite_alpha(0, 1);
    return seriesBackgroundColor();
}

// Null outside a series means that this controller has no colour of its own to offer.
Ref<UXColor> FLLibraryBooksViewController::toolbarBackgroundColor() { return isSeries() ? seriesToolbarBackgroundColor() : nullptr; }
Ref<UXColor> FLLibraryBooksViewController::embeddedToolbarBackgroundColor() { return toolbarBackgroundColor(); }

// --- Neutral hooks -------------------------------------------------------------------------------------------------------

UXScrollView* FLLibraryBooksViewController::i_libraryScrollView() { return obSend<UXScrollView*>(this, OB_SEL("i_libraryScrollView")); }
void FLLibraryBooksViewController::i_updateContentInsetsForScrollViewHostingSearchView(GFEdgeInsets insets) {
    obSend<void>(this, OB_SEL("i_updateContentInsetsForScrollViewHostingSearchView:"), insets);
}
std::vector<Ref<VXCollectionChangeParameters>> FLLibraryBooksViewController::collectionChangeParametersForObjects(
    const std::vector<Ref<FLLibraryAsset>>& books) {
    // Kept in a static, so the selector is looked up once and not on every call.
    static const OBSel sel = obSel("collectionChangeParametersForObjects:");
    return obSend<std::vector<Ref<VXCollectionChangeParameters>>>(this, sel, books);
}

// Goes through the dispatched single-book method, so a subclass that overrides just that one gets
// the list version for free. Books that yield null are left out: the result can be shorter than
// the input, and its indexes needn't match those of books.
std::vector<Ref<VXCollectionChangeParameters>> FLLibraryBooksViewController::impl_collectionChangeParametersForObjects(
    const std::vector<Ref<FLLibraryAsset>>& books) {
    std::vector<Ref<VXCollectionChangeParameters>> parameters;
    for (const Ref<FLLibraryAsset>& book : books)
        if (Ref<VXCollectionChangeParameters> p = collectionChangeParametersForObject_visibleOnly(book.get(), true)) parameters.push_back(p);
    return parameters;
}
Ref<VXCollectionChangeParameters> FLLibraryBooksViewController::collectionChangeParametersForObject_visibleOnly(FLLibraryAsset* book,
                                                                                                             bool visibleOnly) {
    return obSend<Ref<VXCollectionChangeParameters>>(this, OB_SEL("collectionChangeParametersForObject:visibleOnly:"), book, visibleOnly);
}
// The default offers no parameters, so without an override the list version returns an empty
// vector.
Ref<VXCollectionChangeParameters> FLLibraryBooksViewController::impl_collectionChangeParametersForObject_visibleOnly(FLLibraryAsset*, bool) {
    return nullptr;
}
Ref<UXImage> FLLibraryBooksViewController::impl_coverImageForObject(FLLibraryAsset*) { return nullptr; }
Ref<UXImage> FLLibraryBooksViewController::coverImageForObject(FLLibraryAsset* book) {
    return obSend<Ref<UXImage>>(this, OB_SEL("coverImageForObject:"), book);
}
GFRect FLLibraryBooksViewController::coverRectForObject_generic(FLLibraryAsset* book, bool* generic) {
    return obSend<GFRect>(this, OB_SEL("coverRectForObject:generic:"), book, generic);
}
GFRect FLLibraryBooksViewController::shadowRectForObject(FLLibraryAsset* book) {
    return obSend<GFRect>(this, OB_SEL("shadowRectForObject:"), book);
}
void FLLibraryBooksViewController::setEmptySpot_forObject(bool empty, FLLibraryAsset* book) {
    obSend<void>(this, OB_SEL("setEmptySpot:forObject:"), empty, book);
}
void FLLibraryBooksViewController::resetSpotForObject(FLLibraryAsset* book) { obSend<void>(this, OB_SEL("resetSpotForObject:"), book); }
void FLLibraryBooksViewController::scrollToMakeObjectVisible(FLLibraryAsset* book) {
    obSend<void>(this, OB_SEL("scrollToMakeObjectVisible:"), book);
}
bool FLLibraryBooksViewController::isBookFullyVisible(FLLibraryAsset* book) { return obSend<bool>(this, OB_SEL("isBookFullyVisible:"), book); }
UXView* FLLibraryBooksViewController::topToolbarAttachmentView() { return obSend<UXView*>(this, OB_SEL("topToolbarAttachmentView")); }
GFFloat FLLibraryBooksViewController::topToolbarAttachmentVerticalOffset() {
    return obSend<GFFloat>(this, OB_SEL("topToolbarAttachmentVerticalOffset"));
}

// --- Reordering -------------------------------------------------------------------------------------------------------------

void FLLibraryBooksViewController::_didMoveItemAtIndexPath_toIndexPath(OBIndexPath* from, OBIndexPath* to) {
    // Applies a finished drag to the stored order. Rows are positions in section 0, and the target
    // row counts in the list with the moved book already taken out. With A B C D, a move from row
    // 0 to row 2 gives B C D and then B C A D.
    if (!_dataSource || !from || !to) return;
    Ref<FLLibraryAsset> book = _dataSource->objectAtIndexPath(from);
    if (!book || !book->isValid()) return;
    std::vector<Ref<FLLibraryAsset>> books = _dataSource->objectsInSection(0);
    const uint64_t source = from->row();
    if (source >= books.size()) return;
    // The separate reference in book keeps the asset alive after its entry is erased.
    books.erase(books.begin() + int64_t(source));
    // A row past the end puts the book last.
    const uint64_t row = std::min<uint64_t>(to->row(), books.size());
    // The row was limited after the removal: with three books left, a target of 9 becomes 3, which
    // is a valid place to insert at the end.
    books.insert(books.begin() + int64_t(row), book);
    Ref<FLLibrary> library = _mainLibrary.lock();
    if (!library) return;
    // The order is saved before the library announces the change, so that whoever reacts to the
    // announcement can read the new order.
    FLUserSortOrderManager::saveSortedBooksArray_inLibrary(books, library.get());
    library->significantCollectionChange();
}

// --- Search docking ---------------------------------------------------------------------------------------------------------

GFFloat FLLibraryBooksViewController::currentTopmostOffset() const {
    const bool up = (_searchDisplayLocked && _searchViewOutsideLibraryView) || !_searchIsDockedDown;
    return up ? _topmostUp : _topmostDown;
}

// Measures both resting offsets again and hands the matching insets to the subclass. It runs on
// each layout pass, so changes of the guide or header height are picked up there. With reset false
// this method leaves the scroll offset alone.
void FLLibraryBooksViewController::updateSearchViewFramesResettingOffset(bool reset) {
    if (!isViewLoaded()) return;
    // These two must be assigned before currentTopmostOffset() is called below, which returns one
    // of them.
    _topmostUp = -topLayoutGuide();
    _topmostDown = _topmostUp - embeddedHeaderHeight();
    GFFloat bottom = 0;
    if (Ref<OBObject> configuration = toolbarConfiguration();
        configuration && obRespondsToSelector(configuration.get(), OB_SEL("bottomLayoutGuide")))
        bottom = obSend<GFFloat>(configuration.get(), OB_SEL("bottomLayoutGuide"));
    // The top inset is the resting offset with its sign turned: -108 gives 108. The bottom is the
    // toolbar's guide, or 0 if no configuration offers one.
    i_updateContentInsetsForScrollViewHostingSearchView({-currentTopmostOffset(), 0, bottom, 0});
    if (reset)
        if (UXScrollView* scroll = i_libraryScrollView()) scroll->setContentOffset({scroll->contentOffset().x, currentTopmostOffset()});
}

// Applies the current docking state to the insets without moving the content. The bottom insets
// are kept, because each struct is read, changed at the top and written back.
void FLLibraryBooksViewController::_updateContentInsetForSearchDockingStatus(UXScrollView* scroll) {
    if (!scroll) return;
    // Saved before the inset changes and restored at the end, since a scroll view may shift its
    // offset when its inset changes.
    const GFPoint offset = scroll->contentOffset();
    GFEdgeInsets inset = scroll->contentInset();
    inset.top = -currentTopmostOffset();
    scroll->setContentInset(inset);
    GFEdgeInsets indicators = scroll->scrollIndicatorInsets();
    indicators.top = inset.top;
    scroll->setScrollIndicatorInsets(indicators);
    scroll->setContentOffset(offset);
}

// Works out offset and top inset for a docking change without touching the scroll view or
// _searchIsDockedDown. It reads that flag as the old state, so callers must store the new one
// afterwards. Null pointers leave everything unchanged.
void FLLibraryBooksViewController::_calculateContentOffset_inset_forDockingDown(GFPoint* offset, GFEdgeInsets* inset, bool down) {
    if (!offset || !inset) return;
    const GFFloat U = _topmostUp, D = _topmostDown, T = inset->top;
    // These values stand when the state doesn't change: the inset stays, and an offset caught
    // between the two rests snaps to the current one.
    GFFloat top = T, snap = _searchIsDockedDown ? D : U;
    if (_searchIsDockedDown && !down) {
        top = -U;
        snap = U;
    } else if (!_searchIsDockedDown && down) {
        top = -D;
        snap = D;
    }
    GFFloat y = offset->y;
    // An offset strictly between the rests would leave the header half shown, so it snaps. Others
    // keep their distance from the rest position. With U = -64, D = -108 and T = 108, docking up
    // turns -80 into -64, -108 into -64 and 200 into 244; the last is 308 past the rest both
    // before and after.
    if (D < y && y < U) y = snap;
    else y -= top - T;
    offset->y = y;
    inset->top = top;
}

void FLLibraryBooksViewController::setSearchDisplayLocked(bool locked) {
    if (locked == _searchDisplayLocked) return;
    _searchDisplayLocked = locked;
    if (isViewLoaded()) view()->setNeedsLayout();
    // Locking can change which resting offset applies, so the insets are brought into line at once
    // and don't wait for the layout.
    _updateContentInsetForSearchDockingStatus(i_libraryScrollView());
}

// Docks the header on request, without the lock check that the drag handlers make. The order
// matters: the calculation needs the old flag, while the inset update needs the new flag and then
// puts back the offset just set.
void FLLibraryBooksViewController::dockHeaderDown(bool down) {
    UXScrollView* scroll = i_libraryScrollView();
    if (!scroll) return;
    GFPoint offset = scroll->contentOffset();
    GFEdgeInsets inset = scroll->contentInset();
    _calculateContentOffset_inset_forDockingDown(&offset, &inset, down);
    _searchIsDockedDown = down;
    scroll->setContentOffset(offset);
    _updateContentInsetForSearchDockingStatus(scroll);
}

void FLLibraryBooksViewController::scrollViewWillEndDragging_withVelocity_targetContentOffset(UXScrollView* scroll, GFPoint,
                                                                                              GFPoint* target) {
    if (_searchDisplayLocked || !scroll || !target) return;
    // v is the distance from the current rest position: 0 at rest, negative when pulled down past
    // it.
    const GFFloat v = scroll->contentInset().top + scroll->contentOffset().y, H = embeddedHeaderHeight();
    // The toolkit reports no screen reader or switch control: nothing forces the header down here.
    const bool down = _searchIsDockedDown ? !(v >= H / 2) : v <= -H / 2;
    // The calculation is made on the toolkit's predicted stopping point, not on the present
    // offset. The result goes back through target, so the running scroll ends at a rest position
    // instead of jumping there.
    GFPoint offset = *target;
    GFEdgeInsets inset = scroll->contentInset();
    _calculateContentOffset_inset_forDockingDown(&offset, &inset, down);
    // Stored after the calculation, which needs the old state, and before the inset update, which
    // needs the new one.
    _searchIsDockedDown = down;
    _updateContentInsetForSearchDockingStatus(scroll);
    *target = offset;
}

void FLLibraryBooksViewController::scrollViewDidScroll(UXScrollView* scroll) { obSend<void>(this, OB_SEL("scrollViewDidScroll:"), scroll); }

void FLLibraryBooksViewController::impl_scrollViewDidScroll(UXScrollView* scroll) {
    if (_searchDisplayLocked || !scroll) return;
    // Corrects for the header space already contained in the inset, so that the delegate receives
    // the height unfolded so far. With a 44 header docked down, d is -44: at rest the delegate
    // gets 44, after scrolling by 10 it gets 34. Docked up, d is 0 and a pull of 20 reports 20.
    // The value isn't limited: scrolling further makes it negative.
    const GFFloat d = _searchIsDockedDown ? _topmostDown - _topmostUp : 0;
    const GFFloat v = scroll->contentInset().top + scroll->contentOffset().y;
    uxTellDelegate(_delegate, OB_SEL("libraryBooksViewController:unfurlEmbeddedHeader:"),
                   [&](FLLibraryBooksViewControllerDelegate* h) { h->libraryBooksViewController_unfurlEmbeddedHeader(this, -(d + v)); });
}

void FLLibraryBooksViewController::scrollViewWillBeginDragging(UXScrollView*) {
    if (!_searchDisplayLocked)
        uxTellDelegate(_delegate, OB_SEL("libraryBooksViewControllerResignSearch:"),
                       [&](FLLibraryBooksViewControllerDelegate* h) { h->libraryBooksViewControllerResignSearch(this); });
    // Taken once and kept: a new drag that starts while the list still glides reuses the pause
    // already held.
    if (!_wallpaperPause) _wallpaperPause = VXTilehomeWallpaperManager::sharedManager()->pauseAnimation();
}

// The common end of a drag, a glide or an animated scroll: it settles the insets and reports the
// docking state. Callers pass dropsPause as true when a user's drag is over; the end of a
// programmed animation leaves the wallpaper pause in place.
void FLLibraryBooksViewController::endScrolling(UXScrollView* scroll, bool dropsPause) {
    _updateContentInsetForSearchDockingStatus(scroll);
    uxTellDelegate(_delegate, OB_SEL("libraryBooksViewController:didShowEmbeddedHeader:"), [&](FLLibraryBooksViewControllerDelegate* h) {
        h->libraryBooksViewController_didShowEmbeddedHeader(this, _searchIsDockedDown);
    });
    if (dropsPause) _wallpaperPause = nullptr;
}

void FLLibraryBooksViewController::scrollViewDidEndDragging_willDecelerate(UXScrollView* scroll, bool decelerate) {
    // If the list goes on gliding, scrollViewDidEndDecelerating does this work later, so it isn't
    // done twice for one drag.
    if (!decelerate) endScrolling(scroll, true);
}
void FLLibraryBooksViewController::scrollViewDidEndDecelerating(UXScrollView* scroll) { endScrolling(scroll, true); }
void FLLibraryBooksViewController::scrollViewDidEndScrollingAnimation(UXScrollView* scroll) { endScrolling(scroll, false); }

// --- Size changes and the keyboard ---------------------------------------------------------------------------------------------

void FLLibraryBooksViewController::impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator) {
    obSendSuper<void>(this, obClassOf<VXViewController>(), OB_SEL("viewWillTransitionToSize:withTransitionCoordinator:"), size,
                      coordinator);
    // Recorded now, because the layout at the new size overwrites _topmostUp and _topmostDown.
    _topmostBeforeRotation = currentTopmostOffset();
    UXScrollView* scroll = i_libraryScrollView();
    // The comparison is exact: a list even slightly off its resting offset counts as scrolled and
    // is restored by distance instead.
    _wasAtTopBeforeRotation = scroll && scroll->contentOffset().y == _topmostBeforeRotation;
}

// Call it after the new layout has been measured. It restores the distance from the top: with an
// old rest of -108, an offset of 292 is 400 past it, and a new rest of -76 gives 324.
void FLLibraryBooksViewController::i_adjustLibraryScrollViewContentPostRotation() {
    UXScrollView* scroll = i_libraryScrollView();
    if (!scroll) return;
    GFFloat y = currentTopmostOffset();
    // Skipped for a list that was at its top, so a shift of the offset during the size change
    // can't pull it away from there.
    if (!_wasAtTopBeforeRotation) y += scroll->contentOffset().y - _topmostBeforeRotation;
    scroll->setContentOffset({scroll->contentOffset().x, y});
}

// Changes the bottom of the content and indicator insets alike and keeps their other edges, so the
// docking code's top inset survives.
void FLLibraryBooksViewController::setBottomInset(GFFloat bottom) {
    UXScrollView* scroll = i_libraryScrollView();
    if (!scroll) return;
    UXView::performWithoutAnimation([&] {
        GFEdgeInsets inset = scroll->contentInset();
        inset.bottom = bottom;
        scroll->setContentInset(inset);
        GFEdgeInsets indicators = scroll->scrollIndicatorInsets();
        indicators.bottom = bottom;
        scroll->setScrollIndicatorInsets(indicators);
    });
}

void FLLibraryBooksViewController::keyboardWillChangeFrame(OBNotification* note) {
    const OBValue* begin = note ? note->userInfo().find(UXKeyboardFrameBeginUserInfoKey) : nullptr;
    // A notification without this frame leaves the insets as they are.
    if (!begin) return;
    const GFRect screenFrame = begin->structAs<GFRect>();
    // The null source view makes the conversion start from window coordinates. Before the view is
    // loaded there is nothing to convert into, and the frame is used as it came.
    const GFRect local = isViewLoaded() ? view()->convertRect_fromView(screenFrame, nullptr) : screenFrame;
    setBottomInset(local.size.height);
}

// Replaces the keyboard's inset with the toolbar's bottom guide, or with 0 if no configuration
// supplies one.
void FLLibraryBooksViewController::keyboardDidHide(OBNotification*) {
    GFFloat bottom = 0;
    if (Ref<OBObject> configuration = toolbarConfiguration();
        configuration && obRespondsToSelector(configuration.get(), OB_SEL("bottomLayoutGuide")))
        bottom = obSend<GFFloat>(configuration.get(), OB_SEL("bottomLayoutGuide"));
    setBottomInset(bottom);
}

// --- Life ---------------------------------------------------------------------------------------------------------------------------

void FLLibraryBooksViewController::startObserving() {
    // viewWillAppear can come again without viewDidDisappear between, as when a swipe back is
    // cancelled; this check prevents double registration.
    if (!_observers.empty()) return;
    OBNotificationCenter* centre = OBNotificationCenter::defaultCenter();
    Weak<FLLibraryBooksViewController> weak(this);
    auto on = [&](std::string_view name, std::function<void(FLLibraryBooksViewController*, OBNotification*)> act) {
        // The centre keeps this block, so it holds the controller weakly and locks it for the
        // length of the call. The null object accepts any sender, and the null queue runs the
        // block on the posting thread.
        _observers.push_back(centre->addObserverForName_object_queue_usingBlock(name, nullptr, nullptr, [weak, act](OBNotification* n) {
            if (Ref<FLLibraryBooksViewController> books = weak.lock()) act(books.get(), n);
        }));
    };
    on("UXKeyboardWillChangeFrameNotification", [](auto* b, OBNotification* n) { b->keyboardWillChangeFrame(n); });
    on(UXKeyboardDidHideNotification, [](auto* b, OBNotification* n) { b->keyboardDidHide(n); });
    on(kMinifiedPresentersUpdated, [](auto*, OBNotification*) {});
    // The account store may post from another thread: the reload goes to the main queue.
    on(VSAccountStoreChangedNotification, [weak](auto*, OBNotification*) {
        // The controller can go away between the post and this block's turn, so it is captured
        // weakly and locked again here.
        obDispatchAsync(obDispatchGetMainQueue(), [weak] {
            if (Ref<FLLibraryBooksViewController> books = weak.lock()) books->repopulateDisplay();
        });
    });
}

void FLLibraryBooksViewController::stopObserving() {
    for (const Ref<OBObject>& token : _observers) OBNotificationCenter::defaultCenter()->removeObserver(token.get());
    // Emptying the list also lets startObserving register again on the next appearance.
    _observers.clear();
}

void FLLibraryBooksViewController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<VXViewController>(), OB_SEL("viewDidLoad"));
    // Comes after the parent's viewDidLoad, so the series theme is applied to a view that is
    // already set up.
    updateForShowingSeries();
}

void FLLibraryBooksViewController::impl_viewWillAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<VXViewController>(), OB_SEL("viewWillAppear:"), animated);
    startObserving();
}

void FLLibraryBooksViewController::impl_viewDidAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<VXViewController>(), OB_SEL("viewDidAppear:"), animated);
    // Measures again now that the view is on screen, and keeps the user's scroll position.
    updateSearchViewFramesResettingOffset(false);
}

void FLLibraryBooksViewController::impl_viewDidDisappear(bool animated) {
    obSendSuper<void>(this, obClassOf<VXViewController>(), OB_SEL("viewDidDisappear:"), animated);
    stopObserving();
    // Also ends a wallpaper pause whose drag or glide was cut short by leaving the screen, where
    // no end callback may arrive.
    _wallpaperPause = nullptr;
}

void FLLibraryBooksViewController::impl_viewDidLayoutSubviews() {
    obSendSuper<void>(this, obClassOf<VXViewController>(), OB_SEL("viewDidLayoutSubviews"));
    updateSearchViewFramesResettingOffset(false);
}

UXStatusBarStyle FLLibraryBooksViewController::impl_preferredStatusBarStyle() {
    return theme() ? UXStatusBarStyle(theme()->statusBarStyle()) : UXStatusBarStyleDefault;
}

// --- The lookup category ----------------------------------------------------------------------------------------------------------

namespace {
// Sends the lookup on to another controller, which answers according to its class. Together the
// four versions form a recursive search; null in gives null out, which covers a container without
// a current child.
Ref<OBObject> findIn(UXViewController* controller) {
    return controller ? obSend<Ref<OBObject>>(controller, OB_SEL("vx_libraryBooksViewController")) : nullptr;
}

// Searches the children depth first and returns the first match; a controller without children
// ends the branch with null.
Ref<OBObject> lookupInController(OBObject* self) {
    for (const Ref<UXViewController>& child : static_cast<UXViewController*>(self)->childViewControllers())
        if (Ref<OBObject> found = findIn(child.get())) return found;
    return nullptr;
}
// Looks at the top controller alone, so a books screen further down the stack isn't found. The tab
// version does the same with the selected tab.
Ref<OBObject> lookupInNavigation(OBObject* self) { return findIn(static_cast<UXNavigationController*>(self)->topViewController()); }
Ref<OBObject> lookupInTabs(OBObject* self) { return findIn(static_cast<UXTabBarController*>(self)->selectedViewController()); }
// Ends the search, since a books controller is its own answer.
Ref<OBObject> lookupItself(OBObject* self) { return Ref<OBObject>(self); }
}  // namespace

void flRegisterLibraryBooksViewControllerLookup(OBRegistry& r) {
    using Lookup = Ref<OBObject>(OBObject*);
    // The more specific classes replace the general child search. The static casts in the
    // functions rely on this pairing of function and class, so each must stay registered for the
    // type it casts to.
    r.extend<UXViewController>().method<Lookup>("vx_libraryBooksViewController", lookupInController);
    r.extend<UXNavigationController>().method<Lookup>("vx_libraryBooksViewController", lookupInNavigation);
    r.extend<UXTabBarController>().method<Lookup>("vx_libraryBooksViewController", lookupInTabs);
    r.extend<FLLibraryBooksViewController>().method<Lookup>("vx_libraryBooksViewController", lookupItself);
}

// Ties selector names to methods. The strings must match those used with obSend and OB_SEL above,
// as the compiler doesn't compare them. Methods with a sending wrapper are entered as dispatched
// with their impl_ version; entering the wrapper itself would make it send to itself without end.
void FLLibraryBooksViewController::obRegister(OBRegistry& r) {
    using C = FLLibraryBooksViewController;
    r.protocol("FLLibraryBooksViewControllerDelegate");
    // The parent given here is also the class named in the obSendSuper calls, so the two have to
    // change together.
    r.def<C, VXViewController>("FLLibraryBooksViewController")
        .adopts("FLLibraryTableDataSourceDelegate")
        .adopts("UXScrollViewDelegate")
        .factory({})
        .method<void(OBObject*)>("init", &C::impl_plainInit)
        .ivar("_collectionID", &C::_collectionID)
        .ivar("_dataSource", &C::_dataSource)
        .ivar("_hiddenObjectID", &C::_hiddenObjectID)
        .dispatched("type", &C::impl_type)
        .dispatched("repopulateDisplayAnimated:", &C::impl_repopulateDisplayAnimated)
        .dispatched("i_libraryScrollView", &C::impl_i_libraryScrollView)
        .dispatched("i_updateContentInsetsForScrollViewHostingSearchView:", &C::impl_i_updateContentInsets)
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .dispatched("viewWillAppear:", &C::impl_viewWillAppear)
        .dispatched("viewDidAppear:", &C::impl_viewDidAppear)
        .dispatched("viewDidDisappear:", &C::impl_viewDidDisappear)
        .dispatched("viewDidLayoutSubviews", &C::impl_viewDidLayoutSubviews)
        .dispatched("viewWillTransitionToSize:withTransitionCoordinator:", &C::impl_viewWillTransitionToSize)
        .dispatched("preferredStatusBarStyle", &C::impl_preferredStatusBarStyle)
        .exposed("dataSource", &C::dataSource)
        .exposed("collectionID", &C::collectionID)
        .exposed("collection", &C::collection)
        .exposed("viewModel", &C::viewModel)
        .exposed("mainLibrary", &C::mainLibrary)
        .property("reloadPaused", &C::reloadPaused, &C::setReloadPaused)
        .property("reloadPending", &C::reloadPending, &C::setReloadPending)
        .property("searchIsDockedDown", &C::searchIsDockedDown, &C::setSearchIsDockedDown)
        .property("searchDisplayLocked", &C::searchDisplayLocked, &C::setSearchDisplayLocked)
        .property("searchViewOutsideLibraryView", &C::searchViewOutsideLibraryView, &C::setSearchViewOutsideLibraryView)
        .property("isMultiselectEnabled", &C::isMultiselectEnabled)
        .exposed("setMultiselectEnabled:", &C::setMultiselectEnabled)
        .exposed("hiddenObjectID", &C::hiddenObjectID)
        .exposed("toolbarConfiguration", &C::toolbarConfiguration)
        .exposed("repopulateDisplay", &C::repopulateDisplay)
        .exposed("allObjects", &C::allObjects)
        .exposed("searchText", &C::searchText)
        .exposed("topLayoutGuide", &C::topLayoutGuide)
        .dispatched("embeddedHeaderHeight", &C::impl_embeddedHeaderHeight)
        .exposed("contentOffsetForTop", &C::contentOffsetForTop)
        .exposed("collectionDidModify", &C::collectionDidModify)
        .exposed("hidingSeriesItemsChanged", &C::hidingSeriesItemsChanged)
        .dispatched("updateForShowingSeries", &C::impl_updateForShowingSeries)
        .dispatched("setEmptySpot:forObject:", &C::impl_setEmptySpot_forObject)
        .dispatched("collectionChangeParametersForObject:visibleOnly:", &C::impl_collectionChangeParametersForObject_visibleOnly)
        .dispatched("collectionChangeParametersForObjects:", &C::impl_collectionChangeParametersForObjects)
        .dispatched("coverImageForObject:", &C::impl_coverImageForObject)
        .dispatched("coverRectForObject:generic:", &C::impl_coverRectForObject_generic)
        .dispatched("shadowRectForObject:", &C::impl_shadowRectForObject)
        .dispatched("scrollToMakeObjectVisible:", &C::impl_scrollToMakeObjectVisible)
        .dispatched("isBookFullyVisible:", &C::impl_isBookFullyVisible)
        .dispatched("topToolbarAttachmentView", &C::impl_topToolbarAttachmentView)
        .dispatched("topToolbarAttachmentVerticalOffset", &C::impl_topToolbarAttachmentVerticalOffset)
        .dispatched("resetSpotForObject:", &C::impl_resetSpotForObject)
        .exposed("footerText", &C::footerText)
        .dispatched("seriesTitleOpacity", &C::impl_seriesTitleOpacity)
        .exposed("dockHeaderDown:", &C::dockHeaderDown)
        .exposed("updateSearchViewFramesResettingOffset:", &C::updateSearchViewFramesResettingOffset)
        .exposed("i_updateSearchViewFrames", &C::i_updateSearchViewFrames)
        .exposed("i_adjustLibraryScrollViewContentPostRotation", &C::i_adjustLibraryScrollViewContentPostRotation)
        .exposed("wantsToUnderlapBars", &C::wantsToUnderlapBars)
        .exposed("wantsCollectionAnimation", &C::wantsCollectionAnimation)
        .exposed("_didMoveItemAtIndexPath:toIndexPath:", &C::_didMoveItemAtIndexPath_toIndexPath)
        .exposed("scrollViewWillEndDragging:withVelocity:targetContentOffset:",
                 &C::scrollViewWillEndDragging_withVelocity_targetContentOffset)
        .dispatched("scrollViewDidScroll:", &C::impl_scrollViewDidScroll)
        .exposed("scrollViewWillBeginDragging:", &C::scrollViewWillBeginDragging)
        .exposed("scrollViewDidEndDragging:willDecelerate:", &C::scrollViewDidEndDragging_willDecelerate)
        .exposed("scrollViewDidEndDecelerating:", &C::scrollViewDidEndDecelerating)
        .exposed("scrollViewDidEndScrollingAnimation:", &C::scrollViewDidEndScrollingAnimation);
}
