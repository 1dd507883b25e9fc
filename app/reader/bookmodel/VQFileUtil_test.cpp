/*
 * Checks the size and digest helpers against the same small fixtures and the same three refused
 * paths: empty, a folder, and absent.
 */
#include "app/reader/bookmodel/OBString+MD5.h"
#include "app/reader/bookmodel/VQFileUtil.h"

#include <gtest/gtest.h>

namespace {
const std::string kFiles = std::string(VYN_SOURCE_DIR) + "/app/reader/bookmodel/fixtures/files";
}

TEST(VQFileUtil, SizeOfFilesAndZeroForFoldersAndMissingPaths) {
    EXPECT_EQ(VQFileUtil::GetSize(kFiles + "/fox.txt"), 43u);
    // A size of 0 therefore does not tell an empty file from a missing one.
    EXPECT_EQ(VQFileUtil::GetSize(kFiles + "/empty.txt"), 0u);
    for (const std::string& none : {std::string(), kFiles, kFiles + "/absent"}) EXPECT_EQ(VQFileUtil::GetSize(none), 0u) << none;
}

TEST(OBStringMD5, DigestOfAFixtureOrNoneWhenUnreadable) {
    EXPECT_EQ(md5StringWithContentsOfFile(kFiles + "/fox.txt"), "9e107d9d372bb6826bd81d3542a419d6");
    // An empty file is readable, so it has a digest: that of no bytes.
    EXPECT_EQ(md5StringWithContentsOfFile(kFiles + "/empty.txt"), "d41d8cd98f00b204e9800998ecf8427e");
    for (const std::string& none : {std::string(), kFiles, kFiles + "/absent"}) EXPECT_FALSE(md5StringWithContentsOfFile(none)) << none;
}
