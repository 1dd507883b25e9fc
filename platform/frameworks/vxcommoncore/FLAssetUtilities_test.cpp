#include "FLAssetUtilities.h"

#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

TEST(FLAssetUtilities, ContentTypeFromExtensionOrEpubFolder) {
    struct Case { const char* path; int16_t type; };
    const Case cases[] = {{"/b/Book.epub", 1}, {"/b/Book.EPUB/", 1}, {"/b/notes.txt", 2}, {"/b/Scan.pdf", 3},
                          {"/b/Course.txb", 4}, {"/b/Talk.m4b", 6}, {"/b/unknown.bin", 0}, {"", 0}};
    for (const auto& c : cases) EXPECT_EQ(FLAssetUtilities::contentTypeForPath(c.path), c.type) << c.path;

    OBTemporaryDeviceRoot root;
    const std::filesystem::path book = std::filesystem::path(root.path()) / "123456";
    std::filesystem::create_directories(book / "META-INF");
    std::ofstream(book / "META-INF" / "container.xml") << "<container/>";
    EXPECT_EQ(FLAssetUtilities::contentTypeForPath(book.string()), 1);
}

TEST(FLAssetUtilities, PermlinkIdentifierIsStableAndDistinct) {
    const auto a = FLAssetUtilities::identifierFromPermlink("https://u.example/course/1");
    EXPECT_EQ(a, FLAssetUtilities::identifierFromPermlink("https://u.example/course/1"));
    EXPECT_NE(a, FLAssetUtilities::identifierFromPermlink("https://u.example/other/1"));
    EXPECT_EQ(a.rfind("permlink-", 0), 0u);
    EXPECT_EQ(FLAssetUtilities::identifierFromPermlink(""), "");
}
