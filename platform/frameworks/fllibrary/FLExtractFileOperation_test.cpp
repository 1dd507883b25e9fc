/*
 * Drives FLExtractFileOperation through a real queue against archives and files written to a
 * temporary root. Each check goes through run(), which builds a TWatcher, hands it to the
 * operation as delegate, queues the operation and pumps until one of the two callbacks sets its
 * flag. The watcher then comes back with the outcome, the error and the thread result, and the
 * test compares these with what is on disk.
 */
#include "FLExtractFileOperation.h"

#include "platform/core/OBData.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/dispatch/OBThread.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/rvutility/zip/SFUZipOutputStream.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

namespace {

// Delegate that records the outcome. onMain starts true and is ANDed at each callback, so a single
// call off the main thread leaves it false; it proves nothing until finished or failed is set.
class TWatcher : public OBObject, public FLExtractFileOperationDelegate {
public:
    bool finished = false, failed = false, onMain = true;
    Ref<OBError> error;
    static Ref<TWatcher> make() {
        // The selectors are registered from the initializer of a function-local static, so the
        // registration runs at the first make() and is skipped by later ones.
        static bool once = [] {
            OBRegistry::shared()
                .def<TWatcher, OBObject>("FLTestExtractWatcher")
                .exposed("extractOperationDidFinish:", &TWatcher::extractOperationDidFinish)
                .exposed("extractOperation:didFailWithError:", &TWatcher::extractOperation_didFailWithError);
            return true;
        }();
        (void)once;
        return adopt(new TWatcher());
    }
    void extractOperationDidFinish(FLExtractFileOperation*) override {
        finished = true;
        onMain = onMain && OBThread::isMainThread();
    }
    void extractOperation_didFailWithError(FLExtractFileOperation*, OBError* e) override {
        failed = true;
        // Held in a Ref so the tests can still read the error's code after the callback has
        // returned.
        error = Ref<OBError>(e);
        onMain = onMain && OBThread::isMainThread();
    }
};

// Entry names go to the stream as given, without a check here, which lets the tests ask for names
// such as "../escaped.txt".
std::string writeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
    auto out = SFUZipOutputStream::makeWithPath(path);
    for (const auto& [name, bytes] : entries) {
        // The size is declared before the data and counts the raw bytes, although the entry is
        // asked to be compressed.
        out->beginEntryWithName_isCompressed_uncompressedSize(name, true, bytes.size());
        out->writeBuffer_size(bytes.data(), bytes.size());
    }
    EXPECT_TRUE(out->close());
    return path;
}

Ref<TWatcher> run(const std::string& source, const std::string& destination, int64_t type) {
    Ref<TWatcher> watcher = TWatcher::make();
    auto op = FLExtractFileOperation::makeWithSource_destination_type_delegate_userContext(source, destination, type,
                                                                                           watcher.get(), OBValue("ctx"));
    EXPECT_EQ(op->userContext(), OBValue("ctx"));
    Ref<OBOperationQueue> queue = OBOperationQueue::make();
    queue->addOperation(op.get());
    // Waiting on either flag lets a failed extraction end the wait as promptly as a finished one;
    // the caller decides which of the two it expected.
    EXPECT_TRUE(OBTestPump::runUntil([&] { return watcher->finished || watcher->failed; }));
    if (watcher->finished) {
        EXPECT_EQ(op->progress(), 1.0);
    }
    return watcher;
}

}  // namespace

TEST(FLExtractFileOperation, ARealZipUnpacksAndAFilePlacesOnTheMainThread) {
    OBTemporaryDeviceRoot root;
    const std::string zip = writeZip(root.path() + "/book.epub", {{"mimetype", "application/epub+zip"}, {"OEBPS/ch1.xhtml", "<p/>"}});
    auto watcher = run(zip, root.path() + "/out/Book.epub", FLExtractFileOperationSourceTypeZipArchive);
    EXPECT_TRUE(watcher->finished);
    EXPECT_TRUE(watcher->onMain);
    // The destination is a directory named Book.epub, so the entry's own path continues below it.
    EXPECT_EQ(OBData::dataWithContentsOfFile(root.path() + "/out/Book.epub/OEBPS/ch1.xhtml")->toString(), "<p/>");

    OBData::fromString("%PDF").writeToFile_atomically(root.path() + "/a.pdf", false);
    watcher = run(root.path() + "/a.pdf", root.path() + "/out/A.pdf", FLExtractFileOperationSourceTypeFile);
    EXPECT_TRUE(watcher->finished);
    EXPECT_TRUE(OBFileManager::defaultManager()->fileExistsAtPath(root.path() + "/out/A.pdf"));
    // A plain file is moved, not copied: once it is at the destination, the source path must be
    // empty.
    EXPECT_FALSE(OBFileManager::defaultManager()->fileExistsAtPath(root.path() + "/a.pdf"));
}

TEST(FLExtractFileOperation, AHostileArchiveIsRefusedAndLeavesNothing) {
    OBTemporaryDeviceRoot root;
    struct Case { const char* name; std::vector<std::pair<std::string, std::string>> entries; };
    // The first case puts a harmless entry ahead of the bad one, so a missing out/Hostile also
    // shows that nothing of ok.txt was left behind.
    const Case cases[] = {{"climbs out", {{"ok.txt", "fine"}, {"../escaped.txt", "x"}}},
                          {"absolute", {{"/etc/evil", "x"}}}};
    for (const auto& c : cases) {
        const std::string zip = writeZip(root.path() + "/hostile.zip", c.entries);
        auto watcher = run(zip, root.path() + "/out/Hostile", FLExtractFileOperationSourceTypeZipArchive);
        EXPECT_TRUE(watcher->failed) << c.name;
        // Asserted rather than expected, because the next line dereferences the error.
        ASSERT_TRUE(watcher->error) << c.name;
        EXPECT_EQ(watcher->error->code(), -5004);
        EXPECT_FALSE(OBFileManager::defaultManager()->fileExistsAtPath(root.path() + "/out/Hostile")) << c.name;
        // Seen from out/Hostile, "../escaped.txt" would land at out/escaped.txt, which is the path
        // looked at here.
        EXPECT_FALSE(OBFileManager::defaultManager()->fileExistsAtPath(root.path() + "/out/escaped.txt")) << c.name;
    }
    OBData::fromString("not a zip").writeToFile_atomically(root.path() + "/junk.zip", false);
    EXPECT_TRUE(run(root.path() + "/junk.zip", root.path() + "/out/Junk", FLExtractFileOperationSourceTypeZipArchive)->failed);
}
