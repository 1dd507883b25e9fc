/*
 * Makes a location-and-length pair a value object: separately made ranges with the same numbers
 * compare equal and hash alike.
 */
#include "RVDTextRange.h"

#include "platform/core/OBRegistry.h"

#include <functional>

OB_REGISTERS(RVDTextRange);

Ref<RVDTextRange> RVDTextRange::textRangeWithRange(OBRange range) { return adopt(new RVDTextRange(range)); }

bool RVDTextRange::isEqual(const OBObject* other) const {
    auto* range = dynamic_cast<const RVDTextRange*>(other);
    return range && range->_range == _range;
}

// Must agree with isEqual. Unequal ranges may collide: (0, 31) and (1, 0) both feed 31 to the
// hash.
size_t RVDTextRange::hash() const { return std::hash<uint64_t>()(_range.location * 31 + _range.length); }

void RVDTextRange::obRegister(OBRegistry& r) {
    r.def<RVDTextRange, OBObject>("RVDTextRange")
        .classMethod("textRangeWithRange:", &RVDTextRange::textRangeWithRange)
        .exposed("range", &RVDTextRange::range)
        .exposed("isEmpty", &RVDTextRange::isEmpty);
}
