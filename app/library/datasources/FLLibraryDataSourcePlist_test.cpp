/*
 * Checks the plist-backed book source by writing a Purchases.plist and book folders under a
 * temporary device root, calling the source, and reading both its answers and the file it leaves.
 * Most calls answer through completions, so the helpers pump the main queue until an answer or a
 * file change appears. File rewrites also pass through that queue, and several tests hold it back
 * to slip a change in between. The lock file decides whether the source can read or write, and
 * some tests hold it to force the failure path. Tests that need library assets load the source
 * into a real library first.
 */
#include "FLLibraryDataSourcePlist.h"

#include "FLLibraryDataSourcePlistTesting.h"

#include "FLAssetMetadataCache.h"
#include "app/reader/bookmodel/FLBookDatabaseTesting.h"
#include "app/reader/registry/DXPluginRegistry.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBError.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/shelvery/VXLibraryPlist.h"
#include "platform/frameworks/shelvery/VXLockFile.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <filesystem>
#include <optional>
#include <fstream>
#include <limits>
#include "app/library/services/FLLibrarySharedContainerManager.h"
#include "platform/core/OBRegistry.h"
#include "platform/system/PSDevice.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

namespace fs = std::filesystem;
using fltest::fetchIDs;
using fltest::readPlain;
using fltest::writePlain;

// A path as the device knows it. It is mapped with hostPath at each use, because the host location
// depends on the temporary root in force at that moment.
const char* kPurchases = "/var/mobile/Media/Books/Purchases/Purchases.plist";

// A folder for a book inside the purchases folder; an EPUB gets a package with an identifier.
void makeBook(const std::string& name, const std::string& packageID = {}) {
    const fs::path dir = fs::path(VXLibraryPlist::purchasesRepositoryPath()) / name;
    fs::create_directories(dir / "META-INF");
    // Without a package identifier the bare folder is enough: the source sees the book as present,
    // but finds no identifier inside it.
    if (packageID.empty()) return;
    std::ofstream(dir / "META-INF" / "container.xml")
        << "<?xml version=\"1.0\"?><container xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\" version=\"1.0\">"
           "<rootfiles><rootfile full-path=\"content.opf\" media-type=\"application/oebps-package+xml\"/></rootfiles></container>";
    // The package's unique-identifier attribute names the dc:identifier element by its id, and
    // that element's text is what counts as the book's identifier. The temporary streams close at
    // the end of their statements, so both files are complete when the source reads them.
    std::ofstream(dir / "content.opf")
        << "<?xml version=\"1.0\"?><package xmlns=\"http://www.idpf.org/2007/opf\" version=\"2.0\" unique-identifier=\"id\">"
           "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:identifier id=\"id\">"
        << packageID << "</dc:identifier><dc:title>T</dc:title></metadata><manifest/><spine/></package>";
}

// Writes the nested download info that marks a copy as a family member's. The tie-break test gives
// it to one of two otherwise equal books.
void writeFamilyMetadata(const std::string& name, int64_t familyID) {
    const fs::path file = fs::path(VXLibraryPlist::purchasesRepositoryPath()) / name / "MelodexMetadata.plist";
    writePlain(file.string(), OBValue::dictionary({{"com.orivane.MelodexStore.downloadInfo",
                                                    OBValue::dictionary({{"accountInfo",
                                                                          OBValue::dictionary({{"FamilyID", familyID}})}})}}));
}

struct PlistSourceTest : ::testing::Test {
    // Declared before path, since members are initialised in order and hostPath must already
    // resolve into this root.
    OBTemporaryDeviceRoot root;
    std::string path = OBDeviceRoot::hostPath(kPurchases);

    void SetUp() override { fs::create_directories(fs::path(OBDeviceRoot::hostPath(kVXMelodexSyncLockFilePath)).parent_path()); }

    // Builds a new source over the same file on each call, so what two calls share is the file and
    // not what an earlier source remembers. The last argument, null here, is the metadata cache
    // that the title-change test with a second writer supplies.
    Ref<FLLibraryDataSourcePlist> source() {
        return FLLibraryDataSourcePlist::initWithTestPlist(VXLibraryPlist::makeWithPath(path).get(),
                                                           "com.orivane.folians.plist.untethered", nullptr, nullptr, nullptr);
    }

    // Returns what the completion reported. A call that is not answered also gives false, but the
    // inner expectation fails then, so a test that expects false cannot pass on a timeout
    // unnoticed.
    bool wait(const std::function<void(FLSuccessCompletion)>& start) {
        std::optional<bool> outcome;
        start([&](bool ok, Ref<OBError>) { outcome = ok; });
        EXPECT_TRUE(OBTestPump::runUntil([&] { return outcome.has_value(); }));
        return outcome.value_or(false);
    }

    // Makes the record alone and puts nothing on disk, so tests can pass records whose folder does
    // not exist, such as Two.epub or X.epub.
    Ref<FLPlistAsset> recordAt(const std::string& folder, const std::string& assetID) {
        auto record = FLPlistAsset::newBlankAsset();
        const std::string full = (fs::path(VXLibraryPlist::purchasesRepositoryPath()) / folder).string();
        record->update([&](FLPlistAssetFields& f) {
            f.assetID = assetID;
            f.title = "Title " + assetID;
            f.url = OBURL::fileURLWithPath(full);
        });
        return record;
    }

    FLAssetArray fetch(FLLibraryDataSourcePlist* s, const std::vector<std::string>& ids) {
        // A separate flag, because an empty answer is a valid one and could not show that the
        // completion has run.
        bool done = false;
        FLAssetArray answer;
        s->fetchAssetsWithIDs_completion(ids, [&](const FLAssetArray& records, Ref<OBError>) {
            answer = records;
            done = true;
        });
        EXPECT_TRUE(OBTestPump::runUntil([&] { return done; }));
        return answer;
    }
};

}  // namespace

TEST_F(PlistSourceTest, IndependentlyWrittenPurchasesListsItsBooksAndDropsTheEntryOfAMissingFolder) {
    makeBook("Present.epub");
    // The second entry has no folder on disk. The first has an "s" value, which becomes the asset
    // identifier as a string, and a Persistent ID that serves as a second way to find it.
    writePlain(path, OBValue::dictionary(
                         {{"Books", OBValue::array({OBValue::dictionary({{"s", 1234567}, {"Path", "Present.epub"},
                                                                         {"Name", "Here"}, {"Artist", "A. Writer"},
                                                                         {"Persistent ID", "55"}}),
                                                   OBValue::dictionary({{"s", 7654321}, {"Path", "Gone.epub"},
                                                                        {"Name", "Gone"}})})},
                          {"Version", 3}}));
    auto s = source();
    EXPECT_EQ(fetchIDs(s.get()), (std::vector<std::string>{"1234567"}));

    // The fetch answers without the missing book at once, while the rewrite that drops its entry
    // may follow later, hence the polling. Keys outside the book list, like Version, must survive
    // that rewrite.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return readPlain(path)["Books"].count() == 1u; }));
    OBValue file = readPlain(path);
    EXPECT_EQ(file["Version"].longLongValue(), 3);
    EXPECT_EQ(file["Books"][0]["Name"].string(), "Here");

    // The answer has one slot per identifier, in the order asked, with null where nothing matches.
    // For 1234567, unknown and 55 that gives the record, null and the same record again.
    FLAssetArray records = fetch(s.get(), {"1234567", "unknown", "55"});
    ASSERT_EQ(records.size(), 3u);
    auto first = obCast<FLPlistAsset>(records[0]);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->title(), "Here");
    EXPECT_EQ(first->author(), "A. Writer");
    // The entry has no Sort Name, so the sort title falls back to the name.
    EXPECT_EQ(first->sortTitle(), "Here");
    EXPECT_EQ(first->state(), FLAssetStateLocal);
    EXPECT_EQ(first->contentType(), FLAssetContentTypeEPUB);
    EXPECT_EQ(first->dataSourceIdentifier(), "com.orivane.folians.plist.untethered");
    EXPECT_FALSE(records[1]);
    EXPECT_EQ(records[2], records[0]);  // the temporary identifier finds the same record
}

// A read looks at each book's path once; the records' urls say what is there as a look of their own would.
TEST_F(PlistSourceTest, RecordURLsNameFoldersFilesAndLinksAsTheFileSystemHasThem) {
    makeBook("Folder.epub");
    const fs::path dir = VXLibraryPlist::purchasesRepositoryPath();
    std::ofstream(dir / "Plain.pdf") << "%PDF-1.4";
    fs::create_directory_symlink(dir / "Folder.epub", dir / "Linked.epub");
    // A link whose target is missing. Its book is still listed, as the four identifiers expected
    // below show, unlike an entry with nothing at its path.
    fs::create_symlink(dir / "Nowhere", dir / "Dangling.epub");
    OBArray books;
    // Incremented before use, so the four names get the identifiers 101 to 104 in the order of the
    // list.
    int64_t id = 100;
    for (const char* name : {"Folder.epub", "Plain.pdf", "Linked.epub", "Dangling.epub"})
        books.push_back(OBValue::dictionary({{"s", ++id}, {"Path", name}, {"Name", name}}));
    writePlain(path, OBValue::dictionary({{"Books", OBValue(std::move(books))}}));
    auto s = source();
    ASSERT_EQ(fetchIDs(s.get()).size(), 4u);
    FLAssetArray records = fetch(s.get(), {"101", "102", "103", "104"});
    ASSERT_EQ(records.size(), 4u);
    for (const auto& object : records) {
        auto record = obCast<FLPlistAsset>(object);
        ASSERT_TRUE(record && record->url());
        const std::string full = record->url()->filePath().value_or("");
        // Cutting trailing slashes makes fileURLWithPath look at the disk itself. A folder's URL
        // and a file's URL differ in that slash, so equal strings mean that both looks agree.
        std::string trimmed = full;
        while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
        EXPECT_EQ(record->url()->absoluteString(), OBURL::fileURLWithPath(trimmed)->absoluteString()) << trimmed;
    }
    // Links are followed: the link to a folder counts as a folder, while the PDF and the dangling
    // link do not.
    EXPECT_TRUE(obCast<FLPlistAsset>(records[0])->url()->hasDirectoryPath());
    EXPECT_FALSE(obCast<FLPlistAsset>(records[1])->url()->hasDirectoryPath());
    EXPECT_TRUE(obCast<FLPlistAsset>(records[2])->url()->hasDirectoryPath());
    EXPECT_FALSE(obCast<FLPlistAsset>(records[3])->url()->hasDirectoryPath());
}

TEST_F(PlistSourceTest, RecordsTakeTheirAssetIdentifierByContentType) {
    // Both books carry an identifier of their own: only the EPUB takes it.
    makeBook("Scan.pdf", "urn:uuid:6fa459ea-ee8a-3ca4-894e-db77e160355e");
    makeBook("Novel.epub", "urn:uuid:1b4e28ba-2fa1-11d2-883f-0016d3cca427");
    // Neither entry has an "s" value, so the identifier has to come from the entry's Unique
    // Identifier or from the book's own package. The unknown scroll direction must not keep the
    // second book from being listed.
    writePlain(path, OBValue::dictionary(
                         {{"Books", OBValue::array({OBValue::dictionary({{"Path", "Scan.pdf"}, {"Unique Identifier", "PDF-1"}}),
                                                   OBValue::dictionary({{"Path", "Novel.epub"}, {"Unique Identifier", "U-2"},
                                                                        {"Scroll Direction", "sideways"}})})}}));
    auto ids = fetchIDs(source().get());
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[0], "PDF-1") << "a PDF keeps the entry's unique identifier over its file's";
    // The package holds the identifier with a urn:uuid: prefix, and the asset identifier is what
    // follows that prefix.
    EXPECT_EQ(ids[1], "1b4e28ba-2fa1-11d2-883f-0016d3cca427") << "the file's own identifier wins for an EPUB";
}

TEST_F(PlistSourceTest, TieBreaksKeepOneEntryPerStoreItem) {
    // Despite their names, kept and other are simply the first and second entry in the file. The
    // folder expected to win is in survivor, and in most cases it is the second.
    struct Case {
        const char* name;
        OBValue kept, other;
        double scale;
        const char* survivor;
    };
    // Both entries of a case carry the same "s" value, 42, which is what makes them rivals. The
    // extra pairs are set last and so can override the defaults.
    auto entry = [](const char* folder, std::initializer_list<std::pair<const std::string, OBValue>> extra) {
        OBDictionary d{{"s", 42}, {"Path", std::string(folder)}, {"Name", std::string(folder)}};
        for (const auto& [k, v] : extra) d.set(k, v);
        return OBValue(d);
    };
    // In the first four cases the second entry wins, so file order alone cannot explain the
    // result. The last two turn on the screen scale: at 1.0 the thinned copy wins, at 2.0 the full
    // one does.
    const Case cases[] = {
        {"higher version", entry("A.epub", {{"Publication Version", 1}}), entry("B.epub", {{"Publication Version", 2}}), 2.0,
         "B.epub"},
        {"full over sample", entry("A.epub", {{"isSample", true}}), entry("B.epub", {}), 2.0, "B.epub"},
        {"own over family", entry("A.epub", {}), entry("B.epub", {}), 2.0, "B.epub"},
        {"thinned on scale 1", entry("A.epub", {}), entry("B.epub", {{"Thinned", true}}), 1.0, "B.epub"},
        {"full on scale 2", entry("A.epub", {{"Thinned", false}}), entry("B.epub", {{"Thinned", true}}), 2.0, "A.epub"},
    };
    for (const auto& c : cases) {
        // Gives each case a device root of its own on top of the fixture's. The path and the lock
        // file's folder belong to the old root, so both are set up again.
        OBTemporaryDeviceRoot caseRoot;
        path = OBDeviceRoot::hostPath(kPurchases);
        SetUp();
        makeBook("A.epub");
        makeBook("B.epub");
        // The two entries of this case differ in nothing but their folder. What makes A.epub lose
        // is the family metadata inside it.
        if (std::string(c.name) == "own over family") writeFamilyMetadata("A.epub", 9001);
        writePlain(path, OBValue::dictionary({{"Books", OBValue::array({c.kept, c.other})}}));
        auto s = source();
        // The scale must be set before the first fetch, because that read is what settles the tie.
        s->setScreenScale(c.scale);
        EXPECT_EQ(fetchIDs(s.get()), (std::vector<std::string>{"42"})) << c.name;
        ASSERT_TRUE(OBTestPump::runUntil([&] { return readPlain(path)["Books"].count() == 1u; })) << c.name;
        OBValue file = readPlain(path);
        EXPECT_EQ(file["Books"][0]["Path"].string(), c.survivor) << c.name;
        // A read drops the losing entry; its folder stays.
        const std::string loser = std::string(c.survivor) == "A.epub" ? "B.epub" : "A.epub";
        EXPECT_TRUE(fs::exists(fs::path(VXLibraryPlist::purchasesRepositoryPath()) / loser)) << c.name;
    }
}

namespace {
// The library's delegate, asked by name whether the books are coming back from the cloud.
class TRestoringDelegate : public OBObject {
public:
    bool restoring = true;
    bool isRestoringFromSkyvault() { return restoring; }
    static Ref<TRestoringDelegate> make() {
        // The static local runs the registration once per process, however many delegates are
        // made. The exposed string has to match the name by which the library's delegate is asked.
        static bool once = [] {
            OBRegistry::shared()
                .def<TRestoringDelegate, OBObject>("TRestoringDelegate")
                .exposed("isRestoringFromSkyvault", &TRestoringDelegate::isRestoringFromSkyvault);
            return true;
        }();
        (void)once;
        return adopt(new TRestoringDelegate());
    }
};
}  // namespace

TEST_F(PlistSourceTest, MissingFolderStaysWhileTheLibrarysDelegateSaysItIsRestoring) {
    writePlain(path, OBValue::dictionary({{"Books", OBValue::array({OBValue::dictionary({{"s", 5}, {"Path", "Away.epub"}})})}}));
    Ref<OBError> error;
    Ref<FLLibrary> library = FLLibrary::makeWithPersistentStorePath(root.path() + "/library.sqlite", &error);
    ASSERT_TRUE(library);
    Ref<TRestoringDelegate> delegate = TRestoringDelegate::make();
    // The local reference keeps the delegate alive for the rest of the test, and the test changes
    // its flag through it later.
    library->setDelegate(delegate.get());
    auto s = source();
    // The source reaches the delegate through its library, so without this step it would have
    // nobody to ask about a restore.
    s->setLibrary(library.get());
    // While restoring, the missing book is still not listed. What the delegate's answer protects
    // is its entry in the file.
    EXPECT_TRUE(fetchIDs(s.get()).empty());
    EXPECT_EQ(readPlain(path)["Books"].count(), 1u);
    // Not restoring (and, the same, no delegate that answers): the missing book's entry goes.
    delegate->restoring = false;
    // The same source sees the changed flag, so the delegate's answer is taken anew for this read
    // and not remembered from the one before.
    EXPECT_TRUE(fetchIDs(s.get()).empty());
    EXPECT_TRUE(OBTestPump::runUntil([&] { return readPlain(path)["Books"].count() == 0u; }));
}

TEST_F(PlistSourceTest, ALockHeldElsewhereReadsAsNoBooks) {
    makeBook("Present.epub");
    writePlain(path, OBValue::dictionary({{"Books", OBValue::array({OBValue::dictionary({{"s", 1}, {"Path", "Present.epub"}})})}}));
    Ref<VXLockFile> holder = VXLockFile::MelodexSyncLockFile();
    ASSERT_TRUE(holder->tryLock(true));
    Ref<OBError> error;
    // A lock that cannot be had gives an empty list and no error, so a caller cannot tell this
    // case from an empty plist by the answer alone.
    EXPECT_TRUE(fetchIDs(source().get(), &error).empty());
    EXPECT_FALSE(error);
    holder->unlock();
    // With the lock released, a new source over the unchanged file lists the book again.
    EXPECT_EQ(fetchIDs(source().get()).size(), 1u);
}

TEST_F(PlistSourceTest, NewEntriesFromSummaries) {
    auto s = source();
    const std::string repo = VXLibraryPlist::purchasesRepositoryPath();
    // The path ends in a slash on purpose: the entry must store the last component, Book.epub, and
    // not an empty string. The sort title equals the title, so it is left out of the entry.
    OBValue entry = s->newEntryFromSummary(OBDictionary{{"path", repo + "/Book.epub/"}, {"title", std::string("T")},
                                                        {"sortTitle", std::string("T")}, {"storeId", std::string("9")},
                                                        {"assetID", std::string("U")}, {"proof", true}});
    EXPECT_EQ(entry["Path"].string(), "Book.epub");
    EXPECT_TRUE(entry["Inserted-By-Folians"].boolValue());
    EXPECT_EQ(entry["Name"].string(), "T");
    EXPECT_FALSE(entry.dictionary().contains("Sort Name"));
    EXPECT_EQ(entry["s"].string(), "9");
    EXPECT_EQ(entry["Unique Identifier"].string(), "U");
    EXPECT_TRUE(entry["Proofed Asset"].boolValue());
    EXPECT_FALSE(entry.dictionary().contains("Ephemeral"));
    // None of these names anything inside the purchases folder: the folder itself, the file system
    // root and an empty path. Each gives a null entry instead of one with a useless Path.
    for (const std::string& empty : {repo, std::string("/"), std::string()})
        EXPECT_TRUE(s->newEntryFromSummary(OBDictionary{{"path", empty}}).isNull()) << empty;
}

TEST_F(PlistSourceTest, RecordFieldsFromAnEntry) {
    auto s = source();
    // Backup Path alone means the book is still coming back: downloading and restoring. Once Path
    // is there too, it wins and the book is local. A scroll direction is taken over if it is a
    // known one, so vertical stays and diagonal becomes empty.
    struct Case { OBDictionary entry; int16_t state; bool restoring; std::string scroll; };
    const Case cases[] = {
        {OBDictionary{{"Backup Path", std::string("B.epub")}}, FLAssetStateDownloading, true, ""},
        {OBDictionary{{"Path", std::string("B.epub")}, {"Backup Path", std::string("B.epub")}}, FLAssetStateLocal, false, ""},
        {OBDictionary{{"Path", std::string("B.epub")}, {"Scroll Direction", std::string("vertical")}}, FLAssetStateLocal, false,
         "vertical"},
        {OBDictionary{{"Path", std::string("B.epub")}, {"Scroll Direction", std::string("diagonal")}}, FLAssetStateLocal, false, ""},
    };
    for (const auto& c : cases) {
        auto record = FLPlistAsset::newBlankAsset();
        // Calls the conversion directly on a blank record, so no plist, lock or queue takes part
        // in this test.
        s->setPropertiesOfAsset_withPlistEntry(record.get(), c.entry);
        EXPECT_EQ(record->state(), c.state);
        EXPECT_EQ(record->isRestoring(), c.restoring);
        EXPECT_EQ(record->scrollDirection(), c.scroll);
    }
}

TEST_F(PlistSourceTest, AddsSkipKnownBooksOnlyWhenAskedAndReportTheWrite) {
    makeBook("One.epub");
    writePlain(path, OBValue::dictionary({{"Books", OBValue::array({OBValue::dictionary({{"Unique Identifier", "U1"},
                                                                                        {"Path", "One.epub"}})})},
                                          {"Version", 3}}));
    auto s = source();
    int writes = 0;
    s->setDidWritePlistHandler([&] { ++writes; });
    // Has the same identifier, U1, as the entry already in the file, which is what the first call
    // below recognises.
    const FLAssetArray known{recordAt("One.epub", "U1")};
    // Skipping a known book counts as success, and the file keeps its one entry.
    EXPECT_TRUE(wait([&](FLSuccessCompletion c) { s->addPlistAssetsIfNeeded_completion(known, c); }));
    EXPECT_EQ(readPlain(path)["Books"].count(), 1u);
    // The plain add does not look for duplicates: the same record is appended as a second entry
    // with the same identifier.
    EXPECT_TRUE(wait([&](FLSuccessCompletion c) { s->addPlistAssets_completion(known, c); }));
    OBValue file = readPlain(path);
    EXPECT_EQ(file["Books"].count(), 2u);
    EXPECT_EQ(file["Version"].longLongValue(), 3);
    EXPECT_TRUE(file["Books"][1]["Inserted-By-Folians"].boolValue());
    // One write for two calls, since the add that skipped its book did not touch the file.
    EXPECT_EQ(writes, 1);

    // With the lock held elsewhere every try fails, and the add says so.
    Ref<VXLockFile> holder = VXLockFile::MelodexSyncLockFile();
    ASSERT_TRUE(holder->tryLock(true));
    // This record is new, so a write is really tried. The caller gets the failure, and the count
    // below shows that the file stayed as it was.
    EXPECT_FALSE(wait([&](FLSuccessCompletion c) { s->addPlistAssets_completion({recordAt("Two.epub", "U2")}, c); }));
    holder->unlock();
    EXPECT_EQ(readPlain(path)["Books"].count(), 2u);
}

namespace {

// A library that loaded the source, with the library asset of one of its books.
struct LoadedLibrary {
    Ref<FLLibrary> library;
    Ref<FLLibraryAsset> asset;
    LoadedLibrary(FLLibraryDataSourcePlist* source, const std::string& rootPath, const std::string& assetID) {
        // The rank is set before the library sorts its sources in the call below.
        source->setRank(260);
        library = FLLibrary::makeWithPersistentStorePath(rootPath + "/l.sqlite");
        library->sortAndInitializeDataSources({Ref<FLLibraryDataSourcePlist>(source)});
        bool loaded = false;
        library->reloadWithCompletion([&] { loaded = true; });
        // The reload's completion alone is not enough: the library must also have stopped
        // processing before its assets are looked up.
        EXPECT_TRUE(OBTestPump::runUntil([&] { return loaded && !library->isProcessing(); }));
        // Stays null when the library has no such asset, so the tests assert it before use.
        asset = library->libraryAssetOnMainQueueWithAssetID(assetID);
    }
};

}  // namespace

TEST_F(PlistSourceTest, ATitleChangeIsOneRewriteInPlace) {
    makeBook("One.epub");
    makeBook("Two.epub");
    writePlain(path, OBValue::dictionary({{"Books", OBValue::array({OBValue::dictionary({{"s", 11}, {"Path", "One.epub"},
                                                                                        {"Name", "Old"}, {"Extra", "kept"}}),
                                                                   OBValue::dictionary({{"s", 12}, {"Path", "Two.epub"}})})}}));
    auto s = source();
    int writes = 0;
    s->setDidWritePlistHandler([&] { ++writes; });
    // A title change takes a library asset and not an identifier, so the source has to be loaded
    // into a library first.
    LoadedLibrary loaded(s.get(), root.path(), "11");
    Ref<FLLibrary> library = loaded.library;
    Ref<FLLibraryAsset> libraryAsset = loaded.asset;
    ASSERT_TRUE(libraryAsset);
    EXPECT_EQ(libraryAsset->title(), "Old");
    EXPECT_TRUE(wait([&](FLSuccessCompletion c) { s->updateAsset_userEditedTitle_completion(libraryAsset.get(), "New", c); }));
    OBValue file = readPlain(path);
    ASSERT_EQ(file["Books"].count(), 2u);
    // The entry keeps its place in the list and its unknown key Extra. The new title goes into
    // both Name and Sort Name, although the old entry had no Sort Name.
    EXPECT_EQ(file["Books"][0]["Name"].string(), "New");
    EXPECT_EQ(file["Books"][0]["Sort Name"].string(), "New");
    EXPECT_EQ(file["Books"][0]["Extra"].string(), "kept");
    // Loading the library wrote nothing, and both name fields went out in the same write.
    EXPECT_EQ(writes, 1);

    // The library's own copy of the title may follow later than the completion, so it is polled.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !library->isProcessing() && libraryAsset->title() == "New"; }));
    // A missing asset is answered with failure; the completion still runs, or this wait would time
    // out.
    EXPECT_FALSE(wait([&](FLSuccessCompletion c) { s->updateAsset_userEditedTitle_completion(nullptr, "X", c); }));
}

TEST_F(PlistSourceTest, DeletingRemovesTheEntryAndOnlyAPlainFolderInsideThePlistFolder) {
    const fs::path books(VXLibraryPlist::purchasesRepositoryPath());
    const fs::path outside = fs::path(root.path()) / "elsewhere";
    fs::create_directories(outside);
    makeBook("Doomed.epub");
    // The entry lies inside the purchases folder but leads out of it. A delete that followed the
    // link would empty a folder the source does not own.
    fs::create_symlink(outside, books / "Link.epub");
    writePlain(path, OBValue::dictionary({{"Books", OBValue::array({OBValue::dictionary({{"s", 21}, {"Path", "Doomed.epub"}}),
                                                                   OBValue::dictionary({{"s", 22}, {"Path", "Link.epub"}}),
                                                                   OBValue::dictionary({{"s", 23}, {"Path", "Stay.epub"}})})}}));
    makeBook("Stay.epub");
    auto s = source();
    // Deleting an identifier the file does not hold is a success that leaves the three entries
    // alone.
    EXPECT_TRUE(wait([&](FLSuccessCompletion c) { s->deleteAssetIDs_completion({"unknown"}, c); }));
    EXPECT_EQ(readPlain(path)["Books"].count(), 3u);
    EXPECT_TRUE(wait([&](FLSuccessCompletion c) { s->deleteAssetIDs_completion({"21", "22"}, c); }));
    // The entry and the folder are awaited together, as the files may go after the completion has
    // run.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return readPlain(path)["Books"].count() == 1u && !fs::exists(books / "Doomed.epub"); }));
    EXPECT_EQ(readPlain(path)["Books"][0]["Path"].string(), "Stay.epub");
    // symlink_status looks at the link itself. A plain exists() follows it, and would also report
    // false for a link left behind with its target gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(books / "Link.epub")));
    EXPECT_TRUE(fs::exists(outside));  // the link went, never its target
    EXPECT_TRUE(fs::exists(books / "Stay.epub"));
}

TEST_F(PlistSourceTest, RestoreStartAndEndAreEachMarkedOnce) {
    // One source serves the whole test, because marking a start or an end needs what it remembers
    // from the read before.
    auto s = source();
    auto generationOf = [&](const char* id) {
        FLAssetArray records = fetch(s.get(), {id});
        auto record = obCast<FLPlistAsset>(records.at(0));
        // A missing record becomes the pair (-1, -1), so a comparison below fails with readable
        // values instead of dereferencing null.
        return record ? std::make_pair(record->state(), record->generation()) : std::make_pair(int16_t(-1), int64_t(-1));
    };
    // The read that first sees a change of restore state gives the record the largest generation,
    // and the next read gives 0. For entry 31 the sequence is: downloading with the largest value,
    // downloading with 0, local with the largest value, local with 0.
    const int64_t marked = std::numeric_limits<int64_t>::max();
    writePlain(path, OBValue::dictionary({{"Books", OBValue::array({OBValue::dictionary({{"s", 31}, {"Backup Path", "R.epub"}})})}}));
    EXPECT_EQ(fetchIDs(s.get()), (std::vector<std::string>{"31"}));
    EXPECT_EQ(generationOf("31"), std::make_pair(int16_t(FLAssetStateDownloading), marked));
    fetchIDs(s.get());
    EXPECT_EQ(generationOf("31"), std::make_pair(int16_t(FLAssetStateDownloading), int64_t(0)));  // already known

    makeBook("R.epub");
    // Backup Path gives way to Path and the folder now exists, which is how the end of a restore
    // looks to the source.
    writePlain(path, OBValue::dictionary({{"Books", OBValue::array({OBValue::dictionary({{"s", 31}, {"Path", "R.epub"}})})}}));
    fetchIDs(s.get());
    EXPECT_EQ(generationOf("31"), std::make_pair(int16_t(FLAssetStateLocal), marked));
    fetchIDs(s.get());
    EXPECT_EQ(generationOf("31"), std::make_pair(int16_t(FLAssetStateLocal), int64_t(0)));
}

TEST_F(PlistSourceTest, MetadataQuestionsAnswerFromRecordsOrTheFile) {
    makeBook("Thin.epub");
    makeBook("Full.epub");
    writePlain(path, OBValue::dictionary({{"Books", OBValue::array({OBValue::dictionary({{"s", 41}, {"Path", "Thin.epub"},
                                                                                        {"Thinned", true},
                                                                                        {"Cover Writing Mode", "vertical-rl"}}),
                                                                   OBValue::dictionary({{"s", 42}, {"Path", "Full.epub"}})})}}));
    auto s = source();
    // Asked without a fetch beforehand, so the source has to read the file itself for the answer.
    EXPECT_EQ(s->storeIDsForThinnedBooks(), (std::vector<std::string>{"41"}));
    EXPECT_TRUE(s->isThinnedFromAssetID("41"));
    EXPECT_FALSE(s->isThinnedFromAssetID("42"));
    EXPECT_EQ(s->coverWritingModeLanguageAndPageProgressionDirectionFromAssetID("41")["coverWritingMode"].string(), "vertical-rl");
    // An entry without any of the asked-for layout keys gives an empty dictionary.
    EXPECT_TRUE(s->coverWritingModeLanguageAndPageProgressionDirectionFromAssetID("42").empty());
    EXPECT_EQ(s->plistEntryAsDictionaryFromAssetID_path("42", "")["Path"].string(), "Full.epub");
    const std::string full = (fs::path(VXLibraryPlist::purchasesRepositoryPath()) / "Full.epub").string();
    // The identifier is tried, and as it is unknown the full path finds the entry. With an empty
    // path as well, the next line gets null.
    EXPECT_EQ(s->plistEntryAsDictionaryFromAssetID_path("nope", full)["Path"].string(), "Full.epub");
    EXPECT_TRUE(s->plistEntryAsDictionaryFromAssetID_path("nope", "").isNull());
    // The next question sees a change of the file, and a book whose folder has gone.
    makeBook("New.epub");
    // The file now lacks 41 and has gained 43, and the same source must notice both without being
    // told.
    writePlain(path, OBValue::dictionary({{"Books", OBValue::array({OBValue::dictionary({{"s", 42}, {"Path", "Full.epub"}}),
                                                                   OBValue::dictionary({{"s", 43}, {"Path", "New.epub"}})})}}));
    EXPECT_EQ(s->plistEntryAsDictionaryFromAssetID_path("43", "")["Path"].string(), "New.epub");
    EXPECT_TRUE(s->plistEntryAsDictionaryFromAssetID_path("41", "").isNull());
    // The entry for 43 is still in the file. The missing folder alone is enough to make the answer
    // null.
    fs::remove_all(fs::path(VXLibraryPlist::purchasesRepositoryPath()) / "New.epub");
    EXPECT_TRUE(s->plistEntryAsDictionaryFromAssetID_path("43", "").isNull());
}

TEST_F(PlistSourceTest, OnASharedDeviceStoreBooksLiveInTheSharedContainer) {
    // The device object is shared by the whole process, so the model is kept here and put back
    // once the source has answered.
    const PSDeviceModel before = PSDevice::currentDevice()->model();
    PSDeviceModel shared = before;
    shared.multiUser = true;
    // The shared model has to be in force before the container manager is asked for and before the
    // source is made.
    PSDevice::currentDevice()->setModel(shared);
    FLLibrarySharedContainerManager* manager = FLLibrarySharedContainerManager::sharedInstance();
    ASSERT_TRUE(manager);
    // The shared container is the folder that holds the manager's plist, and its books lie beside
    // that plist.
    const fs::path container = fs::path(manager->plist()->path()).parent_path();
    fs::create_directories(container / "InShared.epub");
    fs::create_directories(container / "BothShared.epub");
    writePlain(manager->plist()->path(),
               OBValue::dictionary({{"Books", OBValue::array({OBValue::dictionary({{"s", 2}, {"Path", "InShared.epub"}}),
                                                             OBValue::dictionary({{"s", 4}, {"Path", "BothShared.epub"}})})}}));
    // 1: a local store book without a shared copy (its local folder goes); 2: only in the shared container;
    // 3: a local book of no store, which stays local; 4: a store book with both a local and a shared copy.
    makeBook("LocalOnly.epub");
    makeBook("Mine.epub");
    makeBook("Both.epub");
    // The local entry for store book 2 names a folder that does not exist, so finding that book
    // must come from the shared container's plist.
    writePlain(path, OBValue::dictionary({{"Books", OBValue::array({OBValue::dictionary({{"s", 1}, {"Path", "LocalOnly.epub"}}),
                                                                   OBValue::dictionary({{"s", 2}, {"Path", "Elsewhere.epub"}}),
                                                                   OBValue::dictionary({{"Path", "Mine.epub"}}),
                                                                   OBValue::dictionary({{"s", 4}, {"Path", "Both.epub"}})})}}));
    auto s = source();
    std::vector<std::string> ids = fetchIDs(s.get());
    FLAssetArray both = fetch(s.get(), {"4"});
    // Put back before the assertions that follow, because a failed ASSERT leaves the function and
    // would carry the shared model into later tests.
    PSDevice::currentDevice()->setModel(before);
    // Three remain of the four: 2 and 4 from the shared container, and the local book that has no
    // store item. Store book 1 drops out for lack of a shared copy.
    ASSERT_EQ(ids.size(), 3u);
    ASSERT_TRUE(both.size() == 1 && obCast<FLPlistAsset>(both[0]) && obCast<FLPlistAsset>(both[0])->url());
    std::string bothPath = obCast<FLPlistAsset>(both[0])->url()->filePath().value_or("");
    while (bothPath.size() > 1 && bothPath.back() == '/') bothPath.pop_back();
    EXPECT_EQ(bothPath, (container / "BothShared.epub").string())
        << "with both copies the record is the shared container's";
    EXPECT_NE(std::find(ids.begin(), ids.end(), "2"), ids.end()) << "found in the shared container";
    EXPECT_EQ(std::find(ids.begin(), ids.end(), "1"), ids.end()) << "no shared copy: not there";
    EXPECT_FALSE(fs::exists(fs::path(VXLibraryPlist::purchasesRepositoryPath()) / "LocalOnly.epub"));
    EXPECT_TRUE(fs::exists(fs::path(VXLibraryPlist::purchasesRepositoryPath()) / "Mine.epub"));
    EXPECT_TRUE(fs::exists(container / "InShared.epub"));
}

TEST_F(PlistSourceTest, AGenerationMovedSinceTheWriteWasAskedForLeavesTheFileAlone) {
    makeBook("Kept.epub");
    writePlain(path, OBValue::dictionary({{"Books", OBValue::array({OBValue::dictionary({{"s", 1}, {"Path", "Kept.epub"}})})}}));
    const OBValue before = readPlain(path);
    auto s = source();
    struct Case { bool moves; bool written; };
    // The refused write comes first, so the second case starts from the same one-entry file and
    // must end with two. The generation stays at 5 after the first case, and the second write is
    // asked for under that value and goes through.
    for (const Case& c : {Case{true, false}, Case{false, true}}) {
        std::optional<bool> outcome;
        s->addPlistAssets_completion({recordAt("Added.epub", "77")}, [&](bool ok, Ref<OBError>) { outcome = ok; });
        // The write is asked for once it counts as pending; it reaches the file only through the main
        // queue, which does not run while this waits without pumping it.
        while (s->pendingWrites() == 0) std::this_thread::yield();
        // Moved after the write was asked for but before the pump below lets it run, so the write
        // finds another generation than the one it was asked under.
        if (c.moves) s->setCurrentQueueGeneration(5);
        ASSERT_TRUE(OBTestPump::runUntil([&] { return outcome.has_value(); }));
        EXPECT_EQ(*outcome, c.written);
        if (!c.written) EXPECT_EQ(readPlain(path), before) << "not a byte changed";
        else EXPECT_EQ(readPlain(path)["Books"].count(), 2u);
    }
}

TEST(PlistSourceTitleChange, AnEntryASecondWriterRemovedIsNoRenameAndTheMetadataCacheKeepsItsTitle) {
    bookdbtest::BookDatabase db;
    // Ties the fixture book to the identifier 11, the same one the plist entry below uses, so the
    // source and the metadata cache speak of the same book.
    db.library->entries[bookdbtest::fixture("F1-reflowable")] = OBDictionary{{"s", std::string("11")}};
    Ref<DXBookInfo> book = db.openFixture("F1-reflowable");
    ASSERT_TRUE(book);
    const std::string bookTitle = book->bookTitle();
    // Reads the stored title through the info source by its key, and gives an empty string when
    // there is no info for it.
    auto titleInCache = [&] {
        std::string title;
        db.source->readableBookInfoForDatabaseKey_sync_block("11", [&](DXBookInfo* b) { title = b ? b->bookTitle() : ""; });
        return title;
    };
    // This test does not use the fixture class, so it maps the path and makes the lock file's
    // folder itself. The temporary root comes with the book database.
    const std::string path = OBDeviceRoot::hostPath(kPurchases);
    fs::create_directories(fs::path(OBDeviceRoot::hostPath(kVXMelodexSyncLockFilePath)).parent_path());
    makeBook("One.epub");
    makeBook("Two.epub");
    // The entry that no step may touch. It is reused in each version of the file and in the
    // comparison afterwards.
    const OBValue two = OBValue::dictionary({{"s", 12}, {"Path", "Two.epub"}});
    writePlain(path, OBValue::dictionary({{"Books", OBValue::array({OBValue::dictionary({{"s", 11}, {"Path", "One.epub"},
                                                                                        {"Name", "Old"}}),
                                                                   two})}}));
    Ref<FLAssetMetadataCache> cache = FLAssetMetadataCache::makeWithInfoSource_registry(db.source, DXPluginRegistry::make());
    // Here the source gets a real metadata cache, so that a failed rename can be checked there as
    // well as in the file.
    auto s = FLLibraryDataSourcePlist::initWithTestPlist(VXLibraryPlist::makeWithPath(path).get(),
                                                         "com.orivane.folians.plist.untethered", nullptr, nullptr, cache.get());
    LoadedLibrary loaded(s.get(), db.root.path(), "11");
    ASSERT_TRUE(loaded.asset);

    std::optional<bool> outcome;
    s->updateAsset_userEditedTitle_completion(loaded.asset.get(), "New", [&](bool ok, Ref<OBError>) { outcome = ok; });
    // The change has read the entry and asked for its write, which reaches the file only through the
    // main queue: another program removes the entry meanwhile.
    while (s->pendingWrites() == 0) std::this_thread::yield();
    writePlain(path, OBValue::dictionary({{"Books", OBValue::array({two})}}));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return outcome.has_value(); }));
    // With its entry gone the rename has nothing to change, so it reports failure.
    EXPECT_FALSE(*outcome);
    EXPECT_EQ(readPlain(path)["Books"], OBValue::array({two})) << "the entry is not brought back";
    // The cache saves on the assets queue; a fetch queued after it has run once it answers.
    fetchIDs(s.get());
    EXPECT_EQ(titleInCache(), bookTitle);

    // The same change with the entry in place renames the book in the file and in the cache.
    writePlain(path, OBValue::dictionary({{"Books", OBValue::array({OBValue::dictionary({{"s", 11}, {"Path", "One.epub"},
                                                                                        {"Name", "Old"}}),
                                                                   two})}}));
    // Without this reset the pump would stop at once on the first change's answer.
    outcome.reset();
    s->updateAsset_userEditedTitle_completion(loaded.asset.get(), "New", [&](bool ok, Ref<OBError>) { outcome = ok; });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return outcome.has_value(); }));
    EXPECT_TRUE(*outcome);
    EXPECT_EQ(readPlain(path)["Books"][0]["Name"].string(), "New");
    EXPECT_EQ(titleInCache(), "New");
}

TEST_F(PlistSourceTest, RemovalsRewriteOnlyWhatTheyChangeAndReportTheWrite) {
    for (const char* name : {"A.epub", "B.epub", "C.epub"}) makeBook(name);
    // The entries have no "s" value and the folders no package, so the Unique Identifier serves as
    // the asset identifier.
    const OBValue a = OBValue::dictionary({{"Unique Identifier", "UA"}, {"Path", "A.epub"}});
    const OBValue b = OBValue::dictionary({{"Unique Identifier", "UB"}, {"Path", "B.epub"}});
    const OBValue c = OBValue::dictionary({{"Unique Identifier", "UC"}, {"Path", "C.epub"}});
    writePlain(path, OBValue::dictionary({{"Books", OBValue::array({a, b, c})}}));
    auto s = source();
    int writes = 0;
    s->setDidWritePlistHandler([&] { ++writes; });
    // The record's folder is X.epub each time, which no entry names, so a removal can match by
    // identifier alone.
    auto remove = [&](const std::string& id) {
        return wait([&](FLSuccessCompletion done) { s->removePlistAssets_completion({recordAt("X.epub", id)}, done); });
    };

    // Nothing matches and nothing is hidden: the file is not touched.
    const auto stamp = fs::last_write_time(path);
    const OBValue before = readPlain(path);
    EXPECT_TRUE(remove("nobody"));
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(readPlain(path), before);
    EXPECT_EQ(fs::last_write_time(path), stamp);

    // Nothing matches, but a read marked B deleted: the rewrite keeps only what is visible.
    s->plist()->addDeletedFiles({"B.epub"});
    EXPECT_TRUE(remove("nobody"));
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(readPlain(path)["Books"], OBValue::array({a, c}));

    // A match goes; with the lock held elsewhere every try fails and the removal says so.
    EXPECT_TRUE(remove("UA"));
    EXPECT_EQ(readPlain(path)["Books"], OBValue::array({c}));
    Ref<VXLockFile> holder = VXLockFile::MelodexSyncLockFile();
    ASSERT_TRUE(holder->tryLock(true));
    EXPECT_FALSE(remove("UC"));
    holder->unlock();
    EXPECT_EQ(readPlain(path)["Books"], OBValue::array({c}));
    // The two writes are the one that cleared out B and the one that removed A. The attempt under
    // the held lock is not counted.
    EXPECT_EQ(writes, 2);
}

TEST_F(PlistSourceTest, ReloadingForAddingTellsTheLibraryOfTheBooksTheFileHolds) {
    makeBook("One.epub");
    writePlain(path, OBValue::dictionary({{"Books", OBValue::array({OBValue::dictionary({{"s", 11}, {"Path", "One.epub"}})})}}));
    auto s = source();
    LoadedLibrary loaded(s.get(), root.path(), "11");
    ASSERT_TRUE(loaded.asset);
    // The library has not heard of book 12 yet, so finding it later must be the work of the
    // reload.
    EXPECT_FALSE(loaded.library->libraryAssetOnMainQueueWithAssetID("12"));

    // Another writer adds a book; only the identifiers asked for that the file holds are added.
    makeBook("Two.epub");
    writePlain(path, OBValue::dictionary({{"Books", OBValue::array({OBValue::dictionary({{"s", 11}, {"Path", "One.epub"}}),
                                                                   OBValue::dictionary({{"s", 12}, {"Path", "Two.epub"}})})}}));
    // Of the two identifiers, the file holds 12 and lacks 99. The library is told of what the file
    // really contains, and the missing one does not get in the way.
    s->reloadAssetsForAddingWithAssetIDs({"12", "99"});
    ASSERT_TRUE(OBTestPump::runUntil([&] { return loaded.library->libraryAssetOnMainQueueWithAssetID("12") != nullptr; }));
    // There is no event to wait for when nothing is added. The queue is drained and the library
    // left to settle first, or the check could pass merely by coming too early.
    s->reloadAssetsForAddingWithAssetIDs({"98"});
    OBTestPump::drain();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !loaded.library->isProcessing(); }));
    EXPECT_FALSE(loaded.library->libraryAssetOnMainQueueWithAssetID("98"));
}
