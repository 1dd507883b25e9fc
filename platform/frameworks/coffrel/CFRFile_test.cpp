/*
 * Runs files through the encrypted stream and back in a temporary device root. SetUp gives each
 * test a new backup key bag; write() makes the plain file, encrypt() reads the whole stream and
 * its wrapped key, and restore() feeds it back in pieces and answers the finishing write. The
 * cases cover sizes around a block boundary, damaged streams, the device lock, failed opens and a
 * foreign key bag. TearDown unlocks the device again so that one test's lock does not reach the
 * next.
 */
#include "platform/frameworks/coffrel/CFRFile.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/frameworks/coffrel/CFRDevice.h"
#include "platform/frameworks/coffrel/CFRStatus.h"
#include "platform/system/PSDataProtection.h"
#include "platform/system/PSLockState.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

class CFRFileTest : public testing::Test {
protected:
    void SetUp() override {
        PSNotifyCenter::setUsesInProcessHub(true);
        OBData secret = OBData::fromString("pw");
        ASSERT_EQ(CFRKeyBagCreateBackup(&secret, &bag), kCFRSuccess);
    }
    void TearDown() override {
        PSLockState::set(PSDeviceLockStateUnlocked);
        PSNotifyCenter::setUsesInProcessHub(false);
    }

    std::string path(const char* name) const { return root.path() + "/" + name; }

    std::string write(const char* name, const OBData& contents, int protectionClass = 0) const {
        std::string p = path(name);
        EXPECT_TRUE(contents.writeToFile_atomically(p, false));
        // Class 0 means the file keeps the class it was created with.
        if (protectionClass) {
            int fd = ::open(p.c_str(), O_RDONLY);
            PSDataProtection::setClass(fd, protectionClass);
            ::close(fd);
        }
        return p;
    }

    // The whole encrypted stream, read in the given piece size.
    OBData encrypt(const std::string& p, size_t piece, OBData* wrappedKey) {
        Ref<CFRFile> file;
        EXPECT_EQ(CFRFileOpenForBackup(p, &file), kCFRSuccess);
        if (!file) return {};
        OBData out;
        std::vector<uint8_t> buffer(piece);
        ssize_t n;
        while ((n = CFRFileRead(file.get(), buffer.data(), piece)) > 0) out.append(buffer.data(), size_t(n));
        // 0 is the end of the stream; a -1 would have left the loop too.
        EXPECT_EQ(n, 0);
        EXPECT_EQ(CFRFileCopyWrappedKey(file.get(), bag.get(), wrappedKey), kCFRSuccess);
        EXPECT_EQ(CFRFileValidateWrappedKey(file.get(), bag.get(), *wrappedKey), kCFRSuccess);
        EXPECT_EQ(CFRFileClose(file.get()), kCFRSuccess);
        return out;
    }

    // Writes the stream in pieces of the given size; answers the finishing write's result.
    ssize_t restore(const std::string& p, const OBData& stream, size_t piece, const OBData& wrappedKey) {
        Ref<CFRFile> file;
        EXPECT_EQ(CFRFileCreateForRestore(p, bag.get(), wrappedKey, &file), kCFRSuccess);
        if (!file) return -1;
        for (size_t at = 0; at < stream.length(); at += piece) {
            size_t n = std::min(piece, stream.length() - at);
            EXPECT_EQ(CFRFileWrite(file.get(), stream.bytes() + at, n), ssize_t(n));
        }
        ssize_t finished = CFRFileWrite(file.get(), nullptr, 0);
        // A test reads errno after a failed finish, so this close must succeed without disturbing
        // it.
        EXPECT_EQ(CFRFileClose(file.get()), kCFRSuccess);
        return finished;
    }

    OBTemporaryDeviceRoot root;
    Ref<CFRKeyBag> bag;
};

OBData pattern(size_t length) {
    OBData d{std::vector<uint8_t>(length)};
    // 31 is odd, so the low byte repeats only after 256 steps, and a lost or swapped block shows.
    for (size_t i = 0; i < length; ++i) d.mutableBytes()[i] = uint8_t(i * 31 + 7);
    return d;
}

}  // namespace

TEST_F(CFRFileTest, ContentsComeBackWholeAtEverySize) {
    // Empty, a single byte, both sides of a block boundary, and a size that spans many 64 KiB
    // reads and ends inside a block.
    const size_t sizes[] = {0, 1, 15, 16, 17, 1024 * 1024 + 3};
    for (size_t size : sizes) {
        OBData plain = pattern(size);
        std::string in = write("in", plain, 3);
        OBData key;
        OBData stream = encrypt(in, size > 1000 ? 4096 : 16, &key);
        // The IV, then the padded contents: 15 bytes give 16 + 16 = 32, while 16 bytes need a
        // padding block of their own and give 16 + 32 = 48.
        EXPECT_EQ(stream.length(), 16 + (size / 16 + 1) * 16) << size;
        if (size >= 16) {
            EXPECT_EQ(stream.view().find(plain.view().substr(0, 16)), std::string_view::npos);
        }
        std::string out = path("out");
        // Pieces of 7 split the IV and the cipher blocks at uneven places.
        EXPECT_EQ(restore(out, stream, 7, key), 0) << size;
        EXPECT_EQ(OBData::dataWithContentsOfFile(out), plain) << size;
        int fd = ::open(out.c_str(), O_RDONLY);
        EXPECT_EQ(PSDataProtection::getClass(fd), 3);
        ::close(fd);
    }
}

TEST_F(CFRFileTest, CutOrDamagedStreamFailsTheFinish) {
    OBData key;
    OBData stream = encrypt(write("in", pattern(40)), 16, &key);
    // 40 bytes are padded with 8 to make 48, and the IV brings the stream to 64.
    ASSERT_EQ(stream.length(), 64u);
    // Flipping the block before the last flips the same bit of the last plaintext block, so the
    // padding byte 0x08 becomes 0x52 every time; damaging the last block itself leaves valid
    // padding about one run in 256.
    OBData badPadding = stream;
    badPadding.mutableBytes()[stream.length() - 17] ^= 0x5A;
    struct Case { const char* name; OBData data; };
    // The cut at 48 ends on a whole block, but its last plain byte is content, 31 * 31 + 7 = 968,
    // kept as 200, which is too large for a padding length. The cut at 60 leaves 12 bytes of an
    // unfinished block.
    const Case cases[] = {
        {"no bytes", OBData()},
        {"IV only", stream.subdata(0, 16)},
        {"a block short", stream.subdata(0, 48)},
        {"inside a block", stream.subdata(0, 60)},
        {"bad padding", badPadding},
    };
    for (const Case& c : cases) {
        errno = 0;
        EXPECT_EQ(restore(path("out"), c.data, 16, key), -1) << c.name;
        EXPECT_EQ(errno, EBADMSG) << c.name;
    }
}

TEST_F(CFRFileTest, ClassAFilesAreOutOfReachWhileLocked) {
    std::string in = write("secret", pattern(10), 1);
    ASSERT_TRUE(PSLockState::set(PSDeviceLockStateLocked));
    EXPECT_EQ(CFRGetDeviceLockState(nullptr), 1);
    Ref<CFRFile> file;
    EXPECT_EQ(CFRFileOpenForBackup(in, &file), kCFRErrorDeviceLocked);
    // Class 3 opens while the device is locked, which shows that the refusal above depends on the
    // class.
    std::string other = write("plain", pattern(10), 3);
    EXPECT_EQ(CFRFileOpenForBackup(other, &file), kCFRSuccess);
    PSLockState::set(PSDeviceLockStateUnlocked);
    EXPECT_EQ(CFRGetDeviceLockState(nullptr), 0);
    EXPECT_EQ(CFRDeviceUnlockedSinceBoot(), 1);
}

TEST_F(CFRFileTest, OpenFailuresAnswerErrno) {
    Ref<CFRFile> file;
    EXPECT_EQ(CFRFileOpenForBackup(path("missing"), &file), kCFRErrorErrno);
    EXPECT_EQ(errno, ENOENT);
    std::string target = write("target", pattern(3));
    ASSERT_EQ(::symlink(target.c_str(), path("link").c_str()), 0);
    // The target exists, but O_NOFOLLOW refuses a link as the final component with ELOOP.
    EXPECT_EQ(CFRFileOpenForBackup(path("link"), &file), kCFRErrorErrno);
    EXPECT_EQ(errno, ELOOP);
}

TEST_F(CFRFileTest, AnotherBagCannotRestoreTheFile) {
    OBData key;
    OBData stream = encrypt(write("in", pattern(5)), 16, &key);
    // The same secret does not help: class keys are drawn at random for each new bag.
    OBData secret = OBData::fromString("pw");
    Ref<CFRKeyBag> other;
    ASSERT_EQ(CFRKeyBagCreateBackup(&secret, &other), kCFRSuccess);
    Ref<CFRFile> file;
    EXPECT_EQ(CFRFileCreateForRestore(path("out"), other.get(), key, &file), kCFRErrorBadSecret);
    EXPECT_NE(::access(path("out").c_str(), F_OK), 0) << "nothing is created for a key that does not open";
}
