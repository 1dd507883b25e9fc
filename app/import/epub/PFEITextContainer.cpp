/*
 * Diverts the text of an element into a storage of its own and hands that storage over as the
 * element's result. The start makes an empty text-box storage with the document's stylesheet and
 * default paragraph style, puts it in place of the entry's storage and gives it an id and a CFI
 * path. The end only sets the result, so _storage has to last from one call to the other.
 */
#include "app/import/epub/PFEITextContainer.h"

#include "app/import/epub/PFEIReaderState.h"
#include "platform/core/OBUUID.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFEITextContainer);

bool PFEITextContainer::mapStartElementWithState(PFXXmlStreamReaderState* streamState) {
    auto* state = dynamic_cast<PFXHtmlReaderState*>(streamState);
    PFXHtmlStackEntry* entry = state ? state->currentHtmlStackEntry() : nullptr;
    PFXHtmlEntryMediaState* media = entry ? entry->currentEntryMediaState() : nullptr;
    PFXHtmlDocMediaState* document = state ? state->currentHtmlDocMediaState() : nullptr;
    if (!media || !document) return false;
    _storage = HXWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle(
        state->rvpContext(), "", RVWPStorageKindTextBox, document->stylesheet(), document->defaultParagraphStyle());
    media->setOverriddenStorage(_storage);
    // The index counts within the new, still empty storage, not within the surrounding text.
    media->setStartCharIndex(0);
    // Its text starts a storage: no break is owed inside it.
    media->setCurrentBreakState(0);
    // An EPUB's `div` seldom has an id: one without takes a generated one quietly.
    if (entry->xmlElementId()) {
        state->setUniqueIdForInfo_fromStackEntry(_storage, entry);
    } else if (auto* epub = dynamic_cast<PFEIReaderState*>(state); epub && epub->flowBody() && epub->countRegistration()) {
        // Reached only with an EPUB state that has a flow body and accepts the registration;
        // otherwise the storage goes without a generated id and the element is read all the same.
        HXModelContentNodeBody* body = epub->flowBody();
        body->setNodeUniqueID_forInfo(OBUUID::UUID()->UUIDString(), _storage);
    }
    state->setCfiPathForCurrentStorage();
    return true;
}

void PFEITextContainer::mapEndElementWithState(PFXXmlStreamReaderState* streamState) {
    auto* state = dynamic_cast<PFXHtmlReaderState*>(streamState);
    PFXHtmlStackEntry* entry = state ? state->currentHtmlStackEntry() : nullptr;
    if (PFXHtmlEntryMediaState* media = entry ? entry->currentEntryMediaState() : nullptr) media->setResult(_storage);
}

void PFEITextContainer::obRegister(OBRegistry& r) {
    using C = PFEITextContainer;
    r.def<C, PFXElementReader>("PFEITextContainer")
        .factory([] { return Ref<OBObject>(make()); })
        .ivar("_storage", &C::_storage)
        .exposed("storage", &C::storage);
}
