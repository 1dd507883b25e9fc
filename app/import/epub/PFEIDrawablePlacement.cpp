#include "app/import/epub/PFEIDrawablePlacement.h"

#include "app/import/reader/PFXBlock.h"
#include "app/import/reader/PFXHtmlReaderState.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFEIDrawablePlacement);

void PFEIDrawablePlacement::mapNonChildPlacementModeWithState(PFXHtmlReaderState* state) {
    if (state->ancestorEntryWithReaderClass<PFXBlock>()) {
        setMode(kModeInline);
        return;
    }
    PFXHtmlStackEntry* entry = state->currentHtmlStackEntry();
    setMode(entry && xmlStrEqual(entry->xmlElementName(), BAD_CAST "table") ? kModeInline : kModeAttached);
}

void PFEIDrawablePlacement::mapEndElementWithState(PFXXmlStreamReaderState* state) {
    if (mode() != kModeAttached || !attachmentId().empty()) {
        PFXDrawablePlacement::mapEndElementWithState(state);
        return;
    }
    // Placed by nothing: the base ends it as a mode it hands on (which this placement places nowhere), so the
    // drawable keeps its wrap and stays its element's result.
    setMode(kModeChild);
    PFXDrawablePlacement::mapEndElementWithState(state);
    setMode(kModeAttached);
}

void PFEIDrawablePlacement::obRegister(OBRegistry& r) {
    using C = PFEIDrawablePlacement;
    r.def<C, PFXDrawablePlacement>("PFEIDrawablePlacement")
        .factory([] { return Ref<OBObject>(makeWithDrawable(nullptr)); })
        .exposed("mapNonChildPlacementModeWithState:", &C::mapNonChildPlacementModeWithState);
}
