/*
 * Copies the package URL from the reading state into the glossary, and puts that function within
 * reach of a send by selector name.
 */
#include "app/import/textbook/HXModelGlossary+OrivanePubReading.h"

#include "app/import/textbook/PFQWPackageState.h"
#include "app/textbook/glossary/HXModelGlossary.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS_FN(hx_registerGlossaryOrivanePubReading);

void hx_setOrivanePubURLWithState(HXModelGlossary* glossary, const PFQWPackageState* state) {
    if (!glossary || !state) return;
    // The same URL again is no change: it would only tell the model's observers of one.
    if (state->orivanePubZipURL() != glossary->orivanePubURL()) glossary->setOrivanePubURL(state->orivanePubZipURL());
}

void hx_registerGlossaryOrivanePubReading(OBRegistry& r) {
    // The cast turns an argument of another class, like a null one, into no state, and the
    // glossary then keeps the URL it has.
    r.extend<HXModelGlossary>().function("setOrivanePubURLWithState:", +[](OBObject* self, OBSel, OBObject* state) {
        hx_setOrivanePubURLWithState(static_cast<HXModelGlossary*>(self), dynamic_cast<PFQWPackageState*>(state));
    });
}
