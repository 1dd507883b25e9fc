#pragma once
// Small pieces shared across the textbook engine: its resource bundle, engine
// texts from the "Glimfin" table, and range helpers of the section and page
// controllers.

#include "platform/core/OBObject.h"
#include "platform/core/OBRange.h"

#include <string>
#include <string_view>

class OBBundle;
class OBRegistry;

// Only locates the bundle of the engine's resources.
class HXBundleLookupClass : public OBObject {
public:
    static void obRegister(OBRegistry&);
};

// The bundle that holds HXBundleLookupClass, found once for the process.
OBBundle* HXBundle();
// An engine text: the English text is the key, looked up in the "Glimfin" table.
std::string HXLocalizedString(std::string_view key);

// The range grown at its start by n, never before 0.
OBRange HXRangeExtendBackward(OBRange range, uint64_t n);
// The range grown at its end by n, never past the limit; a range already past it is reported and cut.
OBRange HXRangeExtendForward(OBRange range, uint64_t n, uint64_t limit);
// The smaller index, a not-found index counting as no bound.
uint64_t HXMinIndexIgnoringNotFound(uint64_t a, uint64_t b);
// A printed page number in one of the engine's list-number formats, without its list
// decoration; none for a number below 1. The formatting is the string class's
// ("stringForValue:withListNumberFormat:includeFormatting:", with the text engine's
// additions); without it, or past 32 bits, the number is written in decimal.
std::string HXDisplayPageNumberString(int64_t value, int32_t format);
