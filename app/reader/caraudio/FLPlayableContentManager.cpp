/*
 * Builds a browse tree of the local audiobooks, publishes it to the car's content manager and
 * answers the car's questions by index path. A reload signal goes through a coalescing block to a
 * background library context, where the whole tree is built anew, and publish then swaps it in on
 * the serial queue _sync. Requests read a copy of the published list, so a path is resolved
 * against one tree even if another is published meanwhile. Library monitors signal further reloads
 * when audiobooks or collections change. Playback requests resolve an entry first and then open
 * its book on the main queue through FLCarBookOpener.
 */
#include "FLPlayableContentManager.h"

#include "FLCarBookOpener.h"
#include "OBMediaItem+FLDashcastAdditions.h"

#include "app/library/booksviews/BCCoverCache+FLLibraryAsset.h"
#include "app/reader/audiobook/DXAudiobookChapterSegment.h"
#include "app/reader/audiobook/DXAudiobookHelper.h"
#include "app/reader/bookmodel/FLAudioLocation.h"
#include "app/reader/registry/DXPlugin.h"
#include "app/reader/registry/DXPluginRegistry.h"
#include "app/reader/registry/engine/DXAssetEngineKeys.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBError.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringCompare.h"
#include "platform/core/OBStringFormat.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/dispatch/OBThread.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/fllibrary/FLCollection.h"
#include "platform/frameworks/fllibrary/FLCollectionProvider.h"
#include "platform/frameworks/fllibrary/FLLibrary+Audiobooks.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/vxcommoncore/BCBookCoverSource.h"
#include "platform/frameworks/vxcommoncore/BCCoverCache.h"
#include "platform/frameworks/vxcommoncore/VXAssertionHandler.h"
#include "platform/frameworks/vxcommoncore/VXCoalescingCallBlock.h"
#include "platform/frameworks/vxcommoncore/VXManagedObjectIDMonitor.h"
#include "platform/media/OBMediaArtworkCatalog.h"
#include "platform/media/OBMediaControlServer.h"
#include "platform/media/OBMediaItem.h"
#include "platform/persist/OBCompoundPredicate.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBPredicate.h"
#include "platform/persist/OBSortDescriptor.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(FLPlayableContentManager);

namespace {

const OBLog& carLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("reader", "caraudio");
    return *log;
}

// Strings are looked up through the bundle of this class, so the keys must exist in its table.
std::string localized(std::string_view key) { return OBBundle::localizedStringForClass(obClassOf<FLPlayableContentManager>(), key); }

// The underlying error goes into the info only when there is one, so readers of the key never meet
// a null value.
Ref<OBError> carError(int64_t code, Ref<OBError> underlying = nullptr) {
    OBDictionary info;
    if (underlying) info.set(std::string(OBUnderlyingErrorKey), OBValue(Ref<OBObject>(underlying)));
    return OBError::make(std::string(FLPlayableContentManagerErrorDomain), code, std::move(info));
}

void assertionFailure(const char* function, const std::string& what) {
    VXAssertionHandler::currentHandler()->handleFailureInFunction_file_lineNumber_description(function, __FILE__, __LINE__, what);
}

using Books = std::vector<Ref<FLLibraryAsset>>;
using Sort = std::function<bool(FLLibraryAsset*, FLLibraryAsset*)>;

// The shared base of the book fetches here: also narrows the set and may be null, and an empty
// sort leaves the order to the store.
Books fetchLocalAudiobooks(OBManagedObjectContext* context, Ref<OBPredicate> also, std::vector<Ref<OBSortDescriptor>> sort,
                           Ref<OBError>* error) {
    return localAudioBooksMatching_sortedBy_context_error(also, std::move(sort), context, error);
}

// Sorted in memory: the store orders by plain value, the car by the locale-aware comparisons.
Books sortedLocalAudiobooks(OBManagedObjectContext* context, Ref<OBPredicate> also, const Sort& before, Ref<OBError>* error) {
    Books books = fetchLocalAudiobooks(context, std::move(also), {}, error);
    // Stable, so books that compare equal keep the order in which the fetch returned them.
    std::stable_sort(books.begin(), books.end(), [&](const Ref<FLLibraryAsset>& a, const Ref<FLLibraryAsset>& b) { return before(a.get(), b.get()); });
    return books;
}

bool standardBefore(const std::string& a, const std::string& b) { return obLocalizedStandardCompare(a, b) == OBOrderedAscending; }

bool byTitle(FLLibraryAsset* a, FLLibraryAsset* b) { return standardBefore(a->sortTitle(), b->sortTitle()); }

// Titles decide only between books whose authors compare as the same, which keeps one author's
// books together in title order.
bool byAuthor(FLLibraryAsset* a, FLLibraryAsset* b) {
    const OBComparisonResult author = obLocalizedStandardCompare(a->sortAuthor(), b->sortAuthor());
    return author != OBOrderedSame ? author == OBOrderedAscending : byTitle(a, b);
}

}  // namespace

// --- Life ---------------------------------------------------------------------------------------------------

FLPlayableContentManager::FLPlayableContentManager() : _sync(obDispatchQueueCreate("FLPlayableContentManager")) {}

FLPlayableContentManager::~FLPlayableContentManager() { _teardown(); }

Ref<FLPlayableContentManager> FLPlayableContentManager::make() {
    Ref<FLPlayableContentManager> m = adopt(new FLPlayableContentManager());
    Weak<FLPlayableContentManager> weak(m.get());
    // Captured weakly, because the manager owns this block and a strong reference would be a
    // cycle. If the manager is gone, done must still be called, or those waiting for the reload
    // would not hear back.
    m->_coalescingReload = VXCoalescingCallBlock::makeWithNotifyBlock([weak](VXCoalescingCallBlock::Completion done) {
        if (Ref<FLPlayableContentManager> self = weak.lock()) self->_reloadAndUpdateOrderedItemsWithCompletion(std::move(done));
        else done();
    });
    // Attached last: once the car can ask, a request may signal a reload, and that needs the
    // coalescing block to be in place.
    m->attach();
    return m;
}

void FLPlayableContentManager::attach() {
    OBPlayableContentManager* car = OBPlayableContentManager::sharedContentManager();
    car->setDataSource(this);
    car->setDelegate(this);
}

// Leaked on purpose of lifetime: the car's manager, the monitors and the class methods use this
// instance until the program ends.
FLPlayableContentManager* FLPlayableContentManager::_sharedController() {
    static FLPlayableContentManager* shared = make().leak();
    return shared;
}

void FLPlayableContentManager::preWarm() {
    FLPlayableContentManager* shared = _sharedController();
    shared->attach();  // again after a teardown
    // The car asks from the main thread, which never waits for a build: the first one starts here.
    shared->signalReload({});
    // A car or an accessory reaches the app through the device's media control socket; the players answer the
    // transport commands themselves, so the server has none of its own.
    if (!shared->_controlServer) {
        Ref<OBMediaControlServer> server = OBMediaControlServer::make(nullptr);
        Ref<OBError> error;
        // Stored only after a successful start, so a failed one leaves the member null and the
        // next preWarm tries again.
        if (server->start(&error)) shared->_controlServer = server;
        else carLog().error("No media control socket: %@", error ? error->description() : std::string());
    }
}

// The shared instance, its monitors and its published tree all stay; only the socket and the link
// to the car go. The exchange empties the member before the stop, so a later preWarm starts a new
// server.
void FLPlayableContentManager::teardown() {
    FLPlayableContentManager* shared = _sharedController();
    if (Ref<OBMediaControlServer> server = std::exchange(shared->_controlServer, nullptr)) server->stop();
    shared->_teardown();
}

void FLPlayableContentManager::_teardown() {
    OBPlayableContentManager* car = OBPlayableContentManager::sharedContentManager();
    car->setDelegate(nullptr);
    car->setDataSource(nullptr);
}

// Returns at once. The completion runs after a rebuild has been published, on whatever thread that
// ended, so it must not assume the main thread.
void FLPlayableContentManager::signalReload(std::function<void()> completion) {
    _coalescingReload->signalWithCompletion(std::move(completion));
}

// The count is raised after the swap in publish, so a caller that sees it grow can already read
// the new tree.
size_t FLPlayableContentManager::rebuildCount() const {
    std::lock_guard g(_countLock);
    return _rebuilds;
}

// --- Rebuild and publish --------------------------------------------------------------------------------------

void FLPlayableContentManager::_reloadAndUpdateOrderedItemsWithCompletion(std::function<void()> completion) {
    // Done on every rebuild, since the library may not have existed at the earlier ones; once it
    // is watched the call does nothing.
    _setupMonitors();
    Ref<FLLibrary> library = FLLibrary::defaultLibrary();
    // The strong reference keeps the manager alive until the background block has run, however
    // long the library takes to start it.
    Ref<FLPlayableContentManager> self(this);
    if (!library) {
        // With no library there is still something to publish: the placeholder. Otherwise the list
        // would stay unset and each request would force another reload.
        publish(_reloadWithMOC(nullptr));
        if (completion) completion();
        return;
    }
    library->performBackgroundReadOnlyBlock([self, completion](OBManagedObjectContext* context) {
        // Publish comes before the completion, because waiters read the published list as soon as
        // they are told.
        self->publish(self->_reloadWithMOC(context));
        if (completion) completion();
    });
}

// Makes a finished build visible. The swap and the car's notice happen in one block on _sync, so
// no reader sees the old list after the caches were dropped or a half-moved new one.
void FLPlayableContentManager::publish(std::vector<Ref<FLContentItem>> items) {
    std::erase(items, nullptr);
    obDispatchSync(_sync.get(), [&] {
        OBPlayableContentManager* car = OBPlayableContentManager::sharedContentManager();
        car->beginUpdates();
        // The plugin and the helpers served the build that just ended. Dropping them makes the
        // next build look them up again rather than reuse helpers with old track lists.
        _plugin = nullptr;
        _helperCache.clear();
        _orderedItems = std::move(items);
        car->reloadData();
        car->endUpdates();
    });
    std::lock_guard g(_countLock);
    ++_rebuilds;
}

// Builds the root list in its fixed order: the most recent book, then the sections for recent,
// title, author and category, then the user's collections. The order matters to the car, which
// addresses entries by position. With no context, no books or no usable entry, the result is a
// single placeholder, so the published root is never empty.
std::vector<Ref<FLContentItem>> FLPlayableContentManager::_reloadWithMOC(OBManagedObjectContext* context) {
    carLog().debug("Reload.");
    auto placeholder = [] {
        Ref<FLContentItem> none = FLContentItem::initWithIdentifier(std::string(FLPlayableContentNoAudiobooksIdentifier));
        none->title = localized("No_Audiobooks");
        return std::vector<Ref<FLContentItem>>{none};
    };
    if (!context) {
        carLog().error("Failed to get managed object.");
        return placeholder();
    }
    Ref<OBError> error;
    const Books books = _fetchAudioBooks(context, &error);
    if (error) carLog().error("Error fetching all audiobooks: %@", error->description());
    // Also covers a failed fetch that returned nothing: the error has been logged and the car
    // shows the placeholder.
    if (books.empty()) return placeholder();
    // Entries are shared between sections only within one build. Without this, the new tree would
    // reuse entries with the titles, progress and chapters of the last one.
    _bookItemByAssetID.clear();
    // The fetch is sorted by last opening, newest first, so the front book is the one to offer at
    // the top. It is built as a top-level entry, which does not enter the shared map; the sections
    // below then create their own entry for the same book.
    std::vector<Ref<FLContentItem>> items = {_itemFromBook_topLevel(books.front().get(), true, context),
                                             _allAudioBooksItemWithBooks_moc(books, context), _fetchBooksByTitle(context),
                                             _fetchBooksByAuthor(context), _fetchBooksByCategory(context)};
    for (Ref<FLContentItem>& collection : _itemsFromCollectionsWithMOC(context)) items.push_back(std::move(collection));
    // Sections without books come back as null and are left out, so a section's position depends
    // on which others are present.
    std::erase(items, nullptr);
    carLog().debug("Reload Complete.");
    return items.empty() ? placeholder() : items;
}

// Returns a copy of the published list. Unset means that nothing has been published yet. Without
// force this is just a look; with force the first build is started, and off the main thread it is
// also waited for.
std::optional<std::vector<Ref<FLContentItem>>> FLPlayableContentManager::_orderedItemsWithForcedReload(bool force) {
    auto published = [this] {
        std::optional<std::vector<Ref<FLContentItem>>> items;
        obDispatchSync(_sync.get(), [&] { items = _orderedItems; });
        return items;
    };
    std::optional<std::vector<Ref<FLContentItem>>> items = published();
    if (items || !force) return items;
    if (OBThread::isMainThread()) {
        // The build may need the main queue: no wait here; the car hears the reload and asks again.
        signalReload([] { OBPlayableContentManager::sharedContentManager()->reloadData(); });
        return items;
    }
    // Bounded on the dispatch clock: a build that never ends leaves the car with what is published, or none.
    Ref<OBDispatchSemaphore> rebuilt = obDispatchSemaphoreCreate(0);
    // The semaphore is held by the completion too, so a build that ends after the timeout still
    // signals a live object.
    signalReload([rebuilt] { obDispatchSemaphoreSignal(rebuilt.get()); });
    obDispatchSemaphoreWait(rebuilt.get(), obDispatchTimeAfterSeconds(ForcedReloadTimeoutSeconds));
    // Read again instead of trusting the wait, which may have ended by timeout with the list still
    // unset.
    return published();
}

void FLPlayableContentManager::_setupMonitors() {
    // Once for the library they watch (a program has one).
    Ref<FLLibrary> library = FLLibrary::defaultLibrary();
    std::lock_guard g(_countLock);
    // _countLock also guards the monitors, so two rebuilds cannot both create them. The library is
    // compared through a weak reference; another library replaces both monitors.
    if (!library || _monitoredLibrary.lock() == library) return;
    _monitoredLibrary = Weak<FLLibrary>(library.get());
    {
        _audiobooksMonitor = VXManagedObjectIDMonitor::makeWithContext_coordinator_entityName_predicate_mapProperty_propertiesOfInterest_observer(
            nullptr, library->persistentStoreCoordinator(), std::string(kFLLibraryAssetEntityName), _localAudiobookPredicate(), "assetID", {}, this);
        _collectionsMonitor = VXManagedObjectIDMonitor::makeWithContext_coordinator_entityName_predicate_mapProperty_propertiesOfInterest_observer(
            nullptr, library->persistentStoreCoordinator(), std::string(kFLCollectionEntityName), FLCollection::predicateForNonDeletedUserCollections(),
            "", {}, this);
    }
}

// Runs after a save that touched a watched book or collection. The whole tree is rebuilt, whatever
// the changes were, and the car is told once more when it is ready.
void FLPlayableContentManager::managedObjectBackgroundMonitor_didSaveNotify(VXManagedObjectIDMonitor*, VXManagedObjectIDMonitorChanges*) {
    carLog().debug("Controller changed. Triggering reload.");
    signalReload([] { OBPlayableContentManager::sharedContentManager()->reloadData(); });
}

// --- Entries --------------------------------------------------------------------------------------------------

Ref<OBPredicate> FLPlayableContentManager::_localAudiobookPredicate() {
    return OBCompoundPredicate::andPredicateWithSubpredicates({predicateForAudiobooks(), FLLibraryAsset::predicateForLocalLibraryAssets()});
}

// The asset ID starts every identifier made for a book. For a book X these are X, X&toplevel=YES,
// X&itemID=7, X&itemID=7&chapter=2 and X&action=resume, so entries for one book stay distinct.
std::string FLPlayableContentManager::_assetPrefixForBook(FLLibraryAsset* book) { return book ? book->assetID() : std::string(); }

// Makes the entry for one book in one of two shapes. A top-level entry resumes the book directly:
// no chapters, playable, artwork fetched now. Any other is shared by all sections of the build and
// lists the chapters, if it has some. An invalid book, or one without an ID or title, gives null,
// which callers skip.
Ref<FLContentItem> FLPlayableContentManager::_itemFromBook_topLevel(FLLibraryAsset* book, bool topLevel, OBManagedObjectContext* context) {
    if (!book || !book->isValid()) {
        carLog().error("Failed to get book info.");
        return nullptr;
    }
    const std::string assetID = book->assetID(), title = book->title();
    if (assetID.empty() || title.empty()) return nullptr;
    if (!topLevel) {
        // A book seen in an earlier section returns the same object, so its tracks are read once
        // per build and artwork loaded in one section shows in the others.
        if (auto it = _bookItemByAssetID.find(assetID); it != _bookItemByAssetID.end()) {
            carLog().debug("Dropping book with identifier %@ from Dashcast.", assetID);
            return it->second;
        }
    }
    const std::string prefix = _assetPrefixForBook(book);
    Ref<FLContentItem> item = FLContentItem::initWithIdentifier(topLevel ? prefix + "&toplevel=YES" : prefix);
    // Entered before the entry is filled; that works because the map and the caller hold the same
    // object.
    if (!topLevel) _bookItemByAssetID.emplace(assetID, item);
    carLog().debug("Creating contentItem with identifier: %@", assetID);
    Ref<DXAudiobookHelper> helper = _helperForBook(book);
    item->title = title;
    item->subtitle = book->author();
    item->fl_assetID = assetID;
    // Without a helper there is no query, which leaves the entry with no tracks: progress 0, no
    // chapters, and artwork from the cover source alone.
    item->fl_mediaQuery = helper ? helper->mediaQuery() : nullptr;
    const std::vector<Ref<OBMediaItem>> tracks = item->fl_mediaQuery ? item->fl_mediaQuery->items() : std::vector<Ref<OBMediaItem>>{};
    item->playbackProgress = float(_currentProgressFromQuery(tracks));
    if (BCCoverCache* covers = BCCoverCache::sharedInstance())
        item->fl_bookCoverSource = coverSourceForBook_size_options_identifier(covers, book, {200, 200}, 96, "");
    item->fl_resumePrevious = topLevel;
    std::vector<Ref<FLContentItem>> chapters;
    if (topLevel) {
        // This entry sits at the root and has no parent entry whose opening would load its
        // artwork, so it is loaded during the build.
        item->artwork = _artworkForItem(item.get());
    } else if (Ref<FLLibrary> library = FLLibrary::defaultLibrary();
               library && library->libraryAssetWithAssetID_inManagedObjectContext(assetID, context)) {
        // Looked up again in the build's context: a book gone from the library meanwhile has no chapters.
        chapters = _chaptersFromHelper(helper.get(), prefix);
    }
    // An entry is either played or opened, not both: a book with chapters is a container, and one
    // without is played as a whole.
    item->isPlayable = chapters.empty();
    item->isContainer = !chapters.empty();
    item->fl_subContentItems = std::move(chapters);
    return item;
}

std::vector<Ref<FLContentItem>> FLPlayableContentManager::_itemsFromBooks(const Books& books, OBManagedObjectContext* context) {
    std::vector<Ref<FLContentItem>> items;
    for (const Ref<FLLibraryAsset>& book : books)
        if (Ref<FLContentItem> item = _itemFromBook_topLevel(book.get(), false, context)) items.push_back(std::move(item));
    return items;
}

// Returns the reader's helper for the book, from the cache if this build has met the book before.
// Null when the book is invalid, has no URL, or no plugin gives a helper of the expected class.
Ref<DXAudiobookHelper> FLPlayableContentManager::_helperForBook(FLLibraryAsset* book) {
    if (!book || !book->isValid()) return nullptr;
    const std::string assetID = book->assetID();
    Ref<DXAudiobookHelper> cached;
    // _sync is held only for the lookup. Creating the helper inside the block would deadlock,
    // because _pluginWithURL enters the same serial queue.
    obDispatchSync(_sync.get(), [&] {
        if (auto it = _helperCache.find(assetID); it != _helperCache.end()) cached = it->second;
    });
    if (cached) return cached;
    Ref<OBURL> url = book->url();
    Ref<OBObject> plugin = url ? _pluginWithURL(url.get()) : nullptr;
    DXPlugin* reader = DXPlugin::of(plugin.get());
    Ref<DXAudiobookHelper> helper = reader ? obCast<DXAudiobookHelper>(reader->helperForURL_withOptions(url.get(), {})) : nullptr;
    // Failures are not cached, so the next call tries again. If another thread stored a helper
    // first, emplace keeps that one.
    if (helper) obDispatchSync(_sync.get(), [&] { _helperCache.emplace(assetID, helper); });
    return helper;
}

Ref<OBObject> FLPlayableContentManager::_pluginWithURL(OBURL* url) {
    Ref<OBObject> plugin;
    obDispatchSync(_sync.get(), [&] {
        // The plugin found for the first URL is used for all later ones until the next publish
        // clears it; this relies on one plugin handling the local audiobooks.
        if (!_plugin && DXPluginRegistry::sharedInstance()) _plugin = DXPluginRegistry::sharedInstance()->pluginForURL(url);
        plugin = _plugin;
    });
    return plugin;
}

Ref<FLContentItem> FLPlayableContentManager::_itemFromMediaItem_assetPrefix(OBMediaItem* track, const std::string& prefix) {
    if (!track) return nullptr;
    // Built from the persistent ID, printed as unsigned, so the identifier does not depend on the
    // track's place in the book.
    Ref<FLContentItem> item = FLContentItem::initWithIdentifier(obStringWithFormat("%@&itemID=%llu", prefix, uint64_t(track->persistentID())));
    item->title = track->title();
    item->isPlayable = true;
    item->fl_chapterIndex = fl_chapterIndex(track);
    return item;
}

// Lists a book's chapters as playable entries. A part with two or more title chapters gives one
// entry per chapter, any other part gives one for itself. Parts with 1, 3 and 0 chapters thus give
// five entries, numbered 0 to 4 across the book. While walking, it notes the title of the entry
// that holds the listener's place, and puts a resume entry in front if there is a place to return
// to.
std::vector<Ref<FLContentItem>> FLPlayableContentManager::_chaptersFromHelper(DXAudiobookHelper* helper, const std::string& prefix) {
    std::vector<Ref<FLContentItem>> entries;
    if (!helper || !helper->mediaQuery()) return entries;
    const std::vector<Ref<OBMediaItem>> tracks = helper->mediaQuery()->items();
    double offset = 0;
    Ref<OBMediaItem> current = _currentMediaItemFromQuery_offset(tracks, &offset);
    std::string resumeTitle;
    const std::string assetID = helper->assetID();
    auto append = [&](Ref<FLContentItem> entry) {
        entry->fl_assetID = assetID;
        // The index is the entry's position before the resume entry is added, and it overwrites
        // what a helper set from the track. playbackLocationForItem later uses it as the ordinal.
        entry->fl_chapterIndex = int64_t(entries.size());
        entry->isPlayable = true;
        carLog().debug("CHAPTER %@", entry->description());
        entries.push_back(std::move(entry));
    };
    for (const Ref<OBMediaItem>& track : tracks) {
        const bool isCurrent = current && current->persistentID() == track->persistentID();
        // At the very start of the current part (no chapter starts before the place), its first entry is named.
        if (isCurrent) resumeTitle.clear();
        const size_t firstOfTrack = entries.size();
        const std::vector<OBMediaLibraryStore::Chapter> chapters = track->chaptersOfKind(OBMediaChapterKindTitle);
        // A single chapter spans the part, so it is treated like none and the entry stands for the
        // whole track.
        if (chapters.size() < 2) {
            Ref<FLContentItem> entry = _itemFromMediaItem_assetPrefix(track.get(), prefix);
            // entries.size() + 1 is the chapter's number counted from 1 over the whole book, not
            // within the part.
            entry->title = DXAudiobookChapterSegment::customChapterSegmentTitle(entries.size() + 1, track.get(), std::nullopt);
            if (isCurrent) resumeTitle = entry->title;
            append(std::move(entry));
            continue;
        }
        for (size_t n = 0; n < chapters.size(); ++n) {
            Ref<FLContentItem> entry =
                FLContentItem::initWithIdentifier(obStringWithFormat("%@&itemID=%llu&chapter=%lu", prefix, uint64_t(track->persistentID()), uint64_t(n + 1)));
            entry->title = DXAudiobookChapterSegment::customChapterSegmentTitle(entries.size() + 1, track.get(), chapters[n]);
            // The last chapter that starts before the place wins. With starts at 0, 300 and 700
            // and a place at 450, the title is set by the first, replaced by the second and left
            // alone by the third.
            if (isCurrent && DXAudiobookChapterSegment::sanitizedSeconds(chapters[n].start) < offset) resumeTitle = entry->title;
            append(std::move(entry));
        }
        if (isCurrent && resumeTitle.empty() && entries.size() > firstOfTrack) resumeTitle = entries[firstOfTrack]->title;
    }
    // A book at the start of its first part has nothing to resume. The start of a later part does
    // count as a place, and the small tolerance ignores a rounding remainder in the offset.
    const bool atTheVeryStart = current && !tracks.empty() && current->persistentID() == tracks.front()->persistentID() &&
                                std::fabs(float(offset)) < 0.01f;
    if (current && !entries.empty() && !atTheVeryStart) {
        Ref<FLContentItem> resume = FLContentItem::initWithIdentifier(prefix + "&action=resume");
        resume->title = obStringWithFormat(localized("Resume_Previous_Track"), resumeTitle);
        resume->isPlayable = true;
        resume->fl_assetID = assetID;
        resume->fl_resumePrevious = true;
        // Inserted after numbering, so chapter indexes do not shift: with a resume entry, the
        // child at position 1 still has chapter index 0.
        entries.insert(entries.begin(), resume);
    }
    return entries;
}

// Picks the part heard last and the place in it. With access dates 100, 250, 250 and none, the
// third part is chosen. If no part has a usable date, it is the first one at its own bookmark. An
// empty list returns null and leaves the offset untouched, so callers set it beforehand.
Ref<OBMediaItem> FLPlayableContentManager::_currentMediaItemFromQuery_offset(const std::vector<Ref<OBMediaItem>>& tracks, double* offset) {
    if (tracks.empty()) return nullptr;
    Ref<OBMediaItem> best;
    double latest = 0;
    // A stop stamps the finished parts before the place with the same moment: of equal dates the later part holds
    // the place.
    for (const Ref<OBMediaItem>& track : tracks)
        if (const double accessed = track->dateAccessed(); std::isfinite(accessed) && accessed > 0 && accessed >= latest) {
            latest = accessed;
            best = track;
        }
    if (!best) best = tracks.front();
    if (offset) *offset = DXAudiobookChapterSegment::sanitizedSeconds(best->bookmarkTime());
    return best;
}

// The share of the whole book that has been heard, from 0 to 1. For parts of 600, 600 and 1200
// seconds, with the first two flagged and the second stopped at 300, the position is 600 + 300 =
// 900 of 2400, so 0.375.
double FLPlayableContentManager::_currentProgressFromQuery(const std::vector<Ref<OBMediaItem>>& tracks) {
    double total = 0;
    std::optional<double> position;
    // The place is in the last part flagged as played (a stop flags every part before it too), as the book reads it.
    for (const Ref<OBMediaItem>& track : tracks) {
        // Overwritten at each flagged part, so the last one decides; total holds the length of the
        // parts before it because the part's own length is added afterwards.
        if (track->hasBeenPlayed()) position = total + DXAudiobookChapterSegment::sanitizedSeconds(track->bookmarkTime());
        total += DXAudiobookChapterSegment::sanitizedSeconds(track->playbackDuration());
    }
    // No flagged part or no known length gives 0, which also avoids a division by zero; the clamp
    // covers a bookmark beyond the stated durations.
    return total > 0 && position ? std::clamp(*position / total, 0.0, 1.0) : 0;
}

// Tries the first track's artwork on disk, then the book's cover source, and returns null if
// neither has an image. Chapter entries have neither a query nor a cover source, so for them the
// result is null.
Ref<OBMediaItemArtwork> FLPlayableContentManager::_artworkForItem(FLContentItem* item) {
    if (!item) return nullptr;
    const std::vector<Ref<OBMediaItem>> tracks = item->fl_mediaQuery ? item->fl_mediaQuery->items() : std::vector<Ref<OBMediaItem>>{};
    if (!tracks.empty())
        if (Ref<OBMediaArtworkCatalog> catalog = tracks.front()->artworkCatalog())
            if (Ref<GFImage> image = catalog->bestImageFromDisk()) return OBMediaItemArtwork::artworkWithImage(image);
    if (auto* source = dynamic_cast<FLBookCoverSource*>(item->fl_bookCoverSource.get()))
        if (Ref<GFImage> image = source->coverImageState_flags(nullptr, 1)) return OBMediaItemArtwork::artworkWithImage(image);
    return nullptr;
}

// --- Sections -------------------------------------------------------------------------------------------------

Ref<FLContentItem> FLPlayableContentManager::container(const std::string& identifier, const std::string& title,
                                                      std::vector<Ref<FLContentItem>> children) {
    // An empty container would be a dead end in the car, so it becomes null; callers drop null
    // entries from their lists.
    if (children.empty()) return nullptr;
    Ref<FLContentItem> item = FLContentItem::initWithIdentifier(identifier);
    item->title = title;
    item->isContainer = true;
    item->fl_subContentItems = std::move(children);
    return item;
}

Ref<FLContentItem> FLPlayableContentManager::sectionOfBooks(const std::string& identifier, std::string_view titleKey, const Books& books,
                                                           OBManagedObjectContext* context) {
    return container(identifier, localized(titleKey), _itemsFromBooks(books, context));
}

// Sorted by the store, newest opening first. The build uses this order twice: for the top entry
// and for the section of recent books.
Books FLPlayableContentManager::_fetchAudioBooks(OBManagedObjectContext* context, Ref<OBError>* error) {
    return fetchLocalAudiobooks(context, nullptr, {OBSortDescriptor::sortDescriptorWithKey_ascending("lastOpenDate", false)}, error);
}

Ref<FLContentItem> FLPlayableContentManager::_allAudioBooksItemWithBooks_moc(const Books& books, OBManagedObjectContext* context) {
    // The smaller of the two counts keeps the end iterator inside a list shorter than the limit.
    const Books recent(books.begin(), books.begin() + std::min(books.size(), RecentBooksCount));
    return sectionOfBooks("ALL_AUDIOBOOKS_COLLECTION", "Library_Sorting_Recent", recent, context);
}

Ref<FLContentItem> FLPlayableContentManager::_fetchBooksByTitle(OBManagedObjectContext* context) {
    Ref<OBError> error;
    const Books books = sortedLocalAudiobooks(context, nullptr, &byTitle, &error);
    if (error) carLog().error("Error fetching audiobooks by title: %@", error->description());
    return sectionOfBooks("BOOKS_BY_TITLE", "Library_Sorting_By_Title", books, context);
}

// Passes no error pointer, so a failed fetch just leaves the section out.
Ref<FLContentItem> FLPlayableContentManager::_fetchBooksByAuthor(OBManagedObjectContext* context) {
    return sectionOfBooks("BOOKS_BY_AUTHOR", "Library_Sorting_By_Author", sortedLocalAudiobooks(context, nullptr, &byAuthor, nullptr), context);
}

Ref<FLContentItem> FLPlayableContentManager::_fetchBooksByUnread(OBManagedObjectContext* context) {
    return sectionOfBooks("BOOKS_BY_UNREAD", "Library_Sorting_Unread",
                          sortedLocalAudiobooks(context, predicateForLibraryAssetsMarkedAsNew(), &byTitle, nullptr), context);
}

// Groups the books by genre, one container for each, inside a section container. With no groups
// the section itself is null.
Ref<FLContentItem> FLPlayableContentManager::_fetchBooksByCategory(OBManagedObjectContext* context) {
    Ref<OBError> error;
    const Books books = sortedLocalAudiobooks(
        context, nullptr, [](FLLibraryAsset* a, FLLibraryAsset* b) { return obLocalizedCompare(a->genre(), b->genre()) == OBOrderedAscending; },
        &error);
    if (error) carLog().error("Error fetching audiobooks by category: %@", error->description());
    std::map<std::string, std::vector<Ref<FLContentItem>>> byGenre;
    for (const Ref<FLLibraryAsset>& book : books)
        if (Ref<FLContentItem> item = _itemFromBook_topLevel(book.get(), false, context)) byGenre[book->genre()].push_back(std::move(item));
    std::vector<std::string> genres;
    // The map orders genres by plain string value, so the names are copied out and sorted again
    // for the user's locale. The empty genre is held back for the end.
    for (const auto& [genre, items] : byGenre)
        if (!genre.empty()) genres.push_back(genre);
    std::stable_sort(genres.begin(), genres.end(), [](const std::string& a, const std::string& b) { return obLocalizedCompare(a, b) == OBOrderedAscending; });
    std::vector<Ref<FLContentItem>> groups;
    // A genre enters the map only together with its first entry, so none of these containers is
    // null.
    for (const std::string& genre : genres) groups.push_back(container("genre-" + genre, genre, byGenre[genre]));
    // Books without a genre come last, in a group of their own.
    if (auto it = byGenre.find(""); it != byGenre.end()) groups.push_back(container("genre-", localized("Unknown_Category"), it->second));
    return container("BOOKS_BY_CATEGORY", localized("Library_Sorting_By_Category"), std::move(groups));
}

// The collection's own ID serves as the identifier. A collection without local audiobooks yields
// null and does not appear in the car.
Ref<FLContentItem> FLPlayableContentManager::_itemFromCollection_moc(FLCollection* collection, OBManagedObjectContext* context) {
    if (!collection || collection->collectionID().empty()) return nullptr;
    return container(collection->collectionID(), collection->title(),
                     _itemsFromBooks(audioBooksInCollection_context_error(collection, context, nullptr), context));
}

std::vector<Ref<FLContentItem>> FLPlayableContentManager::_itemsFromCollectionsWithMOC(OBManagedObjectContext* context) {
    // The user's collections, read in the build's own context (not through the main queue).
    std::vector<Ref<FLCollection>> collections = FLCollectionProvider::collectionsMatching(context, "deletedFlag == %@", {OBValue(false)});
    // Only collections made by the user become sections; built-in and series collections are taken
    // out here because the predicate above filters on deletion alone.
    std::erase_if(collections, [](const Ref<FLCollection>& c) { return c->isDefaultCollection() || c->isSeriesCollection(); });
    std::vector<Ref<FLContentItem>> items;
    for (const Ref<FLCollection>& collection : collections)
        if (Ref<FLContentItem> item = _itemFromCollection_moc(collection.get(), context)) items.push_back(std::move(item));
    return items;
}

// Used when the car wants a playback queue without naming a book. The second sort key settles
// books with equal opening dates in favour of the one added last.
Ref<FLLibraryAsset> FLPlayableContentManager::_fetchMostRecentAudioBookWithMoc_error(OBManagedObjectContext* context, Ref<OBError>* error) {
    Books books = fetchLocalAudiobooks(context, nullptr,
                                       {OBSortDescriptor::sortDescriptorWithKey_ascending("lastOpenDate", false),
                                        OBSortDescriptor::sortDescriptorWithKey_ascending("dataSourceInsertionDate", false)},
                                       error);
    return books.empty() ? nullptr : books.front();
}

// --- Requests -------------------------------------------------------------------------------------------------

Ref<FLContentItem> FLPlayableContentManager::_itemAtPath(const std::vector<uint64_t>& path) {
    std::optional<std::vector<Ref<FLContentItem>>> root = _orderedItemsWithForcedReload(true);
    if (path.empty() || !root) return nullptr;
    // Points into the local copy of the root list, which keeps the whole tree alive during the
    // walk even if a new one is published.
    const std::vector<Ref<FLContentItem>>* list = &*root;
    Ref<FLContentItem> reached;
    for (uint64_t index : path) {
        if (reached) list = &reached->fl_subContentItems;
        // An entry without children ends the walk quietly; an index past the end is logged, as it
        // may come from a path into an earlier tree.
        if (list->empty()) return nullptr;
        if (index >= list->size()) {
            carLog().error("Invalid child index path %@.", OBIndexPath::indexPathWithIndexes(path)->description());
            return nullptr;
        }
        reached = (*list)[index];
    }
    return reached;
}

// The root has no entry of its own, so it is counted apart from the rest. On the main thread,
// before the first build is published, the answer is 0 and the car is told to reload later.
int64_t FLPlayableContentManager::numberOfChildItemsAtIndexPath(OBIndexPath* indexPath) {
    const std::vector<uint64_t> path = indexPath ? indexPath->indexes() : std::vector<uint64_t>{};
    int64_t count = 0;
    if (path.empty()) {
        std::optional<std::vector<Ref<FLContentItem>>> root = _orderedItemsWithForcedReload(true);
        count = root ? int64_t(root->size()) : 0;
    } else if (Ref<FLContentItem> item = _itemAtPath(path)) {
        count = int64_t(item->fl_subContentItems.size());
    }
    carLog().debug("Number of children at %@: %lu", indexPath ? indexPath->description() : std::string(), uint64_t(count));
    return count;
}

Ref<OBContentItem> FLPlayableContentManager::contentItemAtIndexPath(OBIndexPath* indexPath) {
    carLog().debug("Content item at %@", indexPath ? indexPath->description() : std::string());
    return _itemAtPath(indexPath ? indexPath->indexes() : std::vector<uint64_t>{});
}

bool FLPlayableContentManager::childItemsDisplayPlaybackProgressAtIndexPath(OBIndexPath* indexPath) {
    Ref<FLContentItem> item = _itemAtPath(indexPath ? indexPath->indexes() : std::vector<uint64_t>{});
    return item && !item->isContainer;
}

void FLPlayableContentManager::beginLoadingChildItemsAtIndexPath_completionHandler(OBIndexPath* indexPath, std::function<void(Ref<OBError>)> done) {
    const std::string where = indexPath ? indexPath->description() : std::string();
    carLog().debug("Begin loading children items at %@", where);
    // Nothing published yet: the car's callback waits for the build instead of for a blocked
    // thread. In that case artwork is not loaded, and a later call for the path does it.
    if (!_orderedItemsWithForcedReload(false)) {
        signalReload([done, where] {
            if (done) done(nullptr);
            carLog().debug("Completed loading children items at %@", where);
        });
        return;
    }
    // Artwork is read when a level is opened, not for the whole tree during the build, since each
    // child may cost a read from disk. The flag on the parent makes a second opening cheap.
    if (Ref<FLContentItem> item = _itemAtPath(indexPath ? indexPath->indexes() : std::vector<uint64_t>{}); item && !item->fl_artworkLoaded) {
        for (const Ref<FLContentItem>& child : item->fl_subContentItems)
            if (!child->artwork && !child->fl_artworkLoaded) {
                child->artwork = _artworkForItem(child.get());
                // Set even when no image was found, so entries without artwork are not looked up
                // again until the next build replaces them.
                child->fl_artworkLoaded = true;
            }
        item->fl_artworkLoaded = true;
    }
    if (done) done(nullptr);
    carLog().debug("Completed loading children items at %@", where);
}


// Null tells the presenter to use the book's previous place; it is returned for resume and
// top-level entries and when there is no entry. Any other entry starts at its chapter index with
// offset 0, so playing a chapter ignores the saved place.
Ref<OBObject> FLPlayableContentManager::playbackLocationForItem(FLContentItem* item) {
    if (!item || item->fl_resumePrevious) {
        carLog().debug("Loading audiobook to previous location.");
        return nullptr;
    }
    Ref<FLAudioLocation> location = FLAudioLocation::makeWithOrdinal_offset(item->fl_chapterIndex, 0);
    carLog().debug("Loading audiobook to %@", location->description());
    return location;
}

// The first option is given in either state; the background ones are added only when the app is
// not active.
OBDictionary FLPlayableContentManager::playbackOptions(bool applicationActive) {
    OBDictionary options{{std::string(DXAudioBookForceAudiobookPlayIfCurrentAsset), OBValue(true)}};
    if (!applicationActive) FLCarBookOpener::addBackgroundOptions(options);
    return options;
}

void FLPlayableContentManager::playableContentManager_initiatePlaybackOfContentItemAtIndexPath_completionHandler(
    OBPlayableContentManager*, OBIndexPath* indexPath, std::function<void(Ref<OBError>)> done) {
    carLog().debug("Intializing playback of content item at index path %@", indexPath ? indexPath->description() : std::string());
    Ref<OBObject> delegate(FLCarBookOpener::appDelegate());
    if (!delegate) {
        assertionFailure(__func__, "invalid nil value for 'appDelegate'");
        carLog().error("No app delegate.");
        if (done) done(carError(FLPlayableContentManagerErrorNoAppDelegate));
        return;
    }
    // Resolved before the work is queued: a rebuild in between could put another book at the same
    // path. The block carries the asset ID and location by value.
    Ref<FLContentItem> item = _itemAtPath(indexPath ? indexPath->indexes() : std::vector<uint64_t>{});
    Ref<OBObject> location = playbackLocationForItem(item.get());
    const OBDictionary options = playbackOptions(FLCarBookOpener::applicationIsActive());
    const std::string assetID = item ? item->fl_assetID : std::string();
    obDispatchAsync(obDispatchGetMainQueue(), [delegate, assetID, location, options] {
        carLog().debug("Intializing playback of %@ with options %@ at location %@", assetID, OBValue(options).description(),
                       location ? location->description() : std::string("none"));
        if (!FLCarBookOpener::showAsset(delegate.get(), assetID, location, options, nullptr)) carLog().error("No book presenter.");
    });
    // Called once the request is queued, without waiting for the presenter; the outcome of the
    // open appears in the log alone.
    if (done) done(nullptr);
}

// Prepares the most recent audiobook without starting it. Unlike the request above, done is called
// with the real outcome, after the presenter has answered or as soon as a step fails, with an
// error code that names the step.
void FLPlayableContentManager::playableContentManager_initializePlaybackQueueWithCompletionHandler(OBPlayableContentManager*,
                                                                                                std::function<void(Ref<OBError>)> done) {
    carLog().debug("Intializing playback playback queue");
    Ref<OBObject> delegate(FLCarBookOpener::appDelegate());
    if (!delegate) assertionFailure(__func__, "invalid nil value for 'appDelegate'");
    // The library's UI context and the presenter belong to the main queue, so all steps, including
    // the check of the delegate, run there.
    obDispatchAsync(obDispatchGetMainQueue(), [delegate, done] {
        // Captures by reference and is meant for this block only; the presenter's callback further
        // down copies done, because it runs after the block has ended.
        auto fail = [&](int64_t code, Ref<OBError> underlying = nullptr) {
            if (done) done(carError(code, std::move(underlying)));
        };
        if (!delegate) {
            carLog().error("No app delegate.");
            return fail(FLPlayableContentManagerErrorNoAppDelegate);
        }
        Ref<FLLibrary> library = FLLibrary::defaultLibrary();
        OBManagedObjectContext* context = library ? library->uiChildContext() : nullptr;
        if (!context) {
            carLog().error("No moc.");
            return fail(FLPlayableContentManagerErrorNoContext);
        }
        Ref<OBError> error;
        Ref<FLLibraryAsset> book = _fetchMostRecentAudioBookWithMoc_error(context, &error);
        if (error) {
            carLog().error("Error fetching all audiobooks: %@", error->description());
            assertionFailure(__func__, "Error retrieving book list.");
            return fail(FLPlayableContentManagerErrorNoAudiobook, error);
        }
        if (!book || !book->isValid()) return fail(FLPlayableContentManagerErrorNoAudiobook);
        const std::string assetID = book->assetID();
        carLog().debug("Intializing playback of %@", assetID);
        // The car asked for a queue, not for sound, so autoplay is turned off, and a book already
        // open is not forced to close.
        OBDictionary options{{"FLBookPresentingForceExistingAssetToClose", OBValue(false)},
                             {"FLBookPresentingForceOpenBeforeWelcomeCompleted", OBValue(true)},
                             {"DXAudiobookOptionsShouldNotAutoplayKey", OBValue(true)},
                             {"FLBookPresentWithoutAnimations", OBValue(true)}};
        const bool asked = FLCarBookOpener::showAsset(delegate.get(), assetID, nullptr, options, [done](bool opened, Ref<OBObject> failure, Ref<OBObject>) {
            if (opened) {
                if (done) done(nullptr);
                return;
            }
            carLog().error("Failed to open.");
            // The presenter's error is attached when it is an OBError; anything else casts to null
            // and is left out.
            if (done) done(carError(FLPlayableContentManagerErrorOpenFailed, obCast<OBError>(failure)));
        });
        if (!asked) {
            carLog().error("Failed to open.");
            fail(FLPlayableContentManagerErrorOpenFailed);
        }
    });
}

void FLPlayableContentManager::obRegister(OBRegistry& r) {
    using C = FLPlayableContentManager;
    // Makes the class methods and data source calls reachable by name. The strings have to match
    // the selectors that callers send, so renaming a C++ method does not change them.
    r.def<C, OBObject>("FLPlayableContentManager")
        .factory(nullptr)
        .adopts("OBPlayableContentDataSource")
        .adopts("OBPlayableContentDelegate")
        .adopts("VXManagedObjectIDMonitorObserver")
        .classMethod("preWarm", &C::preWarm)
        .classMethod("teardown", &C::teardown)
        .exposed("numberOfChildItemsAtIndexPath:", &C::numberOfChildItemsAtIndexPath)
        .exposed("contentItemAtIndexPath:", &C::contentItemAtIndexPath)
        .exposed("childItemsDisplayPlaybackProgressAtIndexPath:", &C::childItemsDisplayPlaybackProgressAtIndexPath)
        .exposed("managedObjectBackgroundMonitor:didSaveNotify:", &C::managedObjectBackgroundMonitor_didSaveNotify);
}
