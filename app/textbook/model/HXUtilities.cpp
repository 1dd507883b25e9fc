/*
 * Gathers small helpers for the app's bundle and its strings, for ranges that must stay within
 * bounds, and for page numbers as text. The bundle is the one result kept between calls.
 */
#include "HXUtilities.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

#include <algorithm>

OB_REGISTERS(HXBundleLookupClass);

void HXBundleLookupClass::obRegister(OBRegistry& r) { r.def<HXBundleLookupClass, OBObject>("HXBundleLookupClass"); }

OBBundle* HXBundle() {
    // Looked up on the first call and kept from then on, even when the result is null;
    // HXLocalizedString then returns the key itself.
    static OBBundle* bundle = [] {
        OBBundle* b = OBBundle::bundleForClass(obClassOf<HXBundleLookupClass>());
        return b ? b : OBBundle::mainBundle();
    }();
    return bundle;
}

std::string HXLocalizedString(std::string_view key) {
    OBBundle* bundle = HXBundle();
    return bundle ? bundle->localizedStringForKey(key, "", "Glimfin") : std::string(key);
}

OBRange HXRangeExtendBackward(OBRange range, uint64_t n) {
    // Stops at 0 while the end stays put: location 3, length 4 and n = 5 give m = 3, so location 0
    // and length 7.
    const uint64_t m = std::min(range.location, n);
    return {range.location - m, range.length + m};
}

OBRange HXRangeExtendForward(OBRange range, uint64_t n, uint64_t limit) {
    const uint64_t end = range.location + range.length;
    // Location 4, length 6 and limit 8 end at 10, beyond the limit: this is reported and the
    // length is cut to 4.
    if (limit < end) {
        RVU_ASSERT_FAILURE("OBRange HXRangeExtendForward(OBRange, uint64_t, uint64_t)", "Extending range that is already beyond end");
        return {range.location, range.location < limit ? limit - range.location : 0};
    }
    const uint64_t newEnd = n >= limit - end ? limit : end + n;  // no wrap for a huge n
    return {range.location, newEnd - range.location};
}

uint64_t HXMinIndexIgnoringNotFound(uint64_t a, uint64_t b) {
    // When both are missing, b is returned and is itself OBNotFound.
    if (a == OBNotFound) return b;
    if (b == OBNotFound) return a;
    return std::min(a, b);
}

std::string HXDisplayPageNumberString(int64_t value, int32_t format) {
    if (value < 1) return {};
    static const OBSel formatSel = obSel("stringForValue:withListNumberFormat:includeFormatting:");
    OBClass* strings = obClassNamed("OBString");
    // The formatter takes 32 bits, so a larger value goes to plain decimal instead of being cut
    // short.
    if (value <= int64_t(UINT32_MAX) && strings && obRespondsToSelector(strings, formatSel))
        return obSend<std::string>(strings, formatSel, uint32_t(value), format, false);
    return std::to_string(value);
}
