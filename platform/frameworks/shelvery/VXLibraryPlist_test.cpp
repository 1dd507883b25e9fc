/*
 * Exercises VXLibraryPlist on real files below a temporary device root, which each test creates
 * before it asks for a path. The helpers step round the class: writePlain puts a property list on
 * disk as another program would, and readPlain shows the raw keys and value types that a write
 * left there. Between the two, a test goes through contents, the entry readers and
 * writeContents_error, or through updateContentsWithBlock_error when several writers share the
 * file. The later tests set threads and then separate processes against the same Purchases.plist
 * and count the entries that survive.
 */
#include "VXLibraryPlist.h"

#include "VXLockFile.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBError.h"
#include "platform/core/OBData.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBURL.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

namespace {

// An entry as vendord writes it, every key it knows.
OBDictionary vendordEntry() {
    // The identifiers are given as unsigned 64-bit numbers because values such as 1234567890123 do
    // not fit in 32 bits. The tests compare this whole dictionary with what comes back from disk,
    // so a key added here is checked for survival too.
    return {{"Path", "Book One.epub"},
            {"s", OBValue(uint64_t(1234567890123))},
            {"Publication Version", 7},
            {"Human Readable Publication Version", "1.2"},
            {"MelodexU Permlink", "https://courses.example/book/1"},
            {"Name", "The Title"},
            {"Artist", "An Author"},
            {"Album", "A Series"},
            {"Genre", "Fiction"},
            {"PlaylistID", OBValue(uint64_t(55))},
            {"Persistent ID", OBValue(uint64_t(9876543210))},
            {"XID", "xid-1"},
            {"Storefront ID", "143441-1,29"},
            {"DSID", 42},
            {"OrivaneID", "reader@example.com"},
            {"usesSharedAsset", true},
            {"isSample", false},
            {"isExplicit", true},
            {"Copyright", "(c) nobody"},
            {"artwork-template-name", "cover"},
            {"Languages", OBValue::array({"ja", "en"})},
            {"Page Progression Direction", "rtl"},
            {"Release Date", "2020-01-01"},
            {"Sort Name", "Title, The"},
            {"Sort Artist", "Author, An"},
            {"Sort Album", "Series, A"},
            {"Flavor", "epub"}};
}

// Creates the parent folder first, since a fresh device root need not have it. ASSERT_TRUE returns
// only from this helper: after a failed write the calling test runs on, with the failure recorded.
// The helper must return void for that macro to compile.
void writePlain(const std::string& path, const OBValue& root) {
    OBFileManager::defaultManager()->createDirectoryAtPath(path.substr(0, path.rfind('/')), true);
    ASSERT_TRUE(OBPropertyListSerialization::writePropertyList_toFile_format_error(root, path,
                                                                                  OBPropertyListBinaryFormat_v1_0, nullptr));
}

// Reads the file without VXLibraryPlist, so no filtering of deleted entries, renaming of the list
// key or fallback copy can hide what is really stored.
OBValue readPlain(const std::string& path) {
    return OBPropertyListSerialization::propertyListWithContentsOfFile(path, 0, nullptr, nullptr);
}

}  // namespace

// Pins the mapping from kind number to file. Kinds 1 and 5 share Purchases.plist, and kind 4 is
// the one outside the Media folder.
TEST(VXLibraryPlist, KindsNameTheirFilesTheSharedOneInItsSystemGroupContainer) {
    OBTemporaryDeviceRoot root;
    struct Case { int64_t kind; const char* device; };
    const Case cases[] = {{0, "/var/mobile/Media/Books/Books.plist"},
                          {1, "/var/mobile/Media/Books/Purchases/Purchases.plist"},
                          {5, "/var/mobile/Media/Books/Purchases/Purchases.plist"},
                          {2, "/var/mobile/Media/Books/Managed/Managed.plist"},
                          {3, "/var/mobile/Media/Books/Proofing/Proofing.plist"},
                          {6, "/var/mobile/Media/Books/StashedSamples/StashedSamples.plist"},
                          {4, "/var/containers/Shared/SystemGroup/systemgroup.com.orivane.media.shared.books/Library/Shared.plist"}};
    for (const auto& c : cases) {
        auto plist = VXLibraryPlist::libraryPlistWithKind(c.kind);
        ASSERT_TRUE(plist) << c.kind;
        EXPECT_EQ(plist->path(), OBDeviceRoot::hostPath(c.device));
        // Asking twice for a kind must give the same object, not just an equal one, so pointers
        // are compared.
        EXPECT_EQ(VXLibraryPlist::libraryPlistWithKind(c.kind).get(), plist.get());
    }
    // 7 is one past the highest kind in the table and must give a null reference.
    EXPECT_FALSE(VXLibraryPlist::libraryPlistWithKind(7));
    EXPECT_EQ(VXLibraryPlist::purchasesRepositoryPath(), OBDeviceRoot::hostPath("/var/mobile/Media/Books/Purchases"));
    EXPECT_EQ(VXLibraryPlist::libraryPlistWithKind(1)->directory(), VXLibraryPlist::purchasesRepositoryPath());
}

TEST(VXLibraryPlist, AFileWrittenWithVendordsKeysReadsThroughEveryReader) {
    OBTemporaryDeviceRoot root;
    const std::string path = OBDeviceRoot::hostPath("/var/mobile/Media/Books/Purchases/Purchases.plist");
    writePlain(path, OBValue::dictionary({{"Books", OBValue::array({vendordEntry()})}, {"Version", 3}}));

    // Both kinds resolve to the one file written above, so the same expectations must hold through
    // either object.
    for (int64_t kind : {1, 5}) {
        OBDictionary contents = VXLibraryPlist::libraryPlistWithKind(kind)->contents();
        OBArray books = VXLibraryPlist::booksArrayFromContents(contents);
        ASSERT_EQ(books.size(), 1u);
        const OBValue& e = books[0];
        EXPECT_EQ(VXLibraryPlist::storeIdFromPlistEntry(e), "1234567890123");
        // The entry has both "s" and "Persistent ID"; the asset identifier must come from "s",
        // giving 1234567890123 and not 9876543210.
        EXPECT_EQ(VXLibraryPlist::assetIDFromPlistEntry(e), "1234567890123");
        EXPECT_EQ(VXLibraryPlist::temporaryItemIdentifierFromPlistEntry(e), "9876543210");
        EXPECT_EQ(VXLibraryPlist::permlinkFromPlistEntry(e), "https://courses.example/book/1");
        EXPECT_EQ(VXLibraryPlist::folderNameFromPlistEntry(e), "Book One.epub");
        EXPECT_EQ(VXLibraryPlist::titleFromPlistEntry(e), "The Title");
        EXPECT_EQ(VXLibraryPlist::sortTitleFromPlistEntry(e), "Title, The");
        EXPECT_EQ(VXLibraryPlist::authorFromPlistEntry(e), "An Author");
        EXPECT_EQ(VXLibraryPlist::genreFromPlistEntry(e), "Fiction");
        EXPECT_FALSE(VXLibraryPlist::isSampleFromPlistEntry(e).boolValue());
        // The check above would also pass for a value that merely converts to false. Requiring a
        // number shows that the stored false itself came back.
        EXPECT_TRUE(VXLibraryPlist::isSampleFromPlistEntry(e).isNumber());
        EXPECT_TRUE(VXLibraryPlist::isExplicitContentFromPlistEntry(e).boolValue());
        EXPECT_EQ(VXLibraryPlist::publicationVersionFromPlistEntry(e), 7);
        // The same 7 is read in two forms: as a plain integer on the line above, and here as an
        // OBValue.
        EXPECT_EQ(VXLibraryPlist::publicationVersionNumberFromPlistEntry(e), OBValue(7));
        EXPECT_EQ(VXLibraryPlist::humanReadablePublicationVersionFromPlistEntry(e), "1.2");
        // "Languages" is the array ja, en here, and its first element is the answer. The older
        // entry below stores a bare string instead, which is returned as it is.
        EXPECT_EQ(VXLibraryPlist::languageFromPlistEntry(e), "ja");
        EXPECT_EQ(VXLibraryPlist::pageProgressionFromPlistEntry(e), "rtl");
        EXPECT_TRUE(VXLibraryPlist::usesSharedAssetFromPlistEntry(e));
        EXPECT_EQ(VXLibraryPlist::fullPathFromPlistEntry_directory(e, VXLibraryPlist::purchasesRepositoryPath()),
                  VXLibraryPlist::purchasesRepositoryPath() + "/Book One.epub");
        // Keys beside the book list must come through contents as well, not only the entries.
        EXPECT_EQ(contents["Version"], OBValue(3));
    }
    // Store ids written as strings by older writers read the same.
    OBDictionary older{{"s", "77"}, {"Persistent ID", ""}, {"PageProgression", "ltr"}, {"Languages", "de"}};
    // Here "s" is a string and the direction sits under "PageProgression" instead of "Page
    // Progression Direction". The readers must accept both forms, and an empty "Persistent ID"
    // must stay empty rather than turn into a number.
    EXPECT_EQ(VXLibraryPlist::storeIdFromPlistEntry(older), "77");
    EXPECT_EQ(VXLibraryPlist::temporaryItemIdentifierFromPlistEntry(older), "");
    EXPECT_EQ(VXLibraryPlist::pageProgressionFromPlistEntry(older), "ltr");
    EXPECT_EQ(VXLibraryPlist::languageFromPlistEntry(older), "de");
}

// Adds one entry to a file that another program wrote, then inspects the raw result: the old entry
// must be untouched and the new one's identifiers must have changed type.
TEST(VXLibraryPlist, WritesKeepUnknownKeysAndWriteIdentifiersAsNumbers) {
    OBTemporaryDeviceRoot root;
    auto plist = VXLibraryPlist::libraryPlistWithKind(1);
    writePlain(plist->path(), OBValue::dictionary({{"Books", OBValue::array({vendordEntry()})}, {"Version", 3}}));

    OBDictionary contents = plist->contents();
    OBArray books = VXLibraryPlist::booksArrayFromContents(contents);
    // "s" and "Persistent ID" are strings on purpose, so that the write has something to convert:
    // "555" must reach the disk as the integer 555.
    books.push_back(OBDictionary{{"Path", "Imported.epub"}, {"s", "555"}, {"Persistent ID", "12"},
                                 {VXLibraryPlist::keyNameForUniqueId(), "urn:uuid:1"}, {"Inserted-By-Folians", true}});
    contents.set("Books", OBValue(books));
    ASSERT_TRUE(plist->writeContents_error(contents, nullptr));

    OBValue raw = readPlain(plist->path());
    EXPECT_EQ(raw["Version"], OBValue(3));
    ASSERT_EQ(raw["Books"].count(), 2u);
    // Compares the complete entry, so losing or retyping a single key of the existing book fails
    // here, including keys that no reader in these tests asks for.
    EXPECT_EQ(raw["Books"][0], OBValue(vendordEntry()));
    EXPECT_TRUE(raw["Books"][1]["s"].isInteger());
    EXPECT_EQ(raw["Books"][1]["s"].unsignedLongLongValue(), 555u);
    EXPECT_TRUE(raw["Books"][1]["Persistent ID"].isInteger());
    // Goes back through the class, because the key that holds the unique identifier is known only
    // through keyNameForUniqueId.
    EXPECT_EQ(VXLibraryPlist::uniqueIdFromPlistEntry(VXLibraryPlist::booksArrayFromContents(plist->contents())[1]),
              "urn:uuid:1");
}

// The file starts with its list under "Purchases" and no "Books" key. A caller need not know this:
// it reads through booksArrayFromContents and stores under keyNameForBooksArray, and the write
// must put the list back under the key the file used.
TEST(VXLibraryPlist, AFileKeepingItsListUnderPurchasesStaysSo) {
    OBTemporaryDeviceRoot root;
    auto plist = VXLibraryPlist::libraryPlistWithKind(0);
    writePlain(plist->path(), OBValue::dictionary({{"Purchases", OBValue::array({vendordEntry()})}}));
    OBDictionary contents = plist->contents();
    ASSERT_EQ(VXLibraryPlist::booksArrayFromContents(contents).size(), 1u);
    OBArray books = VXLibraryPlist::booksArrayFromContents(contents);
    books.push_back(OBDictionary{{"Path", "Two.epub"}});
    contents.set(VXLibraryPlist::keyNameForBooksArray(), OBValue(books));
    ASSERT_TRUE(plist->writeContents_error(contents, nullptr));
    OBValue raw = readPlain(plist->path());
    // A leftover "Books" key would leave two lists in one file, so its absence matters as much as
    // the count of 2 under "Purchases".
    EXPECT_FALSE(raw.dictionary().contains("Books"));
    EXPECT_EQ(raw["Purchases"].count(), 2u);
}

// A damaged books plist leaves the library as it last read whole (in this process, or as the copy kept in the
// device's caches says in a new one) until it is mended, and the log names the file.
TEST(VXLibraryPlist, ADamagedFileKeepsItsLastGoodCopyUntilMended) {
    OBTemporaryDeviceRoot root;
    auto plist = VXLibraryPlist::libraryPlistWithKind(VXLibraryPlistKindUntethered);
    writePlain(plist->path(), OBValue::dictionary({{"Purchases", OBValue::array({vendordEntry()})}}));
    // This read is a needed step, not just a check: reading the file whole is what leaves the last
    // good copy that the next line looks for.
    ASSERT_EQ(VXLibraryPlist::booksArrayFromContents(plist->contents()).size(), 1u);
    ASSERT_TRUE(OBFileManager::defaultManager()->fileExistsAtPath(VXLibraryPlist::lastGoodCopyPath(plist->path())));

    // The capture has to exist before the damaged file is read, or the message would be missed.
    OBLogCapture log;
    // The text begins with the binary property list signature but has no valid body, so looking at
    // the signature alone would not reveal the damage. The second file below lacks even the
    // signature.
    ASSERT_TRUE(OBData::fromString("bplist00 damaged").writeToFile_atomically(plist->path(), true));
    EXPECT_EQ(VXLibraryPlist::booksArrayFromContents(plist->contents()).size(), 1u);
    EXPECT_TRUE(log.contains(plist->path() + " is damaged"));

    // A reader that never read the file whole: the copy beside it stands in.
    const std::string other = root.path() + "/Other/Purchases.plist";
    OBFileManager::defaultManager()->createDirectoryAtPath(root.path() + "/Other", true);
    ASSERT_TRUE(OBData::fromString("not a plist").writeToFile_atomically(other, true));
    // lastGoodCopyPath depends on the plist's path, so the copy is placed where a reader of the
    // other path will look for it. This form of copy_file throws when it fails, which would fail
    // the test.
    std::filesystem::copy_file(VXLibraryPlist::lastGoodCopyPath(plist->path()), VXLibraryPlist::lastGoodCopyPath(other));
    // The one item is the plist itself: last good copies must not appear in the folder that holds
    // the books.
    EXPECT_EQ(OBFileManager::defaultManager()->contentsOfDirectoryAtPath(plist->directory()).size(), 1u) << "nothing beside the books";
    // A new object on a new path has no earlier read in memory to fall back on, so the entry it
    // returns can only come from the copied file.
    auto fresh = VXLibraryPlist::makeWithPath(other);
    const OBDictionary kept = fresh->contents();
    ASSERT_EQ(VXLibraryPlist::booksArrayFromContents(kept).size(), 1u);
    // Writing the library back mends the file, keeping its list where it kept it.
    ASSERT_TRUE(fresh->writeContents_error(kept, nullptr));
    EXPECT_EQ(readPlain(other)["Purchases"].count(), 1u);

    // Mended, the file reads as it is again; a missing file is an empty library as ever.
    writePlain(plist->path(), OBValue::dictionary({{"Books", OBValue::array({vendordEntry(), OBDictionary{{"Path", "Two.epub"}}})}}));
    // Two entries instead of one prove that the answer comes from the mended file and no longer
    // from the kept copy, which held a single entry.
    EXPECT_EQ(VXLibraryPlist::booksArrayFromContents(plist->contents()).size(), 2u);
    std::filesystem::remove(plist->path());
    // A missing file is treated differently from a damaged one: the last good copy must not stand
    // in, or a library that was removed would seem to return.
    EXPECT_TRUE(VXLibraryPlist::booksArrayFromContents(plist->contents()).empty());
}

// Follows a mark through its life: it hides the entry from contents while the file still lists it,
// goes away once a write has dropped the entry, and can also be withdrawn by hand.
TEST(VXLibraryPlist, DeletedMarksHideEntriesUntilTheirRemovalIsWritten) {
    OBTemporaryDeviceRoot root;
    auto plist = VXLibraryPlist::libraryPlistWithKind(1);
    writePlain(plist->path(), OBValue::dictionary({{"Books", OBValue::array({OBDictionary{{"Path", "A.epub"}},
                                                                             OBDictionary{{"Path", "B.epub"}}})}}));
    // The empty path must be ignored; the next check expects "A.epub" alone.
    plist->addDeletedFiles({"A.epub", ""});
    // Marks are per file: the samples' plist shares them.
    EXPECT_EQ(VXLibraryPlist::libraryPlistWithKind(5)->deletedPaths(), std::vector<std::string>{"A.epub"});
    EXPECT_EQ(VXLibraryPlist::booksArrayFromContents(plist->contents()).size(), 1u);
    // Of A.epub and B.epub, contents shows only B.epub, while unfilteredContents still shows both
    // because the file has not changed yet.
    EXPECT_EQ(VXLibraryPlist::booksArrayFromContents(plist->unfilteredContents()).size(), 2u);

    // contents already leaves out the marked entry, so writing it straight back is what removes
    // A.epub from the file.
    ASSERT_TRUE(plist->writeContents_error(plist->contents(), nullptr));
    EXPECT_EQ(VXLibraryPlist::booksArrayFromContents(plist->contents()).size(), 1u);
    EXPECT_TRUE(plist->deletedPaths().empty());  // the entry is gone, so is its mark
    // The same name put back later by another writer is a new book and shows.
    writePlain(plist->path(), OBValue::dictionary({{"Books", OBValue::array({OBDictionary{{"Path", "A.epub"}}})}}));
    // Had the mark outlived the removal, this new A.epub would be hidden and the count would be 0.
    EXPECT_EQ(VXLibraryPlist::booksArrayFromContents(plist->contents()).size(), 1u);

    plist->addDeletedFiles({"A.epub"});
    plist->removeDeletedPaths({"A.epub"});
    // Nothing was written between marking and unmarking, so the entry is still in the file and
    // shows again at once.
    EXPECT_EQ(VXLibraryPlist::booksArrayFromContents(plist->contents()).size(), 1u);
}

TEST(VXLibraryPlist, ChecksumFollowsTheFile) {
    OBTemporaryDeviceRoot root;
    auto plist = VXLibraryPlist::libraryPlistWithKind(2);
    // No file exists yet at this point, and that must give an empty string rather than the
    // checksum of empty data.
    EXPECT_EQ(plist->calculateChecksum(), "");
    writePlain(plist->path(), OBValue::dictionary({{"Books", OBValue::array({})}}));
    const std::string first = plist->calculateChecksum();
    EXPECT_EQ(first.size(), 32u);
    writePlain(plist->path(), OBValue::dictionary({{"Books", OBValue::array({OBDictionary{{"Path", "x"}}})}}));
    // Only the list's content differs between the two writes, so the value has to depend on what
    // the file holds and not just on its path.
    EXPECT_NE(plist->calculateChecksum(), first);
}

// Covers how "Path" turns into a full path: a trailing slash is dropped, an absolute device path
// is mapped into the root instead of being appended to the folder, and a path that climbs out of
// the folder, or an empty one, yields an empty string.
TEST(VXLibraryPlist, EntryPathsResolveInsideTheDeviceRoot) {
    OBTemporaryDeviceRoot root;
    const std::string dir = VXLibraryPlist::purchasesRepositoryPath();
    struct Case { const char* folder; std::string full; };
    const Case cases[] = {{"Book.epub/", dir + "/Book.epub"},
                          {"/var/mobile/Media/Books/Other/X.pdf", OBDeviceRoot::hostPath("/var/mobile/Media/Books/Other/X.pdf")},
                          {"../../Escape", ""},
                          {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(VXLibraryPlist::fullPathFromPlistEntry_directory(OBDictionary{{"Path", c.folder}}, dir), c.full) << c.folder;
    // A path resolved before (under the plist's folder) stays as it is.
    EXPECT_EQ(VXLibraryPlist::fullPathFromPlistEntry_directory(OBDictionary{{"Path", dir + "/B"}}, dir), dir + "/B");
}

TEST(VXLibraryPlist, LookUpsFindEntriesByIdentifierURLAndThinnedFlag) {
    OBTemporaryDeviceRoot root;
    // The look-ups work on a dictionary in memory; no plist is written in this test. Each entry
    // carries a different identifier, so each search below can succeed in one way only.
    OBDictionary contents{
        {"Books", OBValue::array({OBDictionary{{"Path", "A.epub"}, {"s", OBValue(uint64_t(10))}, {"Thinned", true}},
                                  OBDictionary{{"Path", "B.epub"}, {VXLibraryPlist::keyNameForUniqueId(), "u-2"}},
                                  OBDictionary{{"Path", "C.epub"}, {"Persistent ID", 99}}})}};
    // The identifier is passed as text while the entry stores the number 10, so the match has to
    // work across the two types. The same goes for "99" and the "Persistent ID" further down.
    EXPECT_EQ(VXLibraryPlist::folderNameFromPlistEntry(VXLibraryPlist::entryForAssetID_contents("10", contents)), "A.epub");
    EXPECT_EQ(VXLibraryPlist::folderNameFromPlistEntry(VXLibraryPlist::entryForAssetID_contents("u-2", contents)), "B.epub");
    EXPECT_EQ(VXLibraryPlist::folderNameFromPlistEntry(VXLibraryPlist::entryForAssetID_contents("99", contents)), "C.epub");
    // An unknown identifier gives a null value, not an empty dictionary, so callers can test for
    // it with isNull.
    EXPECT_TRUE(VXLibraryPlist::entryForAssetID_contents("nope", contents).isNull());
    auto url = OBURL::fileURLWithPath(VXLibraryPlist::purchasesRepositoryPath() + "/B.epub");
    EXPECT_EQ(VXLibraryPlist::folderNameFromPlistEntry(VXLibraryPlist::entryForAssetURL_contents(url.get(), contents)), "B.epub");
    EXPECT_TRUE(VXLibraryPlist::lookupIsThinnedFromAssetID_contents("10", contents));
    // Only the first entry has the "Thinned" flag, and the result lists its store identifier as a
    // string.
    EXPECT_EQ(VXLibraryPlist::storeIDsforThinnedBooksFromContents(contents), std::vector<std::string>{"10"});
    EXPECT_EQ(VXLibraryPlist::lookupAssetURLStringFromAssetID_contents("u-2", contents),
              OBURL::fileURLWithPath(VXLibraryPlist::purchasesRepositoryPath() + "/B.epub")->absoluteString());
    // An entry that names no cover still gets this fixed name.
    EXPECT_EQ(VXLibraryPlist::coverPathFromPlistEntry(OBDictionary{}), "MelodexArtwork");
    auto managed = OBURL::fileURLWithPath(OBDeviceRoot::hostPath("/var/mobile/Media/Books/Managed/M.epub"));
    EXPECT_TRUE(VXLibraryPlist::isManagedBookFromURL(managed.get()));
    EXPECT_FALSE(VXLibraryPlist::isManagedBookFromURL(url.get()));
}

TEST(VXLibraryPlist, UpdatesUnderTheLockNeverLoseAnothersEntry) {
    OBTemporaryDeviceRoot root;
    auto plist = VXLibraryPlist::libraryPlistWithKind(1);
    {
        // Another program holds the lock: the update refuses at once.
        auto other = VXLockFile::MelodexSyncLockFile();
        // The block around this lock matters: leaving it destroys the object, which releases the
        // lock. If it were still held, the threads below would retry for ever.
        ASSERT_TRUE(other->tryLock(true));
        Ref<OBError> error;
        EXPECT_FALSE(plist->updateContentsWithBlock_error([](OBDictionary&) { return true; }, &error));
        // A refused update must also fill in the error, so that the caller can tell why nothing
        // was written.
        EXPECT_TRUE(error);
    }
    constexpr int kThreads = 8, kEach = 10;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &plist] {
            // The two sources of Purchases.plist hold objects of their own.
            auto samples = VXLibraryPlist::libraryPlistWithKind(t % 2 ? 5 : 1);
            // The counter moves only after a successful update. A refusal because another thread
            // holds the lock means the same entry is tried again, so each thread ends with exactly
            // kEach entries added.
            for (int i = 0; i < kEach;) {
                bool added = samples->updateContentsWithBlock_error(
                    [&](OBDictionary& contents) {
                        // The list is taken from the dictionary handed to the block, which was
                        // read under the lock. Building on contents fetched earlier would
                        // overwrite entries added since then.
                        OBArray books = VXLibraryPlist::booksArrayFromContents(contents);
                        // Thread and step make the name unique, for example "3-7" for the eighth
                        // entry of the fourth thread.
                        books.push_back(OBDictionary{{"Path", std::to_string(t) + "-" + std::to_string(i)}});
                        contents.set("Books", OBValue(std::move(books)));
                        return true;
                    },
                    nullptr);
                if (added) ++i;
                else std::this_thread::yield();
            }
        });
    for (auto& thread : threads) thread.join();
    // Eight threads with ten entries each must leave 80. A smaller number means that one
    // read-modify-write overwrote another.
    EXPECT_EQ(VXLibraryPlist::booksArrayFromContents(plist->contents()).size(), size_t(kThreads * kEach));
}

TEST(VXLibraryPlist, TwoProgramsAndTheAppWritingPurchasesAtOnceLoseNoEntry) {
    OBTemporaryDeviceRoot root;
    const std::string peer = std::string(VYN_HELPERS_DIR) + "/shelvery-lock-peer";
    constexpr int kEach = 30;
    {
        // vendord's writer stands for one program, the app's other source for the second.
        OBTestProcess first({peer, "append", "1", "first", std::to_string(kEach)});
        // Runs beside the first helper and the loop below. The prefixes "first", "second" and
        // "app" keep the three writers' paths apart.
        OBTestProcess second({peer, "append", "5", "second", std::to_string(kEach)});
        auto plist = VXLibraryPlist::libraryPlistWithKind(1);
        // Same retry rule as with the threads, but the rivals are now other processes, so a mutex
        // inside this process could not keep them out; the file lock has to.
        for (int i = 0; i < kEach;) {
            bool added = plist->updateContentsWithBlock_error(
                [&](OBDictionary& contents) {
                    OBArray books = VXLibraryPlist::booksArrayFromContents(contents);
                    books.push_back(OBDictionary{{"Path", "app-" + std::to_string(i)}});
                    contents.set("Books", OBValue(std::move(books)));
                    return true;
                },
                nullptr);
            if (added) ++i;
            else std::this_thread::yield();
        }
        // Waiting for "done" makes sure that both helpers have finished their appends before the
        // entries are counted.
        EXPECT_EQ(first.readLine(), "done");
        EXPECT_EQ(second.readLine(), "done");
        EXPECT_EQ(first.wait(), 0);
        EXPECT_EQ(second.wait(), 0);
    }
    // Three writers with 30 entries each must leave 90.
    EXPECT_EQ(VXLibraryPlist::booksArrayFromContents(VXLibraryPlist::libraryPlistWithKind(1)->contents()).size(),
              size_t(3 * kEach));
}
