/*
 * Keeps one book's page counts in memory and starts the batches that compute them.
 * repaginateWithStyle_geometry aborts the running batch, loads what the store already holds under
 * the new lookup key and hands a batch job to the factory. Saves are noticed through a
 * notification and merged on the main thread into three ordered lists, which answer the page and
 * chapter questions. A generation number, raised at each abort and each new batch, tells outdated
 * jobs from current ones. _lock guards the factory, queues, history, bookmark list and progress
 * counters, but not the three lists, the key or the style.
 */
#include "app/reader/pagination/FLPaginationController.h"

#include "app/reader/pagination/EpubPaginationFactory.h"
#include "app/reader/pagination/FLPaginationJob.h"

#include "app/mediacore/base/VXPulseEvent.h"

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLBookProtocolCache.h"
#include "app/reader/bookmodel/FLBookmarkPageCount.h"
#include "app/reader/bookmodel/FLChapterPageCount.h"
#include "app/reader/bookmodel/FLDocumentPageCount.h"
#include "app/reader/bookmodel/FLNavigationEntry.h"
#include "app/reader/bookmodel/FLNavigationHistory.h"
#include "app/reader/bookmodel/FLPageCountQuery.h"
#include "app/reader/bookmodel/FLPageLocation.h"
#include "app/reader/bookmodel/FLPhysicalPageCount.h"
#include "app/reader/bookweb/ContentStyle.h"
#include "app/reader/epub/FLFlowingBookPlistConfiguration.h"
#include "app/reader/registry/DXAppInfoMgr.h"
#include "app/reader/registry/engine/DXAssetEngine.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBCharacterSet.h"
#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBManagedObjectID.h"
#include "platform/persist/OBStoreKeys.h"

#include <sys/utsname.h>

#include <algorithm>
#include <cmath>
#include <map>

OB_REGISTERS(FLPaginationController);

namespace {

constexpr const char* kNotOnMain = "Pagination not running on main thread";

const OBLog& paginationLog() {
    static Ref<OBLog> log = OBLog::logWithSubsystem_category("com.orivane.folians", "Pagination");
    return *log;
}

// Factories of content types other libraries serve (the PDF reader's), by type.
std::map<int64_t, FLPaginationController::FactoryMaker>& factoryMakers() {
    // Made on the heap and never freed, so the map can be used while other static objects are
    // being set up or torn down.
    static auto* makers = new std::map<int64_t, FLPaginationController::FactoryMaker>();
    return *makers;
}

// Held around each use of the factoryMakers map; like the map, it is never destroyed.
std::mutex& factoryMakersLock() {
    static auto* lock = new std::mutex();
    return *lock;
}

// The build this system runs on: the application's own answer, else the kernel's release.
std::string osBuildVersion() {
    if (Ref<OBObject> info = DXAssetEngine::appInfoMgr())
        if (DXAppInfoMgr* mgr = DXAppInfoMgr::of(info.get())) return mgr->osBuildVersion();
    struct utsname name {};
    if (uname(&name) != 0) return "unknown";
    return name.release;
}

// An anchor stands on a page of the book (before `pageAfterDocuments`), at an offset in its document.
template <class T> T* recordOf(T* r) { return r; }
// std::equal_range calls its comparison with the list element on either side, so the ordering
// lambdas must accept a Ref and a bare pointer in both places.
template <class T> T* recordOf(const Ref<T>& r) { return r.get(); }
template <class R> int32_t pageOf(const R& r) { return recordOf(r)->pageNumber(); }

// Whether the loaded list's run holds the record: a whole read made before the save's merge ran has it already.
template <class It, class T> bool holds(It from, It to, T* record) {
    // Compares by identity, not by page: two different records on the same page are both kept.
    return std::any_of(from, to, [record](const auto& e) { return e.get() == record; });
}

// The upper bound is exclusive. If the last document starts on page 11 and has 5 pages,
// pageAfterDocuments is 16, so an anchor on page 15 passes and one on page 16 does not.
bool anchorIsSound(FLPageCountRecord* r, int64_t pageAfterDocuments) {
    const int64_t page = r->pageNumber(), offset = r->valueForKeyAs<int32_t>("documentPageOffset");
    return page >= 1 && page < pageAfterDocuments && offset >= 0;
}

// The first page number past the last document; the list must be in ascending order. An empty list
// gives 1, which leaves no valid page for an anchor, so anchors without documents fail
// anchorIsSound. The sum is made in 64 bits so that large stored numbers do not wrap.
int64_t pageAfter(const std::vector<Ref<FLDocumentPageCount>>& documents) {
    if (documents.empty()) return 1;
    const Ref<FLDocumentPageCount>& last = documents.back();
    return int64_t(last->pageNumber()) + last->pageCount();
}

// Whether the document at `at` of an ascending list holds together with its neighbours: at least one and at
// most the maximum pages, after the one before it, and ending before the one after starts.
bool documentFitsAt(const std::vector<Ref<FLDocumentPageCount>>& documents, size_t at) {
    FLDocumentPageCount* d = documents[at].get();
    const int64_t ordinal = d->documentOrdinal(), first = d->pageNumber(), count = d->pageCount();
    if (count < 1 || count > 100000) return false;
    if (at > 0) {
        FLDocumentPageCount* before = documents[at - 1].get();
        // Gaps between documents are allowed, overlaps are not. After a document with pages 1 to
        // 10, the next may start at 11 or later, since 1 + 10 > 11 is false; a start at 10 is
        // refused.
        if (before->documentOrdinal() >= ordinal || int64_t(before->pageNumber()) + before->pageCount() > first) return false;
    } else if (first < 1 || ordinal < 0) {
        // Only the first document needs this test: the later ones must have a higher ordinal and
        // start after it, so their lower bounds follow.
        return false;
    }
    if (at + 1 < documents.size()) {
        FLDocumentPageCount* after = documents[at + 1].get();
        if (after->documentOrdinal() <= ordinal || first + count > int64_t(after->pageNumber())) return false;
    }
    return true;
}

// Whether records read back from the store can be believed: ascending documents, each at least one and at
// most the maximum pages, none overlapping the one before; anchors on pages of the book.
bool recordsAreSound(const std::vector<Ref<FLDocumentPageCount>>& documents, const std::vector<Ref<FLChapterPageCount>>& chapters,
                     const std::vector<Ref<FLPhysicalPageCount>>& pages) {
    // Documents are checked before anchors, because the page limit for the anchors is taken from
    // the last document.
    for (size_t at = 0; at < documents.size(); ++at)
        if (!documentFitsAt(documents, at)) return false;
    const int64_t next = pageAfter(documents);
    for (const auto& c : chapters)
        if (!anchorIsSound(c.get(), next)) return false;
    for (const auto& p : pages)
        if (!anchorIsSound(p.get(), next)) return false;
    return true;
}

}  // namespace

// --- Making -------------------------------------------------------------------------------------

FLPaginationController::FLPaginationController() {
    // The observer block holds the controller weakly; a strong reference would keep it alive for
    // as long as the observer is registered.
    Weak<FLPaginationController> weak(this);
    _saveObserver = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        OBManagedObjectContextDidSaveNotification, nullptr, nullptr, [weak](OBNotification* n) {
            if (Ref<FLPaginationController> self = weak.lock()) self->managedObjectContextDidSave(n);
        });
}

// The observer goes first, so no further save is delivered while the members are torn down.
// Raising the generation makes the number held by any remaining job outdated.
FLPaginationController::~FLPaginationController() {
    if (_saveObserver) OBNotificationCenter::defaultCenter()->removeObserver(_saveObserver.get());
    ++_jobGeneration;
    _resultsQueue = nullptr;
    _layoutQueue = nullptr;
}

// A second registration for the same content type replaces the first. Controllers that exist
// already keep the factory they were given.
void FLPaginationController::registerFactoryForContentType(int64_t contentType, FactoryMaker maker) {
    std::lock_guard guard(factoryMakersLock());
    factoryMakers()[contentType] = std::move(maker);
}

// Copies the book's plain values into members, so that operations on other threads can read them
// without touching the managed object. A null book leaves the members at their defaults, and such
// a controller loads no records.
void FLPaginationController::initWithBook(DXBookInfo* book) {
    if (!book) return;
    _bookObjectID = Ref<OBManagedObjectID>(book->objectID());
    _bookObject = Ref<DXBookInfo>(book);
    _bookDatabaseKey = book->databaseKey();
    _bookLanguage = book->bookLanguage();
    _bookDirection = int32_t(book->flPageProgressionDirection());
    _bookSample = book->sampleContent().boolValue();
    _primaryMOC = Ref<OBManagedObjectContext>(book->managedObjectContext());
    _bookShouldDisableOptimizeSpeed = book->shouldDisableOptimizeSpeed();
    // The off-screen layouts load the book under its scheme, whichever database it came from.
    FLBookProtocolCache::sharedInstance()->noteOpenBook(book);
}

Ref<FLPaginationController> FLPaginationController::makeWithBook(DXBookInfo* book) {
    Ref<FLPaginationController> controller = adopt(new FLPaginationController());
    controller->initWithBook(book);
    return controller;
}

// EPUB books get the built-in factory; other types use a maker registered for them. With neither,
// the controller is still returned but has no factory: its job calls do nothing and its lists stay
// empty. A null book takes the type -1.
Ref<FLPaginationController> FLPaginationController::newPaginationControllerForBook(DXBookInfo* book) {
    Ref<FLPaginationController> controller = makeWithBook(book);
    const int64_t type = book ? book->contentType() : -1;
    if (type == DXBookContentTypeEpub) {
        controller->setOperationFactory(EpubPaginationFactory::makeWithPaginationController(controller.get()).get());
    } else {
        FactoryMaker maker;
        {
            // The maker is copied under the lock and called after it is released, so a maker may
            // itself use the registry.
            std::lock_guard guard(factoryMakersLock());
            if (auto it = factoryMakers().find(type); it != factoryMakers().end()) maker = it->second;
        }
        if (maker) controller->setOperationFactory(maker(controller.get()).get());
    }
    return controller;
}

// Computed once per process. It joins the system build and the revision number, so build \"X\"
// with revision 7 would give \"X-7\", and a change in either gives a different string.
const std::string& FLPaginationController::sharedPaginationRevision() {
    static const std::string revision = obStringWithFormat("%@-%d", osBuildVersion(), kPaginationRevisionNumber);
    return revision;
}

void FLPaginationController::setOperationFactory(FLPaginationFactory* factory) {
    std::lock_guard guard(_lock);
    _operationFactory = Ref<FLPaginationFactory>(factory);
}

// Returns a strong reference, so a caller can finish its call even if quit() clears the member
// meanwhile.
Ref<FLPaginationFactory> FLPaginationController::factory() const {
    std::lock_guard guard(_lock);
    return _operationFactory;
}

// Passes on the result of the check, so callers can leave with their own not-found answer when
// they run on another thread.
bool FLPaginationController::onMainThread(const char* method) const {
    return OB_CHECK(OBThread::isMainThread(), method, "%s", kNotOnMain);
}

// --- Setters ---------------------------------------------------------------------------------------

void FLPaginationController::setStyle(ContentStyle* style) { _style = Ref<ContentStyle>(style); }

// Keeps a copy, so changes the caller makes to its own configuration later do not alter the lookup
// key or a batch under way.
void FLPaginationController::setConfiguration(FLFlowingBookPlistConfiguration* configuration) {
    _configuration = configuration ? configuration->copy() : nullptr;
}

void FLPaginationController::setNavigationHistory(FLNavigationHistory* history) {
    std::lock_guard guard(_lock);
    _navigationHistory = Ref<FLNavigationHistory>(history);
}

FLNavigationHistory* FLPaginationController::navigationHistory() const {
    std::lock_guard guard(_lock);
    return _navigationHistory.get();
}

void FLPaginationController::setBookDirection(int32_t direction) { _bookDirection = direction; }

// Setting a list, even an empty one, marks it as loaded: fetchBookmarkPageCounts then returns it
// without asking the store until it is reset.
void FLPaginationController::setBookmarkPageCounts(std::vector<Ref<FLBookmarkPageCount>> counts) {
    std::lock_guard guard(_lock);
    _bookmarkPageCounts = std::move(counts);
}

// --- Queues -----------------------------------------------------------------------------------------

OBOperationQueue* FLPaginationController::resultsQueue() {
    // Created on first use and limited to one operation at a time, so results are not written side
    // by side. The controller owns the queue; the caller gets a plain pointer.
    std::lock_guard guard(_lock);
    if (!_resultsQueue) {
        _resultsQueue = OBOperationQueue::make();
        _resultsQueue->setMaxConcurrentOperationCount(1);
    }
    return _resultsQueue.get();
}

OBOperationQueue* FLPaginationController::layoutQueue() {
    // Also serial: one layout runs at a time. It is a separate queue so that pause() can suspend
    // layouts while results go on being saved.
    std::lock_guard guard(_lock);
    if (!_layoutQueue) {
        _layoutQueue = OBOperationQueue::make();
        _layoutQueue->setMaxConcurrentOperationCount(1);
    }
    return _layoutQueue.get();
}

// This and the six methods after it pass a job to the factory. The local reference keeps the
// factory alive during the call, and once quit() has cleared it the job is simply dropped.
void FLPaginationController::addPrepareJob(FLPaginationBatchJob* job) {
    if (Ref<FLPaginationFactory> f = factory()) f->addPrepareJob(job);
}
void FLPaginationController::addResultJob(FLPaginationRecordJob* job) {
    if (Ref<FLPaginationFactory> f = factory()) f->addResultJob(job);
}
void FLPaginationController::addResultSentinel(FLPaginationJob* job) {
    if (Ref<FLPaginationFactory> f = factory()) f->addResultSentinel(job);
}
void FLPaginationController::addLayoutJob(FLPaginationLayoutJob* job) {
    if (Ref<FLPaginationFactory> f = factory()) f->addLayoutJob(job);
}
void FLPaginationController::addLayoutCompleteJob(FLPaginationBatchEndJob* job) {
    if (Ref<FLPaginationFactory> f = factory()) f->addLayoutCompleteJob(job);
}
void FLPaginationController::addTOCParseJob(FLEpubTOCParseJob* job) {
    if (Ref<FLPaginationFactory> f = factory()) f->addTOCParseJob(job);
}
void FLPaginationController::addTOCResultJob(FLEpubTOCParseRecordJob* job) {
    if (Ref<FLPaginationFactory> f = factory()) f->addTOCResultJob(job);
}

OBPersistentStoreCoordinator* FLPaginationController::persistentStoreCoordinator() const {
    return _primaryMOC ? _primaryMOC->persistentStoreCoordinator() : nullptr;
}

DXAnnotationProvider* FLPaginationController::bookAnnotationProvider() const {
    return _bookObject ? _bookObject->annotationProvider() : nullptr;
}

// --- Batches ------------------------------------------------------------------------------------------

std::string FLPaginationController::_lookupKey_() {
    // Builds the key for the style and configuration set now, whereas the member _lookupKey names
    // the records that are loaded. The two differ between a style change and the next load, and
    // mergeSavedPageCounts relies on comparing them. The result is empty off the main thread or
    // without a factory.
    if (!OB_CHECK(OBThread::isMainThread(), "-[FLPaginationController _lookupKey]", "Pagination not using main thread")) return {};
    Ref<FLPaginationFactory> f = factory();
    return f ? f->lookupKeyForStyle_geometry(_style.get(), _configuration.get()) : std::string();
}

std::string FLPaginationController::currentLookupKey() { return _lookupKey_(); }

// Starts a new batch in a fixed order: abort and clear the old one, load the stored counts for the
// new key, then queue the batch job. Without a factory, or without a style the factory requires,
// it stops after the clearing.
void FLPaginationController::repaginateWithStyle_geometry(ContentStyle* style, FLFlowingBookPlistConfiguration* configuration) {
    setStyle(style);
    setConfiguration(configuration);
    if (!onMainThread("-[FLPaginationController repaginateWithStyle:geometry:]")) return;
    releasePaginationInfo();
    Ref<FLPaginationFactory> f = factory();
    if (!f || (!style && f->isStyleRequiredForPagination())) return;
    const std::string key = _lookupKey_();
    // Stored counts are loaded before the batch is queued, so known pages can be answered at once
    // and the progress starts from the documents already counted.
    updatePaginationCache();
    // Taken after the abort inside releasePaginationInfo has raised the number, so this value
    // belongs to the new batch alone.
    const uint64_t generation = ++_jobGeneration;
    Ref<FLPaginationBatchJob> batch = FLPaginationBatchJob::make(generation);
    batch->style = _style;
    batch->lookupKey = key;
    batch->bookDatabaseKey = _bookDatabaseKey;
    if (_configuration) batch->pageSize = _configuration->layoutSize();
    // The history's entries are gathered here, on the main thread, and travel with the job.
    if (FLNavigationHistory* history = navigationHistory()) batch->historyEntities = history->allObjects();
    batch->configuration = _configuration;
    addPrepareJob(batch.get());
}

// Entry point for senders that only have plain objects. An argument of another class becomes null
// and is treated as a missing style or configuration.
void FLPaginationController::repaginateWithStyleObject_geometry(OBObject* style, OBObject* configuration) {
    repaginateWithStyle_geometry(dynamic_cast<ContentStyle*>(style), dynamic_cast<FLFlowingBookPlistConfiguration*>(configuration));
}

// Empties the lists but leaves _lookupKey and _pageTotal to the caller. Only the bookmark list is
// reset under the lock, as it is the only one of the four that _lock guards.
void FLPaginationController::clearLoaded() {
    _paginationInfo.clear();
    _chapterInfo.clear();
    _physicalPagesInfo.clear();
    std::lock_guard guard(_lock);
    _bookmarkPageCounts.reset();
}

// Clearing the key as well matters: with an empty key, the next save leads to a whole read instead
// of a merge into lists that are no longer filled.
void FLPaginationController::_releaseData(bool abort) {
    clearLoaded();
    _pageTotal = kNotFound;
    _lookupKey.clear();
    {
        // The lock is held for the counters only, because abortCurrentBatch below takes it again.
        std::lock_guard guard(_lock);
        _paginationBatchProgress = 0;
        _paginationBatchSize = 0;
    }
    if (abort) abortCurrentBatch();
}

void FLPaginationController::releasePaginationInfo() {
    if (onMainThread("-[FLPaginationController releasePaginationInfo]")) _releaseData(true);
}

// Stops the batch but keeps the loaded lists and their key, so questions about pages already
// counted are still answered.
void FLPaginationController::cancelPagination() { abortCurrentBatch(); }

// Cancels what is on both queues and outdates the running jobs. Unlike abortCurrentBatch, it
// neither pulses the event nor queues an abort job.
void FLPaginationController::cancelAllOperations() {
    ++_jobGeneration;
    Ref<OBOperationQueue> layout, results;
    {
        // The queues are copied out under the lock and cancelled outside it, so a cancelled
        // operation that calls back into the controller does not meet a held lock.
        std::lock_guard guard(_lock);
        layout = _layoutQueue;
        results = _resultsQueue;
    }
    if (layout) layout->cancelAllOperations();
    if (results) results->cancelAllOperations();
}

// Only the results queue is cancelled here. Layout operations stay on their queue and become
// outdated through the generation number, which is why it is raised before anything is woken or
// cancelled.
void FLPaginationController::abortCurrentBatch() {
    ++_jobGeneration;
    Ref<OBOperationQueue> results;
    {
        std::lock_guard guard(_lock);
        results = _resultsQueue;
    }
    if (results) results->cancelAllOperations();
    // A layout waiting for its document is released now rather than when its load ends.
    if (auto* epub = dynamic_cast<EpubPaginationFactory*>(factory().get())) epub->pulseEvent()->pulse();
    // Handed over last, after the cancel has finished. Without a factory it is dropped.
    addResultSentinel(FLPaginationAbortJob::make().get());
}

void FLPaginationController::pause() {
    // Pauses nest. After two calls the count is 2, and the queue goes on only at the second
    // resume. The queue is created here if no layout has needed it yet.
    if (_pauseCount.fetch_add(1) >= 0) layoutQueue()->setSuspended(true);
}

void FLPaginationController::resume() {
    // The count may fall below zero. A resume without an earlier pause leaves it at -1, and the
    // next pause then only brings it back to 0 without suspending the queue.
    if (_pauseCount.fetch_sub(1) - 1 <= 0) layoutQueue()->setSuspended(false);
}

// Stops all work and lets go of the style, configuration, factory and history. The factory is
// cleared only after abortCurrentBatch, which still needs it to pulse the event and to queue the
// abort job. Afterwards updatePaginationCache returns early, so a late save does not fill the
// lists again.
void FLPaginationController::quit() {
    cancelAllOperations();
    if (Ref<FLPaginationFactory> f = factory()) f->quit();
    abortCurrentBatch();
    clearLoaded();
    _lookupKey.clear();
    _style = nullptr;
    _configuration = nullptr;
    {
        std::lock_guard guard(_lock);
        _operationFactory = nullptr;
        _navigationHistory = nullptr;
    }
    // The book's identity stays until the controller goes: operations still running read it from their threads.
    Ref<FLPaginationController> self(this);
    // The block holds the controller, so it outlives its owner's release until the queues have run
    // empty.
    obDispatchAsync(obDispatchGetMainQueue(), [self] { self->waitUntilAllOperationsAreFinished(); });
}

void FLPaginationController::waitUntilAllOperationsAreFinished() {
    Ref<OBOperationQueue> layout, results;
    {
        std::lock_guard guard(_lock);
        layout = _layoutQueue;
        results = _resultsQueue;
    }
    if ((layout && layout->operationCount()) || (results && results->operationCount())) {
        // The main thread never blocks on the queues: look again in a second (which keeps this controller alive).
        Ref<FLPaginationController> self(this);
        obDispatchAfterSeconds(1.0, obDispatchGetMainQueue(), [self] { self->waitUntilAllOperationsAreFinished(); });
        return;
    }
    // Both queues have just reported no operations, so these calls normally return at once.
    if (layout) layout->waitUntilAllOperationsAreFinished();
    if (results) results->waitUntilAllOperationsAreFinished();
}

void FLPaginationController::batchEnded(bool current) {
    // The end of an outdated batch is ignored; its successor reports its own end.
    if (!current) return;
    Ref<FLPaginationController> self(this);
    // Read now rather than in the block: a new batch may start before the main queue gets to it,
    // and the ended generation must not be the newer one.
    const uint64_t generation = _jobGeneration.load();
    obDispatchAsync(obDispatchGetMainQueue(), [self, generation] {
        self->_endedGeneration = generation;
        // The batch's records joined the lists as they were saved; read whole, they are checked as one set.
        self->updatePaginationCache();
        self->postDataLoaded();
        self->saveTextIndex();
        self->reportBookPaginationToTestDriver();
    });
}

// The driver is looked up by name, so this code does not depend on its class. Null is returned if
// the class, the shared instance or either selector is absent, or if no layout test is running.
Ref<OBObject> FLPaginationController::layoutTestDriver() {
    static const OBSel shared = obSel("shared"), testing = obSel("testingLayout");
    OBClass* driverClass = obClassNamed("DXTestDriver");
    if (!driverClass || !obRespondsToSelector(driverClass, shared)) return nullptr;
    Ref<OBObject> driver = obSendBoxed(driverClass, shared).object();
    if (!driver || !obRespondsToSelector(driver.get(), testing) || !obSendBoxed(driver.get(), testing).boolValue()) return nullptr;
    return driver;
}

OBValue FLPaginationController::layoutTestBookKey(DXBookInfo* book, ContentStyle* style, FLFlowingBookPlistConfiguration* configuration) {
    static const OBSel key = obSel("getBookKeyWithBook:style:geometry:");
    OBClass* driverClass = obClassNamed("DXTestDriver");
    // Without the driver class or its selector the key is a null value.
    if (!driverClass || !obRespondsToSelector(driverClass, key)) return {};
    return obSendBoxed(driverClass, key, {OBValue(book), OBValue(style), OBValue(configuration)});
}

// Main thread, at a current batch's end: the whole book's pagination, for the layout test driver.
void FLPaginationController::reportBookPaginationToTestDriver() {
    Ref<OBObject> driver = layoutTestDriver();
    if (!driver) return;
    const OBValue key = layoutTestBookKey(_bookObject.get(), _style.get(), _configuration.get());
    obSendBoxed(driver.get(), obSel("paginationControllerFinishedBookPagination:"), {key});
}

// The book's loaded text index is saved and let go at each batch's end (by name: search's class).
void FLPaginationController::saveTextIndex() {
    static const OBSel loaded = obSel("textIndexWithName:"), save = obSel("save"), remove = obSel("removeTextIndexWithName:");
    OBClass* index = obClassNamed("FLTextIndex");
    // Does nothing unless the index class exists, the book has a database key and an index is
    // loaded under that key.
    if (!index || _bookDatabaseKey.empty() || !obRespondsToSelector(index, loaded)) return;
    const OBValue name(_bookDatabaseKey);
    Ref<OBObject> book = obSendBoxed(index, loaded, {name}).object();
    if (!book) return;
    // Saved before it is removed, since removing it gives up the loaded index.
    if (obRespondsToSelector(book.get(), save)) obSendBoxed(book.get(), save);
    if (obRespondsToSelector(index, remove)) obSendBoxed(index, remove, {name});
}

// Counts one more finished step and returns the new count. It may be called from any thread: the
// counter changes under the lock, and observers are told on the main thread.
int64_t FLPaginationController::incrementBatchProgress() {
    int64_t progress;
    {
        std::lock_guard guard(_lock);
        progress = ++_paginationBatchProgress;
    }
    Ref<FLPaginationController> self(this);
    obDispatchAsync(obDispatchGetMainQueue(), [self] { self->updateProgress(); });
    return progress;
}

void FLPaginationController::updateProgress() {
    if (!OB_CHECK(OBThread::isMainThread(), "-[FLPaginationController updateProgress]", "Pagination not using main thread")) return;
    // The counters have already changed by now, so the pair of calls brackets no assignment; it
    // only tells observers to read progress again.
    obWillChangeValueForKey(this, "progress");
    obDidChangeValueForKey(this, "progress");
}

float FLPaginationController::progress() {
    std::lock_guard guard(_lock);
    // A size below 1 means that no batch size is known, and returning 0 also avoids dividing by
    // zero. Otherwise 3 of 12 documents give 0.25, and the clamp holds the value at 1 if more
    // steps than documents are counted.
    if (_paginationBatchSize < 1) return 0;
    return std::clamp(float(_paginationBatchProgress) / float(_paginationBatchSize), 0.0f, 1.0f);
}

int64_t FLPaginationController::paginationBatchSize() {
    std::lock_guard guard(_lock);
    return _paginationBatchSize;
}

int64_t FLPaginationController::paginationBatchProgress() {
    std::lock_guard guard(_lock);
    return _paginationBatchProgress;
}

// --- The loaded records ------------------------------------------------------------------------------

void FLPaginationController::postDataLoaded() {
    OBNotificationCenter::defaultCenter()->postNotificationName_object(FLPaginationDataLoadedNotification, this);
}

// Runs on the thread of the save, so it only sorts what was saved and leaves the changes to
// main-queue blocks. Three things matter: whether this book was deleted, whether another context
// updated it, and which page records were inserted. Objects are matched by identifier because each
// context has its own instance of a record.
void FLPaginationController::managedObjectContextDidSave(OBNotification* notification) {
    const OBDictionary& info = notification->userInfo();
    // The bookmark flag is kept apart from the identifiers, because bookmark records are not
    // merged: their cached list is dropped and read again when next asked for.
    bool insertedAny = false, insertedBookmark = false;
    if (const OBValue* deleted = info.find(OBDeletedObjectsKey))
        for (const OBValue& each : deleted->array())
            if (Ref<OBManagedObject> object = each.objectAs<OBManagedObject>(); object && _bookObjectID &&
                                                                                 object->objectID() &&
                                                                                 object->objectID()->isEqual(_bookObjectID.get()))
                return;
    // What the operations learn about the book itself (its contents' direction and rules) reaches the reader's
    // record, whose observers enable the contents button.
    if (notification->object() != _primaryMOC.get())
        if (const OBValue* updated = info.find(OBUpdatedObjectsKey))
            for (const OBValue& each : updated->array())
                if (Ref<OBManagedObject> object = each.objectAs<OBManagedObject>();
                    object && _bookObjectID && object->objectID() && object->objectID()->isEqual(_bookObjectID.get())) {
                    Ref<FLPaginationController> self(this);
                    obDispatchAsync(obDispatchGetMainQueue(), [self] {
                        // Checked again on the main thread, as this block runs later than the
                        // save.
                        if (self->_primaryMOC && self->_bookObject)
                            self->_primaryMOC->refreshObject_mergeChanges(self->_bookObject.get(), true);
                    });
                    // One refresh covers the whole record, so the rest of the updated objects need
                    // no look.
                    break;
                }
    // The records the loaded lists may take, by identifier: the saving context's objects stay on its thread.
    std::vector<Ref<OBManagedObjectID>> counts;
    if (const OBValue* inserted = info.find(OBInsertedObjectsKey))
        for (const OBValue& each : inserted->array()) {
            // Objects of other kinds count too. They lead to a call with no identifiers, which
            // reads the store again if the loaded key is out of date and otherwise changes
            // nothing.
            insertedAny = true;
            Ref<OBManagedObject> object = each.objectAs<OBManagedObject>();
            if (dynamic_cast<FLBookmarkPageCount*>(object.get())) insertedBookmark = true;
            else if (object && object->objectID() &&
                     (dynamic_cast<FLDocumentPageCount*>(object.get()) || dynamic_cast<FLChapterPageCount*>(object.get()) ||
                      dynamic_cast<FLPhysicalPageCount*>(object.get())))
                counts.push_back(Ref<OBManagedObjectID>(object->objectID()));
        }
    if (!insertedAny) return;
    Ref<FLPaginationController> self(this);
    obDispatchAsync(obDispatchGetMainQueue(), [self, insertedBookmark, counts = std::move(counts)] {
        if (insertedBookmark) {
            // The lock ends with this block; mergeSavedPageCounts takes it again through
            // factory().
            std::lock_guard guard(self->_lock);
            self->_bookmarkPageCounts.reset();
        }
        self->mergeSavedPageCounts(counts);
    });
}

// A batch saves each document's records as it goes: they join the loaded lists where they belong, so a
// book of n documents costs n small reads, not n reads of the whole book. The lists are read whole again
// when what was saved does not fit them, when they hold another key's records, and at each batch's end.
void FLPaginationController::mergeSavedPageCounts(const std::vector<Ref<OBManagedObjectID>>& saved) {
    if (!OB_CHECK(OBThread::isMainThread(), "-[FLPaginationController mergeSavedPageCounts:]", "Pagination not using main thread"))
        return;
    // Merging makes sense only into lists loaded under the present key. After a style change or a
    // release the whole set is read instead.
    if (!factory() || !_bookObject || !_primaryMOC || _lookupKey.empty() || _lookupKey != _lookupKey_())
        return updatePaginationCache();
    std::vector<FLPageCountRecord*> anchors;
    bool merged = false;
    for (const Ref<OBManagedObjectID>& id : saved) {
        // Brings the record into the main context by its identifier. One that cannot be found
        // gives null and is skipped below.
        Ref<OBManagedObject> object = _primaryMOC->existingObjectWithID_error(id.get(), nullptr);
        auto* record = dynamic_cast<FLPageCountRecord*>(object.get());
        // A late save of an earlier batch may carry records of another key; they must not mix with
        // the loaded ones.
        if (!record || record->lookupKey() != _lookupKey) continue;
        merged = true;
        if (auto* d = dynamic_cast<FLDocumentPageCount*>(record)) {
            const int64_t ordinal = d->documentOrdinal();
            auto at = std::lower_bound(_paginationInfo.begin(), _paginationInfo.end(), ordinal,
                                       [](const Ref<FLDocumentPageCount>& e, int64_t o) { return e->documentOrdinal() < o; });
            // An ordinal may appear only once. If the list has it already, the store decides which
            // record counts, through a whole read.
            if (at != _paginationInfo.end() && (*at)->documentOrdinal() == ordinal) return reloadPaginationCache();
            at = _paginationInfo.insert(at, Ref<FLDocumentPageCount>(d));
            // Checking the new entry against its two neighbours is enough, since the rest of the
            // list was sound before. Between pages 1 to 10 and a document starting at 16, a new
            // one at page 11 with 5 pages fits (11 + 5 = 16), but with 6 pages it would overlap.
            if (!documentFitsAt(_paginationInfo, size_t(at - _paginationInfo.begin()))) return reloadPaginationCache();
        } else if (auto* c = dynamic_cast<FLChapterPageCount*>(record)) {
            auto [from, to] = std::equal_range(_chapterInfo.begin(), _chapterInfo.end(), c,
                                               [](const auto& a, const auto& b) { return pageOf(a) < pageOf(b); });
            // An anchor that is already listed is skipped, whereas a repeated document forces a
            // reload.
            if (holds(from, to, c)) continue;
            // Inserting at the end of the equal run keeps the list sorted and puts the new chapter
            // after those already on the same page.
            _chapterInfo.insert(to, Ref<FLChapterPageCount>(c));
            anchors.push_back(c);
        } else if (auto* p = dynamic_cast<FLPhysicalPageCount*>(record)) {
            auto [from, to] = std::equal_range(_physicalPagesInfo.begin(), _physicalPagesInfo.end(), p, [](const auto& a, const auto& b) {
                return FLPageCountQuery::physicalPageComesBefore(recordOf(a), recordOf(b));
            });
            if (holds(from, to, p)) continue;
            _physicalPagesInfo.insert(to, Ref<FLPhysicalPageCount>(p));
            anchors.push_back(p);
        }
    }
    if (!merged) return;
    // Anchors are checked only after the loop, because a save may list an anchor before the
    // document whose pages make it valid.
    const int64_t next = pageAfter(_paginationInfo);
    for (FLPageCountRecord* anchor : anchors)
        if (!anchorIsSound(anchor, next)) return reloadPaginationCache();
    // The earlier total no longer holds; pageTotal() works it out again once the last document is
    // in the list.
    _pageTotal = kNotFound;
    noteLoadedDocuments();
    postDataLoaded();
}

void FLPaginationController::reloadPaginationCache() {
    _lookupKey.clear();  // what is loaded is not to be believed: the store's records are read and checked
    updatePaginationCache();
}

void FLPaginationController::noteLoadedDocuments() {
    // Callers must have checked _bookObject. The counters are set from the loaded list rather than
    // added to, so counts that came from the store are included. A book without linear documents
    // leaves them unchanged.
    const int64_t linear = _bookObject->linearDocumentCount();
    if (linear <= 0) return;
    {
        std::lock_guard guard(_lock);
        _paginationBatchSize = linear;
        _paginationBatchProgress = int64_t(_paginationInfo.size());
    }
    updateProgress();
}

// Reads the whole set for the present key and checks it. A sound set replaces the lists and is
// announced; an unsound one is deleted from the store and leaves the lists empty. If key and
// documents are unchanged, only the anchors are renewed and no notification is sent, so repeated
// calls are quiet.
void FLPaginationController::updatePaginationCache() {
    if (!OB_CHECK(OBThread::isMainThread(), "-[FLPaginationController updatePaginationCache]", "Pagination not using main thread"))
        return;
    if (!factory()) return;  // never paginates, or has quit
    if (!_bookObject || !_primaryMOC) {
        if (_bookObjectID) paginationLog().error("We have no book. Was it deleted? %@", _bookObjectID->description());
        return;
    }
    const std::string key = _lookupKey_();
    // Anchors first: a document is saved with its anchors, so every anchor read has its document in the
    // list read after it, however the results queue's saves fall between the reads.
    auto chapters = FLPageCountQuery::chapterPageCounts(_primaryMOC.get(), key);
    auto pages = FLPageCountQuery::physicalPageCounts(_primaryMOC.get(), key);
    auto documents = FLPageCountQuery::documentPageCounts(_primaryMOC.get(), key);
    if (!recordsAreSound(documents, chapters, pages)) {
        // Stored records are outside data: a set that reads back wrong is dropped, and the batch counts again.
        paginationLog().error("The page counts stored under %@ do not hold together; counting again", key);
        FLPageCountQuery::deleteRecordsOfKey(_primaryMOC.get(), key);
        // The emptied lists still go through the last lines of the method: the key is set,
        // observers are told, and the records of later saves merge into them from the start.
        documents.clear();
        chapters.clear();
        pages.clear();
    } else if (key == _lookupKey && documents == _paginationInfo) {
        // The same documents: the anchors as the store orders them, and nothing to tell.
        _chapterInfo = std::move(chapters);
        _physicalPagesInfo = std::move(pages);
        return;
    }
    _lookupKey = key;
    // This also resets the cached bookmark list, which must next be read under the new key.
    clearLoaded();
    _pageTotal = kNotFound;
    _chapterInfo = std::move(chapters);
    _paginationInfo = std::move(documents);
    _physicalPagesInfo = std::move(pages);
    noteLoadedDocuments();
    postDataLoaded();
}

// --- Questions ----------------------------------------------------------------------------------------

int64_t FLPaginationController::pageTotal() {
    if (!onMainThread("-[FLPaginationController pageTotal]")) return kNotFound;
    // Counted afresh each time: the stored records are renumbered in place when a batch completes, and a
    // total taken before that (the last document not yet numbered) would stay wrong.
    if (_bookObject && !_paginationInfo.empty() && int64_t(_paginationInfo.size()) == _bookObject->linearDocumentCount()) {
        // The total is the last document's final page, and only when every linear document is
        // present. A last document starting at page 41 with 10 pages gives 41 + 10 - 1 = 50. Until
        // then the answer is kNotFound after each load.
        FLDocumentPageCount* last = _paginationInfo.back().get();
        if (int64_t(last->pageNumber()) >= 1) _pageTotal = int64_t(last->pageNumber()) + last->pageCount() - 1;
    }
    return _pageTotal;
}

// Searches the loaded list only; null means that the document is not counted yet, or that the
// ordinal is negative.
Ref<FLDocumentPageCount> FLPaginationController::documentPageCountForDocumentOrdinal(int64_t ordinal) {
    if (ordinal < 0) return nullptr;
    for (const auto& d : _paginationInfo)
        if (d->documentOrdinal() == ordinal) return d;
    return nullptr;
}

// Not found is kNotFound here, while pagesInDocumentOrdinal answers -1; callers must test for the
// right one.
int64_t FLPaginationController::pageNumberForDocumentOrdinal(int64_t ordinal) {
    if (!onMainThread("-[FLPaginationController pageNumberForDocumentOrdinal:]")) return kNotFound;
    Ref<FLDocumentPageCount> d = documentPageCountForDocumentOrdinal(ordinal);
    return d ? int64_t(d->pageNumber()) : kNotFound;
}

int64_t FLPaginationController::pagesInDocumentOrdinal(int64_t ordinal) {
    if (!onMainThread("-[FLPaginationController pagesInDocumentOrdinal:]")) return -1;
    Ref<FLDocumentPageCount> d = documentPageCountForDocumentOrdinal(ordinal);
    return d ? int64_t(d->pageCount()) : -1;
}

// A document holds the pages from its first up to, but not including, first plus count: with first
// 11 and count 5 those are 11 to 15. Page numbers start at 1, so 0 and below give null.
Ref<FLDocumentPageCount> FLPaginationController::paginationInfoForPageNumber(int64_t page) {
    if (!onMainThread("-[FLPaginationController paginationInfoForPageNumber:]") || page <= 0) return nullptr;
    for (const auto& d : _paginationInfo)
        if (page >= d->pageNumber() && page < int64_t(d->pageNumber()) + d->pageCount()) return d;
    return nullptr;
}

Ref<FLPageLocation> FLPaginationController::pageLocationForPageNumber(int64_t page) {
    if (!onMainThread("-[FLPaginationController pageLocationForPageNumber:]") || page == 0 || page == kNotFound) return nullptr;
    Ref<FLDocumentPageCount> d = paginationInfoForPageNumber(page);
    // The offset within the document counts from zero: page 13 in a document that starts on page
    // 11 becomes offset 2.
    return d ? FLPageLocation::makeWithOrdinal_andOffset(d->documentOrdinal(), page - d->pageNumber()) : nullptr;
}

Ref<FLLocation> FLPaginationController::pageLocationObjectForPageNumber(int64_t page) {
    return Ref<FLLocation>(pageLocationForPageNumber(page));
}

int64_t FLPaginationController::pageNumberForLocation(FLLocation* location) {
    if (!location) return kNotFound;
    if (auto* page = dynamic_cast<FLPageLocation*>(location)) {
        Ref<FLDocumentPageCount> d = documentPageCountForDocumentOrdinal(page->ordinal());
        // Read as unsigned, as the page offset is compared: -1 (no record) lets every offset through to the next test.
        const uint64_t count = d ? uint64_t(int64_t(d->pageCount())) : uint64_t(-1);
        // With first page 11 and 5 pages, offset 2 gives page 13, while offset 5 is past the end
        // and gives kNotFound.
        if (page->pageOffset() < 0 || uint64_t(page->pageOffset()) >= count) return kNotFound;
        const int64_t first = d ? int64_t(d->pageNumber()) : kNotFound;
        // This is where a location without a record ends up, and also a document whose stored page
        // number is below 1.
        if (first < 1 || first == kNotFound) return kNotFound;
        return first + page->pageOffset();
    }
    // A location of any other kind carries no page offset here, so the answer is its document's
    // first page, which may lie before the exact place.
    Ref<FLDocumentPageCount> d = documentPageCountForDocumentOrdinal(location->ordinal());
    return d ? int64_t(d->pageNumber()) : kNotFound;
}

// Finds the last chapter that starts on or before the page, relying on the list's ascending order.
// With starts at 1, 8, 8 and 20, page 10 gives index 2, the later of the two chapters on page 8. A
// page before the first chapter gives kNotFound.
int64_t FLPaginationController::chapterIndexForPageNumber(int64_t page) {
    if (page == 0 || page == kNotFound) return kNotFound;
    int64_t found = kNotFound;
    for (size_t i = 0; i < _chapterInfo.size(); ++i) {
        if (_chapterInfo[i]->pageNumber() > page) break;
        found = int64_t(i);
    }
    return found;
}

Ref<FLChapterPageCount> FLPaginationController::chapterForPageNumber(int64_t page) {
    const int64_t index = chapterIndexForPageNumber(page);
    return index == kNotFound ? nullptr : _chapterInfo[size_t(index)];
}

std::string FLPaginationController::titleForChapterAtPageNumber(int64_t page) {
    Ref<FLChapterPageCount> chapter = chapterForPageNumber(page);
    return chapter ? chapter->name() : std::string();
}

// Needs an exact match of the whole href and returns the first chapter that has it.
int64_t FLPaginationController::chapterIndexForHref(const std::string& href) {
    if (href.empty()) return kNotFound;
    for (size_t i = 0; i < _chapterInfo.size(); ++i)
        if (_chapterInfo[i]->valueForKey("href").string() == href) return int64_t(i);
    return kNotFound;
}

// A chapter runs up to the page where the next one starts: starts at 8 and 20 give location 8 and
// length 12. Two chapters on the same page give the earlier one a length of 0.
OBRange FLPaginationController::pageRangeForChapterAtIndex(uint64_t index) {
    if (index >= _chapterInfo.size()) return kEmptyRange;
    const uint64_t start = uint64_t(int64_t(_chapterInfo[index]->pageNumber()));
    if (index + 1 < _chapterInfo.size()) {
        const uint64_t next = uint64_t(int64_t(_chapterInfo[index + 1]->pageNumber()));
        return OBRange{start, next >= start ? next - start : 0};
    }
    // The last chapter ends with the book. Off the main thread pageTotal() would refuse, so the
    // total last worked out is used. With start 20 and total 30 the length is 30 - 20 + 1 = 11;
    // while the total is unknown the range is empty.
    const int64_t total = OBThread::isMainThread() ? pageTotal() : _pageTotal;
    if (total == kNotFound || total + 1 < int64_t(start)) return kEmptyRange;
    return OBRange{start, uint64_t(total) - start + 1};
}

OBRange FLPaginationController::pageRangeForChapter(FLNavigationEntry* chapter) {
    const int64_t index = chapter ? chapterIndexForHref(chapter->href()) : kNotFound;
    return index == kNotFound ? kEmptyRange : pageRangeForChapterAtIndex(uint64_t(index));
}

// Pages before the first chapter belong to no chapter and give the empty range.
OBRange FLPaginationController::pageRangeForChapterAtPageNumber(int64_t page) {
    const int64_t index = chapterIndexForPageNumber(page);
    return index == kNotFound ? kEmptyRange : pageRangeForChapterAtIndex(uint64_t(index));
}

const std::vector<Ref<FLBookmarkPageCount>>& FLPaginationController::fetchBookmarkPageCounts() {
    std::lock_guard guard(_lock);
    // Read from the store on first use and kept, even when empty, so a book without bookmarks is
    // not queried each time. clearLoaded and a saved bookmark record both reset the list.
    if (!_bookmarkPageCounts)
        _bookmarkPageCounts = _primaryMOC && !_lookupKey.empty() ? FLPageCountQuery::bookmarkPageCounts(_primaryMOC.get(), _lookupKey)
                                                                 : std::vector<Ref<FLBookmarkPageCount>>{};
    return *_bookmarkPageCounts;
}

OBRange FLPaginationController::pageRangeForAnnotation(DXAnnotation* annotation) {
    // The lookup is by the annotation's uuid; the first record with it decides the answer.
    if (!annotation) return kEmptyRange;
    const std::string uuid = annotation->annotationUuid();
    for (const auto& b : fetchBookmarkPageCounts())
        if (b->valueForKey("annotationUuid").string() == uuid) {
            const OBRange range = b->pageRange();
            // A record that reads back below page 1 is not believed.
            return int64_t(range.location) >= 1 ? range : kEmptyRange;
        }
    return kEmptyRange;
}

// Gives the printed page label where the chapter starts. Without physical pages it is the
// chapter's page number as text; with them, but none at or before the chapter, there is no title.
std::optional<std::string> FLPaginationController::pageTitleForChapter(FLNavigationEntry* chapter) {
    const int64_t index = chapter ? chapterIndexForHref(chapter->href()) : kNotFound;
    if (index == kNotFound) return std::nullopt;
    const int64_t start = _chapterInfo[size_t(index)]->pageNumber();
    if (_physicalPagesInfo.empty()) return obStringWithFormat("%d", int(start));
    // Walks backwards, so the first hit is the last label at or before the chapter's start.
    for (auto it = _physicalPagesInfo.rbegin(); it != _physicalPagesInfo.rend(); ++it)
        if ((*it)->pageNumber() <= start) return (*it)->valueForKey("name").string();
    return std::nullopt;
}

// The same search as chapterIndexForPageNumber, made over the physical pages: the last one that
// starts at or before the page.
int64_t FLPaginationController::physicalPageIndexForPageNumber(int64_t page) {
    if (page == 0 || page == kNotFound) return kNotFound;
    int64_t found = kNotFound;
    for (size_t i = 0; i < _physicalPagesInfo.size(); ++i) {
        if (_physicalPagesInfo[i]->pageNumber() > page) break;
        found = int64_t(i);
    }
    return found;
}

// Returns the labels of all physical pages that start on this page. With label 12 on page 5 and
// labels 13 and 14 on page 9, page 9 gives both 13 and 14, page 7 gives 12 as the one still
// running, and page 3, which precedes them all, also gives 12, the first label.
std::optional<std::vector<std::string>> FLPaginationController::physicalPageTitlesForPageNumber(int64_t page) {
    if (_physicalPagesInfo.empty()) return std::nullopt;
    std::vector<std::string> names;
    for (const auto& p : _physicalPagesInfo)
        if (p->pageNumber() == page) names.push_back(p->valueForKey("name").string());
    if (names.empty()) {
        const int64_t index = physicalPageIndexForPageNumber(page);
        names.push_back(_physicalPagesInfo[index == kNotFound ? 0 : size_t(index)]->valueForKey("name").string());
    }
    return names;
}

void FLPaginationController::obRegister(OBRegistry& r) {
    using C = FLPaginationController;
    // Callers by name depend on these selector strings, so a renamed string must be changed for
    // its senders too. Methods with typed arguments or results go through lambdas that convert to
    // and from plain objects; an argument of another class arrives as null.
    r.def<C, OBObject>("FLPaginationController")
        .adopts("FLPaginationOperationController")
        .ivar("_chapterInfo", &C::_chapterInfo)
        .ivar("_paginationInfo", &C::_paginationInfo)
        .ivar("_physicalPagesInfo", &C::_physicalPagesInfo)
        // Senders by name pass and take plain objects.
        .classMethod("newPaginationControllerForBook:", +[](OBObject* book) -> Ref<OBObject> {
            return Ref<OBObject>(C::newPaginationControllerForBook(dynamic_cast<DXBookInfo*>(book)));
        })
        .exposed("repaginateWithStyle:geometry:", &C::repaginateWithStyleObject_geometry)
        .exposed("releasePaginationInfo", &C::releasePaginationInfo)
        .exposed("cancelPagination", &C::cancelPagination)
        .exposed("pause", &C::pause)
        .exposed("resume", &C::resume)
        .exposed("quit", &C::quit)
        .exposed("cancelAllOperations", &C::cancelAllOperations)
        .exposed("abortCurrentBatch", &C::abortCurrentBatch)
        .exposed("waitUntilAllOperationsAreFinished", &C::waitUntilAllOperationsAreFinished)
        .method<void(OBObject*, OBObject*)>("setNavigationHistory:", [](OBObject* self, OBObject* history) {
            static_cast<C*>(self)->setNavigationHistory(dynamic_cast<FLNavigationHistory*>(history));
        })
        .exposed("setBookDirection:", &C::setBookDirection)
        .exposed("pageTotal", &C::pageTotal)
        .method<Ref<OBObject>(OBObject*, int64_t)>("documentPageCountForDocumentOrdinal:", [](OBObject* self, int64_t ordinal) {
            return Ref<OBObject>(static_cast<C*>(self)->documentPageCountForDocumentOrdinal(ordinal));
        })
        .exposed("pageNumberForDocumentOrdinal:", &C::pageNumberForDocumentOrdinal)
        .exposed("pagesInDocumentOrdinal:", &C::pagesInDocumentOrdinal)
        .method<Ref<OBObject>(OBObject*, int64_t)>("paginationInfoForPageNumber:", [](OBObject* self, int64_t page) {
            return Ref<OBObject>(static_cast<C*>(self)->paginationInfoForPageNumber(page));
        })
        .exposed("pageLocationForPageNumber:", &C::pageLocationObjectForPageNumber)
        .exposed("pageNumberForLocation:", &C::pageNumberForLocation)
        .exposed("chapterIndexForPageNumber:", &C::chapterIndexForPageNumber)
        .method<Ref<OBObject>(OBObject*, int64_t)>("chapterForPageNumber:", [](OBObject* self, int64_t page) {
            return Ref<OBObject>(static_cast<C*>(self)->chapterForPageNumber(page));
        })
        .exposed("titleForChapterAtPageNumber:", &C::titleForChapterAtPageNumber)
        .exposed("chapterIndexForHref:", &C::chapterIndexForHref)
        .exposed("pageRangeForChapterAtIndex:", &C::pageRangeForChapterAtIndex)
        .exposed("pageRangeForChapterAtPageNumber:", &C::pageRangeForChapterAtPageNumber)
        .exposed("physicalPageIndexForPageNumber:", &C::physicalPageIndexForPageNumber)
        .exposed("currentLookupKey", &C::currentLookupKey)
        .exposed("lookupKey", &C::lookupKey)
        .exposed("progress", &C::progress)
        .exposed("jobGeneration", &C::jobGeneration)
        .exposed("incrementBatchProgress", &C::incrementBatchProgress)
        .exposed("batchEnded:", &C::batchEnded)
        .exposed("bookDatabaseKey", &C::bookDatabaseKey)
        .exposed("bookLanguage", &C::bookLanguage)
        .exposed("bookDirection", &C::bookDirection)
        .exposed("paginationRevision", &C::paginationRevision)
        .exposed("isBookSample", &C::isBookSample)
        .exposed("updatePaginationCache", &C::updatePaginationCache)
        .method<OBRange(OBObject*, OBObject*)>("pageRangeForChapter:", [](OBObject* self, OBObject* chapter) {
            return static_cast<C*>(self)->pageRangeForChapter(dynamic_cast<FLNavigationEntry*>(chapter));
        })
        .method<OBRange(OBObject*, OBObject*)>("pageRangeForAnnotation:", [](OBObject* self, OBObject* annotation) {
            return static_cast<C*>(self)->pageRangeForAnnotation(dynamic_cast<DXAnnotation*>(annotation));
        })
        .method<OBValue(OBObject*, OBObject*)>("pageTitleForChapter:", [](OBObject* self, OBObject* chapter) {
            auto title = static_cast<C*>(self)->pageTitleForChapter(dynamic_cast<FLNavigationEntry*>(chapter));
            // A missing title is passed on as a null value, which callers can tell from an empty
            // title.
            return title ? OBValue(*title) : OBValue();
        })
        .method<OBValue(OBObject*, int64_t)>("physicalPageTitlesForPageNumber:", [](OBObject* self, int64_t page) {
            auto titles = static_cast<C*>(self)->physicalPageTitlesForPageNumber(page);
            return titles ? obBox(*titles) : OBValue();
        })
        .method<Ref<OBObject>(OBObject*)>("book", [](OBObject* self) { return Ref<OBObject>(static_cast<C*>(self)->book()); });
}
