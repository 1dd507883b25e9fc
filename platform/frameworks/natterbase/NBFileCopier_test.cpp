#include "NBFileCopier.h"

#include "platform/dispatch/OBTestPump.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class NBFileCopierTest : public ::testing::Test {
protected:
    // Runs the copier to its completion on the main queue.
    Ref<NBFileCopier> run(const std::string& input, const std::string& output, int64_t operation = NBFileCopierOperationZip) {
        int completions = 0;
        Ref<NBFileCopier> copier = NBFileCopier::makeWithInputURL_outputURL_identifier_operation_completionBlock_queue(
            *OBURL::fileURLWithPath(input), *OBURL::fileURLWithPath(output), output, operation,
            [&](NBFileCopier*) { ++completions; }, nullptr);
        copier->start();
        EXPECT_TRUE(OBTestPump::runUntil([&] { return completions > 0; }));
        OBTestPump::runUntilIdle();
        EXPECT_EQ(completions, 1);
        return copier;
    }
    static void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    static std::string unzip(const std::string& arguments) {
        return OBTestProcess::run({"/bin/sh", "-c", "unzip " + arguments}).output;
    }

    OBTemporaryDeviceRoot root;
};

}  // namespace

TEST_F(NBFileCopierTest, ZipGivesBackTheFoldersNamesAndBytes) {
    std::string folder = root.path() + "/Answerly";
    fs::create_directories(folder + "/en/empty");
    write(folder + "/Replies.plist", "<plist>ok</plist>");
    write(folder + "/en/Custom.txt", std::string(5000, 'x') + "\n");
    std::string archive = root.path() + "/Answerly.zip";
    ASSERT_FALSE(run(folder, archive)->didErrorOccur());

    EXPECT_EQ(unzip("-Z1 " + archive), "Replies.plist\nen/\nen/Custom.txt\nen/empty/\n");
    EXPECT_EQ(unzip("-p " + archive + " Replies.plist"), "<plist>ok</plist>");
    EXPECT_EQ(unzip("-p " + archive + " en/Custom.txt"), std::string(5000, 'x') + "\n");
}

TEST_F(NBFileCopierTest, LinksAreStoredAsLinksAndNeverFollowed) {
    std::string folder = root.path() + "/Answerly";
    fs::create_directories(folder + "/inside");
    write(root.path() + "/secret.txt", "not for the peer");
    fs::create_symlink(root.path() + "/secret.txt", folder + "/leak.txt");
    fs::create_directory_symlink(root.path(), folder + "/everything");
    std::string archive = root.path() + "/Answerly.zip";
    ASSERT_FALSE(run(folder, archive)->didErrorOccur());

    std::ifstream in(archive, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes.find("not for the peer"), std::string::npos);
    EXPECT_EQ(unzip("-Z1 " + archive), "everything\ninside/\nleak.txt\n");
    std::string out = root.path() + "/out";
    unzip("-q " + archive + " -d " + out);
    EXPECT_TRUE(fs::is_symlink(out + "/leak.txt"));
    EXPECT_EQ(fs::read_symlink(out + "/leak.txt"), root.path() + "/secret.txt");
}

TEST_F(NBFileCopierTest, FailuresAreReportedThroughDidErrorOccur) {
    std::string folder = root.path() + "/Empty";
    fs::create_directories(folder);
    EXPECT_FALSE(run(folder, root.path() + "/empty.zip")->didErrorOccur());
    EXPECT_EQ(unzip("-Z1 " + root.path() + "/empty.zip"), "Empty zipfile.\n");

    EXPECT_TRUE(run(root.path() + "/missing", root.path() + "/a.zip")->didErrorOccur());
    EXPECT_TRUE(run(folder, root.path() + "/no/such/folder/a.zip")->didErrorOccur());
    Ref<NBFileCopier> unknown = run(folder, root.path() + "/b.zip", 7);
    ASSERT_TRUE(unknown->didErrorOccur());
    EXPECT_EQ(unknown->error()->code(), NBFileCopierErrorUnknownOperation);
}
