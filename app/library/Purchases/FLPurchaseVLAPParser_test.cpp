/*
 * Builds small tagged byte responses in memory, runs them through the purchase parser and checks
 * the values that come out. The entry helpers write a four-byte code, a big-endian 32-bit length
 * and the body, and those strings nest to form whole responses. Most tests hand them to decode(),
 * or to itemOf() when only the contents of a single item matter, then read the result by key or
 * through the item's accessors. Tables of cases cover widths, byte order and bad lengths, while
 * the last two tests stress the parser with mutated input and extreme nesting.
 */
#include "app/library/Purchases/FLPurchaseVLAPParser.h"

#include "app/library/Purchases/FLPurchaseVLAPItem.h"
#include "app/library/Purchases/FLVLAPBuffer.h"
#include "app/library/Purchases/FLVLAPCode.h"
#include "app/library/Purchases/FLVLAPTestBytes.h"
#include "platform/core/OBPropertyListSerialization.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace fl_vlap_test;

namespace {

// Parsed from a buffer of exactly the input's size, so a read past the end is
// caught by the address sanitizer.
OBValue decode(const std::string& input) {
    // An input cut down to nothing gives size 0 and a data pointer that may be null; the fuzz test
    // can produce that case.
    std::vector<uint8_t> exact(input.begin(), input.end());
    return FLPurchaseVLAPParser::decodeData(exact.data(), exact.size());
}

// Wraps the entries in one 'medc' response, so every case passes through the top-level dispatch
// and the entry walk instead of calling a setter directly.
Ref<FLPurchaseVLAPItem> itemOf(const std::string& entries) {
    return decode(entry("medc", entries)).objectAs<FLPurchaseVLAPItem>();
}

// Gives the binary property list form that the embedded-list entries carry. The result is
// dereferenced without a check and no error is collected, so pass only values that a property list
// can hold.
std::string plistBytes(const OBValue& value) {
    return OBPropertyListSerialization::dataWithPropertyList_format_options_error(value, OBPropertyListBinaryFormat_v1_0,
                                                                                 0, nullptr)
        ->toString();
}

// As a 32-bit float this is 0x3F800000, so the little-endian wire form is 00 00 80 3F. The
// typed-value test uses it for the matching row and for the reversed bytes that must not match.
const float kOne = 1.0f;

}  // namespace

// A value is stored only when the entry has a width its code accepts; otherwise the key stays
// absent instead of being read short or padded. Some codes accept two widths: the store id takes 4
// or 8 bytes and keeps the width in its type encoding. Numbers chosen here expose a wrong sign or
// byte order: 200 would read as -56 if signed, and 2014 (0x07DE) would become 56839 if its bytes
// were swapped.
TEST(FLPurchaseVLAPParser, TypedValuesOfAnItemByWidthAndByteOrder) {
    struct Case {
        const char* what;
        std::string entries;
        std::string key;
        OBValue expected;  // null: the key stays absent
        // Rows that name no encoding skip the type check and pin the value alone.
        std::string encoding = "";
    };
    // This is 0xFFFFFFFF seconds, the largest unsigned 32-bit count. Read as signed it would be -1
    // and land just before 1970.
    const OBDate lastDate = OBDate::withTimeIntervalSince1970(4294967295.0);  // 2106-02-07 06:28:15 UTC
    // Order matters for 'cval': the 'cmvt' before it selects how its four bytes are read, 3 giving
    // an unsigned integer and 4 a little-endian float, and with no 'cmvt' yet nothing is stored.
    // Volumes are divided by 100, so 5000 becomes 50.0. A four-byte checksum is a number turned
    // into decimal text, 0x7B giving "123", while the five-byte "abc99" is kept as text. A
    // repeated string entry replaces the earlier one even when it is invalid, which is why "A"
    // followed by 0xFF leaves no genre.
    const Case cases[] = {
        {"unsigned 8-bit", entry("mikd", u8(200)), "vlmp.itemkind", OBValue(200), "C"},
        {"unsigned 8-bit of width 2", entry("mikd", u16(1)), "vlmp.itemkind", OBValue()},
        {"unsigned 16-bit, big-endian", entry("asyr", u16(2014)), "vlap.songyear", OBValue(2014), "S"},
        {"unsigned 32-bit, big-endian", entry("astm", bytes({1, 2, 3, 4})), "vlap.songtime", OBValue(0x01020304), "I"},
        {"unsigned 32-bit of width 3", entry("astm", bytes({1, 2, 3})), "vlap.songtime", OBValue()},
        {"unsigned 64-bit, big-endian", entry("mper", bytes({0x80, 0, 0, 0, 0, 0, 0, 1})), "vlmp.persistentid",
         OBValue(0x8000000000000001ull), "Q"},
        {"unsigned 64-bit of width 4", entry("mper", u32(1)), "vlmp.persistentid", OBValue()},
        {"date at the end of its range", entry("asdp", u32(0xFFFFFFFF)), "vlap.songdatepurchased", OBValue(lastDate)},
        {"date of width 8", entry("asdp", u64(1)), "vlap.songdatepurchased", OBValue()},
        {"boolean of width 1", entry("mihi", u8(1)), "vlmp.itemhidden", OBValue(true), "B"},
        {"boolean zero", entry("mihi", u8(0)), "vlmp.itemhidden", OBValue(false)},
        {"boolean of width 8, last byte set", entry("mihi", u64(1)), "vlmp.itemhidden", OBValue(true)},
        {"boolean of width 3", entry("mihi", bytes({1, 1, 1})), "vlmp.itemhidden", OBValue()},
        {"string", entry("asgn", "Fiction"), "vlap.songgenre", OBValue("Fiction")},
        {"string of one zero byte", entry("asgn", bytes({0})), "vlap.songgenre", OBValue("")},
        {"string that is not UTF-8", entry("asgn", bytes({0xC3, 0x28})), "vlap.songgenre", OBValue()},
        {"string of width 0", entry("asgn", ""), "vlap.songgenre", OBValue()},
        {"later invalid string removes the key", entry("asgn", "A") + entry("asgn", bytes({0xFF})), "vlap.songgenre",
         OBValue()},
        {"character, big-endian", entry("mshc", bytes({0x00, 0xE9})), "headerItemCharacter", OBValue("\xC3\xA9")},
        {"character of width 1", entry("mshc", "A"), "headerItemCharacter", OBValue()},
        {"data", entry("pfdt", bytes({0, 1, 2})), "fileData", OBValue(OBData(std::vector<uint8_t>{0, 1, 2}))},
        {"embedded dictionary", entry("aeMX", plistBytes(OBValue::dictionary({{"a", 1}}))),
         "com.orivane.melodex.movie-info-xml", OBValue::dictionary({{"a", 1}})},
        {"embedded list that is no dictionary", entry("aeMX", plistBytes(OBValue::array({1}))),
         "com.orivane.melodex.movie-info-xml", OBValue()},
        {"embedded bytes that are no list", entry("aeMX", "garbage"), "com.orivane.melodex.movie-info-xml", OBValue()},
        {"float, little-endian", entry("cmvt", u16(4)) + entry("cval", bytes({0x00, 0x00, 0x80, 0x3F})), "value",
         OBValue(kOne), "f"},
        {"cval before any cmvt", entry("cval", u32(7)), "value", OBValue()},
        {"cval after cmvt 3", entry("cmvt", u16(3)) + entry("cval", u32(7)), "value", OBValue(7), "I"},
        {"cmvt names its type", entry("cmvt", u16(13)), "type", OBValue("action")},
        {"cmvt of a type without name", entry("cmvt", u16(2)), "type", OBValue("undefined")},
        {"volume in hundredths", entry("cmvo", u32(5000)), "volume", OBValue(50.0f), "f"},
        {"checksum as a number", entry("aeCS", u32(0x7B)), "com.orivane.melodex.artworkchecksum", OBValue("123")},
        {"checksum as text", entry("aeCS", "abc99"), "com.orivane.melodex.artworkchecksum", OBValue("abc99")},
        {"chapter flag of 1", entry("aeHC", u8(1)), "com.orivane.melodex.has-chapter-data", OBValue(1)},
        {"chapter flag of 2", entry("aeHC", u8(2)), "com.orivane.melodex.has-chapter-data", OBValue()},
        {"extended media kind, 32-bit", entry("aeMk", u32(9)), "com.orivane.melodex.extended-media-kind", OBValue(9), "I"},
        {"extended media kind, 8-bit", entry("aeMk", u8(9)), "com.orivane.melodex.extended-media-kind", OBValue(9), "C"},
        {"store id, 32-bit", entry("aeSI", u32(77)), "com.orivane.melodex.mdxs-songid", OBValue(77), "I"},
        {"store id, 64-bit", entry("aeSI", u64(77)), "com.orivane.melodex.mdxs-songid", OBValue(77), "Q"},
        {"store id of width 2", entry("aeSI", u16(77)), "com.orivane.melodex.mdxs-songid", OBValue()},
        {"parent container, 32-bit", entry("mpco", u32(5)), "vlmp.parentcontainerid", OBValue(5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<FLPurchaseVLAPItem> item = itemOf(c.entries);
        // A null item would crash the lookups below, so this ends the test at once and the
        // remaining rows do not run.
        ASSERT_TRUE(item);
        OBValue got = item->objectForKey(c.key);
        EXPECT_EQ(got, c.expected) << got.description();
        // Absence is tested directly, so that it does not rest on how OBValue compares a null with
        // other values.
        if (c.expected.isNull()) {
            EXPECT_TRUE(got.isNull());
        }
        // Equality ignores the stored integer width: the two media kind rows both equal 9, yet one
        // must be "I" and the other "C". Only the encoding tells them apart.
        if (!c.encoding.empty()) {
            EXPECT_EQ(got.typeEncoding(), c.encoding);
        }
    }
    // The same bytes in big-endian order are not 1.0.
    EXPECT_NE(itemOf(entry("cmvt", u16(4)) + entry("cval", bytes({0x3F, 0x80, 0x00, 0x00})))->objectForKey("value"),
              OBValue(kOne));
}

// Covers entries that end up in the item's own accessors. The id takes 8 or 4 bytes, and
// 0x100000002 shows that the upper half survives, since cutting it to 32 bits would leave 2. An
// unaccepted width leaves the field at its initial value.
TEST(FLPurchaseVLAPParser, ItemFieldsByWidth) {
    struct Case {
        const char* what;
        std::string entries;
        uint64_t itemID;
        // nullopt means that the item never received a name, which differs from the empty name
        // that a single zero byte produces.
        std::optional<std::string> name;
    };
    const Case cases[] = {
        {"id of width 8", entry("miid", u64(0x100000002)), 0x100000002, std::nullopt},
        {"id of width 4", entry("miid", u32(9)), 9, std::nullopt},
        {"id of width 2", entry("miid", u16(9)), 0, std::nullopt},
        {"name", entry("minm", "Dune"), 0, "Dune"},
        {"name of width 0 leaves the earlier one", entry("minm", "Dune") + entry("minm", ""), 0, "Dune"},
        {"name of one zero byte", entry("minm", bytes({0})), 0, ""},
        {"name by key-value setting", entry("cmnm", "Kitchen"), 0, "Kitchen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<FLPurchaseVLAPItem> item = itemOf(c.entries);
        EXPECT_EQ(item->itemID(), c.itemID);
        EXPECT_EQ(item->name(), c.name);
    }
    // The download status takes the first byte and tolerates more, so {3, 9} gives 3. The
    // container id of 0xFFFFFFFF must come back whole and unsigned.
    Ref<FLPurchaseVLAPItem> item =
        itemOf(cat({entry("asal", "Album"), entry("asar", "Artist"), entry("asaa", "Both"), entry("asai", u64(7)),
                    entry("mcti", u32(0xFFFFFFFF)), entry("mdst", bytes({3, 9}))}));
    EXPECT_EQ(item->songalbum(), "Album");
    EXPECT_EQ(item->songartist(), "Artist");
    EXPECT_EQ(item->songalbumartist(), "Both");
    EXPECT_EQ(item->songalbumid(), 7u);
    EXPECT_EQ(item->containerItemID(), 0xFFFFFFFFu);
    EXPECT_EQ(item->downloadStatus(), 3);
    // Fixed-width reads need their bytes: short entries leave the fields alone.
    item = itemOf(cat({entry("asai", u32(7)), entry("mcti", u16(1)), entry("mdst", "")}));
    EXPECT_EQ(item->songalbumid(), 0u);
    EXPECT_EQ(item->containerItemID(), 0u);
    EXPECT_EQ(item->downloadStatus(), 0);
}

// A key and a value wait for each other, and the pair is stored once both have arrived, whichever
// came first. Both halves must then be forgotten: "2.1" arrives before its own key, and if the
// previous key were still held it would replace "rtl" under page-progression.
TEST(FLPurchaseVLAPParser, KeyValuePairsInEitherOrder) {
    Ref<FLPurchaseVLAPItem> item = itemOf(entry(
        "mdcl", cat({entry("mdky", "com.orivane.melodex.page-progression"), entry("mdvl", "rtl"),
                     entry("mdvl", "2.1"), entry("mdky", "com.orivane.melodex.publication-version"),
                     entry("xxxx", "ignored"), entry("mdky", "full-url"), entry("mdvl", "a"), entry("mdky", "full-url"),
                     entry("mdvl", "b"), entry("mdky", "name"), entry("mdvl", "From a pair"),
                     // Wire keys that name the record's own state change nothing but the info.
                     entry("mdky", "frozenInfo"), entry("mdvl", "x"), entry("mdky", "itemID"), entry("mdvl", "12")})));
    EXPECT_EQ(item->objectForKey("com.orivane.melodex.page-progression"), OBValue("rtl"));
    EXPECT_EQ(item->objectForKey("com.orivane.melodex.publication-version"), OBValue("2.1"));
    // The key was sent twice, with "a" and then "b", and the later pair wins.
    EXPECT_EQ(item->objectForKey("full-url"), OBValue("b"));
    // Pairs can also reach the item's own fields: "name" sets the name, and the text "12" sent for
    // "itemID" is converted to the number 12.
    EXPECT_EQ(item->name(), "From a pair");
    EXPECT_EQ(item->itemID(), 12u);
    // The pair sent for "frozenInfo" carries the string "x". If it reached the record's own
    // storage, the info would no longer be a dictionary.
    EXPECT_TRUE(item->additionalInfo().isDictionary());
}

// The listing is stored as an array even when nothing in it can be used, so a reader sees zero
// flavors and not a missing key.
TEST(FLPurchaseVLAPParser, FlavorListings) {
    // The trailing 'zzzz' entry has to be skipped inside a flavor; the key count at the end of the
    // test shows that it added nothing.
    auto flavor = [](std::string format, std::string param) {
        return entry("aeif", cat({entry("asfm", format), entry("aeRp", param), entry("zzzz", "passed over")}));
    };
    struct Case {
        const char* what;
        std::string listing;
        size_t count;
    };
    // The first entry decides whether the body is a flavor listing at all. With 'abcd' in front,
    // the valid flavor behind it is not collected. The two-byte body "ae" cannot hold even a
    // four-byte code, so the first code must not be read before the length is checked.
    const Case cases[] = {
        {"empty listing", "", 0},
        {"two flavors", flavor("epub", "p1") + flavor("pdf", "p2"), 2},
        {"first entry not a flavor", entry("abcd", "") + flavor("epub", "p1"), 0},
        {"listing too short for a code", "ae", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OBValue flavors = itemOf(entry("aefl", c.listing))->objectForKey("com.orivane.melodex.item-flavor-listing");
        ASSERT_TRUE(flavors.isArray());
        EXPECT_EQ(flavors.count(), c.count);
    }
    OBValue flavors =
        itemOf(entry("aefl", flavor("epub", "p1") + flavor("pdf", "p2")))->objectForKey("com.orivane.melodex.item-flavor-listing");
    // The second flavor is the one examined, so values carried over from the first would show up
    // as "epub" or "p1".
    EXPECT_EQ(flavors[1]["vlap.songformat"], OBValue("pdf"));
    EXPECT_EQ(flavors[1]["com.orivane.melodex.item-redownload-param-2"], OBValue("p2"));
    EXPECT_EQ(flavors[1].count(), 2u);
}

// The outer code alone selects the body parser and with it the kind of result. Most kinds give an
// empty container for an empty body, but a login needs its 'mlid' to give a number, and the error
// whose body is a bare 8-byte header gives null.
TEST(FLPurchaseVLAPParser, ResponseKindsByCode) {
    struct Case {
        const char* what;
        std::string response;
        OBValue::Kind kind;
    };
    const Case cases[] = {
        {"server info", entry("msrv", entry("mstt", u32(200))), OBValue::Kind::Dictionary},
        {"empty server info", entry("msrv", ""), OBValue::Kind::Dictionary},
        {"login", entry("mlog", cat({entry("mstt", u32(200)), entry("mlid", u32(5))})), OBValue::Kind::Integer},
        {"login without session", entry("mlog", entry("mstt", u32(200))), OBValue::Kind::Null},
        {"error", entry("merr", cat({entry("mstt", u32(500)), entry("aeRC", u32(30))})), OBValue::Kind::Dictionary},
        {"error of 8 bytes", entry("merr", entry("aeRC", "")), OBValue::Kind::Null},
        {"update header", entry("mupd", entry("musr", u32(3))), OBValue::Kind::Dictionary},
        {"database listing", entry("avdb", ""), OBValue::Kind::Dictionary},
        {"remote-control header", entry("cmbu", entry("cmbr", u32(2))), OBValue::Kind::Dictionary},
        {"one item", entry("medc", entry("minm", "x")), OBValue::Kind::Object},
        {"remote-control item", entry("cacr", ""), OBValue::Kind::Object},
        {"collection", entry("ceGI", entry("mlit", "")), OBValue::Kind::Array},
        {"speakers", entry("casp", entry("mdcl", "")), OBValue::Kind::Array},
        {"control prompt", entry("cmcp", ""), OBValue::Kind::Dictionary},
        {"property response", entry("cmgt", ""), OBValue::Kind::Dictionary},
        {"arsv", entry("arsv", "whatever"), OBValue::Kind::Null},
        {"unknown", entry("zzzz", entry("mstt", u32(1))), OBValue::Kind::Null},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(decode(c.response).kind(), c.kind);
    }
    // The last 'mlid' wins, and the session id is signed: 0xFFFFFFFE reads as -2.
    EXPECT_EQ(decode(entry("mlog", cat({entry("mlid", u32(1)), entry("mlid", u32(0xFFFFFFFE))}))), OBValue(-2));
    EXPECT_EQ(decode(entry("merr", cat({entry("mstt", u32(500)), entry("aeRC", u32(30))})))["com.orivane.melodex.reconnect-interval"],
              OBValue(30));
}

// An outer length larger than the input rejects the whole response, while a bad length inside the
// body only ends the walk and keeps what was read before it.
TEST(FLPurchaseVLAPParser, LengthsThatDoNotFit) {
    // Two entries of 8 + 4 bytes make 24. Declaring 25 fails outright; declaring 23 leaves 'musr'
    // with three of its four value bytes, so the status survives and the revision does not.
    const std::string body = cat({entry("mstt", u32(200)), entry("musr", u32(7))});
    struct Case {
        const char* what;
        std::string response;
        bool parsed;
        // The revision comes last in the body, so its presence shows that the walk got to the end.
        bool hasRevision;
    };
    const Case cases[] = {
        {"shorter than a header", std::string("mupd\0\0\0", 7), false, false},
        {"declares one byte more than it has", entryDeclaring("mupd", uint32_t(body.size() + 1), body), false, false},
        {"declares one byte less", entryDeclaring("mupd", uint32_t(body.size() - 1), body), true, false},
        {"bytes after the body are ignored", entry("mupd", body) + "trailing", true, true},
        {"an inner length past the body stops the walk",
         entry("mupd", entry("mstt", u32(200)) + entryDeclaring("musr", 0xFFFFFFFF, u32(7))), true, false},
        {"a partial header at the end", entry("mupd", body + "mst"), true, true},
        {"zero-length entries advance", entry("mupd", cat({entry("xxxx", ""), entry("mtco", ""), entry("mstt", u32(200)), entry("musr", u32(7))})),
         true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OBValue parsed = decode(c.response);
        EXPECT_EQ(parsed.isDictionary(), c.parsed);
        // Rows that do not parse also pass through here, so looking up a key in a null value has
        // to give null.
        EXPECT_EQ(parsed["vlmp.serverrevision"].isNull(), !c.hasRevision);
        // The status is read before any of the bad inner lengths, so each response that parses
        // must still have it.
        if (c.parsed) {
            EXPECT_EQ(parsed["vlmp.status"], OBValue(200u));
        }
    }
}

TEST(FLPurchaseVLAPParser, AnEntryRunningPastItsContainerReadsNothingBeyondIt) {
    // The first item's name claims 20 bytes; only 5 are inside the item. The
    // bytes after it are the second item, which must parse on its own.
    const std::string first = entryDeclaring("minm", 20, "Dune!");
    const std::string second = cat({entry("minm", "Emma"), entry("miid", u32(2))});
    // The outer lengths are computed from the real bytes, so only the name's claim is wrong.
    // Trusting it would take 15 bytes from the second item: its 8-byte header and 7 bytes of the
    // entry after that.
    OBValue header = decode(entry("mupd", entry("mlcl", entry("mlit", first) + entry("mlit", second))));
    const OBValue& listing = header["vlmp.listing"];
    ASSERT_EQ(listing.count(), 2u);
    auto one = listing[0].objectAs<FLPurchaseVLAPItem>();
    auto two = listing[1].objectAs<FLPurchaseVLAPItem>();
    // The name is dropped, not clipped to the five bytes that are present.
    EXPECT_FALSE(one->name());
    EXPECT_EQ(two->name(), "Emma");
    EXPECT_EQ(two->itemID(), 2u);
}

// Each unknown entry is passed over by its declared length, including one with no body. 'mlit' is
// a known code in listings but means nothing directly inside an item, so its contents are skipped
// too.
TEST(FLPurchaseVLAPParser, UnknownCodesAreSkipped) {
    Ref<FLPurchaseVLAPItem> item =
        itemOf(cat({entry("ZZZZ", "junk"), entry("mlit", "skipped"), entry("minm", "Kept"), entry("aePI", u32(1)),
                    entry("qqqq", ""), entry("miid", u32(3))}));
    EXPECT_EQ(item->name(), "Kept");
    EXPECT_EQ(item->itemID(), 3u);
    // The name and id live in fields of their own, so an info count of zero proves that no skipped
    // entry left a key behind.
    EXPECT_EQ(item->additionalInfo().count(), 0u);
}

TEST(FLPurchaseVLAPParser, NestedListingHeader) {
    // The store id is derived from the item id, 1000 + id, so a value that ends up on the wrong
    // item is noticed.
    auto item = [](uint32_t id, std::string title) {
        return entry("mlit", cat({entry("miid", u32(id)), entry("minm", title), entry("aeSI", u64(1000 + id)),
                                  entry("mihi", u8(0))}));
    };
    // The containers read their children differently. 'mlcl' and 'mshl' hold items made of
    // entries, and the 'mstt' inside 'mlcl' is not counted as one. 'mudl' holds bare ids, and
    // 'abal' holds entries whose body is the name itself.
    const std::string response = entry(
        "mupd",
        cat({entry("mstt", u32(200)), entry("muty", u8(1)), entry("musr", u32(42)), entry("mtco", u32(2)),
             entry("mrco", u32(0xFFFFFFFF)),  // a hint no allocation may follow
             entry("mlcl", cat({entry("mstt", u32(0)), item(1, "One"), item(2, "Two")})),
             entry("mudl", cat({entry("mild", u64(11)), entry("mild", u32(12)), entry("mild", u64(13))})),
             entry("mshl", entry("mlit", cat({entry("mshc", u16('A')), entry("mshi", u32(0)), entry("mshn", u32(2))}))),
             entry("abal", cat({entry("mlit", "Album"), entry("mlit", bytes({0xFF}))}))}));
    OBValue header = decode(response);
    EXPECT_EQ(header["vlmp.status"], OBValue(200));
    EXPECT_EQ(header["vlmp.updatetype"], OBValue(1));
    EXPECT_EQ(header["vlmp.serverrevision"], OBValue(42));
    // The count is reported as sent, although only two items follow; the listing's size comes from
    // the items found.
    EXPECT_EQ(header["vlmp.returnedcount"], OBValue(0xFFFFFFFFu));
    const OBValue& listing = header["vlmp.listing"];
    ASSERT_EQ(listing.count(), 2u);
    auto two = listing[1].objectAs<FLPurchaseVLAPItem>();
    EXPECT_EQ(two->itemID(), 2u);
    EXPECT_EQ(two->name(), "Two");
    EXPECT_EQ(two->objectForKey("com.orivane.melodex.mdxs-songid"), OBValue(1002));
    // Deleted ids must be 8 bytes wide, so the 4-byte 12 is left out and its neighbours stay in
    // order.
    EXPECT_EQ(header["vlmp.deletedidlisting"], OBValue::array({11, 13}));
    EXPECT_EQ(header["headers"][0].objectAs<FLPurchaseVLAPItem>()->objectForKey("headerItemCount"), OBValue(2));
    const OBValue& names = header["items"];
    ASSERT_EQ(names.count(), 2u);
    EXPECT_EQ(names[0].objectAs<FLPurchaseVLAPItem>()->name(), "Album");
    // A name that is not valid UTF-8 still gets a record, without a name, so the positions in the
    // list match the entries sent.
    EXPECT_FALSE(names[1].objectAs<FLPurchaseVLAPItem>()->name());
    // Every record handed out is frozen.
    two->setObject_forKey("x", "late");
    // Setting a key on a frozen record is ignored without an error, so the caller has to read it
    // back to notice.
    EXPECT_TRUE(two->objectForKey("late").isNull());
}

// Flags do not share one type: long item ids and purchases come back as booleans, the extra-data
// flag as the number 1.
TEST(FLPurchaseVLAPParser, ServerInfo) {
    OBValue info = decode(entry(
        "msrv", cat({entry("mstt", u32(200)), entry("apro", u32(0x30000)), entry("msau", u8(2)),
                     entry("msli", u8(1)), entry("aeCP", u8(1)), entry("ated", u16(1)), entry("minm", "Cloud"),
                     entry("msml", cat({entry("msma", u64(0xA1)), entry("xxxx", ""), entry("msma", u32(1)),
                                        entry("msma", u64(0xA2))}))})));
    EXPECT_EQ(info["vlmp.status"], OBValue(200));
    EXPECT_EQ(info["vlap.protocolversion"], OBValue(0x30000));
    EXPECT_EQ(info["vlmp.authenticationmethod"], OBValue(2));
    EXPECT_EQ(info["vlmp.supportslongitemid"], OBValue(true));
    EXPECT_EQ(info["supportsPurchases"], OBValue(true));
    EXPECT_EQ(info["vlap.supportsextradata"], OBValue(1));
    EXPECT_EQ(info["vlmp.itemname"], OBValue("Cloud"));
    // The address list keeps only 8-byte 'msma' entries; the unknown entry and the 4-byte address
    // between them are skipped without ending the list.
    EXPECT_EQ(info["macAddresses"], OBValue::array({0xA1, 0xA2}));
}

TEST(FLPurchaseVLAPParser, RemoteControlResponses) {
    OBValue prompt = decode(entry(
        "cmcp", cat({entry("miid", u32(4)), entry("mstt", u32(200)),
                     entry("mdcl", cat({entry("cmce", "title"), entry("cmcv", "Song"), entry("cmca", "bold")}))})));
    EXPECT_EQ(prompt["vlmp.itemid"], OBValue(4));
    EXPECT_EQ(prompt["items"][0]["value"], OBValue("Song"));
    // A prompt without any 'mdcl' has no "items" key at all, so readers must check for it before
    // indexing.
    EXPECT_FALSE(decode(entry("cmcp", entry("mstt", u32(200)))).dictionary().contains("items"));

    const std::string sd = plistBytes(OBValue::dictionary({{"id", "d1"}, {"url", ""}}));
    // 'canp' packs four 32-bit numbers into 16 bytes; the first becomes the database id and the
    // fourth the item id. 'capl' needs four 64-bit numbers, 32 bytes, so the 8 sent here are
    // ignored and the values from 'canp' must stay.
    OBValue props = decode(entry(
        "cmst", cat({entry("caps", u8(4)), entry("cant", u32(90)), entry("cann", "Song"), entry("ceMQ", u8(1)),
                     entry("ceQu", u8(0)), entry("canp", cat({u32(1), u32(2), u32(3), u32(4)})),
                     entry("capl", u64(9)),  // too short for its four values
                     entry("aeCS", "42abc"), entry("cmvo", u32(2550)), entry("ceSD", sd), entry("ceQs", "")})));
    EXPECT_EQ(props["playerState"], OBValue(4));
    EXPECT_EQ(props["remainingTime"], OBValue(90));
    EXPECT_EQ(props["vlmp.itemname"], OBValue("Song"));
    EXPECT_EQ(props["com.orivane.melodex.manually-queued"], OBValue(1));
    // A queue mode of 0 leaves the key out, unlike the manually-queued flag of 1 above, which is
    // stored.
    EXPECT_TRUE(props["com.orivane.melodex.playqueue-mode"].isNull());
    EXPECT_EQ(props["databaseID"], OBValue(1));
    EXPECT_EQ(props["vlmp.itemid"], OBValue(4));
    // Here the checksum is a number taken from the leading digits of "42abc", whereas an item
    // keeps its checksum as text.
    EXPECT_EQ(props["com.orivane.melodex.artworkchecksum"], OBValue(42));
    EXPECT_EQ(props["volume"], OBValue(25.5f));
    EXPECT_EQ(props["secondScreenDavuID"], OBValue("d1"));
    EXPECT_FALSE(props.dictionary().contains("secondScreenURL"));

    OBValue speakers = decode(entry(
        "casp", cat({entry("mstt", u32(200)),
                     entry("mdcl", cat({entry("minm", "Kitchen"), entry("msma", u64(0xBEEF)), entry("caia", u8(1)),
                                        entry("cmvo", u32(5000))}))})));
    ASSERT_EQ(speakers.count(), 1u);
    auto speaker = speakers[0].objectAs<FLPurchaseVLAPItem>();
    EXPECT_EQ(speaker->objectForKey("macAddress"), OBValue(0xBEEF));
    // The text combines several entries: 'caia' of 1 gives "selected", 5000 hundredths print as
    // 50.000000, and 48879 is 0xBEEF in decimal. Changing the description format breaks this
    // match.
    EXPECT_NE(speaker->description().find("Kitchen, selected v:50.000000 supportsVolume:1, locked:0, macAddress:48879"),
              std::string::npos)
        << speaker->description();
}

TEST(FLPurchaseVLAPParser, HexStringsAndTheBuffer) {
    // The digits spell 'mlog' with a 12-byte body, then 'mlid' with 4 bytes holding 0x2A, which is
    // 42. Spaces are skipped, and the lone 7 at the end is dropped because it makes no full byte.
    EXPECT_EQ(FLPurchaseVLAPParser::decodeHexString("6d6c6f67 0000000c 6d6c6964 00000004 0000002a 7"), OBValue(42));
    // Characters that are not hex digits void the whole string, even after a complete response.
    EXPECT_TRUE(FLPurchaseVLAPParser::decodeHexString("6d6c6f67 0000000c 6d6c6964 00000004 0000002a zz").isNull());

    Ref<FLVLAPBuffer> buffer = FLVLAPBuffer::make();
    // The header's size must be given up front: 12 bytes for the 'mlid' entry and 9 for 'mikd'.
    // This call returns the offset of the length field, 4, while the value calls below return the
    // offset of the value: 8 + 8 = 16, then 20 + 8 = 28.
    EXPECT_EQ(buffer->appendHeader_size(FLVLAPCode("mlog"), 12 + 9), 4u);
    EXPECT_EQ(buffer->appendUInt32_withCode(42, FLVLAPCode("mlid")), 16u);
    EXPECT_EQ(buffer->appendUInt8_withCode(1, FLVLAPCode("mikd")), 28u);
    EXPECT_EQ(buffer->data().toString(), entry("mlog", entry("mlid", u32(42)) + entry("mikd", u8(1))));
    Ref<FLVLAPBuffer> wide = FLVLAPBuffer::make();
    EXPECT_EQ(wide->appendUInt64_withCode(0x0102030405060708ull, FLVLAPCode("mild")), 8u);
    EXPECT_EQ(wide->data().toString(), entry("mild", u64(0x0102030405060708ull)));
}

// The setters are called directly on raw bytes and a plain dictionary. The lowercase encodings "c"
// and "s" mark the signed types, and 0xFF must give -1, not 255.
TEST(FLPurchaseVLAPParser, SignedSettersKeepTheirSign) {
    OBDictionary d;
    const uint8_t minus1[] = {0xFF, 0xFF};
    FLPurchaseVLAPParser::setSInt8_size_inDict_forKey(minus1, 1, d, "s8");
    FLPurchaseVLAPParser::setSInt16_size_inDict_forKey(minus1, 2, d, "s16");
    // One byte is too few for a 16-bit value, so the key must not appear, even though a second
    // byte exists in the array.
    FLPurchaseVLAPParser::setSInt16_size_inDict_forKey(minus1, 1, d, "short");
    EXPECT_EQ(d["s8"], OBValue(-1));
    EXPECT_EQ(d["s8"].typeEncoding(), "c");
    EXPECT_EQ(d["s16"], OBValue(-1));
    EXPECT_EQ(d["s16"].typeEncoding(), "s");
    EXPECT_FALSE(d.contains("short"));
}

// Bounded random inputs: mutations of a response that uses every kind of entry
// and container, and random bytes. Each is parsed from a buffer of its exact
// size; under the address sanitizer a read past any entry fails the run.
TEST(FLPurchaseVLAPParser, FuzzedInputsNeverCrashOrOverread) {
    const std::string flavor = entry("aeif", cat({entry("asfm", "epub"), entry("asls", u64(9))}));
    const std::string item = cat(
        {entry("miid", u32(1)), entry("minm", "T"), entry("asal", "A"), entry("asai", u64(2)), entry("mcti", u32(3)),
         entry("mdst", u8(1)), entry("asdp", u32(5)), entry("mihi", u8(1)), entry("mshc", u16(65)),
         entry("aeCS", u32(1)), entry("aeHC", u8(1)), entry("aeMk", u8(1)), entry("aeMX", plistBytes(OBValue::dictionary({{"k", 1}}))),
         entry("aefl", flavor + flavor), entry("cmvt", u16(4)), entry("cval", u32(1)), entry("cmvo", u32(1)),
         entry("mdcl", cat({entry("mdky", "k"), entry("mdvl", "v")})), entry("cmvl", entry("mlit", entry("minm", "c")))});
    // The seeds cover different body parsers, since a mutation seldom turns one valid outer code
    // into another. A new container or entry code needs a place here to be reached.
    const std::vector<std::string> seeds = {
        entry("mupd", cat({entry("mstt", u32(200)), entry("mrco", u32(2)),
                           entry("mlcl", entry("mlit", item) + entry("mlit", item)),
                           entry("mudl", entry("mild", u64(1))), entry("abal", entry("mlit", "x")),
                           entry("mshl", entry("mlit", item))})),
        entry("msrv", cat({entry("mstt", u32(200)), entry("msml", entry("msma", u64(1))), entry("minm", "s")})),
        entry("cmst", cat({entry("canp", std::string(16, '\1')), entry("capl", std::string(32, '\2')),
                           entry("ceSD", plistBytes(OBValue::dictionary({{"id", "x"}}))), entry("aeCS", "12")})),
        entry("cmcp", cat({entry("miid", u64(1)), entry("mdcl", entry("cmcv", "v"))})),
        entry("casp", entry("mdcl", item)),
        entry("mlog", entry("mlid", u32(1))),
        entry("merr", cat({entry("mstt", u32(1)), entry("aeRC", u32(1))})),
    };
    // A fixed seed gives the same inputs on each run of a build, so a failing round can be
    // repeated.
    std::mt19937 random(20141205);
    // Returns 0 for an empty range, which avoids a division by zero; a caller that indexes with
    // the result must know that its range is not empty.
    auto below = [&](size_t n) { return n ? size_t(random() % n) : 0; };
    size_t parsed = 0;
    for (int round = 0; round < 40000; ++round) {
        std::string input = seeds[below(seeds.size())];
        switch (below(5)) {
        case 0:  // flip bytes
            for (int i = 0, n = 1 + int(below(8)); i < n; ++i) input[below(input.size())] = char(random());
            break;
        case 1:  // a length field set to something wild
            // The position is random, so the four bytes may hit a code or a value as well as a
            // length. Near the end there is no room for them and the seed is parsed unchanged. One
            // time in three the value is the 32-bit maximum; otherwise it is below the input's
            // size plus 16, near enough to be plausible or slightly too long.
            if (size_t at = below(input.size()); at + 4 <= input.size())
                input.replace(at, 4, u32(below(3) == 0 ? 0xFFFFFFFF : uint32_t(below(input.size() + 16))));
            break;
        case 2:  // cut off
            // The new size runs from 0 to the full length, both included, so empty and untouched
            // inputs occur too.
            input.resize(below(input.size() + 1));
            break;
        case 3:  // a slice of another seed spliced in, with the outer length kept
            {
                // The draw may pick the same seed again. The inserted bytes push the tail past the
                // declared outer length, so the walk ends in the middle of an entry.
                const std::string& other = seeds[below(seeds.size())];
                size_t from = below(other.size());
                input.insert(below(input.size()), other.substr(from, below(other.size() - from)));
            }
            break;
        default:  // random bytes under a known header
            // Keeping the first four bytes still selects a real body parser. The declared length
            // and the actual body size are drawn separately, each from 0 to 63, so they often
            // disagree.
            input = input.substr(0, 4) + u32(uint32_t(below(64))) + std::string(below(64), '\0');
            for (size_t i = 8; i < input.size(); ++i) input[i] = char(random());
            break;
        }
        // Parsing is itself the check here, as a bad read stops the run; the count only shows that
        // some inputs got through.
        if (!decode(input).isNull()) ++parsed;
    }
    EXPECT_GT(parsed, 0u);  // the mutations still reach the body parsers
}

// Items nest through 'cmvl' listings; a response nested far deeper than any
// real one (16 bytes a level) must not exhaust the stack.
TEST(FLPurchaseVLAPParser, DeeplyNestedListingsDoNotOverflowTheStack) {
    // Lengths are computed in 32 bits, so 16 * depth has to stay below 2^32; here it is 1,600,000.
    const uint32_t depth = 100000;
    std::string response = "medc" + u32(16 * depth);
    response.reserve(response.size() + 16 * size_t(depth));
    // Lengths are worked out from the outside in, so the string only grows at its end. With n
    // levels left, 'cmvl' holds 16n - 8 bytes and 'mlit' 16n - 16; the innermost pair therefore
    // declares 8 and 0.
    for (uint32_t level = 0; level < depth; ++level)
        response += "cmvl" + u32(16 * (depth - level) - 8) + "mlit" + u32(16 * (depth - level) - 16);
    Ref<FLPurchaseVLAPItem> item = decode(response).objectAs<FLPurchaseVLAPItem>();
    ASSERT_TRUE(item);
    // The levels a real response uses are kept; the rest is left out.
    uint32_t levels = 0;
    // Each 'cmvl' level appears as a "context" array with one item. The walk ends at the first
    // item without such an array, which is where the parser stopped descending.
    while (item) {
        const OBValue& context = item->objectForKey("context");
        if (!context.isArray()) break;
        ++levels;
        ASSERT_EQ(context.count(), 1u);
        item = context[0].objectAs<FLPurchaseVLAPItem>();
    }
    // The exact depth limit is not pinned: it can change as long as at least 8 levels are kept and
    // the full 100000 are not.
    EXPECT_GE(levels, 8u);
    EXPECT_LT(levels, depth);
}
