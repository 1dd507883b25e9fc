#pragma once
// The layout test driver: with "FLTestEPubLayout" or "FLTestEPubPowerConsumption"
// set, it has the book reader automation read every book of the library page by
// page and writes what it saw under the tests folder ("…/Tests/books"): per book
// (a book key: the book with its style and geometry) a numbered folder with
// "info.json", the render trees of its documents in "pagination" and
// "presentation", the pagination marker, snapshots in "pages" and "read-info.json";
// at the end the root "result.json". In power-consumption mode alone it records no
// trees, markers or snapshots. Every write is atomic and under that folder only;
// failures are silent. Its fields change only on its serial queue.

#include "app/devtools/FLBookReader.h"
#include "app/devtools/FLBookReaderDelegate.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class OBData;
class OBDispatchQueue;
class OBRegistry;

inline constexpr std::string_view kFLTestEPubLayoutKey = "FLTestEPubLayout";
inline constexpr std::string_view kFLTestEPubPowerConsumptionKey = "FLTestEPubPowerConsumption";
inline constexpr std::string_view kFLTestEPubLoopFirstBookKey = "FLTestEPubLoopFirstBook";
inline constexpr std::string_view kFLTestEPubFirstPageKey = "FLTestEPubFirstPage";
// The tests folder of the device.
inline constexpr std::string_view kFLTestsFolder = "/var/mobile/Media/Books/Tests";

class FLTestDriver : public OBObject, public FLBookReaderDelegate {
public:
    // Makes the shared one once (after the readers' test driver, which it registers with); none before.
    static void prewarm();
    static FLTestDriver* shared();
    // A new driver as the user defaults say; the shared one is `prewarm`'s.
    static Ref<FLTestDriver> make();
    static bool createPath_errorLabel(const std::string& path, const std::string& label);

    // The readers' test driver's reports, each handled on the queue.
    void bookViewDidAppear(OBObject* controller);
    void bookViewWillDisappear(OBObject* controller);
    void presentationControllerFinishedWebRendering_renderTree_pageCount(const OBValue& info, const std::string& tree, uint64_t pages);
    void paginationControllerFinishedWebRendering_renderTree_pageCount(const OBValue& info, const std::string& tree, uint64_t pages);
    void paginationControllerFinishedBookPagination(const OBValue& bookKey);
    // The bookshelf's appearance.
    void libraryViewDidAppear(OBObject* controller);
    void libraryViewWillDisappear(OBObject* controller);
    void setLibraryViewController(OBObject* controller);

    // FLBookReaderDelegate, on the queue.
    void goToLibrary() override;
    void openNextBook() override;
    void goToNextPage() override;
    void takeSnapshot() override;
    void terminateBookTest() override;
    void terminateTest() override;
    void goToFirstPage() override;
    bool isInLibrary() override { return bool(_libraryController); }
    bool hasPendingBook() override;
    bool paginationDidEnd() override { return isLayoutMode() ? _paginationEnded : true; }
    bool bookDidAppear() override { return bool(_bookController); }
    bool isLooping() override { return _loop; }
    OBDispatchQueue* queue() override { return _queue.get(); }

    // Files and records; paths relative to the books folder.
    bool createFile_content_errorLabel(const std::string& path, const OBData& content, const std::string& label);
    void deleteFile(const std::string& path);
    static std::optional<OBData> getJsonFrom_errorLabel(const OBValue& object, const std::string& label);
    bool createJsonFile_content_errorLabel(const std::string& path, const OBValue& object, const std::string& label);
    std::optional<std::string> createBookDirectory(const std::string& label);
    // The record of the key, made on first use; none without a folder.
    OBDictionary* getBookInfo_errorLabel(const OBValue& bookKey, const std::string& label);
    static OBValue getValueForKey_from_errorLabel(const std::string& keyPath, const OBDictionary& from, const std::string& label);
    void recordPaginationInfo_info_renderTree_pageCount_errorLabel(const std::string& kind, const OBDictionary& info, const std::string& tree,
                                                                 uint64_t pages, const std::string& label);
    OBDictionary createResultsJsonFile() const;
    // The snapshot's files of pages first.. on screen: one image names them all, as many images one each.
    static std::vector<std::string> snapshotFileNames(int64_t first, int32_t count, size_t images);
    void clear();

    bool isLayoutMode() const noexcept { return _layout; }
    bool isReadingMode() const noexcept { return _layout || _power; }
    bool paginationEnded() const noexcept { return _paginationEnded; }
    bool loop() const noexcept { return _loop; }
    int32_t idSeq() const noexcept { return _idSeq; }
    const std::string& booksTestRoot() const noexcept { return _booksTestRoot; }
    FLBookReader* machine() const noexcept { return _machine.get(); }
    OBObject* libraryController() const noexcept { return _libraryController.get(); }
    OBObject* bookController() const noexcept { return _bookController.get(); }
    const std::vector<Ref<OBObject>>& bookList() const noexcept { return _bookList; }
    bool hasBookList() const noexcept { return _hasBookList; }
    void setBookList(std::vector<Ref<OBObject>> books);
    int64_t currentBook() const noexcept { return _currentBook; }
    int64_t firstPage() const noexcept { return _firstPage; }
    OBObject* eventDispatcher() const noexcept { return _eventDispatcher.get(); }
    void setEventDispatcher(OBObject* dispatcher) { _eventDispatcher = Ref<OBObject>(dispatcher); }
    // How long a book may take to appear and paginate before it is recorded as failed and the walk goes on.
    static constexpr double kBookWait = 120;
    void setBookWait(double seconds) { _bookWait = seconds; }
    // How long the driver waits for the library it asked for before asking again.
    static constexpr double kLibraryRetry = 1;
    const OBArray& failedBooks() const noexcept { return _failedBooks; }
    // Runs the block on the queue while the driver lives (it is held weakly).
    void dispatchInQueue_async(OBDispatchQueue* queue, std::function<void(FLTestDriver*)> block);

    static void obRegister(OBRegistry&);

private:
    FLTestDriver() = default;
    void setUp();
    std::string hostPath(const std::string& relative) const;
    struct Record {
        OBValue key;
        OBDictionary fields;
    };
    Record* recordOf(const OBValue& bookKey);
    void fetchBookList();
    void processPageTurnResult(bool turned);
    void bookWaitEnded(int64_t book);
    void askForLibrary(uint64_t request);

    bool _paginationEnded = false, _loop = false, _layout = false, _power = false;
    int32_t _idSeq = 0;
    std::vector<std::unique_ptr<Record>> _bookMap;  // few books: looked up by equal keys
    std::string _booksTestRoot;
    Ref<FLBookReader> _machine;
    Ref<OBObject> _libraryController, _bookController;
    Ref<OBDispatchQueue> _queue;
    std::vector<Ref<OBObject>> _bookList;
    bool _hasBookList = false;
    int64_t _currentBook = -1;
    int64_t _firstPage = 1;
    Ref<OBObject> _eventDispatcher;
    double _bookWait = kBookWait;
    uint64_t _libraryRequest = 0;  // the automation's latest request for the library; older ones stop asking
    OBArray _failedBooks;  // {"assetID", "fail": true} of the books that never appeared or paginated
};
