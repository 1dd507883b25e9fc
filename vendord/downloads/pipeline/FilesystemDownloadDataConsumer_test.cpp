#include "vendord/downloads/pipeline/FilesystemDownloadDataConsumer.h"

#include "platform/core/OBDigest.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "vendord/downloads/pipeline/FlowpackDownloadDataConsumer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::string md5(std::string_view text) { return OBDigest::digest(OBDigest::Algorithm::MD5, text.data(), text.size()).hexadecimalString(); }

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(FilesystemDownloadDataConsumer, ChunksAreCheckedAsTheyCompleteAndABadOneIsCutOff) {
    OBTemporaryDeviceRoot root;
    std::string path = root.path() + "/downloads/7/book.epub";
    auto consumer = FilesystemDownloadDataConsumer::initWithPath_MD5Hashes_numberOfBytesToHash(path, {md5("abcd"), md5("EFGH"), md5("ij")}, 4);
    Ref<OBError> error;
    // Pieces that do not fall on chunk boundaries.
    ASSERT_TRUE(consumer->consumeData(OBData::fromString("abc"), &error));
    ASSERT_TRUE(consumer->consumeData(OBData::fromString("dEF"), &error));
    EXPECT_EQ(consumer->diskUsage(), 6u);
    EXPECT_FALSE(consumer->consumeData(OBData::fromString("GX"), &error)) << "the second chunk's digest differs";
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), FilesystemDownloadDataConsumerErrorHashMismatch);
    EXPECT_EQ(contents(path), "abcd") << "only checked bytes stay";
    consumer->suspend();

    // A later transfer resumes at the last whole chunk.
    auto again = FilesystemDownloadDataConsumer::initWithPath_MD5Hashes_numberOfBytesToHash(path, {md5("abcd"), md5("EFGH"), md5("ij")}, 4);
    EXPECT_EQ(again->diskUsage(), 4u);
    ASSERT_TRUE(again->consumeData(OBData::fromString("EFGHij"), &error));
    EXPECT_TRUE(again->finish(&error)) << "a short last chunk is checked at the end";
    EXPECT_EQ(contents(path), "abcdEFGHij");

    auto past = FilesystemDownloadDataConsumer::initWithPath_MD5Hashes_numberOfBytesToHash(root.path() + "/p.bin", {md5("ab")}, 2);
    EXPECT_TRUE(past->consumeData(OBData::fromString("ab"), &error));
    EXPECT_FALSE(past->consumeData(OBData::fromString("cd"), &error)) << "a chunk past the list";
}

TEST(FilesystemDownloadDataConsumer, UncheckedBytesAreWrittenAsTheyComeButNeverThroughALink) {
    OBTemporaryDeviceRoot root;
    std::string path = root.path() + "/plain.bin";
    auto consumer = FilesystemDownloadDataConsumer::initWithPath_MD5Hashes_numberOfBytesToHash(path, {}, 0);
    Ref<OBError> error;
    ASSERT_TRUE(consumer->consumeData(OBData::fromString("hello "), &error));
    ASSERT_TRUE(consumer->consumeData(OBData::fromString("world"), &error));
    ASSERT_TRUE(consumer->finish(&error));
    EXPECT_EQ(contents(path), "hello world");

    std::string outside = root.path() + "/outside.txt", link = root.path() + "/link.bin";
    std::ofstream(outside) << "mine";
    std::filesystem::create_symlink(outside, link);
    auto linked = FilesystemDownloadDataConsumer::initWithPath_MD5Hashes_numberOfBytesToHash(link, {}, 0);
    EXPECT_EQ(linked->diskUsage(), 0u);
    EXPECT_FALSE(linked->consumeData(OBData::fromString("x"), &error));
    EXPECT_EQ(error->code(), FilesystemDownloadDataConsumerErrorCannotWrite);
    EXPECT_EQ(contents(outside), "mine");
}

TEST(FlowpackDownloadDataConsumer, BytesThatAreNoArchiveFailAndNothingIsUnpacked) {
    OBTemporaryDeviceRoot root;
    std::string folder = root.path() + "/downloads/9/book";
    auto consumer = FlowpackDownloadDataConsumer::initWithPath_options(folder, {});
    EXPECT_EQ(consumer->diskUsage(), 0u);
    Ref<OBError> error;
    consumer->consumeData(OBData::fromString(std::string(4096, 'z')), &error);
    EXPECT_FALSE(consumer->finish(&error));
    ASSERT_TRUE(error);
    size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename() != ".FPExtractorState") ++entries;
    EXPECT_EQ(entries, 0u);
}
