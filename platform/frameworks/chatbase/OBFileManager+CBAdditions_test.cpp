/*
 * Checks the temporary-path helper by direct call and through the runtime: distinct private
 * folders, a kept last component, no file made yet, and "" for names without a usable last
 * component.
 */
#include "OBFileManager+CBAdditions.h"

#include "platform/core/OBFileManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

TEST(OBFileManagerCBAdditions, EachPathIsFreshAndEndsInTheName) {
    OBTemporaryDeviceRoot root;
    OBFileManager* manager = OBFileManager::defaultManager();
    std::string first = cb_randomTemporaryPathWithFileName(manager, "Answerly.zip");
    // The folders in this name must be dropped, or the path would lead out of its new folder.
    std::string second = obSend<std::string>(manager, obSel("_randomTemporaryPathWithFileName:"), std::string("../x/Answerly.zip"));
    for (const auto& path : {first, second}) {
        ASSERT_TRUE(path.ends_with("/Answerly.zip")) << path;
        EXPECT_FALSE(std::filesystem::exists(path));
        struct stat info {};
        ASSERT_EQ(::stat(std::filesystem::path(path).parent_path().c_str(), &info), 0);
        // mkdtemp makes the folder with mode 0700.
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
    EXPECT_NE(std::filesystem::path(first).parent_path(), std::filesystem::path(second).parent_path());
    EXPECT_EQ(cb_randomTemporaryPathWithFileName(manager, ".."), "");
    EXPECT_EQ(cb_randomTemporaryPathWithFileName(manager, "folder/"), "");
}
