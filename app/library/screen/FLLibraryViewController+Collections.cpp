// Which collection the screen shows: changing it (from the collections list, by a swipe, after cloud sync
// deleted it, or because a book is about to open), entering and leaving a series, the series' owned/all
// control, and the collections list's delegate answers.
#include "app/library/screen/FLLibraryViewController.h"

#include "app/library/booksviews/FLLibraryBooksViewController.h"
#include "app/library/screen/FLLibraryAsset+FLLibraryScreen.h"
#include "app/library/screen/FLLibraryScreenHost.h"
#include "app/mediacore/themes/VXThemdEdorahelf.h"
#include "app/shell/flow/FLTransitioningViewController.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBError.h"
#include "platform/persist/OBPredicate.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/frameworks/fllibrary/FLCollection.h"
#include "platform/frameworks/fllibrary/FLCollectionController.h"
#include "platform/frameworks/fllibrary/FLCollectionProvider.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/fllibrary/FLSeriesItem.h"
#include "platform/frameworks/fllibrary/FLSeriesManager.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/ui/UXAlertAction.h"
#include "platform/ui/UXAlertController.h"
#include "platform/ui/UXSegmentedControl.h"
#include "platform/ui/UXSwipeGestureRecognizer.h"

#include <algorithm>

namespace {
std::string localized(std::string_view key) { return OBBundle::localizedStringForClass(obClassOf<FLLibraryViewController>(), key); }

// A null on either side is never a match, not even with another null. With no collection on show,
// a change therefore goes ahead.
bool sameCollection(FLCollection* a, FLCollection* b) { return a && b && a->isEqualToCollection(b); }
}  // namespace

// --- Changing the collection ----------------------------------------------------------------------------------

FLCollectionProvider* FLLibraryViewController::collectionProvider() const {
    FLLibrary* library = mainLibrary();
    return library ? library->collectionProvider() : nullptr;
}

Ref<FLCollection> FLLibraryViewController::collectionWithID(const std::string& collectionID) const {
    FLCollectionProvider* provider = collectionProvider();
    // An empty ID does not reach the provider. The error is not asked for, so an unknown
    // collection and a failed lookup both come back as null. The lookup belongs to the main queue.
    return provider && !collectionID.empty() ? provider->collectionOnMainQueueWithCollectionID_error(collectionID, nullptr) : nullptr;
}

Ref<FLCollection> FLLibraryViewController::allBooksCollection() const {
    FLCollectionProvider* provider = collectionProvider();
    return provider ? provider->allBooksCollection() : nullptr;
}

void FLLibraryViewController::setCollection(const std::string& collectionID) {
    // An ID that finds nothing leaves the shown collection as it is.
    if (Ref<FLCollection> collection = collectionWithID(collectionID)) setCollection_animated(collection.get(), false);
}

void FLLibraryViewController::setCollection_forTransition(const std::string& collectionID, bool transition) {
    if (transition) setCollection(collectionID);
}

// Choosing the collection already on show does nothing, so it neither swaps the view nor asks for
// prices again. Swipes do not come through here, because they need a slide and this swap is a
// cross-fade.
void FLLibraryViewController::setCollection_animated(FLCollection* collection, bool) {
    if (!collection || sameCollection(collection, currentCollection())) return;
    setLastUsedCollection(collection);
    const std::string collectionID = collection->collectionID();
    // Asked for before the swap, yet the answer is queued to the main queue, so on the main thread
    // even an immediate one is handled after this method returns. The handler compares the current
    // collection with the ID given here.
    if (collection->isSeriesCollection()) requestSeriesPrices(collectionID, collection->seriesID());
    showBooksViewWithType_collectionID_swap(viewType(), collectionID, FLLibrarySwap::CrossFade);
}

// Refreshes the series through its manager, then collects the known prices by item ID and hands
// them to the screen. On an error the prices already there stay.
void FLLibraryViewController::requestSeriesPrices(const std::string& collectionID, const std::string& seriesID) {
    Weak<FLLibraryViewController> weak(this);
    Ref<FLSeriesManager> manager = FLSeriesManager::sharedManager();
    // The closure keeps the manager alive until the answer has been read, but holds the screen
    // weakly so that a slow request does not keep a closed screen.
    manager->updateSeriesDavuIds_completion({seriesID}, [weak, manager, collectionID, seriesID](Ref<OBError> error) {
        if (error) return;
        OBDictionary prices;
        for (const Ref<FLSeriesItem>& item : manager->itemsOfSeriesId(seriesID))
            if (!item->price().isNull()) prices.set(item->davuId(), item->price());
        // The prices are gathered before the hop and moved along with it. The lambda is mutable
        // because a const capture could not be moved out again.
        obDispatchAsync(obDispatchGetMainQueue(), [weak, collectionID, prices = std::move(prices)]() mutable {
            // A late answer for a series the user has left (or a screen gone) is dropped.
            Ref<FLLibraryViewController> self = weak.lock();
            FLCollection* current = self ? self->currentCollection() : nullptr;
            if (!current || current->collectionID() != collectionID) return;
            self->setSeriesPrices(std::move(prices));
            // The prices are kept in either case, but while the store items are hidden the shelf
            // is not redrawn for them.
            if (!self->_hidingSeriesItems)
                if (FLLibraryBooksViewController* books = self->topViewController()) books->repopulateDisplay();
        });
    });
}

void FLLibraryViewController::setCollectionForContentType(int16_t contentType) {
    // Type 0 asks for no change. Every other type leads to all books.
    if (contentType == 0) return;
    if (Ref<FLCollection> all = allBooksCollection()) setCollection_animated(all.get(), true);
}

// --- Showing a book's collection before it opens -----------------------------------------------------------------

bool FLLibraryViewController::collectionNeedsUpdateForPresentingBook(FLLibraryAsset* book) {
    if (!book) return false;
    FLCollection* current = currentCollection();
    FLCollectionProvider* provider = collectionProvider();
    const std::string seriesID = book->seriesID();
    // A book outside a series already has its place in all books.
    if (seriesID.empty() && showingAllBooks()) return false;
    // Search results stay on show; changing the collection would take them away from the user.
    if (!_embeddedHeaderSearchText.empty()) return false;
    if (current && !seriesID.empty() && current->seriesID() == seriesID) return false;
    // With nothing to compare against, an update is asked for.
    if (!current || !provider) return true;
    const int16_t type = book->contentType();
    if (type == FLAssetContentTypePDF && sameCollection(current, provider->defaultPDFsCollection().get())) return false;
    if (type == FLAssetContentTypeAudiobook && sameCollection(current, provider->defaultAudioBooksCollection().get())) return false;
    if (book->isSample() && sameCollection(current, provider->defaultSamplesCollection().get())) return false;
    // A custom collection also ends up here, even one that holds the book, so opening an ordinary
    // book from it leads to an update.
    return true;
}

// The order ranks the collections: series first, then PDFs, audiobooks, samples and at last all
// books. A sample that is a PDF thus belongs to the PDFs. A series without a collection of its own
// falls through to the book's type.
Ref<FLCollection> FLLibraryViewController::collectionOnMainQueueWithLibraryAsset(FLLibraryAsset* book) {
    FLCollectionProvider* provider = collectionProvider();
    if (!book || !provider) return nullptr;
    if (const std::string seriesID = book->seriesID(); !seriesID.empty())
        if (Ref<FLCollection> series = collectionWithID(FLCollection::seriesCollectionIDForSeriesID(seriesID))) return series;
    if (book->contentType() == FLAssetContentTypePDF) return provider->defaultPDFsCollection();
    if (book->contentType() == FLAssetContentTypeAudiobook) return provider->defaultAudioBooksCollection();
    if (book->isSample()) return provider->defaultSamplesCollection();
    return provider->allBooksCollection();
}

// Returns the screen that shows the book's collection, which may not be this one: the host can put
// up a series screen or close one. A caller has to go on with the returned screen.
FLLibraryViewController* FLLibraryViewController::setCollectionForBook(FLLibraryAsset* book) {
    if (!book || !collectionNeedsUpdateForPresentingBook(book)) return this;
    Ref<FLCollection> own = collectionOnMainQueueWithLibraryAsset(book);
    FLCollection* current = currentCollection();
    FLLibraryScreenHost* host = screenHost();
    const bool inSeries = !book->seriesID().empty();
    if (inSeries && !sameCollection(current, own.get())) {
        // The purchases setting decides which books count as members, and so whether the series
        // looks like more than one book.
        const FLSeriesParent parent = seriesParentOfBook(book, FLLibraryBooksViewController::isShowPurchasesEnabled());
        const bool read = bookHighWaterMarkProgress()(book) > kDXAnnotationReadingLocationSignificantHighwaterMark;
        // The series opens if it has a stack and either the book was read past the mark or at
        // least two books count. An unread book that is alone in its series is shown in all books
        // instead.
        if (parent.container && (read || parent.items.size() > 1)) {
            FLLibraryViewController* series = host ? host->libraryScreen_presentSeriesWithBook_viewType(this, parent.container.get(), viewType())
                                                   : nullptr;
            if (series) {
                // Laid out at once, so the series screen has its final frames when it is returned.
                // isViewLoaded() is asked first because view() would otherwise load the view.
                if (UXViewController* above = series->parentViewController(); above && above->isViewLoaded()) above->view()->layoutIfNeeded();
                return series;
            }
            // With no host, or a host that gives no screen, this screen shows the series
            // collection itself.
            return showCollectionForBook(book, own.get());
        }
        return showCollectionForBook(book, allBooksCollection().get());
    }
    // The book lies outside the series on show, so the series has to close first. The host names
    // the screen that is then in front, and that one picks the collection for the book.
    if (!inSeries && current && current->isSeriesCollection()) {
        FLLibraryViewController* shown = host ? host->libraryScreen_dismissSeriesIncludingAllBooks(this, false) : nullptr;
        // Comparing with this keeps the method from calling itself on the same screen without end.
        FLLibraryViewController* answer = shown && shown != this ? shown->setCollectionForBook(book) : nullptr;
        // A limit of now lets the run loop handle what is already pending from the dismissal,
        // without waiting for more.
        OBRunLoop::currentRunLoop()->runMode_beforeDate(OBDefaultRunLoopMode, OBClock::shared().date());
        return answer ? answer : showCollectionForBook(book, own.get());
    }
    // The book's own collection is used just when it is already on show. A PDF opened from a
    // custom collection belongs to the PDFs, but since those are not in front, all books comes up.
    return showCollectionForBook(book, sameCollection(current, own.get()) ? own.get() : allBooksCollection().get());
}

// Looks the collection up again by its ID, so one that no longer exists is not shown. In that case
// the content type decides, and a book of type 0 leaves the screen unchanged.
FLLibraryViewController* FLLibraryViewController::showCollectionForBook(FLLibraryAsset* book, FLCollection* collection) {
    Ref<FLCollection> fresh = collection ? collectionWithID(collection->collectionID()) : nullptr;
    if (fresh) setCollection_animated(fresh.get(), true);
    else setCollectionForContentType(book->contentType());
    return this;
}

// Finds the stack of the book's series and the members that count. Without a library or a series
// ID both stay empty, and an empty container makes setCollectionForBook choose all books.
FLSeriesParent FLLibraryViewController::seriesParentOfBook(FLLibraryAsset* book, bool purchasesShown) {
    FLSeriesParent parent;
    FLLibrary* library = mainLibrary();
    const std::string seriesID = book ? book->seriesID() : std::string();
    if (!library || seriesID.empty()) return parent;
    OBManagedObjectContext* context = library->uiChildContext();
    const std::vector<Ref<FLLibraryAsset>> containers =
        library->libraryAssetsMatchingPredicate_inManagedObjectContext(FLLibraryAsset::predicateForContainerWithSeriesIDLibraryAsset(seriesID), context);
    // If several stacks carry the series ID, the first one found stands for the series.
    if (!containers.empty()) parent.container = containers.front();
    for (const Ref<FLLibraryAsset>& asset :
         library->libraryAssetsMatchingPredicate_inManagedObjectContext(FLLibraryAsset::predicateForLibraryAssetsWithSeriesID(seriesID), context))
        // With purchases shown the store books the user owns count; otherwise only the books on this device.
        if (purchasesShown ? asset->state() != FLAssetStateSeries : asset->isLocal()) parent.items.push_back(asset);
    return parent;
}

// Gives out a reference, so the function can be replaced from outside, and the replacement holds
// for every library screen. The built-in one reports 0 for every book. It is created once and
// never freed, so it stays usable while other statics are torn down at exit.
std::function<double(FLLibraryAsset*)>& FLLibraryViewController::bookHighWaterMarkProgress() {
    static auto* progress = new std::function<double(FLLibraryAsset*)>([](FLLibraryAsset*) { return 0.0; });
    return *progress;
}

// --- Swipes to the neighbouring collections ------------------------------------------------------------------------

void FLLibraryViewController::_didSwipe(OBObject* sender) {
    // The direction is a set of bits, so it is tested with a mask. A swipe without the right bit
    // counts as leftward, and other senders are ignored.
    if (auto* swipe = dynamic_cast<UXSwipeGestureRecognizer*>(sender))
        swipeToNeighbouringCollection(swipe->direction() & UXSwipeGestureRecognizerDirectionRight);
}

// The shelf's own swipes (the screen reader's three-finger scroll) move between collections as the root view's do.
void FLLibraryViewController::libraryBooksViewControllerDidSwipeRight(OBObject*) { swipeToNeighbouringCollection(true); }
void FLLibraryViewController::libraryBooksViewControllerDidSwipeLeft(OBObject*) { swipeToNeighbouringCollection(false); }

void FLLibraryViewController::swipeToNeighbouringCollection(bool rightward) {
    // A swipe during a running transition would start a second swap on top of the first, so it is
    // dropped. View types other than 0 do not answer to swipes either.
    if ((_transitionViewController && _transitionViewController->isTransitioning()) || viewType() != 0) return;
    FLCollection* current = currentCollection();
    if (current && current->isSeriesCollection()) {
        // A series is not swiped through like the other collections: a rightward swipe acts as the
        // back button and a leftward one does nothing.
        if (rightward) backButtonPressed(nullptr);
        return;
    }
    FLCollectionProvider* provider = collectionProvider();
    if (!provider || !current) return;
    Ref<FLCollection> next = rightward ? provider->collectionBeforeCollection(current) : provider->collectionAfterCollection(current);
    // With no neighbour on that side the shelf stays where it is.
    if (!next) return;
    // This path does not go through setCollection_animated, so it has to record the last used
    // collection itself.
    setLastUsedCollection(next.get());
    // The new shelf follows the finger: a rightward swipe brings the collection before this one in
    // from the left.
    showBooksViewWithType_collectionID_swap(viewType(), next->collectionID(),
                                            rightward ? FLLibrarySwap::SlideFromLeft : FLLibrarySwap::SlideFromRight);
}

// --- The series control --------------------------------------------------------------------------------------------

UXSegmentedControl* FLLibraryViewController::_rebuildSeriesSegmentedControl() {
    // The control is created once and kept, so its action is registered a single time, while the
    // segments are built anew at each call.
    if (!_seriesSegmentedControl) {
        _seriesSegmentedControl = UXView::makeWithFrame<UXSegmentedControl>(GFRectZero);
        _seriesSegmentedControl->addTarget_action_forControlEvents(this, obSel("_seriesControlValueChanged:"), UXControlEventValueChanged);
    }
    UXSegmentedControl* control = _seriesSegmentedControl.get();
    // Without this a second call would add two more segments to the two already there.
    control->removeAllSegments();
    // The order is fixed: segment 0 shows the owned books and segment 1 all of them. The selection
    // below and _seriesControlValueChanged both rely on these positions.
    for (const char* key : {"FLCollection_PurchasedIssues", "FLCollection_AllIssues"})
        control->insertSegmentWithTitle_atIndex_animated(localized(key), control->numberOfSegments(), false);
    control->sizeToFit();
    if (auto* shelf = dynamic_cast<VXThemdEdorahelf*>(seriesTheme())) shelf->stylizeSegmentedControl(control);
    const GFFloat least = configuration()->minSeriesSegmentedControlWidth();
    bool widened = false;
    for (int64_t i = 0; i < control->numberOfSegments(); ++i) {
        GFFloat width = control->widthForSegmentAtIndex(i);
        // A width of 0 means the segment sizes itself, so an equal share of the control is taken
        // as its width. A control 150 wide with two segments gives 75 each; with a minimum of 90
        // both are set to 90.
        if (width <= 0) width = control->frame().size.width / GFFloat(control->numberOfSegments());
        if (width < least) {
            control->setWidth_forSegmentAtIndex(least, i);
            widened = true;
        }
    }
    // The control was fitted to the old widths, so it needs another fit once a segment has grown.
    if (widened) control->sizeToFit();
    // Set last, because removing the segments above also removed the selection.
    control->setSelectedSegmentIndex(_hidingSeriesItems ? 0 : 1);
    return control;
}

void FLLibraryViewController::_seriesControlValueChanged(OBObject*) {
    if (!_seriesSegmentedControl) return;
    // Index 0 is the owned books, so choosing it hides the store items. The flag is stored before
    // the books view is told, so the view can read the new value.
    _hidingSeriesItems = _seriesSegmentedControl->selectedSegmentIndex() == 0;
    if (FLLibraryBooksViewController* books = topViewController()) books->hidingSeriesItemsChanged();
}

// --- Cloud sync ------------------------------------------------------------------------------

void FLLibraryViewController::cloudSyncCollectionsChanged(OBNotification*) {
    FLCollection* current = currentCollection();
    // Sync changes to other collections are ignored. The screen has to act just when the
    // collection on show was marked as deleted.
    if (!current || !current->deletedFlag().boolValue()) return;
    Ref<FLCollection> all = allBooksCollection();
    // Without all books there is nothing to change to, so the screen keeps what it shows.
    if (!all) return;
    setCollection_animated(all.get(), false);
    static const OBSel select = obSel("setSelectedCollection:");
    UXViewController* presented = presentedViewController();
    OBClass* list = obClassNamed("FLCollectionsListViewController");
    // A collections list that is open would go on marking the deleted collection as selected. It
    // is found by class name and told through a selector, so this code needs no header for it, and
    // a missing class or method just skips the step.
    if (presented && list && obIsKindOfClass(presented, list) && obRespondsToSelector(presented, select))
        obSend<void>(presented, select, static_cast<OBObject*>(all.get()));
}

// --- The collections list's delegate ------------------------------------------------------------------------------

void FLLibraryViewController::collectionListView_cancelSelected(OBObject* list, bool cancelled) {
    // The overlay closes whether or not the user cancelled. The library hears of a significant
    // change just when the list was not cancelled, has an anyChanges method and answers yes to it.
    hideOverlayViewController(nullptr);
    static const OBSel anyChanges = obSel("anyChanges");
    if (!cancelled && list && obRespondsToSelector(list, anyChanges) && obSend<bool>(list, anyChanges))
        if (FLLibrary* library = mainLibrary()) library->significantCollectionChange();
}

void FLLibraryViewController::collectionListView_collectionSelected(OBObject*, FLCollection* collection) {
    if (!collection) return;
    // The collection is fetched again by its ID rather than taken from the list. If that finds
    // nothing, the list's own object is used.
    Ref<FLCollection> fresh = collectionWithID(collection->collectionID());
    setCollection_animated(fresh ? fresh.get() : collection, !vxIsCompactWidth());
    hideOverlayViewController(nullptr);
}

void FLLibraryViewController::collectionListView_collectionChanged(OBObject*, FLCollection* collection) {
    // The toolbar shows the current collection, so a change to another one needs no redraw.
    if (sameCollection(collection, currentCollection())) _theme_updateToolbarItems(true);
}

// Deletes the collection, with its books if asked, and returns the one the list should now select:
// the same object if it was not on show, otherwise all books. Without a library nothing is
// deleted.
Ref<FLCollection> FLLibraryViewController::collectionListView_collectionDeleted_deletdEdora(OBObject*, FLCollection* collection,
                                                                                           bool deleteBooks) {
    FLLibrary* library = mainLibrary();
    if (!collection || !library) return Ref(collection);
    // This and the ID are read before the deletion, because afterwards the object can no longer be
    // relied on to answer.
    const bool wasCurrent = sameCollection(collection, currentCollection());
    const std::string collectionID = collection->collectionID();
    if (deleteBooks) {
        std::vector<Ref<FLLibraryAsset>> books;
        // The books go first, since the collection is where their IDs come from. Those that are
        // not found or not deletable are passed over and stay in the library.
        for (const std::string& id : collection->assetIDs())
            if (Ref<FLLibraryAsset> book = library->libraryAssetOnMainQueueWithAssetID(id); book && isDeletable(book.get()))
                books.push_back(book);
        if (!books.empty()) library->deleteAssets_exhaustive_completion(books, false, nullptr);
    }
    library->collectionController()->deleteCollectionWithCollectionID(collectionID);
    if (!wasCurrent) return Ref(collection);
    if (Ref<FLCollection> all = allBooksCollection()) setCollection_animated(all.get(), true);
    // Edit mode and the search belonged to the collection that is gone, so both end here, together
    // with the overlay.
    if (isEditing()) {
        hideOverlayViewController(nullptr);
        setEmbeddedHeaderSearchText("");
        setEditing_animated(false, true);
    }
    return allBooksCollection();
}

// The handler gets two answers: whether to delete the collection, and whether its books go too.
// The three buttons give true and true, true and false, and false and false.
Ref<UXAlertController> FLLibraryViewController::collectionListView_alertControllerForDeletingCollection_completionHandler(
    OBObject*, FLCollection*, std::function<void(bool, bool)> handler) {
    Ref<UXAlertController> alert = UXAlertController::alertControllerWithTitle_message_preferredStyle(
        localized("Delete_Collection_Title"), localized("Delete_Collection_Body"), UXAlertControllerStyleAlert);
    // Builds one closure for each button, with its own copy of the handler, so the handler lives
    // as long as the alert's actions. An empty handler is tolerated.
    auto answer = [handler](bool remove, bool books) {
        return [handler, remove, books](UXAlertAction*) {
            if (handler) handler(remove, books);
        };
    };
    alert->addAction(UXAlertAction::actionWithTitle_style_handler(localized("Delete_Collection_Delete_Content_Button"),
                                                                  UXAlertActionStyleDestructive, answer(true, true)).get());
    alert->addAction(UXAlertAction::actionWithTitle_style_handler(localized("Delete_Collection_Delete_Button"), UXAlertActionStyleDefault,
                                                                  answer(true, false)).get());
    // Cancelling also calls the handler, so whoever asked gets an answer from each of the three
    // buttons.
    alert->addAction(UXAlertAction::actionWithTitle_style_handler(localized("Delete_Collection_Cancel_Button"), UXAlertActionStyleCancel,
                                                                  answer(false, false)).get());
    return alert;
}

void FLLibraryViewController::collectionListViewShowAllPurchasesChanged(OBObject*) {
    // The load state is brought up to date before the shelf is filled again, so the animated
    // refill works from the changed set of purchases.
    _updateForLibraryLoadChange();
    if (FLLibraryBooksViewController* books = topViewController()) books->repopulateDisplayAnimated(true);
}
