/*
 * Builds the state of an index read by opening the archive entry and linking the document root,
 * and exposes it to the runtime.
 */
#include "app/textbook/search/PFQWSearchIndexState.h"

#include "app/textbook/model/HXDocumentRoot.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(PFQWSearchIndexState);

Ref<PFQWSearchIndexState> PFQWSearchIndexState::makeWithEntry_inArchive_documentRoot(std::string_view entry,
                                                                                   Ref<PFXEntryArchive> archive,
                                                                                   HXDocumentRoot* root) {
    Ref<PFQWSearchIndexState> state = adopt(new PFQWSearchIndexState());
    state->openEntry(entry, std::move(archive));
    state->_link.setDocumentRoot(root);
    return state;
}

HXDocumentRoot* PFQWSearchIndexState::hxDocumentRoot() const {
    // The cast relies on the factory having linked an HXDocumentRoot. The temporary Ref ends with
    // this statement, so something else must keep the root alive while the pointer is used.
    return static_cast<HXDocumentRoot*>(_link.documentRoot().get());
}

void PFQWSearchIndexState::obRegister(OBRegistry& r) {
    using C = PFQWSearchIndexState;
    r.def<C, PFXXmlStreamReaderState>("PFQWSearchIndexState")
        .exposed("isCancelled", &C::isCancelled)
        .exposed("hxDocumentRoot", &C::hxDocumentRoot)
        .property("loadDelegate", &C::loadDelegate, &C::setLoadDelegate);
}
