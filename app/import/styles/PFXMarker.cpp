#include "app/import/styles/PFXMarker.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/infos/RVDBezierPath.h"
#include "platform/frameworks/rvreading/values/RVDLineEnd.h"

OB_REGISTERS(PFXMarker);

void PFXMarker::end() {
    if (std::optional<std::string> identifier = valueForAttributeName("markerId"))
        if (Ref<RVDLineEnd> lineEnd = RVDLineEnd::lineEndWithIdentifier(*identifier)) cacheDefinition(lineEnd);
}

void PFXMarker::obRegister(OBRegistry& r) { r.def<PFXMarker, PFXSvgElement>("PFXMarker").factory(nullptr); }
