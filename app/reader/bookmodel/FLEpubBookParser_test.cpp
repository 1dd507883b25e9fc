#include "app/reader/bookmodel/FLEpubBookParser.h"

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLBookDatabaseTesting.h"
#include "platform/core/OBFileManager.h"

#include <gtest/gtest.h>

namespace {

using bookdbtest::BookDatabase;

struct CachedDataInMemory {
    CachedDataInMemory() { FLEpubBookParser::setKeepsCachedDataInMemory(true); }
    ~CachedDataInMemory() { FLEpubBookParser::setKeepsCachedDataInMemory(false); }
};

}  // namespace

TEST(FLEpubBookParser, CachedDataKeptInMemoryIsAnsweredAsFromItsFileAndWritesNothing) {
    BookDatabase db;
    const std::string key = "1b6f2e6a-5c1e-4a55-9d1f-0f4f7e8c2a10";
    const std::string path = FLEpubBookParser::cachedDataPathForBookDatabaseKey(key);
    {
        CachedDataInMemory inMemory;
        Ref<OBError> error;
        ASSERT_TRUE(db.openFixture("F1-reflowable", &error)) << error->description();
        EXPECT_FALSE(OBFileManager::defaultManager()->fileExistsAtPath(path)) << path;
        OBValue map = FLEpubBookParser::cachedDataForBookDatabaseKey_cacheKey(key, "tocCfiIdMap");
        ASSERT_TRUE(map.isDictionary());
        EXPECT_EQ(map["epubcfi(/6/4[toc-page]!/4/2[toc-list]/4[e1])"], OBValue("e1"));
        EXPECT_TRUE(FLEpubBookParser::cachedDataForBookDatabaseKey_cacheKey(key, "nothing").isNull());
        EXPECT_TRUE(FLEpubBookParser::cachedDataForBookDatabaseKey_cacheKey("other", "tocCfiIdMap").isNull());
        FLEpubBookParser::removeCachedDataForBookDatabaseKey(key);
        EXPECT_TRUE(FLEpubBookParser::cachedDataForBookDatabaseKey_cacheKey(key, "tocCfiIdMap").isNull());
    }
    // Off again, the file is what answers: none was written.
    EXPECT_TRUE(FLEpubBookParser::cachedDataForBookDatabaseKey_cacheKey(key, "tocCfiIdMap").isNull());
}
