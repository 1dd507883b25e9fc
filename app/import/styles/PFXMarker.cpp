/*
 * At the element's end, picks a line end and caches it as the definition. The path and fill flag
 * have to be set before end() runs, as nothing reads them afterwards.
 */
#include "app/import/styles/PFXMarker.h"

#include "app/import/styles/PFXStyleUtilities.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/infos/RVDBezierPath.h"
#include "platform/frameworks/rvreading/values/RVDLineEnd.h"

OB_REGISTERS(PFXMarker);

void PFXMarker::end() {
    const std::optional<std::string> identifier = valueForAttributeName("markerId");
    Ref<RVDLineEnd> lineEnd = identifier ? RVDLineEnd::lineEndWithIdentifier(*identifier) : nullptr;
    // The path is a fallback only: a `markerId` the engine knows wins even when a path was set.
    // With neither, nothing is cached.
    if (!lineEnd && mBezierPath) {
        const GFPoint endPoint{PFXStyleUtilities::doubleValue(valueForAttributeName("refX").value_or("")),
                               PFXStyleUtilities::doubleValue(valueForAttributeName("refY").value_or(""))};
        lineEnd = RVDLineEnd::lineEndWithPath_endPoint_isFilled_identifier(mBezierPath.get(), endPoint, mIsFilled,
                                                                           identifier.value_or(""));
    }
    if (lineEnd) cacheDefinition(lineEnd);
}

void PFXMarker::obRegister(OBRegistry& r) { r.def<PFXMarker, PFXSvgElement>("PFXMarker").factory(nullptr); }
