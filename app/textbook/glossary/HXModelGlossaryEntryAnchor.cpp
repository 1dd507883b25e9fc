/*
 * Makes navigation anchors that stand for a glossary entry: the entry goes straight to the
 * constructor inherited from the navigable anchor, and the maker is registered as a class method
 * so that callers can reach it by name.
 */
#include "app/textbook/glossary/HXModelGlossaryEntryAnchor.h"

#include "app/textbook/glossary/HXModelGlossaryEntry.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(HXModelGlossaryEntryAnchor);

Ref<HXModelGlossaryEntryAnchor> HXModelGlossaryEntryAnchor::glossaryEntryAnchorWithGlossaryEntry(HXModelGlossaryEntry* entry) {
    return adopt(new HXModelGlossaryEntryAnchor(Ref<OBObject>(entry)));
}

void HXModelGlossaryEntryAnchor::obRegister(OBRegistry& r) {
    r.def<HXModelGlossaryEntryAnchor, HXModelNavigableAnchor>("HXModelGlossaryEntryAnchor")
        .factory(nullptr)
        .classMethod("glossaryEntryAnchorWithGlossaryEntry:", &HXModelGlossaryEntryAnchor::glossaryEntryAnchorWithGlossaryEntry);
}
