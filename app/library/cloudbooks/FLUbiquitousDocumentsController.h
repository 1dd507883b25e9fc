#pragma once
// Moves the user's own local books into their cloud document container, and
// every cloud book back. Before it moves books it fits them into the free
// cloud space: the platform's free bytes less what it has sent or is still
// sending since that answer, in a fixed order (most recently opened first);
// books that do not fit are failed uploads. It touches no file itself: the
// cloud books source moves books in and lists them, the local books source
// says which books may go and takes cloud books back. It hands over only books
// whose files lie inside the library's own folders, reached without links.

#include "app/library/cloudbooks/FLUbiquitousBooksUploadReporting.h"
#include "app/library/cloudbooks/FLUbiquitousMetadataQueryHandlingObserver.h"
#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBValue.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class FLLibrary;
class FLUbiquitousBooksHosting;
class FLUbiquityEligibldEdoraProviding;
class OBDispatchQueue;
class OBManagedObjectContext;
class OBOperationQueue;
class OBRegistry;
class VXUbiquityQuotaFetcher;
class VXUbiquityStatusMonitor;

inline constexpr std::string_view kFLUbiquitousMoveOperationsDomain = "kFLUbiquitousMoveOperationsDomain";
inline constexpr int64_t kFLUbiquitousMoveOperationsErrorUbiquityNotEnabled = -1000;
inline constexpr int64_t kFLUbiquitousMoveOperationsErrorNotAllBooksEligibleToMoveToUbiquity = -1001;

class FLUbiquitousDocumentsController : public OBObject,
                                        public FLUbiquitousBooksUploadReporting,
                                        public FLUbiquitousMetadataQueryHandlingObserver {
public:
    using Completion = std::function<void()>;
    using RecordCompletion = std::function<void(const OBValue& record, const Ref<OBError>& error)>;
    using SuccessCompletion = std::function<void(bool success, const Ref<OBError>& error)>;
    // The bytes a book's file takes, none when unknown.
    using FileSizeFunction = std::function<std::optional<int64_t>(const std::string& assetID, const OBURL* url)>;

    // The three are held weakly. The host is a FLUbiquitousBooksHosting, the provider a
    // FLUbiquityEligibldEdoraProviding.
    static Ref<FLUbiquitousDocumentsController> initWithUbiquityStatusMonitor_ubiquitousBooksPlistHost_ubiquityEligibldEdoraProvider(
        VXUbiquityStatusMonitor* monitor, OBObject* host, OBObject* provider);
    ~FLUbiquitousDocumentsController() override;

    void migratdEdoraToUbiquityIfNeededWithCompletion(Completion completion);
    void migrateBookToUbiquity_completion(const OBValue& record, RecordCompletion completion);
    void makeAllEligibleLocalBooksUbiquitousWithCompletion(SuccessCompletion completion);
    void makeAllUbiquitousBooksLocalWithCompletion(SuccessCompletion completion);

    void didHandleInitialQuery() override;
    void reportUploadErrorForBooks(const OBArray& records) override;
    void reportUploadCompleteForBooks(const std::vector<std::string>& assetIDs) override;

    // The library that orders the books (the default one unless set), the file sizes (the
    // files' own bytes unless set) and the quota (the current device's unless set).
    void setLibrary(FLLibrary* library);
    void setFileSizeFunction(FileSizeFunction sizes) { _fileSize = std::move(sizes); }
    void setQuotaFetcher(Ref<VXUbiquityQuotaFetcher> fetcher);
    // The folders a book must lie in to be moved: the shared books folder of the device root
    // unless set.
    void setLibraryFolders(std::vector<std::string> folders) { _libraryFolders = std::move(folders); }

    // What the quota bookkeeping holds now (read under its lock; tests, the status screen).
    int64_t ubiquityAvailableSpace() const;
    bool hasEverReceivedUbiquityQuota() const;
    std::set<std::string> assetIDsOfBooksThatEncounteredUploadError() const;
    std::map<std::string, int64_t> assetIDToFileSizeMapPendingUpload() const;
    std::map<std::string, int64_t> assetIDToFileSizeMapUploadedSinceLastQuotaReceived() const;

    // A book's file may be handed over: a plain path inside one of the library's folders,
    // no part of it a link.
    bool isMovableBookURL(const OBURL* url) const;

    static void obRegister(OBRegistry&);

private:
    using MovedCompletion = std::function<void(const OBArray& moved)>;
    using Frame = std::function<void(Completion resume)>;

    FLUbiquitousDocumentsController(VXUbiquityStatusMonitor* monitor, OBObject* host, OBObject* provider);
    bool isUbiquityEnabled() const;
    FLUbiquitousBooksHosting* host(Ref<OBObject>& hold) const;
    FLUbiquityEligibldEdoraProviding* provider(Ref<OBObject>& hold) const;
    // One public operation at a time, end to end: the queue stays suspended until `resume`.
    void runInOperationFrame(Frame operation);
    void onBookOperationsQueue(std::function<void()> block);

    // On the book operations queue.
    void boq_migratdEdoraThatWillFitToUbiquityAfterQuotaFetch_completion(const OBArray& books, MovedCompletion completion);
    void boq_migratdEdoraThatWillFitToUbiquity_completion(const OBArray& books, MovedCompletion completion);
    void boq_handleSpaceAvailableReceivedWithFreeBytes_serverError(int64_t freeBytes, const Ref<OBError>& error);
    int64_t boq_spaceOccupiedByBooksMigratedSinceLastQuotaCheck() const;
    void boq_addPendingUploadQuotaCompensationForAssets(const OBArray& books);
    void boq_addUploadedQuotaCompensationForAssetIDs(const std::vector<std::string>& assetIDs);
    void boq_removeQuotaCompensationForAssets(const OBArray& books);
    void boq_removeUploadedQuotaCompensation();

    OBArray _sortedAssetsFromEligibleAssets_moc(const OBArray& eligible, FLLibrary* library, OBManagedObjectContext* context);
    void p_updateCachedURLsFrom_to(OBURL* from, OBURL* to);
    void p_postStatusNotificationForAssets_withState(const OBArray& books, int64_t state);
    static Ref<OBError> p_generateUbiquityNotEnabledError();
    std::optional<int64_t> fileSizeOfBook(const OBValue& book) const;
    void updateCachedURLsOfMovedBooks(const OBArray& local, const OBArray& moved);

    Weak<VXUbiquityStatusMonitor> _ubiquityStatusMonitor;
    Weak<OBObject> _ubiquitousBooksPlistHost;
    Weak<OBObject> _ubiquityEligibldEdoraProvider;
    Ref<OBDispatchQueue> _migrationQueue;
    Ref<OBOperationQueue> _bookOperationsQueue;
    Ref<VXUbiquityQuotaFetcher> _quotaFetcher;
    Ref<FLLibrary> _library;
    FileSizeFunction _fileSize;
    std::vector<std::string> _libraryFolders;

    // Written on the migration queue.
    std::atomic<bool> _initialMetadataQueryWasHandled{false};
    // Written on the book operations queue; the lock lets other threads read them.
    mutable std::mutex _stateLock;
    std::map<std::string, OBValue> _booksThatEncounteredUploadError;
    int64_t _ubiquityAvailableSpace = 0;
    bool _hasEverReceivedUbiquityQuota = false;
    bool _pendingQuotaFetch = false;
    std::vector<std::function<void()>> _pendingQuotaFetchMigrationBlocks;
    std::map<std::string, int64_t> _assetIDToFileSizeMapPendingUpload;
    std::map<std::string, int64_t> _assetIDToFileSizeMapUploadedSinceLastQuotaReceived;
};
