/*
 * Drives the proofing helper through whole syncs on real files and a test database: ask for paths,
 * write the requested files, stop. The fixture plays the host, and its map of bundle files feeds
 * both the manifests and the transfer, so editing the map is how a test makes a file differ. One
 * fake object serves as proofing manager and library manager, which makes hashes predictable and
 * library deletions readable. Records are read back through separate contexts, so the checks see
 * what was saved and not what the helper holds in memory.
 */
#include "DXEPubProofingHelper.h"

#include "DXEpubPlugin.h"

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLBookDatabaseTesting.h"
#include "app/reader/registry/DXAsset.h"
#include "app/reader/registry/DXProofingMgr.h"
#include "app/reader/registry/engine/DXAssetEngine.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBData.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBURL.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The author-preview client's side: a file's hash is its contents; library deletions are recorded.
class THasher : public OBObject, public DXProofingMgr {
public:
    // Grows over the whole test and is not emptied between syncs, so a check of it covers the
    // earlier syncs too.
    std::vector<std::string> deletedIDs;
    void startSession() override {}
    void stopSession() override {}
    std::string computeSimpleContentsHashForFileAtPath(const std::string& path) override {
        std::optional<OBData> data = OBData::dataWithContentsOfFile(path);
        // The "h:" prefix keeps the hash of an empty file from being empty, since the helper takes
        // an empty hash as a failure. A file that cannot be read does give the empty string.
        return data ? "h:" + data->toString() : std::string();
    }
    void deleteAssetIDs(const OBArray& ids) {
        for (const OBValue& id : ids) deletedIDs.push_back(id.string());
    }
    static Ref<THasher> make() {
        // The static's initialiser runs once per process, so the class is registered a single time
        // although each test makes a client. The helper reaches deleteAssetIDs by its selector,
        // which is why it must be registered at all.
        static bool once = [] {
            OBRegistry::shared().def<THasher, OBObject>("TProofingClient").exposed("deleteAssetIDs:", &THasher::deleteAssetIDs);
            return true;
        }();
        (void)once;
        return adopt(new THasher());
    }
};

// The host's manifest container.
class THostManifest : public OBObject {
public:
    OBDictionary metadata;
    // The tests use 1 for a restore, 2 for an initial sync and 3 for an incremental one.
    int64_t syncType = 2;
    OBArray manifest;
    OBDictionary getMetadata() const { return metadata; }
    int64_t getSyncType() const { return syncType; }
    OBArray getManifest() const { return manifest; }
    static Ref<THostManifest> make() {
        // The helper reads the container by key, so the registered names must be exactly
        // "metadata", "syncType" and "manifest", whatever the getters are called.
        static bool once = [] {
            OBRegistry::shared()
                .def<THostManifest, OBObject>("THostManifest")
                .exposed("metadata", &THostManifest::getMetadata)
                .exposed("syncType", &THostManifest::getSyncType)
                .exposed("manifest", &THostManifest::getManifest);
            return true;
        }();
        (void)once;
        return adopt(new THostManifest());
    }
};

// A minimal package with one chapter. Its title differs from the "Draft" of the host's metadata,
// so a title check shows which of the two a record carries.
const std::string kOpf =
    "<?xml version=\"1.0\"?>\n<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"uid\">"
    "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:identifier id=\"uid\">urn:uuid:proof</dc:identifier>"
    "<dc:title>Parsed Title</dc:title><dc:language>en</dc:language></metadata><manifest><item id=\"c1\" "
    "href=\"ch1.xhtml\" media-type=\"application/xhtml+xml\"/></manifest><spine><itemref idref=\"c1\"/></spine></package>\n";

class ProofingHelperTest : public ::testing::Test {
protected:
    bookdbtest::BookDatabase db;
    Ref<THasher> client = THasher::make();
    std::string root;
    // The host's files of the bundle "Proof.epub", by path inside it.
    std::map<std::string, std::string> host = {
        {"mimetype", "application/epub+zip"},
        {"META-INF/container.xml", "<?xml version=\"1.0\"?>\n<container version=\"1.0\" "
                                   "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles><rootfile "
                                   "full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>"
                                   "</rootfiles></container>\n"},
        {"OEBPS/content.opf", kOpf},
        {"OEBPS/ch1.xhtml", "<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><p>One.</p></body></html>"},
    };
    // Notification names in the order of posting, which lets a test check the sequence and not
    // just that they came.
    std::vector<std::string> posted;
    Ref<OBObject> observers[3];

    void SetUp() override {
        // The folder lies one level below the database's own, so a test can put a file beside it
        // and still stay in the test's area.
        root = db.root.path() + "/Proofing";
        OBFileManager::defaultManager()->createDirectoryAtPath(root, true);
        // The same object takes both roles, so hashing and library deletions end up in one place.
        DXAssetEngine::setProofingMgr(client);
        DXAssetEngine::setLibraryMgr(client);
        int i = 0;
        for (std::string_view name : {DXEpubProofingHelperSyncWillStartNotification,
                                      DXEpubProofingHelperSyncWillDeleteBookPersistentCacheNotification,
                                      DXEpubProofingHelperSyncDidStopNotification})
            observers[i++] = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
                name, nullptr, nullptr, [this](OBNotification* n) { posted.push_back(n->name()); });
    }
    void TearDown() override {
        // The blocks hold a pointer to this fixture, so they have to be removed before it is
        // destroyed. The managers are global and would otherwise carry this test's client into the
        // next one.
        for (const Ref<OBObject>& o : observers) OBNotificationCenter::defaultCenter()->removeObserver(o.get());
        DXAssetEngine::setProofingMgr(nullptr);
        DXAssetEngine::setLibraryMgr(nullptr);
    }
    // The hash is the same in each test and for each bundle name, so every helper made from this
    // metadata means the same record. It has no "AssetType", which the first test relies on.
    OBDictionary metadata(const std::string& bundle = "Proof.epub") {
        return OBDictionary{{"Package Hash", OBValue(std::string("hash-1"))}, {"BundleName", OBValue(bundle)},
                            {"Artist", OBValue(std::string("A. Author"))}, {"Name", OBValue(std::string("Draft"))}};
    }
    // Lists the host's files as they are now, with the hash the client would compute for the same
    // contents. The modify map is keyed by the path inside the bundle; a file not in it gets 2,
    // and just the incremental sync reads the value.
    Ref<THostManifest> manifest(int64_t syncType, std::map<std::string, int64_t> modify = {}) {
        Ref<THostManifest> m = THostManifest::make();
        m->metadata = metadata();
        m->syncType = syncType;
        for (const auto& [path, text] : host)
            m->manifest.push_back(OBValue(OBDictionary{{"path", OBValue("/Proof.epub/" + path)},
                                                       {"modifyType", OBValue(modify.count(path) ? modify[path] : int64_t(2))},
                                                       {"contentsHash", OBValue("h:" + text)}}));
        return m;
    }
    // Sets the root before asking, as the helper requires. A null answer and an empty one both
    // come back as no paths, so a test that must tell them apart calls the helper directly.
    std::vector<std::string> request(DXEPubProofingHelper* helper, THostManifest* m) {
        helper->syncWillStartWithDestRootPath(root);
        const OBValue answer = helper->clientManifestGivenHostManifestContainer_stayAlive(m, {});
        std::vector<std::string> paths;
        if (answer.isArray())
            for (const OBValue& p : answer.array()) paths.push_back(p.string());
        return paths;
    }
    // The transfer: the requested files arrive in the bundle.
    void transfer(const std::vector<std::string>& paths) {
        // "/Proof.epub/OEBPS/ch1.xhtml" is looked up in the map as "OEBPS/ch1.xhtml" and written
        // below the root under its full path. Just the requested paths are written, so a file the
        // helper failed to ask for would be missing at the parse.
        for (const std::string& path : paths) {
            const std::string inner = path.substr(std::string("/Proof.epub/").size());
            const std::string file = root + path;
            OBFileManager::defaultManager()->createDirectoryAtPath(file.substr(0, file.rfind('/')), true);
            OBData::fromString(host[inner]).writeToFile_atomically(file, false);
        }
    }
    // The stored record, in a context of its own that lives as long as the test.
    std::vector<Ref<OBManagedObjectContext>> contexts;
    Ref<DXBookInfo> record() {
        // A new context for each call keeps a record read earlier from answering for a later save.
        contexts.push_back(db.source->newManagedObjectContext());
        return db.source->existingBookInfoForDatabaseKey_fromManagedObjectContext(
            DXBookInfo::databaseKeyFromStoreId_andUniqueId("", "hash-1"), contexts.back().get());
    }
};

}  // namespace

TEST_F(ProofingHelperTest, APluginHandsOutAHelperOnlyForAPackageWithAHash) {
    Ref<DXEpubPlugin> plugin = DXEpubPlugin::make();
    plugin->setBookDatabase(db.source);
    // This metadata has a bundle name but no "Package Hash", and the hash is what the factory
    // insists on.
    EXPECT_EQ(plugin->proofingHelperForMetadata(OBDictionary{{"BundleName", OBValue(std::string("x"))}}), nullptr);
    Ref<OBObject> made = plugin->proofingHelperForMetadata(metadata());
    auto* helper = dynamic_cast<DXEPubProofingHelper*>(made.get());
    ASSERT_NE(helper, nullptr);
    EXPECT_TRUE(obConformsToProtocol(helper, "DXProofingHelper"));
    auto* asset = dynamic_cast<DXAsset*>(helper->asset());
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->assetType(), "Unknown");
    EXPECT_EQ(asset->assetID(), "hash-1");
    // Making a helper stores nothing; the record appears with the first accepted manifest.
    EXPECT_EQ(helper->bookInfo(), nullptr);
}

// Three syncs of one book, each with a new helper, so what they know of the earlier ones comes
// from the database and the disk alone.
TEST_F(ProofingHelperTest, AFirstPreviewRequestsEverythingThenAnUnchangedOneNothing) {
    Ref<DXEPubProofingHelper> helper = DXEPubProofingHelper::makeWithMetadata(metadata(), db.source.get());
    Ref<OBObject> delegate = THasher::make();
    helper->setDelegate(delegate.get());
    EXPECT_EQ(helper->delegate(), delegate);
    const std::vector<std::string> first = request(helper.get(), manifest(2).get());
    // No record exists yet, so the four files are requested without a comparison.
    EXPECT_EQ(first.size(), host.size());
    // The start alone: a book that did not exist before has nothing to reset.
    EXPECT_EQ(posted, (std::vector<std::string>{std::string(DXEpubProofingHelperSyncWillStartNotification)}));
    ASSERT_NE(helper->assetURL(), nullptr);
    EXPECT_EQ(helper->assetURL()->filePath().value_or(""), root + "/Proof.epub");
    // Found before any file is transferred, which shows that the manifest step saves the new
    // record itself.
    Ref<DXBookInfo> created = record();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->bookTitle(), "Draft");
    EXPECT_EQ(created->bookAuthor(), "A. Author");
    EXPECT_TRUE(created->isProofingAsset());
    EXPECT_TRUE(created->currentlyDownloading());
    // The files arrive; a successful stop parses the book in its bundle.
    transfer(first);
    helper->syncDidStopWithReason(0);
    EXPECT_EQ(posted.back(), DXEpubProofingHelperSyncDidStopNotification);
    // The stop empties the root and the client manifest, so the helper no longer describes a
    // running sync.
    EXPECT_TRUE(helper->dstRootPath().empty());
    EXPECT_TRUE(helper->clientManifest().empty());
    Ref<DXBookInfo> parsed = record();
    EXPECT_FALSE(parsed->currentlyDownloading());
    EXPECT_EQ(parsed->bookBundlePath(), root + "/Proof.epub");
    // This path is known just from reading the container file, so it proves that the stop parsed
    // the transferred bundle.
    EXPECT_EQ(parsed->parserOPFPath(), root + "/Proof.epub/OEBPS/content.opf");
    // The handle made from type and hash has been replaced by the book record.
    EXPECT_EQ(dynamic_cast<DXBookInfo*>(helper->asset()) != nullptr, true);

    // A second initial sync of the same files asks for nothing and deletes nothing.
    Ref<DXEPubProofingHelper> again = DXEPubProofingHelper::makeWithMetadata(metadata(), db.source.get());
    // Each device file hashes like its manifest entry, so nothing is added or updated, and there
    // is no extra file to delete.
    EXPECT_TRUE(request(again.get(), manifest(2).get()).empty());
    for (const auto& [path, text] : host) EXPECT_TRUE(std::filesystem::exists(root + "/Proof.epub/" + path)) << path;
    // A changed chapter is asked for; a file the host dropped goes; the structure unchanged keeps the record.
    host["OEBPS/ch1.xhtml"] += "<!-- edited -->";
    // This file is on the device but not in the host's map, so the comparison has to class it as
    // deleted.
    OBData::fromString("old").writeToFile_atomically(root + "/Proof.epub/OEBPS/gone.css", false);
    posted.clear();
    Ref<DXEPubProofingHelper> third = DXEPubProofingHelper::makeWithMetadata(metadata(), db.source.get());
    // Just the chapter's hash differs. It is neither container, display options, package document
    // nor contents file, so the record is not reset.
    EXPECT_EQ(request(third.get(), manifest(2).get()), (std::vector<std::string>{"/Proof.epub/OEBPS/ch1.xhtml"}));
    EXPECT_FALSE(std::filesystem::exists(root + "/Proof.epub/OEBPS/gone.css"));
    EXPECT_EQ(posted.size(), 1u) << "no reset";
    // A reset would have emptied the title.
    EXPECT_EQ(record()->bookTitle(), "Draft");
}

TEST_F(ProofingHelperTest, AChangedContainerResetsTheBookAndARestoreDropsItsLibraryEntry) {
    Ref<DXEPubProofingHelper> first = DXEPubProofingHelper::makeWithMetadata(metadata(), db.source.get());
    // A finished first sync is the ground for the rest: the incremental path is taken just for a
    // book that already has a record.
    transfer(request(first.get(), manifest(2).get()));
    first->syncDidStopWithReason(0);
    ASSERT_EQ(record()->bookTitle(), "Draft");
    // Incremental: the container changes (2), a chapter is deleted (3); the reset is announced before any file.
    posted.clear();
    Ref<DXEPubProofingHelper> incremental = DXEPubProofingHelper::makeWithMetadata(metadata(), db.source.get());
    // The map gives one file to each case: the chapter is deleted (3), the container requested
    // (4), the mimetype reported (1), and the package document keeps the default 2 and is
    // requested as well.
    Ref<THostManifest> m = manifest(3, {{"OEBPS/ch1.xhtml", 3}, {"META-INF/container.xml", 4}, {"mimetype", 1}});
    std::vector<std::string> asked;
    {
        OBAssertionCapture capture;  // modify type 1 is not one an incremental sync takes
        asked = request(incremental.get(), m.get());
        // One report, for the mimetype; it is neither requested nor deleted.
        EXPECT_EQ(capture.reports().size(), 1u);
    }
    EXPECT_EQ(asked.size(), 2u);  // container and package document (modify 2 and 4)
    // Nothing has been transferred yet: the deletion is part of answering the manifest.
    EXPECT_FALSE(std::filesystem::exists(root + "/Proof.epub/OEBPS/ch1.xhtml"));
    // The reset follows from the container being among the requested paths, and it comes after the
    // start.
    EXPECT_EQ(posted, (std::vector<std::string>{std::string(DXEpubProofingHelperSyncWillStartNotification),
                                               std::string(DXEpubProofingHelperSyncWillDeleteBookPersistentCacheNotification)}));
    // Read from a new context, so the emptied title was saved and not just set.
    EXPECT_EQ(record()->bookTitle(), "");
    EXPECT_TRUE(record()->currentlyDownloading());
    // A failed stop leaves the book downloading and still announces the stop.
    incremental->syncDidStopWithReason(5);
    EXPECT_TRUE(record()->currentlyDownloading());
    EXPECT_EQ(posted.back(), DXEpubProofingHelperSyncDidStopNotification);
    // A restore of a listed book: its library entry goes, everything is asked for, the book is reset.
    Ref<OBManagedObjectContext> context = db.source->newManagedObjectContext();
    Ref<DXBookInfo> listed = db.source->existingBookInfoForDatabaseKey_fromManagedObjectContext(
        DXBookInfo::databaseKeyFromStoreId_andUniqueId("", "hash-1"), context.get());
    ASSERT_NE(listed, nullptr);
    // The restore asks the library for a deletion just when the record has a URL, so the record is
    // given a bundle path first.
    listed->setBookBundlePath(root + "/Proof.epub");
    // The restoring helper reads through a context of its own, so the path must be saved to reach
    // it.
    ASSERT_TRUE(context->save(nullptr));
    Ref<DXEPubProofingHelper> restore = DXEPubProofingHelper::makeWithMetadata(metadata(), db.source.get());
    EXPECT_EQ(request(restore.get(), manifest(1).get()).size(), host.size());
    // Exactly one entry, so the initial and incremental syncs before it asked for no library
    // deletion.
    EXPECT_EQ(client->deletedIDs, (std::vector<std::string>{DXBookInfo::databaseKeyFromStoreId_andUniqueId("", "hash-1")}));
}

TEST_F(ProofingHelperTest, PathsFromTheHostStayInsideTheProofingFolder) {
    OBData::fromString("keep").writeToFile_atomically(db.root.path() + "/outside.txt", false);
    Ref<DXEPubProofingHelper> helper = DXEPubProofingHelper::makeWithMetadata(metadata(), db.source.get());
    helper->syncWillStartWithDestRootPath(root);
    // The first two paths both resolve to the file written above and the third to the root itself.
    // Skipping them is not a failure, hence true; the next check shows that the file is still
    // there.
    EXPECT_TRUE(helper->deleteFilePathsInSet({"/../outside.txt", "/Proof.epub/../../outside.txt", "/"}));
    EXPECT_TRUE(std::filesystem::exists(db.root.path() + "/outside.txt"));
    EXPECT_EQ(DXEPubProofingHelper::stringByDeletingPrefix_fromString("/a", "/a/b"), std::optional<std::string>("/b"));
    EXPECT_EQ(DXEPubProofingHelper::stringByDeletingPrefix_fromString("/c", "/a/b"), std::nullopt);
    // A bundle name that is not one folder, or none, gets no manifest, no notification and no book.
    for (const std::string& bundle : {std::string("../Escape"), std::string("a/b"), std::string()}) {
        Ref<THostManifest> m = manifest(2);
        // The container needs the bad name as well as the helper, because its metadata replaces
        // what the helper was made with.
        m->metadata = metadata(bundle);
        Ref<DXEPubProofingHelper> bad = DXEPubProofingHelper::makeWithMetadata(m->metadata, db.source.get());
        bad->syncWillStartWithDestRootPath(root);
        // Null itself is checked, since an empty array would mean an accepted sync with nothing to
        // transfer.
        EXPECT_TRUE(bad->clientManifestGivenHostManifestContainer_stayAlive(m.get(), {}).isNull()) << bundle;
    }
    // Each refusal comes before the start notification and before a record is created, so the
    // three attempts leave no trace in either.
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(record(), nullptr);
}
