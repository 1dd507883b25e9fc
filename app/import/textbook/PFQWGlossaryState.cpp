/*
 * Builds the state for reading one glossary entry and steers an element's text into one of the
 * entry body's four storages. The make call ties a single document media state to the body
 * storage. From then on, readers redirect the media state of the current stack entry when an
 * element starts. Entering and leaving must be paired on the same element: outside the definition,
 * entering loads the storage's owed break from a slot and leaving saves it back.
 */
#include "app/import/textbook/PFQWGlossaryState.h"

#include "app/textbook/glossary/HXModelGlossaryEntryBody.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(PFQWGlossaryState);

Ref<PFQWGlossaryState> PFQWGlossaryState::makeWithEntryBody_documentRoot_archive_documentEntryUri(
    HXModelGlossaryEntryBody* body, HXDocumentRoot* root, Ref<PFXEntryArchive> archive, std::string_view entryUri) {
    if (!body) return nullptr;
    Ref<PFQWGlossaryState> state = adopt(new PFQWGlossaryState());
    // The base is set up first because the media state made next is handed this state.
    state->setUpWithDocumentRoot(root, nullptr, entryUri, std::move(archive));
    state->mDocMediaState =
        PFXHtmlDocMediaState::makeWithStorage(body->bodyStorage(), state.get(), kDefaultParagraphStyleIdentifier);
    state->mEntryBody = body;
    return state;
}

// Looked up by name, so the string has to match the name the placement class is registered under.
OBClass* PFQWGlossaryState::drawablePlacementClass() const { return obClassNamed("PFQWGlossaryDrawablePlacement"); }

void PFQWGlossaryState::pointCurrentElementAtStorage(PFQWGlossaryStorage storage) const {
    PFXHtmlStackEntry* entry = currentHtmlStackEntry();
    PFXHtmlEntryMediaState* media = entry ? entry->currentEntryMediaState() : nullptr;
    // With no current element, no media state on it or no body, nothing is redirected.
    if (!media || !mEntryBody) return;
    switch (storage) {
        case PFQWGlossaryStorage::Header: media->setOverriddenStorage(mEntryBody->headerInfo()); break;
        case PFQWGlossaryStorage::Definition: media->setOverriddenStorage(mEntryBody->bodyStorage()); break;
        case PFQWGlossaryStorage::RelatedTerms: media->setOverriddenStorage(mEntryBody->relatedTermsInfo()); break;
        case PFQWGlossaryStorage::IndexLinks: media->setOverriddenStorage(mEntryBody->linksInfo()); break;
    }
}

void PFQWGlossaryState::enterStorageWithCurrentElement(PFQWGlossaryStorage storage) {
    pointCurrentElementAtStorage(storage);
    PFXHtmlStackEntry* entry = currentHtmlStackEntry();
    PFXHtmlEntryMediaState* media = entry ? entry->currentEntryMediaState() : nullptr;
    if (!media) return;
    // The slots start at zero, so the first element of a storage owes nothing. If a related-terms
    // element leaves with 2 in its slot, the next one starts with 2, even when a definition was
    // read in between.
    if (storage == PFQWGlossaryStorage::Definition) media->setCurrentBreakStateSameAsParent();
    else media->setCurrentBreakState(mOwedBreaks[size_t(storage)]);
}

void PFQWGlossaryState::leaveStorageWithCurrentElement(PFQWGlossaryStorage storage) {
    PFXHtmlStackEntry* entry = currentHtmlStackEntry();
    PFXHtmlEntryMediaState* media = entry ? entry->currentEntryMediaState() : nullptr;
    if (!media) return;
    // The slot index is the enum's order: Header 0, Definition 1, RelatedTerms 2, IndexLinks 3.
    // Slot 1 stays unused here, and a new storage would need a larger array.
    if (storage == PFQWGlossaryStorage::Definition) media->setParentBreakStateSameAsCurrent();
    else mOwedBreaks[size_t(storage)] = media->currentBreakState();
}

void PFQWGlossaryState::obRegister(OBRegistry& r) {
    using C = PFQWGlossaryState;
    // Registered without a factory, since an instance has to be given its body through the make
    // call.
    r.def<C, PFXHtmlReaderState>("PFQWGlossaryState")
        .factory(nullptr)
        .ivar("mDocMediaState", &C::mDocMediaState)
        .ivar("mEntryBody", &C::mEntryBody)
        .exposed("drawablePlacementClass", &C::drawablePlacementClass)
        .exposed("currentHtmlDocMediaState", &C::currentHtmlDocMediaState)
        .exposed("entryBody", &C::entryBody);
}
