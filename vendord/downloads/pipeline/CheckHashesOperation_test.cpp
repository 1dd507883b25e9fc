/*
 * Writes patterned files to a temporary directory, runs the operation on each with start(), and
 * checks its success, its counted bytes and its error. A table covers how chunks and digests line
 * up; a path with no file then covers the failed open, whose error is a POSIX one.
 */
#include "vendord/downloads/pipeline/CheckHashesOperation.h"

#include "platform/core/OBDigest.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSOperationProgress.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

std::string md5(std::string_view text) { return OBDigest::digest(OBDigest::Algorithm::MD5, text.data(), text.size()).hexadecimalString(); }

std::string pattern(size_t length) {
    std::string bytes(length, '\0');
    // The stored byte depends on i modulo 8,192, so the pattern repeats at that distance: 0, 247
    // and 238 are the first values, and come again at 8,192.
    for (size_t i = 0; i < length; ++i) bytes[i] = char((i * 7919) >> 5);
    return bytes;
}

}  // namespace

TEST(CheckHashesOperation, ChunksAreHashedByTheChunkSizeOrWholeWithOneDigest) {
    OBTemporaryDeviceRoot root;
    const int64_t n = 1048576;
    std::string file = pattern(2500000), longer = file + "tail", whole = pattern(3 * 1048576);
    // The chunk size is a multiple of the pattern's period, so a equals b. The tail of 402,848
    // bytes gives c a value of its own, which is why c serves as the wrong second digest below.
    std::string a = md5(std::string_view(file).substr(0, n)), b = md5(std::string_view(file).substr(n, n)), c = md5(std::string_view(file).substr(2 * n));
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> hashes;
        bool passes;
        int64_t progress;  // bytes counted when it ends
    };
    // Progress counts matched chunks alone: 0 when the single digest fails, n when the second
    // does. The 1,500,000-byte file has 451,424 bytes left for its second chunk, too few to match
    // b.
    const std::vector<Case> cases = {
        {"three chunks, the last 402,848 bytes", file, {a, b, c}, true, 2500000},
        {"bytes after the third whole chunk are not compared", whole + "tail", {a, b, md5(std::string_view(whole).substr(2 * n))}, true, 3 * n},
        {"one digest: the whole file", file, {md5(file)}, true, 2500000},
        {"one digest over a longer file differs", longer, {md5(file)}, false, 0},
        {"a wrong second digest stops there", file, {a, c, b}, false, n},
        {"a file shorter than the digests cover", file.substr(0, 1500000), {a, b, c}, false, n},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::string path = root.path() + "/asset.bin";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the operation opens it.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << k.bytes;
        Ref<CheckHashesOperation> op = CheckHashesOperation::initWithFilePath_hashes_bytesToHash(path, k.hashes, n);
        op->start();
        EXPECT_EQ(op->success(), k.passes);
        EXPECT_EQ(op->progress()->currentValue(), k.progress);
        if (!k.passes) {
            ASSERT_TRUE(op->error());
            EXPECT_EQ(op->error()->domain(), VSErrorDomain);
            EXPECT_EQ(op->error()->code(), 8);
        }
    }
    Ref<CheckHashesOperation> missing = CheckHashesOperation::initWithFilePath_hashes_bytesToHash(root.path() + "/none", {a}, n);
    missing->start();
    EXPECT_FALSE(missing->success());
    EXPECT_EQ(missing->error()->domain(), OBPOSIXErrorDomain);
}
