#include "PSDictionaryFile.h"

#include "PSDictionaryTestFiles.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

namespace {

const std::vector<std::pair<std::string, std::string>> kEntries = {
    {"Apple", "A round fruit of a tree of the rose family, which typically has thin red or green skin."},
    {"book", "A written or printed work consisting of pages glued or sewn together."},
    {"book", "To reserve a seat or a room in advance."},
};

TEST(PSDictionaryFile, DefinesTermsFromPlainAndCompressedData) {
    OBTemporaryDeviceRoot root;
    for (bool compressed : {false, true}) {
        const std::string folder = root.path() + (compressed ? "/dz" : "/plain");
        psWriteDictionary(folder, "english", kEntries, compressed);
        auto dictionaries = PSDictionaryFile::dictionariesInFolder(folder);
        ASSERT_EQ(dictionaries.size(), 1u);
        // Definitions span several chunks of 16 bytes in the compressed form.
        EXPECT_EQ(dictionaries[0]->definitionsForTerm("apple"), std::vector<std::string>{kEntries[0].second});
        EXPECT_EQ(dictionaries[0]->definitionsForTerm("BOOK"),
                  (std::vector<std::string>{kEntries[1].second, kEntries[2].second}));
        EXPECT_TRUE(dictionaries[0]->definitionsForTerm("pear").empty());
        EXPECT_TRUE(dictionaries[0]->definitionsForTerm("").empty());
    }
}

TEST(PSDictionaryFile, BrokenEntriesAndFilesDefineNothing) {
    OBTemporaryDeviceRoot root;
    const std::string folder = root.path() + "/d";
    psWriteDictionary(folder, "broken", {{"fine", "ok"}}, true);
    OBFileManager* fm = OBFileManager::defaultManager();
    // Past the end, a length beyond the bound, digits that are not the form's, a line without fields.
    fm->createFileAtPath(folder + "/broken.index",
                         OBData::fromString("fine\tA\tC\nfar\t////\tC\nhuge\tA\t/////\nodd\t!!\tC\nbare\n"));
    auto d = PSDictionaryFile::makeWithFolder(folder, "broken");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->definitionsForTerm("fine"), std::vector<std::string>{"ok"});
    for (const char* term : {"far", "huge", "odd", "bare"}) EXPECT_TRUE(d->definitionsForTerm(term).empty()) << term;
    fm->createFileAtPath(folder + "/broken.dict.dz", OBData::fromString("not compressed at all"));
    EXPECT_TRUE(d->definitionsForTerm("fine").empty());
    EXPECT_FALSE(PSDictionaryFile::makeWithFolder(folder, "absent"));
}

}  // namespace
