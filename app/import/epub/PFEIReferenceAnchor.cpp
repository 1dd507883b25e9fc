/*
 * Gives element ids their storage anchors while text is read: a start registers a zero-length
 * anchor at the end of the current storage, and the matching end widens it over the text added
 * since. The open anchor is kept in the reader state as an id and a start index, so one can be
 * open at a time. Both steps work on the storage of the current stack entry, and the range is set
 * only if the anchor was recorded in that same storage.
 */
#include "app/import/epub/PFEIReferenceAnchor.h"

#include "app/import/epub/PFEIReaderState.h"
#include "app/textbook/model/HXModelStorageAnchor.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(PFEIReferenceAnchor);

namespace {

RVWPStorage* currentStorage(PFEIReaderState* state) {
    PFXHtmlStackEntry* entry = state->currentHtmlStackEntry();
    PFXHtmlEntryMediaState* media = entry ? entry->currentEntryMediaState() : nullptr;
    return media ? media->storage().get() : nullptr;
}

}  // namespace

void PFEIReferenceAnchor::endCurrentReferenceAnchorWithContentState(PFEIReaderState* state) {
    if (!state || !state->hasReferenceAnchorID()) return;
    const uint64_t start = state->referenceAnchorStartIndex();
    // With a start of 5 and a storage that is now 12 long, the range becomes {5, 7}. If nothing
    // was read since, start equals end and the anchor stays zero-length.
    RVWPStorage* storage = currentStorage(state);
    const uint64_t end = storage ? storage->length() : 0;
    if (storage && start != PFEIReaderState::kNoReferenceAnchor && start < end) {
        // Only the zero-length anchor recorded at the start, in this storage, takes the range: an anchor an
        // earlier element recorded under the id stays as it is.
        const auto& anchors = state->storageAnchorsForAnchorID();
        auto found = anchors.find(state->referenceAnchorID());
        if (found != anchors.end() && found->second->storageUID() == state->uniqueIdForInfo(storage) &&
            found->second->range().location == start && found->second->range().length == 0)
            found->second->setRange({start, end - start});
    }
    // Cleared even when no range was set, so an old start index is not measured against text read
    // later.
    state->setReferenceAnchorID(nullptr);
    state->setReferenceAnchorStartIndex(PFEIReaderState::kNoReferenceAnchor);
}

void PFEIReferenceAnchor::endReferenceAnchorOfStackEntry_contentState(const PFXHtmlStackEntry* entry,
                                                                      PFEIReaderState* state) {
    const char* identifier = entry && state ? entry->xmlElementId() : nullptr;
    if (identifier && state->hasReferenceAnchorID() && state->referenceAnchorID() == identifier)
        endCurrentReferenceAnchorWithContentState(state);
}

void PFEIReferenceAnchor::startReferenceAnchorWithStackEntry_contentState_stash(PFXHtmlStackEntry* entry,
                                                                                PFEIReaderState* state, bool stash) {
    const char* identifier = entry && state ? entry->xmlElementId() : nullptr;
    if (!identifier || !*identifier) return;
    // Runs whether or not this element is stashed: an element with an id ends the open range, and
    // it has to do so before the id and start index are overwritten below.
    endCurrentReferenceAnchorWithContentState(state);
    RVWPStorage* storage = currentStorage(state);
    if (!storage) return;
    const uint64_t length = storage->length();
    if (stash) {
        state->setReferenceAnchorStartIndex(length);
        state->setReferenceAnchorID(identifier);
    }
    // A refused registration leaves the stashed id without a new anchor; the end call therefore
    // looks the anchor up and checks it before widening.
    if (!state->countRegistration()) return;
    state->setStorageAnchor_forAnchorId(HXModelStorageAnchor::storageAnchorWithContentNode_storageUID_range(
                                            nullptr, state->uniqueIdForInfo(storage), {length, 0}),
                                        identifier);
}

void PFEIReferenceAnchor::obRegister(OBRegistry& r) {
    r.def<PFEIReferenceAnchor, OBObject>("PFEIReferenceAnchor").factory(nullptr);
}
