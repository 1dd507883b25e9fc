#pragma once
// Line hints as a textbook package carries them: the "VOLH" data file beside a
// content document (per line a frame and a column, little-endian), the one-hint
// collection a shape without text gets, and the ranges of the hints set from
// the line starts found while the text was read.

#include "platform/core/OBData.h"
#include "platform/core/OBRange.h"
#include "platform/frameworks/rvreading/textlayout/RVWPLineHintCollection.h"

#include <cstdint>
#include <set>

class RVPObjectContext;
class RVWPStorage;

// The smallest record: four 32-bit floats of frame and a 32-bit column.
inline constexpr uint64_t kRVWPLineHintRecordSize = 20;
// Hint data is read whole: a file past this is refused.
inline constexpr uint64_t kRVWPLineHintMaximumDataLength = 16u << 20;

// "initWithOrivanePubData:context:": none when the data is not accepted. Its hints have no ranges
// yet, so the collection is not valid until they are set.
Ref<RVWPLineHintCollection> rvwp_lineHintCollectionWithOrivanePubData(const OBData& data, RVPObjectContext* context);
// "initForEmptyShapeWithPreviousRange:context:": one zero hint at the previous range's end; valid.
Ref<RVWPLineHintCollection> rvwp_lineHintCollectionForEmptyShape(OBRange previousRange, RVPObjectContext* context);
// "orivanePubUpdateRangesWithLineBreakIndexes:textStorage:": each hint's range from the line starts;
// valid exactly when there is one more index than hints and every hint got a range.
bool rvwp_orivanePubUpdateRanges(RVWPLineHintCollection* collection, const std::set<uint64_t>& lineBreakIndexes,
                                 const RVWPStorage* storage);
