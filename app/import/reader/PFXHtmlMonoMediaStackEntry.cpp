/*
 * Builds the stack entry of an XHTML element together with its media state. createFromReader fills
 * the entry first, then chains a new state to the parent entry's state, and
 * addResultFromChildEntry later passes a child's result into the state of the entry around it.
 * Text position and block width therefore come down the stack, and results go back up.
 */
#include "app/import/reader/PFXHtmlMonoMediaStackEntry.h"

#include "app/import/reader/PFXHtmlReaderState.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFXHtmlMonoMediaStackEntry);

Ref<PFXHtmlEntryMediaState> PFXHtmlMonoMediaStackEntry::makeLayoutModeStateWithStackEntry(
    PFXHtmlStackEntry* entry, PFXHtmlEntryMediaState* parent, PFXHtmlDocMediaState* document) {
    Ref<PFXHtmlEntryMediaState> state = PFXHtmlEntryMediaState::makeWithHtmlStackEntry(entry, parent);
    if (parent) {
        // The element starts where the parent's text ends now: with 120 characters already in the
        // parent's storage, the start index is 120.
        state->setStartCharIndex(parent->storage() ? parent->storage()->length() : 0);
        state->setBlockWidth(parent->blockWidth());
    } else {
        // An outermost element writes into the document's body storage and takes the page width;
        // without a document or reader state, the index and width are 0.
        RVWPStorage* body = document ? document->bodyStorage() : nullptr;
        state->setOverriddenStorage(Ref<RVWPStorage>(body));
        state->setStartCharIndex(body ? body->length() : 0);
        PFXHtmlReaderState* reader = entry ? entry->htmlReaderState() : nullptr;
        state->setBlockWidth(reader ? reader->pageContentWidth() : 0);
    }
    state->setStylesheet(document ? document->stylesheet() : nullptr);
    return state;
}

Ref<PFXXmlStackEntry> PFXHtmlMonoMediaStackEntry::createFromReader(Ref<PFXElementReader> reader,
                                                                   const PFXElementReaderInfo* info,
                                                                   Ref<PFXXmlStackEntry> parent, std::string cfiPath,
                                                                   PFXXmlStreamReaderState* state) {
    // Taken before parent is moved into fillFromReader below.
    auto* parentEntry = dynamic_cast<PFXHtmlStackEntry*>(parent.get());
    Ref<PFXHtmlMonoMediaStackEntry> entry = adopt(new PFXHtmlMonoMediaStackEntry());
    Ref<PFXXmlStackEntry> filled =
        fillFromReader(entry, std::move(reader), info, std::move(parent), std::move(cfiPath), state);
    // An entry that could not be filled gets no media state.
    if (!filled) return nullptr;
    auto* htmlState = dynamic_cast<PFXHtmlReaderState*>(state);
    entry->setCurrentEntryMediaState(makeLayoutModeStateWithStackEntry(
        entry.get(), parentEntry ? parentEntry->currentEntryMediaState() : nullptr,
        htmlState ? htmlState->currentHtmlDocMediaState() : nullptr));
    return filled;
}

void PFXHtmlMonoMediaStackEntry::addResultFromChildEntry(const PFXXmlStackEntry* child) {
    PFXHtmlStackEntry::addResultFromChildEntry(child);
    auto* html = dynamic_cast<const PFXHtmlStackEntry*>(child);
    PFXHtmlEntryMediaState* childState = html ? html->currentEntryMediaState() : nullptr;
    // Either side may have no state, and then no result is passed up.
    if (childState && currentEntryMediaState())
        currentEntryMediaState()->addElementName_result(reinterpret_cast<const char*>(child->xmlElementName()),
                                                        childState->result());
}

void PFXHtmlMonoMediaStackEntry::obRegister(OBRegistry& r) {
    r.def<PFXHtmlMonoMediaStackEntry, PFXHtmlStackEntry>("PFXHtmlMonoMediaStackEntry").factory(nullptr);
}
