/*
 * Checks the encoder's bytes against a plain reference: the same records built as dictionaries and
 * encoded by the ordinary coder. One test feeds the encoder from database rows and from value
 * arrays and expects both to match the reference. Another covers the empty list, and the last
 * splits a list into parts and checks their sizes and that, joined with the rest, they give back
 * the whole list in order.
 */
#include "vendord/downloads/controller/DownloadListEncoder.h"

#include "platform/core/OBDate.h"
#include "platform/frameworks/tradewell/VSSQLitePredicate.h"
#include "platform/frameworks/tradewell/VSSQLiteQuery.h"
#include "platform/frameworks/tradewell/VSSQLiteQueryDescriptor.h"
#include "platform/frameworks/tradewell/VSWyreCoding.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreEncodedValue.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadsTestFixture.h"

namespace {

using Names = std::vector<std::string>;

// A record as the list built it before it was written from the rows: dictionaries of values.
OBDictionary namedValues(const Names& names, const OBArray& values, size_t from) {
    OBDictionary named;
    // A name beyond the values read gets a null, as the encoder writes it. A repeated name is set
    // again, so its last value wins.
    for (size_t i = 0; i < names.size(); ++i) named.set(names[i], from + i < values.size() ? VSWyreCreateWyreObject(values[from + i]) : OBValue());
    return named;
}

OBValue referenceRecord(int64_t id, const OBArray& values, const Names& client, const Names& diverted, bool hasValues,
                        const Names& external, const DownloadListEncoder::ExternalValue& externalValue) {
    // Without any values the record is the id itself, not a dictionary holding it.
    if (!hasValues && external.empty()) return id;
    OBDictionary entry{{"0", id}};
    if (hasValues) entry.set("1", namedValues(client, values, 0));
    // Diverted values follow the client ones, so they start at client.size().
    if (!diverted.empty()) entry.set("3", namedValues(diverted, values, client.size()));
    if (!external.empty()) {
        OBDictionary externals;
        for (const auto& name : external) externals.set(name, VSWyreCreateWyreObject(externalValue(name, id)));
        // Set after "3", the order in which the encoder writes its keys; the comparison is of
        // bytes, so order counts.
        entry.set("2", externals);
    }
    return entry;
}

std::string frameOf(OBValue records) {
    std::vector<int> descriptors;
    // Puts the records in a whole frame, so a list already encoded and one made of dictionaries
    // take the same path to bytes. A failed encoding gives an empty string.
    return VSWyreCoding::encode(VSWyreFrame{0, 7, false, OBValue(OBDictionary{{"0", std::move(records)}})}, descriptors).value_or("");
}

class DownloadListEncoderTest : public DownloadsTestFixture {};

TEST_F(DownloadListEncoderTest, WritesTheSameBytesAsTheRecordsBuiltAsDictionaries) {
    // The three rows differ in what they lack and in size: a title with a non-ASCII letter, an
    // empty title with a negative number and no genre, and a title of 300 characters with no item
    // number.
    add({download("VSDownloadKindEBook", {{"title", "Book één"}, {"genre_name", "History"}, {"store_item_id", int64_t(1001)}}),
         download("VSDownloadKindEBook", {{"title", std::string()}, {"store_item_id", int64_t(-5)}}),
         download("VSDownloadKindAudiobook", {{"title", std::string(300, 'x')}, {"genre_name", "Fiction"}})});
    // Columns are matched to asked names by position only, so "Title" in a case stands for
    // whichever column its index reaches.
    const Names columns{"title", "kind", "genre_name", "store_item_id", "is_diverted", "diverted_job_id"};
    // Covers a double, a date and, for other names, a null. It depends only on name and id, so the
    // encoders and the reference get equal answers.
    DownloadListEncoder::ExternalValue external = [](const std::string& name, int64_t id) -> OBValue {
        if (name == "percent") return double(id) / 4;
        if (name == "when") return OBDate::withTimeIntervalSinceReferenceDate(double(id));  // travels tagged
        return OBValue();
    };
    struct Case {
        const char* what;
        Names client, diverted, external;
        // How many of the columns above the query may read; fewer than the names asked leaves the
        // later names without a value.
        size_t columnsRead;
    };
    // In the second case Title ends with the third column's value, genre_name, yet stays ahead of
    // Kind. In the third only indexes 0 to 2 are read, so Item, Diverted and Job come out null. In
    // the fourth "percent" is asked twice but written once, and "unknown" is written as null.
    const Case cases[] = {
        {"prefetched and diverted values", {"Title", "Kind", "Genre", "Item"}, {"Diverted", "Job"}, {}, 6},
        {"a name asked twice keeps its first place and its last value", {"Title", "Kind", "Title", "Item"}, {"Diverted", "Job"}, {}, 6},
        {"names past the values read are null", {"Title", "Kind", "Genre", "Item"}, {"Diverted", "Job"}, {}, 3},
        {"external values beside them", {"Title"}, {"Diverted"}, {"percent", "when", "unknown", "percent"}, 2},
        {"only external values", {}, {}, {"when"}, 0},
        {"nothing asked: bare ids", {}, {}, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes no more columns than there are names: the fourth case reads title and kind, for
        // Title and Diverted.
        const Names properties(columns.begin(), columns.begin() + ptrdiff_t(std::min(c.columnsRead, c.client.size() + c.diverted.size())));
        // Worked out from the names, not from the columns read, so a record keeps its dictionaries
        // even when some values are missing.
        const bool hasValues = !c.client.empty() || !c.diverted.empty();
        DownloadListEncoder fromRows(c.client, c.diverted, hasValues, c.external, external);
        DownloadListEncoder fromValues(c.client, c.diverted, hasValues, c.external, external);
        OBArray reference;
        auto descriptor = VSSQLiteQueryDescriptor::makeWithEntityClass_predicate(
            DownloadEntity::entityClass(), VSSQLiteCompoundPredicate::predicateMatchingAllPredicates({}));
        auto query = VSSQLiteQuery::queryWithDatabase_descriptor(sql(), descriptor.get());
        // The first pass hands over the raw row, and the second reads the same columns as values.
        // Both must visit the rows in the same order for the bytes to agree.
        ASSERT_TRUE(query->enumeratePersistentIDsAndRows_usingBlock(properties, [&](int64_t id, const VSSQLiteStatement* row, bool*) {
            fromRows.addRow(id, row);
        }));
        ASSERT_TRUE(query->enumeratePersistentIDsAndProperties_usingBlock(properties, [&](int64_t id, const OBArray& values, bool*) {
            fromValues.addValues(id, values);
            // Built from the same values and in the same pass as fromValues.
            reference.push_back(referenceRecord(id, values, c.client, c.diverted, hasValues, c.external, external));
        }));
        ASSERT_EQ(reference.size(), 3u);
        const std::string expected = frameOf(OBValue(reference));
        // Without this, two failed encodings would both be empty and compare equal.
        ASSERT_FALSE(expected.empty());
        // Kept in a variable because it is used twice, for the bytes and for decoding, and finish
        // can be called only once.
        Ref<VSWyreEncodedValue> rows = fromRows.finish();
        EXPECT_EQ(frameOf(OBValue(rows)), expected);
        EXPECT_EQ(frameOf(OBValue(fromValues.finish())), expected);
        // Also decodes the bytes alone, outside a frame, to see that they give the records back.
        EXPECT_EQ(rows->decodedValue(), OBValue(reference));
    }
}

TEST_F(DownloadListEncoderTest, AnEmptyListIsAnEmptyArray) {
    // The external function may be null here because no external names are asked, so it is not
    // called.
    DownloadListEncoder encoder({"Title"}, {}, true, {}, nullptr);
    EXPECT_EQ(frameOf(OBValue(encoder.finish())), frameOf(OBValue(OBArray{})));
}

// Handed out in parts, the records are the whole list's in order: a part goes once it is long
// enough and may leave, and records wait for a later part while it may not.
TEST_F(DownloadListEncoderTest, PartsAndTheRestHoldTheWholeListInOrder) {
    // One value for each of the two names used below, so the records differ only in their ids.
    const OBArray values{std::string(40, 't'), "VSDownloadKindEBook"};
    auto recordsOf = [](const Ref<VSWyreEncodedValue>& encoded) { return encoded->decodedValue().array(); };
    DownloadListEncoder whole({"Title", "Kind"}, {}, true, {}, nullptr);
    for (int64_t id = 1; id <= 40; ++id) whole.addValues(id, values);
    const OBArray expected = recordsOf(whole.finish());
    ASSERT_EQ(expected.size(), 40u);
    // The bytes one record adds: a frame with one record less a frame with none, which cancels out
    // what surrounds it.
    const size_t recordLength = frameOf(OBValue(OBArray{expected[0]})).size() - frameOf(OBValue(OBArray{})).size();

    struct Case {
        const char* what;
        // Gets the number of times it was asked before, starting at 0.
        std::function<bool(int asked)> ready;
        std::vector<size_t> partSizes;  // records per part, then in the rest
    };
    // In the last case the first part leaves with 10 records. The second question, at 10 more, is
    // refused and the limit moves up by 2.5 record lengths, so the next one comes at 13 and is
    // granted. The limit then drops back to 10, and 7 of the 40 remain for the rest.
    const Case cases[] = {
        {"every part may leave", [](int) { return true; }, {10, 10, 10, 10, 0}},
        {"none may: one reply", [](int) { return false; }, {40}},
        {"a refused part grows by a quarter part at a time", [](int asked) { return asked != 1; }, {10, 13, 10, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DownloadListEncoder encoder({"Title", "Kind"}, {}, true, {}, nullptr);
        int asked = 0;
        std::vector<size_t> sizes;
        OBArray all;
        // Ten record lengths per part. The array's own opening bytes count too, but are fewer than
        // a record, so the limit is met by the tenth record and not the ninth.
        encoder.handOutPartsOf(10 * recordLength, [&] { return c.ready(asked++); }, [&](Ref<VSWyreEncodedValue> part) {
            OBArray records = recordsOf(part);
            sizes.push_back(records.size());
            all.insert(all.end(), records.begin(), records.end());
        });
        for (int64_t id = 1; id <= 40; ++id) encoder.addValues(id, values);
        // When the last part left with record 40 the rest is an empty array, hence the 0 that ends
        // the first case.
        OBArray rest = recordsOf(encoder.finish());
        sizes.push_back(rest.size());
        all.insert(all.end(), rest.begin(), rest.end());
        EXPECT_EQ(sizes, c.partSizes);
        // Sizes alone would miss a record lost, repeated or moved at a boundary; comparing the
        // joined list with the undivided one shows it.
        EXPECT_EQ(all, expected);
    }
}

}  // namespace
