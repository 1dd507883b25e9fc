/*
 * Runs the consumer over real files in a temporary device root and compares the bytes left on
 * disk, the resumption offset and the reported error with what the chunk rules predict. Small
 * helpers make an asset, its per-chunk digests and the pieces it arrives in, so piece edges need
 * not fall on chunk edges. A resumed transfer is staged by writing a file first and then opening a
 * consumer on it. What one consumer passes to the next is the file alone, which is why the first
 * test opens the same path three times.
 */
#include "vendord/downloads/pipeline/FilesystemDownloadDataConsumer.h"

#include "platform/core/OBDigest.h"
#include "platform/frameworks/storefw/VIError.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "vendord/downloads/pipeline/DownloadPipelineTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

constexpr int64_t kMiB = 1048576;

std::string md5(std::string_view text) { return OBDigest::digest(OBDigest::Algorithm::MD5, text.data(), text.size()).hexadecimalString(); }

std::string contents(const std::string& path) { return DownloadPipelineTestFileContents(path); }

void write(const std::string& path, std::string_view bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Each byte is computed from its position, so a piece written twice or in the wrong place shows up
// in the comparison and in the digests. Byte 0 is 0; byte 1 is 2654435761 >> 13 = 324027, cut to
// its low eight bits, 187.
std::string pattern(size_t length) {
    std::string bytes(length, '\0');
    for (size_t i = 0; i < length; ++i) bytes[i] = char((i * 2654435761u) >> 13);
    return bytes;
}

// The last digest covers whatever is left: 3045728 bytes in chunks of 1048576 give three digests,
// the third over 948576 bytes. The chunk must be above 0 or the loop would not end.
std::vector<std::string> digests(std::string_view bytes, size_t chunk) {
    std::vector<std::string> list;
    for (size_t at = 0; at < bytes.size(); at += chunk) list.push_back(md5(bytes.substr(at, chunk)));
    return list;
}

// Stops at the first refused piece, so nothing after it reaches the consumer and the error of that
// refusal is the one the caller sees.
bool feed(FilesystemDownloadDataConsumer* consumer, std::string_view bytes, size_t piece, Ref<OBError>* error) {
    for (size_t at = 0; at < bytes.size(); at += piece)
        if (!consumer->consumeData(OBData::fromString(bytes.substr(at, piece)), error)) return false;
    return true;
}

}  // namespace

TEST(FilesystemDownloadDataConsumer, AResumedFileGoesOnFromItsSizeAfterRehashingItsUnfinishedChunk) {
    OBTemporaryDeviceRoot root;
    std::string path = root.path() + "/downloads/7/book.epub";
    std::string asset = pattern(3 * kMiB - 100000);  // three digests, the last chunk short
    // 2500000 bytes are two whole chunks (2097152) and 402848 bytes of the third, the part that
    // has to be hashed again at opening.
    write(path, std::string_view(asset).substr(0, 2500000));
    auto consumer = FilesystemDownloadDataConsumer::initWithPath_MD5Hashes_numberOfBytesToHash(path, digests(asset, kMiB), kMiB);
    ASSERT_TRUE(consumer);
    EXPECT_EQ(consumer->resumptionOffset(), 2500000u) << "the range starts at the file's end, not at the last whole chunk";
    EXPECT_EQ(consumer->diskUsage(), 2500000u);
    EXPECT_FALSE(consumer->hasConsumedData());
    Ref<OBError> error;
    // The 545728 bytes left go in as eight pieces of 65537 and one of 21432. The third digest can
    // match only if the hash already holds the 402848 bytes read back from disk.
    ASSERT_TRUE(feed(consumer.get(), std::string_view(asset).substr(2500000), 65537, &error)) << (error ? error->description() : "");
    EXPECT_TRUE(consumer->hasConsumedData());
    EXPECT_TRUE(consumer->finish(&error)) << "the short last chunk is checked at the end";
    EXPECT_EQ(contents(path), asset);

    // The unfinished chunk on disk is damaged: it fails when it completes and is cut back.
    std::string damaged = asset.substr(0, 2500000);
    // 2300000 lies past 2097152, so the flipped bit is in the unfinished third chunk, the one that
    // opening reads again.
    damaged[2300000] ^= 1;
    // The stream empties the file before writing, so the finished asset of the first half is
    // replaced by the 2500000 damaged bytes.
    write(path, damaged);
    auto again = FilesystemDownloadDataConsumer::initWithPath_MD5Hashes_numberOfBytesToHash(path, digests(asset, kMiB), kMiB);
    ASSERT_TRUE(again);
    EXPECT_TRUE(feed(again.get(), std::string_view(asset).substr(2500000), 1 << 20, &error)) << "the last chunk is short: nothing completes yet";
    // The third chunk ends at 948576 bytes, short of a full one, so its digest is compared here,
    // with the damaged byte in it.
    EXPECT_FALSE(again->finish(&error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), VIErrorDomain);
    EXPECT_EQ(error->code(), VIErrorDigestMismatch);
    EXPECT_EQ(std::filesystem::file_size(path), uint64_t(2 * kMiB)) << "cut back to the last good chunk";
    auto third = FilesystemDownloadDataConsumer::initWithPath_MD5Hashes_numberOfBytesToHash(path, digests(asset, kMiB), kMiB);
    EXPECT_EQ(third->resumptionOffset(), uint64_t(2 * kMiB)) << "a retry resumes after the last good chunk";
}

// Each row runs on a root of its own: put the starting bytes on disk, open, play the steps,
// finish, then compare the file and the consumer's state.
TEST(FilesystemDownloadDataConsumer, ChecksCutBackAndStateFollowTheBytes) {
    // The chunks are 4, 4 and 2 bytes long, so "ij" is the short last chunk that has to wait for
    // finish.
    const std::vector<std::string> sums{md5("abcd"), md5("EFGH"), md5("ij")};
    struct Step {
        std::string bytes;  // "" with `action` set: that action instead
        bool accepted;
        std::string action = {};
    };
    struct Case {
        const char* name;
        std::vector<std::string> hashes;
        int64_t n;
        std::string onDisk;
        std::vector<Step> steps;
        bool finishes;
        std::string file;       // after finishing
        uint64_t offset;        // the resumption offset after finishing
        bool consumed;          // hasConsumedData at the end
        int64_t errorCode = 0;  // of the last failure, in the store framework's domain when above 0
    };
    // In the wrong-digest row "abcdEF" passes "abcd" and leaves "EF" pending; "GX" completes
    // "EFGX", which fails, and the file goes back to 4 bytes. In the row with too many bytes "cd"
    // completes a second chunk for which there is no digest. The truncate and reset rows start
    // with "abcdEF" on disk and differ in what survives: nothing after the first, all 8 bytes
    // after the second.
    const std::vector<Case> cases = {
        {"pieces across chunk boundaries", sums, 4, "", {{"abc", true}, {"dEF", true}, {"GHij", true}}, true, "abcdEFGHij", 0, true},
        {"a wrong digest cuts back to the chunk before; the failing piece is not written", sums, 4, "", {{"abcdEF", true}, {"GX", false}}, true,
         "abcd", 4, true, VIErrorDigestMismatch},
        {"a short last chunk that differs fails at the end", sums, 4, "", {{"abcdEFGHiX", true}}, false, "abcdEFGH", 8, true, VIErrorDigestMismatch},
        {"more bytes than the digests cover", {md5("ab")}, 2, "", {{"ab", true}, {"cd", false}}, true, "ab", 2, true, VIErrorDigestMismatch},
        {"a digest in capitals compares", {"E2FC714C4727EE9395F324CD2E7F331F"}, 4, "", {{"abcd", true}}, true, "abcd", 0, true},
        {"checking off takes anything", {}, 0, "", {{"hello ", true}, {"world", true}}, true, "hello world", 0, true},
        {"digests without a chunk size check nothing", sums, 0, "", {{"zzzzzzzzzzzzz", true}}, true, "zzzzzzzzzzzzz", 0, true},
        {"truncate after a 416 empties the file", sums, 4, "abcdEF", {{"", true, "truncate"}}, true, "", 0, false},
        {"reset goes back to the bytes in place", sums, 4, "abcdEF", {{"GH", true}, {"", true, "reset"}}, true, "abcdEFGH", 8, true},
        {"a resumed unchecked file appends", {}, 0, "part", {{"-two", true}}, true, "part-two", 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OBTemporaryDeviceRoot root;
        std::string path = root.path() + "/downloads/3/asset.bin";
        // With nothing on disk the test makes neither the file nor its folder, and opening must
        // still succeed.
        if (!c.onDisk.empty()) write(path, c.onDisk);
        auto consumer = FilesystemDownloadDataConsumer::initWithPath_MD5Hashes_numberOfBytesToHash(path, c.hashes, c.n);
        ASSERT_TRUE(consumer);
        Ref<OBError> error;
        for (const Step& step : c.steps) {
            if (step.action == "truncate") consumer->truncate();
            else if (step.action == "reset") consumer->reset();
            else EXPECT_EQ(consumer->consumeData(OBData::fromString(step.bytes), &error), step.accepted) << step.bytes;
        }
        // After a failed step the unfinished chunk has been cut away, so finish has nothing left
        // to check and succeeds; that is why some rows have both an error code and a true result.
        EXPECT_EQ(consumer->finish(&error), c.finishes);
        // The offset is the size at the last opening, reset or cut and does not grow with the
        // writes: the first row ends with 10 bytes in the file and an offset of 0.
        EXPECT_EQ(consumer->resumptionOffset(), c.offset);
        EXPECT_EQ(consumer->hasConsumedData(), c.consumed);
        EXPECT_EQ(contents(path), c.file);
        // The error is not cleared between steps, so a refusal in a step is still here after a
        // finish that succeeded.
        if (c.errorCode) {
            ASSERT_TRUE(error);
            EXPECT_EQ(error->domain(), VIErrorDomain);
            EXPECT_EQ(error->code(), c.errorCode);
        }
    }
}

TEST(FilesystemDownloadDataConsumer, NeverWritesThroughALinkNorPastTheAssetsSize) {
    OBTemporaryDeviceRoot root;
    std::string outside = root.path() + "/outside.txt", link = root.path() + "/downloads/4/link.bin";
    write(outside, "mine");
    std::filesystem::create_directories(root.path() + "/downloads/4");
    std::filesystem::create_symlink(outside, link);
    EXPECT_FALSE(FilesystemDownloadDataConsumer::initWithPath_MD5Hashes_numberOfBytesToHash(link, {}, 0)) << "a link at the last component";
    EXPECT_FALSE(FilesystemDownloadDataConsumer::initWithPath_MD5Hashes_numberOfBytesToHash(root.path() + "/downloads", {}, 0)) << "a folder";
    // A refused opening must leave the link's target as it was, neither emptied nor written.
    EXPECT_EQ(contents(outside), "mine");

    std::string path = root.path() + "/downloads/4/book.epub";
    auto bounded = FilesystemDownloadDataConsumer::initWithPath_MD5Hashes_numberOfBytesToHash(path, {}, 0);
    // Checking is off here, so the length bound alone can refuse bytes. Ten bytes fill it exactly
    // and are accepted; the eleventh is refused and the first ten stay in place.
    bounded->setMaximumLength(10);
    Ref<OBError> error;
    EXPECT_TRUE(bounded->consumeData(OBData::fromString("0123456789"), &error));
    EXPECT_FALSE(bounded->consumeData(OBData::fromString("x"), &error)) << "a server that sends more than the asset holds";
    EXPECT_EQ(error->code(), VIErrorDigestMismatch);
    EXPECT_EQ(contents(path), "0123456789");
}
