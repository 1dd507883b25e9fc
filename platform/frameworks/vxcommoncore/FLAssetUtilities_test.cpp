/*
 * Checks content types read from paths and bare extensions, the EPUB folder case on a real
 * temporary folder, and the identifiers made from permlinks.
 */
#include "FLAssetUtilities.h"

#include "FLAssetContentTypeByExtension.h"

#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

TEST(FLAssetUtilities, ContentTypeFromExtensionOrEpubFolder) {
    struct Case { const char* path; int16_t type; };
    // Nothing exists at these paths, so the extension alone decides: "/b/Book.EPUB/" gives 1
    // despite its capitals and trailing slash, while an unlisted extension or an empty path gives
    // 0.
    const Case cases[] = {{"/b/Book.epub", 1}, {"/b/Book.EPUB/", 1}, {"/b/notes.txt", 2}, {"/b/Scan.pdf", 3},
                          {"/b/Course.txb", 4}, {"/b/Cells.folians", 4}, {"/b/Talk.m4b", 6}, {"/b/unknown.bin", 0}, {"", 0}};
    for (const auto& c : cases) EXPECT_EQ(FLAssetUtilities::contentTypeForPath(c.path), c.type) << c.path;

    OBTemporaryDeviceRoot root;
    // The folder name has no extension, so only the container.xml written below can make it an
    // EPUB.
    const std::filesystem::path book = std::filesystem::path(root.path()) / "123456";
    std::filesystem::create_directories(book / "META-INF");
    // The stream is a temporary, so the file is written and closed before the type is asked for.
    std::ofstream(book / "META-INF" / "container.xml") << "<container/>";
    EXPECT_EQ(FLAssetUtilities::contentTypeForPath(book.string()), 1);
}

TEST(FLAssetContentTypeByExtension, ExtensionsInAnyCase) {
    struct Case { const char* extension; int16_t type; };
    // The function takes the extension without its dot, which is why ".pdf" gives 0 and "pdf"
    // gives 3.
    const Case cases[] = {{"epub", 1}, {"EPUB", 1}, {"pdf", 3}, {"txb", 4}, {"txt", 2}, {"mp3", 6}, {"", 0}, {".pdf", 0}, {"zip", 0}};
    for (const auto& c : cases) EXPECT_EQ(FLAssetContentTypeByExtension(c.extension), c.type) << c.extension;
}

TEST(FLAssetUtilities, PermlinkIdentifierIsStableAndDistinct) {
    const auto a = FLAssetUtilities::identifierFromPermlink("https://u.example/course/1");
    EXPECT_EQ(a, FLAssetUtilities::identifierFromPermlink("https://u.example/course/1"));
    // Both links end in "/1", so an identifier built from the last component alone would fail
    // here.
    EXPECT_NE(a, FLAssetUtilities::identifierFromPermlink("https://u.example/other/1"));
    EXPECT_EQ(a.rfind("permlink-", 0), 0u);
    EXPECT_EQ(FLAssetUtilities::identifierFromPermlink(""), "");
}
