/*
 * Exercises encrypted backup and restore against files under a temporary device root. The fixture
 * makes a key bag, and its helpers chain together: put writes a plain file, backup turns it into a
 * stream and a wrapped key, and restore feeds both back through a new handle. backup and restore
 * use the fixture's current key bag, so a test that needs another one replaces that member first.
 * Other tests cover cut and damaged streams, the device lock, the protection class rules and what
 * reaches the log.
 */
#include "arkivo/files/RKEncryptedFileHandle.h"

#include "arkivo/files/RKBasicFileHandle.h"
#include "arkivo/files/RKKeyBag.h"
#include "arkivo/files/RKProtectionClass.h"
#include "arkivo/files/RKProtectionClassFileHandleFactory.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBError.h"
#include "platform/core/OBLog.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/system/PSLockState.h"
#include "platform/system/PSNotifyCenter.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <fcntl.h>

namespace {

// Gives 3, 10, 17 and so on, modulo 256. As 7 is odd, the values repeat only after 256 bytes, so a
// 16-byte block lost or swapped with a near neighbour changes the contents.
OBData pattern(size_t length) {
    OBData d{std::vector<uint8_t>(length)};
    for (size_t i = 0; i < length; ++i) d.mutableBytes()[i] = uint8_t(i * 7 + 3);
    return d;
}

class RKEncryptedFileHandleTest : public testing::Test {
protected:
    void SetUp() override {
        PSNotifyCenter::setUsesInProcessHub(true);
        root.makeFolder("/var/mobile/enc");
        Ref<OBError> error;
        keybag = RKKeyBag::keybagWithPassword_error(std::string("pw"), &error);
        ASSERT_TRUE(keybag);
    }
    // Unlocks here as well, because a fatal assertion can leave a test while the device is still
    // locked, and the next test would start in that state.
    void TearDown() override {
        PSLockState::set(PSDeviceLockStateUnlocked);
        PSNotifyCenter::setUsesInProcessHub(false);
    }

    // Returns the device path and not the mapped one, because the handles do their own mapping. A
    // protectionClass of 0 means that no class is set on the file.
    std::string put(const char* name, const OBData& contents, int protectionClass = 0) {
        std::string path = std::string("/var/mobile/enc/") + name;
        EXPECT_TRUE(contents.writeToFile_atomically(RKFileSystemRepresentation(path), false));
        if (protectionClass) {
            EXPECT_TRUE(RKProtectionClass::setWithPath_value_error(path, protectionClass, nullptr));
        }
        return path;
    }

    // The encrypted stream as a backup reads it, 4096 bytes at a time, with its wrapped key.
    OBData backup(const std::string& path, OBData* key) {
        Ref<OBError> error;
        auto h = RKEncryptedFileHandle::encryptedFileHandleForBackupWithPath_keybag_error(path, keybag.get(), &error);
        EXPECT_TRUE(h);
        if (!h) return {};
        OBData out;
        uint8_t buffer[4096];
        int64_t n;
        while ((n = h->readWithBytes_length_error(buffer, sizeof buffer, &error)) > 0) out.append(buffer, size_t(n));
        // The loop ends on 0 and on -1 alike; only this check tells the end of the stream from a
        // failed read.
        EXPECT_EQ(n, 0);
        *key = h->encryptionKeyWithError(&error).value_or(OBData());
        // Both key calls need the library file, so they have to come before the close.
        EXPECT_TRUE(h->validateEncryptionKey_error(*key, &error));
        EXPECT_TRUE(h->closeWithError(&error));
        return out;
    }

    Ref<RKEncryptedFileHandle> restoreHandle(const std::string& path, const OBData& key) {
        Ref<OBError> error;
        auto h = RKEncryptedFileHandle::encryptedFileHandleForRestoreWithPath_keybag_key_error(path, keybag.get(), &key,
                                                                                              &error);
        EXPECT_TRUE(h) << (error ? error->description() : "");
        return h;
    }

    // Offers the stream in pieces of `piece` bytes, offering again what a write did not take.
    bool restore(const std::string& path, const OBData& stream, const OBData& key, size_t piece, Ref<OBError>* error) {
        // Each run creates the file anew. On an early return the handle is destroyed without
        // closeWithError, so its destructor closes the library file.
        auto h = restoreHandle(path, key);
        if (!h) return false;
        for (size_t at = 0; at < stream.length();) {
            size_t n = std::min(piece, stream.length() - at);
            int64_t taken = h->writeWithBytes_length_error(stream.bytes() + at, n, error);
            // A count of 0 is treated as failure too, since the loop would otherwise offer the
            // same bytes forever.
            if (taken <= 0) return false;
            at += size_t(taken);
        }
        return h->closeWithError(error);
    }

    OBTemporaryDeviceRoot root;
    Ref<RKKeyBag> keybag;
};

}  // namespace

TEST_F(RKEncryptedFileHandleTest, ContentsSurviveEncryptionAtEverySizeWithShortRestoreWrites) {
    // The sizes sit around the 16-byte block: empty, one byte, one below, exact and one above,
    // plus a file of more than 1 MB that takes many reads.
    const size_t sizes[] = {0, 1, 15, 16, 17, 1024 * 1024 + 3};
    for (size_t size : sizes) {
        OBData plain = pattern(size);
        OBData key;
        OBData stream = backup(put("in", plain, 3), &key);
        EXPECT_EQ(stream.length() % 16, 0u) << size;
        // Holds for size 0 as well, so even an empty file must give a stream that is not empty.
        EXPECT_GT(stream.length(), size) << size;
        Ref<OBError> error;
        // Pieces of 5 go through the tail buffer: 5, 5 and 5 are pending, then only 1 of the next
        // 5 is taken to fill the block. Pieces of 4096 are whole blocks and leave no tail.
        for (size_t piece : {size_t(5), size_t(4096)}) {
            ASSERT_TRUE(restore("/var/mobile/enc/out", stream, key, piece, &error)) << size << ": " << error->description();
            EXPECT_EQ(OBData::dataWithContentsOfFile(RKFileSystemRepresentation("/var/mobile/enc/out")), plain) << size;
        }
        // restore is never told a class, so the 3 given to the source file has to arrive with the
        // stream and its key.
        EXPECT_EQ(RKProtectionClass::getWithPath_error("/var/mobile/enc/out", nullptr), 3);
    }
}

TEST_F(RKEncryptedFileHandleTest, ReadsMoveWholeBlocks) {
    Ref<OBError> error;
    auto h = RKEncryptedFileHandle::encryptedFileHandleForBackupWithPath_keybag_error(put("in", pattern(200)),
                                                                                     keybag.get(), &error);
    ASSERT_TRUE(h);
    uint8_t buffer[100];
    // One byte less than a block is refused, whatever the real size of the buffer.
    EXPECT_EQ(h->readWithBytes_length_error(buffer, 15, &error), -1);
    EXPECT_EQ(error->code(), 100);
    EXPECT_EQ(error->localizedDescription(), "Buffer for reading from encrypted file too small");
    EXPECT_EQ(h->readWithBytes_length_error(buffer, 100, &error), 96);
    struct stat st;
    ASSERT_TRUE(h->statWithBuffer_error(&st, &error));
    // The size is that of the file itself, 200 bytes, and not the length of the encrypted stream
    // or the 96 bytes read so far.
    EXPECT_EQ(st.st_size, 200);
    OBAssertionCapture capture;
    EXPECT_EQ(h->writeWithBytes_length_error(buffer, 16, &error), -1);
    EXPECT_TRUE(capture.contains("Can't write to backup file"));
    EXPECT_TRUE(h->closeWithError(&error));
}

// Walks the 48-byte stream through each path of the write method: a new tail, a tail that fills up
// with bytes left over, a tail that fills exactly, and a whole block with nothing pending.
TEST_F(RKEncryptedFileHandleTest, RestoreKeepsATailBetweenWrites) {
    OBData key;
    OBData stream = backup(put("in", pattern(20)), &key);  // 48 bytes
    auto h = restoreHandle("/var/mobile/enc/out", key);
    ASSERT_TRUE(h);
    Ref<OBError> error;
    const uint8_t* p = stream.bytes();
    EXPECT_EQ(h->writeWithBytes_length_error(p, 10, &error), 10);
    EXPECT_EQ(h->pendingLength(), 10u);
    // Ten bytes are pending, so only 6 of these 10 fit the block. The next write therefore starts
    // at offset 16 and not at 20.
    EXPECT_EQ(h->writeWithBytes_length_error(p + 10, 10, &error), 6);
    EXPECT_EQ(h->pendingLength(), 0u);
    EXPECT_EQ(h->writeWithBytes_length_error(p + 16, 4, &error), 4);
    EXPECT_EQ(h->writeWithBytes_length_error(p + 20, 12, &error), 12);
    EXPECT_EQ(h->pendingLength(), 0u);
    // Nothing is pending and the length is one block, so this goes straight to the library and
    // completes the 48 bytes.
    EXPECT_EQ(h->writeWithBytes_length_error(p + 32, 16, &error), 16);
    ASSERT_TRUE(h->closeWithError(&error));
    EXPECT_EQ(OBData::dataWithContentsOfFile(RKFileSystemRepresentation("/var/mobile/enc/out")), pattern(20));
}

TEST_F(RKEncryptedFileHandleTest, CutOrDamagedStreamFailsTheClose) {
    OBData key;
    OBData stream = backup(put("in", pattern(40)), &key);  // 64 bytes
    OBData damaged = stream;
    // The last byte of the block before the last: the padding byte takes the same change (8 ^ 0x11 is
    // no padding), while a change in the last block gives random bytes, a valid padding 1 time in 256.
    damaged.mutableBytes()[47] ^= 0x11;
    struct Case { const char* name; OBData data; };
    // 57 bytes are three blocks and 9 more, so the handle's own tail check fails the close. 48
    // bytes leave no tail, so there the failure has to come from the library, as it does for the
    // damaged stream.
    const Case cases[] = {{"inside a block", stream.subdata(0, 57)},
                          {"a block short", stream.subdata(0, 48)},
                          {"bad padding", damaged}};
    for (const Case& c : cases) {
        Ref<OBError> error;
        EXPECT_FALSE(restore("/var/mobile/enc/out", c.data, key, 7, &error)) << c.name;
        ASSERT_TRUE(error) << c.name;
    }
}

// Checks that a library status ends up as a distinct error code: 4 for a file that does not exist,
// 208 for a class 1 file on a locked device and 207 for a key that the key bag cannot unwrap.
TEST_F(RKEncryptedFileHandleTest, OpenFailuresCarryTheLibrarysMeaning) {
    Ref<OBError> error;
    EXPECT_FALSE(RKEncryptedFileHandle::encryptedFileHandleForBackupWithPath_keybag_error("/var/mobile/enc/none",
                                                                                         keybag.get(), &error));
    EXPECT_EQ(error->code(), 4);
    // The pair in brackets is the library's status and the errno saved after the call; 2 is
    // ENOENT.
    EXPECT_EQ(error->localizedDescription(), "Error opening encrypted file for backup (-6/2)");

    std::string secret = put("classA", pattern(3), 1);
    ASSERT_TRUE(PSLockState::set(PSDeviceLockStateLocked));
    EXPECT_FALSE(RKEncryptedFileHandle::encryptedFileHandleForBackupWithPath_keybag_error(secret, keybag.get(), &error));
    EXPECT_EQ(error->code(), 208);
    PSLockState::set(PSDeviceLockStateUnlocked);

    OBData key;
    // Called only for the wrapped key; the stream is not used.
    backup(put("in", pattern(3)), &key);
    // The same password still makes a different key bag, so a key wrapped by the first one must be
    // refused.
    Ref<RKKeyBag> other = RKKeyBag::keybagWithPassword_error(std::string("pw"), &error);
    EXPECT_FALSE(RKEncryptedFileHandle::encryptedFileHandleForRestoreWithPath_keybag_key_error(
        "/var/mobile/enc/out", other.get(), &key, &error));
    EXPECT_EQ(error->code(), 207);
}

TEST_F(RKEncryptedFileHandleTest, FactoryGivesItsClassOrFailsClosed) {
    auto factory = RKProtectionClassFileHandleFactory::factoryWithProtectionClass(3);
    ASSERT_TRUE(factory);
    Ref<OBError> error;
    auto h = factory->fileHandleWithPath_flags_mode_error("/var/mobile/enc/tmp", O_WRONLY | O_CREAT, 0600, &error);
    ASSERT_TRUE(h);
    // Asks the open descriptor and not the path, so the class is known to be on the very file that
    // the handle writes.
    EXPECT_EQ(RKProtectionClass::getWithFD_error(h->fd(), &error), 3);
    EXPECT_TRUE(h->closeWithError(&error));

    auto classA = RKProtectionClassFileHandleFactory::factoryWithProtectionClass(1);
    ASSERT_TRUE(PSLockState::set(PSDeviceLockStateLocked));
    // The device is locked, so class 1 cannot be applied. The caller must get no handle at all,
    // and not one to a file without its protection.
    EXPECT_FALSE(classA->fileHandleWithPath_flags_mode_error("/var/mobile/enc/tmp2", O_WRONLY | O_CREAT, 0600, &error));
    PSLockState::set(PSDeviceLockStateUnlocked);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), 100);
    EXPECT_EQ(error->localizedDescription(), "Error setting protection class to 1");
    ASSERT_TRUE(error->underlyingError());
    // The outer error names the step that failed, while the cause, 208 for the locked device, is
    // kept beneath it.
    EXPECT_EQ(error->underlyingError()->code(), 208);

    OBAssertionCapture capture;
    EXPECT_FALSE(RKProtectionClassFileHandleFactory::factoryWithProtectionClass(0));
    EXPECT_TRUE(capture.contains("Invalid protection class: 0"));
}

// Classes 1 and 2 are the rows that are barred while locked and cached. Rows -1 and 7 must answer
// just like class 3: protected, allowed while locked and not cached.
TEST(RKProtectionClass, Rules) {
    struct Case { int cls; bool protect, backupLocked, restoreLocked, cache; };
    const Case cases[] = {{0, false, true, true, false}, {1, true, false, false, true}, {2, true, false, false, true},
                          {3, true, true, true, false},  {4, false, true, true, false}, {-1, true, true, true, false},
                          {7, true, true, true, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(RKProtectionClass::isProtected(c.cls), c.protect) << c.cls;
        EXPECT_EQ(RKProtectionClass::canBackupWhenLocked(c.cls), c.backupLocked) << c.cls;
        EXPECT_EQ(RKProtectionClass::canRestoreWhenLocked(c.cls), c.restoreLocked) << c.cls;
        EXPECT_EQ(RKProtectionClass::shouldCache(c.cls), c.cache) << c.cls;
    }
}

TEST_F(RKEncryptedFileHandleTest, AChangedSecretStillOpensFilesFromBeforeAndNothingSecretIsLogged) {
    // The handle logs its library calls at debug level, so a higher minimum would hide the lines
    // this test has to search.
    OBLog::setMinimumLevel(OBLogLevel::Debug);
    OBLogCapture log;
    Ref<OBError> error;
    auto bag = RKKeyBag::keybagWithPassword_error(std::string("Old-Passw0rd"), &error);
    ASSERT_TRUE(bag);
    // The backup helper wraps with the fixture's key bag, so the bag whose password will change
    // has to take its place before the backup.
    keybag = bag;
    OBData plain = pattern(5000);
    OBData key;
    OBData stream = backup(put("before", plain, 2), &key);

    ASSERT_TRUE(bag->changePasswordFrom_toPassword_error("Old-Passw0rd", "New-Passw0rd", &error));
    auto data = bag->dataWithError(&error);
    EXPECT_FALSE(RKKeyBag::unlockedKeyBagWithData_password_error(*data, "Old-Passw0rd", &error));
    EXPECT_EQ(error->code(), 207);
    // Opened from the data saved after the change, so the restore below depends on nothing held in
    // memory by the old bag except the stream and its wrapped key.
    keybag = RKKeyBag::unlockedKeyBagWithData_password_error(*data, "New-Passw0rd", &error);
    ASSERT_TRUE(keybag);
    ASSERT_TRUE(restore("/var/mobile/enc/after", stream, key, 13, &error)) << error->description();
    EXPECT_EQ(OBData::dataWithContentsOfFile(RKFileSystemRepresentation("/var/mobile/enc/after")), plain);
    OBLog::setMinimumLevel(OBLogLevel::Info);

    // Proves that debug lines were captured; with an empty log the search below would pass without
    // checking anything.
    EXPECT_TRUE(log.contains("CFRFileOpenForBackup"));
    const std::string keyHex = key.hexadecimalString();
    const std::string keyText = OBValue(key).description();
    for (const auto& r : log.records()) {
        // Passw0rd is common to both passwords, so one search covers them. The key is looked for
        // as a slice from the middle of each text form, which also finds a key that was logged
        // only in part.
        for (const std::string& secret : {std::string("Passw0rd"), keyHex.substr(8, 32), keyText.substr(10, 20)})
            EXPECT_EQ(r.message.find(secret), std::string::npos) << r.message;
    }
}
