/*
 * Picks the stretch of text to read around a match, and builds the spoken string for it with the
 * match lowered in pitch. Both functions rest on one range check. Positions count UTF-16 units, so
 * the text is converted from UTF-8 before it is cut and converted back afterwards.
 */
#include "app/accessibility/engine/platform/RVAFindReplaceAccessibilitySupport.h"

#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "platform/core/OBString.h"
#include "platform/ui/accessibility/UXAccessibilityAttributedString.h"

#include <algorithm>

namespace {

bool inside(OBRange range, uint64_t length) {
    // Comparing with what is left after the location avoids adding location and length, which
    // could overflow. An empty range at the very end still counts as inside.
    return range.location != OBNotFound && range.location <= length && range.length <= length - range.location;
}

void report(const char* message) {
    if (RVAccessibilityShouldPerformValidationChecks()) RVAccessibilityReportAfterLaunch(message);
}

}  // namespace

OBRange rvaxFindExcerptRange(uint64_t textLength, OBRange match, uint64_t context) {
    if (!inside(match, textLength)) return {OBNotFound, 0};
    // For 500 units and the match {495, 5} the window is 125; start is first 435 and end 500, so
    // start moves back to 375.
    const uint64_t window = std::min(textLength, match.length + 2 * std::min(context, textLength));
    uint64_t start = match.location > context ? match.location - context : 0;
    const uint64_t end = std::min(textLength, start + window);
    if (end - start < window) start = end - window;
    return {start, end - start};
}

Ref<UXAccessibilityAttributedString> rvaxDecoratedFindExcerpt(const std::string& text, OBRange match, OBRange excerpt) {
    const std::u16string units = obUTF16String(text);
    if (!inside(excerpt, units.size())) {
        report("The excerpt range is invalid!");
        return nullptr;
    }
    Ref<UXAccessibilityAttributedString> spoken =
        UXAccessibilityAttributedString::make(obUTF8String(std::u16string_view(units).substr(excerpt.location, excerpt.length)));
    // The location is tested first because the unsigned subtraction would wrap for a match that
    // starts before the excerpt.
    if (match.location < excerpt.location || !inside({match.location - excerpt.location, match.length}, excerpt.length)) {
        report("Something is wrong with selectionRange or excerptRange.");
        return spoken;
    }
    if (match.length) spoken->setAttribute(OBValue(true), std::string(UXAccessibilityTokenLowPitch), {match.location - excerpt.location, match.length});
    return spoken;
}
