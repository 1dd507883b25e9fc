/*
 * Runs each public move as one frame on the migration queue, which stays suspended from the
 * frame's start until its resume call, so two moves do not overlap even though their work is
 * asynchronous. Inside a frame the work hops to a book operations queue that runs one block at a
 * time, and the boq_ methods count on that. A move goes from the provider's eligible books,
 * through a quota figure and a fit by size, to the host, and ends in a finish wrapper that calls
 * the caller back and resumes the queue. _stateLock guards the bookkeeping maps and flags for
 * readers on other threads.
 */
#include "app/library/cloudbooks/FLUbiquitousDocumentsController.h"

#include "app/library/cloudbooks/FLUbiquitousBookRecord.h"
#include "app/library/cloudbooks/FLUbiquitousBooksHosting.h"
#include "app/reader/registry/DXHelper.h"
#include "app/reader/registry/DXPlugin.h"
#include "app/reader/registry/DXPluginRegistry.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBException.h"
#include "platform/core/OBKeyValueCoding.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/fllibrary/FLLibraryDownloadStatus.h"
#include "platform/frameworks/vxcommoncore/FLUbiquityEligibilityManager.h"
#include "platform/frameworks/vxcommoncore/FLUbiquityEligibldEdoraProviding.h"
#include "platform/frameworks/vxcommoncore/VXAssertionHandler.h"
#include "platform/frameworks/vxcommoncore/VXUbiquityQuotaFetcher.h"
#include "platform/frameworks/vxcommoncore/VXUbiquityStatusMonitor.h"
#include "platform/frameworks/vxcommoncore/base/VXLogger.h"

#include <algorithm>
#include <filesystem>
#include <limits>

OB_REGISTERS(FLUbiquitousDocumentsController);

namespace {

namespace fs = std::filesystem;

// Serves two ends: as available space it means no limit, and in a download status it marks a
// figure that is not known. Taking sizes of zero or more off it cannot overflow.
constexpr int64_t kNoValue = std::numeric_limits<int64_t>::max();
constexpr int64_t kStateUploadFailed = 10;

std::string assetIDOf(const OBValue& record) { return FLUbiquitousBookRecordAssetID(record); }
Ref<OBURL> urlOf(const OBValue& record) { return FLUbiquitousBookRecordURL(record); }

// An operation's completion wrapper, shared by the steps that may end it.
template <class F>
std::shared_ptr<F> held(F f) {
    // The steps of an operation share one wrapper through the pointer instead of copying it into
    // each lambda. Nothing here stops a second call, so each path through an operation must end in
    // exactly one.
    return std::make_shared<F>(std::move(f));
}

}  // namespace

Ref<FLUbiquitousDocumentsController>
FLUbiquitousDocumentsController::initWithUbiquityStatusMonitor_ubiquitousBooksPlistHost_ubiquityEligibldEdoraProvider(
    VXUbiquityStatusMonitor* monitor, OBObject* host, OBObject* provider) {
    return adopt(new FLUbiquitousDocumentsController(monitor, host, provider));
}

FLUbiquitousDocumentsController::FLUbiquitousDocumentsController(VXUbiquityStatusMonitor* monitor, OBObject* host, OBObject* provider)
    : _ubiquityStatusMonitor(monitor), _ubiquitousBooksPlistHost(host), _ubiquityEligibldEdoraProvider(provider) {
    _migrationQueue = obDispatchQueueCreate("com.orivane.folians.FLUbiquitousDocumentsController.migrationQueue");
    _bookOperationsQueue = OBOperationQueue::make();
    // One block at a time is a rule the boq_ methods need: a fit reads the free space, chooses
    // books and records their sizes in separate locked sections, and a second fit running between
    // them would spend the same bytes twice.
    _bookOperationsQueue->setMaxConcurrentOperationCount(1);
    _bookOperationsQueue->setQualityOfService(OBQualityOfService(17));
    _quotaFetcher = VXUbiquityQuotaFetcher::make();
}

FLUbiquitousDocumentsController::~FLUbiquitousDocumentsController() = default;

void FLUbiquitousDocumentsController::setLibrary(FLLibrary* library) { _library = library; }

// Taken without a lock, as the other setters are, while operations read these members from their
// own queues; set them before the first operation starts.
void FLUbiquitousDocumentsController::setQuotaFetcher(Ref<VXUbiquityQuotaFetcher> fetcher) { _quotaFetcher = std::move(fetcher); }

// --- Collaborators ------------------------------------------------------------------------------------

bool FLUbiquitousDocumentsController::isUbiquityEnabled() const {
    // A monitor that has gone away counts as cloud storage switched off.
    Ref<VXUbiquityStatusMonitor> monitor = _ubiquityStatusMonitor.lock();
    return monitor && monitor->isUbiquityEnabled();
}

// The raw pointer is good for as long as the caller keeps hold, which owns the object; hold must
// therefore live in the same scope as the pointer. Null comes back when the host has gone or is of
// another type, so callers test it each time.
FLUbiquitousBooksHosting* FLUbiquitousDocumentsController::host(Ref<OBObject>& hold) const {
    hold = _ubiquitousBooksPlistHost.lock();
    return dynamic_cast<FLUbiquitousBooksHosting*>(hold.get());
}

// Works as host() does, with the same rule about hold.
FLUbiquityEligibldEdoraProviding* FLUbiquitousDocumentsController::provider(Ref<OBObject>& hold) const {
    hold = _ubiquityEligibldEdoraProvider.lock();
    return dynamic_cast<FLUbiquityEligibldEdoraProviding*>(hold.get());
}

Ref<OBError> FLUbiquitousDocumentsController::p_generateUbiquityNotEnabledError() {
    return OBError::make(std::string(kFLUbiquitousMoveOperationsDomain), kFLUbiquitousMoveOperationsErrorUbiquityNotEnabled);
}

// --- Queues -------------------------------------------------------------------------------------------

void FLUbiquitousDocumentsController::runInOperationFrame(Frame operation) {
    // The strong reference travels into the resume closure too, so the controller and its
    // suspended queue stay alive until the operation ends.
    Ref<FLUbiquitousDocumentsController> self(this);
    obDispatchAsync(_migrationQueue.get(), [self, operation] {
        // Suspending from inside the running block lets this block finish but keeps the next one
        // from starting. An operation that drops its resume without calling it would therefore
        // block every later operation.
        obDispatchSuspend(self->_migrationQueue.get());
        auto resumed = std::make_shared<std::atomic<bool>>(false);
        operation([self, resumed] {
            // Suspends and resumes must balance, so the flag lets the first call through and turns
            // later ones into no-ops.
            if (!resumed->exchange(true)) obDispatchResume(self->_migrationQueue.get());
        });
    });
}

void FLUbiquitousDocumentsController::onBookOperationsQueue(std::function<void()> block) {
    // The queue moves on when the block returns, not when asynchronous calls it started have
    // answered; their callbacks must queue a new block before touching the bookkeeping.
    _bookOperationsQueue->addOperationWithBlock(block);
}

// --- Public moves -------------------------------------------------------------------------------------

void FLUbiquitousDocumentsController::migratdEdoraToUbiquityIfNeededWithCompletion(Completion completion) {
    VX_LOG("[FLUbiquitousDocumentsController] Attempting to migratdEdoraToUbiquityIfNeededWithCompletion:");
    Ref<FLUbiquitousDocumentsController> self(this);
    runInOperationFrame([self, completion](Completion resume) {
        auto finish = held(std::function<void(const OBArray&, const OBArray&)>([self, completion, resume](const OBArray& local, const OBArray& moved) {
            // Cached URLs change before the caller is told and before the next operation starts,
            // so neither meets the old locations.
            if (!moved.empty()) self->updateCachedURLsOfMovedBooks(local, moved);
            if (completion) completion();
            resume();
        }));
        Ref<OBObject> hold;
        FLUbiquityEligibldEdoraProviding* p = self->provider(hold);
        // Leaving early reports no error, and a call made before the initial query is not lost:
        // didHandleInitialQuery starts this migration again.
        if (!self->isUbiquityEnabled() || !self->_initialMetadataQueryWasHandled || !p) return (*finish)({}, {});
        p->fetchAllLocalBooksEligibleToBeMadeUbiquitousWithCompletion([self, finish](const OBArray& eligible, const Ref<OBError>&) {
            if (eligible.empty()) return (*finish)({}, {});
            // Called from the provider's callback or from the library's worker block, so it first
            // hops to the book operations queue. The ordered list goes along to finish, which
            // needs the old URLs.
            auto fit = [self, finish](OBArray ordered) {
                self->onBookOperationsQueue([self, finish, ordered] {
                    self->boq_migratdEdoraThatWillFitToUbiquityAfterQuotaFetch_completion(
                        ordered, [finish, ordered](const OBArray& moved) { (*finish)(ordered, moved); });
                });
            };
            Ref<FLLibrary> library = self->_library ? self->_library : FLLibrary::defaultLibrary();
            // With no library to ask for opening dates, the provider's order stands.
            if (!library) return fit(eligible);
            // As a named update, after the fetch in flight: a book the library has not merged yet would be
            // skipped by the move and stay local until the next one.
            library->performNamed_workerQueueBlock("ubiquityMigration", [self, library, eligible, fit](OBManagedObjectContext* context) {
                // The sort runs here, inside the block, because it uses the context handed to it;
                // what leaves for the other queue is a plain array.
                fit(self->_sortedAssetsFromEligibleAssets_moc(eligible, library.get(), context));
            });
        });
    });
}

// Moves one book in a frame of its own. The caller's record gives the asset ID and the old URL,
// but what is handed over is the record the provider finds for that ID. A null record in the
// completion means that the book was not moved.
void FLUbiquitousDocumentsController::migrateBookToUbiquity_completion(const OBValue& record, RecordCompletion completion) {
    Ref<FLUbiquitousDocumentsController> self(this);
    runInOperationFrame([self, record, completion](Completion resume) {
        auto finish = held(std::function<void(const OBValue&)>([self, record, completion, resume](const OBValue& moved) {
            if (!moved.isNull()) {
                Ref<OBURL> from = urlOf(record), to = urlOf(moved);
                if (from && to) self->p_updateCachedURLsFrom_to(from.get(), to.get());
            }
            if (completion) completion(moved, nullptr);
            resume();
        }));
        Ref<OBObject> hold;
        FLUbiquityEligibldEdoraProviding* p = self->provider(hold);
        if (!self->isUbiquityEnabled() || !p) return (*finish)({});
        p->fetchLocalAssetWithID_completion(assetIDOf(record), [self, finish](const OBValue& local, const Ref<OBError>&) {
            Ref<OBObject> hold;
            // Looked up again because the earlier hold ended with the frame's block, and the
            // provider may have gone while the fetch was running.
            FLUbiquityEligibldEdoraProviding* p = self->provider(hold);
            if (local.isNull() || !p || !p->isEligibleLocalBookToBeMadeUbiquitous(local)) return (*finish)({});
            self->onBookOperationsQueue([self, finish, local] {
                const OBArray one{local};
                auto first = [finish](const OBArray& moved) { (*finish)(moved.empty() ? OBValue() : moved.front()); };
                // Three cases: a quota fetch under way is waited for; with no figure yet, or with
                // failed uploads on record, a new figure is fetched, since space may have changed;
                // otherwise the last figure serves. For example, with a known quota and no
                // failures both flags are false and the book is fitted at once.
                bool waitForFetch, fetchFirst;
                {
                    std::lock_guard g(self->_stateLock);
                    waitForFetch = self->_pendingQuotaFetch;
                    fetchFirst = !self->_hasEverReceivedUbiquityQuota || !self->_booksThatEncounteredUploadError.empty();
                }
                if (waitForFetch) {
                    Weak<FLUbiquitousDocumentsController> weak(self.get());
                    // The lock was released since the check above, but the fetch's answer is
                    // handled on this same one-at-a-time queue, so the waiting list cannot be
                    // emptied between the check and this push.
                    std::lock_guard g(self->_stateLock);
                    self->_pendingQuotaFetchMigrationBlocks.push_back([weak, one, first] {
                        if (Ref<FLUbiquitousDocumentsController> s = weak.lock()) s->boq_migratdEdoraThatWillFitToUbiquity_completion(one, first);
                        else first({});
                    });
                } else if (fetchFirst) {
                    self->boq_migratdEdoraThatWillFitToUbiquityAfterQuotaFetch_completion(one, first);
                } else {
                    self->boq_migratdEdoraThatWillFitToUbiquity_completion(one, first);
                }
            });
        });
    });
}

// Hands over all movable books together, without fetching the quota or fitting them to the free
// space, unlike the migration above.
void FLUbiquitousDocumentsController::makeAllEligibleLocalBooksUbiquitousWithCompletion(SuccessCompletion completion) {
    Ref<FLUbiquitousDocumentsController> self(this);
    runInOperationFrame([self, completion](Completion resume) {
        auto finish = held(std::function<void(bool, const Ref<OBError>&)>([completion, resume](bool ok, const Ref<OBError>& error) {
            if (completion) completion(ok, error);
            resume();
        }));
        // Both conditions give the same error, so a caller also gets "not enabled" when the
        // initial query has not been handled yet.
        if (!self->isUbiquityEnabled() || !self->_initialMetadataQueryWasHandled) return (*finish)(false, p_generateUbiquityNotEnabledError());
        self->onBookOperationsQueue([self, finish] {
            Ref<OBObject> hold;
            FLUbiquityEligibldEdoraProviding* p = self->provider(hold);
            if (!p) return (*finish)(false, nullptr);
            p->fetchAllLocalBooksEligibleToBeMadeUbiquitousWithCompletion([self, finish](const OBArray& eligible, const Ref<OBError>& error) {
                if (eligible.empty()) return (*finish)(false, error);
                self->onBookOperationsQueue([self, finish, eligible] {
                    OBArray movable;
                    for (const OBValue& book : eligible)
                        if (self->isMovableBookURL(urlOf(book).get())) movable.push_back(book);
                    Ref<OBObject> hold;
                    FLUbiquitousBooksHosting* h = self->host(hold);
                    if (!h || movable.empty()) return (*finish)(false, nullptr);
                    // The sizes are counted although nothing was fitted, so that a later fit takes
                    // these uploads off the free space.
                    self->boq_addPendingUploadQuotaCompensationForAssets(movable);
                    h->makdEdoraUbiquitous_completion(movable, [finish](const OBArray&, const Ref<OBError>& e) { (*finish)(true, e); });
                });
            });
        });
    });
}

// Lists the books through the host, then has the provider bring them back. It does not wait for
// the initial metadata query, as the moves of all books into the cloud do.
void FLUbiquitousDocumentsController::makeAllUbiquitousBooksLocalWithCompletion(SuccessCompletion completion) {
    Ref<FLUbiquitousDocumentsController> self(this);
    runInOperationFrame([self, completion](Completion resume) {
        auto finish = held(std::function<void(bool, const Ref<OBError>&)>([completion, resume](bool ok, const Ref<OBError>& error) {
            if (completion) completion(ok, error);
            resume();
        }));
        if (!self->isUbiquityEnabled()) return (*finish)(false, p_generateUbiquityNotEnabledError());
        self->onBookOperationsQueue([self, finish] {
            Ref<OBObject> hold;
            FLUbiquitousBooksHosting* h = self->host(hold);
            if (!h) return (*finish)(false, nullptr);
            h->fetchAllUbiquitousBooksWithCompletion([self, finish](const OBArray& cloudBooks, const Ref<OBError>&) {
                Ref<OBObject> hold;
                FLUbiquityEligibldEdoraProviding* p = self->provider(hold);
                if (!p) return (*finish)(false, nullptr);
                p->makdEdoraLocal_completion(cloudBooks, [self, finish, cloudBooks](bool ok, const Ref<OBError>& error) {
                    // Queued before finish resumes the migration queue, so the next operation's
                    // fit runs after these sizes have been dropped.
                    self->onBookOperationsQueue([self, cloudBooks] { self->boq_removeQuotaCompensationForAssets(cloudBooks); });
                    (*finish)(ok, error);
                });
            });
        });
    });
}

// --- What the cloud books source tells ----------------------------------------------------------------

void FLUbiquitousDocumentsController::didHandleInitialQuery() {
    Ref<FLUbiquitousDocumentsController> self(this);
    // The flag is set on the migration queue, ahead of the frame queued next, so that frame sees
    // it as true. If an operation is under way, both wait behind it.
    obDispatchAsync(_migrationQueue.get(), [self] { self->_initialMetadataQueryWasHandled = true; });
    migratdEdoraToUbiquityIfNeededWithCompletion(nullptr);
}

void FLUbiquitousDocumentsController::reportUploadErrorForBooks(const OBArray& records) {
    Ref<FLUbiquitousDocumentsController> self(this);
    // A failed book stays on record until a later fit hands it over again. While the map has
    // entries, a single-book move asks for a fresh quota first.
    onBookOperationsQueue([self, records] {
        std::lock_guard g(self->_stateLock);
        for (const OBValue& book : records)
            if (std::string id = assetIDOf(book); !id.empty()) self->_booksThatEncounteredUploadError[id] = book;
    });
}

void FLUbiquitousDocumentsController::reportUploadCompleteForBooks(const std::vector<std::string>& assetIDs) {
    Ref<FLUbiquitousDocumentsController> self(this);
    onBookOperationsQueue([self, assetIDs] { self->boq_addUploadedQuotaCompensationForAssetIDs(assetIDs); });
}

// --- Fitting ------------------------------------------------------------------------------------------

void FLUbiquitousDocumentsController::boq_migratdEdoraThatWillFitToUbiquityAfterQuotaFetch_completion(const OBArray& books,
                                                                                                  MovedCompletion completion) {
    {
        // Set before the request goes out: an answer handled in the meantime would clear the flag
        // first, and a late set would leave it stuck at true.
        std::lock_guard g(_stateLock);
        _pendingQuotaFetch = true;
    }
    Weak<FLUbiquitousDocumentsController> weak(this);
    _quotaFetcher->fetchUserQuotaWithCompletion([weak, books, completion](int64_t freeBytes, const Ref<OBError>& error) {
        Ref<FLUbiquitousDocumentsController> self = weak.lock();
        // Even with the controller gone the completion is called, with nothing moved, so that
        // whoever waits on it is released.
        if (!self) return completion({});
        self->onBookOperationsQueue([self, books, completion, freeBytes, error] {
            // The order matters: the new figure is stored first, then the books that asked for it
            // are fitted, and then the waiting moves, which see the space those books have already
            // taken.
            self->boq_handleSpaceAvailableReceivedWithFreeBytes_serverError(freeBytes, error);
            self->boq_migratdEdoraThatWillFitToUbiquity_completion(books, completion);
            std::vector<std::function<void()>> waiting;
            {
                std::lock_guard g(self->_stateLock);
                // The blocks are swapped out under the lock but run without it, because they take
                // _stateLock themselves and the mutex is not recursive.
                waiting.swap(self->_pendingQuotaFetchMigrationBlocks);
            }
            for (const auto& block : waiting) block();
        });
    });
}

void FLUbiquitousDocumentsController::boq_handleSpaceAvailableReceivedWithFreeBytes_serverError(int64_t freeBytes, const Ref<OBError>& error) {
    std::lock_guard g(_stateLock);
    _pendingQuotaFetch = false;
    if (error) {
        VX_LOG("Error retrieving ubiquity quota from server. Error (%@)", error->localizedDescription());
        // Never having heard the space, it is taken as unlimited rather than holding every book back.
        if (!_hasEverReceivedUbiquityQuota) _ubiquityAvailableSpace = kNoValue;
    } else {
        _ubiquityAvailableSpace = freeBytes;
    }
    // Set after a failure as well, so the flag tells that an answer came, not that it held a
    // figure. Without an error the free bytes replace the old value; with one, a figure received
    // earlier is kept.
    _hasEverReceivedUbiquityQuota = true;
    // A new figure already has finished uploads taken off, so keeping their sizes would subtract
    // them twice. Pending sizes stay, as those uploads have not been reported complete.
    _assetIDToFileSizeMapUploadedSinceLastQuotaReceived.clear();
}

// The caller must hold _stateLock; locking here would deadlock. With 30 bytes pending and 20
// uploaded since the last figure, the result is 50.
int64_t FLUbiquitousDocumentsController::boq_spaceOccupiedByBooksMigratedSinceLastQuotaCheck() const {
    int64_t total = 0;
    for (const auto& [id, size] : _assetIDToFileSizeMapPendingUpload) total += size;
    for (const auto& [id, size] : _assetIDToFileSizeMapUploadedSinceLastQuotaReceived) total += size;
    return total;
}

void FLUbiquitousDocumentsController::boq_migratdEdoraThatWillFitToUbiquity_completion(const OBArray& books, MovedCompletion completion) {
    OBArray fitting, remaining;
    int64_t freeBytes;
    {
        std::lock_guard g(_stateLock);
        // The result may be negative when the pending uploads exceed the last figure; then no book
        // fits, not even an empty one.
        freeBytes = _ubiquityAvailableSpace - boq_spaceOccupiedByBooksMigratedSinceLastQuotaCheck();
    }
    for (const OBValue& book : books) {
        // The size stays unset for a book without an asset ID, with a URL that may not be moved,
        // or of unknown length, and such a book is treated like one that is too large.
        std::optional<int64_t> size;
        if (!assetIDOf(book).empty() && isMovableBookURL(urlOf(book).get())) size = fileSizeOfBook(book);
        // A book that does not fit does not stop the scan: a smaller one after it may.
        if (size && freeBytes - *size >= 0) {
            freeBytes -= *size;
            fitting.push_back(book);
        } else {
            remaining.push_back(book);
        }
    }
    if (!remaining.empty()) {
        {
            std::lock_guard g(_stateLock);
            for (const OBValue& book : remaining)
                if (std::string id = assetIDOf(book); !id.empty()) _booksThatEncounteredUploadError[id] = book;
        }
        // Posted after the lock is released, since an observer may call the readers below, which
        // take it.
        p_postStatusNotificationForAssets_withState(remaining, kStateUploadFailed);
    }
    Ref<OBObject> hold;
    FLUbiquitousBooksHosting* h = host(hold);
    if (fitting.empty() || !h) return completion({});
    {
        std::lock_guard g(_stateLock);
        // A retried book loses its failure mark before it is handed over. A new failure report
        // waits behind this block on the queue, so it sets the mark again instead of being wiped
        // by it.
        for (const OBValue& book : fitting) _booksThatEncounteredUploadError.erase(assetIDOf(book));
    }
    // Comes before the hand-over because the sizes are read from the local URLs, and the host may
    // have moved the files by the time it returns.
    boq_addPendingUploadQuotaCompensationForAssets(fitting);
    h->makdEdoraUbiquitous_completion(fitting, [completion](const OBArray& moved, const Ref<OBError>&) { completion(moved); });
}

// --- Size bookkeeping ---------------------------------------------------------------------------------

std::optional<int64_t> FLUbiquitousDocumentsController::fileSizeOfBook(const OBValue& book) const {
    Ref<OBURL> url = urlOf(book);
    // A size function that has been set takes over completely, even for a book without a URL. An
    // unknown size is kept apart from zero: an unknown one does not fit, while a zero one fits
    // whenever the space is not negative.
    if (_fileSize) return _fileSize(assetIDOf(book), url.get());
    if (!url) return std::nullopt;
    return FLUbiquityEligibilityManager::bytesForRecord(OBValue::dictionary({{"url", url->path()}}));
}

void FLUbiquitousDocumentsController::boq_addPendingUploadQuotaCompensationForAssets(const OBArray& books) {
    for (const OBValue& book : books) {
        const std::string id = assetIDOf(book);
        if (id.empty()) continue;
        // Measured outside the lock, so slow file access does not hold up readers and a size
        // function may call them.
        std::optional<int64_t> size = fileSizeOfBook(book);
        std::lock_guard g(_stateLock);
        // Assigned, not added: handing over a 30-byte book twice counts 30, not 60. An unknown
        // size removes an old entry, so no outdated figure is left behind.
        if (size) _assetIDToFileSizeMapPendingUpload[id] = *size;
        else _assetIDToFileSizeMapPendingUpload.erase(id);
    }
}

void FLUbiquitousDocumentsController::boq_addUploadedQuotaCompensationForAssetIDs(const std::vector<std::string>& assetIDs) {
    std::lock_guard g(_stateLock);
    for (const std::string& id : assetIDs) {
        auto it = _assetIDToFileSizeMapPendingUpload.find(id);
        if (it == _assetIDToFileSizeMapPendingUpload.end()) continue;
        // The size changes maps but the total stays the same. With 100 bytes free and a 30-byte
        // book pending, 70 remain both before and after its upload completes; when a new figure of
        // 70 arrives, the entry is dropped and 70 remain still. IDs that are not pending are
        // skipped.
        _assetIDToFileSizeMapUploadedSinceLastQuotaReceived[id] = it->second;
        _assetIDToFileSizeMapPendingUpload.erase(it);
    }
}

void FLUbiquitousDocumentsController::boq_removeQuotaCompensationForAssets(const OBArray& books) {
    // Both maps are cleared of the book, as its upload may or may not have been reported complete
    // by now.
    std::lock_guard g(_stateLock);
    for (const OBValue& book : books) {
        const std::string id = assetIDOf(book);
        _assetIDToFileSizeMapPendingUpload.erase(id);
        _assetIDToFileSizeMapUploadedSinceLastQuotaReceived.erase(id);
    }
}

void FLUbiquitousDocumentsController::boq_removeUploadedQuotaCompensation() {
    std::lock_guard g(_stateLock);
    _assetIDToFileSizeMapUploadedSinceLastQuotaReceived.clear();
}

// --- Where a book may come from -----------------------------------------------------------------------

bool FLUbiquitousDocumentsController::isMovableBookURL(const OBURL* url) const {
    if (!url || !url->isFileURL()) return false;
    const fs::path path(url->path());
    if (!path.is_absolute()) return false;
    // The folder comparison below works on text alone, so a path such as folder/a/../../x would
    // pass as lying inside; refusing dot parts first rules that out.
    for (const fs::path& part : path)
        if (part == ".." || part == ".") return false;
    const std::vector<std::string> folders =
        _libraryFolders.empty() ? std::vector<std::string>{OBDeviceRoot::hostPath("/var/mobile/Media/Books")} : _libraryFolders;
    for (const std::string& folder : folders) {
        const fs::path base = fs::path(folder).lexically_normal();
        const fs::path relative = path.lexically_relative(base);
        // For the folder /Books, the path /Books/a/b gives a/b and goes on; /Other/b gives
        // ../Other/b and /Books gives a single dot, so both move on to the next folder.
        if (relative.empty() || *relative.begin() == ".." || relative == ".") continue;
        // The folder itself and every step below it must be what it says, not a link elsewhere.
        fs::path step = base;
        std::error_code ec;
        // Asks about the entry itself and not what a link points to. Once a folder matches, a link
        // or a missing step refuses the book outright, without trying the remaining folders.
        if (fs::is_symlink(fs::symlink_status(step, ec))) return false;
        for (const fs::path& part : relative) {
            // Grows one part at a time, so for a/b both /Books/a and /Books/a/b are checked. The
            // last step is the book's file, which must therefore exist.
            step /= part;
            const fs::file_status status = fs::symlink_status(step, ec);
            if (ec || fs::is_symlink(status) || !fs::exists(status)) return false;
        }
        return true;
    }
    return false;
}

// --- Order, caches and statuses -----------------------------------------------------------------------

OBArray FLUbiquitousDocumentsController::_sortedAssetsFromEligibleAssets_moc(const OBArray& eligible, FLLibrary* library,
                                                                            OBManagedObjectContext* context) {
    if (eligible.empty()) return {};
    std::map<std::string, OBValue> byID;
    std::vector<std::string> ids, order;
    OBArray unnamed;
    for (const OBValue& record : eligible) {
        const std::string id = assetIDOf(record);
        if (id.empty()) {
            // For a repeated ID the first record wins. The separate ids list keeps the given
            // order, which the map, sorted by ID, would lose.
            unnamed.push_back(record);
        } else if (byID.emplace(id, record).second) {
            ids.push_back(id);
        }
    }
    OBArray sorted;
    std::vector<std::pair<double, std::string>> opened;
    for (const Ref<FLLibraryAsset>& asset : library->libraryAssetsWithAssetIDsContainedInList_inManagedObjectContext(ids, context)) {
        OBValue date = asset->valueForKey("lastOpenDate");
        // A book with no opening date gets minus infinity, which places it after every dated one.
        opened.emplace_back(date.isDate() ? date.date().timeIntervalSinceReferenceDate() : -std::numeric_limits<double>::infinity(),
                            asset->assetID());
    }
    // Latest first. The stable sort keeps the library's order for equal dates, among them all the
    // undated books.
    std::stable_sort(opened.begin(), opened.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
    for (const auto& [when, id] : opened) {
        auto it = byID.find(id);
        if (it == byID.end()) {
            VX_LOG("Couldn't map FLLibraryAsset with assetID {%@} to FLAsset", id);
            continue;
        }
        sorted.push_back(it->second);
        // Erased once placed, so the loop below adds just the books still left. For eligible A, B,
        // C and a nameless D, where the library knows A opened at 100 and C at 200, the result is
        // C, A, B, D.
        byID.erase(it);
    }
    // Books the library has no record of come last, in the order given.
    for (const std::string& id : ids)
        if (auto it = byID.find(id); it != byID.end()) sorted.push_back(it->second);
    for (const OBValue& record : unnamed) sorted.push_back(record);
    return sorted;
}

void FLUbiquitousDocumentsController::updateCachedURLsOfMovedBooks(const OBArray& local, const OBArray& moved) {
    // Pairs old and new records by asset ID, because the moved list may be shorter than the local
    // one: books that did not fit are missing from it.
    std::map<std::string, Ref<OBURL>> oldURLs;
    for (const OBValue& book : local)
        if (Ref<OBURL> url = urlOf(book)) oldURLs[assetIDOf(book)] = url;
    for (const OBValue& book : moved) {
        auto it = oldURLs.find(assetIDOf(book));
        Ref<OBURL> to = urlOf(book);
        // Reached when a moved record has an ID that the local list lacks, or whose local record
        // had no URL. That book is skipped and the others still get their update.
        if (it == oldURLs.end()) {
            VX_ASSERT_FAILURE("-[FLUbiquitousDocumentsController migratdEdoraToUbiquityIfNeededWithCompletion:]", "invalid nil value for '%s'", "oldURL");
            continue;
        }
        if (to) p_updateCachedURLsFrom_to(it->second.get(), to.get());
    }
}

void FLUbiquitousDocumentsController::p_updateCachedURLsFrom_to(OBURL* from, OBURL* to) {
    // Plugin and helper are both looked up by the old URL, and that helper is then told the new
    // one. If there is no plugin or no helper, nothing is cached here to correct and the method
    // ends quietly.
    Ref<OBObject> plugin = DXPluginRegistry::sharedInstance()->pluginForURL(from);
    auto* p = dynamic_cast<DXPlugin*>(plugin.get());
    Ref<OBObject> helper = p ? p->helperForURL_withOptions(from, {}) : nullptr;
    if (auto* h = dynamic_cast<DXHelper*>(helper.get())) h->helperUpdateCachedURLTo(to);
}

void FLUbiquitousDocumentsController::p_postStatusNotificationForAssets_withState(const OBArray& books, int64_t state) {
    OBArray statuses;
    for (const OBValue& book : books) {
        const std::string id = assetIDOf(book);
        if (id.empty()) continue;
        // The failed upload is reported with zero progress and with kNoValue for the time
        // remaining, the bytes and the file size. Books without an ID are left out, since a status
        // is tied to its asset ID.
        statuses.push_back(OBValue(FLLibraryDownloadStatus::initWithAssetID_state_progressValue_timeRemaining_bytesDownloaded_fileSize(
            id, state, 0.0, kNoValue, kNoValue, kNoValue)));
    }
    // One notification carries all the statuses, and none is sent when no book had an ID.
    if (statuses.empty()) return;
    OBNotificationCenter::defaultCenter()->postNotificationName_object_userInfo(FLLibraryDownloadStatusNotification, this,
                                                                                 {{std::string(FLLibraryDownloadStatusKey), OBValue(statuses)}});
}

// --- Readers ------------------------------------------------------------------------------------------

int64_t FLUbiquitousDocumentsController::ubiquityAvailableSpace() const {
    std::lock_guard g(_stateLock);
    // The last figure as it was received, without the pending and uploaded sizes taken off. It is
    // 0 before the first answer and kNoValue when the first fetch failed, so read it together with
    // hasEverReceivedUbiquityQuota.
    return _ubiquityAvailableSpace;
}

bool FLUbiquitousDocumentsController::hasEverReceivedUbiquityQuota() const {
    std::lock_guard g(_stateLock);
    return _hasEverReceivedUbiquityQuota;
}

std::set<std::string> FLUbiquitousDocumentsController::assetIDsOfBooksThatEncounteredUploadError() const {
    std::lock_guard g(_stateLock);
    std::set<std::string> ids;
    for (const auto& [id, book] : _booksThatEncounteredUploadError) ids.insert(id);
    return ids;
}

std::map<std::string, int64_t> FLUbiquitousDocumentsController::assetIDToFileSizeMapPendingUpload() const {
    std::lock_guard g(_stateLock);
    // Copied while the lock is held, so the caller gets a snapshot that later bookkeeping does not
    // change.
    return _assetIDToFileSizeMapPendingUpload;
}

std::map<std::string, int64_t> FLUbiquitousDocumentsController::assetIDToFileSizeMapUploadedSinceLastQuotaReceived() const {
    std::lock_guard g(_stateLock);
    return _assetIDToFileSizeMapUploadedSinceLastQuotaReceived;
}

void FLUbiquitousDocumentsController::obRegister(OBRegistry& r) {
    using C = FLUbiquitousDocumentsController;
    // Exposes by name the three calls that the cloud books source makes. The names are plain
    // strings that the compiler does not compare with the methods, so a rename has to be made in
    // both places.
    r.def<C, OBObject>("FLUbiquitousDocumentsController")
        .factory(nullptr)
        .exposed("didHandleInitialQuery", &C::didHandleInitialQuery)
        .exposed("reportUploadErrorForBooks:", &C::reportUploadErrorForBooks)
        .exposed("reportUploadCompleteForBooks:", &C::reportUploadCompleteForBooks);
}
