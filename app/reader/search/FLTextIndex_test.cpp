#include "app/reader/search/FLTextIndex.h"

#include "app/reader/search/FLTextIndexQueryResult.h"

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLBookDatabaseTesting.h"
#include "app/reader/shell/book/FLBookViewController.h"

#include "platform/core/OBData.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <utility>

namespace {

const char* const kChapters[] = {
    "The harbour lay quiet under a grey morning sky.",
    "Lanterns swung from the masts while the Cartographer\nunrolled his charts.",
    "Nobody in the village remembered the last winter storm.",
};

class FLTextIndexTest : public ::testing::Test {
protected:
    void TearDown() override { VXTextIndex::removeTextIndexWithName(kName); }

    // A book index of the three chapters, indexed in the background as pagination does.
    Ref<FLTextIndex> filled() {
        Ref<FLTextIndex> index = FLTextIndex::bookIndexWithName(kName);
        for (uint64_t ordinal = 0; ordinal < 3; ++ordinal) index->indexTextUnit_withOrdinal(kChapters[ordinal], ordinal);
        index->closeIndex();
        return index;
    }

    std::string file() const { return FLTextIndex::_cachedIndexFileNameForName(kName); }

    static constexpr const char* kName = "C0FFEE0123456789";
    OBTemporaryDeviceRoot _root;
};

TEST_F(FLTextIndexTest, QueriesNameTheDocumentsThatMayHoldTheWordInAnyCase) {
    Ref<FLTextIndex> index = filled();
    EXPECT_TRUE(index->containsTextUnitWithOrdinal(1));
    EXPECT_FALSE(index->containsTextUnitWithOrdinal(3));
    EXPECT_TRUE(index->isDirty());
    // The text is lower-cased and its line ends read as blanks, so the query's case does not matter.
    for (const char* query : {"cartographer", "CARTOGRAPHER unrolled", "Cartographer unrolled his"}) {
        Ref<FLTextIndexQueryResult> result = index->queryForString_maxOrdinal(query, 3);
        ASSERT_TRUE(result) << query;
        EXPECT_TRUE(result->isCandidateOrdinal(1)) << query;
        EXPECT_FALSE(result->allOrdinals()) << "the index holds the whole book";
    }
    // Nothing can hold it and the index holds every document: no document is loaded.
    EXPECT_FALSE(index->queryForString_maxOrdinal("zebrafishq", 3));
    // A book of four documents: the fourth is not indexed yet, so it must be searched.
    Ref<FLTextIndexQueryResult> wider = index->queryForString_maxOrdinal("zebrafishq", 4);
    ASSERT_TRUE(wider);
    bool missing = false;
    EXPECT_TRUE(wider->isCandidateOrdinal_isMissing(3, &missing));
    EXPECT_TRUE(missing);
    EXPECT_FALSE(wider->isCandidateOrdinal_isMissing(0, &missing));
    EXPECT_FALSE(missing);
}

// Common Chinese, Japanese and Korean words are one or two characters long: such queries search;
// other scripts keep the three-character minimum, and blanks do not count.
TEST(FLTextIndexQuery, IdeographsKanaAndHangulSearchFromOneCharacter) {
    const struct {
        const char* query;
        bool searchable;
    } cases[] = {
        {"\u6771\u4eac", true},                 // 東京
        {"\u672c", true},                        // 本
        {"\u3072\u3068", true},                 // ひと
        {"\u30ab\u30fc", true},                 // カー, with the prolonged-sound mark
        {"\u4eba\u3005", true},                 // 人々
        {"\ud55c\uad6d", true},                 // 한국
        {"\uff76\uff9e", true},                 // ｶﾞ, halfwidth
        {"\U00020bb7", true},                    // 𠮷, beyond the basic plane
        {" \u6771\u3000\u4eac ", true},        // blanks, the ideographic one too, around and between
        {"ab", false},
        {"\u00e9t", false},                      // ét
        {"\u0627\u0628", false},                // two Arabic letters
        {"12", false},
        {"\u6771a", false},                      // mixed with Latin: the minimum holds
        {"\u6771\u4eaca", true},                // three characters in all
        {"abc", true},
        {"", false},
        {"   ", false},
        {"\u3000", false},
        {"\u3001\u3002", false},                // 、。 punctuation only
    };
    for (const auto& c : cases) EXPECT_EQ(FLTextIndex::isSearchableQuery(c.query), c.searchable) << c.query;
}

TEST_F(FLTextIndexTest, ATwoCharacterWordOfJapaneseOrKoreanNamesItsDocuments) {
    Ref<FLTextIndex> index = FLTextIndex::bookIndexWithName(kName);
    index->indexTextUnit_withOrdinal("\u6771\u4eac\u306e\u6e2f\u306f\u9759\u304b\u3060\u3063\u305f\u3002", 0);  // 東京の港は静かだった。
    index->indexTextUnit_withOrdinal("\uc11c\uc6b8\uc758 \uc544\uce68", 1);                                     // 서울의 아침
    index->indexTextUnit_withOrdinal("The harbour lay quiet.", 2);
    index->closeIndex();
    for (const auto& [query, ordinal] : {std::pair{"\u6771\u4eac", 0}, std::pair{"\u6e2f", 0}, std::pair{"\uc544\uce68", 1}}) {
        ASSERT_TRUE(FLTextIndex::isSearchableQuery(query)) << query;
        Ref<FLTextIndexQueryResult> result = index->queryForString_maxOrdinal(query, 3);
        ASSERT_TRUE(result) << query;
        EXPECT_EQ(result->ordinals(), std::set<std::string>{std::to_string(ordinal)}) << query;
    }
}

TEST_F(FLTextIndexTest, AnEmptyIndexMakesEveryDocumentACandidate) {
    Ref<FLTextIndex> index = FLTextIndex::bookIndexWithName(kName);
    Ref<FLTextIndexQueryResult> result = index->queryForString_maxOrdinal("harbour", 3);
    ASSERT_TRUE(result);
    for (uint64_t ordinal = 0; ordinal < 3; ++ordinal) EXPECT_TRUE(result->isCandidateOrdinal(ordinal));
    // Without a bound every held document is listed, and none is.
    ASSERT_TRUE(index->queryForString_maxOrdinal("harbour", -1));
    EXPECT_TRUE(index->queryForString_maxOrdinal("harbour", -1)->allOrdinals());
}

TEST_F(FLTextIndexTest, SavedIndexesComeBackFromTheirFileAndUnchangedOnesAreNotWritten) {
    Ref<FLTextIndex> index = filled();
    EXPECT_TRUE(index->save());
    EXPECT_FALSE(index->isDirty());
    ASSERT_TRUE(std::filesystem::exists(file()));
    bool loaded = false;
    EXPECT_TRUE(FLTextIndex::doesBookIndexWithNameExist_isLoaded(kName, &loaded));
    EXPECT_TRUE(loaded);

    VXTextIndex::removeTextIndexWithName(kName);
    EXPECT_TRUE(FLTextIndex::doesBookIndexWithNameExist_isLoaded(kName, &loaded));
    EXPECT_FALSE(loaded);
    Ref<FLTextIndex> back = FLTextIndex::bookIndexWithName(kName);
    ASSERT_TRUE(back);
    EXPECT_NE(back.get(), index.get());
    EXPECT_EQ(back->name(), kName);
    EXPECT_EQ(back->caseRule(), 1);
    EXPECT_EQ(back->textUnitCount(), 3u);
    EXPECT_TRUE(back->queryForString_maxOrdinal("winter storm", 3)->isCandidateOrdinal(2));
    // The same name gives the loaded one.
    EXPECT_EQ(FLTextIndex::bookIndexWithName(kName).get(), back.get());

    // Nothing was added: saving writes nothing.
    std::filesystem::remove(file());
    EXPECT_TRUE(back->save());
    EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(FLTextIndexTest, FilesThatAreNotThisBooksIndexGiveANewEmptyOne) {
    // Another book's file under this name, a damaged file, an empty one.
    Ref<FLTextIndex> other = FLTextIndex::bookIndexWithName("ABCDEF");
    other->indexTextUnit_withOrdinal_indexSynchronously(kChapters[0], 0, true);
    ASSERT_TRUE(other->save());
    VXTextIndex::removeTextIndexWithName("ABCDEF");
    const std::string otherFile = FLTextIndex::_cachedIndexFileNameForName("ABCDEF");
    for (const std::string& contents : {std::string("copy"), std::string("bplist00\x01\x02 not an archive"), std::string()}) {
        if (contents == "copy") std::filesystem::copy_file(otherFile, file(), std::filesystem::copy_options::overwrite_existing);
        else std::ofstream(file(), std::ios::binary | std::ios::trunc) << contents;
        Ref<FLTextIndex> index = FLTextIndex::bookIndexWithName(kName);
        ASSERT_TRUE(index);
        EXPECT_EQ(index->name(), kName);
        EXPECT_EQ(index->textUnitCount(), 0u);
        VXTextIndex::removeTextIndexWithName(kName);
    }
    // The next save after text was added puts this book's index in the file's place.
    Ref<FLTextIndex> index = filled();
    ASSERT_TRUE(index->save());
    VXTextIndex::removeTextIndexWithName(kName);
    EXPECT_EQ(FLTextIndex::bookIndexWithName(kName)->textUnitCount(), 3u);
}

TEST_F(FLTextIndexTest, NamesThatCannotNameAFileGiveNoIndex) {
    for (const char* name : {"", ".", "..", "../escape", "a/b"}) {
        EXPECT_FALSE(FLTextIndex::bookIndexWithName(name)) << name;
        EXPECT_FALSE(FLTextIndex::doesBookIndexWithNameExist_isLoaded(name, nullptr)) << name;
    }
}

TEST_F(FLTextIndexTest, AFileInTheFoldersPlaceRaisesAndSavingFails) {
    const std::string folder = OBFileManager::defaultManager()->pathForDirectory(OBCachesDirectory) + "/searchIndices";
    std::filesystem::create_directories(std::filesystem::path(folder).parent_path());
    std::ofstream(folder) << "in the way";
    EXPECT_THROW(FLTextIndex::_cachedIndexFileNameForName(kName), OBException);
    // The book still gets an index to fill; only keeping it fails.
    Ref<FLTextIndex> index = filled();
    EXPECT_FALSE(index->save());
    EXPECT_TRUE(index->isDirty());
}

TEST_F(FLTextIndexTest, PaginationReachesItByName) {
    OBClass* cls = obClassNamed("FLTextIndex");
    ASSERT_TRUE(cls);
    Ref<OBObject> index = obSendBoxed(cls, obSel("bookIndexWithName:"), {OBValue(std::string(kName))}).object();
    ASSERT_TRUE(index);
    obSendBoxed(index.get(), obSel("indexTextUnit:withOrdinal:"), {OBValue(std::string(kChapters[2])), OBValue(int64_t(2))});
    obSendBoxed(index.get(), obSel("save"));
    EXPECT_TRUE(obSendBoxed(index.get(), obSel("containsTextUnitWithOrdinal:"), {OBValue(int64_t(2))}).boolValue());
    EXPECT_TRUE(obRespondsToSelector(cls, obSel("removeTextIndexWithName:")));
    EXPECT_TRUE(std::filesystem::exists(file()));
}

}  // namespace

// Closing the book lets its index go from the registry; the saved file brings it back.
TEST(FLTextIndexBook, ClosingTheBookLetsItsIndexGo) {
    bookdbtest::BookDatabase db;
    Ref<DXBookInfo> book = db.openFixture("F1-reflowable");
    ASSERT_TRUE(book);
    Ref<FLTextIndex> index = FLTextIndex::bookIndexWithName(book->databaseKey());
    ASSERT_TRUE(index);
    index->indexTextUnit_withOrdinal_indexSynchronously("The harbour lay quiet", 0, true);
    ASSERT_TRUE(index->save());
    Ref<FLBookViewController> reader = FLBookViewController::makeWithBook(book.get());
    reader->close(false);
    bool loaded = true;
    EXPECT_TRUE(FLTextIndex::doesBookIndexWithNameExist_isLoaded(book->databaseKey(), &loaded));
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(FLTextIndex::bookIndexWithName(book->databaseKey())->containsTextUnitWithOrdinal(0));
    VXTextIndex::removeTextIndexWithName(book->databaseKey());
}
