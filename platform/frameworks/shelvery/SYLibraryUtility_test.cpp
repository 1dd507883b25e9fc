/*
 * Runs the identifier calls on fixture books and on books built in a temporary device root, and
 * compares the keys and error codes they give. The tests follow the order of the search: package
 * identifiers and their keys, the path hash with its errors, the store id that comes before both,
 * and the refusal of links. Tests that add files work on a copy, which leaves the shared fixtures
 * as they were.
 */
#include "SYLibraryUtility.h"

#include "platform/core/OBData.h"
#include "platform/core/OBDigest.h"
#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

std::string fixture(const std::string& name) { return std::string(VYN_SOURCE_DIR) + "/tests/fixtures/epub/" + name; }

std::string copyFixture(const OBTemporaryDeviceRoot& root, const std::string& name) {
    std::string path = root.path() + "/" + name;
    std::filesystem::copy(fixture(name), path, std::filesystem::copy_options::recursive);
    return path;
}

// Computed here from the digest class, so the expected hash does not come from the code under
// test.
std::string md5(const std::string& s) {
    return OBDigest::digest(OBDigest::Algorithm::MD5, s.data(), s.size()).hexadecimalString();
}

}  // namespace

TEST(SYLibraryUtility, ABooksIdentifierIsItsPackagesWithoutTheURNPrefix) {
    EXPECT_EQ(SYLibraryUtility::identifierFromBookPath_error(fixture("F1-reflowable"), nullptr),
              "1b6f2e6a-5c1e-4a55-9d1f-0f4f7e8c2a10");
    // An identifier no host name can carry is keyed by a digest of it.
    const std::string unsafe = SYLibraryUtility::identifierFromBookPath_error(fixture("F8-unsafe-identifier"), nullptr);
    EXPECT_EQ(unsafe.substr(0, 3), "id-");
    // Three characters of "id-" and 32 hexadecimal digits make 35.
    EXPECT_EQ(unsafe.size(), 35u);
    // Where the package names no identifier that is there, a UUID URN counts before the first (a URL).
    EXPECT_EQ(SYLibraryUtility::identifierFromBookPath_error(fixture("F9-uuid-identifier"), nullptr),
              "0f9e8d7c-6b5a-4938-a7b6-c5d4e3f2a1b0");
    struct Case { const char* unique; const char* key; };
    // "urn:" is too short to have a namespace cut off; its colon then makes it an invalid key, so
    // it is digested.
    const Case cases[] = {{"urn:isbn:9780000000001", "9780000000001"}, {"URN:uuid:abc", "abc"}, {"plain-id", "plain-id"},
                          {"urn:", "id-"}};
    // The key is cut to the expected length before comparing, which lets the "urn:" case name
    // "id-" without spelling out its digest.
    for (const auto& c : cases)
        EXPECT_EQ(SYLibraryUtility::databaseKeyFromUniqueIdentifier(c.unique).substr(0, std::string(c.key).size()), c.key)
            << c.unique;
}

TEST(SYLibraryUtility, BooksThatCannotSayWhoTheyAreAreHashedOnlyWhenAllowed) {
    for (const char* name : {"F7-no-container", "F7-bad-package", "hostile-external-entity", "hostile-nested-entity",
                             "hostile-escaping-href"}) {
        Ref<OBError> error;
        EXPECT_EQ(SYLibraryUtility::identifierFromBookPath_error(fixture(name), &error), "") << name;
        ASSERT_TRUE(error) << name;
        EXPECT_EQ(error->code(), SYLibraryUtilityErrorNoIdentifier);
        // Store ids are switched off here, so the hash is reached through the failed package read
        // alone.
        EXPECT_EQ(SYLibraryUtility::identifierFromBookPath_allowHash_allowStoreID_error(fixture(name), true, false, nullptr),
                  md5(fixture(name)))
            << name;
    }
    // An empty path has its own code and is turned away before any lookup.
    Ref<OBError> error;
    EXPECT_EQ(SYLibraryUtility::identifierFromBookPath_error("", &error), "");
    EXPECT_EQ(error->code(), SYLibraryUtilityErrorNoPath);
}

TEST(SYLibraryUtility, TheStoreIdOfTheMetadataPlistWinsWhenAllowed) {
    OBTemporaryDeviceRoot root;
    const std::string book = copyFixture(root, "F1-reflowable");
    // The id is written as a number here and as the string "77" further down; both forms must be
    // read.
    ASSERT_TRUE(OBPropertyListSerialization::writePropertyList_toFile_format_error(
        OBValue::dictionary({{"VSDownloadMetadataKeyItemIdentifier", OBValue(uint64_t(424242))}}),
        book + "/MelodexMetadata.plist", OBPropertyListBinaryFormat_v1_0, nullptr));
    EXPECT_EQ(SYLibraryUtility::identifierFromBookPath_error(book, nullptr), "424242");
    // The plist is still in the folder, but with store ids not allowed the package's identifier
    // answers.
    EXPECT_EQ(SYLibraryUtility::identifierFromBookPath_allowHash_allowStoreID_error(book, false, false, nullptr),
              "1b6f2e6a-5c1e-4a55-9d1f-0f4f7e8c2a10");
    // A single-file book keeps its metadata beside it, under its own name.
    const std::string pdf = root.path() + "/Book.pdf";
    // A PDF has no package to read, so the id can come just from the plist beside it.
    OBData::fromString("%PDF-1.4").writeToFile_atomically(pdf, false);
    OBPropertyListSerialization::writePropertyList_toFile_format_error(
        OBValue::dictionary({{"VSDownloadMetadataKeyItemIdentifier", "77"}}), root.path() + "/Book.plist",
        OBPropertyListBinaryFormat_v1_0, nullptr);
    EXPECT_EQ(SYLibraryUtility::identifierFromBookPath_error(pdf, nullptr), "77");
}

TEST(SYLibraryUtility, ABookHoldingALinkIsNotRead) {
    OBTemporaryDeviceRoot root;
    const std::string book = copyFixture(root, "F1-reflowable");
    // No part of the package refers to this link; its presence in the folder is enough to refuse
    // the book, whether or not the target exists.
    std::filesystem::create_symlink("/etc/hostname", book + "/elsewhere");
    EXPECT_EQ(SYLibraryUtility::identifierFromBookPath_error(book, nullptr), "");
    // Nor a book that is itself a link.
    std::filesystem::create_symlink(fixture("F1-reflowable"), root.path() + "/linked");
    // The fixture behind the link is readable by itself, so the empty answer is due to the link.
    EXPECT_EQ(SYLibraryUtility::identifierFromBookPath_error(root.path() + "/linked", nullptr), "");
}
