/*
 * Sorts an element's attributes as they arrive, has its CSS loaded once on demand, and passes its
 * attributes up to the parent's layout state.
 */
#include "app/import/reader/PFXHtmlStackEntry.h"

#include "app/import/reader/PFXHtmlReaderState.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(PFXHtmlStackEntry);

void PFXHtmlStackEntry::addAttributeName_withValue(const xmlChar* name, Ref<PFXString> value) {
    // The match is exact and case-sensitive. A null name skips both tests and is left to the base
    // class.
    if (name && xmlStrEqual(name, BAD_CAST "style")) {
        _styleAttribute = std::move(value);
    } else if (name && xmlStrEqual(name, BAD_CAST "class")) {
        _classAttribute = std::move(value);
    } else {
        PFXXmlStackEntry::addAttributeName_withValue(name, std::move(value));
    }
}

PFXHtmlReaderState* PFXHtmlStackEntry::htmlReaderState() const {
    // Null when the entry belongs to a reader state that is not an XHTML one.
    return dynamic_cast<PFXHtmlReaderState*>(readerState());
}

void PFXHtmlStackEntry::loadPropertiesIfNecessary() const {
    if (_propertiesLoaded) return;
    // Set before the loader runs, so a call back into this entry does not start a second load. It
    // also stays set when no loader is registered, so the search is not repeated.
    _propertiesLoaded = true;
    static const OBSel load = obSel("loadCssPropertiesForHtmlEntry:");
    if (OBClass* loader = obClassNamed("PFXHtmlStyle"); loader && obRespondsToSelector(loader, load))
        obSend<void>(loader, load, static_cast<OBObject*>(const_cast<PFXHtmlStackEntry*>(this)));
}

void PFXHtmlStackEntry::addChildAttributesToParentForResult(const Ref<OBObject>& result) const {
    PFXHtmlStackEntry* parent = parentHtmlStackEntry();
    // Without a parent, or without a layout state on it, nothing is kept.
    if (PFXHtmlEntryMediaState* state = parent ? parent->currentEntryMediaState() : nullptr)
        state->addAttributes_forResult(xmlAttributes(), result);
}

void PFXHtmlStackEntry::obRegister(OBRegistry& r) {
    r.def<PFXHtmlStackEntry, PFXXmlStackEntry>("PFXHtmlStackEntry")
        .exposed("currentEntryMediaState", &PFXHtmlStackEntry::currentEntryMediaState)
        .factory(nullptr);
}
