/*
 * Gives element ids their anchors in the text storages, first with zero length at the current end
 * of the text. A start with stash also notes the id and position in the content state for that
 * layout; endCurrentReferenceAnchorForEntryOrientation_contentState later widens the anchor to the
 * text added since and clears the note. A layout has at most one open anchor, so a new start
 * closes the previous one first. The class keeps no state of its own.
 */
#include "app/import/textbook/PFQWReferenceAnchor.h"

#include "app/import/textbook/PFQWContentState.h"
#include "app/textbook/model/HXModelStorageAnchor.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFQWReferenceAnchor);

namespace {

std::string storageIdOf(PFQWContentState* state, RVWPStorage* storage) { return state->uniqueIdForInfo(storage); }

void recordAnchorAtEnd(PFQWContentState* state, RVWPStorage* storage, const char* identifier) {
    state->setStorageAnchor_forAnchorId(HXModelStorageAnchor::storageAnchorWithContentNode_storageUID_range(
                                            nullptr, storageIdOf(state, storage), {storage->length(), 0}),
                                        identifier);
}

}  // namespace

void PFQWReferenceAnchor::endCurrentReferenceAnchorForEntryOrientation_contentState(PFXHtmlEntryMediaState* layout,
                                                                                    PFQWContentState* state) {
    if (!layout || !state) return;
    const std::string identifier = state->currentReferenceAnchorForEntryOrientation(layout);
    // An empty identifier means that no anchor is open, so ending twice does no harm.
    if (identifier.empty()) return;
    const uint64_t start = state->referenceAnchorStartForEntryOrientation(layout);
    RVWPStorage* storage = layout->storage().get();
    const uint64_t end = storage ? storage->length() : 0;
    if (storage && start != PFXHtmlDocMediaState::kNotFound && start < end) {
        // The zero-length anchor this layout recorded at the start takes the range; an anchor another
        // layout or an earlier element recorded under the id stays as it is.
        const auto& anchors = state->storageAnchorsForAnchorID();
        auto found = anchors.find(identifier);
        const std::string uid = storageIdOf(state, storage);
        // Storage, position and zero length together identify the anchor made at the start. With
        // start 10 and end 25 it becomes {10, 15}; an anchor that already has a length is not
        // widened again.
        if (found != anchors.end() && found->second->storageUID() == uid && found->second->range().location == start &&
            found->second->range().length == 0)
            found->second->setRange({start, end - start});
    }
    // Cleared even when no range was set, or the next end call would work with a stale start.
    state->setCurrentReferenceAnchor_forEntryOrientation("", layout);
    state->setReferenceAnchorStart_forEntryOrientation(PFXHtmlDocMediaState::kNotFound, layout);
}

void PFQWReferenceAnchor::startReferenceAnchorWithStackEntry_contentState_stash(PFXHtmlStackEntry* entry,
                                                                                PFQWContentState* state, bool stash) {
    const char* identifier = entry && state ? entry->xmlElementId() : nullptr;
    if (!identifier || !*identifier) return;
    PFXHtmlEntryMediaState* layout = entry->currentEntryMediaState();
    RVWPStorage* storage = layout ? layout->storage().get() : nullptr;
    if (!storage) return;
    // Runs before the new id is stashed, since stashing overwrites the open one. An element with
    // an id inside an open run therefore ends that run's range here, even without stash.
    endCurrentReferenceAnchorForEntryOrientation_contentState(layout, state);
    const uint64_t length = storage->length();
    if (stash) {
        // This start must equal the location of the anchor recorded below, or the end call would
        // not recognise it; no text is added in between.
        state->setReferenceAnchorStart_forEntryOrientation(length, layout);
        state->setCurrentReferenceAnchor_forEntryOrientation(identifier, layout);
    }
    recordAnchorAtEnd(state, storage, identifier);
}

void PFQWReferenceAnchor::mapReferenceAnchorInOriginalStorageWithStackEntry_contentState(PFXHtmlStackEntry* entry,
                                                                                        PFQWContentState* state) {
    const char* identifier = entry && state ? entry->xmlElementId() : nullptr;
    // The layout is looked up only for a non-empty id, so a storage found below implies a usable
    // identifier. The open anchor is left alone.
    PFXHtmlEntryMediaState* layout = identifier && *identifier ? entry->currentEntryMediaState() : nullptr;
    if (RVWPStorage* storage = layout ? layout->originalStorage().get() : nullptr)
        recordAnchorAtEnd(state, storage, identifier);
}

void PFQWReferenceAnchor::obRegister(OBRegistry& r) {
    // No factory is given, as the work is done in static methods.
    r.def<PFQWReferenceAnchor, OBObject>("PFQWReferenceAnchor").factory(nullptr);
}
