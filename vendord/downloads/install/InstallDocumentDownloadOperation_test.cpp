/*
 * Runs the document install step on a test root and checks both its answer and the files left on
 * disk. A test adds a download, takes a snapshot of it, puts a file where the snapshot's asset
 * expects its transfer, or names one by URL, and then runs the step. That order matters, because
 * the place of the transfer is worked out from the snapshot. Successful installs are checked by
 * path and contents, failed ones by what stayed where it was.
 */
#include "vendord/downloads/install/InstallDocumentDownloadOperation.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBFileManager.h"
#include "platform/frameworks/storefw/VIError.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/system/PSContainerManager.h"
#include "platform/system/PSMultiUserManager.h"
#include "platform/system/PSNotifyCenter.h"
#include "vendord/downloads/database/DownloadDatabaseSchema.h"
#include "vendord/downloads/install/InstallStepTestFixture.h"

#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Adds two helpers to the shared fixture: one that takes a download from nothing to the step's
// response, and one that gives the folder to expect. Tests that need the snapshot themselves, for
// an archive or a file URL, make those calls by hand instead.
class InstallDocumentDownloadOperationTest : public InstallStepTestFixture {
protected:
    void SetUp() override {
        InstallStepTestFixture::SetUp();
        PSNotifyCenter::setUsesInProcessHub(true);
    }
    // A document of the kind for the client, its file transferred; the step's response.
    Ref<FinishDownloadResponse> install(std::string_view kind, OBDictionary values, OBDictionary assetValues, const std::string& contents = "doc") {
        // The dictionaries come in by value and are moved on from here, so a test can pass the
        // same named dictionary to several installs and get a new download each time.
        int64_t id = addDownload(kind, std::move(values), {asset(VSDownloadAssetTypeMedia, std::move(assetValues))});
        Ref<FinishDownloadMemoryEntity> d = snapshot(id);
        // Kept before the step runs, because a successful install moves the file away and a failed
        // one has to leave it. Both are checked through this path.
        lastLocalPath = transferred(d->mediaAsset(), contents);
        return run(InstallDocumentDownloadOperation::initWithDownload(d.get()).get());
    }
    // Asks the step's own base class for the folder, so expectations follow its rule. The first
    // test compares that rule with a path written out in full.
    static std::string documents(const std::string& client, std::string_view kind) {
        return FinishDownloadStepOperation::documentsDirectoryPathWithClientIdentifier_downloadKind(client, kind);
    }
    // Where the latest install call put its transferred file. The next call overwrites it, so a
    // check on it has to come before another install.
    std::string lastLocalPath;
};

}  // namespace

TEST_F(InstallDocumentDownloadOperationTest, ADocumentIsNamedByItsTitleAndASecondOfThatNameIsNumbered) {
    OBDictionary values{{"client_id", "com.example.reader"}, {"title", "Report"}};
    OBDictionary destination{{"destination_url", "file:///anywhere/x.pdf"}};
    std::string folder = documents("com.example.reader", VSDownloadKindDocument);
    EXPECT_EQ(folder, OBFileManager::defaultManager()->pathForDirectory(OBApplicationSupportDirectory) +
                          "/Containers/com.example.reader/Library/Caches")
        << "a client without an application gets a folder of its own";
    auto first = install(VSDownloadKindDocument, values, destination, "one");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->result(), FinishDownloadResultSuccess);
    EXPECT_EQ(first->mediaAssetInstallPath(), folder + "/Report.pdf");
    EXPECT_FALSE(fs::exists(lastLocalPath)) << "the transferred file moved";
    // The same client, title and destination again, with other contents. Report.pdf is taken by
    // now, so the file becomes Report-1.pdf, and the two contents show which file went where.
    auto second = install(VSDownloadKindDocument, values, destination, "two");
    EXPECT_EQ(second->mediaAssetInstallPath(), folder + "/Report-1.pdf");
    EXPECT_EQ(readFile(folder + "/Report.pdf"), "one") << "the first stays";
    EXPECT_EQ(readFile(folder + "/Report-1.pdf"), "two");
}

// A title with a slash in it is dropped in favour of the destination's own name, x.pdf. A client
// identifier that is no plain name has no such substitute, so that install fails.
TEST_F(InstallDocumentDownloadOperationTest, TitlesAndClientsThatAreNoPlainNamesWriteNothingOutsideTheirFolder) {
    std::string folder = documents("com.example.reader", VSDownloadKindDocument);
    struct Case {
        const char* title;
        const char* client;
        std::string installed;  // empty: the install fails
    } cases[] = {
        {"../../../escaped", "com.example.reader", folder + "/x.pdf"},
        {"a/b", "com.example.reader", folder + "/x-1.pdf"},
        {"..", "com.example.reader", folder + "/...pdf"},  // a plain name once the extension is on
        {"Fine", "../../outside", ""},
        {"Fine", "com.example.reader/../../outside", ""},
    };
    // The cases share one root and depend on their order: the first leaves x.pdf behind, so the
    // second, falling back to the same name, gets x-1.pdf.
    for (const auto& c : cases) {
        // Listed before install is called, and that call writes the transferred file itself. A
        // failed install may therefore show one file more than this list.
        auto before = filesUnderRoot();
        auto response = install(VSDownloadKindDocument, {{"client_id", c.client}, {"title", c.title}}, {{"destination_url", "file:///a/x.pdf"}});
        ASSERT_TRUE(response) << c.title;
        if (c.installed.empty()) {
            EXPECT_EQ(response->result(), FinishDownloadResultFailed) << c.client;
            EXPECT_TRUE(fs::exists(lastLocalPath)) << "the transferred file stays for a retry";
            auto after = filesUnderRoot();
            EXPECT_TRUE(std::includes(before.begin(), before.end(), after.begin(), after.end()) ||
                        after.size() == before.size() + 1)
                << "only the transferred file is new";
        } else {
            EXPECT_EQ(response->mediaAssetInstallPath(), c.installed) << c.title;
        }
    }
    // Searches the whole test root by name rather than the one folder, so a file that climbed to
    // some other place under the root is found as well.
    for (const auto& file : filesUnderRoot()) EXPECT_EQ(file.find("escaped"), std::string::npos) << file;
    for (const auto& file : filesUnderRoot()) EXPECT_EQ(file.find("outside"), std::string::npos) << file;
}

TEST_F(InstallDocumentDownloadOperationTest, AnUpdateFileGoesToTheUpdatesFolderWhateverItsDestination) {
    auto response = install(VSDownloadKindOSUpdate, {{"client_id", "com.example.updater"}}, {{"destination_url", "file:///var/tmp/update.zip"}});
    ASSERT_TRUE(response);
    EXPECT_EQ(response->result(), FinishDownloadResultSuccess);
    EXPECT_EQ(response->mediaAssetInstallPath(), OBDeviceRoot::mobileHome() + "/Library/Updates/update.zip");
    EXPECT_TRUE(fs::is_regular_file(response->mediaAssetInstallPath()));
}

// The same shared download is installed four times, with the device's mode and the destination
// changed in between, to show when staging applies and which folder is used when it does not.
TEST_F(InstallDocumentDownloadOperationTest, ASharedDownloadOnAMultiUserRootIsStagedIntoItsSystemContainer) {
    // The container has to be known first, since the destination URL is built from its path. An
    // empty path would turn that URL into a place at the root of the file system, so the test
    // stops there.
    uint64_t failure = 0;
    std::string container = PSContainerManager::defaultManager()->systemGroupContainerPathForIdentifier(
        "systemgroup.com.orivane.media.books.managed", &failure);
    ASSERT_FALSE(container.empty());
    std::string inside = "file://" + container + "/Library/Books/Managed/guide.pdf";
    // The shared flag alone does not bring on staging. The first install below carries it on a
    // single-user device and is treated like an ordinary document.
    OBDictionary shared{{"client_id", "mdmd"}, {"is_shared", 1}};

    // One user: an ordinary document at its destination.
    auto single = install(VSDownloadKindOther, shared, {{"destination_url", inside}});
    ASSERT_TRUE(single);
    EXPECT_EQ(single->mediaAssetInstallPath(), container + "/Library/Books/Managed/guide.pdf");

    // From here on both conditions hold: the download is marked shared and the device has several
    // users.
    PSMultiUserManager::sharedManager()->setSharedDevice(true);
    // guide.pdf is still there from the single-user install. An ordinary document would now become
    // guide-1.pdf, but a staged one replaces the file under its own name.
    auto staged = install(VSDownloadKindOther, shared, {{"destination_url", inside}}, "second");
    ASSERT_TRUE(staged);
    EXPECT_EQ(staged->result(), FinishDownloadResultSuccess);
    EXPECT_EQ(staged->mediaAssetInstallPath(), container + "/Library/Books/Managed/guide.pdf");
    EXPECT_EQ(readFile(container + "/Library/Books/Managed/guide.pdf"), "second") << "staged, then moved over the managed copy";
    EXPECT_TRUE(fs::is_empty(container + "/Library/Caches/Staging")) << "nothing is left in the staging folder";

    // A destination in the user's folders outside the container: an ordinary install there, not a staging.
    std::string outside = OBDeviceRoot::mobileHome() + "/Media/elsewhere/guide.pdf";
    // Still a shared download on a shared device, but its destination lies outside the container.
    // The step goes back to the ordinary path and honours the destination as given.
    auto reverted = install(VSDownloadKindOther, shared, {{"destination_url", "file://" + outside}});
    ASSERT_TRUE(reverted);
    EXPECT_EQ(reverted->mediaAssetInstallPath(), outside);
    // One outside the user's folders names no place: the client's documents folder takes it.
    std::string beyond = root.path() + "/elsewhere/guide.pdf";
    // Only the file name of the refused destination is kept: /elsewhere/guide.pdf becomes
    // guide.pdf in the documents folder of the client, mdmd.
    auto bounded = install(VSDownloadKindOther, shared, {{"destination_url", "file://" + beyond}}, "third");
    ASSERT_TRUE(bounded);
    EXPECT_EQ(bounded->mediaAssetInstallPath(), documents("mdmd", VSDownloadKindOther) + "/guide.pdf");
    EXPECT_FALSE(fs::exists(beyond));
    // The manager is one object for the whole process, so the mode is put back for the tests that
    // run after this one.
    PSMultiUserManager::sharedManager()->setSharedDevice(false);
}

// Covers both ends of unpacking with the same asset values: a real archive, whose folder is
// installed, and plain text under a .zip destination, which must leave nothing behind but the
// transfer.
TEST_F(InstallDocumentDownloadOperationTest, AnArchiveIsUnpackedAndOneThatIsNoArchiveIsRolledBack) {
    int64_t id = addDownload(VSDownloadKindDocument, {{"client_id", "com.example.reader"}, {"title", "Pack"}},
                             {asset(VSDownloadAssetTypeMedia, {{"destination_url", "file:///a/x.zip"}, {"processing_types", 2}})});
    Ref<FinishDownloadMemoryEntity> d = snapshot(id);
    // The empty contents just create the file at the right path. The script below opens that path
    // for writing and replaces it with an archive.
    std::string zip = transferred(d->mediaAsset(), "");
    // The upper 16 bits of a zip entry's external attributes hold its Unix mode, hence the shift.
    // The entry is stored as 0600, without group access, so the permission check further down
    // proves that the step widened it.
    std::string write = "python3 -c \"import zipfile,sys; z=zipfile.ZipFile(sys.argv[1],'w',zipfile.ZIP_DEFLATED); "
                        "i=zipfile.ZipInfo('chapter/one.txt'); i.external_attr=0o600<<16; "
                        "z.writestr(i,'first chapter'); z.close()\" '" + zip + "'";
    ASSERT_EQ(std::system(write.c_str()), 0);
    auto unpacked = run(InstallDocumentDownloadOperation::initWithDownload(d.get()).get());
    ASSERT_TRUE(unpacked);
    EXPECT_EQ(unpacked->result(), FinishDownloadResultSuccess);
    EXPECT_EQ(readFile(unpacked->mediaAssetInstallPath() + "/chapter/one.txt"), "first chapter") << "the folder of what it held is installed";
    const fs::perms readWrite = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::group_write;
    // Masking keeps the comparison to the four read and write bits of owner and group, 0660
    // together. Execute bits and the rights of others may be anything.
    EXPECT_EQ(fs::status(unpacked->mediaAssetInstallPath() + "/chapter/one.txt").permissions() & readWrite, readWrite)
        << "owner and group may read and write what was unpacked";

    // The contents are no archive, so extraction fails after the step has begun. The checks below
    // cover the transfer, the folder beside it that ends in .ext, and the documents folder.
    auto response = install(VSDownloadKindDocument, {{"client_id", "com.example.reader"}, {"title", "Broken"}},
                            {{"destination_url", "file:///a/x.zip"}, {"processing_types", 2}}, "no zip at all");
    ASSERT_TRUE(response);
    EXPECT_EQ(response->result(), FinishDownloadResultFailed);
    ASSERT_TRUE(response->error());
    EXPECT_EQ(response->error()->code(), VIErrorWriteFailed) << "the extraction's own error";
    EXPECT_EQ(readFile(lastLocalPath), "no zip at all") << "the transfer stays for a retry";
    EXPECT_FALSE(fs::exists(lastLocalPath + ".ext")) << "the half-unpacked folder goes";
    // The file is not installed packed as a substitute either: a failed extraction fails the whole
    // install.
    EXPECT_FALSE(fs::exists(documents("com.example.reader", VSDownloadKindDocument) + "/Broken.zip"));
}

// These assets name a local file as their source URL, so no transfer is placed first. The step has
// to fetch the file itself, and the cases test which sources it accepts.
TEST_F(InstallDocumentDownloadOperationTest, AFileURLIsMovedInOnlyFromTheUsersFoldersAndNeverThroughALink) {
    std::string secret = root.path() + "/etc-secret.pdf";
    std::ofstream(secret) << "not the client's";
    std::string own = OBDeviceRoot::mobileHome() + "/Media/Inbox/own.pdf";
    fs::create_directories(fs::path(own).parent_path());
    std::ofstream(own) << "the client's";
    // The link's own path lies in the user's folders while the file it leads to does not, so a
    // check of the path's beginning alone would let it through.
    std::string link = OBDeviceRoot::mobileHome() + "/Media/Inbox/link.pdf";
    fs::create_symlink(secret, link);
    struct Case {
        const char* name;
        std::string source;
        bool installed;
    } cases[] = {
        {"a file of the user's folders", own, true},
        {"a file outside them", secret, false},
        {"a link in them to a file outside", link, false},
        {"the downloads database", DownloadDatabaseSchema::databasePath(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read before the run, because an accepted source is moved away. For the link this reads
        // the file behind it.
        std::string before = readFile(c.source);
        int64_t id = addDownload(VSDownloadKindDocument, {{"client_id", "com.example.reader"}, {"title", std::string("Inbox ") + c.name}},
                                 {asset(VSDownloadAssetTypeMedia, {{"url", "file://" + c.source}})});
        Ref<FinishDownloadMemoryEntity> d = snapshot(id);
        auto response = run(InstallDocumentDownloadOperation::initWithDownload(d.get()).get());
        ASSERT_TRUE(response);
        EXPECT_EQ(response->result(), c.installed ? FinishDownloadResultSuccess : FinishDownloadResultFailed);
        if (c.installed) {
            EXPECT_EQ(readFile(response->mediaAssetInstallPath()), before);
            EXPECT_FALSE(fs::exists(c.source)) << "moved in";
        } else {
            // Reading through the link again shows that neither the link nor its target was moved
            // or changed.
            EXPECT_EQ(readFile(c.source), before) << "left where it was";
        }
    }
    // Two of the refused cases lead to this file, one directly and one through the link, so it is
    // checked once more when all the cases are done.
    EXPECT_EQ(readFile(secret), "not the client's");
}
