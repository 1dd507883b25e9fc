#include "platform/core/OBDictionaryShape.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Fields = std::vector<std::pair<std::string, OBValue>>;

// Reads `fields` into a new dictionary through `shape`, as a decoder does (strings through the shape).
OBValue read(OBDictionaryShape& shape, OBSharedStrings& strings, const Fields& fields) {
    OBValue made = OBValue::dictionaryWithCapacity(fields.size());
    OBDictionary& entries = made.mutableDictionary();
    shape.begin();
    for (const auto& [key, value] : fields) {
        OBValue& slot = shape.slot(entries, key, strings);
        if (value.isString()) shape.assignString(slot, value.string(), strings);
        else slot = value;
    }
    shape.end(entries);
    return made;
}

// What a plain dictionary makes of the same fields: a repeated key's later value replaces the earlier.
OBValue plain(const Fields& fields) {
    OBDictionary d;
    for (const auto& [key, value] : fields) d.set(key, value);
    return OBValue(std::move(d));
}

TEST(OBDictionaryShape, RecordsOfEveryShapeReadAsPlainDictionariesWhateverCameBefore) {
    const std::string longKey = "a key longer than a string holds in place";
    const std::vector<Fields> records{
        {{"a", "x"}, {"b", "one"}, {"c", 1}},
        {{"a", "x"}, {"b", "two"}, {"c", 2}},                    // the shape before
        {{"a", "y"}, {"c", 3}, {"b", "three"}},                  // another order
        {{"a", "x"}, {"c", 4}},                                  // fewer
        {{"a", "x"}, {"c", 5}, {longKey, "l"}, {"d", true}},     // more
        {{"a", "x"}, {"a", "again"}, {"c", 6}},                  // a repeated key
        {{"a", "x"}, {"a", "again"}, {"c", 7}},                  // the same again: still no second "a"
        {},
        {{"c", "now a string"}, {"a", 8}},
    };
    OBDictionaryShape shape;
    OBSharedStrings strings;
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < records.size(); ++i) {
            OBValue got = read(shape, strings, records[i]), expected = plain(records[i]);
            EXPECT_EQ(got, expected) << pass << " " << i;
            EXPECT_EQ(got.dictionary().keys(), expected.dictionary().keys()) << pass << " " << i;
        }
}

TEST(OBDictionaryShape, AStringEqualToTheOneBeforeIsSharedAndOneThatKeepsChangingIsStillRight) {
    OBDictionaryShape shape;
    OBSharedStrings strings;
    std::vector<OBValue> made;
    const std::string kind = "VSDownloadKindEBook", client = "com.orivane.benchreader";
    for (int i = 0; i < 200; ++i) {
        // The title differs in every record, then from 100 on repeats two texts.
        std::string title = i < 100 ? "The collected letters, volume " + std::to_string(i) : "A title of two " + std::to_string(i % 2);
        made.push_back(read(shape, strings, {{"kind", kind}, {"title", title}, {"client", client}}));
        ASSERT_EQ(made.back()["title"].string(), title) << i;
        ASSERT_EQ(made.back()["client"].string(), client) << i;
    }
    EXPECT_EQ(made.front()["kind"].string().data(), made.back()["kind"].string().data());
    EXPECT_EQ(made.front()["client"].string().data(), made.back()["client"].string().data());
    // The changing entry was offered to the shared strings again, and shares once its texts repeat.
    EXPECT_EQ(made[198]["title"].string().data(), made[196]["title"].string().data());
    EXPECT_EQ(made[199]["title"].string().data(), made[197]["title"].string().data());
}

}  // namespace
