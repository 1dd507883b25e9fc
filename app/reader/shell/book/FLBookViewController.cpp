/*
 * Runs one open book: it takes the book once, loads content controllers one at a time through a
 * queue, moves between locations with a jump history, and saves the reading place, bookmarks and
 * notes in the book's annotation context. What depends on the layout goes out by selector, so a
 * kind of reader can replace it, and the impl_ methods are the base answers. Pagination,
 * directory, search and store pages are reached by class or selector name. Search, look-up,
 * footnote and share screens are presented from the completion that dismisses the current popover.
 */
#include "app/reader/shell/book/FLBookViewController.h"
#include "app/reader/shell/book/FLBookViewController+Directory.h"

#include "app/reader/bookmodel/FLAnchorPathLocation.h"
#include "app/reader/shell/base/FLSendIfAnswered.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/bookmodel/FLEpubCFI.h"
#include "app/reader/bookmodel/FLHistoryEntity.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBKeyValueCoding.h"
#include "platform/core/OBKeyValueObservation.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "app/reader/bookmodel/FLPageLocation.h"
#include "app/reader/shell/content/FLUpsellContentViewController.h"
#include "platform/core/OBString.h"
#include "platform/core/OBStringFormat.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationTheme.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXActivityViewController.h"
#include "platform/ui/UXPopoverPresentationController.h"
#include "platform/ui/UXColor.h"
#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/shell/book/FLWebContentPreviewController.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/dispatch/OBTimer.h"
#include "app/reader/bookmodel/DXAnnotation+FLBookmark.h"
#include "app/reader/bookmodel/FLStoreQuery.h"
#include "app/reader/registry/DXAssetOpenAnimating.h"
#include "app/reader/registry/DXStoreMgr.h"
#include "app/reader/registry/engine/DXAssetEngine.h"
#include "platform/ui/UXFont.h"
#include "platform/core/OBBoxing.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXAlertController.h"
#include "platform/ui/UXLookupViewController.h"
#include "platform/core/OBError.h"
#include "app/reader/bookmodel/FLNavigationInfo.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBFetchedResultsController.h"
#include "platform/persist/OBPredicate.h"
#include "platform/persist/OBSortDescriptor.h"
#include "app/reader/shell/controls/BESearchViewController.h"
#include "app/reader/annotations/views/DXHighlightColorEditorController.h"
#include "app/reader/annotations/views/DXNoteFullscreenEditorController.h"
#include "app/reader/annotations/views/DXNotePopoverEditorController.h"

#include <algorithm>
#include <optional>
#include <utility>

OB_REGISTERS(FLBookViewController);

static constexpr const char* kSetBookMethod = "-[FLBookViewController setBook:]";
// This key and the next are read by defaultHighlightStyle and defaultUnderlineState, which fall
// back to yellow and to no underline when the stored value is of the wrong type.
static constexpr std::string_view kDefaultHighlightColorKey = "FLDefaultHighlightColor";
static constexpr std::string_view kDefaultUnderlineStateKey = "FLDefaultUnderlineState";

// One factory serves every reader in the process. As a function-local static it is built at first
// use, so it can be set during another unit's static initialisation. Until one is set it is empty,
// and paginationController makes nothing.
static FLBookViewController::PaginationFactory& paginationFactory() {
    static FLBookViewController::PaginationFactory factory;
    return factory;
}

// Shared by every reader; the default hands the link to the application. Replacing it with an
// empty function makes contentViewController_goToURL swallow web and mail links without opening
// them.
static FLBookViewController::URLPresenter& urlPresenter() {
    static FLBookViewController::URLPresenter presenter = [](OBURL* url) {
        UXApplication::sharedApplication()->openURL_options_completionHandler(url, {}, {});
    };
    return presenter;
}

static FLBookViewController::TestDriverHook& testDriverHook() {
    static FLBookViewController::TestDriverHook hook;
    return hook;
}

// Empty unless set, in which case close calls it instead of removing the index by class name.
static FLBookViewController::TextIndexRemover& textIndexRemover() {
    static FLBookViewController::TextIndexRemover remover;
    return remover;
}

// A closed book's text index leaves the registry (search's class, by name); what was saved stays on disk.
static void removeTextIndexOfBook(DXBookInfo* book) {
    static const OBSel remove = obSel("removeTextIndexWithName:");
    OBClass* index = obClassNamed("FLTextIndex");
    // The index is named by the book's database key. Where the class is not registered, or lacks
    // the method, closing the book simply leaves this step out.
    if (index && obRespondsToSelector(index, remove)) obSendBoxed(index, remove, {OBValue(book->databaseKey())});
}

// The static reference keeps the log alive for the life of the process, which is what lets a plain
// reference be returned.
static const OBLog& bookLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("reader", "book");
    return *log;
}

// Lets callers leave out the argument list for messages that take none, such as searchController.
static OBValue sendIfAnswered(OBObject* receiver, std::string_view selector, const OBArray& arguments = {}) {
    return flSendIfAnswered(receiver, selector, arguments);
}

// The client controller of the asset engine's store manager: the store as readers reach it.
static Ref<OBObject> storeClient() {
    // Null when the engine has no store manager of the expected kind, so the store's answers then
    // come back as null values.
    DXStoreMgr* store = DXStoreMgr::of(DXAssetEngine::storeMgr().get());
    return store ? store->clientApplicationController() : nullptr;
}

// Setting the book comes last, so the registered defaults, the queue's storage and the observers
// are in place when the book's direction and saved place are taken over.
void FLBookViewController::initWithBook(DXBookInfo* book) {
    registerReaderDefaults();
    _loadQueue.reserve(kLoadQueueCapacity);
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    // No sender is named, so content of other readers is heard as well; contentDidFinish sorts
    // that out by looking only for controllers in its own queue.
    center->addObserver_selector_name_object(this, OB_SEL("contentDidFinish:"), FLContentReadyNotification, nullptr);
    center->addObserver_selector_name_object(this, OB_SEL("contentDidFinish:"), FLContentFAILNotification, nullptr);
    center->addObserver_selector_name_object(this, OB_SEL("applicationDidEnterBackground:"),
                                             UXApplicationDidEnterBackgroundNotification, nullptr);
    center->addObserver_selector_name_object(this, OB_SEL("storeChangedNotification:"), kStoreEnabledChangedNotification,
                                             nullptr);
    setBook(book);
}

// The light-level controller knows this reader by its address and the read-aloud engine was made
// with it, so both are let go before the memory is. The weak references held by timers and
// observers cannot be locked by now, so those callbacks do nothing from here on.
FLBookViewController::~FLBookViewController() {
    disableAutoNightMode();
    if (_readAloud) _readAloud->detach();
    OBNotificationCenter::defaultCenter()->removeObserver(this);
}

// A reader keeps its first book for life. Setting the same book again passes the check and returns
// below without effect; another book, or null once a book is set, fails the check and changes
// nothing.
void FLBookViewController::impl_setBook(DXBookInfo* book) {
    if (!OB_CHECK(!_book || _book.get() == book, kSetBookMethod,
                  "You can only set the book for a FLBookViewController once"))
        return;
    // Reached for null before there is a book, or for the book already held. Without this return
    // the same book would restore the saved place again, over one the reader has since moved to.
    if (!book || _book) return;
    _book = Ref(book);
    // The record lives in its context: an opener's context may go once the reader has the book.
    _bookContext = Ref(book->managedObjectContext());
    // Both steps need _book to be set. The saved place is restored by selector, so a reader kind
    // with its own idea of where to resume is asked here too.
    setLayoutDirection(book->flPageProgressionDirection());
    restoreSavedLocation();
}

// Sends the selector instead of calling the base directly, so an override in a reader kind runs.
void FLBookViewController::storeChangedNotification(OBNotification* notification) {
    obSend<void>(this, OB_SEL("storeChangedNotification:"), notification);
}

void FLBookViewController::impl_restoreSavedLocation() {
    // Replaces whatever resume place was set before, also with null when the book has no saved
    // reading location.
    if (_book) _resumeLocation = _book->readingLocation();
}

// Folds the book's direction into two values: 0 stays 0, as does having no book, and any other
// direction becomes 1.
int64_t FLBookViewController::pageProgressionDirection() const {
    return _book && _book->flPageProgressionDirection() != 0 ? 1 : 0;
}

// Three answers: -1 when the current page has no soundtrack, 0 when it has one that is silent, 1
// while it plays.
int64_t FLBookViewController::trackState() {
    if (currentSoundtrack().empty()) return -1;
    return _soundtrack.isPlaying() ? 1 : 0;
}

// Acts only on a change. With a silent track, 1 starts it and 0 does nothing; with a playing
// track, 0 stops it, and so does any other value than 1. A page without a soundtrack ignores the
// call.
void FLBookViewController::setTrackState(int64_t state) {
    const int64_t now = trackState();
    if (now < 0 || (state == 1) == (now == 1)) return;
    state == 1 ? playCurrentSoundtrack() : stopSoundtrack();
}

void FLBookViewController::playCurrentSoundtrack() {
    const std::string track = currentSoundtrack();
    // Also stops when the page has no track or its track cannot be played, so the sound of an
    // earlier page does not run on over this one.
    if (track.empty() || !_soundtrack.play(readAloudBookFolder(), track)) _soundtrack.stop();
}

void FLBookViewController::stopSoundtrackAndReload(bool reload) {
    // Has to be read before the stop, after which isPlaying can no longer tell whether a reload
    // should start the sound again.
    const bool wasPlaying = _soundtrack.isPlaying();
    _soundtrack.stop();
    if (reload && wasPlaying) playCurrentSoundtrack();
}

// The place to reopen at, or the place on screen when none is remembered.
Ref<FLLocation> FLBookViewController::resumeLocation() { return _resumeLocation ? _resumeLocation : currentLocation(); }

// Prefers the place on screen to the remembered one. A location with a negative ordinal has no
// document to be saved against, so it is answered as null, which storeReadingLocation and the
// history code both accept.
Ref<FLLocation> FLBookViewController::savableLocation() {
    Ref<FLLocation> location = currentLocation();
    if (!location) location = resumeLocation();
    return location && location->ordinal() >= 0 ? location : nullptr;
}

// --- Pages ------------------------------------------------------------------------------------

bool FLBookViewController::wantsUpsellPage() {
    // A sample always gets a store page; for another book the store is asked, and only then.
    return _book && (_book->sampleContent().boolValue() || storeHasUpsellPage());
}

bool FLBookViewController::storeHasUpsellPage() {
    return sendIfAnswered(storeClient().get(), "hasUpsellPageForAsset:", {OBValue(_book)}).boolValue();
}

void FLBookViewController::buy(OBObject*) {
    // The reader sells nothing itself: the request goes on to its host, which learns from the
    // argument which reader asked.
    sendIfAnswered(assetViewControllerDelegate().get(), "assetViewControllerRequestToBuy:", {OBValue(this)});
}

void FLBookViewController::impl_themeDidChange() {
    obSendSuper<void>(this, obClassOf<FLViewController>(), OB_SEL("vx_themeDidChange"));
    // Kept as a value, so it has to be renewed with each theme change; without a theme it is 0.
    // The superclass handles the change first.
    _selectionHighlightType = theme() ? theme()->textHighlightType() : 0;
}

// The store page takes the ordinal equal to the number of reading documents, so 12 in a book of
// 12. No document is looked up for it: code that meets this ordinal must treat it as the store
// page.
int64_t FLBookViewController::upsellOrdinal() { return wantsUpsellPage() ? _book->readingDocumentCount() : NotFound; }

// The store page is the last page, so its number is the page count: page 200 of 200. While the
// count is not known the answer is NotFound, even for a book that wants the page.
int64_t FLBookViewController::upsellPageNumber() { return wantsUpsellPage() ? _pageCount : NotFound; }

Ref<FLDocument> FLBookViewController::documentForLocation(FLLocation* location) {
    // A path, when the location carries one, wins over the ordinal, because a link's location may
    // know its path before any ordinal has been worked out. Without a path a negative ordinal
    // means no document.
    if (!location || !_book) return nullptr;
    if (auto* anchored = dynamic_cast<FLAnchorPathLocation*>(location); anchored && !anchored->path().empty())
        return _book->documentAtPath(anchored->path());
    return location->ordinal() >= 0 ? _book->documentWithOrdinal(location->ordinal()) : nullptr;
}

bool FLBookViewController::isShowingUpsellPage() {
    const int64_t page = upsellPageNumber();
    // NotFound and non-positive numbers are ruled out before the cast to unsigned, where a
    // negative number would turn into a huge page.
    return page != NotFound && page > 0 && currentPages().location == uint64_t(page);
}

// The base has no pages to move and ignores both arguments: it clears the popover and reports the
// change of place.
void FLBookViewController::impl_turnToPageNumber_animated(int64_t, bool) {
    dismissCurrentPopover();
    didChangeLocation();
}

void FLBookViewController::impl_scrub(OBObject* sender) {
    static const OBSel sel = obSel("pageNumber");
    // The sender may be any control, so it is asked whether it has a page number before the value
    // is read by key. A number outside the known pages is ignored.
    if (!obRespondsToSelector(sender, sel)) return;
    const int64_t page = obValueForKey(sender, "pageNumber").longLongValue();
    if (isKnownPageNumber(page)) turnToPageNumber_animated(page, true);
}

// --- Content loading ----------------------------------------------------------------------------

void FLBookViewController::preloadContentController_highPriority(FLContentViewController* controller,
                                                                 bool highPriority) {
    // The front of the queue is the controller now loading and the rest wait, so no more than one
    // load is started at a time. A high-priority request goes in right behind the front: with A,
    // B, C queued, D gives A, D, B, C. Loaded controllers never enter, which is why finishing has
    // to take them out.
    if (!controller || controller->isContentLoaded()) return;
    Ref<FLContentViewController> keep(controller);
    auto it = std::find(_loadQueue.begin(), _loadQueue.end(), keep);
    if (it != _loadQueue.end()) {
        // The first is loading already; a queued one moves up to second.
        if (highPriority && it != _loadQueue.begin() && it != _loadQueue.begin() + 1) {
            // The erase drops the queue's own reference and invalidates the iterator; keep holds
            // the controller until it is back in. With A, B, C queued, raising C gives A, C, B.
            _loadQueue.erase(it);
            _loadQueue.insert(_loadQueue.begin() + 1, keep);
        }
        return;
    }
    // The position after the front exists only in a queue that is not empty, hence the test; in an
    // empty queue a high-priority controller simply becomes the front.
    if (highPriority && !_loadQueue.empty()) _loadQueue.insert(_loadQueue.begin() + 1, keep);
    else _loadQueue.push_back(keep);
    // A size of one means the queue was empty, so nothing is loading whose end would start this
    // one. In a longer queue removeFromLoadQueue starts it when its turn comes.
    if (_loadQueue.size() == 1) controller->load();
}

void FLBookViewController::removeFromLoadQueue(FLContentViewController* controller) {
    auto it = std::find(_loadQueue.begin(), _loadQueue.end(), Ref(controller));
    if (it == _loadQueue.end()) return;
    // Worked out before the erase, which invalidates the iterator. Only the loading controller's
    // departure may start another; taking out a waiting one must leave the running load alone.
    const bool wasLoading = it == _loadQueue.begin();
    _loadQueue.erase(it);
    if (wasLoading && !_loadQueue.empty()) {
        // If load posts its notification before returning, this method runs again and drops the
        // queue's reference, so a local one keeps the controller alive through its own call.
        Ref<FLContentViewController> next = _loadQueue.front();
        next->load();
    }
}

// Gives up the controller's place without telling it to stop. If it was the one loading, the next
// in line starts at once.
void FLBookViewController::cancelPreloadForContent(FLContentViewController* controller) {
    removeFromLoadQueue(controller);
}

void FLBookViewController::contentDidFinish(OBNotification* notification) {
    // Ready and failed alike free the queue; a controller not queued here changes nothing.
    removeFromLoadQueue(dynamic_cast<FLContentViewController*>(notification->object()));
}

void FLBookViewController::impl_contentViewReady(FLContentViewController* controller) {
    // Read-aloud hears of the page first, then the opening animation is told that the book has
    // content. The second matters only once, as the animator is dropped after its first signal.
    if (_readAloud) _readAloud->contentViewReady(controller);
    signalBookContentDidLoad(controller);
}

// --- Navigation -------------------------------------------------------------------------------

FLNavigationHistory* FLBookViewController::navigationHistory() {
    // Made at first need, and only for a book that wants to jump back; for others it stays null,
    // so every caller has to test it.
    if (!_navigationHistory && _book && _book->wantsJumpBackHistory()) _navigationHistory = FLNavigationHistory::make();
    return _navigationHistory.get();
}

void FLBookViewController::recordLocation(FLLocation* location) {
    // The location is wrapped in a history entry with a reference of its own, so the entry
    // outlives the caller's pointer.
    if (location && navigationHistory()) navigationHistory()->add(FLHistoryEntity::makeWithLocation(Ref(location)));
}

// True for a document outside the linear reading order, and for a location with ordinal -1 that
// matches no document. The location must not be null: it is read directly once no document is
// found, and the callers test it first.
bool FLBookViewController::opensAsPreview(FLLocation* location) {
    Ref<FLDocument> document = documentForLocation(location);
    return (document && document->nonlinearElement()) || (!document && location->ordinal() == -1);
}

void FLBookViewController::recordedJumpToLocation_animated(FLLocation* location, bool animated) {
    if (!location) return;
    // A preview lies over the pages without moving them, so nothing goes into the history for it.
    if (opensAsPreview(location)) {
        showPreviewForLocation(location);
        return;
    }
    // Recorded before the jump, because afterwards the current location is already the
    // destination. When there is no place worth saving, the jump still goes ahead.
    if (Ref<FLLocation> here = savableLocation()) recordJumpLocation(here.get());
    jumpToLocation_animated(location, animated);
}

void FLBookViewController::jumpBackAnimated(bool animated) {
    FLNavigationHistory* history = navigationHistory();
    if (!history || !history->previousEntity()) return;
    // At the top, the place the reader is leaving is not in the history yet. It is recorded so
    // that jumpAheadAnimated can return to it, and the cursor steps back over it. With A recorded
    // and the reader at B, B is added, the first step passes B, and the step below reaches A.
    if (history->isAtTopOfStack()) {
        Ref<FLLocation> here = savableLocation();
        // The store page may have no savable location, so one is made from its ordinal.
        // fixupNavigationHistoryForUpsellPageNumber later finds such entries by that same ordinal.
        if (!here && isShowingUpsellPage())
            here = FLLocation::makeWithOrdinal(upsellOrdinal());
        if (here) {
            recordJumpLocation(here.get());
            history->moveCursor(-1);
        }
    }
    Ref<FLHistoryEntity> target = history->moveCursor(-1);
    if (target && target->location()) jumpToLocation_animated(target->location().get(), animated);
}

void FLBookViewController::jumpAheadAnimated(bool animated) {
    FLNavigationHistory* history = navigationHistory();
    if (!history || !history->nextEntity()) return;
    // Taken into a reference before the history is cut, so the entry is still there to jump to if
    // the cut removes it.
    Ref<FLHistoryEntity> target = history->moveCursor(1);
    // Back at the newest entry: the reader is there now, so it is no longer a place to come back to.
    if (!history->nextEntity()) history->truncateHistory();
    if (target && target->location()) jumpToLocation_animated(target->location().get(), animated);
}

// --- The asset view controller -------------------------------------------------------------

void FLBookViewController::open(bool) {
    // The view has to exist before a jump can show anything in it.
    loadViewIfNeeded();
    // A place asked for when opening wins over the saved one. With neither, the view is loaded and
    // no jump is made.
    Ref<FLLocation> target = _location ? _location : resumeLocation();
    if (target) jumpToLocation_animated(target.get(), false);
}

void FLBookViewController::openToLocation_animated(OBObject* location, bool animated) {
    // An object of another kind is ignored, and the book opens as it would without a location.
    if (auto* place = dynamic_cast<FLLocation*>(location)) {
        // A place named by its document's path (a link's) takes that document's ordinal, which the pages go by.
        auto* anchored = dynamic_cast<FLAnchorPathLocation*>(place);
        // Looked up only when the ordinal is missing, so a location that already has one is kept
        // as it came. If the path names no document the location is also kept unchanged.
        Ref<FLDocument> document = anchored && anchored->ordinal() < 0 ? documentForLocation(anchored) : nullptr;
        if (document)
            setLocation(FLAnchorPathLocation::makeWithOrdinal_anchor_andPath(document->documentOrdinal(), anchored->anchor(), anchored->path()).get());
        else
            setLocation(place);
    }
    open(animated);
}

// Everything that could still act on the pages is stopped first: the pending hide, the reading
// voice, the soundtrack and the popover. The place is saved before the text index goes, and the
// index needs a book to name it, hence the return in between.
void FLBookViewController::close(bool) {
    cancelPendingHidePageControls();
    setReadAloudState(0);
    _soundtrack.stop();
    dismissCurrentPopover();
    saveState();
    if (!_book) return;
    if (textIndexRemover()) textIndexRemover()(_book.get());
    else removeTextIndexOfBook(_book.get());
}

void FLBookViewController::saveState() { storeReadingLocation(savableLocation().get()); }

void FLBookViewController::storeReadingLocation(FLLocation* place) {
    OBManagedObjectContext* context = _book ? _book->annotationsManagedObjectContext() : nullptr;
    // Without a place, a valid ordinal or an annotation context nothing is written, and the place
    // saved earlier stays.
    if (!place || place->ordinal() < 0 || !context) return;
    // The reading place is one annotation that is moved along, not a new one for each save, so an
    // undeleted one of this book is looked for first, sorted by modification date. The type is
    // cast to int32_t to match the %d in the format.
    Ref<DXAnnotation> mark = FLStoreQuery::first<DXAnnotation>(
        context, "DXAnnotation",
        OBPredicate::predicateWithFormat("annotationAssetID ==[n] %@ AND annotationType == %d AND annotationDeleted == 0",
                                         _book->assetID(), int32_t(DXAnnotationTypeReadingLocation)),
        "annotationModificationDate", false);
    if (mark) {
        ::setLocation(mark.get(), place);
        // The date is what the query above sorts by, so the mark has to carry the time of its
        // latest move.
        mark->touchModificationDate();
    } else {
        mark = _book->addAnnotation_location_selectedText_representativeText(DXAnnotationTypeReadingLocation, place,
                                                                              "", "");
    }
    saveAnnotations();
}

void FLBookViewController::saveAnnotations() {
    OBManagedObjectContext* context = _book ? _book->annotationsManagedObjectContext() : nullptr;
    DXAnnotationProvider* provider = _book ? _book->annotationProvider() : nullptr;
    // A failed save is logged and goes no further: callers get no result and carry on with the
    // unsaved changes still in the context.
    if (context && provider && !provider->saveManagedObjectContext(context))
        bookLog().error("the book's annotations could not be saved");
}

// --- Page bookmarks -----------------------------------------------------------------------------

OBFetchedResultsController* FLBookViewController::pageBookmarksFRC() {
    // The controller is kept only after a fetch that worked, so after a failure, or while there is
    // no context, the next call tries again.
    if (_pageBookmarksFRC || !_book) return _pageBookmarksFRC.get();
    OBManagedObjectContext* context = _book->annotationsManagedObjectContext();
    if (!context) return nullptr;
    Ref<OBFetchRequest> request = OBFetchRequest::fetchRequestWithEntityName("DXAnnotation");
    request->setPredicate(pageBookmarksPredicate(_book->assetID()));
    // Ordered by document first; bookmarks of the same document follow in the order they were
    // made.
    request->setSortDescriptors({OBSortDescriptor::sortDescriptorWithKey_ascending("plLocationRangeStart", true),
                                 OBSortDescriptor::sortDescriptorWithKey_ascending("annotationCreationDate", true)});
    Ref<OBFetchedResultsController> results =
        OBFetchedResultsController::makeWithFetchRequest_managedObjectContext_sectionNameKeyPath_cacheName(
            request.get(), context, "", "");
    Ref<OBError> error;
    if (!results || !results->performFetch(&error)) {
        bookLog().error("the page bookmarks could not be read");
        return nullptr;
    }
    _pageBookmarksFRC = results;
    return _pageBookmarksFRC.get();
}

std::vector<Ref<DXAnnotation>> FLBookViewController::visiblePageBookmarks() {
    std::vector<Ref<DXAnnotation>> shown;
    OBFetchedResultsController* results = pageBookmarksFRC();
    if (!results) return shown;
    for (const Ref<OBManagedObject>& object : results->fetchedObjects()) {
        Ref<DXAnnotation> mark = obCast<DXAnnotation>(object);
        // The fetched list may still hold a mark that has been flagged as deleted since the fetch,
        // so the flag is tested here as well.
        if (!mark || mark->isAnnotationDeleted()) continue;
        // The leading colons pick the free function that reads an annotation's place; inside this
        // class the plain name would find the reader's own location.
        Ref<FLLocation> place = ::location(mark.get());
        if (place && isLocationOnVisiblePages(place.get())) shown.push_back(std::move(mark));
    }
    return shown;
}

void FLBookViewController::impl_bookmarkPage(OBObject*) {
    Ref<FLLocation> place = currentLocation();
    // A page that already shows a bookmark gets no second one, and a place without a document
    // ordinal cannot hold one.
    if (!_book || !place || place->ordinal() < 0 || !visiblePageBookmarks().empty()) return;
    if (_book->addAnnotation_location_selectedText_representativeText(DXAnnotationTypeBookmark, place.get(), "", ""))
        saveAnnotations();
}

void FLBookViewController::impl_unbookmarkPage(OBObject*) {
    DXAnnotationProvider* provider = _book ? _book->annotationProvider() : nullptr;
    // Collected into a list of their own before any is deleted, so the loop does not walk the
    // fetched results while they change. All the marks on the visible pages go: two on a spread
    // are both removed.
    std::vector<Ref<DXAnnotation>> marks = visiblePageBookmarks();
    if (!provider || marks.empty()) return;
    for (const Ref<DXAnnotation>& mark : marks) provider->deleteAnnotation(mark.get());
    saveAnnotations();
}

void FLBookViewController::toggleBookmark(OBObject* sender) {
    // The same visibility test decides both directions, so a spread with one bookmark on either
    // page counts as marked and is cleared.
    if (visiblePageBookmarks().empty()) bookmarkPage(sender);
    else unbookmarkPage(sender);
}

void FLBookViewController::impl_signalBookContentDidLoad(OBObject*) {
    // Taken out of the field before the call, so the opener is told once: later pages becoming
    // ready, or a call coming back in from the opener, find nothing. The local reference keeps the
    // animator alive while it is told.
    Ref<OBObject> animator = std::move(_contentOpenAnimator);
    _contentOpenAnimator = nullptr;
    if (DXAssetOpenAnimating* opener = DXAssetOpenAnimating::of(animator.get())) opener->bookContentDidLoad();
}

// Each kind of reader answers its own content view; the base only says it was asked.
UXView* FLBookViewController::transitionContentView() { return obSend<UXView*>(this, OB_SEL("transitionContentView")); }

namespace {
// The registered answer when a reader kind has none of its own. It reports the call and falls back
// to the whole view, so the opening transition still has something to move.
UXView* baseTransitionContentView(OBObject* self, OBSel) {
    OB_REPORT("-[FLBookViewController transitionContentView]", "Unexpected call to transitionContentView");
    return static_cast<FLBookViewController*>(self)->view();
}
}  // namespace

void FLBookViewController::transitionDidFinish(bool) {
    if (!_hidesPageControlsOnOpen) return;
    // Drops an earlier timer, so a transition that finishes twice leaves one pending hide, counted
    // from the later finish.
    cancelPendingHidePageControls();
    // The timer must not keep a closed reader alive, so it holds a weak reference and does nothing
    // if the reader has gone.
    Weak<FLBookViewController> weak(this);
    _hideTimer = OBTimer::scheduledTimerWithTimeInterval_repeats_block(_hidesPageControlsOnOpenDelay, false, [weak](OBTimer*) {
        // By name, so a reader's own hiding (its dimmed chrome) runs.
        if (Ref<FLBookViewController> self = weak.lock()) obSend<void>(self.get(), OB_SEL("hidePageControls:"), static_cast<OBObject*>(nullptr));
    });
}

void FLBookViewController::setTestDriverHook(TestDriverHook hook) { testDriverHook() = std::move(hook); }

// Passing an empty function brings back the removal by class name in close.
void FLBookViewController::setTextIndexRemover(TextIndexRemover remover) { textIndexRemover() = std::move(remover); }

void FLBookViewController::impl_viewDidAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<FLViewController>(), OB_SEL("viewDidAppear:"), animated);
    // The setting is looked at each time the reader appears, so turning the mode on elsewhere
    // takes effect on the next appearance. The hook runs last, after the view and the light
    // observing are set up.
    if (VXTheme::isAutoNightModeEnabled()) enableAutoNightMode();
    if (testDriverHook()) testDriverHook()("bookViewDidAppear:", this);
}

void FLBookViewController::impl_viewWillDisappear(bool animated) {
    obSendSuper<void>(this, obClassOf<FLViewController>(), OB_SEL("viewWillDisappear:"), animated);
    // An off-screen reader neither hides its controls nor follows the light; viewDidAppear starts
    // the observing again.
    cancelPendingHidePageControls();
    disableAutoNightMode();
    if (testDriverHook()) testDriverHook()("bookViewWillDisappear:", this);
}

// --- Automatic night mode ---------------------------------------------------------------------

FLLightLevelController* FLBookViewController::lightLevelController() const {
    // A controller set on this reader wins over the shared one.
    return _lightLevelController ? _lightLevelController.get() : FLLightLevelController::sharedInstance();
}

// The observer has to be removed while the old controller is still in the field, because
// disableAutoNightMode finds it through lightLevelController. Swapping first would leave this
// reader registered with the old one.
void FLBookViewController::setLightLevelController(FLLightLevelController* controller) {
    // Read first, since disabling clears the flag; only a reader that was observing starts again
    // with the new controller.
    const bool observing = _observingLightLevel;
    disableAutoNightMode();
    _lightLevelController = Ref(controller);
    if (observing) enableAutoNightMode();
}

void FLBookViewController::enableAutoNightMode() {
    // The flag keeps this reader registered at most once, however often it appears, and so one
    // removal is enough.
    if (_observingLightLevel) return;
    _observingLightLevel = true;
    Weak<FLBookViewController> weak(this);
    lightLevelController()->addObserver_changeHandler(this, [weak](FLLightLevelController* light) {
        if (Ref<FLBookViewController> self = weak.lock()) self->updateAppearanceFromLightLevelController(light);
    });
}

void FLBookViewController::disableAutoNightMode() {
    if (!_observingLightLevel) return;
    // Tied to the flag, so a call without a matching enable, as in the destructor of a reader
    // never shown, does not reach the light controller.
    _observingLightLevel = false;
    lightLevelController()->removeObserver(this);
}

void FLBookViewController::impl_updateAppearanceFromLightLevelController(FLLightLevelController* light) {
    // Readings are ignored without a sensor or with the mode off, so whatever theme is in force
    // then stays.
    if (!light || !light->sensorAvailable() || !VXTheme::isAutoNightModeEnabled()) return;
    VXTheme* current = theme();
    const bool night = current && current->isNight();
    if (light->isLowLight()) {
        // A reader already on a night theme is left alone and nothing is remembered, so a night
        // theme chosen by hand is not undone when the light returns.
        if (night) return;
        // Remembered before the change. In the dark a white theme is stored here and night is set;
        // when it is light again the white theme comes back. If another day theme was picked
        // meanwhile, the stored one is dropped unused.
        _themeBeforeAutoNight = Ref(current);
        setTheme(VXTheme::themeWithIdentifier(kVXThemeIdentifierNightPageTheme).get());
        return;
    }
    // Only a night theme this mode chose is taken back; one the reader picked stays.
    Ref<VXTheme> before = std::move(_themeBeforeAutoNight);
    if (night && before) setTheme(before.get());
}

// --- Chrome -----------------------------------------------------------------------------------

namespace {
// By name, so a reader's own showing and hiding (its dimmed chrome in pages) runs.
void sendControlsVisible(FLBookViewController* self, bool visible, bool animated) {
    // An empty completion is passed, as callers of this helper do not wait for the change to
    // finish.
    obSend<void>(self, OB_SEL("setControlsVisible:animated:completion:"), visible, animated, std::function<void(bool)>());
}
}  // namespace

void FLBookViewController::impl_setControlsVisible_animated_animations_completion(bool visible, bool animated,
                                                                            std::function<void()> animations,
                                                                            std::function<void(bool)> completion) {
    // An explicit change replaces the automatic hide, which could otherwise take away controls
    // that were only just shown.
    cancelPendingHidePageControls();
    Ref<FLBookViewController> keep(this);
    // The flag changes inside the block, so when animated the status bar and the caller's own
    // changes move in the same animation. The strong reference keeps the reader alive until the
    // block has run.
    auto change = [keep, visible, animations = std::move(animations)] {
        keep->_controlsVisible = visible;
        keep->setNeedsStatusBarAppearanceUpdate();
        if (animations) animations();
    };
    // Both branches report completion: the animated one when the animation ends, the plain one at
    // once with true.
    if (animated) UXView::animateWithDuration_animations_completion(kControlsAnimationDuration, change, completion);
    else {
        change();
        if (completion) completion(true);
    }
    // Each change restarts the wait before saving, so several quick toggles lead to one write
    // holding the last state.
    if (_saveTimer) _saveTimer->invalidate();
    Weak<FLBookViewController> weak(this);
    _saveTimer = OBTimer::scheduledTimerWithTimeInterval_repeats_block(kControlsSaveDelay, false, [weak](OBTimer*) {
        if (Ref<FLBookViewController> self = weak.lock()) self->saveControlsVisibility();
    });
}

void FLBookViewController::saveControlsVisibility() {
    _saveTimer = nullptr;
    // The state is read when the timer fires, not when it was set. A reader kind can answer no
    // here to keep its controls out of the shared setting.
    if (shouldSavePageControlVisibility())
        OBUserDefaults::standardUserDefaults()->setBool(_controlsVisible, kControlsVisibleKey);
}

void FLBookViewController::toggleShowPageControls(OBObject*) {
    // With a preview over the pages the controls stay as they are, since
    // showPreviewForResource_atLocation hid them.
    if (!_previewVisible) sendControlsVisible(this, !_controlsVisible, true);
}

// May be called with no timer pending; clearing the field marks that there is nothing left to
// cancel.
void FLBookViewController::cancelPendingHidePageControls() {
    if (_hideTimer) _hideTimer->invalidate();
    _hideTimer = nullptr;
}

// --- Read aloud -----------------------------------------------------------------------------

void FLBookViewController::registerReaderDefaults() {
    OBUserDefaults::standardUserDefaults()->registerDefaults(OBDictionary{{"FLLeftTapTurnToNext", OBValue(false)}});
}

// Three answers, as for the soundtrack: -1 when the book has no media overlay, 0 when it can be
// read but is silent, 1 while reading.
int64_t FLBookViewController::readAloudState() {
    if (!_book || !_book->hasMediaOverlayElements()) return -1;
    return _reading ? 1 : 0;
}

FLReadAloudEngine* FLBookViewController::readAloudEngine() {
    // Made when first needed, and only for a book that can be read aloud. For any other book the
    // result is null.
    if (!_readAloud && readAloudState() >= 0) _readAloud = FLReadAloudEngine::make(this);
    return _readAloud.get();
}

void FLBookViewController::setReadAloudState(int64_t state) {
    // Stops unsupported books, for which the engine below would be null, and calls that change
    // nothing. So close, which passes 0, does not create an engine for a book that was never read
    // aloud.
    if (readAloudState() < 0 || (state == 1) == _reading) return;
    state == 1 ? readAloudEngine()->start() : readAloudEngine()->stop();
}

void FLBookViewController::stopReadAloudAndReload(bool reload) {
    // Read before the engine stops, to know whether to take up reading again afterwards.
    const bool wasReading = _reading;
    if (_readAloud) {
        _readAloud->stop();
        _readAloud->forgetAudio();
    }
    // The map belongs to the page ranges as they were, so it goes even when there is no engine; a
    // restart then has it prepared afresh.
    dropSmilMap();
    if (reload && wasReading) readAloudEngine()->start();
}

int64_t FLBookViewController::readAloudPageOffset() const {
    // NotFound stands both for having no engine and for an engine with nothing being read.
    const std::optional<int64_t> ordinal = _readAloud ? _readAloud->ordinalBeingRead() : std::nullopt;
    return ordinal.value_or(NotFound);
}

void FLBookViewController::pauseReadAloud() {
    if (_readAloud) _readAloud->pause();
}

void FLBookViewController::resumeReadAloud() {
    if (_readAloud) _readAloud->resume();
}

void FLBookViewController::contentView_didSelectMediaOverlayElement(FLContentViewController*, OBObject* element) {
    // Starts from the tapped element whether or not reading was under way; in a book without media
    // overlays there is no engine and the tap does nothing.
    if (FLReadAloudEngine* engine = readAloudEngine()) engine->startAtElement(element);
}

int64_t FLBookViewController::readAloudStartIndex() { return obSend<int64_t>(this, OB_SEL("_itemIndexForCurrentPage")); }

std::vector<Ref<FLContentViewController>> FLBookViewController::readAloudContentControllers(const std::vector<int64_t>& ordinals) {
    // Only content controllers that exist now are considered; a requested ordinal without one is
    // left out, so the list may be shorter than the request.
    std::vector<Ref<FLContentViewController>> shown;
    for (const auto& [key, controller] : _contentViewControllers)
        if (controller && std::find(ordinals.begin(), ordinals.end(), controller->ordinal()) != ordinals.end())
            shown.push_back(controller);
    // In page order, so the marks go on and off the same way every time.
    std::stable_sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) { return a->ordinal() < b->ordinal(); });
    return shown;
}

void FLBookViewController::readAloudPageHook(FLReadAloudPageHook hook, FLContentViewController* controller) {
    // Static, so each selector is looked up once. The hooks go out by name, which lets a reader
    // kind do the marking while the engine knows only the enumerator.
    static const OBSel install = obSel("_installClickHandlers:"), markup = obSel("_markupDocumentElementForMediaOverlay:"),
                       remove = obSel("_removeClickHandlers:"), clean = obSel("_cleanDocumentElementForMediaOverlay:");
    switch (hook) {
    case FLReadAloudPageHook::InstallClickHandlers: obSend<void>(this, install, controller); break;
    case FLReadAloudPageHook::MarkupDocument: obSend<void>(this, markup, controller); break;
    case FLReadAloudPageHook::RemoveClickHandlers: obSend<void>(this, remove, controller); break;
    case FLReadAloudPageHook::CleanDocument: obSend<void>(this, clean, controller); break;
    }
}

void FLBookViewController::readAloudFocusOnPage(int64_t pageNumber) { obSend<void>(this, OB_SEL("_focusOnPage:"), pageNumber); }

void FLBookViewController::readAloudNextPageHint(bool lift) { obSend<void>(this, OB_SEL("_nextPageHint:"), lift); }

// Keeps the map of one page range. Asking for the same range again costs nothing; another range
// replaces the entries. The reference points into that cache, so it holds only until a different
// range is asked for or the map is dropped.
const OBArray& FLBookViewController::smilMapOnPages(OBRange pages) {
    if (!_smilMap || _smilMap->pages != pages)
        _smilMap = SmilMap{pages, obSend<OBArray>(this, OB_SEL("_prepareSmilMapOn:"), pages)};
    return _smilMap->entries;
}

void FLBookViewController::setTurnState(int64_t state) {
    // Any state but 0 counts as on. The setting lives in the user defaults, so it applies to all
    // books and not just to this one.
    OBUserDefaults::standardUserDefaults()->setBool(state != 0, "ReadAloudAutoTurn");
}

// --- Pagination -------------------------------------------------------------------------------

void FLBookViewController::setPaginationControllerFactory(PaginationFactory factory) {
    paginationFactory() = std::move(factory);
}

bool FLBookViewController::hasPaginationControllerFactory() { return bool(paginationFactory()); }

Ref<OBObject> FLBookViewController::newPaginationControllerByName(DXBookInfo* book) {
    OBClass* pagination = obClassNamed("FLPaginationController");
    static const OBSel make = obSel("newPaginationControllerForBook:");
    // Needs a book, the registered class and its factory method; if one of them is missing the
    // answer is null and the reader goes without page numbers.
    if (!pagination || !book || !obRespondsToSelector(pagination, make)) return nullptr;
    return obSendBoxed(pagination, make, {OBValue(book)}).object();
}

OBObject* FLBookViewController::paginationController() {
    // Made at the first call that finds both a book and a factory. Until then the answer is null,
    // and each later call tries again, so callers have to cope with null. Progress is observed
    // right after the making, and so just once for each controller.
    if (!_paginationController && _book && paginationFactory()) {
        _paginationController = paginationFactory()(_book.get());
        observePaginationProgress();
    }
    return _paginationController.get();
}

void FLBookViewController::observePaginationProgress() {
    if (!_paginationController) return;
    // The observation is held by the reader and its block would otherwise hold the reader, a cycle
    // that the weak reference avoids.
    Weak<FLBookViewController> weak(this);
    _progressObservation = obObserve(_paginationController.get(), "progress", OBKeyValueObservingOptionNew,
                                     [weak](OBObject*, const OBDictionary& change) {
                                         // The number is read at once, because the change
                                         // dictionary is only borrowed for this call and the block
                                         // runs later. The update goes through the main queue,
                                         // since it touches the reader's interface and progress
                                         // may be reported from elsewhere.
                                         const double progress = change[OBKeyValueChangeNewKey].doubleValue();
                                         OBOperationQueue::mainQueue()->addOperationWithBlock([weak, progress] {
                                             if (Ref<FLBookViewController> self = weak.lock())
                                                 self->updatePaginationProgress(progress);
                                         });
                                     });
}

void FLBookViewController::impl_paginationUpdateRequired() {
    static const OBSel takeHistory = obSel("setNavigationHistory:");
    static const OBSel repaginate = obSel("repaginateWithStyle:geometry:");
    OBObject* pagination = paginationController();
    if (!pagination) return;
    // The history is handed over before the new pagination begins. It may be null, for a book that
    // keeps no jump history.
    if (obRespondsToSelector(pagination, takeHistory))
        obSend<void>(pagination, takeHistory, static_cast<OBObject*>(navigationHistory()));
    Ref<OBObject> style = paginationStyle();
    // Without a style there is nothing to lay pages out by, so no pagination starts; the geometry
    // is passed on as it comes, also when null.
    if (style && obRespondsToSelector(pagination, repaginate))
        obSend<void>(pagination, repaginate, style.get(), paginationGeometry().get());
}

std::string FLBookViewController::titleForChapterAtPageNumber(int64_t pageNumber) {
    static const OBSel sel = obSel("titleForChapterAtPageNumber:");
    OBObject* pagination = paginationController();
    // An unknown page, or a pagination that has no chapter titles, gives an empty string.
    if (!isKnownPageNumber(pageNumber) || !obRespondsToSelector(pagination, sel)) return {};
    return obSend<std::string>(pagination, sel, pageNumber);
}

void FLBookViewController::fixupNavigationHistoryForUpsellPageNumber(int64_t pageNumber) {
    static const OBSel keySel = obSel("currentLookupKey");
    const int64_t upsell = upsellOrdinal();
    OBObject* pagination = paginationController();
    // Reads the field and not navigationHistory, so no history is created just to be corrected.
    // Numbers below 1 are no pages, and without a lookup key a page could not be filed.
    if (!_navigationHistory || upsell == NotFound || pageNumber == NotFound || pageNumber < 1 ||
        !obRespondsToSelector(pagination, keySel))
        return;
    const std::string lookupKey = obSend<std::string>(pagination, keySel);
    // Entries for the store page are recognised by its ordinal and get the page number under the
    // key of the current pagination, so numbers filed under other keys are kept apart.
    for (const Ref<FLHistoryEntity>& entry : _navigationHistory->allObjects())
        if (entry->location() && entry->location()->ordinal() == upsell) entry->setPage_forLookupKey(pageNumber, lookupKey);
}

void FLBookViewController::forceReload() {
    // Taken before the reload, after which the pages may no longer know where the reader was.
    Ref<FLLocation> place = currentLocation();
    // Loops over a copy of the map, because reloading may add or drop controllers, which would
    // upset a loop over the map itself. The copy also holds a reference to each controller
    // meanwhile.
    for (auto& [key, controller] : ContentMap(_contentViewControllers))
        if (controller->isContentLoaded()) controller->reload();
    if (place) jumpToLocation_animated(place.get(), false);
}

void FLBookViewController::giveStorePageItsBuyer(FLContentViewController* page) {
    // The page's buy button comes back to this reader's buy:, which passes the wish on to the
    // host. The product profile is set only when the host answers with one.
    sendIfAnswered(page, "setBuyDelegate:", {OBValue(this)});
    OBValue profile = sendIfAnswered(assetViewControllerDelegate().get(), "assetViewControllerProductProfile:", {OBValue(this)});
    if (!profile.isNull()) sendIfAnswered(page, "setProfileFuture:", {profile});
}

FLContentViewController* FLBookViewController::upsellContentViewController() {
    // Once made, the page is kept and returned without asking again whether it is wanted.
    if (_upsellContentViewController || !wantsUpsellPage()) return _upsellContentViewController.get();
    // The sample's store page belongs to the store's own subsystem, found by name.
    OBClass* native = _book->sampleContent().boolValue() ? obClassNamed("FLSampleNativeUpsellViewController") : nullptr;
    // If the registered class turns out not to be a content controller the cast gives null, and
    // the general store page is used as if none were registered.
    Ref<FLContentViewController> page = native ? obCast<FLContentViewController>(native->makeInstance()) : nullptr;
    if (page) giveStorePageItsBuyer(page.get());
    else page = FLUpsellContentViewController::make();
    page->setBook(_book.get());
    // This is the ordinal that upsellOrdinal reports, so the page can be told from the book's
    // documents.
    page->setOrdinal(upsellOrdinal());
    page->setDelegate(this);
    _upsellContentViewController = page;
    return page.get();
}

void FLBookViewController::contentViewController_goToLocation(FLContentViewController*, FLLocation* location) {
    if (!location) return;
    // A page location is an ordinary jump: recorded and animated. Any other location becomes the
    // new resume place, is saved at once and is shown without animation or history entry.
    if (dynamic_cast<FLPageLocation*>(location)) return recordedJumpToLocation_animated(location, true);
    setResumeLocation(location);
    storeReadingLocation(location);
    jumpToLocation_animated(location, false);
}

// The contents take the reader's content section; whatever was popped over the pages goes first.
void FLBookViewController::impl_showTOC(OBObject*) {
    // The reader may be closed while the popover is going away; the weak reference then lets the
    // section change fall through.
    Weak<FLBookViewController> weak(this);
    dismissCurrentPopoverWithCompletion([weak] {
        if (Ref<FLBookViewController> self = weak.lock()) self->setSection_animated(1, true);
    });
}

void FLBookViewController::impl_resume(OBObject*) {
    if (Ref<FLLocation> place = resumeLocation()) jumpToLocation_animated(place.get(), true);
}

bool FLBookViewController::isKnownPageNumber(int64_t pageNumber) const {
    // Pages count from 1: with 10 pages, 1 and 10 are known, 0 and 11 are not. The NotFound test
    // comes first so that the marker for an unknown count is never used as an upper limit.
    return _pageCount != NotFound && pageNumber >= 1 && pageNumber <= _pageCount;
}

Ref<FLLocation> FLBookViewController::pageLocationForPageNumber(int64_t pageNumber) {
    static const OBSel sel = obSel("pageLocationForPageNumber:");
    OBObject* pagination = paginationController();
    // Null until the page count is known, even if the pagination could already answer.
    if (!isKnownPageNumber(pageNumber) || !obRespondsToSelector(pagination, sel)) return nullptr;
    return obSend<Ref<FLLocation>>(pagination, sel, pageNumber);
}

int64_t FLBookViewController::pageNumberForLocation(FLLocation* location) {
    static const OBSel sel = obSel("pageNumberForLocation:");
    OBObject* pagination = paginationController();
    if (!location || !obRespondsToSelector(pagination, sel)) return NotFound;
    // The pagination counts each document's pages, not where in them a place lies.
    Ref<FLLocation> onPage = dynamic_cast<FLPageLocation*>(location) ? nullptr : pageLocationForLocation(location);
    const int64_t page = obSend<int64_t>(pagination, sel, onPage ? onPage.get() : location);
    return isKnownPageNumber(page) ? page : NotFound;
}

std::string FLBookViewController::directoryContent_pageTitleForPageNumber(OBObject*, int64_t pageNumber) {
    // Two fallbacks: an unknown page gives the localized mark for missing data, and a known page
    // without a title gives its number, so page 7 reads 7. The cast matches %lu.
    if (!isKnownPageNumber(pageNumber)) return BEShellLocalizedString("Library_List_Character_For_Missing_Data_For_Table_Index");
    std::string title = pageTitleForPageNumber(pageNumber);
    return title.empty() ? obStringWithFormat("%lu", (unsigned long)pageNumber) : title;
}

int64_t FLBookViewController::directoryContent_pageNumberForLocation(OBObject*, FLLocation* location) {
    return pageNumberForLocation(location);
}

Ref<FLLocation> FLBookViewController::directoryContent_locationForPageNumber(OBObject*, int64_t pageNumber) {
    return pageLocationForPageNumber(pageNumber);
}

// --- Links ------------------------------------------------------------------------------------

void FLBookViewController::setURLPresenter(URLPresenter presenter) { urlPresenter() = std::move(presenter); }

static std::string lowercaseScheme(OBURL* url) {
    std::string scheme = url ? url->scheme().value_or("") : "";
    // Schemes are case-insensitive, so HTTP has to match http. The parameter is unsigned char
    // because tolower is undefined for negative values; a null URL ends up as an empty scheme.
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return scheme;
}

bool FLBookViewController::isWebURL(OBURL* url) {
    const std::string scheme = lowercaseScheme(url);
    return scheme == "http" || scheme == "https";
}

// Mail links can be opened but not previewed, which is why previews ask isWebURL and not this.
bool FLBookViewController::isPresentableURL(OBURL* url) { return isWebURL(url) || lowercaseScheme(url) == "mailto"; }

std::optional<std::string> FLBookViewController::bookPathForURL(OBURL* url) {
    // A link belongs to this book when its scheme is the book scheme, its host is the book's
    // database key and its path names one of the book's documents. Links into another book fail
    // the host test.
    if (!url || !_book || lowercaseScheme(url) != FLBookURLScheme) return std::nullopt;
    if (url->host().value_or("") != _book->databaseKey()) return std::nullopt;
    std::string path = url->path();
    // Document paths have no leading slash, so /text/ch1.xhtml becomes text/ch1.xhtml before the
    // look-up.
    if (!path.empty() && path.front() == '/') path.erase(0, 1);
    if (path.empty() || !_book->documentAtPath(path)) return std::nullopt;
    return path;
}

bool FLBookViewController::isTableOfContentsURL(OBURL* url) {
    // A link with a fragment is not taken for the contents; it goes on to be followed like any
    // other link into the book.
    if (!url || !_book || _book->tocPageHref().isNull()) return false;
    Ref<OBURL> toc = _book->urlForHref(_book->tocPageHref().string());
    return toc && bookPathForURL(url) == bookPathForURL(toc.get()) && !url->fragment();
}

void FLBookViewController::contentViewController_goToURL(FLContentViewController*, OBURL* url) {
    if (!url) return;
    // Asked before the book path, since the contents page is a document of the book too and would
    // otherwise open as a page. What is neither in the book nor presentable is logged and dropped.
    if (isTableOfContentsURL(url)) return showTOC(this);
    if (std::optional<std::string> path = bookPathForURL(url))
        return goToPath_fragment_animated(*path, url->fragment().value_or(""), true);
    if (isPresentableURL(url)) {
        if (urlPresenter()) urlPresenter()(url);
        return;
    }
    bookLog().info("Dropped a link the reader does not open: %s", url->absoluteString());
}

Ref<FLAnchorPathLocation> FLBookViewController::locationForBookPath(const std::string& pathWithFragment) {
    Ref<FLAnchorPathLocation> location = FLAnchorPathLocation::makeWithPath(pathWithFragment);
    // The pages go by ordinals, so the document's ordinal is filled in where the path is known. An
    // unmatched path still gives a location, without an ordinal from here.
    if (Ref<FLDocument> document = documentForLocation(location.get())) location->setOrdinal(document->documentOrdinal());
    return location;
}

void FLBookViewController::impl_goToPath_fragment_animated(const std::string& path, const std::string& fragment,
                                                      bool animated) {
    // The path and fragment are joined again for the look-up: text/ch1.xhtml with note3 gives
    // text/ch1.xhtml#note3. An empty fragment adds no hash sign. The jump is recorded, so the
    // reader can come back.
    recordedJumpToLocation_animated(locationForBookPath(fragment.empty() ? path : path + "#" + fragment).get(), animated);
}

// --- The directory and the table of contents --------------------------------------------------------

void FLBookViewController::impl_directoryContent_didSelectLocation(OBObject*, FLLocation* location) {
    if (!location) return;
    const bool animated = UXView::areAnimationsEnabled();
    // Worked out before the jump, while the question is still about the place the reader is
    // leaving the directory for.
    const bool preview = opensAsPreview(location);
    recordedJumpToLocation_animated(location, animated);
    // Section 0 brings the pages back from the contents, which showTOC opens as section 1. A
    // preview is shown without changing the section.
    if (!preview) setSection_animated(0, animated);
}

Ref<FLLocation> FLBookViewController::locationForChapter(FLNavigationInfo* chapter) {
    // A heading without a link has no place in the book, and null here makes selecting it do
    // nothing.
    if (!chapter || chapter->href().empty()) return nullptr;
    return locationForBookPath(chapter->href());
}

void FLBookViewController::tocViewController_didSelectChapter(OBObject* toc, FLNavigationInfo* chapter) {
    obSend<void>(this, OB_SEL("tocViewController:didSelectChapter:"), toc, chapter);
}

void FLBookViewController::impl_tocViewController_didSelectChapter(OBObject* toc, FLNavigationInfo* chapter) {
    // From here on a chapter is treated like any other place picked in the directory, by selector,
    // so an override of that selection covers chapters too.
    directoryContent_didSelectLocation(toc, locationForChapter(chapter).get());
}

Ref<UXViewController> FLBookViewController::wrappedPreviewForLocation(FLLocation* location) {
    // Made as a preview, apart from the pages the reader is showing.
    Ref<FLContentViewController> content = location ? contentViewControllerForLocation_isPreview(location, true) : nullptr;
    if (!content) return nullptr;
    Ref<UXViewController> wrapper = UXViewController::make();
    // The order is that of view controller containment: the child is added, then its view, and
    // only then is it told that it has moved. The flexible mask makes the page follow the wrapper
    // when the preview changes size.
    wrapper->addChildViewController(content.get());
    content->view()->setFrame(wrapper->view()->bounds());
    content->view()->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    wrapper->view()->addSubview(content->view());
    content->didMoveToParentViewController(wrapper.get());
    return wrapper;
}

Ref<UXViewController> FLBookViewController::tocViewController_previewViewControllerForChapter(OBObject*,
                                                                                          FLNavigationInfo* chapter) {
    return wrappedPreviewForLocation(locationForChapter(chapter).get());
}

Ref<UXViewController> FLBookViewController::tocViewController_previewViewControllerForAnnotation(OBObject*,
                                                                                             DXAnnotation* annotation) {
    return annotation ? wrappedPreviewForLocation(::location(annotation).get()) : nullptr;
}

void FLBookViewController::tocViewController_commitPreviewViewController_forChapter(OBObject*, UXViewController*,
                                                                                   FLNavigationInfo* chapter) {
    // The previewed controller is not reused: committing jumps to the chapter's own location,
    // unanimated as the preview has already filled the view, and records the jump.
    if (Ref<FLLocation> place = locationForChapter(chapter)) recordedJumpToLocation_animated(place.get(), false);
}

void FLBookViewController::tocViewController_commitPreviewViewController_forAnnotation(OBObject*, UXViewController*,
                                                                                      DXAnnotation* annotation) {
    if (Ref<FLLocation> place = annotation ? ::location(annotation) : nullptr) recordedJumpToLocation_animated(place.get(), false);
}

int64_t FLBookViewController::tocViewController_pageNumberForChapter(OBObject*, FLNavigationInfo* chapter) {
    static const OBSel sel = obSel("pageRangeForChapter:");
    if (!chapter) return NotFound;
    OBObject* pagination = paginationController();
    // A pagination that knows chapters has the last word: if its range gives no known page the
    // answer is NotFound, without trying the location. The location is used only where the
    // selector is missing.
    if (pagination && obRespondsToSelector(pagination, sel)) {
        const OBRange range = obUnbox<OBRange>(obSendBoxed(pagination, sel, {OBValue(chapter)}));
        // The range start is unsigned, and its not-found marker may lie beyond the signed range,
        // so large values are caught before the cast.
        const int64_t first = range.location > uint64_t(INT64_MAX) ? NotFound : int64_t(range.location);
        return isKnownPageNumber(first) ? first : NotFound;
    }
    Ref<FLLocation> place = locationForChapter(chapter);
    return place ? pageNumberForLocation(place.get()) : NotFound;
}

std::string FLBookViewController::tocViewController_pageTitleForChapter(OBObject* toc, FLNavigationInfo* chapter) {
    return directoryContent_pageTitleForPageNumber(toc, tocViewController_pageNumberForChapter(toc, chapter));
}

// Tries three sources in turn: the page its place falls on, then the pagination's own range for
// the annotation, then the plain place. The first is skipped for a place that is already a page
// location.
int64_t FLBookViewController::pageNumberForAnnotation(DXAnnotation* annotation) {
    Ref<FLLocation> place = annotation ? ::location(annotation) : nullptr;
    if (!place) return NotFound;
    if (Ref<FLLocation> onPage = dynamic_cast<FLPageLocation*>(place.get()) ? nullptr : pageLocationForLocation(place.get()))
        return pageNumberForLocation(onPage.get());
    static const OBSel rangeSel = obSel("pageRangeForAnnotation:");
    OBObject* pagination = paginationController();
    if (pagination && obRespondsToSelector(pagination, rangeSel)) {
        const OBRange pages = obSend<OBRange>(pagination, rangeSel, static_cast<OBObject*>(annotation));
        // Only the first page counts, so an annotation running from page 8 to 9 is listed under 8.
        // A range without a known page falls through to the last attempt.
        if (pages.location != OBNotFound && isKnownPageNumber(int64_t(pages.location))) return int64_t(pages.location);
    }
    return pageNumberForLocation(place.get());
}

std::string FLBookViewController::tocViewController_pageTitleForAnnotation(OBObject*, DXAnnotation* annotation) {
    const int64_t page = pageNumberForAnnotation(annotation);
    // Unlike a directory page title, an unknown page gives an empty string here and not the mark
    // for missing data.
    if (page == NotFound) return {};
    std::string title = pageTitleForPageNumber(page);
    return title.empty() ? obStringWithFormat("%lu", (unsigned long)page) : title;
}

std::string FLBookViewController::tocViewController_chapterTitleForAnnotation(OBObject*, DXAnnotation* annotation) {
    const int64_t page = pageNumberForAnnotation(annotation);
    return page == NotFound ? std::string() : titleForChapterAtPageNumber(page);
}

std::string FLBookViewController::tocViewControllerTocIdCssRules(OBObject*) {
    return _book ? _book->tocIdCssRules().string() : std::string();
}

Ref<FLLocation> FLBookViewController::impl_tocCurrentLocation() {
    // The place on screen goes first, so the contents mark where the reader is now; the saved
    // place serves while no page is shown.
    Ref<FLLocation> here = currentLocation();
    return here ? here : resumeLocation();
}

// --- Alerts, look-up and the status bar ------------------------------------------------------------

void FLBookViewController::contentViewController_showAlertController_fromRect_animated(FLContentViewController* controller,
                                                                                      UXAlertController* alert,
                                                                                      GFRect rect, bool animated) {
    if (!alert) return;
    // Only a sheet shown as a popover has one to anchor.
    if (UXPopoverPresentationController* popover = alert->popoverPresentationController()) {
        // The rectangle is in the content view's coordinates and is converted to the reader's,
        // where the popover is anchored. Without a loaded content view it is taken as already
        // being in the reader's.
        UXView* from = controller && controller->isViewLoaded() ? controller->view() : view();
        popover->setSourceView(view());
        popover->setSourceRect(from->convertRect_toView(rect, view()));
        popover->setPermittedArrowDirections(UXPopoverArrowDirectionAny);
    }
    // A popover still showing would refuse it: that goes first.
    Ref<FLBookViewController> keep(this);
    // Dismissing may finish later, after the caller has let go of the alert, so the block holds
    // both the alert and the reader.
    Ref<UXAlertController> shown(alert);
    dismissCurrentPopoverWithCompletion(
        [keep, shown, animated] { keep->presentViewController_animated_completion(shown.get(), animated); });
}

void FLBookViewController::showLookupForString_fromView(const std::string& text, UXView* from) {
    // Text of nothing but spaces, tabs and line breaks is not looked up, and the current popover
    // stays as it is.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) return;
    Ref<FLBookViewController> keep(this);
    Ref<UXView> anchor(from);
    dismissCurrentPopoverWithCompletion([keep, text, anchor] {
        Ref<UXLookupViewController> lookup = UXLookupViewController::initWithString_range(text, OBMakeRange(0, 0));
        VXTheme* theme = keep->theme();
        // Dark only when the theme is a night theme and also wants the dictionary themed.
        if (theme && theme->isNight() && theme->shouldThemeDictionary()) lookup->setStyle(UXLookupViewControllerStyleDark);
        keep->showOverlayViewController_fromView_popoverOnPhone_popoverBackgroundColor(
            lookup.get(), anchor ? anchor.get() : keep->view(), false, nullptr);
    });
}

void FLBookViewController::assetViewController_fadeStatusBar(OBObject* controller, bool fade) {
    Ref<OBObject> host = assetViewControllerDelegate();
    // The reader answers this selector itself, so with the reader as its own host the message
    // would come straight back without end.
    if (host.get() != this) sendIfAnswered(host.get(), "assetViewController:fadeStatusBar:", {OBValue(controller), OBValue(fade)});
}

void FLBookViewController::contentViewFailedToLoad_error(FLContentViewController*, OBError* error) {
    contentFailedToLoadWithError(error);
}

void FLBookViewController::contentFailedToLoadWithError(OBError* error) {
    // By selector, so a reader kind can show the failure in its own way; the base only writes it
    // to the log.
    obSend<void>(this, OB_SEL("contentFailedToLoadWithError:"), error);
}

void FLBookViewController::impl_contentFailedToLoadWithError(OBError* error) {
    bookLog().error("a page of the book could not be shown: %s", error ? error->localizedDescription() : std::string("no error given"));
}

// --- Previews and footnotes -------------------------------------------------------------------

Ref<UXColor> FLBookViewController::backgroundColorForLocation(FLLocation* location) {
    // Asks the controllers whose document holds the location, and takes the first colour one of
    // them gives. Controllers without an answer are passed over, and the theme's background serves
    // if none has one.
    static const OBSel sel = obSel("backgroundColorForLocation:");
    for (auto& [key, controller] : _contentViewControllers)
        if (controller->isLocationFromThisDocument(location) && obRespondsToSelector(controller.get(), sel))
            if (Ref<UXColor> color = obSend<Ref<UXColor>>(controller.get(), sel, location)) return color;
    return theme() ? theme()->contentBackgroundColor() : nullptr;
}

void FLBookViewController::showPreviewForResource_atLocation(const OBValue& resource, FLLocation* location) {
    // Null when the resource cannot be previewed; nothing on screen has been touched by then.
    Ref<FLPreviewController> preview = FLPreviewController::previewControllerForResource_atLocation(resource, location);
    if (!preview) return;
    sendControlsVisible(this, false, true);
    // Only one preview is up at a time, so the old one is closed before the new one takes the
    // field.
    if (_preview) _preview->close(this);
    preview->setTheme(theme());
    addChildViewController(preview.get());
    preview->view()->setFrame(view()->bounds());
    if (Ref<UXColor> color = backgroundColorForLocation(location)) preview->view()->setBackgroundColor(color);
    view()->addSubview(preview->view());
    _preview = preview;
    // Set after the old preview was closed, so it stands for the new one. While it is set,
    // toggleShowPageControls does nothing.
    _previewVisible = true;
}

void FLBookViewController::impl_showPreviewForLocation(FLLocation* location) {
    Ref<FLDocument> document = documentForLocation(location);
    Ref<OBURL> url = document && _book ? _book->urlForDocument(document.get()) : nullptr;
    // A location outside the book's documents has no URL, and nothing is shown for it.
    if (!url) return;
    // The anchor becomes the URL's fragment, so a place at note3 in ch1.xhtml previews as
    // ch1.xhtml#note3, while the location is passed along as it was.
    if (auto* anchored = dynamic_cast<FLAnchorLocation*>(location); anchored && !anchored->anchor().empty())
        url = OBURL::URLWithString(url->absoluteString() + "#" + anchored->anchor());
    showPreviewForResource_atLocation(OBValue(url), location);
}

Ref<UXViewController> FLBookViewController::contentViewController_previewViewControllerForURL(FLContentViewController*,
                                                                                            OBURL* url) {
    if (!url) return nullptr;
    if (isTableOfContentsURL(url)) {
        // The book's contents, as the directory shows them.
        return obCast<UXViewController>(flContentsDirectoryPage(this));
    }
    // Tested in the same order as when a link is followed: contents, then the book's documents,
    // then the web. An empty fragment is left off, so the path matches as it stands.
    if (std::optional<std::string> path = bookPathForURL(url)) {
        std::string target = *path;
        if (std::optional<std::string> fragment = url->fragment(); fragment && !fragment->empty()) target += "#" + *fragment;
        return contentViewControllerForLocation_isPreview(locationForBookPath(target).get(), true);
    }
    if (isWebURL(url)) return FLWebContentPreviewController::makeWithURL(url, nullptr);
    return nullptr;
}

Ref<FLFootnoteViewController> FLBookViewController::footnoteViewControllerWithTitle_forNode_withUserStylesheet(
    const std::string& title, OBObject* node, const std::string& userStylesheet) {
    // A node that is not a DOM element casts to null, and the footnote is then made without one.
    Ref<FLFootnoteViewController> footnote = FLFootnoteViewController::makeWithTitle_forNode_withUserStylesheet(
        title, dynamic_cast<DOMElement*>(node), userStylesheet, _book ? _book->baseURL().get() : nullptr);
    footnote->setTheme(theme());
    return footnote;
}

void FLBookViewController::showFootnoteInContentViewController_title_andElement_fromView_withUserStylesheet(
    FLContentViewController*, const std::string& title, OBObject* element, UXView* from, const std::string& userStylesheet) {
    Ref<FLBookViewController> keep(this);
    Ref<OBObject> node(element);
    Ref<UXView> anchor(from);
    // The footnote is made inside the completion, so the field goes on naming the old note until
    // its popover has gone. All that the block needs is held or copied, as it may run after the
    // caller has returned.
    dismissCurrentPopoverWithCompletion([keep, title, node, anchor, userStylesheet] {
        keep->_footnoteController = keep->footnoteViewControllerWithTitle_forNode_withUserStylesheet(title, node.get(),
                                                                                                   userStylesheet);
        VXTheme* theme = keep->theme();
        keep->showOverlayViewController_fromView_popoverOnPhone_popoverBackgroundColor(
            keep->_footnoteController.get(), anchor.get(), true,
            theme ? theme->footnoteBackgroundColor().get() : nullptr);
    });
}

// --- Sharing --------------------------------------------------------------------------------

// Where an annotation starts in the book: its document, then the steps and offset of its CFI (none
// when it has no CFI that reads).
static std::vector<int64_t> bookOrderKey(DXAnnotation* annotation) {
    // A list of numbers that sorts as the book reads: an annotation in document 3 with steps 4, 2,
    // 6 and character offset 15 gives 3, 4, 2, 6, 15. One whose CFI does not parse keeps only the
    // 3, and so sorts before the others of its document.
    std::vector<int64_t> key{annotation->plLocationRangeStart()};
    if (std::optional<FLEpubCFI> cfi = FLEpubCFI::parse(annotation->annotationLocation())) {
        const FLEpubCFIPath start = cfi->startPath();
        for (const FLEpubCFIStep& step : start.steps) key.push_back(step.index);
        if (start.offset) key.push_back(start.offset->character);
    }
    return key;
}

// The annotations as the book has them, those at one place in the order they were made.
static std::vector<Ref<DXAnnotation>> inBookOrder(std::vector<Ref<DXAnnotation>> annotations) {
    std::vector<std::pair<std::vector<int64_t>, Ref<DXAnnotation>>> keyed;
    // The key is read from the annotation in the same call that hands it over. That works because
    // std::move is only a cast: the reference is emptied inside emplace_back, after both arguments
    // are ready.
    for (Ref<DXAnnotation>& annotation : annotations) keyed.emplace_back(bookOrderKey(annotation.get()), std::move(annotation));
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        // Lists compare number by number, so step 2 comes before step 10, which comparing the CFI
        // as text would turn round. Equal keys are decided by the creation date, and equal dates
        // keep the order they came in.
        if (a.first != b.first) return a.first < b.first;
        return a.second->annotationCreationDate().timeIntervalSinceReferenceDate() <
               b.second->annotationCreationDate().timeIntervalSinceReferenceDate();
    });
    std::vector<Ref<DXAnnotation>> ordered;
    for (auto& [key, annotation] : keyed) ordered.push_back(std::move(annotation));
    return ordered;
}

// One item per annotation: its quote, the note written on it, and for an excerpt the book's title.
static OBArray shareItems(DXBookInfo* book, const std::vector<Ref<DXAnnotation>>& annotations, bool excerpt) {
    OBArray items;
    // With nothing marked the book itself is shared, as its title and author; without a book
    // either, the list is empty.
    if (annotations.empty()) {
        if (book) items.push_back(OBValue(FLActionController::shareLineForBook(book)));
        return items;
    }
    // The sorting works on a copy, so the caller's list keeps its order.
    for (const Ref<DXAnnotation>& annotation : inBookOrder(annotations)) {
        // Each part goes on a line of its own: the quote in curly quotation marks, then the note
        // if there is one, then the title for an excerpt.
        std::string text = "\u201C" + annotation->annotationSelectedText() + "\u201D";
        if (const std::string note = annotation->annotationNote(); !note.empty()) text += "\n" + note;
        if (excerpt && book) text += "\n" + book->bookTitle();
        items.push_back(OBValue(text));
    }
    return items;
}

void FLBookViewController::shareAnnotations_fromRect_inView_excerpt_completion(
    const std::vector<Ref<DXAnnotation>>& annotations, GFRect rect, UXView* from, bool excerpt, ShareCompletion completion) {
    Ref<UXActivityViewController> sheet =
        UXActivityViewController::makeWithActivityItems_applicationActivities(shareItems(_book.get(), annotations, excerpt));
    // Passes on only the chosen activity and whether it was completed; the returned items and the
    // error are left out.
    sheet->setCompletionWithItemsHandler([completion](const std::string& type, bool completed, const OBArray&, OBError*) {
        if (completion) completion(type, completed);
    });
    presentActivitySheet_fromRect_inView(sheet.get(), rect, from);
}

void FLBookViewController::presentActivitySheet_fromRect_inView(UXViewController* sheet, GFRect rect, UXView* from) {
    if (!sheet) return;
    // The style is set first, because the popover controller fetched next belongs to that style
    // and is used without a null test.
    sheet->setModalPresentationStyle(UXModalPresentationStylePopover);
    UXPopoverPresentationController* popover = sheet->popoverPresentationController();
    popover->setSourceView(from ? from : view());
    // Measured in the source view set just before, which is the reader's own view when no other
    // was given.
    popover->setSourceRect(rect);
    // Held weakly: the presentation keeps the sheet alive, and the field empties by itself once
    // the sheet is gone.
    _shareSheet = Weak<UXViewController>(sheet);
    Ref<FLBookViewController> keep(this);
    Ref<UXViewController> shown(sheet);
    dismissCurrentPopoverWithCompletion([keep, shown] { keep->presentViewController_animated_completion(shown.get(), true); });
}

FLActionController* FLBookViewController::impl_actionController() {
    // One controller for each reader, so the sheet it opened can be cancelled later. It holds the
    // reader weakly, so the two do not keep each other alive.
    if (!_actionController) _actionController = FLActionController::makeWithBookViewController(this);
    return _actionController.get();
}

void FLBookViewController::contentViewController_shareAnnotation_completion(FLContentViewController* controller,
                                                                           DXAnnotation* annotation,
                                                                           std::function<void(bool)> completion) {
    if (!annotation) return;
    // A location without a DOM range answers a zero rectangle.
    GFRect rect = controller ? controller->rectForAnnotation_visible(annotation, true) : GFRectZero;
    // One annotation is shared as an excerpt, so its text ends with the book's title. The wrapper
    // drops the activity type, as this caller only wants to know whether the share was completed.
    shareAnnotations_fromRect_inView_excerpt_completion(
        {Ref(annotation)}, rect, controller && controller->isViewLoaded() ? controller->view() : view(), true,
        [completion](const std::string&, bool completed) {
            if (completion) completion(completed);
        });
}

// The share items' property keys (each holds its own name) and what the book answers for them.
static OBValue bookProperty(DXBookInfo* book, const std::string& key) {
    // Maps each key to the getter that answers it; built once, as it depends on no particular
    // book.
    static const std::unordered_map<std::string, std::string (DXBookInfo::*)()> strings = {
        {"kDXAssetActivityItemProviderPropertyStoreId", &DXBookInfo::storeId},
        {"kDXAssetActivityItemProviderPropertyTitle", &DXBookInfo::bookTitle},
        {"kDXAssetActivityItemProviderPropertyAuthor", &DXBookInfo::bookAuthor},
        {"kDXAssetActivityItemProviderPropertyLanguage", &DXBookInfo::bookLanguage},
        {"kDXAssetActivityItemProviderPropertyGenre", &DXBookInfo::genre},
        {"kDXAssetActivityItemProviderPropertyEpubId", &DXBookInfo::bookEpubId},
        {"kDXAssetActivityItemProviderPropertyPublisherName", &DXBookInfo::publisherName},
        {"kDXAssetActivityItemProviderPropertyPublisherLocation", &DXBookInfo::publisherLocation},
        {"kDXAssetActivityItemProviderPropertyPublisherYear", &DXBookInfo::publisherYear},
        {"kDXAssetActivityItemProviderPropertyAssetType", &DXBookInfo::assetType},
    };
    if (auto it = strings.find(key); it != strings.end()) {
        std::string value = (book->*(it->second))();
        // An empty string becomes a null value, so a missing author reads as absent and not as an
        // author without a name.
        return value.empty() ? OBValue() : OBValue(value);
    }
    // The store URL is the one key with no getter of its own: it is asked of the store client, and
    // only for a book with a store id. Unknown keys end here as well, with null.
    if (key != "kDXAssetActivityItemProviderPropertyStoreUrl" || book->storeId().empty()) return OBValue();
    Ref<OBURL> url = obCast<OBURL>(sendIfAnswered(storeClient().get(), "bookUrlForStoreId:", {OBValue(book->storeId())}).object());
    return url ? OBValue(url) : OBValue();
}

FLBookViewController::PropertySource FLBookViewController::propertySourceFromBook(DXBookInfo* book) {
    // The returned function holds the book, so it can be used after the reader has closed. Its
    // first argument is not looked at.
    Ref<DXBookInfo> held(book);
    return [held](const std::string&, const std::string& key) {
        // A book deleted from its store, or never in one, answers nothing.
        if (!held || held->isDeleted() || !held->managedObjectContext()) return OBValue();
        return bookProperty(held.get(), key);
    };
}

// --- Annotations ------------------------------------------------------------------------------

int32_t FLBookViewController::defaultHighlightStyle() {
    OBValue stored = OBUserDefaults::standardUserDefaults()->objectForKey(kDefaultHighlightColorKey);
    if (stored.isInteger()) {
        const int64_t style = stored.longLongValue();
        // The test relies on the style constants running without a gap from green to underline. A
        // stored number outside them, or a value that is no integer, gives yellow.
        if (style >= DXAnnotationStyleGreen && style <= DXAnnotationStyleUnderline) return int32_t(style);
    }
    return DXAnnotationStyleYellow;
}

bool FLBookViewController::defaultUnderlineState() {
    OBValue stored = OBUserDefaults::standardUserDefaults()->objectForKey(kDefaultUnderlineStateKey);
    // Only a stored bool counts, so a missing value or one of another type means no underline.
    return stored.isBool() && stored.boolValue();
}

// Adds through the book and then gives the annotation the reader's default colour and underline.
// Bookmarks and the reading place go to the book directly and so get neither. Nothing is saved
// here; that is left to the caller.
Ref<DXAnnotation> FLBookViewController::addAnnotation_location_selectedText_representativeText(
    int32_t type, FLLocation* location, const std::string& selectedText, const std::string& representativeText) {
    if (!location || !_book) return nullptr;
    Ref<DXAnnotation> annotation =
        _book->addAnnotation_location_selectedText_representativeText(type, location, selectedText, representativeText);
    if (!annotation) return nullptr;
    annotation->setAnnotationStyle(defaultHighlightStyle());
    annotation->setAnnotationIsUnderline(defaultUnderlineState());
    return annotation;
}

// Moves an existing annotation to a wider place and replaces its texts together, so place and
// quote stay in step. As with adding, saving is left to the caller.
void FLBookViewController::expandAnnotation_location_selectedText_representativeText(
    DXAnnotation* annotation, FLLocation* location, const std::string& selectedText, const std::string& representativeText) {
    if (!annotation || !location) return;
    ::setLocation(annotation, location);
    annotation->setAnnotationSelectedText(selectedText);
    annotation->setAnnotationRepresentativeText(representativeText);
    annotation->touchModificationDate();
}

int32_t FLBookViewController::annotationPageTheme() { return theme() ? int32_t(theme()->annotationPageTheme()) : 0; }

Ref<DXAnnotationTheme> FLBookViewController::annotationColours(DXAnnotation* annotation) {
    // The colours depend on both the annotation's style and the page theme, so the same highlight
    // may look different on a night page. The annotation must not be null.
    return DXHighlightColorEditorController::p_themeForStyle_pageTheme(annotation->annotationStyle(), annotationPageTheme());
}

void FLBookViewController::contentViewController_showHighlightingMenuForAnnotation(FLContentViewController* controller,
                                                                                  DXAnnotation* annotation) {
    if (!controller || !annotation) return;
    // The earlier editor is hidden while the field still names it, so the notice of its hiding can
    // match it and take it out of its parent.
    if (auto* shown = dynamic_cast<DXAnnotationEditor*>(_colorEditor.get())) shown->hide();
    Ref<DXHighlightColorEditorController> editor = DXHighlightColorEditorController::make();
    editor->setDelegate(this);
    editor->setAnnotation(annotation);
    editor->setPageTheme(annotationPageTheme());
    if (Ref<DXAnnotationTheme> colours = annotationColours(annotation)) editor->setAnnotationTheme(colours.get());
    _colorEditor = editor;
    // Paired with the removal in impl_didHideAnnotationEditor; the field keeps the editor alive in
    // between.
    addChildViewController(editor.get());
    editor->presentFromRect_view(controller->rectForAnnotation(annotation), controller->view());
}

void FLBookViewController::editorController_setTheme_forAnnotation(DXHighlightColorEditorController*,
                                                                   DXAnnotationTheme* colours, DXAnnotation* annotation) {
    const int64_t style = DXHighlightColorEditorController::p_buttonTagForTheme(colours);
    // Style 0 means that the colours belong to none of the editor's buttons, and the annotation
    // then keeps its style.
    if (!annotation || style == 0) return;
    annotation->setAnnotationStyle(int32_t(style));
    annotation->touchModificationDate();
    saveAnnotations();
}

void FLBookViewController::editorController_deleteAnnotation(DXHighlightColorEditorController* editor,
                                                             DXAnnotation* annotation) {
    DXAnnotationProvider* provider = _book ? _book->annotationProvider() : nullptr;
    // Hidden before the deletion, since it is showing the annotation that is about to go. It is
    // hidden also when there turns out to be nothing to delete.
    if (editor) editor->hide();
    if (!annotation || !provider) return;
    provider->deleteAnnotation(annotation);
    saveAnnotations();
}

void FLBookViewController::editorController_editNote(DXHighlightColorEditorController* editor, DXAnnotation* annotation) {
    if (!annotation) return;
    Ref<DXNotePopoverEditorController> note = DXNotePopoverEditorController::make();
    note->setAnnotation(annotation);
    if (editor) note->setAnnotationTheme(editor->annotationTheme());
    // An empty note opens ready for typing, an existing one opens for reading.
    note->setEditsOnLaunch(annotation->annotationNote().empty());
    note->setDelegate(this);
    _noteEditor = note;
    // The note takes the colour editor's place on the page, with the same view and rectangle;
    // without an editor it is anchored to the reader's view with a zero rectangle.
    UXView* anchor = editor && editor->presentationView() ? editor->presentationView() : view();
    note->presentFromRect_view(editor ? editor->presentationRect() : GFRectZero, anchor);
}

Ref<UXViewController> FLBookViewController::fullScreenNoteEditorForAnnotation(DXAnnotation* annotation) {
    // Only builds the editor and sets it up, with the reader as its delegate;
    // showNoteEditorForAnnotation presents it.
    if (!annotation) return nullptr;
    Ref<DXNoteFullscreenEditorController> editor = DXNoteFullscreenEditorController::make();
    editor->setAnnotation(annotation);
    if (Ref<DXAnnotationTheme> colours = annotationColours(annotation)) editor->setAnnotationTheme(colours.get());
    editor->setEditsOnLaunch(annotation->annotationNote().empty());
    editor->setShouldDim(theme() && theme()->shouldInvertContent());
    editor->setHighlightedTextFont(noteEditorHighlightedTextFont());
    editor->setDelegate(this);
    return editor;
}

void FLBookViewController::showNoteEditorForAnnotation(DXAnnotation* annotation) {
    Ref<UXViewController> editor = fullScreenNoteEditorForAnnotation(annotation);
    if (!editor) return;
    _noteEditor = editor;
    Ref<FLBookViewController> keep(this);
    auto present = [keep, editor] { keep->presentViewController_animated_completion(editor.get(), true); };
    // A note popover or sheet still up would refuse the editor: it goes first.
    dismissCurrentPopoverWithCompletion([keep, present] {
        // The second of two steps: the popover has gone by now, and another presented controller,
        // if there is one, is dismissed before the editor goes up. The block is passed as that
        // dismissal's completion, so the editor is not presented over a screen still leaving.
        if (keep->presentedViewController()) keep->dismissViewControllerAnimated_completion(true, present);
        else present();
    });
}

void FLBookViewController::editorController_editedAnnotation_toText(OBObject*, DXAnnotation* annotation,
                                                                    const std::string& text) {
    // Unchanged text is not written back, so opening a note and closing it again neither alters
    // its modification date nor causes a save.
    if (!annotation || annotation->annotationNote() == text) return;
    annotation->setAnnotationNote(text);
    annotation->touchModificationDate();
    saveAnnotations();
}

void FLBookViewController::impl_didHideAnnotationEditor(OBObject* editor) {
    if (!editor) return;
    // Compared by identity, so a late notice from an editor already replaced leaves the current
    // one alone. Clearing the field may free the editor; after that the pointer is only compared,
    // not used.
    if (editor == _colorEditor.get()) {
        _colorEditor->removeFromParentViewController();
        _colorEditor = nullptr;
    }
    if (editor == _noteEditor.get()) _noteEditor = nullptr;
}

Ref<UXFont> FLBookViewController::impl_noteEditorHighlightedTextFont() { return UXFont::systemFontOfSize(16); }

void FLBookViewController::impl_clearSelection() {
    // A copy of the map, as in forceReload, so a controller's answer may change the map during the
    // loop.
    for (auto& [key, controller] : ContentMap(_contentViewControllers)) controller->clearSelection();
}

void FLBookViewController::impl_clearCurrentHighlighting() {
    // Not every content controller has this kind of highlighting, so each is asked first.
    static const OBSel sel = obSel("clearCurrentHighlighting");
    for (auto& [key, controller] : ContentMap(_contentViewControllers))
        if (obRespondsToSelector(controller.get(), sel)) obSend<void>(controller.get(), sel);
}

bool FLBookViewController::impl_hasHighlightedText() {
    for (auto& [key, controller] : ContentMap(_contentViewControllers))
        if (controller->hasHighlightedText()) return true;
    return false;
}

void FLBookViewController::impl_stopPlayingMedia(OBObject* sender) {
    for (auto& [key, controller] : ContentMap(_contentViewControllers))
        if (controller->isPlayingMedia()) controller->stopPlayingMedia(sender);
}

// --- Search -----------------------------------------------------------------------------------

std::string FLBookViewController::cutSearchString(const std::string& query, int64_t limit) {
    // The limit counts UTF-16 units, and a negative one means no limit. Since the text is UTF-8,
    // the cut is turned into a byte offset: an a followed by an emoji is 3 units, and a limit of 2
    // falls inside the emoji and leaves just the a.
    if (limit < 0 || obUTF16Length(query) <= uint64_t(limit)) return query;
    // A cut inside a surrogate pair falls back to the pair's start.
    return query.substr(0, obUTF8Offset(query, uint64_t(limit)));
}

void FLBookViewController::clearSearchResult() {
    // The result is forgotten along with its marks, so the two do not get out of step.
    _searchResult = nullptr;
    for (auto& [key, controller] : ContentMap(_contentViewControllers)) controller->clearSearchLocation();
}

bool FLBookViewController::impl_isLocationOnVisiblePages(FLLocation* location) { return isLocationVisible(location); }

static Ref<FLLocation> locationOfResult(OBObject* result) {
    // A result may be of any class, so it is asked for the property before it is read by key; a
    // value that is no location becomes null.
    if (!result || !obRespondsToSelector(result, OB_SEL("location"))) return nullptr;
    return obCast<FLLocation>(obValueForKey(result, "location").object());
}

void FLBookViewController::searchViewController_revealSearchResult_animated(UXViewController*, OBObject* result,
                                                                           bool animated) {
    if (result) {
        Ref<FLLocation> location = locationOfResult(result);
        // A result already in view is highlighted where it is, without a jump or a history entry,
        // unless the reader kind insists on jumping. A result without a location is still kept and
        // highlighted.
        if (location && (forcesSearchJump() || !isLocationOnVisiblePages(location.get())))
            recordedJumpToLocation_animated(location.get(), animated);
        setSearchResult(result);
        highlightSearchResult(result);
    }
    // The search screen goes away in any case, also when there was no result to show.
    hideOverlayViewController(this);
}

void FLBookViewController::searchViewController_turnToLocation_animated(UXViewController*, FLLocation* location,
                                                                       bool animated) {
    recordedJumpToLocation_animated(location, animated);
    hideOverlayViewController(this);
}

void FLBookViewController::searchForString(const std::string& query) {
    // Cut to the reader's limit before it is stored; impl_showSearch then hands it to the screen.
    // The reader passes itself as sender, so the screen is anchored to the reader's view.
    _searchQuery = cutSearchString(query, searchStringLengthLimit());
    showSearch(this);
}

void FLBookViewController::searchViewController_turnToPageNumber_animated(UXViewController*, int64_t pageNumber,
                                                                         bool animated) {
    if (isKnownPageNumber(pageNumber)) turnToPageNumber_animated(pageNumber, animated);
    hideOverlayViewController(this);
}

void FLBookViewController::impl_searchDidTransitionToSize(UXViewController* search, GFSize) {
    // Laying out all pages again is costly, so it is done only when the search screen says that
    // its size affects them.
    if (sendIfAnswered(search, "sizeChangesRequireBookRepagination").boolValue()) paginationUpdateRequired();
}

UXViewController* FLBookViewController::searchViewController() {
    // The screen is kept once made, with its text and results. A failure is not kept, so a class
    // registered later is found by the next call.
    if (_searchViewController) return _searchViewController.get();
    // The search screen is the table of contents' subsystem's, found by name.
    OBClass* screenClass = obClassNamed("FLSearchViewController");
    Ref<UXViewController> screen = screenClass ? obCast<UXViewController>(screenClass->makeInstance()) : nullptr;
    if (!screen) return nullptr;
    sendIfAnswered(screen.get(), "setSearchDelegate:", {OBValue(this)});
    if (OBObject* pagination = paginationController()) sendIfAnswered(screen.get(), "setPaginationController:", {OBValue(pagination)});
    // The book goes to the screen's search engine when it shows one.
    Ref<OBObject> engine = sendIfAnswered(screen.get(), "searchController").object();
    // A screen without a search engine of its own takes the book itself.
    sendIfAnswered(engine ? engine.get() : screen.get(), "setBook:", {OBValue(_book)});
    _searchViewController = screen;
    return screen.get();
}

void FLBookViewController::impl_showSearch(OBObject* sender) {
    UXViewController* screen = searchViewController();
    if (!screen) {
        bookLog().info("No search screen is registered");
        return;
    }
    // With no query stored, the screen keeps the text it had.
    if (!_searchQuery.empty()) sendIfAnswered(screen, "setSearchString:", {OBValue(_searchQuery)});
    showOverlayFromSender(screen, sender, false);
}

void FLBookViewController::showNamedPopover(std::string_view className, OBObject* sender) {
    // A reference to the slot in the map, which is created empty for a new name. What is made
    // below is therefore kept and reused, while a slot left empty is tried again next time.
    Ref<UXViewController>& popover = _namedPopovers[std::string(className)];
    if (!popover) {
        OBClass* cls = obClassNamed(className);
        popover = cls ? obCast<UXViewController>(cls->makeInstance()) : nullptr;
    }
    if (!popover) {
        bookLog().info("No %s is registered", std::string(className));
        return;
    }
    // A slider or two: on a phone too a popover by its button, not a screen of its own over the page.
    showOverlayFromSender(popover.get(), sender, true);
}

void FLBookViewController::showOverlayFromSender(UXViewController* controller, OBObject* sender, bool popoverOnPhone) {
    sendIfAnswered(controller, "setTheme:", {OBValue(theme())});
    UXColor* background = theme() ? theme()->popoverBackgroundColor().get() : nullptr;
    Ref<UXViewController> shown(controller);
    Ref<OBObject> from(sender);
    Ref<FLBookViewController> keep(this);
    dismissCurrentPopoverWithCompletion([keep, shown, from, popoverOnPhone, background = Ref<UXColor>(background)] {
        // A bar item anchors the popover itself. A view does so only while it is in a window, as
        // one off screen has no place to point at; any other sender falls back to the reader's
        // view.
        if (auto* item = dynamic_cast<UXBarButtonItem*>(from.get()))
            return keep->showOverlayViewController_fromItem_popoverOnPhone_passthroughViews_popoverBackgroundColor(
                shown.get(), item, popoverOnPhone, {}, background.get());
        auto* anchor = dynamic_cast<UXView*>(from.get());
        keep->showOverlayViewController_fromView_popoverOnPhone_popoverBackgroundColor(
            shown.get(), anchor && anchor->window() ? anchor : keep->view(), popoverOnPhone, background.get());
    });
}

void FLBookViewController::impl_showLibrary(OBObject*) {
    static const OBSel requestClose = obSel("assetViewController:requestClose:");
    Ref<FLBookViewController> keep(this);
    dismissCurrentPopoverWithCompletion([keep] {
        Ref<OBObject> host = keep->assetViewControllerDelegate();
        // The host closes the reader where it can, since it also has to bring back what lay
        // behind. Without a host that answers, the reader closes itself.
        if (host && obRespondsToSelector(host.get(), requestClose))
            obSendBoxed(host.get(), requestClose, {OBValue(keep.get()), OBValue(true)});
        else keep->close(true);
    });
}

// The protocols through which the directory, the table of contents, the search screen, the store's end page
// and the book opener (all of later subsystems) reach the reader, with the types the reader answers them in.
static void registerReaderProtocols(OBRegistry& r) {
    // Each signature has to agree with the method registered under the same selector in
    // obRegister, as calls by name are made with these types. Required selectors may be sent
    // without asking; optional ones are asked for first.
    r.protocol("FLDirectoryContentDelegate")
        .required<Ref<UXViewController>(OBObject*, FLLocation*)>("directoryContent:previewViewControllerForLocation:")
        .required<void(OBObject*, UXViewController*, FLLocation*)>("directoryContent:wantsToCommitPreviewController:forLocation:")
        .required<void(OBObject*, FLLocation*)>("directoryContent:didSelectLocation:")
        .required<int64_t(OBObject*, FLLocation*)>("directoryContent:pageNumberForLocation:")
        .required<Ref<FLLocation>(OBObject*, int64_t)>("directoryContent:locationForPageNumber:")
        .optional<std::string(OBObject*, int64_t)>("directoryContent:pageTitleForPageNumber:");
    // Builds on the directory protocol, so the contents screen can also use its selectors for
    // locations and page numbers.
    r.protocol("FLTOCViewControllerDelegate")
        .inherits("FLDirectoryContentDelegate")
        .optional<void(OBObject*, FLNavigationInfo*)>("tocViewController:didSelectChapter:")
        .optional<Ref<UXViewController>(OBObject*, FLNavigationInfo*)>("tocViewController:previewViewControllerForChapter:")
        .optional<Ref<UXViewController>(OBObject*, DXAnnotation*)>("tocViewController:previewViewControllerForAnnotation:")
        .optional<void(OBObject*, UXViewController*, FLNavigationInfo*)>("tocViewController:commitPreviewViewController:forChapter:")
        .optional<void(OBObject*, UXViewController*, DXAnnotation*)>("tocViewController:commitPreviewViewController:forAnnotation:")
        .optional<std::string(OBObject*, FLNavigationInfo*)>("tocViewController:pageTitleForChapter:")
        .optional<std::string(OBObject*, DXAnnotation*)>("tocViewController:pageTitleForAnnotation:")
        .optional<std::string(OBObject*, DXAnnotation*)>("tocViewController:chapterTitleForAnnotation:")
        .optional<int64_t(OBObject*, DXAnnotation*)>("tocViewController:pageNumberForAnnotation:")
        .optional<int64_t(OBObject*, FLNavigationInfo*)>("tocViewController:pageNumberForChapter:")
        .optional<std::string(OBObject*)>("tocViewControllerTocIdCssRules:")
        .optional<Ref<FLLocation>(OBObject*)>("tocViewControllerCurrentLocation:");
    // All of these are required, so a new entry here needs a registered answer in every class that
    // adopts the protocol.
    r.protocol("FLSearchViewControllerDelegate")
        .required<void(UXViewController*, GFSize)>("searchViewController:willTransitionToSize:")
        .required<void(UXViewController*, GFSize)>("searchViewController:didTransitionToSize:")
        .required<void(UXViewController*, OBObject*, bool)>("searchViewController:revealSearchResult:animated:")
        .required<void(UXViewController*, int64_t, bool)>("searchViewController:turnToPageNumber:animated:")
        .required<void(UXViewController*, FLLocation*, bool)>("searchViewController:turnToLocation:animated:")
        .required<Ref<UXViewController>(UXViewController*, FLLocation*)>("searchViewController:previewViewControllerForLocation:")
        .required<Ref<UXViewController>(UXViewController*, int64_t)>("searchViewController:previewViewControllerForPageNumber:");
    r.protocol("FLUpsellBuyDelegate").required<void(OBObject*)>("buy:");
    r.protocol("FLBookOpenTransitioning")
        .required<UXView*()>("transitionContentView")
        .optional<bool()>("transitionRightToLeft");
}

void FLBookViewController::obRegister(OBRegistry& r) {
    using C = FLBookViewController;
    // The protocols are registered before the class that adopts them is defined.
    registerReaderProtocols(r);
    // Where a public method sends its own selector, as with storeChangedNotification:, it is the
    // impl_ method that must be registered. Registering the sending method would make it call
    // itself without end. The super sends in the impl_ methods go to FLViewController, the
    // superclass named here.
    r.def<C, FLViewController>("FLBookViewController")
        .adopts("FLContentViewControllerDelegate")
        .adopts("DXHighlightColorEditorControllerDelegate")
        .adopts("DXAssetViewController")
        .adopts("FLBookOpenTransitioning")
        .adopts("FLUpsellBuyDelegate")
        .adopts("FLSearchViewControllerDelegate")
        .adopts("FLTOCViewControllerDelegate")
        .adopts("DXAnnotationEditorDelegate")
        .exposed("buy:", &C::buy)
        .exposed("wantsUpsellPage", &C::wantsUpsellPage)
        .exposed("selectionHighlightType", &C::selectionHighlightType)
        .dispatched("vx_themeDidChange", &C::impl_themeDidChange)
        .dispatched("willShowAnnotationEditor:", &C::impl_willShowAnnotationEditor)
        .dispatched("didHideAnnotationEditor:", &C::impl_didHideAnnotationEditor)
        .dispatched("willHideAnnotationEditor:", &C::impl_willHideAnnotationEditor)
        .exposed("initWithBook:", &C::initWithBook)
        .exposed("documentForLocation:", &C::documentForLocation)
        .exposed("setControlsVisible:animated:completion:", &C::setControlsVisible_animated_completion)
        .dispatched("setControlsVisible:animated:animations:completion:",
                    &C::impl_setControlsVisible_animated_animations_completion)
        .exposed("shareAnnotations:fromRect:inView:excerpt:completion:",
                 &C::shareAnnotations_fromRect_inView_excerpt_completion)
        .exposed("contentViewController:shareAnnotation:completion:", &C::contentViewController_shareAnnotation_completion)
        .exposed("showPreviewForResource:atLocation:", &C::showPreviewForResource_atLocation)
        .dispatched("noteEditorHighlightedTextFont", &C::impl_noteEditorHighlightedTextFont)
        .dispatched("clearSelection", &C::impl_clearSelection)
        .dispatched("clearCurrentHighlighting", &C::impl_clearCurrentHighlighting)
        .dispatched("hasHighlightedText", &C::impl_hasHighlightedText)
        .dispatched("stopPlayingMedia:", &C::impl_stopPlayingMedia)
        .classMethod("propertySourceFromBook:", &C::propertySourceFromBook)
        .dispatched("directoryContent:didSelectLocation:", &C::impl_directoryContent_didSelectLocation)
        .exposed("directoryContent:previewViewControllerForLocation:", &C::directoryContent_previewViewControllerForLocation)
        .exposed("directoryContent:wantsToCommitPreviewController:forLocation:",
                 &C::directoryContent_wantsToCommitPreviewController_forLocation)
        .dispatched("tocViewController:didSelectChapter:", &C::impl_tocViewController_didSelectChapter)
        .exposed("tocViewController:previewViewControllerForChapter:", &C::tocViewController_previewViewControllerForChapter)
        .exposed("tocViewController:previewViewControllerForAnnotation:",
                 &C::tocViewController_previewViewControllerForAnnotation)
        .exposed("tocViewController:commitPreviewViewController:forChapter:",
                 &C::tocViewController_commitPreviewViewController_forChapter)
        .exposed("tocViewController:commitPreviewViewController:forAnnotation:",
                 &C::tocViewController_commitPreviewViewController_forAnnotation)
        .exposed("tocViewController:pageTitleForChapter:", &C::tocViewController_pageTitleForChapter)
        .exposed("tocViewController:pageTitleForAnnotation:", &C::tocViewController_pageTitleForAnnotation)
        .exposed("tocViewController:chapterTitleForAnnotation:", &C::tocViewController_chapterTitleForAnnotation)
        .exposed("tocViewController:pageNumberForAnnotation:", &C::tocViewController_pageNumberForAnnotation)
        .exposed("tocViewController:pageNumberForChapter:", &C::tocViewController_pageNumberForChapter)
        .exposed("tocViewControllerTocIdCssRules:", &C::tocViewControllerTocIdCssRules)
        .exposed("tocViewControllerCurrentLocation:", &C::tocViewControllerCurrentLocation)
        .dispatched("tocCurrentLocation", &C::impl_tocCurrentLocation)
        .dispatched("showLibrary:", &C::impl_showLibrary)
        .dispatched("restoreSavedLocation", &C::impl_restoreSavedLocation)
        .dispatched("storeChangedNotification:", &C::impl_storeChangedNotification)
        .dispatched("signalBookContentDidLoad:", &C::impl_signalBookContentDidLoad)
        .exposed("applicationDidEnterBackground:", &C::applicationDidEnterBackground)
        .property("location", &C::location, &C::setLocation)
        .property("resumeLocation", &C::resumeLocation, &C::setResumeLocation)
        .property("pageNavigationViewController", &C::pageNavigationViewController, &C::setPageNavigationViewController)
        .exposed("navigationHistory", &C::navigationHistory)
        .dispatched("actionController", &C::impl_actionController)
        .exposed("paginationController", &C::paginationController)
        .exposed("createPaginationControllerIfNeeded", &C::createPaginationControllerIfNeeded)
        .exposed("pageProgressionDirection", &C::pageProgressionDirection)
        .dispatched("hasSpreadPages", &C::impl_no)
        .dispatched("isLocationVisible:", &C::impl_isLocationVisible)
        .exposed("contentViewControllerForLocation:", &C::contentViewControllerForLocation)
        .property("trackState", &C::trackState, &C::setTrackState)
        .dispatched("currentSoundtrack", &C::impl_noSoundtrack)
        .dispatched("_prepareSmilMapOn:", &C::impl_prepareSmilMapOn)
        .dispatched("_itemIndexForCurrentPage", &C::impl_itemIndexForCurrentPage)
        .dispatched("_installClickHandlers:", &C::impl_contentHook)
        .dispatched("_removeClickHandlers:", &C::impl_contentHook)
        .dispatched("_markupDocumentElementForMediaOverlay:", &C::impl_contentHook)
        .dispatched("_cleanDocumentElementForMediaOverlay:", &C::impl_contentHook)
        .dispatched("_isManualCurlInProgress", &C::impl_no)
        .dispatched("_focusOnPage:", &C::impl_focusOnPage)
        .dispatched("_isFocusedOnSecondPageOfSpread", &C::impl_no)
        .dispatched("_nextPageHint:", &C::impl_nextPageHint)
        .dispatched("showSearch:", &C::impl_showSearch)
        .dispatched("showBrightness:", &C::impl_showBrightness)
        .dispatched("_updateAppearanceFromLightLevelController:", &C::impl_updateAppearanceFromLightLevelController)
        .exposed("_enableAutoNightMode", &C::enableAutoNightMode)
        .exposed("_disableAutoNightMode", &C::disableAutoNightMode)
        .dispatched("showAudio:", &C::impl_showAudio)
        .exposed("searchViewController", &C::searchViewController)
        .exposed("searchViewController:turnToPageNumber:animated:", &C::searchViewController_turnToPageNumber_animated)
        .exposed("searchViewController:previewViewControllerForLocation:",
                 &C::searchViewController_previewViewControllerForLocation)
        .exposed("searchViewController:previewViewControllerForPageNumber:",
                 &C::searchViewController_previewViewControllerForPageNumber)
        .dispatched("searchViewController:willTransitionToSize:", &C::impl_searchWillTransitionToSize)
        .dispatched("searchViewController:didTransitionToSize:", &C::impl_searchDidTransitionToSize)
        .exposed("contentViewController:showAlertController:fromRect:animated:",
                 &C::contentViewController_showAlertController_fromRect_animated)
        .exposed("showLookupForString:fromView:", &C::showLookupForString_fromView)
        .exposed("assetViewController:fadeStatusBar:", &C::assetViewController_fadeStatusBar)
        .exposed("contentViewFailedToLoad:error:", &C::contentViewFailedToLoad_error)
        .dispatched("contentFailedToLoadWithError:", &C::impl_contentFailedToLoadWithError)
        .property("section", &C::section, &C::setSection)
        .property("hidesPageControlsOnOpen", &C::hidesPageControlsOnOpen, &C::setHidesPageControlsOnOpen)
        .property("hidesPageControlsOnOpenDelay", &C::hidesPageControlsOnOpenDelay, &C::setHidesPageControlsOnOpenDelay)
        .exposed("open:", &C::open)
        .exposed("openToLocation:animated:", &C::openToLocation_animated)
        .exposed("close:", &C::close)
        .exposed("saveState", &C::saveState)
        .exposed("assetViewControllerUpdateToolbars", &C::assetViewControllerUpdateToolbars)
        .exposed("assetViewControllerWhitePointAdaptivityStyle", &C::assetViewControllerWhitePointAdaptivityStyle)
        .exposed("assetBookType", &C::assetBookType)
        .exposed("assetViewControllerDelegate", &C::assetViewControllerDelegate)
        .exposed("setAssetViewControllerDelegate:", &C::setAssetViewControllerDelegate)
        .exposed("contentOpenAnimator", &C::contentOpenAnimator)
        .exposed("setContentOpenAnimator:", &C::setContentOpenAnimator)
        .function("transitionContentView", &baseTransitionContentView)
        .exposed("transitionRightToLeft", &C::transitionRightToLeft)
        .exposed("transitionDidFinish:", &C::transitionDidFinish)
        .exposed("controlsVisible", &C::controlsVisible)
        .dispatched("setControlsVisible:", &C::impl_setControlsVisible)
        .dispatched("setControlsVisible:animated:", &C::impl_setControlsVisible_animated)
        .exposed("toggleShowPageControls:", &C::toggleShowPageControls)
        .exposed("hidePageControls:", &C::hidePageControls)
        .exposed("cancelPendingHidePageControls", &C::cancelPendingHidePageControls)
        .exposed("readAloudState", &C::readAloudState)
        .exposed("setReadAloudState:", &C::setReadAloudState)
        .exposed("setTurnState:", &C::setTurnState)
        .exposed("stopReadAloudAndReload:", &C::stopReadAloudAndReload)
        .exposed("pauseReadAloud", &C::pauseReadAloud)
        .exposed("resumeReadAloud", &C::resumeReadAloud)
        .exposed("contentView:didSelectMediaOverlayElement:", &C::contentView_didSelectMediaOverlayElement)
        .exposed("playCurrentSoundtrack", &C::playCurrentSoundtrack)
        .exposed("stopSoundtrack", &C::stopSoundtrack)
        .exposed("stopSoundtrackAndReload:", &C::stopSoundtrackAndReload)
        .method<OBArray(OBObject*, OBRange)>("smilMapOnPages:", [](OBObject* self, OBRange pages) {
            // The declared result is an array by value, so callers through the runtime get their
            // own copy and do not depend on the cached range staying the same.
            return static_cast<C*>(self)->smilMapOnPages(pages);
        })
        .ivar("_isReading", &C::_reading)
        .dispatched("setSection:animated:", &C::impl_setSection_animated)
        .dispatched("viewDidAppear:", &C::impl_viewDidAppear)
        .dispatched("viewWillDisappear:", &C::impl_viewWillDisappear)
        .dispatched("prefersStatusBarHidden", &C::impl_prefersStatusBarHidden)
        .dispatched("shouldSavePageControlVisibility", &C::impl_yes)
        .dispatched("forcesSearchJump", &C::impl_no)
        .dispatched("contentViewControllerForLocation:isPreview:", &C::impl_contentViewControllerForLocation_isPreview)
        .exposed("contentViewController:previewViewControllerForURL:", &C::contentViewController_previewViewControllerForURL)
        .exposed("footnoteViewControllerWithTitle:forNode:withUserStylesheet:",
                 &C::footnoteViewControllerWithTitle_forNode_withUserStylesheet)
        .exposed("showFootnoteInContentViewController:title:andElement:fromView:withUserStylesheet:",
                 &C::showFootnoteInContentViewController_title_andElement_fromView_withUserStylesheet)
        .exposed("footnoteController", &C::footnoteController)
        .exposed("isAnnotationSharingSupportedForContentViewController:", &C::isAnnotationSharingSupportedForContentViewController)
        .dispatched("isLocationOnVisiblePages:", &C::impl_isLocationOnVisiblePages)
        .dispatched("pageLocationForLocation:", &C::impl_pageLocationForLocation)
        .dispatched("highlightSearchResult:", &C::impl_highlightSearchResult)
        .exposed("searchResult", &C::searchResult)
        .exposed("setSearchResult:", &C::setSearchResult)
        .exposed("clearSearchResult", &C::clearSearchResult)
        .exposed("searchViewController:revealSearchResult:animated:", &C::searchViewController_revealSearchResult_animated)
        .exposed("searchViewController:turnToLocation:animated:", &C::searchViewController_turnToLocation_animated)
        .property("pageCount", &C::pageCount, &C::setPageCount)
        .exposed("book", &C::book)
        .dispatched("setBook:", &C::impl_setBook)
        .exposed("asset", &C::asset)
        .exposed("savableLocation", &C::savableLocation)
        .exposed("upsellOrdinal", &C::upsellOrdinal)
        .exposed("upsellPageNumber", &C::upsellPageNumber)
        .exposed("preloadContentController:highPriority:", &C::preloadContentController_highPriority)
        .exposed("cancelPreloadForContent:", &C::cancelPreloadForContent)
        .exposed("contentDidFinish:", &C::contentDidFinish)
        .dispatched("contentViewReady:", &C::impl_contentViewReady)
        .exposed("recordedJumpToLocation:animated:", &C::recordedJumpToLocation_animated)
        .exposed("jumpBackAnimated:", &C::jumpBackAnimated)
        .exposed("jumpAheadAnimated:", &C::jumpAheadAnimated)
        .exposed("pageLocationForPageNumber:", &C::pageLocationForPageNumber)
        .exposed("directoryContent:pageTitleForPageNumber:", &C::directoryContent_pageTitleForPageNumber)
        .exposed("directoryContent:pageNumberForLocation:", &C::directoryContent_pageNumberForLocation)
        .exposed("directoryContent:locationForPageNumber:", &C::directoryContent_locationForPageNumber)
        .exposed("contentViewController:goToURL:", &C::contentViewController_goToURL)
        .dispatched("goToPath:fragment:animated:", &C::impl_goToPath_fragment_animated)
        .exposed("addAnnotation:location:selectedText:representativeText:",
                 &C::addAnnotation_location_selectedText_representativeText)
        .exposed("searchForString:", &C::searchForString)
        .exposed("fullScreenNoteEditorForAnnotation:", &C::fullScreenNoteEditorForAnnotation)
        .exposed("showNoteEditorForAnnotation:", &C::showNoteEditorForAnnotation)
        .exposed("contentViewController:showNoteForAnnotation:", &C::contentViewController_showNoteForAnnotation)
        .exposed("noteEditor", &C::noteEditor)
        .exposed("editorController:setTheme:forAnnotation:", &C::editorController_setTheme_forAnnotation)
        .exposed("editorController:deleteAnnotation:", &C::editorController_deleteAnnotation)
        .exposed("editorController:editNote:", &C::editorController_editNote)
        .exposed("editorController:showEditMenuForAnnotation:", &C::editorController_showEditMenuForAnnotation)
        .exposed("editorController:editedAnnotation:toText:", &C::editorController_editedAnnotation_toText)
        .exposed("expandAnnotation:location:selectedText:representativeText:",
                 &C::expandAnnotation_location_selectedText_representativeText)
        .exposed("contentViewController:showHighlightingMenuForAnnotation:",
                 &C::contentViewController_showHighlightingMenuForAnnotation)
        .exposed("pageBookmarksFRC", &C::pageBookmarksFRC)
        .exposed("visiblePageBookmarks", &C::visiblePageBookmarks)
        .dispatched("bookmarkPage:", &C::impl_bookmarkPage)
        .dispatched("unbookmarkPage:", &C::impl_unbookmarkPage)
        .exposed("toggleBookmark:", &C::toggleBookmark)
        .dispatched("toggleControls:", &C::impl_toggleControls)
        .dispatched("paginationUpdateRequired", &C::impl_paginationUpdateRequired)
        .dispatched("paginationStyle", &C::impl_none)
        .dispatched("paginationGeometry", &C::impl_none)
        .exposed("titleForChapterAtPageNumber:", &C::titleForChapterAtPageNumber)
        .exposed("fixupNavigationHistoryForUpsellPageNumber:", &C::fixupNavigationHistoryForUpsellPageNumber)
        .exposed("forceReload", &C::forceReload)
        .dispatched("pageTitleForPageNumber:", &C::impl_pageTitleForPageNumber)
        .dispatched("showTOC:", &C::impl_showTOC)
        .dispatched("searchStringLengthLimit", &C::impl_searchStringLengthLimit)
        .dispatched("currentLocation", &C::impl_currentLocation)
        .dispatched("currentPages", &C::impl_currentPages)
        .dispatched("turnToPageNumber:animated:", &C::impl_turnToPageNumber_animated)
        .dispatched("didChangeLocation", &C::impl_didChangeLocation)
        .dispatched("scrub:", &C::impl_scrub)
        .dispatched("resume:", &C::impl_resume)
        .exposed("upsellContentViewController", &C::upsellContentViewController)
        .exposed("contentViewController:goToLocation:", &C::contentViewController_goToLocation)
        .dispatched("updatePaginationProgress:", &C::impl_updatePaginationProgress)
        .exposed("scrubValueChanged:", &C::scrubValueChanged)
        .dispatched("turnPages:animated:", &C::impl_turnPages_animated)
        .dispatched("recordJumpLocation:", &C::impl_recordJumpLocation)
        .dispatched("jumpToLocation:animated:", &C::impl_jumpToLocation_animated)
        .dispatched("showPreviewForLocation:", &C::impl_showPreviewForLocation);
}
