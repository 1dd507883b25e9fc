/*
 * Runs the e-book install step against files on disk and checks what it leaves in the books
 * folder, in the manifest plists and in its response. A test builds a download with book(), hands
 * it to InstallEBookDownloadOperation and reads the outcome back through readFile(), plistAt() and
 * entriesOf(). Several tests install more than once, and the later installs depend on the folders
 * and entries the earlier ones left. The manifests, the desktop-sync lock and the multi-user flag
 * are reached through shared accessors, so a test that takes the lock has to release it, and
 * TearDown clears the flag.
 */
#include "vendord/downloads/install/InstallEBookDownloadOperation.h"

#include "platform/core/OBData.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/frameworks/shelvery/VXLibraryPlist.h"
#include "platform/frameworks/shelvery/VXLockFile.h"
#include "platform/frameworks/tradewell/VSDownloadMetadata.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/net/testing/OBTestHTTPServer.h"
#include "platform/system/PSMultiUserManager.h"
#include "platform/system/PSNotifyCenter.h"
#include "vendord/downloads/install/EBookManifest.h"
#include "vendord/downloads/install/InstallStepTestFixture.h"

#include <archive.h>
#include <archive_entry.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace fs = std::filesystem;

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// A three-file tree with nested folders, so unpacking has to create directories too. The word
// "one" in the chapter tells this book from the one saying "two" that the name-clash test installs
// second.
const Files kEPUB{{"mimetype", "application/epub+zip"}, {"META-INF/container.xml", "<container/>"}, {"OEBPS/ch1.xhtml", "<html>one</html>"}};

// Builds a zip in memory with libarchive, one regular file per pair and in the order given. Names
// go in exactly as written, which lets a test store a path containing "..". The whole archive has
// to fit the 1 MiB buffer.
std::string zipOf(const Files& files) {
    std::vector<char> buffer(1 << 20);
    size_t used = 0;
    struct archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    archive_write_open_memory(a, buffer.data(), buffer.size(), &used);
    for (const auto& [name, bytes] : files) {
        struct archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, name.c_str());
        archive_entry_set_mode(e, AE_IFREG | 0644);
        // The size belongs to the entry's header, so it is set before the header is written and
        // the bytes follow.
        archive_entry_set_size(e, int64_t(bytes.size()));
        archive_write_header(a, e);
        archive_write_data(a, bytes.data(), bytes.size());
        archive_entry_free(e);
    }
    // Closing writes the zip's central directory and brings the used count up to date, so the
    // string may be cut from the buffer only after this.
    archive_write_close(a);
    archive_write_free(a);
    return std::string(buffer.data(), used);
}

// A missing file, unparsable data and a root that is no dictionary all come back as an empty
// dictionary. A check that a key is absent would therefore pass with no file at all, which is why
// the tests first assert how many entries there are.
OBDictionary plistAt(const std::string& path) {
    std::optional<OBData> data = OBData::dataWithContentsOfFile(path);
    OBValue value = data ? OBPropertyListSerialization::propertyListWithData_options_format_error(*data, 0, nullptr, nullptr) : OBValue();
    return value.isDictionary() ? value.dictionary() : OBDictionary();
}

// Adds to the install-step fixture a local HTTP server for the artwork, a builder for transferred
// books and readers for the manifests.
class InstallEBookDownloadOperationTest : public InstallStepTestFixture {
protected:
    void SetUp() override {
        InstallStepTestFixture::SetUp();
        PSNotifyCenter::setUsesInProcessHub(true);
        // Artwork is fetched while the step runs, unlike the media file, which book() has already
        // put in place. The four bytes served here are what the tests later look for beside or
        // inside the book.
        server.handle("/art.jpg", OBTestHTTPResponse::text("JPEG"));
    }
    // The flag sits on a shared manager, so a test that turned it on would otherwise pass
    // multi-user behaviour on to the next test in the same process.
    void TearDown() override { PSMultiUserManager::sharedManager()->setSharedDevice(false); }
    // A bought book whose file (zip or not) is transferred; its snapshot.
    Ref<FinishDownloadMemoryEntity> book(const std::string& contents, OBDictionary values = {}, OBDictionary media = {}, bool artwork = true) {
        values.set("is_from_store", 1);
        // The id and title are only defaults and a caller's values win, whereas is_from_store is
        // set on every book.
        if (!values.contains("store_item_id")) values.set("store_item_id", int64_t(1001));
        if (!values.contains("title")) values.set("title", "The Book");
        std::vector<Ref<DownloadAsset>> assets{asset(VSDownloadAssetTypeMedia, std::move(media))};
        if (artwork) assets.push_back(asset(VSDownloadAssetTypeArtwork, {{"url", server.URLString("/art.jpg")}}));
        // The metadata handed to the snapshot names item 1001 at version 3 whatever store_item_id
        // says. A test with id 2003 thus has two ids in play, and the 2003 it expects under "s" is
        // the one from the download's values.
        Ref<FinishDownloadMemoryEntity> d =
            snapshot(addDownload(VSDownloadKindEBook, std::move(values), std::move(assets)),
                     {{std::string(VSDownloadMetadataKeyItemIdentifier), int64_t(1001)}, {std::string(VSDownloadMetadataKeyPublicationVersion), int64_t(3)}});
        transferred(d->mediaAsset(), contents);
        return d;
    }
    static std::string purchases() { return VXLibraryPlist::purchasesRepositoryPath(); }
    static OBArray entriesOf(const std::string& manifestPath) {
        // A manifest without a "Books" array counts as having no entries, the same as a manifest
        // that does not exist yet.
        OBDictionary root = plistAt(manifestPath);
        return root["Books"].isArray() ? root["Books"].array() : OBArray();
    }
    OBTestHTTPServer server;
};

}  // namespace

TEST_F(InstallEBookDownloadOperationTest, AnEPUBEndsAsAFolderWithArtworkMetadataAndItsManifestEntry) {
    // Account 77 is followed through to two places below: DSPersonID in the metadata plist inside
    // the book, and DSID in the manifest entry. The last component of the destination URL,
    // Book.epub, becomes the folder's name.
    auto d = book(zipOf(kEPUB), {{"store_account_id", int64_t(77)}}, {{"destination_url", "file:///var/mobile/Media/Books/Purchases/Book.epub"}});
    auto response = run(InstallEBookDownloadOperation::initWithDownload(d.get()).get());
    ASSERT_TRUE(response);
    ASSERT_EQ(response->result(), FinishDownloadResultSuccess) << (response->error() ? response->error()->description() : "");
    std::string folder = purchases() + "/Book.epub";
    EXPECT_EQ(response->mediaAssetInstallPath(), folder);
    // Compares each packed file with its unpacked copy, so a lost subfolder or a truncated file
    // shows up under its own name.
    for (const auto& [name, bytes] : kEPUB) EXPECT_EQ(readFile(folder + "/" + name), bytes) << name;
    EXPECT_EQ(readFile(folder + "/MelodexArtwork"), "JPEG");
    OBDictionary metadata = plistAt(folder + "/MelodexMetadata.plist");
    EXPECT_EQ(metadata[VSDownloadMetadataKeyItemIdentifier].longLongValue(), 1001);
    EXPECT_EQ(metadata[VSDownloadMetadataKeyAdditionalInfo].dictionary()["accountInfo"].dictionary()["DSPersonID"].longLongValue(), 77);

    OBArray entries = entriesOf(purchases() + "/Purchases.plist");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].dictionary()["Path"].string(), "Book.epub");
    EXPECT_EQ(entries[0].dictionary()["s"].longLongValue(), 1001);
    EXPECT_EQ(entries[0].dictionary()["Name"].string(), "The Book");
    EXPECT_EQ(entries[0].dictionary()["Publication Version"].longLongValue(), 3);
    EXPECT_EQ(entries[0].dictionary()["DSID"].longLongValue(), 77);
    // Asks the manifest object rather than the file, so the lookup by item id and version is
    // covered as well as the written plist.
    EXPECT_EQ(EBookManifest::purchasedBookManifest()->bookPathForDavuID_withPublicationVersion(int64_t(1001), int64_t(3)), "Book.epub");

    // Installed again under a name the manifest holds: the manifest file is left alone.
    auto before = fs::last_write_time(purchases() + "/Purchases.plist");
    // The second download has the same item id and file name but no account and no artwork. An
    // entry rewritten from it would change the file, so the unchanged modification time and the
    // count of one show that the existing entry was kept.
    auto again = book(zipOf(kEPUB), {}, {{"destination_url", "file:///var/mobile/Media/Books/Purchases/Book.epub"}}, false);
    ASSERT_EQ(run(InstallEBookDownloadOperation::initWithDownload(again.get()).get())->result(), FinishDownloadResultSuccess);
    EXPECT_EQ(fs::last_write_time(purchases() + "/Purchases.plist"), before);
    EXPECT_EQ(entriesOf(purchases() + "/Purchases.plist").size(), 1u);
}

// Another book the manifest lists under the name (an earlier download of the same id) keeps its folder and its
// entry: the new book goes in under the next free name, recorded there.
TEST_F(InstallEBookDownloadOperationTest, ANameTheManifestGivesAnotherBookIsNeverInstalledOver) {
    // Both downloads ask for this same place. The first gets 7.epub, and the second has to move to
    // 7-1.epub, with the number put before the extension.
    const std::string place = "file:///var/mobile/Media/Books/Purchases/7.epub";
    auto first = book(zipOf(kEPUB), {{"store_item_id", int64_t(1001)}}, {{"destination_url", place}}, false);
    ASSERT_EQ(run(InstallEBookDownloadOperation::initWithDownload(first.get()).get())->result(), FinishDownloadResultSuccess);
    const Files other{{"mimetype", "application/epub+zip"}, {"META-INF/container.xml", "<container/>"}, {"OEBPS/ch1.xhtml", "<html>two</html>"}};
    auto second = book(zipOf(other), {{"store_item_id", int64_t(2003)}, {"title", "The Other Book"}}, {{"destination_url", place}}, false);
    auto response = run(InstallEBookDownloadOperation::initWithDownload(second.get()).get());
    ASSERT_EQ(response->result(), FinishDownloadResultSuccess) << (response->error() ? response->error()->description() : "");
    EXPECT_EQ(response->mediaAssetInstallPath(), purchases() + "/7-1.epub");
    EXPECT_EQ(readFile(purchases() + "/7.epub/OEBPS/ch1.xhtml"), "<html>one</html>") << "the first book is left as it was";
    EXPECT_EQ(readFile(purchases() + "/7-1.epub/OEBPS/ch1.xhtml"), "<html>two</html>");
    std::vector<std::pair<std::string, int64_t>> listed;
    for (const OBValue& entry : entriesOf(purchases() + "/Purchases.plist"))
        listed.emplace_back(entry.dictionary()["Path"].stringValue(), entry.dictionary()["s"].longLongValue());
    // Comparing ordered pairs checks three things at once: each path belongs to the right item,
    // the first entry has survived, and the new one comes after it.
    EXPECT_EQ(listed, (std::vector<std::pair<std::string, int64_t>>{{"7.epub", 1001}, {"7-1.epub", 2003}}));
}

// The book app holding the desktop-sync lock past the manifest write's own retries: the step answers only once
// the entry is in the file, and a stop meanwhile leaves the download unfinished (result 2) with the entry pending.
TEST_F(InstallEBookDownloadOperationTest, TheInstallAnswersOnlyOnceItsManifestEntryIsWritten) {
    auto lock = VXLockFile::MelodexSyncLockFile();
    // The first pass frees the lock and expects success; the second cancels with the lock still
    // held. Each pass takes the lock afresh, and the differing names and ids keep the second from
    // matching the first one's entry.
    for (bool stopped : {false, true}) {
        SCOPED_TRACE(stopped);
        ASSERT_TRUE(lock->tryLock(true));
        std::string name = stopped ? "Stopped.epub" : "Waited.epub";
        auto d = book(zipOf(kEPUB), {{"store_item_id", int64_t(stopped ? 2002 : 2001)}},
                      {{"destination_url", "file:///var/mobile/Media/Books/Purchases/" + name}}, false);
        Ref<InstallEBookDownloadOperation> step = InstallEBookDownloadOperation::initWithDownload(d.get());
        Ref<FinishDownloadResponse> response;
        // The worker sets this while the test thread reads it, hence the atomic. The response
        // itself is a plain variable and is read only after the join.
        std::atomic<bool> answered = false;
        // Up to the join only non-fatal checks may be used: a failing ASSERT would return from the
        // test and destroy a thread that is still joinable, which ends the process.
        std::thread running([&] {
            response = run(step.get());
            answered = true;
        });
        // The pause has to outlast the manifest write's own retries. With a shorter one the next
        // check would also pass for a step that answers as soon as those retries run out.
        std::this_thread::sleep_for(std::chrono::milliseconds(1600));
        EXPECT_FALSE(answered.load()) << "no answer while the entry is only in memory";
        // Cancelling leaves the lock held, so the entry cannot reach the file in the meantime and
        // the step has to end by noticing the stop.
        if (stopped) step->cancel();
        else lock->unlock();
        running.join();
        ASSERT_TRUE(response);
        bool listed = false;
        // The comparison binds tighter than the |=, so this becomes true if any entry carries the
        // name.
        for (const auto& entry : entriesOf(purchases() + "/Purchases.plist")) listed |= entry.dictionary()["Path"].stringValue() == name;
        if (stopped) {
            EXPECT_EQ(response->result(), FinishDownloadResultDownloadRemoved);
            EXPECT_FALSE(listed);
            EXPECT_GT(EBookManifest::purchasedBookManifest()->pendingChangeCount(), 0u) << "the entry waits for the next write";
            // Released after the pending count is checked, since a free lock would let the entry
            // be written first. It also has to be free for the final synchronizeData() below.
            lock->unlock();
        } else {
            EXPECT_EQ(response->result(), FinishDownloadResultSuccess);
            EXPECT_TRUE(listed);
        }
    }
    // With the lock free, the entry left over from the stopped pass can be written, which brings
    // the pending count back to zero.
    EXPECT_TRUE(EBookManifest::purchasedBookManifest()->synchronizeData());
    EXPECT_EQ(EBookManifest::purchasedBookManifest()->pendingChangeCount(), 0u);
}

// The contents are no zip, so unpacking fails and the step falls back to installing the file as it
// is. The companions take the book's name with another extension: Book.pdf gets Book.jpg and
// Book.plist.
TEST_F(InstallEBookDownloadOperationTest, APDFIsASingleFileWithItsArtworkAndPlistBesideIt) {
    auto d = book("%PDF-1.4 not a zip", {}, {{"destination_url", "file:///var/mobile/Media/Books/Purchases/Book.pdf"}});
    auto response = run(InstallEBookDownloadOperation::initWithDownload(d.get()).get());
    ASSERT_EQ(response->result(), FinishDownloadResultSuccess);
    EXPECT_EQ(readFile(purchases() + "/Book.pdf"), "%PDF-1.4 not a zip");
    EXPECT_EQ(readFile(purchases() + "/Book.jpg"), "JPEG");
    EXPECT_EQ(plistAt(purchases() + "/Book.plist")[VSDownloadMetadataKeyItemIdentifier].longLongValue(), 1001);
    EXPECT_FALSE(fs::exists(FinishDownloadMemoryEntity::localPathForAsset(d->mediaAsset()) + ".ext")) << "the failed unpacking leaves nothing";
}

TEST_F(InstallEBookDownloadOperationTest, ASyncedBookKeepsItsOwnNameAndGetsNoMetadata) {
    Ref<EBookManifest> synced = EBookManifest::syncedBookManifest();
    // The library item must already be listed, and written to disk, before the step runs. The
    // download's library_id of 555 then matches this entry's "Persistent ID".
    synced->addManifestEntry({{"Persistent ID", int64_t(555)}, {"Path", "old-name.pdf"}});
    ASSERT_TRUE(synced->synchronizeData());
    auto d = book("%PDF synced", {{"library_id", int64_t(555)}}, {{"path_extension", "pdf"}}, false);
    auto response = run(InstallEBookDownloadOperation::initWithDownload(d.get()).get());
    ASSERT_EQ(response->result(), FinishDownloadResultSuccess);
    std::string own = fs::path(FinishDownloadMemoryEntity::localPathForAsset(d->mediaAsset())).filename().string();
    // The expected name is that of the transferred file, with ".pdf" from path_extension added
    // only when it has no extension of its own.
    std::string installed = synced->manifestDirectory() + "/" + own + (fs::path(own).has_extension() ? "" : ".pdf");
    EXPECT_EQ(response->mediaAssetInstallPath(), installed);
    EXPECT_EQ(readFile(installed), "%PDF synced");
    EXPECT_FALSE(fs::exists(fs::path(installed).replace_extension(".plist")));
    OBArray entries = entriesOf(synced->manifestPath());
    ASSERT_EQ(entries.size(), 1u) << "the entry of the library item is changed in place";
    // The path has gone from old-name.pdf to the new file's name, while the count of one above
    // rules out a second entry for the same library item.
    EXPECT_EQ(entries[0].dictionary()["Path"].string(), d->mediaAsset()->destinationFileName());
}

TEST_F(InstallEBookDownloadOperationTest, SharedBooksOnAMultiUserRootAreStagedOnceAndRecordedForEachUser) {
    // Being marked as shared is not enough: while the device has a single user, the book is
    // installed like any other. Its entry for item 9 stays in the purchases manifest, so the
    // checks further down look at the last entry instead of expecting just one.
    auto single = book(zipOf(kEPUB), {{"is_shared", 1}, {"store_item_id", int64_t(9)}}, {{"path_extension", "epub"}}, false);
    auto step = InstallEBookDownloadOperation::initWithDownload(single.get());
    ASSERT_EQ(run(step.get())->result(), FinishDownloadResultSuccess);
    EXPECT_FALSE(step->isSharedDownload()) << "one user: a normal download";

    PSMultiUserManager::sharedManager()->setSharedDevice(true);
    std::optional<std::string> library = InstallEBookDownloadOperation::sharedBookContainerPath();
    ASSERT_TRUE(library);
    // Takes the default item id 1001 and version 3, the pair the later download has to match to be
    // recognised as the same book.
    auto fresh = book(zipOf(kEPUB), {{"is_shared", 1}}, {{"path_extension", "epub"}});
    std::string name = fresh->mediaAsset()->destinationFileName();
    auto response = run(InstallEBookDownloadOperation::initWithDownload(fresh.get()).get());
    ASSERT_EQ(response->result(), FinishDownloadResultSuccess) << (response->error() ? response->error()->description() : "");
    EXPECT_EQ(response->mediaAssetInstallPath(), *library + "/" + name);
    EXPECT_EQ(readFile(*library + "/" + name + "/OEBPS/ch1.xhtml"), "<html>one</html>");
    // The caches folder is a staging place, and nothing under the book's name may remain there
    // once the book is in the shared library.
    EXPECT_FALSE(fs::exists(*InstallEBookDownloadOperation::sharedBookContainerCachesPath() + "/" + name));
    OBArray shared = entriesOf(*library + "/Shared.plist");
    ASSERT_EQ(shared.size(), 1u);
    // The shared list describes the book for everyone, so it holds neither an account nor the
    // pointer flag. The flag belongs in the user's own manifest, checked next.
    EXPECT_FALSE(shared[0].dictionary().contains("usesSharedAsset"));
    EXPECT_FALSE(shared[0].dictionary().contains("DSID"));
    OBArray own = entriesOf(purchases() + "/Purchases.plist");
    ASSERT_FALSE(own.empty());
    EXPECT_TRUE(own.back().dictionary()["usesSharedAsset"].boolValue());

    // The same item at the same version for the next user: nothing installed, one entry pointing at the shared copy.
    auto existing = book(zipOf(kEPUB), {{"is_shared", 1}}, {{"path_extension", "epub"}});
    auto again = run(InstallEBookDownloadOperation::initWithDownload(existing.get()).get());
    ASSERT_EQ(again->result(), FinishDownloadResultSuccess);
    // An empty install path is how the response says that nothing was put in place, although the
    // result is success.
    EXPECT_TRUE(again->mediaAssetInstallPath().empty());
    EXPECT_TRUE(fs::exists(FinishDownloadMemoryEntity::localPathForAsset(existing->mediaAsset()))) << "not moved";
    own = entriesOf(purchases() + "/Purchases.plist");
    size_t ofItem = 0;
    // Adds one for each entry of item 1001, so the entry for item 9 does not count. A result of 2
    // would mean the second install had added an entry beside the old one.
    for (const OBValue& e : own) ofItem += e.dictionary()["s"].longLongValue() == 1001;
    EXPECT_EQ(ofItem, 1u) << "the duplicate was replaced";
    EXPECT_EQ(own.back().dictionary()["Path"].string(), name);
    EXPECT_EQ(entriesOf(*library + "/Shared.plist").size(), 1u);
}

// Covers three inputs in turn: an archive entry that climbs out of its folder, a destination name
// and extension made of "..", and a transfer whose file is gone.
TEST_F(InstallEBookDownloadOperationTest, HostileBooksAndNamesWriteNothingOutsideTheBooksFolderAndKeepTheTransfer) {
    auto slip = book(zipOf({{"mimetype", "application/epub+zip"}, {"../../../../escaped.xhtml", "evil"}}), {},
                     {{"destination_url", "file:///var/mobile/Media/Books/Purchases/Slip.epub"}}, false);
    // Taken after book() has created the transfer, so that file is part of the set. The loop below
    // then fails on any file that is new anywhere under the root, not just in the books folder.
    std::set<std::string> before = filesUnderRoot();
    auto refused = run(InstallEBookDownloadOperation::initWithDownload(slip.get()).get());
    EXPECT_EQ(refused->result(), FinishDownloadResultFailed);
    ASSERT_TRUE(refused->error());
    EXPECT_TRUE(fs::exists(FinishDownloadMemoryEntity::localPathForAsset(slip->mediaAsset()))) << "the transfer is kept for a retry";
    EXPECT_FALSE(fs::exists(purchases() + "/Slip.epub"));
    for (const auto& file : filesUnderRoot()) EXPECT_TRUE(before.count(file)) << file;

    auto named = book(zipOf(kEPUB), {{"store_item_id", int64_t(2002)}},
                      {{"destination_url", "file:///var/mobile/Media/Books/Purchases/.."}, {"path_extension", "../../x"}}, false);
    auto response = run(InstallEBookDownloadOperation::initWithDownload(named.get()).get());
    ASSERT_EQ(response->result(), FinishDownloadResultSuccess);
    // Neither ".." nor the extension "../../x" is used. The name falls back to the asset's
    // database id alone, so an asset with id 12 would end up as "12" in the purchases folder.
    EXPECT_EQ(response->mediaAssetInstallPath(), purchases() + "/" + std::to_string(named->mediaAsset()->databaseID()));

    auto missing = book("", {{"store_item_id", int64_t(3003)}}, {}, false);
    // The download still has its media asset but no file behind it. The step has to report failure
    // with error code 7 and not install an empty book.
    fs::remove(FinishDownloadMemoryEntity::localPathForAsset(missing->mediaAsset()));
    auto none = run(InstallEBookDownloadOperation::initWithDownload(missing.get()).get());
    EXPECT_EQ(none->result(), FinishDownloadResultFailed);
    ASSERT_TRUE(none->error());
    EXPECT_EQ(none->error()->code(), 7);
}
