/*
 * Tests that an OBDictionaryKey reads, compares and hashes as its text however it was made, and
 * that keys share text storage where they should. Sharing is checked by comparing data() pointers,
 * since equal characters alone would not show it. The first two tests work on keys directly. The
 * last sends a list of records through the binary property list and JSON coders and looks at the
 * keys that come back.
 */
#include "platform/core/OBDictionaryKey.h"

#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBValue.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

const std::string longKey = "VSDownloadPropertyStoreItemIdentifier";

// The text of the first key of each dictionary in `list`.
std::vector<const char*> firstKeyTexts(const OBValue& list) {
    // The pointers are borrowed from the keys in `list`, so they may be used only while it lives.
    // Each record must be a non-empty dictionary, because its first entry is read unchecked.
    std::vector<const char*> texts;
    for (const auto& record : list.array()) texts.push_back(record.dictionary().begin()->first.data());
    return texts;
}

}  // namespace

TEST(OBDictionaryKey, ReadsAsItsTextHoweverMadeAndSharesItWithValues) {
    OBValue text{longKey};
    struct Case {
        OBDictionaryKey key;
        std::string text;
    };
    // Later checks pick cases by position (1, 3 and 6), so a new case belongs at the end.
    std::vector<Case> cases;
    cases.push_back({OBDictionaryKey(), ""});
    cases.push_back({OBDictionaryKey("kind"), "kind"});
    // The explicit length of 8 keeps the NUL and what follows; without it the string would stop
    // after "with".
    cases.push_back({OBDictionaryKey(std::string("with\0nul", 8)), std::string("with\0nul", 8)});
    cases.push_back({text.asKey(), longKey});
    cases.push_back({OBValue(std::string("short")).asKey(), "short"});
    // A value that is not a string, here the number 7, gives the empty key.
    cases.push_back({OBValue(7).asKey(), ""});
    cases.push_back({OBDictionaryKey(std::string(200, 'k')), std::string(200, 'k')});
    for (const Case& c : cases) {
        EXPECT_EQ(c.key.str(), c.text);
        EXPECT_EQ(c.key.view(), std::string_view(c.text));
        EXPECT_EQ(c.key.size(), c.text.size());
        EXPECT_TRUE(c.key == c.text && c.text == c.key && c.key == std::string_view(c.text) && c.key == c.key);
        // Equal hashes go with the equality to std::string checked above.
        EXPECT_EQ(std::hash<OBDictionaryKey>()(c.key), std::hash<std::string>()(c.text));
        std::ostringstream out;
        out << c.key;
        EXPECT_EQ(out.str(), c.text);
    }
    // A key made from a value and the value share one text; a value made back from the key does too.
    EXPECT_EQ(cases[3].key.data(), text.string().data());
    EXPECT_EQ(OBValue(cases[3].key).string().data(), text.string().data());
    // Short keys made anywhere share the process's text; a long one has its own.
    EXPECT_EQ(OBDictionaryKey(std::string("kind")).data(), cases[1].key.data());
    // At 37 characters longKey still shares its text, while the 200-character key below does not.
    EXPECT_EQ(OBDictionaryKey::makeShared(longKey).data(), OBDictionaryKey(longKey).data());
    EXPECT_NE(OBDictionaryKey(std::string(200, 'k')).data(), cases[6].key.data());
    EXPECT_TRUE(OBDictionaryKey("a") < OBDictionaryKey("b") && OBDictionaryKey("b") > "a" && "a" + OBDictionaryKey("b") == "ab");
}

TEST(OBDictionaryKey, CopiesAndMovesLeaveEachKeyWhole) {
    OBValue text{longKey};
    OBDictionaryKey shared = text.asKey(), inPlace("title");
    OBDictionaryKey copy = shared;
    copy = inPlace;  // shared to in place
    EXPECT_EQ(copy, "title");
    copy = shared;  // and back
    EXPECT_EQ(copy.data(), text.string().data());
    OBDictionaryKey moved = std::move(copy);
    EXPECT_EQ(moved, longKey);
    EXPECT_EQ(copy, "");  // NOLINT(bugprone-use-after-move): a moved-from key still reads
    EXPECT_EQ(copy.storage(), OBStringStorage::empty());
    inPlace = std::move(moved);
    EXPECT_EQ(inPlace, longKey);
    EXPECT_EQ(moved, "");  // NOLINT(bugprone-use-after-move)
    // Assigning a key to itself, by copy or by move, must not drop the text it is about to take.
    OBDictionaryKey& self = inPlace;
    inPlace = self;
    inPlace = std::move(self);
    EXPECT_EQ(inPlace, longKey);
    // Two of the three keys have equal text, so the set keeps two.
    std::unordered_set<OBDictionaryKey> set{shared, OBDictionaryKey(longKey), OBDictionaryKey("title")};
    EXPECT_EQ(set.size(), 2u);
}

TEST(OBDictionaryKey, DecodedRecordsShareTheirLongerKeysAndCompareAsTheTextDoes) {
    OBArray records;
    // longKey comes first because firstKeyTexts looks only at the first entry of each record.
    for (int i = 0; i < 3; ++i) records.push_back(OBDictionary{{longKey, i}, {"id", i}});
    OBValue list(records);
    auto binary = OBPropertyListSerialization::dataWithPropertyList_format_options_error(list, OBPropertyListBinaryFormat_v1_0, 0, nullptr);
    ASSERT_TRUE(binary.has_value());
    auto json = OBJSONSerialization::dataWithJSONObject_options_error(list, 0, nullptr);
    ASSERT_TRUE(json.has_value());
    for (const OBValue& decoded : {OBPropertyListSerialization::propertyListWithData_options_format_error(*binary, 0, nullptr, nullptr),
                                   OBJSONSerialization::JSONObjectWithData_options_error(*json, 0, nullptr)}) {
        EXPECT_EQ(decoded, list);
        auto texts = firstKeyTexts(decoded);
        // Stops here on a wrong count, before the indexing below.
        ASSERT_EQ(texts.size(), 3u);
        EXPECT_EQ(texts[0], texts[1]);
        EXPECT_EQ(texts[1], texts[2]);
        EXPECT_EQ(decoded[1][longKey].intValue(), 1);
    }
}
