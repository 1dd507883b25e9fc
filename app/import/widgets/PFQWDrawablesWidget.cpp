/*
 * Confines a frame widget to the paginated body: the start switches the entry's flow state off and
 * makes the paginated state current before the inherited reader runs, and the end selects that
 * state again before the result is built.
 */
#include "app/import/widgets/PFQWDrawablesWidget.h"

#include "app/import/textbook/PFQWContentState.h"
#include "app/import/textbook/PFQWStackEntry.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFQWDrawablesWidget);

namespace {

// The paginated body current; the entry read there and not in the flow.
bool paginatedOnly(PFXXmlStreamReaderState* state) {
    auto* content = dynamic_cast<PFQWContentState*>(state);
    PFQWStackEntry* entry = content ? content->currentStackEntry() : nullptr;
    if (!entry) return false;
    entry->flowState()->setProcessOrientation(false);
    entry->paginatedState()->setProcessOrientation(true);
    content->setPaginatedAsCurrent();
    return true;
}

}  // namespace

bool PFQWDrawablesWidget::mapStartElementWithState(PFXXmlStreamReaderState* state) {
    // Without a textbook stack entry the switch gives false and the inherited start never runs.
    return paginatedOnly(state) && PFXDrawablesWidget::mapStartElementWithState(state);
}

void PFQWDrawablesWidget::mapEndElementWithState(PFXXmlStreamReaderState* state) {
    auto* content = dynamic_cast<PFQWContentState*>(state);
    // The body is selected anew, not assumed from the start; if that fails, no widget info is
    // made.
    if (content && content->setPaginatedAsCurrent()) PFXDrawablesWidget::mapEndElementWithState(state);
}

void PFQWDrawablesWidget::obRegister(OBRegistry& r) {
    r.def<PFQWDrawablesWidget, PFXDrawablesWidget>("PFQWDrawablesWidget").factory([] { return Ref<OBObject>(make()); });
}
