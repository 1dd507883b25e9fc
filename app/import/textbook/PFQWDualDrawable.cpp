#include "app/import/textbook/PFQWDualDrawable.h"

#include "app/import/textbook/PFQWContentState.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(PFQWDualDrawable);

std::optional<bool> PFQWDualDrawable::importsPlacementMode(int64_t mode, bool paginated) {
    switch (mode) {
    case 0: return false;           // not placed
    case 1: return paginated;       // a page slot
    case 4: return std::nullopt;    // inside a group, an SVG, a text box, an aside or a widget
    case 5:                         // a gutter drawable
    case 6: return !paginated;      // the flow header
    default: return true;           // inline, attached, or anything else
    }
}

bool PFQWDualDrawable::shouldImportInCurrentLayoutWithState(PFQWContentState* state) const {
    return shouldImportInCurrentLayoutWithStackEntry(state ? state->currentXmlStackEntry() : nullptr, state);
}

bool PFQWDualDrawable::shouldImportInCurrentLayoutWithStackEntry(const PFXXmlStackEntry* entry, PFQWContentState* state) {
    // Up the stack to the nearest dual drawable whose placement decides.
    for (; entry; entry = entry->parentEntry()) {
        auto* dual = dynamic_cast<PFQWDualDrawable*>(entry->reader());
        if (!dual) continue;
        PFXElementReader* subreader = dual->currentSubreaderWithState(state);
        // The placement is the drawable readers' (placement vendors), asked by name.
        Ref<OBObject> placement = subreader && obRespondsToSelector(subreader, OB_SEL("placement"))
                                      ? obSend<Ref<OBObject>>(subreader, OB_SEL("placement"))
                                      : nullptr;
        if (!placement) {
            OB_REPORT(__func__, "invalid nil value for '%s'", "drawableMapper");
            return true;
        }
        const int64_t mode = obSend<int64_t>(placement.get(), OB_SEL("mode"));
        if (std::optional<bool> decided = importsPlacementMode(mode, state && state->paginatedIsCurrent())) return *decided;
    }
    return true;
}

void PFQWDualDrawable::obRegister(OBRegistry& r) {
    r.protocol("PFQWDualDrawable").inherits("PFQWDualReader");
    r.def<PFQWDualDrawable, PFQWDualReader>("PFQWDualDrawable").adopts("PFQWDualDrawable").factory(nullptr);
}
