/*
 * Streams archives through the consumer into real folders and checks what ends up on disk. One
 * test follows a book through three consumers on the same folder: cut off, resumed and already
 * complete, with the extractor's record carrying the position between them. Another feeds bytes
 * that are no archive, and the last measures disk usage on a hand-made tree. The book is zipped
 * during the run, so its size is not fixed and the expectations are computed from it.
 */
#include "vendord/downloads/pipeline/FlowpackDownloadDataConsumer.h"

#include "platform/core/OBDigest.h"
#include "platform/frameworks/flowpack/FPExtractor.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "vendord/downloads/pipeline/DownloadPipelineTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

std::string contents(const fs::path& path) { return DownloadPipelineTestFileContents(path.string()); }

// A real book of the fixtures, zipped by the everyday tool.
std::string zippedFixtureBook(const std::string& scratch) {
    std::string source = std::string(VYN_SOURCE_DIR) + "/tests/fixtures/epub/F1-reflowable";
    std::string zip = scratch + "/book.epub";
    // Changing into the source folder keeps the names in the archive relative, and the arguments
    // set the order of its entries, mimetype first. The run needs python3 on the path.
    std::string command = "cd '" + source + "' && python3 -m zipfile -c '" + zip + "' mimetype META-INF OEBPS";
    // An ASSERT can't be used in a function that returns a value, so a failed command is recorded
    // and the caller's size check ends the test.
    EXPECT_EQ(std::system(command.c_str()), 0);
    return contents(zip);
}

// The chunk size goes in beside the digests because the extractor has to cut the stream at the
// same places; the last digest covers the shorter rest.
OBDictionary md5Options(std::string_view bytes, size_t chunk) {
    OBArray hashes;
    for (size_t at = 0; at < bytes.size(); at += chunk) {
        std::string_view piece = bytes.substr(at, chunk);
        hashes.push_back(OBDigest::digest(OBDigest::Algorithm::MD5, piece.data(), piece.size()).hexadecimalString());
    }
    return OBDictionary{{std::string(FPExtractorOptionsHashType), std::string(FPExtractorHashTypeMD5)},
                        {std::string(FPExtractorOptionsHashesArray), hashes},
                        {std::string(FPExtractorOptionsHashedChunkSize), int64_t(chunk)}};
}

bool feed(DownloadDataConsumer* consumer, std::string_view bytes, size_t piece) {
    Ref<OBError> error;
    for (size_t at = 0; at < bytes.size(); at += piece)
        if (!consumer->consumeData(OBData::fromString(bytes.substr(at, piece)), &error)) return false;
    return true;
}

}  // namespace

TEST(FlowpackDownloadDataConsumer, ARealBookStreamsInResumesFromTheExtractorsRecordAndEndsWhole) {
    OBTemporaryDeviceRoot root;
    std::string book = zippedFixtureBook(root.path());
    // With more than 4096 bytes the cut at three quarters falls at 3072 or later, so at least
    // three whole chunks of 1024 arrive before the suspension.
    ASSERT_GT(book.size(), 4096u);
    fs::path folder = root.path() + "/downloads/9/book";
    const size_t chunk = 1024;
    OBDictionary options = md5Options(book, chunk);

    auto first = FlowpackDownloadDataConsumer::initWithPath_options(folder.string(), options);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->resumptionOffset(), 0u);
    EXPECT_EQ(first->diskUsage(), 0u) << "nothing in place yet";
    size_t cut = book.size() * 3 / 4;
    // Pieces of 700 bytes don't line up with the chunks: the first boundary, at 1024, falls 324
    // bytes into the second piece.
    ASSERT_TRUE(feed(first.get(), std::string_view(book).substr(0, cut), 700));
    EXPECT_TRUE(first->hasConsumedData());
    EXPECT_GT(first->percentComplete(), 0.0) << "the extractor reports the share of checked chunks";
    // Waits for the extractor's answer, so the first consumer has stopped before the second opens
    // the same folder.
    first->suspend();

    auto second = FlowpackDownloadDataConsumer::initWithPath_options(folder.string(), options);
    ASSERT_TRUE(second);
    uint64_t offset = second->resumptionOffset();
    EXPECT_GT(offset, 0u);
    EXPECT_LE(offset, cut);
    EXPECT_EQ(offset % chunk, 0u) << "a chunk boundary, so the digests line up";
    EXPECT_FALSE(second->hasConsumedData()) << "only this transfer's bytes count";
    EXPECT_GT(second->diskUsage(), 0u);
    // Sending restarts at the reported offset and not at the cut, so bytes between the two go out
    // a second time. With a cut at 3100, for example, an offset of 3072 would repeat 28 bytes.
    ASSERT_TRUE(feed(second.get(), std::string_view(book).substr(offset), 900));
    Ref<OBError> error;
    ASSERT_TRUE(second->finish(&error)) << (error ? error->description() : "");
    std::string source = std::string(VYN_SOURCE_DIR) + "/tests/fixtures/epub/F1-reflowable";
    // Walks the source and not the result, so the extractor's own record in the folder is not
    // taken for a file of the book.
    for (const auto& entry : fs::recursive_directory_iterator(source)) {
        if (!entry.is_regular_file()) continue;
        EXPECT_EQ(contents(folder / fs::relative(entry.path(), source)), contents(entry.path())) << entry.path();
    }

    // A transfer that finds the archive already ended is whole too.
    auto third = FlowpackDownloadDataConsumer::initWithPath_options(folder.string(), options);
    ASSERT_TRUE(third);
    // No bytes are supplied this time: the extractor answers that the archive has already ended,
    // and finish turns that answer into success.
    EXPECT_TRUE(third->finish(&error));

    // Truncating drops what was extracted: the next transfer starts at 0.
    third->truncate();
    EXPECT_EQ(third->resumptionOffset(), 0u);
    EXPECT_FALSE(third->hasConsumedData());
    // A file tree from the book is looked for, not the folder itself, since truncate makes a new
    // extractor on that folder after removing it.
    EXPECT_FALSE(fs::exists(folder / "OEBPS"));
}

TEST(FlowpackDownloadDataConsumer, BytesThatAreNoArchiveFailAndNothingIsUnpacked) {
    OBTemporaryDeviceRoot root;
    std::string folder = root.path() + "/downloads/9/book";
    auto consumer = FlowpackDownloadDataConsumer::initWithPath_options(folder, {});
    ASSERT_TRUE(consumer);
    Ref<OBError> error;
    // The result is ignored because the refusal may come here or not before finish; the test
    // requires it of finish.
    consumer->consumeData(OBData::fromString(std::string(4096, 'z')), &error);
    EXPECT_FALSE(consumer->finish(&error));
    ASSERT_TRUE(error);
    size_t entries = 0;
    // The extractor's state file is left out of the count, since it is a record and not an
    // unpacked entry.
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename() != FPExtractorStateFileName) ++entries;
    EXPECT_EQ(entries, 0u);
}

TEST(FlowpackDownloadDataConsumer, DiskUsageCountsAHardLinkedFileOnceAndSkipsLinksAndEmptyFolders) {
    OBTemporaryDeviceRoot root;
    fs::path tree = root.path() + "/tree";
    fs::create_directories(tree / "a/b");
    fs::create_directories(tree / "empty");
    std::ofstream(tree / "a/one.bin", std::ios::binary) << std::string(100000, 'x');
    std::ofstream(tree / "a/b/two.bin", std::ios::binary) << std::string(50000, 'y');
    struct stat one{}, two{};
    ASSERT_EQ(::stat((tree / "a/one.bin").c_str(), &one), 0);
    ASSERT_EQ(::stat((tree / "a/b/two.bin").c_str(), &two), 0);
    // Computed from the blocks actually allocated, as the sum of the lengths, 150000, would not
    // match a file system that allocates whole blocks.
    uint64_t expected = uint64_t(one.st_blocks + two.st_blocks) * 512;
    EXPECT_EQ(FlowpackDownloadDataConsumer::diskUsageForPath(tree.string()), expected);

    // Until now both files had one name and were added without a look at the set of linked files;
    // with a second name the first file goes through that set.
    fs::create_hard_link(tree / "a/one.bin", tree / "a/b/again.bin");
    // The link leads from "a" back to the top of the tree, so following it would walk the same
    // folders again and again. Its own blocks are added, so the equal total relies on so short a
    // link taking none.
    fs::create_directory_symlink("..", tree / "a/up");
    EXPECT_EQ(FlowpackDownloadDataConsumer::diskUsageForPath(tree.string()), expected) << "the link is counted once; the folder link not followed";
    EXPECT_EQ(FlowpackDownloadDataConsumer::diskUsageForPath(""), 0u);
}
