/*
 * Carries out a test run over the books on the device: it opens them, turns their pages and writes
 * what was rendered to files. The automation in `_machine` decides the order and calls in on the
 * driver's serial queue; work on the screen is sent to the main queue, and its outcome returns to
 * the serial queue as the next event. Reports from the readers and the bookshelf take the same way
 * in. The records, the book list and the current controllers are changed on that queue. Without
 * reading mode there is neither queue nor automation, and reports are dropped.
 */
#include "app/devtools/FLTestDriver.h"

#include "app/devtools/DXTestDriver.h"
#include "app/reader/shell/book/FLBookViewController.h"
#include "platform/core/OBData.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXImage.h"

#include <mutex>

OB_REGISTERS(FLTestDriver);

namespace {

// Empty until prewarm() has filled it.
Ref<FLTestDriver>& sharedDriver() {
    static Ref<FLTestDriver> driver;
    return driver;
}

// How long the driver's queue waits for the library's book list from the main queue.
constexpr double kBookListWait = 10;
// Book folders tried before giving up when a number cannot be made for another reason than that it exists.
constexpr int32_t kFolderTries = 10000;

// The app's delegate, asked by name: it is the shell's.
Ref<OBObject> appDelegate() {
    UXApplication* app = UXApplication::sharedApplication();
    return Ref<OBObject>(app ? dynamic_cast<OBObject*>(app->delegate()) : nullptr);
}

// Null when the receiver is missing, does not know the selector or answers with no object, so one
// lookup can be passed straight to the next.
Ref<OBObject> ask(OBObject* receiver, const char* selector) {
    return receiver && obRespondsToSelector(receiver, obSel(selector)) ? obSendBoxed(receiver, obSel(selector)).object() : nullptr;
}

}  // namespace

// Makes the shared driver once, however often it is called. shared() makes nothing itself and
// answers null until setUp() has finished here.
void FLTestDriver::prewarm() {
    static std::once_flag once;
    std::call_once(once, [] { sharedDriver() = make(); });
}

FLTestDriver* FLTestDriver::shared() { return sharedDriver().get(); }

Ref<FLTestDriver> FLTestDriver::make() {
    Ref<FLTestDriver> driver = adopt(new FLTestDriver());
    // Kept out of the constructor: setUp() hands the object out as a delegate, which needs a Ref
    // already holding it.
    driver->setUp();
    return driver;
}

void FLTestDriver::setUp() {
    OBUserDefaults* defaults = OBUserDefaults::standardUserDefaults();
    _idSeq = 0;
    _layout = defaults->boolForKey(kFLTestEPubLayoutKey);
    _power = defaults->boolForKey(kFLTestEPubPowerConsumptionKey);
    _loop = defaults->boolForKey(kFLTestEPubLoopFirstBookKey);
    // Pages are counted from 1, so a missing, zero or negative setting starts at page 1.
    _firstPage = std::max<int64_t>(defaults->integerForKey(kFLTestEPubFirstPageKey), 1);
    clear();
    // From here on `_queue` and `_machine` stay null outside reading mode, which is why the other
    // methods test for them.
    if (!isReadingMode()) return;
    _queue = obDispatchQueueCreate("com.orivane.Folians.TestDriver");
    _booksTestRoot = std::string(kFLTestsFolder) + "/books";
    // The automation does its work on the delegate's queue, so the queue must exist before it is
    // made.
    _machine = FLBookReader::makeWithDelegate(this);
    DXTestDriver* readers = DXTestDriver::shared();
    if (readers) readers->setDelegate(this);
    if (readers && isLayoutMode()) readers->setLayoutDelegate(this);
    // Last, because the first step may call back into the driver at once from the queue, and by
    // then the folders and delegates must be in place.
    _machine->start();
}

bool FLTestDriver::createPath_errorLabel(const std::string& path, const std::string&) {
    return OBFileManager::defaultManager()->createDirectoryAtPath(OBDeviceRoot::hostPath(path), true);
}

std::string FLTestDriver::hostPath(const std::string& relative) const {
    // Paths in the records are relative to the books' test folder; they become host paths here,
    // when a file is touched.
    return OBDeviceRoot::hostPath(_booksTestRoot + "/" + relative);
}

void FLTestDriver::dispatchInQueue_async(OBDispatchQueue* queue, std::function<void(FLTestDriver*)> block) {
    // A null queue drops the work without a word, so reports outside reading mode end here.
    if (!queue || !block) return;
    Weak<FLTestDriver> weak(this);
    obDispatchAsync(queue, [weak, block = std::move(block)] {
        // The driver is held while the block runs, but queued work does not keep it alive.
        if (Ref<FLTestDriver> self = weak.lock()) block(self.get());
    });
}

void FLTestDriver::clear() {
    // One before the first book: openNextBook() counts up before it looks, so its first call opens
    // index 0.
    _currentBook = -1;
    _bookList.clear();
    _hasBookList = false;
    _libraryController = nullptr;
    _bookController = nullptr;
    _paginationEnded = false;
}

void FLTestDriver::setBookList(std::vector<Ref<OBObject>> books) {
    _bookList = std::move(books);
    // Set for an empty list as well, which tells "no books on the device" from "not asked yet" and
    // stops another fetch.
    _hasBookList = true;
}

// --- What the readers' test driver reports ------------------------------------------------------------

void FLTestDriver::bookViewDidAppear(OBObject* controller) {
    Ref<OBObject> held(controller);
    dispatchInQueue_async(_queue.get(), [held](FLTestDriver* self) { self->_bookController = held; });
    if (_machine) _machine->bookDidAppear();  // queued behind the line above
}

void FLTestDriver::bookViewWillDisappear(OBObject*) {
    dispatchInQueue_async(_queue.get(), [](FLTestDriver* self) { self->_bookController = nullptr; });
}

void FLTestDriver::presentationControllerFinishedWebRendering_renderTree_pageCount(const OBValue& info, const std::string& tree, uint64_t pages) {
    const OBDictionary reported = info.dictionary();
    // The report is copied into the block, since it is written down later, on the queue.
    // "presentation" selects the record's "presentation-path" and "presentation-items".
    dispatchInQueue_async(_queue.get(), [reported, tree, pages](FLTestDriver* self) {
        self->recordPaginationInfo_info_renderTree_pageCount_errorLabel("presentation", reported, tree, pages, "presentationControllerFinishedWebRendering");
    });
}

void FLTestDriver::paginationControllerFinishedWebRendering_renderTree_pageCount(const OBValue& info, const std::string& tree, uint64_t pages) {
    const OBDictionary reported = info.dictionary();
    dispatchInQueue_async(_queue.get(), [reported, tree, pages](FLTestDriver* self) {
        self->recordPaginationInfo_info_renderTree_pageCount_errorLabel("pagination", reported, tree, pages, "paginationControllerFinishedWebRendering");
    });
}

void FLTestDriver::paginationControllerFinishedBookPagination(const OBValue& bookKey) {
    dispatchInQueue_async(_queue.get(), [bookKey](FLTestDriver* self) {
        // Makes the book's record if this is the first report about it.
        OBDictionary* record = self->getBookInfo_errorLabel(bookKey, "paginationControllerFinishedBookPagination");
        const OBValue* marker = record ? record->find("pagination-result-path") : nullptr;
        // With no record there is no event either; the wait begun in openNextBook() then moves the
        // run on.
        if (!marker) return;
        (void)self->createJsonFile_content_errorLabel(marker->stringValue(), OBValue(OBDictionary{{"fail", OBValue(false)}}),
                                                      "paginationControllerFinishedBookPagination");
        // Sent after the marker file has been written, so that is on disk when the automation goes
        // on.
        if (self->_machine) self->_machine->paginationDidEnd();
    });
}

// --- The bookshelf ---------------------------------------------------------------------------------------

void FLTestDriver::libraryViewDidAppear(OBObject* controller) {
    // The dispatcher hears of the library in every mode, hence before the test for the automation.
    if (_eventDispatcher) obSendBoxed(_eventDispatcher.get(), obSel("notifyLibraryController:"), {OBValue(Ref<OBObject>(controller))});
    if (!_machine) return;
    // This must be queued before the event below: it fetches the book list, and without a list
    // hasPendingBook() says no and the run would end.
    setLibraryViewController(controller);
    _machine->libraryDidAppear();
}

void FLTestDriver::libraryViewWillDisappear(OBObject*) {
    if (_machine) setLibraryViewController(nullptr);
    if (_eventDispatcher) obSendBoxed(_eventDispatcher.get(), obSel("notifyLibraryController:"), {OBValue(Ref<OBObject>())});
}

void FLTestDriver::setLibraryViewController(OBObject* controller) {
    Ref<OBObject> held(controller);
    dispatchInQueue_async(_queue.get(), [held](FLTestDriver* self) {
        // The same controller reported again changes nothing.
        if (held == self->_libraryController) return;
        self->_libraryController = held;
        // Fetched once and kept over later visits to the library, since `_currentBook` is an index
        // into this list.
        if (!self->_hasBookList) self->fetchBookList();
    });
}

// On the driver's queue: the books on the device, read on the main queue where the library's UI context lives.
void FLTestDriver::fetchBookList() {
    Ref<FLLibrary> library = FLLibrary::defaultLibrary();
    if (!library) return;
    struct Answer {
        std::mutex lock;
        std::optional<std::vector<Ref<OBObject>>> books;
    };
    // Shared with the main queue's block, which may still run after the wait below has timed out
    // and then needs somewhere valid to write.
    auto answer = std::make_shared<Answer>();
    Ref<OBDispatchSemaphore> done = obDispatchSemaphoreCreate(0);
    obDispatchAsync(obDispatchGetMainQueue(), [library, answer, done] {
        Ref<OBFetchRequest> request = OBFetchRequest::fetchRequestWithEntityName(std::string(kFLLibraryAssetEntityName));
        request->setPredicate(FLLibraryAsset::predicateForLocalLibraryAssets());
        Ref<OBError> error;
        const OBValue found = library->uiChildContext()->executeFetchRequest_error(request.get(), &error);
        // On an error or an answer that is no array, `books` stays unset, which is different from
        // an empty list.
        if (!error && found.isArray()) {
            std::vector<Ref<OBObject>> books;
            for (const OBValue& v : found.array())
                if (Ref<OBObject> book = v.object()) books.push_back(book);
            std::lock_guard hold(answer->lock);
            answer->books = std::move(books);
        }
        // Signalled after a failure too, so the driver's queue does not sit out the full ten
        // seconds.
        done->signal();
    });
    // This blocks the driver's queue until the main queue answers, so the main queue must not wait
    // on the driver's queue in turn.
    if (done->wait(obDispatchTimeAfterSeconds(kBookListWait)) != 0) return;  // no list: the run ends
    std::lock_guard hold(answer->lock);
    if (answer->books) setBookList(std::move(*answer->books));
}

// --- What the automation asks -------------------------------------------------------------------------------

void FLTestDriver::goToLibrary() { askForLibrary(++_libraryRequest); }

// The library's screen refuses to go back while a transition runs (a book still opening), and the bookshelf then
// tells of its disappearing only once that ends: until the automation hears the library, ask again.
void FLTestDriver::askForLibrary(uint64_t request) {
    // A missing controller or selector is passed over here; the retry below asks again.
    obDispatchAsync(obDispatchGetMainQueue(), [] {
        Ref<OBObject> main = ask(appDelegate().get(), "mainViewController");
        if (main && obRespondsToSelector(main.get(), obSel("showLibrary"))) obSendBoxed(main.get(), obSel("showLibrary"));
    });
    if (!_queue) return;
    Weak<FLTestDriver> weak(this);
    obDispatchAfter(obDispatchTimeAfterSeconds(kLibraryRetry), _queue.get(), [weak, request] {
        Ref<FLTestDriver> self = weak.lock();
        // The retry goes on just for the newest request and while the library is still awaited. If
        // request 3 wakes after goToLibrary() has made it 4, it stops, and a single chain of
        // retries is left.
        if (self && request == self->_libraryRequest && self->_machine && self->_machine->state() == FLBookReader::GoingToLibrary)
            self->askForLibrary(request);
    });
}

void FLTestDriver::openNextBook() {
    ++_currentBook;
    _paginationEnded = false;
    // Past the end of the list nothing is opened and no wait is begun.
    if (_currentBook < 0 || size_t(_currentBook) >= _bookList.size()) return;
    Ref<OBObject> book = _bookList[size_t(_currentBook)];
    // The automation waits for events without a bound of its own: the run must end even if the book never comes.
    Weak<FLTestDriver> weak(this);
    // The wait remembers its book: a timer set for index 2 that fires when index 3 is open finds a
    // different `_currentBook` and does nothing.
    const int64_t opened = _currentBook;
    obDispatchAfter(obDispatchTimeAfterSeconds(_bookWait), _queue.get(), [weak, opened] {
        if (Ref<FLTestDriver> self = weak.lock()) self->bookWaitEnded(opened);
    });
    obDispatchAsync(obDispatchGetMainQueue(), [book] {
        Ref<OBObject> delegate = appDelegate();
        Ref<OBObject> presenter = ask(delegate.get(), "bookPresenter");
        static const OBSel show = obSel("showAssetWithTransaction:assetID:location:options:completion:");
        if (!presenter || !obRespondsToSelector(presenter.get(), show)) return;
        Ref<OBObject> transaction = ask(delegate.get(), "newShowAssetTransaction");
        // Read on the main queue, because the books were fetched through the library's UI context.
        const OBValue assetID = obSendBoxed(book.get(), obSel("assetID"));
        obSendBoxed(presenter.get(), show, {OBValue(transaction), assetID, OBValue(), OBValue(OBDictionary()), OBValue()});
    });
}

// On the queue, the wait for a book opened: still not shown or not paginated, it is recorded as failed and the
// automation is told what it waits for, so it pages through nothing and goes on to the next book.
void FLTestDriver::bookWaitEnded(int64_t book) {
    // The wait may end after the run was cleared or another book was opened; then it no longer
    // applies.
    if (!_machine || book != _currentBook || book < 0 || size_t(book) >= _bookList.size()) return;
    const FLBookReader::State state = _machine->state();
    // In any other state the book did come, and the wait has nothing left to do.
    if (state != FLBookReader::WaitingForBookView && state != FLBookReader::WaitingForPagination &&
        state != FLBookReader::WaitingForBookViewAndPagination)
        return;
    const OBValue assetID = obSendBoxed(_bookList[size_t(book)].get(), obSel("assetID"));
    // Noted by asset ID in a list of its own, because a book whose view never showed has no
    // controller to get a book key from.
    _failedBooks.push_back(OBValue(OBDictionary{{"assetID", assetID}, {"fail", OBValue(true)}}));
    // If the view is there and just the pagination is missing, the book's record is marked as
    // well.
    if (std::optional<OBDictionary> key = DXTestDriver::getBookKeyWithBookController(_bookController.get()))
        if (OBDictionary* record = getBookInfo_errorLabel(OBValue(*key), "bookWaitEnded")) record->set("fail", OBValue(true));
    // Both tests use the state read above, so the first event cannot sway the second.
    // WaitingForBookView gets the view event alone, WaitingForPagination the pagination event
    // alone, and the state for both gets the two.
    if (state != FLBookReader::WaitingForPagination) _machine->bookDidAppear();
    if (state != FLBookReader::WaitingForBookView) _machine->paginationDidEnd();
}

void FLTestDriver::processPageTurnResult(bool turned) {
    // Called on the main queue, so the automation is looked up and told on the driver's queue.
    dispatchInQueue_async(_queue.get(), [turned](FLTestDriver* self) {
        if (!self->_machine) return;
        turned ? self->_machine->newPageIsReady() : self->_machine->pageTurnFailed();
    });
}

void FLTestDriver::goToNextPage() {
    // Taken on the driver's queue, where it is changed, and held until the main queue has used it,
    // even if the book view goes away meanwhile.
    Ref<OBObject> controller = _bookController;
    Weak<FLTestDriver> weak(this);
    obDispatchAsync(obDispatchGetMainQueue(), [weak, controller] {
        auto* reader = dynamic_cast<FLBookViewController*>(controller.get());
        // No reader, or a controller of another kind, counts as a failed turn. The automation has
        // no time-out, so it must get an answer; this one ends the book.
        const bool turned = reader && reader->turnPages_animated(1, true);
        if (Ref<FLTestDriver> self = weak.lock()) self->processPageTurnResult(turned);
    });
}

void FLTestDriver::goToFirstPage() {
    Ref<OBObject> controller = _bookController;
    const int64_t page = _firstPage;
    Weak<FLTestDriver> weak(this);
    obDispatchAsync(obDispatchGetMainQueue(), [weak, controller, page] {
        // Without a reader no page is turned, but the event below is sent all the same, or the
        // automation would wait for the first page without end.
        if (auto* reader = dynamic_cast<FLBookViewController*>(controller.get())) reader->turnToPageNumber_animated(page, true);
        if (Ref<FLTestDriver> self = weak.lock())
            self->dispatchInQueue_async(self->_queue.get(), [](FLTestDriver* driver) {
                if (driver->_machine) driver->_machine->firstPageRequested();
            });
    });
}

bool FLTestDriver::hasPendingBook() {
    // No list, after a failed or timed-out fetch, reads as no books, which brings the run to its
    // end.
    if (!_hasBookList) return false;
    const int64_t count = int64_t(int32_t(_bookList.size()));
    // Signed numbers are needed here. With 3 books this holds for -1, 0 and 1 and not for 2; with
    // none it compares -1 to -1 and is false, where an unsigned count would wrap round.
    return _currentBook < count - 1;
}

// One image may show several pages and then carries all their numbers: first 4 and count 2 give
// "page_4_5.png". Two images for the same pages give "page_4.png" and "page_5.png". Any other
// mismatch gives no names, and so no files.
std::vector<std::string> FLTestDriver::snapshotFileNames(int64_t first, int32_t count, size_t images) {
    if (images == 1) {
        std::string name = "page";
        for (int32_t i = 0; i < count; ++i) name += "_" + std::to_string(first + i);
        return {name + ".png"};
    }
    std::vector<std::string> names;
    if (count > 0 && images == size_t(count))
        for (int32_t i = 0; i < count; ++i) names.push_back("page_" + std::to_string(first + i) + ".png");
    return names;
}

void FLTestDriver::takeSnapshot() {
    DXTestDriver* readers = DXTestDriver::shared();
    // Pictures belong to the layout test; in other runs the step does nothing.
    if (!readers || !readers->testingLayout()) return;
    Ref<OBObject> controller = _bookController;
    Weak<FLTestDriver> weak(this);
    // The main queue works in order, so the picture is taken before a page turn that is asked for
    // after it.
    obDispatchAsync(obDispatchGetMainQueue(), [weak, controller] {
        auto* reader = dynamic_cast<FLBookViewController*>(controller.get());
        Ref<FLTestDriver> self = weak.lock();
        if (!reader || !self) return;
        const OBRange pages = reader->currentPages();
        const std::optional<OBDictionary> key = DXTestDriver::getBookKeyWithBookController(reader);
        if (!key) return;
        std::optional<std::vector<Ref<UXImage>>> images = DXTestDriver::getSnapshotsWithBookController(reader);
        if (!images) return;
        std::vector<OBData> encoded;
        // Encoded here, so that what crosses to the driver's queue is plain data and no image.
        for (const Ref<UXImage>& image : *images) encoded.push_back(UXImagePNGRepresentation(image.get()));
        const OBValue bookKey(*key);
        const int64_t first = int64_t(pages.location);
        const int32_t count = int32_t(pages.length);
        // The record is the queue's: the files are named and written there.
        self->dispatchInQueue_async(self->_queue.get(), [bookKey, first, count, encoded](FLTestDriver* driver) {
            OBDictionary* record = driver->getBookInfo_errorLabel(bookKey, "takeSnapshot");
            const OBValue* folder = record ? record->find("pages-path") : nullptr;
            if (!folder) return;
            // May be empty when images and pages do not match; the loop then writes nothing.
            const std::vector<std::string> names = snapshotFileNames(first, count, encoded.size());
            for (size_t i = 0; i < names.size(); ++i) {
                const std::string file = folder->stringValue() + "/" + names[i];
                OBValue& list = *record->findMutable("pages");
                // The path goes into the record before the file is written and stays there
                // whatever the write returns.
                list.mutableArray().push_back(OBValue(file));
                (void)driver->createFile_content_errorLabel(file, encoded[names.size() == 1 ? 0 : i], "takeSnapshot");
            }
        });
    });
}

// The result of the last turn reaches the queue behind the last snapshot's work, so the record
// written here already lists that picture. Without a book controller there is no key, and nothing
// is written.
void FLTestDriver::terminateBookTest() {
    const std::optional<OBDictionary> key = DXTestDriver::getBookKeyWithBookController(_bookController.get());
    if (!key) return;
    OBDictionary* record = getBookInfo_errorLabel(OBValue(*key), "terminateBookTest");
    if (!record) return;
    (void)createJsonFile_content_errorLabel((*record)["path"].stringValue() + "/read-info.json", OBValue(*record), "terminateBookTest");
}

void FLTestDriver::terminateTest() {
    (void)createJsonFile_content_errorLabel("result.json", OBValue(createResultsJsonFile()), "terminateTest");
    // After the results have been written: this forgets the list and the position in it, but keeps
    // the records and the failed books.
    clear();
}

// --- Files and records ------------------------------------------------------------------------------------------

bool FLTestDriver::createFile_content_errorLabel(const std::string& path, const OBData& content, const std::string&) {
    const std::string host = hostPath(path);
    OBFileManager* files = OBFileManager::defaultManager();
    // The folder is made on demand, so callers need not prepare "pages" or "pagination".
    // hostPath() puts in a slash, so there is one to cut at.
    if (!files->createDirectoryAtPath(host.substr(0, host.rfind('/')), true)) return false;
    return files->createFileAtPath(host, content);  // a temporary file renamed over the target
}

void FLTestDriver::deleteFile(const std::string& path) { (void)OBFileManager::defaultManager()->removeItemAtPath(hostPath(path)); }

std::optional<OBData> FLTestDriver::getJsonFrom_errorLabel(const OBValue& object, const std::string&) {
    return OBJSONSerialization::dataWithJSONObject_options_error(object, OBJSONWritingPrettyPrinted, nullptr);
}

bool FLTestDriver::createJsonFile_content_errorLabel(const std::string& path, const OBValue& object, const std::string& label) {
    std::optional<OBData> json = getJsonFrom_errorLabel(object, label);
    // An object that cannot be turned into JSON leaves no file, and an earlier one at that path is
    // not touched.
    return json && createFile_content_errorLabel(path, *json, label);
}

// Returns the name of a new numbered folder, relative to the test root, or nothing when none can
// be made.
std::optional<std::string> FLTestDriver::createBookDirectory(const std::string&) {
    OBFileManager* files = OBFileManager::defaultManager();
    const std::string root = OBDeviceRoot::hostPath(_booksTestRoot);
    if (_booksTestRoot.empty() || !files->createDirectoryAtPath(root, true)) return std::nullopt;
    for (int32_t tries = 0; tries < kFolderTries; ++tries) {
        // Counted up before each try and not set back. If folders 1 and 2 remain from an earlier
        // run, the first book gets "3" and the next one starts trying at 4.
        ++_idSeq;
        const std::string name = std::to_string(_idSeq);
        // Without making parents, so a folder that exists already counts as a failure and the next
        // number is tried.
        if (files->createDirectoryAtPath(root + "/" + name, false)) return name;
    }
    return std::nullopt;
}

FLTestDriver::Record* FLTestDriver::recordOf(const OBValue& bookKey) {
    // Keys are compared by value, so the same book reported by different controllers finds the
    // same record.
    for (const std::unique_ptr<Record>& r : _bookMap)
        if (r->key == bookKey) return r.get();
    return nullptr;
}

// Finds the book's record or makes it with a folder of its own. Null when no folder can be made,
// so callers must check. It changes the map and the counter and therefore belongs on the driver's
// queue.
OBDictionary* FLTestDriver::getBookInfo_errorLabel(const OBValue& bookKey, const std::string& label) {
    if (Record* known = recordOf(bookKey)) return &known->fields;
    std::optional<std::string> folder = createBookDirectory(label);
    if (!folder) return nullptr;
    // Each record has its own allocation, so a pointer handed out earlier stays valid when the map
    // grows.
    auto record = std::make_unique<Record>();
    record->key = bookKey;
    const std::string& f = *folder;
    record->fields = {{"path", OBValue(f)},
                      {"info-path", OBValue(f + "/info.json")},
                      {"info", bookKey},
                      {"pages-path", OBValue(f + "/pages")},
                      {"pagination-path", OBValue(f + "/pagination")},
                      {"pagination-result-path", OBValue(f + "/pagination/result.json")},
                      {"presentation-path", OBValue(f + "/presentation")},
                      {"pagination-items", OBValue(OBArray())},
                      {"presentation-items", OBValue(OBArray())},
                      {"pages", OBValue(OBArray())}};
    (void)createJsonFile_content_errorLabel(f + "/info.json", bookKey, label);
    _bookMap.push_back(std::move(record));
    return &_bookMap.back()->fields;
}

// Follows a dotted path down nested dictionaries. "job.documentOrdinal" looks up "job", which must
// be a dictionary, and then "documentOrdinal" in it. A missing part or a plain value halfway gives
// a null value.
OBValue FLTestDriver::getValueForKey_from_errorLabel(const std::string& keyPath, const OBDictionary& from, const std::string&) {
    const OBDictionary* at = &from;
    size_t start = 0;
    for (;;) {
        const size_t dot = keyPath.find('.', start);
        const OBValue* value = at->find(keyPath.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (!value) return {};
        // No dot is left, so this is the last part, and its value is returned whatever its type.
        if (dot == std::string::npos) return *value;
        if (!value->isDictionary()) return {};
        at = &value->dictionary();
        start = dot + 1;
    }
}

void FLTestDriver::recordPaginationInfo_info_renderTree_pageCount_errorLabel(const std::string& kind, const OBDictionary& info,
                                                                           const std::string& tree, uint64_t pages, const std::string& label) {
    const OBValue* fail = info.find("fail");
    const OBValue* book = info.find("book");
    const OBValue ordinal = getValueForKey_from_errorLabel("job.documentOrdinal", info, label);
    // A report counts when it says outright that it did not fail: one without the "fail" field is
    // dropped, as is one without a book or an ordinal.
    if (!fail || fail->boolValue() || !book || ordinal.isNull()) return;
    OBDictionary* record = getBookInfo_errorLabel(*book, label);
    if (!record) return;
    const std::string folder = (*record)[kind + "-path"].stringValue();
    // A newly rendered document makes the earlier result marker out of date. For the pagination it
    // is written again when the whole book is reported finished.
    deleteFile(folder + "/result.json");
    // Named by the document's ordinal: 7 in the book's folder "3" gives "3/pagination/rt_7.txt",
    // and rendering it again replaces the file.
    const std::string file = folder + "/rt_" + std::to_string(int32_t(ordinal.longLongValue())) + ".txt";
    // A tree that could not be written gets no item, so the list does not point to a missing file.
    if (!createFile_content_errorLabel(file, OBData::fromString(tree), label)) return;
    OBArray& items = record->findMutable(kind + "-items")->mutableArray();
    const OBValue count(pages);
    // The same document twice in a row updates its page count instead of adding an item. Just the
    // last item is compared, so documents 1, 2, 1 leave three.
    if (!items.empty() && items.back().dictionary()["path"].stringValue() == file) {
        items.back().mutableDictionary().set("page-count", count);
        return;
    }
    items.push_back(OBValue(OBDictionary{{"path", OBValue(file)}, {"page-count", count}}));
}

OBDictionary FLTestDriver::createResultsJsonFile() const {
    OBArray records;
    // Copies the fields, so the results do not change with the records afterwards.
    for (const std::unique_ptr<Record>& r : _bookMap) records.push_back(OBValue(r->fields));
    OBDictionary results{{"info", OBValue(std::move(records))}};
    // The key is there just when a book failed, so whoever reads the results must treat it as
    // optional.
    if (!_failedBooks.empty()) results.set("failed", OBValue(_failedBooks));
    return results;
}

void FLTestDriver::obRegister(OBRegistry& r) {
    using C = FLTestDriver;
    // Declares the three delegate roles the driver is handed out for in setUp() and ties each
    // selector to its method. The selector texts must match what callers send, since a lookup such
    // as ask() goes by name. Of the properties, eventDispatcher alone is given a setter.
    r.def<C, OBObject>("FLTestDriver")
        .adopts("DXTestDriverDelegate")
        .adopts("DXLayoutTestDelegate")
        .adopts("FLBookReaderDelegate")
        .classMethod("prewarm", &C::prewarm)
        .classMethod("shared", +[] { return Ref<OBObject>(shared()); })
        .classMethod("createPath:errorLabel:", &C::createPath_errorLabel)
        .exposed("bookViewDidAppear:", &C::bookViewDidAppear)
        .exposed("bookViewWillDisappear:", &C::bookViewWillDisappear)
        .exposed("presentationControllerFinishedWebRendering:renderTree:pageCount:", &C::presentationControllerFinishedWebRendering_renderTree_pageCount)
        .exposed("paginationControllerFinishedWebRendering:renderTree:pageCount:", &C::paginationControllerFinishedWebRendering_renderTree_pageCount)
        .exposed("paginationControllerFinishedBookPagination:", &C::paginationControllerFinishedBookPagination)
        .exposed("libraryViewDidAppear:", &C::libraryViewDidAppear)
        .exposed("libraryViewWillDisappear:", &C::libraryViewWillDisappear)
        .exposed("setLibraryViewController:", &C::setLibraryViewController)
        .exposed("goToLibrary", &C::goToLibrary)
        .exposed("openNextBook", &C::openNextBook)
        .exposed("goToNextPage", &C::goToNextPage)
        .exposed("takeSnapshot", &C::takeSnapshot)
        .exposed("terminateBookTest", &C::terminateBookTest)
        .exposed("terminateTest", &C::terminateTest)
        .exposed("goToFirstPage", &C::goToFirstPage)
        .exposed("isInLibrary", &C::isInLibrary)
        .exposed("hasPendingBook", &C::hasPendingBook)
        .exposed("paginationDidEnd", &C::paginationDidEnd)
        .exposed("bookDidAppear", &C::bookDidAppear)
        .exposed("isLooping", &C::isLooping)
        .exposed("queue", &C::queue)
        .exposed("clear", &C::clear)
        .exposed("createResultsJsonFile", &C::createResultsJsonFile)
        .property("eventDispatcher", &C::eventDispatcher, &C::setEventDispatcher)
        .property("currentBook", &C::currentBook)
        .property("firstPage", &C::firstPage)
        .property("idSeq", &C::idSeq)
        .property("booksTestRoot", &C::booksTestRoot);
}
