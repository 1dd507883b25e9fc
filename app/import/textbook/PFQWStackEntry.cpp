/*
 * Gives each element opened through createFromReader two parallel states, one for the flow layout
 * and one for the paginated layout. Each state hangs from the same layout's state in the parent
 * entry, or from that layout's document state when there is no such parent. Results of child
 * elements go into both, while the "current" lookups ask the reader state which layout is being
 * filled and answer for that one.
 */
#include "app/import/textbook/PFQWStackEntry.h"

#include "app/import/textbook/PFQWContentState.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFQWStackEntry);

Ref<PFQWEntryOrientationState> PFQWStackEntry::makeLayoutModeStateWithStackEntry(PFQWStackEntry* entry,
                                                                                 PFQWEntryOrientationState* parent,
                                                                                 PFQWDocOrientationState* document) {
    Ref<PFQWEntryOrientationState> state = PFQWEntryOrientationState::makeWithStackEntry(entry, parent);
    if (parent) {
        // The element starts where its parent's text now ends: with 7 characters already in the
        // parent's storage the start is 7, and with no storage it is 0.
        state->setStartCharIndex(parent->storage() ? parent->storage()->length() : 0);
        state->setBlockWidth(parent->blockWidth());
        state->setProcessOrientation(parent->processOrientation());
    } else {
        // With no parent state the element works on the document's body storage and starts at its
        // end. A null document gives no storage, start 0 and width 0.
        RVWPStorage* body = document ? document->bodyStorage() : nullptr;
        state->setOverriddenStorage(Ref<RVWPStorage>(body));
        state->setStartCharIndex(body ? body->length() : 0);
        PFXHtmlReaderState* reader = document ? document->readerState() : nullptr;
        state->setBlockWidth(reader ? reader->pageContentWidth() : 0);
        state->setProcessOrientation(true);
    }
    // The sheet comes from the document in both branches, so a nested element gets its own
    // layout's sheet without asking its parent.
    state->setStylesheet(document ? document->stylesheet() : nullptr);
    return state;
}

Ref<PFXXmlStackEntry> PFQWStackEntry::createFromReader(Ref<PFXElementReader> reader, const PFXElementReaderInfo* info,
                                                       Ref<PFXXmlStackEntry> parent, std::string cfiPath,
                                                       PFXXmlStreamReaderState* state) {
    // Taken before parent is moved into fillFromReader, after which parent may be empty. A parent
    // of another type gives null, and the new entry is then set up as an outermost one.
    auto* parentEntry = dynamic_cast<PFQWStackEntry*>(parent.get());
    Ref<PFQWStackEntry> entry = adopt(new PFQWStackEntry());
    Ref<PFXXmlStackEntry> filled =
        fillFromReader(entry, std::move(reader), info, std::move(parent), std::move(cfiPath), state);
    // The layout states are set on entry but filled is what the caller gets, so this counts on
    // fillFromReader answering the entry it was given.
    if (!filled) return nullptr;
    auto* content = dynamic_cast<PFQWContentState*>(state);
    entry->_flowState = makeLayoutModeStateWithStackEntry(entry.get(), parentEntry ? parentEntry->_flowState.get() : nullptr,
                                                          content ? content->flowState() : nullptr);
    entry->_paginatedState = makeLayoutModeStateWithStackEntry(
        entry.get(), parentEntry ? parentEntry->_paginatedState.get() : nullptr, content ? content->paginatedState() : nullptr);
    return filled;
}

// The first test that matters is whether an id is already set: an element with only
// data-original-id "p2" becomes "p2", while one already named "p3-flow" keeps that name and the
// attribute goes to the base class like the others.
void PFQWStackEntry::addAttributeName_withValue(const xmlChar* name, Ref<PFXString> value) {
    if (name && value && !xmlElementId() && xmlStrEqual(name, BAD_CAST "data-original-id")) {
        setElementId(value->xmlString());
        return;
    }
    PFXHtmlStackEntry::addAttributeName_withValue(name, std::move(value));
}

void PFQWStackEntry::addResultFromChildEntry(const PFXXmlStackEntry* child) {
    PFXHtmlStackEntry::addResultFromChildEntry(child);
    auto* textbook = dynamic_cast<const PFQWStackEntry*>(child);
    if (!textbook) return;
    const char* name = reinterpret_cast<const char*>(child->xmlElementName());
    // Both layouts are updated whichever is current, each from the child's state of the same
    // layout. The states are used without a null test, which relies on createFromReader having
    // made them.
    _flowState->addElementName_result(name, textbook->_flowState->result());
    _paginatedState->addElementName_result(name, textbook->_paginatedState->result());
}

PFQWEntryOrientationState* PFQWStackEntry::currentEntryOrientationState() const {
    PFQWContentState* state = orivanePubReaderState();
    if (!state) return nullptr;
    if (state->paginatedIsCurrent()) return _paginatedState.get();
    return state->flowIsCurrent() ? _flowState.get() : nullptr;
}

PFQWContentState* PFQWStackEntry::orivanePubReaderState() const {
    return dynamic_cast<PFQWContentState*>(readerState());
}

HXPresentationType* PFQWStackEntry::currentPresentationType() const {
    PFQWContentState* state = orivanePubReaderState();
    PFQWDocOrientationState* document = state ? state->currentDocOrientationState() : nullptr;
    return document ? document->presentationType() : nullptr;
}

void PFQWStackEntry::obRegister(OBRegistry& r) {
    // No factory is registered, as an entry needs the reader, parent and state that
    // createFromReader takes.
    r.def<PFQWStackEntry, PFXHtmlStackEntry>("PFQWStackEntry").factory(nullptr);
}
