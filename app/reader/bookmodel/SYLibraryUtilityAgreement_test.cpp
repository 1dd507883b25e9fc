// The library names a book by the identifier Shelvery reads from its folder,
// the reader by the key the book database gives it: the two must agree for
// every book, or a book's annotations and places would be lost between them.
#include "app/reader/bookmodel/FLBookDatabaseTesting.h"

#include "platform/core/OBDigest.h"
#include "platform/frameworks/shelvery/SYLibraryUtility.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(SYLibraryUtilityAgreement, EachFixturesIdentifierIsItsBookDatabaseKey) {
    bookdbtest::BookDatabase db;
    size_t opened = 0;
    for (const auto& item : std::filesystem::directory_iterator(std::string(VYN_SOURCE_DIR) + "/tests/fixtures/epub")) {
        if (!item.is_directory()) continue;
        const std::string path = item.path().string();
        Ref<DXBookInfo> book = db.open(path);
        const std::string identifier =
            SYLibraryUtility::identifierFromBookPath_allowHash_allowStoreID_error(path, true, true, nullptr);
        if (book) {
            ++opened;
            EXPECT_EQ(identifier, book->databaseKey()) << path;
            EXPECT_EQ(SYLibraryUtility::identifierFromBookPath_error(path, nullptr), book->databaseKey()) << path;
        } else {
            // A book the database does not keep still gets its key the database's way: from
            // the package when that reads, else from where the book lies.
            const std::string own = SYLibraryUtility::packageUniqueIdentifierAtPath(path);
            const std::string hash =
                OBDigest::digest(OBDigest::Algorithm::MD5, path.data(), path.size()).hexadecimalString();
            EXPECT_EQ(identifier, DXBookInfo::databaseKeyFromStoreId_andUniqueId("", own.empty() ? hash : own)) << path;
            // Packages the book model refuses to read name nothing here either.
            if (item.path().filename().string().rfind("hostile-", 0) == 0) {
                EXPECT_EQ(own, "") << path;
            }
        }
    }
    EXPECT_GE(opened, 6u);
}
