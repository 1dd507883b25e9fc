/*
 * Keeps a search index in step with the library's books. continueIndexing resumes from the client
 * state stored with the last batch, or starts over when that state does not match. Saves arrive
 * through the monitor callbacks, which collect asset IDs that a coalescing block later turns into
 * deletions and re-indexed items; the index itself can also ask for a full or partial rebuild.
 * Passes are ordered on _workQueue, requests to the index go through _indexSync, and books are
 * read in background read-only blocks of the library. _lock guards the pending IDs and the last
 * batch date.
 */
#include "FLLibraryIndexer.h"

#include "FLLibraryIndexerThumbnails.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBDigest.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBProcessInfo.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset+Services.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/vxcommoncore/VXCoalescingCallBlock.h"
#include "platform/frameworks/vxcommoncore/VXManagedObjectIDMonitor.h"
#include "platform/frameworks/vxcommoncore/base/VXLogger.h"
#include "platform/persist/OBCompoundPredicate.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBPredicate.h"
#include "platform/persist/OBSortDescriptor.h"
#include "platform/system/searchindex/PSSearchAttributeSet.h"
#include "platform/system/searchindex/PSSearchableItem.h"

#include <cmath>
#include <future>
#include <set>

OB_REGISTERS(FLLibraryIndexer);

namespace {

constexpr const char* kItemContentType = "com.orivane.Folians.glowseek.libraryitem";
constexpr const char* kEntity = "FLLibraryAsset";
// Serves both as the fetch batch size and as the number of items after which a batch may be
// flushed.
constexpr size_t kBatchSize = 25;
// Given to the coalescing block in setUp, so that saves close together are handled in one go.
constexpr double kCoalescingDelay = 5.0;
// What one text value of an item may cost, and what a plain asset id may be.
constexpr size_t kLongestText = 1024;
constexpr size_t kLongestAssetID = 256;
// The leading byte of the client-state hash: a new scheme changes it, and so rebuilds the index.
constexpr uint8_t kClientStateScheme = 4;

// Handed to the library monitor in setUp. Several of these are read by attributeSetForBook, so
// both places matter when an attribute is added.
const std::set<std::string>& propertiesOfInterest() {
    static const std::set<std::string> properties = {
        "title", "state", "contentType", "lastOpenDate", "creationDate", "author", "assetID", "genre", "seriesID",
        "seriesSortKey", "localOnlySeriesItemsParent", "purchasedAndLocalParent", "dataSourceIdentifier",
        "bookHighWaterMarkProgress"};
    return properties;
}

// The text cut to at most kLongestText bytes, never inside a character; none for an empty one.
std::optional<std::string> boundedText(const std::string& text) {
    if (text.empty()) return std::nullopt;
    if (text.size() <= kLongestText) return text;
    // The loop steps back over UTF-8 continuation bytes (10xxxxxx) until the cut falls on the
    // start of a character. If a three-byte character lies in bytes 1022 to 1024, text[1024] and
    // text[1023] are continuations, end stops at 1022 and the character is left out whole.
    size_t end = kLongestText;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

// Printable ASCII without spaces: what the index, its requests and a search result may carry back.
bool isPlainAssetID(const std::string& id) {
    if (id.empty() || id.size() > kLongestAssetID) return false;
    // Bytes 0x21 to 0x7E pass. The unsigned type matters: as signed values, bytes from 0x80 up
    // would be negative. "A 1" is refused for its space.
    for (unsigned char c : id)
        if (c <= 0x20 || c >= 0x7F) return false;
    return true;
}

std::vector<std::string> plainIDs(const std::vector<OBValue>& values) {
    std::vector<std::string> ids;
    // Values that are not strings or not plain are dropped without notice, so the result can be
    // shorter than the input or empty.
    for (const OBValue& v : values)
        if (v.isString() && isPlainAssetID(v.string())) ids.push_back(v.string());
    return ids;
}

std::optional<OBDate> dateValue(const OBValue& v) {
    if (!v.isDate()) return std::nullopt;
    return v.date();
}

std::string localized(std::string_view key, std::string_view fallback) {
    return OBBundle::localizedStringForClass(obClassOf<FLLibraryIndexer>(), key, fallback);
}

// The book's progress from what the library keeps: new, sample, finished or how far it was read.
std::string libraryProgressString(FLLibraryAsset* book) {
    const OBValue mark = book->valueForKey(kFLLibraryAssetHighWaterMarkKey);
    const double progress = mark.isNumber() ? mark.doubleValue() : 0;
    // The order of the checks decides: a sample is called one however far it was read, and a book
    // marked new loses that label once it has progress.
    if (book->isSample()) return localized("BOOK_PROGRESS_SAMPLE", "Sample");
    if (book->valueForKey(kFLLibraryAssetIsNewKey).boolValue() && progress <= 0) return localized("BOOK_PROGRESS_NEW", "New");
    if (progress >= 1) return localized("BOOK_PROGRESS_FINISHED", "Finished");
    if (progress <= 0) return book->lastOpenDate() ? localized("BOOK_PROGRESS_STARTED", "Started") : std::string();
    std::string text = localized("BOOK_PROGRESS_BOOK", "%@% read");
    const size_t at = text.find("%@");
    // Rounding down keeps 0.999 at 99, so 100 is not shown before the book counts as finished.
    // Progress 0.5 with the fallback text gives "50% read". A translation without the placeholder
    // is used as it stands.
    const std::string percent = std::to_string(int(std::floor(progress * 100)));
    return at == std::string::npos ? text : text.replace(at, 2, percent);
}

std::mutex& providerLock() {
    // A function-local static is made on first use, so the lock and the provider exist however
    // early another file sets a provider.
    static std::mutex lock;
    return lock;
}
FLLibraryIndexer::ProgressStringProvider& progressProvider() {
    static FLLibraryIndexer::ProgressStringProvider provider = libraryProgressString;
    return provider;
}

Ref<OBPredicate> allOf(std::vector<Ref<OBPredicate>> predicates) {
    return OBCompoundPredicate::andPredicateWithSubpredicates(std::move(predicates));
}

Ref<OBFetchRequest> assetRequest(Ref<OBPredicate> predicate) {
    Ref<OBFetchRequest> request = OBFetchRequest::fetchRequestWithEntityName(kEntity);
    request->setPredicate(std::move(predicate));
    return request;
}

Ref<OBSortDescriptor> byCreationDate() { return OBSortDescriptor::sortDescriptorWithKey_ascending("creationDate", true); }

// Distinct "assetID" values of the rows the request finds.
std::vector<std::string> fetchAssetIDs(OBManagedObjectContext* context, OBFetchRequest* request) {
    // Changes the request it is given: rows come back as dictionaries rather than as book objects.
    // Both callers name assetID among the properties to fetch.
    request->setResultType(OBDictionaryResultType);
    request->setReturnsDistinctResults(true);
    OBValue rows = context->executeFetchRequest_error(request, nullptr);
    std::vector<std::string> ids;
    if (!rows.isArray()) return ids;
    for (const OBValue& row : rows.array())
        if (row["assetID"].isString() && isPlainAssetID(row["assetID"].string())) ids.push_back(row["assetID"].string());
    return ids;
}

}  // namespace

// --- Making ---------------------------------------------------------------------------------------

FLLibraryIndexer* FLLibraryIndexer::sharedInstance() {
    static std::mutex lock;
    static Ref<FLLibraryIndexer> shared;
    std::lock_guard hold(lock);
    // While there is no default library nothing is stored, and a later call tries again. The
    // static reference owns the indexer; callers get a borrowed pointer or null.
    if (!shared) {
        Ref<FLLibrary> library = FLLibrary::defaultLibrary();
        if (library) shared = makeWithLibrary_index(library.get(), PSSearchIndex::initWithName("Library"));
    }
    return shared.get();
}

Ref<FLLibraryIndexer> FLLibraryIndexer::makeWithLibrary_index(FLLibrary* library, Ref<PSSearchIndex> index) {
    // Both a library and an index are required; without either the result is null.
    if (!library || !index) return nullptr;
    Ref<FLLibraryIndexer> indexer = adopt(new FLLibraryIndexer());
    indexer->setUp(library, std::move(index));
    return indexer;
}

void FLLibraryIndexer::setUp(FLLibrary* library, Ref<PSSearchIndex> index) {
    _library = Ref<FLLibrary>(library);
    _workQueue = obDispatchQueueCreate("FLLibraryIndexer.workQueue");
    _indexSync = obDispatchQueueCreate("FLLibraryIndexer.indexSync");
    _index = std::move(index);
    _index->setIndexDelegate(this);
    _libraryAssetMonitor = VXManagedObjectIDMonitor::makeWithContext_coordinator_entityName_predicate_mapProperty_propertiesOfInterest_observer(
        nullptr, library->persistentStoreCoordinator(), kEntity, FLLibrary::predicateForIndexing(), "assetID",
        propertiesOfInterest(), this);
    // The indexer owns _coalescing, which owns this block, so a strong reference here would keep
    // both alive for good. If the indexer has gone, done is still called and the coalesced call
    // can end.
    Weak<FLLibraryIndexer> weak(this);
    _coalescing = VXCoalescingCallBlock::makeWithNotifyBlock([weak](VXCoalescingCallBlock::Completion done) {
        if (Ref<FLLibraryIndexer> self = weak.lock()) self->_processChangedBooksWithCompletion(std::move(done));
        else if (done) done();
    });
    _coalescing->setCoalescingDelay(kCoalescingDelay);
}

FLLibraryIndexer::~FLLibraryIndexer() = default;

void FLLibraryIndexer::startIndexing() {
    // Without an available index the shared indexer is not even made.
    if (!PSSearchIndex::isIndexingAvailable()) return;
    if (FLLibraryIndexer* indexer = sharedInstance()) indexer->continueIndexing();
}

void FLLibraryIndexer::setProgressStringProvider(ProgressStringProvider provider) {
    std::lock_guard hold(providerLock());
    // An empty provider restores the library's own progress text, so the stored function can be
    // called without a check.
    progressProvider() = provider ? std::move(provider) : ProgressStringProvider(libraryProgressString);
}

std::optional<OBDate> FLLibraryIndexer::lastBatchDate() const {
    std::lock_guard hold(_lock);
    return _lastBatchDate;
}

// --- Items ------------------------------------------------------------------------------------------

Ref<PSSearchAttributeSet> FLLibraryIndexer::attributeSetForBook(FLLibraryAsset* book) {
    Ref<PSSearchAttributeSet> set = PSSearchAttributeSet::initWithItemContentType(kItemContentType);
    // An empty value leaves its attribute unset, since the setter is not called; a long one is cut
    // by boundedText first.
    auto text = [&](const std::string& value, void (PSSearchAttributeSet::*setter)(std::string)) {
        if (auto bounded = boundedText(value)) (set.get()->*setter)(*bounded);
    };
    text(book->title(), &PSSearchAttributeSet::setTitle);
    text(FLLibraryAssetShortBookTitle(book), &PSSearchAttributeSet::setDisplayName);
    set->setContentType("public.content");
    if (auto date = book->lastOpenDate()) set->setLastUsedDate(*date);
    if (auto date = dateValue(book->valueForKey(kFLLibraryAssetCreationDateKey))) set->setAddedDate(*date);
    if (auto language = boundedText(book->valueForKey(kFLLibraryAssetLanguageKey).string())) set->setLanguages({*language});
    if (auto author = boundedText(book->author())) set->setContributors({*author});
    const std::string assetID = book->assetID();
    set->setIdentifier(assetID);
    set->setRelatedUniqueIdentifier(assetID);
    text(book->genre(), &PSSearchAttributeSet::setGenre);
    if (book->isSeriesItem()) {
        const OBValue order = book->seriesSortKey();
        if (order.isNumber()) set->setContainerOrder(order);
        Ref<FLLibraryAsset> parent = FLLibraryAssetSeriesParent(book);
        // The parent's ID becomes the container identifier, so a parent with an ID that is not
        // plain is passed over together with its title. The book's order in the series is set
        // independently of this.
        if (parent && parent->isValid() && isPlainAssetID(parent->assetID())) {
            text(parent->title(), &PSSearchAttributeSet::setContainerTitle);
            text(parent->title(), &PSSearchAttributeSet::setContainerDisplayName);
            set->setContainerIdentifier(parent->assetID());
        }
    }
    // An empty store ID fails the same test, so such a book carries no store identifier.
    if (const std::string storeID = book->storeID(); isPlainAssetID(storeID)) set->setStoreItemIdentifier(OBValue(storeID));
    ProgressStringProvider provider;
    {
        // The provider is copied under the lock and called after it is released. The mutex is not
        // recursive, so a provider that called setProgressStringProvider while it was held would
        // block itself.
        std::lock_guard hold(providerLock());
        provider = progressProvider();
    }
    text(provider(book), &PSSearchAttributeSet::setContentDescription);
    return set;
}

void FLLibraryIndexer::searchableItemAttributeSetForBook_completion(FLLibraryAsset* book, AttributeSetCompletion completion) {
    Ref<PSSearchAttributeSet> set = attributeSetForBook(book);
    set->setThumbnailURL(FLLibraryIndexerThumbnails::thumbnailURLForBook(FLLibrary::defaultLibrary().get(), book));
    // The completion runs on a global queue rather than on the caller's stack, so a caller that
    // holds a lock is not re-entered.
    obDispatchAsync(obDispatchGetGlobalQueue(), [set, completion] {
        if (completion) completion(set);
    });
}

Ref<PSSearchableItem> FLLibraryIndexer::_searchableItemFromBook(FLLibraryAsset* book) {
    Ref<PSSearchAttributeSet> set = attributeSetForBook(book);
    set->setThumbnailURL(FLLibraryIndexerThumbnails::thumbnailURLForBook(_library.get(), book));
    // The asset ID is the item's unique identifier; announce and deleteFromIndex name the item by
    // the same string.
    return PSSearchableItem::initWithUniqueIdentifier_domainIdentifier_attributeSet(book->assetID(), std::string(), set);
}

// --- Client state -------------------------------------------------------------------------------------

std::string FLLibraryIndexer::_clientStateHash() {
    OBDigest digest(OBDigest::Algorithm::SHA256);
    // The scheme byte and the caches directory both go into the hash. If either differs from what
    // the stored state was made with, resumePass empties the index and starts over.
    digest.update(&kClientStateScheme, 1);
    digest.update(OBProcessInfo::processInfo()->cachesDirectory());
    const uint8_t zero = 0;
    digest.update(&zero, 1);
    return digest.finish().base64EncodedString();
}

OBData FLLibraryIndexer::clientDataFromSearchableItem(PSSearchableItem* item) {
    // An item without an added date gives 0, the start of 1970, so a pass resumed from it asks for
    // books created after that.
    double date = 0;
    if (item && item->attributeSet()) {
        const OBValue added = item->attributeSet()->valueForAttribute("addedDate");
        if (added.isDate()) date = added.date().timeIntervalSince1970();
    }
    OBValue state = OBValue::dictionary({{"hash", _clientStateHash()}, {"date", date}});
    return OBJSONSerialization::dataWithJSONObject_options_error(state, 0, nullptr).value_or(OBData());
}

OBValue FLLibraryIndexer::_clientStateDictionaryFromData(const std::optional<OBData>& data) {
    Ref<OBError> error;
    OBValue state = data ? OBJSONSerialization::JSONObjectWithData_options_error(*data, 0, &error) : OBValue();
    // Missing data, unreadable JSON and JSON that is not a dictionary all end as a null value.
    // resumePass looks at the data itself to tell a first run from a state it cannot use.
    if (!state.isDictionary()) {
        VXLogger::sharedLogger()->logFile_lineNumber_format(__FILE__, __LINE__, "couldn't decode clientData - %@",
                                                             error ? error->description() : std::string("no data"));
        return OBValue();
    }
    return state;
}

// --- The index, one call at a time ------------------------------------------------------------------

void FLLibraryIndexer::waitForIndex() {
    // The fetched state is ignored; the call is made for its completion alone. Callers run this on
    // _indexSync already, so it must not dispatch there synchronously itself.
    std::promise<void> done;
    _index->fetchLastClientStateWithCompletionHandler([&done](const std::optional<OBData>&, const Ref<OBError>&) { done.set_value(); });
    done.get_future().wait();
}

void FLLibraryIndexer::announce(const std::vector<std::string>& identifiers, bool wait) {
    if (identifiers.empty()) return;
    obDispatchSync(_indexSync.get(), [&] {
        if (!wait) {
            _index->announceChangesToItemsWithIdentifiers_completionHandler(identifiers, nullptr);
            return;
        }
        // Waiting inside the block holds back later requests on _indexSync until the announcement
        // is answered. The handler therefore has to run elsewhere, and the wait keeps the local
        // promise alive for it.
        std::promise<void> done;
        _index->announceChangesToItemsWithIdentifiers_completionHandler(identifiers, [&done](const Ref<OBError>&) { done.set_value(); });
        done.get_future().wait();
    });
}

void FLLibraryIndexer::deleteFromIndex(const std::vector<std::string>& identifiers) {
    if (identifiers.empty()) return;
    // Thumbnails go together with the items they belong to. The deletion is not waited for, but
    // its place on _indexSync puts it ahead of a flush that follows.
    FLLibraryIndexerThumbnails::removeForAssetIDs(identifiers);
    obDispatchSync(_indexSync.get(), [&] { _index->deleteSearchableItemsWithIdentifiers_completionHandler(identifiers, nullptr); });
}

void FLLibraryIndexer::deleteAllFromIndex() {
    FLLibraryIndexerThumbnails::removeAll();
    obDispatchSync(_indexSync.get(), [&] { _index->deleteAllSearchableItemsWithCompletionHandler(nullptr); });
}

void FLLibraryIndexer::flush(const std::vector<Ref<PSSearchableItem>>& items, bool withClientState, std::optional<OBDate> date) {
    obDispatchSync(_indexSync.get(), [&] {
        // The items and the client state travel in one batch, so the stored resume point belongs
        // to items handed over with it.
        if (withClientState) _index->beginIndexBatch();
        _index->indexSearchableItems_completionHandler(items, nullptr);
        if (!withClientState) return;
        // Takes the state from the last item, so items must not be empty and should come in
        // ascending creation order; _reindexBooks_batch sees to the first and the sorted fetch to
        // the second.
        _index->endIndexBatchWithClientState_completionHandler(clientDataFromSearchableItem(items.back().get()), nullptr);
        std::lock_guard hold(_lock);
        _lastBatchDate = date;
    });
}

// --- Passes -------------------------------------------------------------------------------------------

void FLLibraryIndexer::continueIndexingWithCompletion(Completion completion) {
    Ref<FLLibraryIndexer> self(this);
    obDispatchAsync(_workQueue.get(), [self, completion] {
        self->resumePass();
        // Flushes hand over their items without waiting, so the pass ends with a request that does
        // wait before the completion is called.
        obDispatchSync(self->_indexSync.get(), [&] { self->waitForIndex(); });
        if (completion) completion();
    });
}

void FLLibraryIndexer::resumePass() {
    std::optional<OBData> data;
    obDispatchSync(_indexSync.get(), [&] {
        // The asynchronous answer is turned into a plain return value; _indexSync stays occupied
        // until it is there.
        std::promise<std::optional<OBData>> state;
        _index->fetchLastClientStateWithCompletionHandler(
            [&state](const std::optional<OBData>& d, const Ref<OBError>&) { state.set_value(d); });
        data = state.get_future().get();
    });
    const OBValue state = _clientStateDictionaryFromData(data);
    std::promise<void> indexed;
    auto done = [&indexed] { indexed.set_value(); };
    if (state.isDictionary() && state["hash"].isString() && state["hash"].string() == _clientStateHash()) {
        if (!state["date"].isNumber()) return;
        const OBDate from = OBDate::withTimeIntervalSince1970(state["date"].doubleValue());
        {
            std::lock_guard hold(_lock);
            // Restores the resume point in memory, so that changes handled before the next batch
            // can be compared with it.
            _lastBatchDate = from;
        }
        _indexStartingAtLastDateAdded(from, done);
    } else {
        // No data means that no state was ever stored, and there is nothing to delete; data with
        // another hash or none belongs to an index that must go first.
        if (data) deleteAllFromIndex();
        _indexStartingAtLastDateAdded(std::nullopt, done);
    }
    // done refers to a promise on this stack, so the method must not return before the background
    // block has called it. The wait also keeps the next pass from starting on _workQueue.
    indexed.get_future().wait();
}

void FLLibraryIndexer::_indexStartingAtLastDateAdded(std::optional<OBDate> date, Completion completion) {
    Ref<FLLibraryIndexer> self(this);
    _library->performBackgroundReadOnlyBlock([self, date, completion](OBManagedObjectContext* context) {
        Ref<OBFetchRequest> request = assetRequest(FLLibrary::predicateForIndexing());
        request->setPropertiesToFetch({"assetID", "creationDate"});
        // Strictly later dates suffice because a batch does not end between books of equal date.
        // With a stored date of 100 and books dated 100 and 101, the one dated 101 is fetched.
        if (date) {
            request->setPredicate(allOf({FLLibrary::predicateForIndexing(),
                                         OBPredicate::predicateWithFormat("%K > %@", std::string("creationDate"), *date)}));
            request->setSortDescriptors({byCreationDate()});
        }
        const std::vector<std::string> ids = fetchAssetIDs(context, request.get());
        // Waits until the index has taken note of the IDs before their items are written.
        self->announce(ids, true);
        self->_reindexBooksWithAssetIDs_batch_moc(ids, true, context);
        if (completion) completion();
    });
}

void FLLibraryIndexer::_reindexBooksWithAssetIDs_batch_moc(const std::vector<std::string>& assetIDs, bool batch,
                                                           OBManagedObjectContext* context) {
    if (assetIDs.empty()) return;
    Ref<OBFetchRequest> request = assetRequest(
        OBPredicate::predicateWithFormat("%K IN %@", std::string("assetID"), OBValue(OBArray(assetIDs.begin(), assetIDs.end()))));
    request->setFetchBatchSize(kBatchSize);
    // Oldest first: the dates of the batches and the comparison with the last book in
    // _reindexBooks_batch depend on this order. An ID listed twice still yields its book once,
    // since the fetch goes by rows.
    request->setSortDescriptors({byCreationDate()});
    OBValue found = context->executeFetchRequest_error(request.get(), nullptr);
    std::vector<Ref<FLLibraryAsset>> books;
    if (found.isArray())
        for (const OBValue& v : found.array())
            if (Ref<FLLibraryAsset> book = v.objectAs<FLLibraryAsset>()) books.push_back(book);
    _reindexBooks_batch(books, batch);
}

void FLLibraryIndexer::_reindexBooks_batch(const std::vector<Ref<FLLibraryAsset>>& books, bool batch) {
    if (books.empty()) return;
    bool withClientState = batch;
    // Outside a pass, the client state is written only when the newest book is later than the last
    // batch date. With a last date of 10, a changed book created at 5 is indexed without touching
    // the resume point, while one created at 12 moves it on. Before any batch date is known no
    // state is written.
    if (!batch && books.back()->isValid()) {
        const auto created = dateValue(books.back()->valueForKey(kFLLibraryAssetCreationDateKey));
        const auto last = lastBatchDate();
        withClientState = last && created && last->timeIntervalSince1970() < created->timeIntervalSince1970();
    }
    auto addedDate = [](const Ref<PSSearchableItem>& item) { return dateValue(item->attributeSet()->valueForAttribute("addedDate")); };
    std::vector<Ref<PSSearchableItem>> pending;
    pending.reserve(kBatchSize);
    for (const Ref<FLLibraryAsset>& book : books) {
        // A book may have been deleted since the fetch, and one whose ID is not plain could not be
        // named in later requests.
        if (!book->isValid() || !isPlainAssetID(book->assetID())) continue;
        Ref<PSSearchableItem> item = _searchableItemFromBook(book.get());
        // A batch holds at least 25 items and never ends between two with the same added date, so a
        // resumed pass that asks for later dates misses none.
        if (pending.size() >= kBatchSize) {
            // Sixty books with different dates go out as 25, 25 and 10. If the 25th and 26th share
            // a date, the first batch takes both and ends at the next different one. Two books
            // without any date count as equal.
            const auto previous = addedDate(pending.back()), next = addedDate(item);
            const bool same = previous && next ? previous->timeIntervalSince1970() == next->timeIntervalSince1970() : previous == next;
            if (!same) {
                flush(pending, withClientState, next);
                pending.clear();
            }
        }
        pending.push_back(item);
    }
    // The last batch holds what is left and may be smaller than the others; an empty one is not
    // sent, as flush needs at least one item.
    if (!pending.empty()) flush(pending, withClientState, addedDate(pending.back()));
}

// --- Saves ------------------------------------------------------------------------------------------

void FLLibraryIndexer::managedObjectBackgroundMonitor_willSaveNotify(VXManagedObjectIDMonitor*,
                                                                     VXManagedObjectIDMonitorChanges* changes) {
    // Runs before the save and does not wait for the index's answer, so the save is not held up by
    // it.
    for (const auto* list : {&changes->deletedObjects(), &changes->updatedObjects(), &changes->addedObjects()})
        announce(plainIDs(*list), false);
}

void FLLibraryIndexer::managedObjectBackgroundMonitor_didSaveNotify(VXManagedObjectIDMonitor*,
                                                                    VXManagedObjectIDMonitorChanges* changes) {
    Ref<FLLibraryIndexer> self(this);
    // The block runs after this method has returned, so it holds its own reference to the changes.
    Ref<VXManagedObjectIDMonitorChanges> held(changes);
    obDispatchAsync(_workQueue.get(), [self, held] {
        const std::vector<std::string> deleted = plainIDs(held->deletedObjects());
        std::vector<std::string> changed = plainIDs(held->updatedObjects());
        for (std::string& id : plainIDs(held->addedObjects())) changed.push_back(std::move(id));
        if (deleted.empty() && changed.empty()) return;
        {
            std::lock_guard hold(self->_lock);
            // Lists of several saves add up here until the coalescing block fires. They may
            // contain duplicates, which the later fetch evens out.
            self->_deletedBooks.insert(self->_deletedBooks.end(), deleted.begin(), deleted.end());
            self->_changedBooks.insert(self->_changedBooks.end(), changed.begin(), changed.end());
        }
        self->_coalescing->signal();
    });
}

void FLLibraryIndexer::_processChangedBooksWithCompletion(Completion completion) {
    std::vector<std::string> deleted, changed;
    {
        std::lock_guard hold(_lock);
        // Swapping empties the shared lists under the lock; IDs of saves that come in from now on
        // wait for the next signal.
        deleted.swap(_deletedBooks);
        changed.swap(_changedBooks);
    }
    // Deletions go first. A book removed and added again between two runs is then indexed anew,
    // while one changed and then removed is not found by the fetch and stays out.
    deleteFromIndex(deleted);
    if (changed.empty()) {
        if (completion) completion();
        return;
    }
    Ref<FLLibraryIndexer> self(this);
    _library->performBackgroundReadOnlyBlock([self, changed, completion](OBManagedObjectContext* context) {
        self->_reindexBooksWithAssetIDs_batch_moc(changed, false, context);
        if (completion) completion();
    });
}

// --- Requests of the index ------------------------------------------------------------------------

void FLLibraryIndexer::searchableIndex_reindexAllSearchableItemsWithAcknowledgementHandler(PSSearchIndex*, Acknowledgement ack) {
    Ref<FLLibraryIndexer> self(this);
    obDispatchAsync(_workQueue.get(), [self, ack] {
        self->deleteAllFromIndex();
        // The pass goes on in a library block after this one has returned. Suspending the queue
        // keeps other passes from starting in between; the completion resumes it, so it has to be
        // called exactly once.
        obDispatchSuspend(self->_workQueue.get());
        self->_indexStartingAtLastDateAdded(std::nullopt, [self, ack] {
            obDispatchResume(self->_workQueue.get());
            if (ack) ack();
        });
    });
}

void FLLibraryIndexer::searchableIndex_reindexSearchableItemsWithIdentifiers_acknowledgementHandler(
    PSSearchIndex*, std::vector<std::string> identifiers, Acknowledgement ack) {
    reindexIdentifiers_completion(std::move(identifiers), std::move(ack));
}

std::vector<std::string> FLLibraryIndexer::_extractDeletedIdentifiersFromArray_moc(const std::vector<std::string>& identifiers,
                                                                                  OBManagedObjectContext* context) {
    Ref<OBFetchRequest> request = assetRequest(
        OBPredicate::predicateWithFormat("%K IN %@", std::string("assetID"), OBValue(OBArray(identifiers.begin(), identifiers.end()))));
    request->setPropertiesToFetch({"assetID"});
    const std::vector<std::string> found = fetchAssetIDs(context, request.get());
    // A set makes each lookup cheap while the result keeps the order of the request: asked for A,
    // B and C with A and C found, only B is returned.
    const std::set<std::string> present(found.begin(), found.end());
    std::vector<std::string> gone;
    for (const std::string& id : identifiers)
        if (!present.count(id)) gone.push_back(id);
    return gone;
}

void FLLibraryIndexer::reindexIdentifiers_completion(std::vector<std::string> identifiers, Completion completion) {
    Ref<FLLibraryIndexer> self(this);
    obDispatchAsync(_workQueue.get(), [self, identifiers = std::move(identifiers), completion] {
        // Suspended for the same reason as in a full rebuild; the matching resume stands at the
        // end of the library block, after the completion.
        obDispatchSuspend(self->_workQueue.get());
        self->_library->performBackgroundReadOnlyBlock([self, identifiers, completion](OBManagedObjectContext* context) {
            // The index's request names items; what is not plain cannot be one of ours.
            std::vector<std::string> asked;
            for (const std::string& id : identifiers)
                if (isPlainAssetID(id)) asked.push_back(id);
            // With nothing plain to look up, the empty list is reused and the fetch is skipped.
            const std::vector<std::string> gone = asked.empty() ? asked : self->_extractDeletedIdentifiersFromArray_moc(asked, context);
            self->deleteFromIndex(gone);
            const std::set<std::string> goneSet(gone.begin(), gone.end());
            std::vector<std::string> remaining;
            for (const std::string& id : asked)
                if (!goneSet.count(id)) remaining.push_back(id);
            // Not a batch: the books asked for may be old ones, and the resume point must not move
            // back to them.
            self->_reindexBooksWithAssetIDs_batch_moc(remaining, false, context);
            // The completion acknowledges the index's request, so it is called only after the
            // index has answered a call made behind the deletions and new items.
            obDispatchSync(self->_indexSync.get(), [&] { self->waitForIndex(); });
            if (completion) completion();
            obDispatchResume(self->_workQueue.get());
        });
    });
}

void FLLibraryIndexer::obRegister(OBRegistry& r) {
    r.def<FLLibraryIndexer, OBObject>("FLLibraryIndexer")
        .adopts("VXManagedObjectIDMonitorObserver")
        .adopts("PSSearchIndexDelegate")
        .classMethod("startIndexing", &FLLibraryIndexer::startIndexing)
        .exposed("continueIndexing", &FLLibraryIndexer::continueIndexing)
        .exposed("managedObjectBackgroundMonitor:willSaveNotify:", &FLLibraryIndexer::managedObjectBackgroundMonitor_willSaveNotify)
        .exposed("managedObjectBackgroundMonitor:didSaveNotify:", &FLLibraryIndexer::managedObjectBackgroundMonitor_didSaveNotify);
}
