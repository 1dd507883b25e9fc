#include "app/import/textbook/PFQWGlossaryWidgetTitle.h"

#include "app/import/textbook/PFQWGlossaryState.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(PFQWGlossaryWidgetTitle);

bool PFQWGlossaryWidgetTitle::mapStartElementWithState(PFXXmlStreamReaderState* state) {
    // Pointed first, so the block's own start writes its break and style into the header.
    if (auto* glossary = dynamic_cast<PFQWGlossaryState*>(state))
        glossary->pointCurrentElementAtStorage(PFQWGlossaryStorage::Header);
    return PFXBlock::mapStartElementWithState(state);
}

void PFQWGlossaryWidgetTitle::obRegister(OBRegistry& r) {
    r.def<PFQWGlossaryWidgetTitle, PFXBlock>("PFQWGlossaryWidgetTitle").factory([] { return Ref<OBObject>(make()); });
}
