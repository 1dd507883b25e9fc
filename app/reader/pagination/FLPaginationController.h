#pragma once
// Numbers the pages of one open book: how many pages each spine document has
// under the current style and page geometry, where every table-of-contents
// entry, printed page and annotation falls, and the book's total. The work
// runs as jobs on two serial queues of its own (preparing and recording on
// one, off-screen layout on the other); the results are page-count records in
// the book database under a lookup key, found again the next time the book
// comes back to that style and geometry. Every question is answered on the
// main thread from the records of the current key.

#include "app/reader/pagination/FLPaginationOperationController.h"

#include "platform/core/OBRange.h"

#include <atomic>
#include <functional>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ContentStyle;
class DXAnnotation;
class FLBookmarkPageCount;
class FLChapterPageCount;
class FLDocumentPageCount;
class FLFlowingBookPlistConfiguration;
class FLNavigationEntry;
class FLNavigationHistory;
class FLPageLocation;
class FLPaginationFactory;
class FLPhysicalPageCount;
class OBManagedObjectContext;
class OBNotification;
class OBOperationQueue;

// Posted on the main thread (object: the controller) whenever the loaded records change and when a batch ends.
inline constexpr std::string_view FLPaginationDataLoadedNotification = "FLPaginationDataLoadedNotification";

class FLPaginationController : public OBObject, public FLPaginationOperationController {
public:
    static constexpr int64_t kNotFound = int64_t(OBNotFound);
    static constexpr OBRange kEmptyRange{OBNotFound, OBNotFound};
    // The number in every pagination revision; changing it invalidates every stored page count.
    static constexpr int kPaginationRevisionNumber = 12;

    // "newPaginationControllerForBook:": the controller with the factory of the book's content type
    // (none for a type without one: it then never queues work).
    static Ref<FLPaginationController> newPaginationControllerForBook(DXBookInfo* book);
    // "initWithBook:"
    static Ref<FLPaginationController> makeWithBook(DXBookInfo* book);
    // The factory another reader gives books of its content type (the PDF reader's); EPUB's is built in.
    using FactoryMaker = std::function<Ref<FLPaginationFactory>(FLPaginationController*)>;
    static void registerFactoryForContentType(int64_t contentType, FactoryMaker maker);
    ~FLPaginationController() override;

    // --- Commands (main thread) ----------------------------------------------------------------
    // "repaginateWithStyle:geometry:": a new batch for the style (may be null) and the configuration.
    void repaginateWithStyle_geometry(ContentStyle* style, FLFlowingBookPlistConfiguration* configuration);
    // The same as the runtime sends it, with any objects (of other kinds: none).
    void repaginateWithStyleObject_geometry(OBObject* style, OBObject* configuration);
    void releasePaginationInfo();  // drops the loaded records and aborts the batch
    void cancelPagination();       // "cancelPagination": aborts the batch
    void pause();                  // suspends the layout queue (nested)
    void resume();
    bool isPaused() const noexcept { return _pauseCount.load() > 0; }
    void quit();                   // stops for good; the queues drain, then the owner lets go
    void cancelAllOperations();
    void abortCurrentBatch();
    void waitUntilAllOperationsAreFinished();
    void setStyle(ContentStyle* style);
    void setConfiguration(FLFlowingBookPlistConfiguration* configuration);  // copied
    void setNavigationHistory(FLNavigationHistory* history);
    void setBookDirection(int32_t direction);
    void setBookmarkPageCounts(std::vector<Ref<FLBookmarkPageCount>> counts);

    // --- Queries (main thread) -----------------------------------------------------------------
    int64_t pageTotal();                                             // kNotFound until every linear document has a record
    Ref<FLDocumentPageCount> documentPageCountForDocumentOrdinal(int64_t ordinal);
    int64_t pageNumberForDocumentOrdinal(int64_t ordinal);           // first page, or kNotFound
    int64_t pagesInDocumentOrdinal(int64_t ordinal);                 // page count, or -1
    Ref<FLDocumentPageCount> paginationInfoForPageNumber(int64_t page);
    Ref<FLPageLocation> pageLocationForPageNumber(int64_t page);
    Ref<FLLocation> pageLocationObjectForPageNumber(int64_t page);
    int64_t pageNumberForLocation(FLLocation* location) override;
    int64_t chapterIndexForPageNumber(int64_t page);
    Ref<FLChapterPageCount> chapterForPageNumber(int64_t page);
    std::string titleForChapterAtPageNumber(int64_t page) override;  // trimmed; empty: none
    int64_t chapterIndexForHref(const std::string& href);
    OBRange pageRangeForChapterAtIndex(uint64_t index);              // kEmptyRange when unknown
    OBRange pageRangeForChapter(FLNavigationEntry* chapter);
    OBRange pageRangeForChapterAtPageNumber(int64_t page);
    OBRange pageRangeForAnnotation(DXAnnotation* annotation);
    std::optional<std::string> pageTitleForChapter(FLNavigationEntry* chapter);
    int64_t physicalPageIndexForPageNumber(int64_t page);
    std::optional<std::vector<std::string>> physicalPageTitlesForPageNumber(int64_t page);
    std::string currentLookupKey();
    const std::vector<Ref<FLBookmarkPageCount>>& fetchBookmarkPageCounts();
    float progress();  // observable as "progress"

    // --- State ---------------------------------------------------------------------------------
    const std::string& lookupKey() const noexcept { return _lookupKey; }
    ContentStyle* style() const noexcept { return _style.get(); }
    FLFlowingBookPlistConfiguration* configuration() const noexcept { return _configuration.get(); }
    FLNavigationHistory* navigationHistory() const;
    Ref<FLPaginationFactory> factory() const;
    void setOperationFactory(FLPaginationFactory* factory);
    bool isBookSample() const noexcept { return _bookSample; }
    const std::vector<Ref<FLDocumentPageCount>>& paginationInfo() const noexcept { return _paginationInfo; }
    const std::vector<Ref<FLChapterPageCount>>& chapterInfo() const noexcept { return _chapterInfo; }
    const std::vector<Ref<FLPhysicalPageCount>>& physicalPagesInfo() const noexcept { return _physicalPagesInfo; }
    // Main thread: whether the latest batch has ended (its records are all saved and loaded).
    bool hasCurrentBatchEnded() const { return _endedGeneration == _jobGeneration.load(); }
    int64_t paginationBatchSize();
    int64_t paginationBatchProgress();
    OBOperationQueue* resultsQueue();
    OBOperationQueue* layoutQueue();
    OBOperationQueue* prepareQueue() { return resultsQueue(); }
    // "paginationRevision": the OS build and the revision number, made once per process.
    static const std::string& sharedPaginationRevision();
    // The developer tools' test driver (found by name) while it tests layout; none otherwise.
    static Ref<OBObject> layoutTestDriver();
    // The driver's key for the book laid out with the style and configuration (each may be none).
    static OBValue layoutTestBookKey(DXBookInfo* book, ContentStyle* style, FLFlowingBookPlistConfiguration* configuration);

    // --- FLPaginationOperationController --------------------------------------------------------
    void addPrepareJob(FLPaginationBatchJob* job);
    void addResultJob(FLPaginationRecordJob* job) override;
    void addResultSentinel(FLPaginationJob* job) override;
    void addLayoutJob(FLPaginationLayoutJob* job) override;
    void addLayoutCompleteJob(FLPaginationBatchEndJob* job) override;
    void addTOCParseJob(FLEpubTOCParseJob* job) override;
    void addTOCResultJob(FLEpubTOCParseRecordJob* job) override;
    uint64_t jobGeneration() const override { return _jobGeneration.load(); }
    int64_t incrementBatchProgress() override;
    void batchEnded(bool current) override;
    OBPersistentStoreCoordinator* persistentStoreCoordinator() const override;
    OBManagedObjectID* bookObjectID() const override { return _bookObjectID.get(); }
    std::string bookDatabaseKey() const override { return _bookDatabaseKey; }
    std::string bookLanguage() const override { return _bookLanguage; }
    int32_t bookDirection() const override { return _bookDirection; }
    std::string paginationRevision() const override { return sharedPaginationRevision(); }
    bool bookShouldDisableOptimizeSpeed() const override { return _bookShouldDisableOptimizeSpeed; }
    DXBookInfo* book() const override { return _bookObject.get(); }
    DXAnnotationProvider* bookAnnotationProvider() const override;

    // The store's did-save notification, from whichever thread saved.
    void managedObjectContextDidSave(OBNotification* notification);
    void updatePaginationCache();
    void mergeSavedPageCounts(const std::vector<Ref<OBManagedObjectID>>& saved);

    static void obRegister(OBRegistry&);

private:
    FLPaginationController();
    void initWithBook(DXBookInfo* book);
    void _releaseData(bool abort);
    std::string _lookupKey_();
    void updateProgress();
    void postDataLoaded();
    void reloadPaginationCache();
    void noteLoadedDocuments();
    void saveTextIndex();
    void reportBookPaginationToTestDriver();
    void clearLoaded();
    bool onMainThread(const char* method) const;
    int64_t lastIndexNotAfter(const std::vector<int64_t>& starts, int64_t page) const;

    Ref<OBManagedObjectID> _bookObjectID;
    Ref<DXBookInfo> _bookObject;
    std::string _bookDatabaseKey;
    std::string _bookLanguage;
    bool _bookSample = false;
    std::string _lookupKey;
    Ref<ContentStyle> _style;
    int32_t _bookDirection = 0;
    std::vector<Ref<FLDocumentPageCount>> _paginationInfo;
    std::vector<Ref<FLChapterPageCount>> _chapterInfo;
    std::optional<std::vector<Ref<FLBookmarkPageCount>>> _bookmarkPageCounts;
    std::vector<Ref<FLPhysicalPageCount>> _physicalPagesInfo;
    int64_t _pageTotal = kNotFound;
    int64_t _paginationBatchSize = 0;
    int64_t _paginationBatchProgress = 0;
    std::atomic<uint64_t> _jobGeneration{0};
    uint64_t _endedGeneration = 0;  // main thread: the last batch whose end was heard
    Ref<OBOperationQueue> _resultsQueue;
    Ref<OBOperationQueue> _layoutQueue;
    Ref<OBManagedObjectContext> _primaryMOC;
    std::atomic<int32_t> _pauseCount{0};
    Ref<FLPaginationFactory> _operationFactory;
    Ref<FLNavigationHistory> _navigationHistory;
    Ref<FLFlowingBookPlistConfiguration> _configuration;
    bool _bookShouldDisableOptimizeSpeed = false;
    // Guards batch size and progress, and the queues and history read from operation threads.
    mutable std::recursive_mutex _lock;
    Ref<OBObject> _saveObserver;
};
