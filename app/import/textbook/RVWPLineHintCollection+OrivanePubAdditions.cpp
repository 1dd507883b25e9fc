/*
 * Decodes line hints from package data and later gives them their text ranges. Decoding yields
 * frames and columns only, so the collection starts out invalid; rvwp_orivanePubUpdateRanges fills
 * in the ranges once the line starts are known and decides validity.
 */
#include "app/import/textbook/RVWPLineHintCollection+OrivanePubAdditions.h"

#include "platform/frameworks/rvreading/storage/RVWPStorage.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr uint64_t kHeaderLength = 8;

uint32_t littleEndian32(const uint8_t* at) {
    // Each byte is widened before its shift, so the top byte cannot overflow a signed int, and the
    // result is the same on any host byte order.
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

double float32At(const uint8_t* at) {
    const uint32_t bits = littleEndian32(at);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A frame that is not finite reads as zero: the layout must never place a line at infinity.
GFRect frameAt(const uint8_t* record) {
    // x, y, width and height lie at offsets 0, 4, 8 and 12; one bad value zeroes the whole frame.
    const GFRect frame = GFRectMake(float32At(record), float32At(record + 4), float32At(record + 8), float32At(record + 12));
    const bool finite = std::isfinite(frame.origin.x) && std::isfinite(frame.origin.y) &&
                        std::isfinite(frame.size.width) && std::isfinite(frame.size.height);
    return finite ? frame : GFRectMake(0, 0, 0, 0);
}

}  // namespace

Ref<RVWPLineHintCollection> rvwp_lineHintCollectionWithOrivanePubData(const OBData& data, RVPObjectContext*) {
    const uint64_t length = data.length();
    const uint8_t* bytes = data.bytes();
    // At least one byte must follow the header, which also makes the header reads below stay
    // within the data.
    if (length < kHeaderLength + 1 || length > kRVWPLineHintMaximumDataLength) return {};
    if (std::memcmp(bytes, "VOLH", 4) != 0 || (bytes[4] >> 4) != 1) return {};
    // Records shorter than their own fields would read past the data.
    const uint64_t recordSize = bytes[5];
    // The minimum is tested first, so a record size of 0 never reaches the division. With 24-byte
    // records, 56 bytes give (56 - 8) / 24 = 2 hints, and the 4 extra bytes of each are skipped.
    if (recordSize < kRVWPLineHintRecordSize || (length - kHeaderLength) % recordSize != 0) return {};
    const uint64_t count = (length - kHeaderLength) / recordSize;
    std::vector<RVWPLineHint> hints(count);
    for (uint64_t i = 0; i < count; ++i) {
        const uint8_t* record = bytes + kHeaderLength + i * recordSize;
        hints[i].frame = frameAt(record);
        hints[i].range = OBRange{0, 0};
        hints[i].column = littleEndian32(record + 16);
    }
    Ref<RVWPLineHintCollection> collection = RVWPLineHintCollection::makeWithHints(std::move(hints));
    // The high half of this byte is the format and the low half the column flag: 0x11 has column
    // indices, 0x10 has none.
    collection->setHasColumnIndices((bytes[4] & 0x0f) != 0);
    collection->setValid(false);
    return collection;
}

Ref<RVWPLineHintCollection> rvwp_lineHintCollectionForEmptyShape(OBRange previousRange, RVPObjectContext*) {
    RVWPLineHint hint;
    hint.frame = GFRectMake(0, 0, 0, 0);
    hint.range = OBRange{previousRange.location + previousRange.length, 0};
    return RVWPLineHintCollection::makeWithHints({hint});
}

bool rvwp_orivanePubUpdateRanges(RVWPLineHintCollection* collection, const std::set<uint64_t>& lineBreakIndexes,
                                 const RVWPStorage* storage) {
    if (!collection) return false;
    // Without a storage the length is 0, so no line end above 0 is accepted.
    const uint64_t length = storage ? storage->length() : 0;
    const uint64_t count = collection->count();
    uint64_t ranged = 0;
    auto next = lineBreakIndexes.begin();
    if (next != lineBreakIndexes.end() && count > 0) {
        uint64_t start = *next++;
        // The set is ordered, so each next index lies above the line's start.
        for (; ranged < count && next != lineBreakIndexes.end() && *next <= length; ++ranged, ++next) {
            collection->setRangeOfHintAtIndex(ranged, OBRange{start, *next - start});
            start = *next;
        }
    }
    // Starts {0, 10, 25, 40} give three hints 0-10, 10-25 and 25-40. If the text is only 30 long,
    // the loop stops at 40 with two ranges set, and the collection is invalid. Ranges already set
    // stay in place.
    const bool valid = !lineBreakIndexes.empty() && lineBreakIndexes.size() == count + 1 && ranged == count;
    collection->setValid(valid);
    return valid;
}

