/*
 * Runs the watcher against real files in a temporary folder and compares the full sequence of
 * change numbers each registration hears. Heard supplies the block and stores the numbers, while
 * the fixture provides an existing folder, the path of a file not yet made, a queue and a watcher.
 * Since changes arrive asynchronously, a test waits for one step's change before making the next,
 * which keeps events from merging.
 */
#include "app/mediacore/imaging/VXFileWatcher.h"

#include "platform/core/OBAssertion.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// What one registration heard, in order. Its blocks share the record, so a
// watcher released after the test still has somewhere to tell.
class Heard {
public:
    VXFileWatcherBlock block() {
        // Captures the shared state and not this, so a late call does not depend on the Heard
        // object.
        return [state = _state](int32_t change) {
            std::lock_guard g(state->lock);
            state->changes.push_back(change);
        };
    }
    std::vector<int32_t> changes() const {
        std::lock_guard g(_state->lock);
        return _state->changes;
    }
    // Waits for the count, then for anything more that was on its way.
    std::vector<int32_t> after(size_t count) const {
        // Waiting for the count alone would miss surplus calls; the drain lets them in, so a
        // change reported twice shows up as a longer list.
        OBTestPump::runUntil([&] { return changes().size() >= count; });
        OBTestPump::drain();
        return changes();
    }

private:
    struct State {
        // The blocks run on the operation queue while the test reads the list.
        std::mutex lock;
        std::vector<int32_t> changes;
    };
    std::shared_ptr<State> _state = std::make_shared<State>();
};

// There is no O_TRUNC and nothing is written, so a new file appears empty and the watcher sees a
// creation without a write.
void touch(const std::string& path) { ::close(::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644)); }

// One write() to the end: one change for the watcher.
void append(const std::string& path, const char* text) {
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_GT(::write(fd, text, std::strlen(text)), 0);
    ::close(fd);
}

class VXFileWatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = root.path() + "/Sidecars";
        fs::create_directories(folder);
        file = folder + "/annotations.plist";
        queue = OBOperationQueue::make();
        // One operation at a time keeps the changes in the order they were queued.
        queue->setMaxConcurrentOperationCount(1);
        watcher = VXFileWatcher::make();
    }
    OBTemporaryDeviceRoot root;
    std::string folder, file;
    Ref<OBOperationQueue> queue;
    Ref<VXFileWatcher> watcher;
};

}  // namespace

TEST_F(VXFileWatcherTest, CreateWriteAtomicReplaceDeleteAndCreateAgain) {
    Heard heard;
    ASSERT_TRUE(watcher->watchFileAtPath_queue_usingBlock(file, queue.get(), heard.block()));  // the folder, for now
    // The folder's event does wake the group, but lstat still finds no file at the path.
    touch(folder + "/other.txt");  // another file of the folder: nothing
    touch(file);
    EXPECT_EQ(heard.after(1), (std::vector<int32_t>{1}));
    append(file, "one");
    EXPECT_EQ(heard.after(2), (std::vector<int32_t>{1, 3}));
    // Saved as a new file renamed over the old one.
    std::string temporary = folder + "/.annotations.tmp";
    // By now the source is on the file itself, so making and filling the temporary file in the
    // same folder is not heard.
    touch(temporary);
    append(temporary, "two");
    // The old file goes away, but opening the path again succeeds at once, so the change is 3 and
    // not 2 followed by 1.
    fs::rename(temporary, file);
    EXPECT_EQ(heard.after(3), (std::vector<int32_t>{1, 3, 3}));
    append(file, "three");  // the new file is the one watched
    EXPECT_EQ(heard.after(4), (std::vector<int32_t>{1, 3, 3, 3}));
    // Nothing takes the file's place this time, so the group falls back to the folder and reports
    // 2.
    fs::remove(file);
    EXPECT_EQ(heard.after(5), (std::vector<int32_t>{1, 3, 3, 3, 2}));
    // Shows that the fallback to the folder works a second time, after a deletion.
    touch(file);
    EXPECT_EQ(heard.after(6), (std::vector<int32_t>{1, 3, 3, 3, 2, 1}));
}

TEST_F(VXFileWatcherTest, TwoRegistrationsShareOnePathAndEachHearsOnce) {
    touch(file);
    Heard first, second;
    Ref<VXFileWatcherEntry> a = watcher->watchFileAtPath_queue_usingBlock(file, queue.get(), first.block());
    Ref<VXFileWatcherEntry> b = watcher->watchFileAtPath_queue_usingBlock(file, queue.get(), second.block());
    ASSERT_TRUE(a && b);
    // The entry was made without a path; the group filled it in.
    EXPECT_EQ(a->filePath(), file);
    append(file, "x");
    EXPECT_EQ(first.after(1), (std::vector<int32_t>{3}));
    EXPECT_EQ(second.after(1), (std::vector<int32_t>{3}));
    watcher->removeWatcher(a.get());
    append(file, "y");
    // Waiting for the second block first gives the event time to pass, so the unchanged list of
    // the first one below means something.
    EXPECT_EQ(second.after(2), (std::vector<int32_t>{3, 3}));
    EXPECT_EQ(first.changes(), (std::vector<int32_t>{3}));
    watcher->removeWatcher(b.get());
    // Null is accepted and ignored.
    watcher->removeWatcher(nullptr);
    append(file, "z");
    OBTestPump::drain();
    // With the last entry gone the source is gone too, so "z" reaches nobody.
    EXPECT_EQ(second.changes().size(), 2u);
}

TEST_F(VXFileWatcherTest, TheFolderRemovedEndsTheRegistration) {
    Heard heard;
    ASSERT_TRUE(watcher->watchFileAtPath_queue_usingBlock(file, queue.get(), heard.block()));
    // Neither the file nor its folder can be opened afterwards, which leads to 4 instead of 2: the
    // file did not exist before either.
    fs::remove_all(folder);
    EXPECT_EQ(heard.after(1), (std::vector<int32_t>{4}));
    // A path inside a missing folder cannot be watched.
    EXPECT_FALSE(watcher->watchFileAtPath_queue_usingBlock(folder + "/annotations.plist", queue.get(), heard.block()));
}

TEST_F(VXFileWatcherTest, ReleasingTheWatcherEndsEveryRegistration) {
    touch(file);
    Heard onFile, onMissing;
    ASSERT_TRUE(watcher->watchFileAtPath_queue_usingBlock(file, queue.get(), onFile.block()));
    // One registration has its source on a file and the other on the folder, so both states are
    // ended by the release.
    ASSERT_TRUE(watcher->watchFileAtPath_queue_usingBlock(folder + "/later.plist", queue.get(), onMissing.block()));
    // The destructor posts its block to the watcher's queue, hence the waits below.
    watcher = nullptr;
    EXPECT_EQ(onFile.after(1), (std::vector<int32_t>{4}));
    EXPECT_EQ(onMissing.after(1), (std::vector<int32_t>{4}));
    // A source left running would add a 3 to the list.
    append(file, "after");
    OBTestPump::drain();
    EXPECT_EQ(onFile.changes().size(), 1u);
}

TEST_F(VXFileWatcherTest, MissingArgumentsAreReported) {
    OBAssertionCapture capture;
    Heard heard;
    EXPECT_FALSE(watcher->watchFileAtPath_queue_usingBlock("", queue.get(), heard.block()));
    EXPECT_FALSE(watcher->watchFileAtPath_queue_usingBlock(file, nullptr, heard.block()));
    // nullptr becomes an empty std::function, which the watcher tests with !block.
    EXPECT_FALSE(watcher->watchFileAtPath_queue_usingBlock(file, queue.get(), nullptr));
    ASSERT_EQ(capture.reports().size(), 3u);
    // Index 1 is the second call, the one with a path but no queue.
    EXPECT_NE(capture.reports()[1].message.find("queue != nil"), std::string::npos);
}
