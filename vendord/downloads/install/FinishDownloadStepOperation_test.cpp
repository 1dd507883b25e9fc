/*
 * Runs the step base's file moves, rollback, unpacking, property list writing and single answer
 * against real files under the fixture's root folder. Most tests put a file in place, call one
 * method and then check both ends of the move: what the target holds and whether the source is
 * gone or kept. Unpacking works on zips written here with libarchive, so the archive reader meets
 * real headers. AnsweringStep stands in for a concrete step, because the base's own answer can
 * only be seen through a subclass that finishes with a chosen result.
 */
#include "vendord/downloads/install/FinishDownloadStepOperation.h"

#include "platform/core/OBPropertyListSerialization.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/system/PSNotifyCenter.h"
#include "vendord/downloads/install/InstallStepTestFixture.h"

#include <archive.h>
#include <archive_entry.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace fs = std::filesystem;

namespace {

// One entry for writeZip. A non-empty linkTarget turns it into a symbolic link, and its bytes are
// then not written.
struct Entry {
    Entry(std::string n, std::string b, std::string link = {}) : name(std::move(n)), bytes(std::move(b)), linkTarget(std::move(link)) {}
    std::string name;
    std::string bytes;
    std::string linkTarget;  // a symbolic link entry when set
};

// A real zip from libarchive's writer.
void writeZip(const std::string& path, const std::vector<Entry>& entries) {
    struct archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    // An ASSERT leaves only the function it stands in, so a failed open ends writeZip but the
    // calling test goes on.
    ASSERT_EQ(archive_write_open_filename(a, path.c_str()), ARCHIVE_OK);
    for (const auto& item : entries) {
        struct archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, item.name.c_str());
        if (!item.linkTarget.empty()) {
            // A link entry is its header alone: the target is set on the entry and no data
            // follows.
            archive_entry_set_mode(e, AE_IFLNK | 0777);
            archive_entry_set_symlink(e, item.linkTarget.c_str());
            archive_write_header(a, e);
        } else {
            archive_entry_set_mode(e, AE_IFREG | 0644);
            // The size has to be on the entry before the header is written, since the writer takes
            // the length of the data that follows from it.
            archive_entry_set_size(e, int64_t(item.bytes.size()));
            archive_write_header(a, e);
            archive_write_data(a, item.bytes.data(), item.bytes.size());
        }
        archive_entry_free(e);
    }
    // Closing writes the zip's central directory at the end of the file. Without it the file would
    // be no complete archive.
    archive_write_close(a);
    archive_write_free(a);
}

// A step that answers the result it is given.
class AnsweringStep : public FinishDownloadStepOperation {
public:
    // Goes through the protected setDownload, which a subclass may call, so that no other way to
    // set a download is needed. The result is kept until run() answers with it.
    static Ref<AnsweringStep> make(FinishDownloadMemoryEntity* d, int64_t result) {
        Ref<AnsweringStep> step = adopt(new AnsweringStep());
        step->setDownload(d);
        step->_result = result;
        return step;
    }

protected:
    // Finishes twice on purpose with the same response. The second call must not reach the output
    // block again, yet it still posts the finished notification, which the count of 16 below
    // relies on.
    void run() override {
        Ref<FinishDownloadResponse> response = FinishDownloadResponse::make();
        response->setResult(_result);
        finishWithDownloadResponse(response.get());
        finishWithDownloadResponse(response.get());
    }

private:
    int64_t _result = 0;
};

class FinishDownloadStepOperationTest : public InstallStepTestFixture {
protected:
    void SetUp() override {
        InstallStepTestFixture::SetUp();
        PSNotifyCenter::setUsesInProcessHub(true);
        // SetUp runs before each test, but the initialiser of a function's static runs once in the
        // process, so the class is registered a single time.
        static bool registered = [] {
            OBRegistry::shared().def<AnsweringStep, FinishDownloadStepOperation>("TAnsweringStep");
            return true;
        }();
        (void)registered;
    }
    std::string place(const std::string& relative) const { return root.path() + "/" + relative; }
    // The target goes in by pointer because the move writes back the path it really used, which
    // differs from the wanted one when a number was added.
    static bool move(const std::string& from, std::string* to, int64_t behavior, Ref<OBError>* error = nullptr) {
        return FinishDownloadStepOperation::moveFile_toPath_installBehavior_error(from, to, behavior, error);
    }
    // A book download whose zip is in place at the media asset's local path.
    Ref<FinishDownloadMemoryEntity> zipped(const std::vector<Entry>& entries) {
        int64_t id = addDownload(VSDownloadKindEBook, {{"title", "Book"}}, {asset(VSDownloadAssetTypeMedia, {{"url", "https://x.test/book.epub"}})});
        Ref<FinishDownloadMemoryEntity> d = snapshot(id);
        std::string local = FinishDownloadMemoryEntity::localPathForAsset(d->mediaAsset());
        // libarchive opens the file but makes no folders, so the parent has to exist before
        // writeZip. Nothing is transferred: the https address only fills the asset's record.
        fs::create_directories(fs::path(local).parent_path());
        writeZip(local, entries);
        return d;
    }
    // Each call makes a new step, so no state passes from one unpacking to the next.
    bool unzip(FinishDownloadMemoryEntity* d, std::string* out, Ref<OBError>* error) {
        Ref<FinishDownloadStepOperation> step = FinishDownloadStepOperation::initWithDownload(d);
        return step->unzipAsset_unzippedPath_error(d->mediaAsset(), out, error);
    }
};

}  // namespace

// Covers names where a number can't go before an extension. With "Name", "Name-1" and "Name-2"
// taken, the first free name is "Name-3". In the last case a plain file takes the place of a
// folder that still has a page inside, so the old folder must go with its contents.
TEST_F(FinishDownloadStepOperationTest, ANameWithoutExtensionIsNumberedWithoutAPointAndAFolderIsReplacedWhole) {
    struct Case {
        std::vector<std::string> existing;
        std::string target;
        int64_t behavior;
        std::string ends;
    } cases[] = {
        {{"Books/Name"}, "Books/Name", 1, "Books/Name-1"},
        {{"Books/Name", "Books/Name-1", "Books/Name-2"}, "Books/Name", 1, "Books/Name-3"},
        {{"Books/Folder.epub/inner/page.xhtml"}, "Books/Folder.epub", 0, "Books/Folder.epub"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        // Clears what the case before left. The first case ends with a "Name-1" on disk, which
        // would otherwise count as taken in the next one.
        fs::remove_all(place("Books"));
        for (const auto& file : c.existing) writeFile(place(file), "old");
        writeFile(place("source"), "new");
        std::string target = place(c.target);
        ASSERT_TRUE(move(place("source"), &target, c.behavior));
        EXPECT_EQ(target, place(c.ends));
        EXPECT_EQ(readFile(target), "new");
        EXPECT_FALSE(fs::exists(place("source")));
        // Only behaviour 1 promises that the old files stay. In the replacing case the old page is
        // gone with its folder.
        if (c.behavior == 1) {
            for (const auto& file : c.existing) EXPECT_EQ(readFile(place(file)), "old") << "kept";
        }
    }
}

TEST_F(FinishDownloadStepOperationTest, ReplacingALinkRemovesTheLinkNotWhatItNames) {
    writeFile(place("outside/keep.txt"), "precious");
    fs::create_directories(place("Books"));
    // The link points to a folder with a file in it, so a removal that followed the link would
    // delete keep.txt.
    fs::create_directory_symlink(place("outside"), place("Books/Book.epub"));
    writeFile(place("source"), "book");
    std::string target = place("Books/Book.epub");
    ASSERT_TRUE(move(place("source"), &target, 0));
    // symlink_status looks at the path itself, where status would follow a link and report on what
    // it names.
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(target)));
    EXPECT_EQ(readFile(target), "book");
    EXPECT_EQ(readFile(place("outside/keep.txt")), "precious");
}

TEST_F(FinishDownloadStepOperationTest, WhenEveryNumberedNameIsTakenTheMoveFailsAndTheSourceStays) {
    fs::create_directories(place("Books"));
    std::ofstream(place("Books/Book.epub")) << "";
    // The plain name and the numbers 1 to 9999 make 10,000 taken names, as many as
    // kMaximumNumberedNames allows. The files are empty because only their names matter.
    for (int n = 1; n <= 9999; ++n) std::ofstream(place("Books/Book-" + std::to_string(n) + ".epub")) << "";
    writeFile(place("source"), "new");
    std::string target = place("Books/Book.epub");
    Ref<OBError> error;
    EXPECT_FALSE(move(place("source"), &target, 1, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), VSErrorDomain);
    EXPECT_EQ(error->code(), 100);
    EXPECT_EQ(readFile(place("source")), "new");
    // On failure the caller's path keeps its value and does not show the last name tried.
    EXPECT_EQ(target, place("Books/Book.epub"));
}

TEST_F(FinishDownloadStepOperationTest, RollbackPutsTheInstalledFileBackAndIsHarmlessWithoutOne) {
    int64_t id = addDownload(VSDownloadKindEBook, {}, {asset(VSDownloadAssetTypeMedia, {{"url", "https://x.test/b.pdf"}, {"path_extension", "pdf"}})});
    Ref<FinishDownloadMemoryEntity> d = snapshot(id);
    Ref<FinishDownloadStepOperation> step = FinishDownloadStepOperation::initWithDownload(d.get());
    // Stands in for a finished transfer: the bytes are at the asset's local path, where installing
    // looks for them.
    std::string local = transferred(d->mediaAsset(), "pdf bytes");
    ASSERT_TRUE(step->rollbackAsset_error(d->mediaAsset(), nullptr)) << "nothing installed: nothing to do";
    EXPECT_EQ(readFile(local), "pdf bytes");

    Ref<OBError> error;
    ASSERT_TRUE(step->installAsset_error(d->mediaAsset(), &error));
    // The expected place is put together here from the destination folder and name, so the test
    // does not depend on the step to report it.
    std::string installed = (fs::path(d->destinationDirectoryPathForAsset(d->mediaAsset())) / d->mediaAsset()->destinationFileName()).string();
    EXPECT_EQ(readFile(installed), "pdf bytes");
    EXPECT_FALSE(fs::exists(local));
    ASSERT_TRUE(step->rollbackAsset_error(d->mediaAsset(), nullptr));
    EXPECT_EQ(readFile(local), "pdf bytes") << "a retry finds the transfer again";
    EXPECT_FALSE(fs::exists(installed));
    // A null asset is answered with false.
    EXPECT_FALSE(step->installAsset_error(nullptr, &error));
}

TEST_F(FinishDownloadStepOperationTest, OnlyResultFourSucceedsAStepAnswersOnceAndTheFinishIsPostedEveryTime) {
    std::atomic<int> posts{0};
    int token = 0;
    Ref<OBDispatchQueue> queue = obDispatchQueueCreate("finish-posts");
    // The block holds the counter by reference, which is why the registration is cancelled before
    // the test ends and the counter goes away.
    PSNotifyCenter::shared()->registerDispatch(kVSNotificationDownloadFinished, &token, queue.get(), [&](int) { ++posts; });
    Ref<FinishDownloadMemoryEntity> d = FinishDownloadMemoryEntity::make();
    // Goes through the values around 4, so that a check such as "at least 4" or "not 0" would fail
    // here.
    for (int64_t result : {0, 1, 2, 3, 4, 5, 6, 7}) {
        Ref<AnsweringStep> step = AnsweringStep::make(d.get(), result);
        Ref<FinishDownloadResponse> answer = run(step.get());
        ASSERT_TRUE(answer);
        EXPECT_EQ(step->success(), result == FinishDownloadResultSuccess) << result;
    }
    // Posts arrive on the queue after the steps have finished. An empty synchronous block waits
    // for work already queued, and the loop then allows up to 200 rounds of 5 ms, about one
    // second, for later ones.
    obDispatchSync(queue.get(), [] {});
    for (int i = 0; i < 200 && posts < 16; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        obDispatchSync(queue.get(), [] {});
    }
    // Eight results, each finished twice by AnsweringStep, give 16 posts.
    EXPECT_EQ(posts, 16) << "each finish posts, failures too";
    PSNotifyCenter::shared()->cancel(token);
}

TEST_F(FinishDownloadStepOperationTest, UnzipUnpacksARealBookBesideItsFile) {
    auto d = zipped({{"mimetype", "application/epub+zip"}, {"META-INF/container.xml", "<container/>"}, {"OEBPS/ch1.xhtml", "<html/>"}});
    std::string out;
    Ref<OBError> error;
    ASSERT_TRUE(unzip(d.get(), &out, &error)) << (error ? error->description() : "");
    // The folder is named after the whole local path with ".ext" added, so it lies beside the zip
    // and does not take its name.
    EXPECT_EQ(out, FinishDownloadMemoryEntity::localPathForAsset(d->mediaAsset()) + ".ext");
    EXPECT_EQ(readFile(out + "/OEBPS/ch1.xhtml"), "<html/>");
    EXPECT_EQ(readFile(out + "/mimetype"), "application/epub+zip");
}

TEST_F(FinishDownloadStepOperationTest, HostileArchivesAreRefusedAndWriteNothingOutsideTheirFolder) {
    // Each case tries one way to write too much or in the wrong place: climbing with "..", an
    // absolute name, a file reached through a link made by the entry before it, and 64 MiB (64 <<
    // 20 bytes) of zeros that shrink to a small archive.
    struct Case {
        std::string what;
        std::vector<Entry> entries;
    } cases[] = {
        {"zip slip", {{"ok.txt", "x"}, {"../../../../escaped.txt", "evil"}}},
        {"absolute name", {{"/tmp-escaped.txt", "evil"}}},
        {"symlink entry", {{"link", "", "/"}, {"link/escaped.txt", "evil"}}},
        {"bomb", {{"bomb.bin", std::string(size_t(64) << 20, '\0')}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto d = zipped(c.entries);
        // Taken after the zip is written, so the archive itself does not count as a new file.
        std::set<std::string> before = filesUnderRoot();
        std::string out;
        Ref<OBError> error;
        bool unpacked = unzip(d.get(), &out, &error);
        for (const auto& file : filesUnderRoot()) {
            if (!before.count(file)) {
                // rfind with position 0 matches only at the start, so this asks whether the new
                // file's path begins with the unpack folder, both taken relative to the root.
                EXPECT_EQ(file.rfind(fs::relative(out, root.path()).string(), 0), 0u) << file << " outside " << out;
            }
        }
        EXPECT_FALSE(fs::exists(fs::symlink_status(out + "/link"))) << "links are never made";
        // For the ".." entry either outcome passes: the whole archive is refused, or it unpacks
        // without placing escaped.txt. The other three must be refused.
        if (c.what != "zip slip") EXPECT_FALSE(unpacked);
        else EXPECT_FALSE(unpacked && fs::exists(out + "/escaped.txt"));
        fs::remove_all(out);
    }
}

TEST_F(FinishDownloadStepOperationTest, PropertyListsAreWrittenWholeAndUnwritableOnesFail) {
    std::string path = place("Books/Item.plist");
    fs::create_directories(place("Books"));
    OBDictionary plist{{"itemId", int64_t(1001)}, {"title", "Book"}};
    Ref<OBError> error;
    ASSERT_TRUE(FinishDownloadStepOperation::writeBinaryPropertyList_toPath_error(OBValue(plist), path, &error));
    std::optional<OBData> data = OBData::dataWithContentsOfFile(path);
    ASSERT_TRUE(data);
    // Reads the file back through the property list reader, so the check covers its content and
    // not only that something was written.
    OBValue read = OBPropertyListSerialization::propertyListWithData_options_format_error(*data, 0, nullptr, nullptr);
    EXPECT_EQ(read.dictionary()["itemId"].longLongValue(), 1001);
    // The folder of the target is not made by the write, unlike with a move, so a missing one is a
    // failure.
    EXPECT_FALSE(FinishDownloadStepOperation::writeBinaryPropertyList_toPath_error(OBValue(plist), place("Missing/Dir/x.plist"), &error));
    EXPECT_FALSE(FinishDownloadStepOperation::writeBinaryPropertyList_toPath_error(OBValue(), path, &error)) << "no value is no plist";
}
