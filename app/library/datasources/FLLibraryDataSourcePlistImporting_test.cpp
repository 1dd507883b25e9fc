/*
 * Drives the importing data source against a temporary device root: a file goes in by URL, and the
 * tests check the record or error that comes back, the purchases folder, the untethered source's
 * list and what became of the handed-in file. The fixture joins a library to two sources, the
 * untethered plist and the importer that writes through it. Its import() helper pumps until the
 * completion has run, the library is idle and no plist write is pending, so that later checks read
 * a settled state. The reader plug-in is static and outlives each test, so a change made to it
 * must be undone.
 */
#include "FLLibraryDataSourcePlistImporting.h"

#include "FLLibraryDataSourceIdentifiers.h"
#include "FLLibraryDataSourcePlistTesting.h"
#include "FLLibraryImportMigratedBooksOperation.h"

#include "app/reader/registry/DXPluginRegistry.h"
#include "app/reader/registry/DXRegistryTesting.h"
#include "platform/core/OBData.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/persist/OBPredicate.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryDownloadStatus.h"
#include "platform/frameworks/rvutility/zip/SFUZipOutputStream.h"
#include "platform/frameworks/shelvery/VXLibraryPlist.h"
#include "platform/frameworks/shelvery/VXLockFile.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The reader plug-in every test shares: the registry keeps what it was given.
registrytest::TPlugin& reader() {
    // The lambda runs once per process, so the plug-in is registered a single time however many
    // tests ask for it. Its metadata and givesNoHelper therefore carry over from one test to the
    // next.
    static Ref<registrytest::TPlugin> plugin = [] {
        Ref<registrytest::TPlugin> p = registrytest::TPlugin::make("reader", "application/ePub", {"epub", "pdf"});
        p->metadata[std::string(DXHelperStringMetadataAuthorKey)] = OBValue("An Author");
        DXPluginRegistry::sharedInstance()->registerAssetEnginePlugin(p.get());
        return p;
    }();
    return *plugin;
}

// What one completion delivered. asset() is null both when there is no record and when the record
// is of another class, so a check of asset() alone covers both.
struct Outcome {
    Ref<OBObject> record;
    Ref<OBError> error;
    FLAsset* asset() const { return dynamic_cast<FLAsset*>(record.get()); }
};

// Members are destroyed in reverse order, so the fixture lets go of the sources and the library
// before root, which holds their files, is destroyed.
struct ImportingTest : ::testing::Test {
    OBTemporaryDeviceRoot root;
    Ref<FLLibrary> library;
    Ref<FLLibraryDataSourcePlist> untethered;
    Ref<FLLibraryDataSourcePlistImporting> importing;
    std::string purchases;

    void SetUp() override {
        // One test switches helpers off on the shared plug-in. Without this reset the tests after
        // it would find no reader for their books.
        reader().givesNoHelper = false;
        fs::create_directories(fs::path(OBDeviceRoot::hostPath(kVXMelodexSyncLockFilePath)).parent_path());
        // The store lies under this test's own root, so no book from an earlier test is already
        // known. A null library ends SetUp here, and the test body is then not run.
        library = FLLibrary::makeWithPersistentStorePath(root.path() + "/library.sqlite");
        ASSERT_TRUE(library);
        untethered = FLLibraryDataSourcePlist::untetheredBooksPlistDataSourceWithAssetMetadataProvider_coverImageHelper_assetMetadataCache(
            nullptr, nullptr, nullptr);
        untethered->setRank(kFLLibraryDataSourcePlistUntetheredBooksRank);
        // The untethered source serves the importer twice: as the delegate that names the
        // purchases folder as destination, and, two lines on, as the writer of the plist entry.
        importing = FLLibraryDataSourcePlistImporting::initWithMetadataCache_importingDelegate(nullptr, untethered.get());
        importing->setRank(kFLLibraryDataSourcePlistImportingRank);
        importing->setPlistWriter(untethered.get());
        // The handler is kept by the importer, so a strong reference in it would hold the plist
        // source alive as well. Once the source is gone, lock() gives null and the reload is
        // skipped.
        Weak<FLLibraryDataSourcePlist> weak(untethered.get());
        importing->setReloadCounterpartHandler([weak] {
            if (Ref<FLLibraryDataSourcePlist> plist = weak.lock()) plist->reload();
        });
        // Both ranks are set before this call, since it is the one that sorts the sources.
        library->sortAndInitializeDataSources({untethered, importing});
        settle();
        purchases = VXLibraryPlist::purchasesRepositoryPath();
    }
    // The inbox test moves the process-wide date. Resetting it here rather than at the end of that
    // test works even when one of its assertions leaves early.
    void TearDown() override { OBDate::setNowForTesting(std::nullopt); }

    // Waits for two things, because the fetch may have answered while the library is still working
    // on what it got. The ASSERT leaves only this helper, not its caller.
    void settle() {
        bool fetched = false;
        library->reloadWithCompletion([&] { fetched = true; });
        ASSERT_TRUE(OBTestPump::runUntil([&] { return fetched && !library->isProcessing(); }));
    }
    // A zip of the entries, the stored mimetype first as an EPUB's is.
    std::string zipOf(const std::string& name, const std::vector<std::pair<std::string, std::string>>& entries) {
        const std::string path = root.path() + "/in/" + name;
        fs::create_directories(fs::path(path).parent_path());
        Ref<SFUZipOutputStream> out = SFUZipOutputStream::makeWithPath(path);
        const std::string mimetype = "application/epub+zip";
        out->beginEntryWithName_isCompressed_uncompressedSize("mimetype", false, mimetype.size());
        out->writeBuffer_size(mimetype.data(), mimetype.size());
        for (const auto& [entry, body] : entries) {
            out->beginEntryWithName_isCompressed_uncompressedSize(entry, true, body.size());
            out->writeBuffer_size(body.data(), body.size());
        }
        // A zip keeps its directory of entries at the end, so the file can be read as an archive
        // only after close() has succeeded.
        EXPECT_TRUE(out->close());
        return path;
    }
    // The path counts from the root of the zip and must equal an entry's name for the book to
    // read. The no-package case below passes a path that no entry has.
    static std::string container(const std::string& package) {
        return "<?xml version=\"1.0\"?><container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">"
               "<rootfiles><rootfile full-path=\"" + package + "\" media-type=\"application/oebps-package+xml\"/></rootfiles></container>";
    }
    // A package document of one chapter, without an identifier: the book is known by its contents' digest.
    static std::string package(const std::string& spine) {
        // The spine is pasted in as given, so an empty string makes a package without one. The
        // href is relative to the package: in OEBPS/content.opf, text.xhtml means
        // OEBPS/text.xhtml.
        return "<?xml version=\"1.0\"?><package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\">"
               "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:language>en</dc:language></metadata>"
               "<manifest><item id=\"c1\" href=\"text.xhtml\" media-type=\"application/xhtml+xml\"/></manifest>" + spine + "</package>";
    }
    // A book that reads: its container names its package document, whose spine holds the one chapter, the body.
    std::string epub(const std::string& name, const std::string& body) {
        // The body is what tells two of these books apart. Equal bodies under different names make
        // the same book, and different bodies under one name make two.
        return zipOf(name, {{"META-INF/container.xml", container("OEBPS/content.opf")},
                            {"OEBPS/content.opf", package("<spine><itemref idref=\"c1\"/></spine>")},
                            {"OEBPS/text.xhtml", body}});
    }
    // Extension and content are chosen separately, so a test can give the name text.epub to
    // something that is no zip. An existing path can be used again once an import has deleted its
    // file.
    std::string plainFile(const std::string& name, const std::string& body) {
        const std::string path = root.path() + "/in/" + name;
        fs::create_directories(fs::path(path).parent_path());
        OBFileManager::defaultManager()->createFileAtPath(path, OBData::fromString(body));
        return path;
    }
    // Returns nullopt when the importer declines the URL, as no completion is then waited for. A
    // wait that times out also leaves the result empty, which is why callers test the optional
    // before they look inside.
    std::optional<Outcome> import(const std::string& path) {
        std::optional<Outcome> outcome;
        if (!importing->importURL_options_completion(OBURL::fileURLWithPath(path).get(), {},
                                                     [&](Ref<OBObject> r, Ref<OBError> e) { outcome = Outcome{r, e}; }))
            return std::nullopt;
        EXPECT_TRUE(OBTestPump::runUntil([&] { return outcome.has_value(); }));
        // The completion can come before the plist is on disk, so this second wait lets the
        // pending writes and the library's own work finish before a test reads either.
        EXPECT_TRUE(OBTestPump::runUntil([&] { return !library->isProcessing() && untethered->pendingWrites() == 0; }));
        return outcome;
    }
    std::set<std::string> purchasedNames() {
        std::set<std::string> names;
        std::error_code ec;
        // With the error code form, a purchases folder that does not exist gives an empty set
        // instead of an exception. The plist in that folder is passed over by its extension:
        // a_b.epub beside Purchases.plist gives just a_b.epub.
        for (fs::directory_iterator it(purchases, ec), end; !ec && it != end; it.increment(ec))
            if (it->path().extension() != ".plist") names.insert(it->path().filename().string());
        return names;
    }
    size_t inFlight() {
        // Starts at 99 so that a fetch that never answers cannot be mistaken for the 0 the tests
        // expect.
        size_t count = 99;
        bool done = false;
        importing->fetchAssetsWithCompletion([&](const FLAssetArray& a, Ref<OBError>) { count = a.size(); done = true; });
        EXPECT_TRUE(OBTestPump::runUntil([&] { return done; }));
        return count;
    }
};

TEST_F(ImportingTest, OnlyFileURLsOfEpubPdfAndTextbookFilesAreTaken) {
    // None of these files exists, so the answer rests on the URL alone: a file scheme and a known
    // extension. The https case has the right extension and is still declined, and so is the name
    // with no extension.
    struct Case { std::string url; bool taken; } cases[] = {
        {"file:///b/book.epub", true}, {"file:///b/book.pdf", true}, {"file:///b/book.txt", false},
        {"https://example.com/book.epub", false}, {"file:///b/book", false}};
    for (const auto& c : cases) {
        Ref<OBURL> url = OBURL::URLWithString(c.url);
        EXPECT_EQ(importing->canImportURL_options(url.get(), {}), c.taken) << c.url;
    }
    bool called = false;
    const std::string text = plainFile("notes.txt", "plain text");
    // Asked through the library this time, to show that its refusal is the return value alone: the
    // completion is not called.
    EXPECT_FALSE(library->importURL_options_completion(OBURL::fileURLWithPath(text).get(), {},
                                                      [&](Ref<OBObject>, Ref<OBError>) { called = true; }));
    // Lets work that was already queued run first, so that a late call of the completion would be
    // caught by the next check.
    OBTestPump::drain();
    EXPECT_FALSE(called);
    EXPECT_TRUE(fs::exists(text)) << "a declined file is not the library's to delete";
}

TEST_F(ImportingTest, AnEpubIsUnpackedUnderOnePlainFreeNameAndWrittenIntoTheUntetheredPlist) {
    // The raw pointers are read only at the end of the test, so held keeps a reference to each
    // status until then. The observer has no queue that ties it to this thread, hence the lock
    // around both vectors.
    std::vector<FLLibraryDownloadStatus*> statuses;
    std::vector<Ref<OBObject>> held;
    std::mutex statusLock;
    // Passing the importer as the object limits the block to notifications posted for it.
    auto token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        FLLibraryDownloadStatusNotification, importing.get(), nullptr, [&](OBNotification* n) {
            std::lock_guard hold(statusLock);
            for (const OBValue& v : n->userInfo()[FLLibraryDownloadStatusKey].array()) {
                held.push_back(v.object());
                statuses.push_back(dynamic_cast<FLLibraryDownloadStatus*>(v.object().get()));
            }
        });
    reader().metadata[std::string(DXHelperStringMetadataTitleKey)] = OBValue("The Title");
    const std::string first = epub("a:b.epub", "first");
    std::optional<Outcome> one = import(first);
    ASSERT_TRUE(one && one->asset()) << (one && one->error ? one->error->localizedDescription() : "");
    EXPECT_EQ(one->asset()->title(), "The Title");
    EXPECT_EQ(one->asset()->author(), "An Author");
    EXPECT_EQ(one->asset()->sortTitle(), "The Title");
    EXPECT_EQ(one->asset()->state(), FLAssetStateLocal);
    EXPECT_FALSE(fs::exists(first)) << "the handed-in file goes once imported";

    // The first file was deleted on import, so the same path is free for a book with another body.
    // Both names have their colon turned into an underscore, and as a_b.epub is taken, the second
    // gets its number before the extension: a_b 1.epub.
    std::optional<Outcome> two = import(epub("a:b.epub", "second"));
    ASSERT_TRUE(two && two->asset());
    EXPECT_EQ(purchasedNames(), (std::set<std::string>{"a_b.epub", "a_b 1.epub"}));
    // An EPUB is kept as a folder with its entries unpacked, not as the zip that was handed in.
    EXPECT_TRUE(fs::is_directory(purchases + "/a_b 1.epub/OEBPS"));
    EXPECT_EQ(inFlight(), 0u);

    std::set<std::string> listed;
    // The null predicate selects without a filter, and the identifier then picks out the
    // untethered source's books. The IDs must match those handed back, so the caller holds books
    // that this source now lists.
    for (const auto& a : library->libraryAssetsMatchingPredicate_inManagedObjectContext(nullptr, library->uiChildContext()))
        if (a->dataSourceIdentifier() == kFLLibraryDataSourcePlistUntetheredBooksIdentifier) listed.insert(a->assetID());
    EXPECT_EQ(listed, (std::set<std::string>{one->asset()->assetID(), two->asset()->assetID()}));
    // The block refers to local variables of this test, so it must be gone before they are.
    OBNotificationCenter::defaultCenter()->removeObserver(token.get());
    std::lock_guard hold(statusLock);
    ASSERT_FALSE(statuses.empty());
    // State and progress must agree: a status at 0.5 has to be in state 4, one at 1.0 in state 5.
    // The last one posted must have reached 5.
    for (FLLibraryDownloadStatus* s : statuses) EXPECT_EQ(s->state(), s->progressValue() < 1.0 ? 4 : 5);
    EXPECT_EQ(statuses.back()->state(), 5);
    // The plug-in keeps its metadata, and the next test expects a book without a title to be named
    // after its file.
    reader().metadata.erase(std::string(DXHelperStringMetadataTitleKey));
}

TEST_F(ImportingTest, ABookTheLibraryHoldsIsHandedBackAndTheFileDeletedWithoutACopy) {
    std::optional<Outcome> one = import(epub("book.epub", "same"));
    ASSERT_TRUE(one && one->asset());
    EXPECT_EQ(one->asset()->title(), "book") << "no title of its own: the file's name";
    // The same book as a plain file keeps its content identifier.
    const std::string pdf = plainFile("same.pdf", "%PDF-1.4 a pdf");
    std::optional<Outcome> first = import(pdf);
    ASSERT_TRUE(first && first->asset());
    // The first import removed same.pdf, so this writes the same bytes to the same path again.
    // Equal content makes it the book the library already has.
    const std::string again = plainFile("same.pdf", "%PDF-1.4 a pdf");
    std::optional<Outcome> second = import(again);
    ASSERT_TRUE(second && second->record);
    EXPECT_FALSE(second->error);
    EXPECT_FALSE(fs::exists(again));
    // A second copy would show up here under a numbered name such as same 1.pdf.
    EXPECT_EQ(purchasedNames(), (std::set<std::string>{"book.epub", "same.pdf"}));
}

TEST_F(ImportingTest, FilesThatAreNoBooksFailWithNothingAdded) {
    // A damaged zip, a non-PDF that is no archive, a name that cannot be stored.
    const std::string damaged = plainFile("damaged.epub", "PK\x03\x04 broken");
    for (const std::string& path : {damaged, plainFile("text.epub", "no zip at all")}) {
        std::optional<Outcome> outcome = import(path);
        ASSERT_TRUE(outcome) << path;
        EXPECT_FALSE(outcome->record);
        ASSERT_TRUE(outcome->error);
        EXPECT_EQ(outcome->error->code(), kFLLibraryDataSourceErrorInvalidAssetError);
        // Here the rejected file is deleted. In the next test the same error code leaves the file
        // in place, so the code does not tell a caller whether the file still exists.
        EXPECT_FALSE(fs::exists(path));
    }
    EXPECT_TRUE(purchasedNames().empty());
    EXPECT_EQ(inFlight(), 0u);
}

TEST_F(ImportingTest, ABookNoReaderOpensFailsAndKeepsTheHandedInFile) {
    reader().givesNoHelper = true;
    const std::string zipped = epub("unread.epub", "x");
    // Both files look right for their kind, so the failure comes from the missing helper and not
    // from what is in them.
    const std::string pdf = plainFile("unread.pdf", "%PDF-1.4");
    for (const std::string& path : {zipped, pdf}) {
        std::optional<Outcome> outcome = import(path);
        ASSERT_TRUE(outcome && outcome->error) << path;
        EXPECT_EQ(outcome->error->code(), kFLLibraryDataSourceErrorInvalidAssetError);
        EXPECT_TRUE(fs::exists(path)) << path;
    }
    EXPECT_TRUE(purchasedNames().empty());
    EXPECT_EQ(inFlight(), 0u);
    // A failed import may leave nothing in three places: no file in the purchases folder, no
    // record in the importer and no entry in the untethered source.
    EXPECT_TRUE(fltest::fetchIDs(untethered.get()).empty());
}

// A zip named .epub that no reader can read as a book fails as a book no reader opens: no record stays in the
// library and nothing unpacked stays in its folder.
TEST_F(ImportingTest, AnEpubWhosePackageDoesNotReadFailsWithNothingAdded) {
    const std::string chapter = "<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><p>x</p></body></html>";
    // Each case breaks one link of the chain from container to package to spine: no container, a
    // container cut short, a package path with no entry behind it, a package without a spine. The
    // chapter is present in all four and the plug-in still gives helpers, so neither can be the
    // cause.
    const std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> cases = {
        {"no-container.epub", {{"OEBPS/text.xhtml", chapter}}},
        {"bad-container.epub", {{"META-INF/container.xml", "<container>cut"}, {"OEBPS/text.xhtml", chapter}}},
        {"no-package.epub", {{"META-INF/container.xml", container("OEBPS/content.opf")}, {"OEBPS/text.xhtml", chapter}}},
        {"no-spine.epub",
         {{"META-INF/container.xml", container("OEBPS/content.opf")}, {"OEBPS/content.opf", package("")}, {"OEBPS/text.xhtml", chapter}}},
    };
    for (const auto& [name, entries] : cases) {
        std::optional<Outcome> outcome = import(zipOf(name, entries));
        ASSERT_TRUE(outcome && outcome->error) << name;
        EXPECT_FALSE(outcome->record) << name;
        EXPECT_EQ(outcome->error->code(), kFLLibraryDataSourceErrorInvalidAssetError) << name;
    }
    EXPECT_TRUE(purchasedNames().empty());
    EXPECT_EQ(inFlight(), 0u);
    EXPECT_TRUE(fltest::fetchIDs(untethered.get()).empty());
    EXPECT_TRUE(library->libraryAssetsMatchingPredicate_inManagedObjectContext(nullptr, library->uiChildContext()).empty());
    // The same chapter in a book that reads is taken.
    std::optional<Outcome> read = import(epub("reads.epub", chapter));
    EXPECT_TRUE(read && read->asset());
}

TEST_F(ImportingTest, TheInboxLosesOnlyItsOwnFilesOfFiveMinutesAndMore) {
    const std::string inbox = root.path() + "/Inbox";
    importing->setInboxPath(inbox);
    fs::create_directories(inbox + "/folder");
    OBFileManager::defaultManager()->createFileAtPath(inbox + "/old.pdf", OBData::fromString("old"));
    OBFileManager::defaultManager()->createFileAtPath(root.path() + "/outside", OBData::fromString("kept"));
    // The link points to a file outside the inbox, to check that clearing neither removes the link
    // nor follows it to its target.
    fs::create_symlink(root.path() + "/outside", inbox + "/link");
    // Ages are counted from the creation date the file system gave the file, so the limit can be
    // tested to the second without waiting.
    const OBDate created =
        OBFileManager::defaultManager()->attributesOfItemAtPath(inbox + "/old.pdf")[OBFileCreationDate].date();
    auto clear = [&](double age) {
        OBDate::setNowForTesting(OBDate::withTimeIntervalSinceReferenceDate(created.timeIntervalSinceReferenceDate() + age));
        importing->clearAgingDocumentInbox();
        // The clearing is done on the importing queue, so the files can be checked only when that
        // queue is empty.
        importing->assetImportingQueue()->waitUntilAllOperationsAreFinished();
    };
    clear(299);
    EXPECT_TRUE(fs::exists(inbox + "/old.pdf"));
    // The limit is inclusive: at 299 seconds old.pdf stays, at 300 it goes. The folder was made
    // before it and is at least as old, so it stays because it is a folder, not because of its
    // age.
    clear(300);
    EXPECT_FALSE(fs::exists(inbox + "/old.pdf"));
    EXPECT_TRUE(fs::is_directory(inbox + "/folder"));
    EXPECT_TRUE(fs::is_symlink(inbox + "/link"));
    EXPECT_TRUE(fs::exists(root.path() + "/outside"));
}

TEST_F(ImportingTest, TheMigratedBooksFolderIsImportedItemByItem) {
    // The waits follow the work: first the operation that asks for the imports, then the
    // importer's queue, then the records still in flight and the library.
    auto run = [&] {
        Ref<FLLibraryImportMigratedBooksOperation> op =
            FLLibraryImportMigratedBooksOperation::initWithLibraryAssetProvider(library.get());
        Ref<OBOperationQueue> queue = OBOperationQueue::make();
        queue->addOperation(op.get());
        queue->waitUntilAllOperationsAreFinished();
        importing->assetImportingQueue()->waitUntilAllOperationsAreFinished();
        EXPECT_TRUE(OBTestPump::runUntil([&] { return inFlight() == 0 && !library->isProcessing(); }));
    };
    run();  // no folder: nothing asked
    EXPECT_TRUE(purchasedNames().empty());
    const std::string migrated = OBDeviceRoot::hostPath(kFLLibraryMigratedBooksPath);
    fs::create_directories(migrated);
    fs::rename(epub("one.epub", "1"), migrated + "/one.epub");
    fs::rename(plainFile("two.pdf", "%PDF-1.4 two"), migrated + "/two.pdf");
    fs::rename(plainFile("notes.txt", "text"), migrated + "/notes.txt");
    run();
    // Polls the folder for two names, since notes.txt has an extension the importer declines and
    // never becomes a third.
    EXPECT_TRUE(OBTestPump::runUntil([&] { return purchasedNames().size() == 2; }));
    EXPECT_EQ(purchasedNames(), (std::set<std::string>{"one.epub", "two.pdf"}));
    EXPECT_TRUE(fs::exists(migrated + "/notes.txt")) << "what no source takes stays";
}

TEST(FLPlistImportingAsset, ABlankRecordIsImportingAndNeverEphemeral) {
    Ref<FLPlistImportingAsset> record = FLPlistImportingAsset::newBlankAsset();
    EXPECT_EQ(record->state(), FLAssetStateImporting);
    record->update([](FLAssetRecordFields& f) {
        f.assetID = "A";
        f.isEphemeral = true;
    });
    // The update just asked for true, so false is a rule of this class and not merely the default.
    EXPECT_FALSE(record->isEphemeral());
    EXPECT_NE(record->description().find("<FLPlistImportingAsset=0x"), std::string::npos);
    // A record without a store ID prints nothing between the equals sign and the space after it.
    EXPECT_NE(record->description().find(" assetID=A storeID= "), std::string::npos);
}

}  // namespace

// The same book handed in twice at once (as a second --open-url while the first copy is unpacked): the
// second waits for the first import and is answered with its book, one copy in the library.
TEST_F(ImportingTest, TheSameBookHandedInWhileItsImportRunsIsAnsweredWithThatImportsBook) {
    for (const char* kind : {"epub", "pdf"}) {
        SCOPED_TRACE(kind);
        const bool isEpub = std::string(kind) == "epub";
        // The two files differ in name and agree in content, so the match has to come from the
        // content. The loop covers both ways of storing a book, the unpacked EPUB and the plain
        // PDF.
        const std::string first = isEpub ? epub("twice.epub", "twice") : plainFile("twice.pdf", "%PDF-1.4 twice");
        const std::string second = isEpub ? epub("twice-2.epub", "twice") : plainFile("twice-2.pdf", "%PDF-1.4 twice");
        std::optional<Outcome> a, b;
        ASSERT_TRUE(importing->importURL_options_completion(OBURL::fileURLWithPath(first).get(), {},
                                                            [&](Ref<OBObject> r, Ref<OBError> e) { a = Outcome{r, e}; }));
        // Called directly and not through import(), which would wait for the first book to be
        // finished. Nothing pumps between the two calls.
        ASSERT_TRUE(importing->importURL_options_completion(OBURL::fileURLWithPath(second).get(), {},
                                                            [&](Ref<OBObject> r, Ref<OBError> e) { b = Outcome{r, e}; }));
        ASSERT_TRUE(OBTestPump::runUntil([&] { return a.has_value() && b.has_value(); }, 30)) << "an answer never came";
        ASSERT_TRUE(OBTestPump::runUntil([&] { return !library->isProcessing() && untethered->pendingWrites() == 0; }));
        ASSERT_TRUE(a->asset()) << (a->error ? a->error->localizedDescription() : "");
        ASSERT_TRUE(b->asset()) << (b->error ? b->error->localizedDescription() : "");
        EXPECT_EQ(b->asset()->assetID(), a->asset()->assetID());
        EXPECT_FALSE(fs::exists(second)) << "the second file goes, as a present book's does";
        // In the PDF round the folder still holds the book of the EPUB round, so the check looks
        // for the second file's name alone and not at the whole set.
        EXPECT_EQ(purchasedNames().count(isEpub ? "twice-2.epub" : "twice-2.pdf"), 0u) << "no second copy";
    }
}
