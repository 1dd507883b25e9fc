/*
 * Checks the byte limit end to end by writing through a factory-made handle into a temporary
 * device root and then measuring the file on disk.
 */
#include "arkivo/engine/RKToolsFileHandleFactory.h"

#include "arkivo/files/RKFileHandle.h"
#include "platform/core/OBError.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

// What a drive writes through the handle never grows the file past the limit: the write that would is
// refused whole.
TEST(RKToolsFileHandleFactoryTest, AWritePastTheLimitIsRefusedBeforeAnyOfItLands) {
    OBTemporaryDeviceRoot root;
    root.makeFolder("/var/mobile/t");
    // No key bag and no key select the plain handle, so the size on disk equals the bytes
    // accepted.
    auto factory = RKToolsFileHandleFactory::factoryWithKeybag_key_limit(nullptr, std::nullopt, 10);
    Ref<OBError> error;
    Ref<RKFileHandle> handle =
        factory->fileHandleWithPath_flags_mode_error("/var/mobile/t/f", O_WRONLY | O_CREAT | O_TRUNC, 0600, &error);
    ASSERT_TRUE(handle) << RKError::descriptionForError(error.get());
    EXPECT_EQ(handle->writeWithBytes_length_error("12345678", 8, &error), 8);
    // After 8 of 10 bytes, 2 remain, so 3 are refused without using up the budget; the next 2
    // bring it to zero and even one more byte fails.
    EXPECT_EQ(handle->writeWithBytes_length_error("abc", 3, &error), -1);
    EXPECT_TRUE(RKError::isError_withCode(error.get(), RKErrorCodeDeviceWrite));
    EXPECT_EQ(handle->writeWithBytes_length_error("ab", 2, &error), 2) << "up to the limit still lands";
    EXPECT_EQ(handle->writeWithBytes_length_error("c", 1, &error), -1);
    EXPECT_TRUE(handle->closeWithError(&error));
    struct stat st;
    ASSERT_EQ(::stat(RKFileSystemRepresentation("/var/mobile/t/f").c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 10);
}
