/*
 * Builds hint data byte by byte and checks which data is accepted, how frames and columns are
 * decoded and how ranges follow from line starts. The helpers write the same little-endian layout
 * that the decoder reads, with values computed from the record index, so a misplaced read shows up
 * as a wrong number.
 */
#include "app/import/textbook/RVWPLineHintCollection+OrivanePubAdditions.h"

#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

void put32(std::vector<uint8_t>& bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(value >> (8 * i)));
}

void putFloat(std::vector<uint8_t>& bytes, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    put32(bytes, bits);
}

// Hint data with `records` records of `recordSize` bytes, the frame of record i at (i, 2i) sized 100 × 10.
OBData hintData(uint8_t format, uint8_t recordSize, int records, float width = 100) {
    // The four letters, the format byte, the record size and two zero bytes make up the 8-byte
    // header.
    std::vector<uint8_t> bytes = {'V', 'O', 'L', 'H', format, recordSize, 0, 0};
    for (int i = 0; i < records; ++i) {
        const size_t start = bytes.size();
        putFloat(bytes, float(i));
        putFloat(bytes, float(2 * i));
        putFloat(bytes, width);
        putFloat(bytes, 10);
        put32(bytes, uint32_t(i + 1));
        // Fits the 20 bytes just written to the requested size: a 24-byte record gets 4 filler
        // bytes, and a 4-byte one is cut down. The non-zero filler would show up if it were read
        // as a field.
        bytes.resize(start + recordSize, 0xee);
    }
    return OBData(std::move(bytes));
}

// The length is capped at the data's own, so a cut can never read past the end.
OBData cut(const OBData& data, size_t length) { return OBData(data.bytes(), std::min(length, data.length())); }

TEST(RVWPLineHintCollectionOrivanePubAdditions, HintDataIsAcceptedOnlyWhole) {
    // Several cases are built to reach one particular check. Record size 4 with five records
    // leaves 20 bytes, an exact multiple, so only the minimum size refuses it. The cut record
    // leaves 40 - 8 = 32 bytes, which 20 does not divide. The cases with record size 0 and another
    // magic are 9 bytes long, just enough to pass the length check.
    struct Case {
        const char* what;
        OBData data;
        int64_t count;  // -1: not accepted
        bool columns;
    } cases[] = {
        {"header only", hintData(0x10, 20, 0), -1, false},
        {"no column indices", hintData(0x10, 20, 2), 2, false},
        {"column indices", hintData(0x11, 20, 1), 1, true},
        {"format 2", hintData(0x20, 20, 1), -1, false},
        {"slots of 24 bytes", hintData(0x10, 24, 2), 2, false},
        {"record size 4", hintData(0x10, 4, 5), -1, false},
        {"record size 0", OBData(std::vector<uint8_t>{'V', 'O', 'L', 'H', 0x10, 0, 0, 0, 1}), -1, false},
        {"a cut record", cut(hintData(0x10, 20, 2), 40), -1, false},
        {"another magic", OBData(std::vector<uint8_t>{'V', 'O', 'L', 'X', 0x10, 1, 0, 0, 1}), -1, false},
    };
    for (const Case& c : cases) {
        Ref<RVWPLineHintCollection> hints = rvwp_lineHintCollectionWithOrivanePubData(c.data, nullptr);
        // A refused collection is counted as -1, which keeps it apart from an accepted one with no
        // hints.
        ASSERT_EQ(hints ? int64_t(hints->count()) : -1, c.count) << c.what;
        if (!hints) continue;
        EXPECT_EQ(hints->hasColumnIndices(), c.columns) << c.what;
        EXPECT_FALSE(hints->isValid()) << c.what << ": no ranges yet";
        for (uint64_t i = 0; i < hints->count(); ++i) {
            const RVWPLineHint& h = hints->hints()[i];
            EXPECT_EQ(h.frame.origin.x, double(i)) << c.what;
            EXPECT_EQ(h.frame.origin.y, double(2 * i)) << c.what;
            EXPECT_EQ(h.frame.size.width, 100) << c.what;
            EXPECT_EQ(h.column, i + 1) << c.what << ": read from the first 20 bytes of its slot";
        }
    }
}

TEST(RVWPLineHintCollectionOrivanePubAdditions, FramesNotFiniteReadAsZeroAndHugeDataIsRefused) {
    // Only the width is bad, yet the whole frame must become zero, while the column, stored
    // outside the frame, is still read.
    for (float bad : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        Ref<RVWPLineHintCollection> hints = rvwp_lineHintCollectionWithOrivanePubData(hintData(0x11, 20, 1, bad), nullptr);
        ASSERT_TRUE(hints);
        const GFRect f = hints->hints()[0].frame;
        EXPECT_EQ(f.origin.x, 0);
        EXPECT_EQ(f.size.width, 0);
        EXPECT_EQ(f.size.height, 0);
        EXPECT_EQ(hints->hints()[0].column, 1u);
    }
    // One record more than fits: (16777216 - 8) / 20 rounds down to 838860, which makes 16777208
    // bytes and is accepted. With 838861 records the data is 16777228 bytes and is refused.
    const int records = int((kRVWPLineHintMaximumDataLength - 8) / 20) + 1;
    EXPECT_FALSE(rvwp_lineHintCollectionWithOrivanePubData(hintData(0x10, 20, records), nullptr));
    EXPECT_TRUE(rvwp_lineHintCollectionWithOrivanePubData(hintData(0x10, 20, records - 1), nullptr));
}

TEST(RVWPLineHintCollectionOrivanePubAdditions, RangesComeFromLineStarts) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    // Three hints need four starts, the last one being the end of the final line. The cases cover
    // a match, a last start beyond the text, one start too few, one too many, and none at all.
    struct Case {
        std::set<uint64_t> starts;
        uint64_t length;
        bool valid;
        std::vector<OBRange> ranges;
    } cases[] = {
        {{0, 10, 25, 40}, 40, true, {{0, 10}, {10, 15}, {25, 15}}},
        {{0, 10, 25, 40}, 30, false, {{0, 10}, {10, 15}, {0, 0}}},
        {{0, 10, 25}, 40, false, {{0, 10}, {10, 15}, {0, 0}}},
        {{0, 10, 25, 40, 50}, 60, false, {{0, 10}, {10, 15}, {25, 15}}},
        {{}, 40, false, {{0, 0}, {0, 0}, {0, 0}}},
    };
    for (const Case& c : cases) {
        // Decoded afresh for each case, because ranges set by an earlier update would otherwise
        // remain.
        Ref<RVWPLineHintCollection> hints = rvwp_lineHintCollectionWithOrivanePubData(hintData(0x10, 20, 3), context.get());
        Ref<RVWPStorage> storage = RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(
            context.get(), std::string(c.length, 'x'), RVWPStorageKindBody, nullptr);
        EXPECT_EQ(rvwp_orivanePubUpdateRanges(hints.get(), c.starts, storage.get()), c.valid) << c.length;
        EXPECT_EQ(hints->isValid(), c.valid);
        // Ranges are checked for invalid results too: hints reached before the update stopped have
        // theirs, and the rest keep {0, 0}.
        for (uint64_t i = 0; i < 3; ++i) {
            EXPECT_EQ(hints->hints()[i].range.location, c.ranges[i].location) << c.length << " hint " << i;
            EXPECT_EQ(hints->hints()[i].range.length, c.ranges[i].length) << c.length << " hint " << i;
        }
        EXPECT_EQ(hints->subCollectionWithRange({1, 2})->isValid(), c.valid) << "a sub-collection keeps the flag";
    }
    // One start is exactly one more than zero hints, so this is valid even without a storage, and
    // the start's value of 7 is never compared with a length.
    EXPECT_TRUE(rvwp_orivanePubUpdateRanges(RVWPLineHintCollection::makeWithHints({}).get(), {7}, nullptr))
        << "no hints and one start: aligned";
}

TEST(RVWPLineHintCollectionOrivanePubAdditions, AnEmptyShapeStartsAtThePreviousRangesEnd) {
    // The previous range covers 12 up to 17, so the single empty hint begins at 12 + 5 = 17.
    Ref<RVWPLineHintCollection> hints = rvwp_lineHintCollectionForEmptyShape({12, 5}, nullptr);
    ASSERT_EQ(hints->count(), 1u);
    EXPECT_EQ(hints->hints()[0].range.location, 17u);
    EXPECT_EQ(hints->hints()[0].range.length, 0u);
    EXPECT_EQ(hints->hints()[0].column, 0u);
    // Valid at once, unlike decoded hints, because its range is already set when it is made.
    EXPECT_TRUE(hints->isValid());
}

}  // namespace
