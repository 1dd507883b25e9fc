/*
 * Turns two CSS properties of a drawable's frame into point lengths through one shared helper,
 * which makes absent or unusable values 0. Both measurements are also registered by selector, for
 * callers that reach the class by name.
 */
#include "app/import/styles/PFXFrameStyle.h"

#include "app/import/reader/PFXHtmlReaderState.h"
#include "app/import/styles/PFXStyleUtilities.h"
#include "platform/core/OBRegistry.h"

#include <cmath>

OB_REGISTERS(PFXFrameStyle);

namespace {

// A null set, a missing property and an empty list all give 0, so a caller cannot tell "not given"
// from a written zero.
double boundedLength(const PFSPropertySet* set, const char* name, const PFXHtmlReaderState* state) {
    const PFSValueListRef* values = set ? set->valueForProperty(name) : nullptr;
    if (!values || !*values || (*values)->empty()) return 0;
    const double points = PFXStyleUtilities::pointLengthInArray_readerState(*values, state);
    // NaN fails the first test and a negative length the second: "-3" points gives 0, and so does
    // an inch count that overflows to infinity.
    return std::isfinite(points) && points > 0 ? points : 0;
}

}  // namespace

double PFXFrameStyle::mapContentPaddingFromStyleProperties_contentState(const PFSPropertySet* set,
                                                                        const PFXHtmlReaderState* state) {
    return boundedLength(set, "padding", state);
}

double PFXFrameStyle::mapRadiusFromStyleProperties_contentState(const PFSPropertySet* set, const PFXHtmlReaderState* state) {
    return boundedLength(set, "border-radius", state);
}

void PFXFrameStyle::obRegister(OBRegistry& r) {
    r.def<PFXFrameStyle, PFXGraphicStyle>("PFXFrameStyle")
        .factory(nullptr)
        .classMethod("mapContentPaddingFromStyleProperties:contentState:", +[](OBObject* set, OBObject* state) {
            // The runtime passes plain objects; one of another class casts to null, which the
            // helper reads as no set.
            return mapContentPaddingFromStyleProperties_contentState(dynamic_cast<PFSPropertySet*>(set),
                                                                     dynamic_cast<PFXHtmlReaderState*>(state));
        })
        .classMethod("mapRadiusFromStyleProperties:contentState:", +[](OBObject* set, OBObject* state) {
            return mapRadiusFromStyleProperties_contentState(dynamic_cast<PFSPropertySet*>(set),
                                                             dynamic_cast<PFXHtmlReaderState*>(state));
        });
}
