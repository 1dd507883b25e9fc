/*
 * Puts real files, pipes, signals and timers behind dispatch sources and checks what their
 * handlers hear, on which queue and after which calls. Handlers may run on other threads, so a
 * test causes an event, lets OBTestPump run until a condition holds, then looks at locked or
 * atomic state. The fixture's watch() opens a path, makes a file source and leaves the closing of
 * the descriptor to the cancel handler. What handlers touch must outlive them: it sits in the
 * fixture, or the test waits before its locals go.
 */
#include "platform/dispatch/OBDispatchSource.h"

#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/dispatch/OBTestPump.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// All seven bits of the header, so the source's mask hides nothing from these tests.
constexpr unsigned long kWatched = OBDispatchVnodeDelete | OBDispatchVnodeWrite | OBDispatchVnodeExtend |
                                   OBDispatchVnodeAttrib | OBDispatchVnodeLink | OBDispatchVnodeRename |
                                   OBDispatchVnodeRevoke;

// Collects the bit sets a file source delivers, one entry per delivery.
struct Deliveries {
    // add() runs on a source's queue while the test thread reads, hence the lock and the copy that
    // get() returns.
    std::mutex lock;
    std::vector<unsigned long> sets;
    void add(unsigned long bits) {
        std::lock_guard g(lock);
        sets.push_back(bits);
    }
    // Ors the deliveries together, for tests that ask whether a bit came at all and not in how
    // many runs.
    unsigned long all() {
        std::lock_guard g(lock);
        unsigned long out = 0;
        for (auto b : sets) out |= b;
        return out;
    }
    std::vector<unsigned long> get() {
        std::lock_guard g(lock);
        return sets;
    }
    void clear() {
        std::lock_guard g(lock);
        sets.clear();
    }
};

class TempDir {
public:
    TempDir() {
        // A writable array, since mkdtemp puts the final name over the X's.
        char pattern[] = "/tmp/vyn-dispatch-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~TempDir() { fs::remove_all(path); }
    fs::path path;
};

// Creates the file if it is missing. The unnamed stream ends with the statement, so the text is
// written and the file closed on return.
void append(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::app) << text;
}

class SourceTest : public ::testing::Test {
protected:
    void SetUp() override { OBTestPump::drain(); }
    void TearDown() override { OBTestPump::drain(); }

    // A source on the path, opened for events only and without following a final link.
    Ref<OBDispatchSource> watch(const fs::path& p, Deliveries& d, std::atomic<bool>* closed = nullptr) {
        // An O_PATH descriptor cannot read or write, but it holds the inode, which is enough for
        // fstat and for the /proc link the watch is made through.
        int fd = open(p.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        EXPECT_GE(fd, 0);
        auto s = obDispatchSourceCreate(OBDispatchSourceType::Vnode, uintptr_t(fd), kWatched, queue.get());
        EXPECT_TRUE(s);
        // The handler captures a plain pointer, because a Ref would make the source hold itself
        // through its own handler. It is valid during a run, as the queued block holds a Ref.
        OBDispatchSource* raw = s.get();
        s->setEventHandler([raw, &d] { d.add(raw->data()); });
        s->setCancelHandler([fd, closed] {
            close(fd);
            // Set after the close, so a test that sees it knows the descriptor is gone.
            if (closed) *closed = true;
        });
        s->resume();
        return s;
    }

    // Looks at what came since the last clear(), in whichever delivery.
    bool waitFor(Deliveries& d, unsigned long bit) {
        return OBTestPump::runUntil([&] { return (d.all() & bit) != 0; });
    }

    Ref<OBDispatchQueue> queue = obDispatchQueueCreate("com.orivane.test.files");
    // Handlers may still be on their way when a test body returns: what they touch lives in the fixture.
    Deliveries d, merged, probe;
    std::atomic<bool> closed{false};
};

}  // namespace

TEST_F(SourceTest, FileEventsForWriteRenameAndDelete) {
    TempDir dir;
    fs::path file = dir.path / "sidecar.plist";
    // The file must exist first, since watch() opens without O_CREAT.
    append(file, "one");
    auto source = watch(file, d, &closed);

    // Grows the file from 3 to 6 bytes, so the source adds Extend to Write.
    append(file, "two");
    ASSERT_TRUE(waitFor(d, OBDispatchVnodeWrite));
    EXPECT_TRUE(d.all() & OBDispatchVnodeExtend) << "appending extends the file";
    EXPECT_FALSE(d.all() & (OBDispatchVnodeDelete | OBDispatchVnodeRename));

    // Emptied so that the next wait is not met by bits of the step before.
    d.clear();
    fs::rename(file, dir.path / "moved.plist");
    ASSERT_TRUE(waitFor(d, OBDispatchVnodeRename));
    EXPECT_FALSE(d.all() & OBDispatchVnodeDelete) << "a rename is not a delete";

    d.clear();
    append(dir.path / "moved.plist", "three");  // the source follows the file, not the name
    ASSERT_TRUE(waitFor(d, OBDispatchVnodeWrite));

    d.clear();
    // The descriptor still holds the inode, so the removal is recognised by a link count of 0.
    fs::remove(dir.path / "moved.plist");
    ASSERT_TRUE(waitFor(d, OBDispatchVnodeDelete));

    source->cancel();
    EXPECT_TRUE(OBTestPump::runUntil([&] { return closed.load(); })) << "the cancel handler closes the descriptor";
}

TEST_F(SourceTest, SavingOverTheFileReportsItsDeleteAndEventsMergeIntoOneDelivery) {
    TempDir dir;
    fs::path file = dir.path / "book.plist";
    append(file, "old");
    auto source = watch(file, d);

    // An atomic save: a new file renamed over the watched one.
    append(dir.path / "book.plist.tmp", "new");
    // The rename takes the old inode's last name away. The source follows that inode and not the
    // name, so it hears a delete.
    fs::rename(dir.path / "book.plist.tmp", file);
    ASSERT_TRUE(waitFor(d, OBDispatchVnodeDelete));
    source->cancel();

    // With the queue held up, a write and a delete reach the handler as one bit set.
    fs::path other = dir.path / "other";
    append(other, "x");
    auto second = watch(other, merged);
    // A second source on another queue, registered later, hears each event just after the first.
    auto probeQueue = obDispatchQueueCreate("com.orivane.test.probe");
    // watch() uses the fixture's `queue`, so the probe's queue is swapped in for one call and then
    // back.
    std::swap(queue, probeQueue);
    auto third = watch(other, probe);
    std::swap(queue, probeQueue);
    // Only the queue is held, not the source: one run is queued and waits there while later events
    // merge into `pending`.
    obDispatchSuspend(queue.get());
    append(other, "y");
    fs::remove(other);
    // Both sources share one kernel watch and are served in the order they were added, so once the
    // probe has heard the delete, the held-up source has merged it too.
    ASSERT_TRUE(waitFor(probe, OBDispatchVnodeDelete));
    obDispatchResume(queue.get());
    ASSERT_TRUE(waitFor(merged, OBDispatchVnodeDelete));
    third->cancel();
    auto sets = merged.get();
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0] & (OBDispatchVnodeWrite | OBDispatchVnodeDelete), OBDispatchVnodeWrite | OBDispatchVnodeDelete);
    second->cancel();
}

TEST_F(SourceTest, FolderSourcesSeeTheirContentsChangeAndTheirOwnRemoval) {
    TempDir dir;
    fs::path folder = dir.path / "Books";
    fs::create_directory(folder);
    auto source = watch(folder, d);
    append(folder / "a.epub", "x");
    // The new entry comes as IN_CREATE on the folder's own watch and is reported as Write.
    ASSERT_TRUE(waitFor(d, OBDispatchVnodeWrite));
    // The folder must be empty, since fs::remove does not remove contents.
    fs::remove(folder / "a.epub");
    d.clear();
    // Heard through the watch on the parent: the source then finds its folder without links and
    // delivers the delete.
    fs::remove(folder);
    ASSERT_TRUE(waitFor(d, OBDispatchVnodeDelete)) << "a removed folder reports its delete while still open";
    source->cancel();
}

TEST_F(SourceTest, WatchingAClosedDescriptorFails) {
    // Leaves a number that was a descriptor a moment ago, which make() turns down at its F_GETFD
    // check.
    int fd = open("/", O_PATH);
    close(fd);
    EXPECT_FALSE(obDispatchSourceCreate(OBDispatchSourceType::Vnode, uintptr_t(fd), kWatched, queue.get()));
    EXPECT_FALSE(obDispatchSourceCreate(OBDispatchSourceType::Read, uintptr_t(fd), 0, queue.get()));
}

TEST_F(SourceTest, SignalSourceDeliversSigtermToItsQueue) {
    auto q = obDispatchQueueCreate("com.orivane.test.signals");
    auto source = obDispatchSourceCreate(OBDispatchSourceType::Signal, SIGTERM, 0, q.get());
    ASSERT_TRUE(source);
    std::atomic<unsigned long> count{0};
    std::atomic<bool> onQueue{false}, cancelled{false};
    OBDispatchSource* raw = source.get();
    source->setEventHandler([&, raw, q = q.get()] {
        onQueue = OBDispatchQueue::current() == q;
        count += raw->data();
    });
    source->setCancelHandler([&] { cancelled = true; });
    // Must come before the kill: activation sets up the catching of the signal, and without it
    // SIGTERM would by default end the test process.
    source->resume();
    ASSERT_EQ(kill(getpid(), SIGTERM), 0);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return count.load() >= 1; }));
    EXPECT_TRUE(onQueue);
    source->cancel();
    // The handlers capture locals by reference, so the test waits for the cancel handler before it
    // returns.
    EXPECT_TRUE(OBTestPump::runUntil([&] { return cancelled.load(); }));
}

TEST_F(SourceTest, ReadSourceReportsBytesAvailableUntilRead) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    auto source = obDispatchSourceCreate(OBDispatchSourceType::Read, uintptr_t(fds[0]), 0, queue.get());
    ASSERT_TRUE(source);
    std::atomic<unsigned long> seen{0};
    std::string got;
    OBDispatchSource* raw = source.get();
    int readFd = fds[0];
    source->setEventHandler([&seen, &got, raw, readFd] {
        // Asked before the read, as data() counts the bytes still in the pipe, 5 for "hello".
        seen = raw->data();
        char buf[64];
        ssize_t n = read(readFd, buf, sizeof buf);
        if (n > 0) got.append(buf, size_t(n));
    });
    int readEnd = fds[0];
    source->setCancelHandler([readEnd] { close(readEnd); });
    source->resume();
    ASSERT_EQ(write(fds[1], "hello", 5), 5);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return seen.load() != 0; }));
    EXPECT_EQ(seen, 5u);
    EXPECT_TRUE(OBTestPump::runUntil([&] {
        std::string copy;
        // `got` has no lock of its own, so it is copied by a block on the handler's queue. `seen`
        // is set before the text is appended, hence this second wait.
        obDispatchSync(queue.get(), [&] { copy = got; });
        return copy == "hello";
    }));
    source->cancel();
    OBTestPump::drain();
    close(fds[1]);
}

// A descriptor's handler may run on the thread that saw the event when its queue is idle: it
// still runs as the queue's own, one block of the queue at a time, whether the queue is idle or busy.
TEST_F(SourceTest, ReadSourceHandlersRunAsTheirQueueAndNeverBesideItsBlocks) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    static int key;
    int value = 0;
    obDispatchQueueSetSpecific(queue.get(), &key, &value);
    auto source = obDispatchSourceCreate(OBDispatchSourceType::Read, uintptr_t(fds[0]), 0, queue.get());
    ASSERT_TRUE(source);
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false}, elsewhere{false};
    std::atomic<size_t> bytes{0}, blocks{0};
    auto enter = [&] {
        // A count above 1 means that two bodies were running at the same time.
        if (++inside > 1) overlapped = true;
        if (OBDispatchQueue::current() != queue.get() || obDispatchGetSpecific(&key) != &value) elsewhere = true;
    };
    int readFd = fds[0];
    source->setEventHandler([&, readFd] {
        enter();
        char buf[256];
        ssize_t n = read(readFd, buf, sizeof buf);
        if (n > 0) bytes += size_t(n);
        --inside;
    });
    source->setCancelHandler([readFd] { close(readFd); });
    source->resume();
    const size_t rounds = 200;
    for (size_t i = 0; i < rounds; ++i) {
        ASSERT_EQ(write(fds[1], "x", 1), 1);
        // A block follows each byte, so the handler can find the queue idle at one time and busy
        // at another.
        obDispatchAsync(queue.get(), [&] {
            enter();
            ++blocks;
            --inside;
        });
    }
    // Bytes are counted and not handler runs, since one run may read several writes at once.
    EXPECT_TRUE(OBTestPump::runUntil([&] { return bytes == rounds && blocks == rounds; }));
    EXPECT_FALSE(overlapped);
    EXPECT_FALSE(elsewhere);
    source->cancel();
    OBTestPump::drain();
    close(fds[1]);
    // `value` is a local while the queue belongs to the fixture, so its address is taken off
    // before the test returns.
    obDispatchQueueSetSpecific(queue.get(), &key, nullptr);
}

// Handlers run on the thread that saw their descriptor ready: while some wait for each other,
// the reactor keeps a thread waiting for the next descriptor, so every one of them starts.
TEST_F(SourceTest, DescriptorHandlersThatWaitLeaveTheOtherDescriptorsServed) {
    constexpr int Count = 6;
    struct Watched {
        int fds[2] = {-1, -1};
        Ref<OBDispatchQueue> queue;
        Ref<OBDispatchSource> source;
    };
    std::vector<Watched> watched(Count);
    std::atomic<int> started{0}, finished{0};
    auto everyoneStarted = OBDispatchSemaphore::make(0);
    for (auto& w : watched) {
        ASSERT_EQ(pipe2(w.fds, O_CLOEXEC | O_NONBLOCK), 0);
        // A queue for each, so that a waiting handler does not hold up the others through a shared
        // one.
        w.queue = obDispatchQueueCreate("com.orivane.test.waiting");
        w.source = obDispatchSourceCreate(OBDispatchSourceType::Read, uintptr_t(w.fds[0]), 0, w.queue.get());
        ASSERT_TRUE(w.source);
        int fd = w.fds[0];
        w.source->setEventHandler([&, fd] {
            char byte;
            if (read(fd, &byte, 1) != 1) return;
            // Exactly one handler sees 6, and it signals six times, once for each waiter, itself
            // included. If a waiting handler kept the other descriptors from being served,
            // `started` would not get there.
            if (++started == Count)
                for (int i = 0; i < Count; ++i) everyoneStarted->signal();
            everyoneStarted->wait(OBDispatchTimeForever);
            ++finished;
        });
        w.source->setCancelHandler([fd] { close(fd); });
        w.source->resume();
    }
    for (auto& w : watched) ASSERT_EQ(write(w.fds[1], "x", 1), 1);
    EXPECT_TRUE(OBTestPump::runUntil([&] { return finished == Count; })) << started << " of " << Count << " started";
    for (int i = 0; i < Count; ++i) everyoneStarted->signal();  // lets any waiting handler go, should the test fail
    // Handlers use locals by reference, so those that started must finish before the test returns.
    EXPECT_TRUE(OBTestPump::runUntil([&] { return finished == started; }));
    for (auto& w : watched) {
        w.source->cancel();
        close(w.fds[1]);
    }
}

TEST_F(SourceTest, ASuspendedDescriptorSourceHearsWhatCameOnlyOnceResumed) {
    int fds[2];
    // The handler reads in a loop until nothing is left, so the pipe must be non-blocking or the
    // last read would hang the queue.
    ASSERT_EQ(pipe2(fds, O_CLOEXEC | O_NONBLOCK), 0);
    auto source = obDispatchSourceCreate(OBDispatchSourceType::Read, uintptr_t(fds[0]), 0, queue.get());
    ASSERT_TRUE(source);
    std::atomic<int> handled{0};
    int readFd = fds[0];
    source->setEventHandler([&handled, readFd] {
        char buf[16];
        while (read(readFd, buf, sizeof buf) > 0) ++handled;
    });
    source->setCancelHandler([readFd] { close(readFd); });
    source->resume();
    // In round 1, for example, `handled` stays at 1 while suspended and reaches 2 after resume().
    // The byte waits in the pipe meanwhile: suspend() disarms the descriptor, and resume() arms it
    // again and finds it readable.
    for (int round = 0; round < 3; ++round) {
        source->suspend();
        ASSERT_EQ(write(fds[1], "x", 1), 1);
        OBTestPump::drain();
        EXPECT_EQ(handled, round) << "a suspended source runs no handler";
        source->resume();
        EXPECT_TRUE(OBTestPump::runUntil([&] { return handled == round + 1; })) << "round " << round;
    }
    source->cancel();
    OBTestPump::drain();
    close(fds[1]);
}

TEST_F(SourceTest, ARegularFileIsAlwaysReadable) {
    TempDir dir;
    append(dir.path / "notes.txt", "text");
    int fd = open((dir.path / "notes.txt").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    auto source = obDispatchSourceCreate(OBDispatchSourceType::Read, uintptr_t(fd), 0, queue.get());
    ASSERT_TRUE(source);
    std::atomic<unsigned long> readable{0};
    OBDispatchSource* raw = source.get();
    source->setEventHandler([&readable, raw] {
        readable = raw->data();
        // The descriptor is armed again after a handler only if the source is not suspended.
        // Without this, a file that is always readable would call the handler over and over.
        raw->suspend();  // once is enough
    });
    source->setCancelHandler([fd] { close(fd); });
    source->resume();
    EXPECT_TRUE(OBTestPump::runUntil([&] { return readable != 0; }));
    // Nothing has been read, so all 4 bytes of "text" are still available.
    EXPECT_EQ(readable, 4u);
    source->resume();
    source->cancel();
    OBTestPump::drain();
}

TEST_F(SourceTest, TimerAndDataSourcesMergeWhatCameBeforeTheHandler) {
    OBManualClockScope clock;
    auto timer = obDispatchSourceCreate(OBDispatchSourceType::Timer, 0, 0, queue.get());
    std::atomic<unsigned long> firings{0};
    OBDispatchSource* raw = timer.get();
    // Adds up data() instead of counting runs, so firings merged into one run still count in full.
    timer->setEventHandler([&, raw] { firings += raw->data(); });
    // First due at 1 s and then each second, so 3.5 s of manual time hold the firings at 1, 2 and
    // 3.
    timer->setTimer(obDispatchTime(OBDispatchTimeNow, OBNanosecondsPerSecond), OBNanosecondsPerSecond, 0);
    timer->resume();
    OBTestPump::runFor(3.5);
    EXPECT_EQ(firings, 3u);
    timer->cancel();
    OBTestPump::runFor(5);
    EXPECT_EQ(firings, 3u);

    auto data = obDispatchSourceCreate(OBDispatchSourceType::DataAdd, 0, 0, queue.get());
    std::vector<unsigned long> handled;
    OBDispatchSource* d = data.get();
    data->setEventHandler([&, d] { handled.push_back(d->data()); });
    data->resume();
    // With the queue held, the first merge queues a run and the second only adds to `pending`, so
    // a single run reads 2 + 3 = 5.
    obDispatchSuspend(queue.get());
    data->mergeData(2);
    data->mergeData(3);
    obDispatchResume(queue.get());
    OBTestPump::drain();
    EXPECT_EQ(handled, (std::vector<unsigned long>{5}));
    data->cancel();
}
