/*
 * Picks, from one attribute value, the reader that handles a glossary list element, and passes the
 * element's start on to it. The table is fixed and shared, while the chosen reader is held per
 * instance in mDelegate, where delegate() hands it out once the start has run.
 */
#include "app/import/textbook/PFQWGlossaryDefinitions.h"

#include "app/import/reader/PFXStopReadingReader.h"
#include "app/import/reader/PFXXmlStreamReaderState.h"
#include "app/import/textbook/PFQWGlossaryWidgetDefinition.h"
#include "app/import/textbook/PFQWGlossaryWidgetIndexLinks.h"
#include "app/import/textbook/PFQWGlossaryWidgetRelated.h"
#include "app/import/textbook/PFQWGlossaryWidgetTitle.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(PFQWGlossaryDefinitions);

const PFXClassMapDelegatingReader::DelegateMap& PFQWGlossaryDefinitions::delegateMap() {
    // A function-local static: complete before any thread sees it.
    static const PFXClassMapDelegatingReader::DelegateMap map = [] {
        // The keys are character pointers, so the comparator is needed for an attribute's own
        // buffer to match a literal such as "term" by content instead of by address.
        PFXClassMapDelegatingReader::DelegateMap readers(&PFXClassMapDelegatingReader::xmlLess);
        readers.emplace(BAD_CAST "term", &pfxReaderClass<PFQWGlossaryWidgetTitle>);
        readers.emplace(BAD_CAST "definition", &pfxReaderClass<PFQWGlossaryWidgetDefinition>);
        readers.emplace(BAD_CAST "related", &pfxReaderClass<PFQWGlossaryWidgetRelated>);
        readers.emplace(BAD_CAST "index", &pfxReaderClass<PFQWGlossaryWidgetIndexLinks>);
        return readers;
    }();
    return map;
}

bool PFQWGlossaryDefinitions::mapStartElementWithState(PFXXmlStreamReaderState* state) {
    PFXXmlStackEntry* entry = state ? state->currentXmlStackEntry() : nullptr;
    if (const char* value = entry ? entry->xmlValueForAttribute("data-glossary") : nullptr) {
        const auto& map = delegateMap();
        if (auto found = map.find(BAD_CAST value); found != map.end()) mDelegate = found->second();
    }
    // One fallback covers a null entry, a missing attribute and an unlisted value, so the call
    // below has a reader to go to.
    if (!mDelegate) mDelegate = PFXStopReadingReader::make();
    return mDelegate->mapStartElementWithState(state);
}

void PFQWGlossaryDefinitions::obRegister(OBRegistry& r) {
    using C = PFQWGlossaryDefinitions;
    r.def<C, PFXElementReader>("PFQWGlossaryDefinitions")
        .adopts("PFXElementReaderDelegate")
        .factory([] { return Ref<OBObject>(make()); })
        .ivar("mDelegate", &C::mDelegate)
        .exposed("delegate", &C::delegate);
}
