/*
 * Exercises look-ups on dictionaries written by psWriteDictionary, then replaces their index or
 * data file to see how damage is met. The replacement works because a PSDictionaryFile holds only
 * paths and reads its files anew at each look-up. The cases cover both data forms, broken entries,
 * the bounds on one term, long gzip header texts and pipes in the place of files.
 */
#include "PSDictionaryFile.h"

#include "PSDictionaryTestFiles.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// "Apple" has a capital so that look-ups in another case are tested, and "book" stands twice to
// show that both definitions come back in index order.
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
    // The same object meets the new file: its first bytes are not a gzip signature, so there is no
    // chunk table and a term that worked before now finds nothing.
    fm->createFileAtPath(folder + "/broken.dict.dz", OBData::fromString("not compressed at all"));
    EXPECT_TRUE(d->definitionsForTerm("fine").empty());
    EXPECT_FALSE(PSDictionaryFile::makeWithFolder(folder, "absent"));
}

TEST(PSDictionaryFile, RepeatedIndexLinesDefineEachPlaceOnceWithinTheTermsBounds) {
    OBTemporaryDeviceRoot root;
    const std::string definition(64 * 1024, 'x');
    for (bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "dictzip" : "plain");
        const std::string folder = root.path() + (compressed ? "/dz" : "/plain");
        // Chunks of 4096 bytes split the 65536 bytes into 16, so the larger chunk length keeps the
        // table short.
        psWriteDictionary(folder, "d", {{"term", definition}}, compressed, 4096);
        // One place named a thousand times, then a thousand places over the same bytes.
        std::string index;
        for (int i = 0; i < 1000; ++i) index += "term\tA\t" + psDictionaryNumber(definition.size()) + "\n";
        // Place i starts at byte i and runs to the end, so the places overlap but differ. Place 0
        // repeats the line above and is dropped as seen.
        for (uint64_t i = 0; i < 1000; ++i) index += "Term\t" + psDictionaryNumber(i) + "\t" + psDictionaryNumber(definition.size() - i) + "\n";
        OBFileManager::defaultManager()->createFileAtPath(folder + "/d.index", OBData::fromString(index));
        auto d = PSDictionaryFile::makeWithFolder(folder, "d");
        ASSERT_TRUE(d);
        const auto found = d->definitionsForTerm("term");
        size_t bytes = 0;
        for (const auto& f : found) bytes += f.size();
        ASSERT_FALSE(found.empty());
        EXPECT_EQ(found[0], definition);
        // Only the place at offset 0 has the full length, so a second copy would mean that a
        // repeated place was read again.
        EXPECT_EQ(std::count(found.begin(), found.end(), definition), 1);
        EXPECT_LE(found.size(), PSDictionaryFile::kMaximumDefinitionsPerTerm);
        EXPECT_LE(bytes, PSDictionaryFile::kMaximumTermBytes);
        // The first 64 places add up to 64 * 65536 - 2016 = 4192288 bytes, and the next would pass
        // 4194304. The lower limit shows that the scan went on until the byte bound stopped it.
        EXPECT_GT(bytes, PSDictionaryFile::kMaximumTermBytes - definition.size());
    }
}

// A dictzip file whose header carries a name (and a comment) of the given lengths.
std::string dictzipWithName(const std::string& data, size_t nameLength, size_t commentLength) {
    std::string file = psDictzip(data, 16);
    // The extra field's length is in bytes 10 and 11. The 27 bytes of text used below make two
    // chunks, an extra field of 14 bytes and an end at 26.
    const size_t extraEnd = 12 + (uint8_t(file[10]) | (uint8_t(file[11]) << 8));
    // Both flags are set even for a length of zero, which still leaves the closing zero byte in
    // the header.
    file[3] = char(file[3] | 8 | 16);
    return file.substr(0, extraEnd) + std::string(nameLength, 'n') + '\0' + std::string(commentLength, 'c') + '\0' + file.substr(extraEnd);
}

TEST(PSDictionaryFile, DictzipHeaderNameAndCommentAreReadWithinABound) {
    OBTemporaryDeviceRoot root;
    const std::string folder = root.path() + "/d";
    psWriteDictionary(folder, "named", {{"quire", "Four sheets folded."}, {"quire", "A choir."}}, true);
    OBFileManager* fm = OBFileManager::defaultManager();
    auto d = PSDictionaryFile::makeWithFolder(folder, "named");
    ASSERT_TRUE(d);
    // A name of 5000 bytes does not end within the first block of 4096, so the search has to go on
    // into a second one. The text matches the one the index was written for.
    fm->createFileAtPath(folder + "/named.dict.dz", OBData::fromString(dictzipWithName("Four sheets folded.A choir.", 5000, 300)));
    EXPECT_EQ(d->definitionsForTerm("quire"), (std::vector<std::string>{"Four sheets folded.", "A choir."}));
    // A name of megabytes is not a dictionary's: refused, not read a byte at a time.
    fm->createFileAtPath(folder + "/named.dict.dz", OBData::fromString(dictzipWithName("Four sheets folded.A choir.", 4 << 20, 0)));
    EXPECT_TRUE(d->definitionsForTerm("quire").empty());
}

TEST(PSDictionaryFile, PipesNamedLikeDictionaryFilesAreNotFiles) {
    OBTemporaryDeviceRoot root;
    const std::string folder = root.path() + "/d";
    psWriteDictionary(folder, "real", {{"quire", "Four sheets folded."}}, false);
    OBFileManager::defaultManager()->createDirectoryAtPath(folder, true);
    ASSERT_EQ(::mkfifo((folder + "/piped.index").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((folder + "/halfpiped.dict").c_str(), 0600), 0);
    // Written compressed so that the pipe at halfpiped.dict is not touched. Once the .dict.dz is
    // removed, the pipe is the only data file left beside a regular index.
    psWriteDictionary(folder, "halfpiped", {}, true);
    ::unlink((folder + "/halfpiped.dict.dz").c_str());
    auto all = PSDictionaryFile::dictionariesInFolder(folder);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]->name(), "real");
    // A file that became a pipe after the dictionary was found defines nothing, at once.
    auto real = PSDictionaryFile::makeWithFolder(folder, "real");
    ASSERT_TRUE(real);
    ::unlink((folder + "/real.dict").c_str());
    ASSERT_EQ(::mkfifo((folder + "/real.dict").c_str(), 0600), 0);
    // Here the index still names a place, and it is the data file that is refused.
    EXPECT_TRUE(real->definitionsForTerm("quire").empty());
    ::unlink((folder + "/real.index").c_str());
    ASSERT_EQ(::mkfifo((folder + "/real.index").c_str(), 0600), 0);
    // Now the look-up already stops at the index.
    EXPECT_TRUE(real->definitionsForTerm("quire").empty());
}

}  // namespace
