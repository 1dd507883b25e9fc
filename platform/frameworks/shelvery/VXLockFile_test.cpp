/*
 * Tests the lock between processes and between objects of one process. The shelvery-lock-peer
 * helper is the other process: "try" reports once whether the lock was free, and "hold" keeps it
 * until the process is ended.
 */
#include "VXLockFile.h"

#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"

#include <gtest/gtest.h>

namespace {

std::string peer() { return std::string(VYN_HELPERS_DIR) + "/shelvery-lock-peer"; }

std::string tryInPeer(const std::string& path, bool exclusive) {
    auto result = OBTestProcess::run({peer(), "try", path, exclusive ? "ex" : "sh"});
    return result.output;
}

}  // namespace

TEST(VXLockFile, OtherProcessesSeeExclusiveExcludeAllAndSharedAdmitShared) {
    OBTemporaryDeviceRoot root;
    const std::string path = root.path() + "/Books/Sync/MelodexSync.lock";
    struct Case { bool heldExclusive; bool peerExclusive; const char* peerSees; };
    // Of the four pairings only shared with shared may succeed; an exclusive lock on either side
    // makes the peer busy.
    const Case cases[] = {{true, true, "busy\n"}, {true, false, "busy\n"}, {false, false, "locked\n"}, {false, true, "busy\n"}};
    for (const auto& c : cases) {
        auto lock = VXLockFile::makeWithPath(path);
        ASSERT_TRUE(lock->tryLock(c.heldExclusive));
        EXPECT_EQ(tryInPeer(path, c.peerExclusive), c.peerSees) << c.heldExclusive << c.peerExclusive;
        lock->unlock();
    }
    // The lock file still exists after the loop, but its presence alone must not count as locked.
    EXPECT_EQ(tryInPeer(path, true), "locked\n");
}

TEST(VXLockFile, ALockHeldElsewhereIsRefusedAtOnceUntilLetGo) {
    OBTemporaryDeviceRoot root;
    const std::string path = root.path() + "/lock";
    {
        OBTestProcess holder({peer(), "hold", path, "ex"});
        // Reading "held" first ensures that the peer has the lock before this process tries.
        ASSERT_EQ(holder.readLine(), "held");
        auto lock = VXLockFile::makeWithPath(path);
        EXPECT_FALSE(lock->tryLock(false));
        EXPECT_FALSE(lock->tryLock(true));
        lock->unlock();  // after a failed try: harmless
        EXPECT_FALSE(lock->isLocked());
    }
    // The holder's process has ended with the block, and the system drops a process's locks when
    // its descriptors close.
    auto lock = VXLockFile::makeWithPath(path);
    EXPECT_TRUE(lock->tryLock(true));
}

TEST(VXLockFile, ObjectsInOneProcessExcludeEachOther) {
    OBTemporaryDeviceRoot root;
    auto first = VXLockFile::MelodexSyncLockFile();
    auto second = VXLockFile::MelodexSyncLockFile();
    EXPECT_EQ(VXLockFile::MelodexSyncLockFilePath(), "/var/mobile/Media/Books/Sync/MelodexSync.lock");
    ASSERT_TRUE(first->tryLock(true));
    EXPECT_FALSE(first->tryLock(true));  // not re-entrant
    EXPECT_FALSE(second->tryLock(false));
    first->unlock();
    EXPECT_TRUE(second->tryLock(false));
    EXPECT_TRUE(first->tryLock(false));  // shared beside shared
    // A third shared holder, from another process, joins the two here.
    EXPECT_EQ(tryInPeer(second->path(), false), "locked\n");
}
