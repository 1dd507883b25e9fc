#include "app/import/textbook/PFQWDualReader.h"

#include "app/import/reader/PFXCharacterRun.h"
#include "app/import/textbook/PFQWContentState.h"
#include "app/import/textbook/PFQWStackEntry.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFQWDualReader);

void PFQWDualReader::makeSubreaders() {
    if (_flowSubreader || !subreaderClass()) return;
    _flowSubreader = subreaderClass()();
    _paginatedSubreader = subreaderClass()();
}

PFXElementReader* PFQWDualReader::currentSubreaderWithState(const PFQWContentState* state) const {
    if (!state) return nullptr;
    if (state->paginatedIsCurrent()) return _paginatedSubreader.get();
    return state->flowIsCurrent() ? _flowSubreader.get() : nullptr;
}

bool PFQWDualReader::mapStartElementWithState(PFXXmlStreamReaderState* state) {
    auto* content = dynamic_cast<PFQWContentState*>(state);
    PFQWStackEntry* entry = content ? content->currentStackEntry() : nullptr;
    makeSubreaders();
    if (!entry || !_flowSubreader) return false;
    bool answer = false;
    // One layout's start; the element's anchors go to that layout's body.
    auto start = [&](PFXElementReader* subreader, PFQWEntryOrientationState* layout) {
        const bool accepted = subreader->mapStartElementWithState(content);
        layout->setProcessOrientation(accepted && shouldImportInCurrentLayoutWithState(content));
        if (layout->processOrientation() && content->inBody()) content->setCfiPathForCurrentStorage();
        answer = answer || accepted;
    };
    if (content->setFlowAsCurrent()) start(_flowSubreader.get(), entry->flowState());
    if (content->setPaginatedAsCurrent()) start(_paginatedSubreader.get(), entry->paginatedState());
    return answer;
}

void PFQWDualReader::mapEndElementWithState(PFXXmlStreamReaderState* state) {
    auto* content = dynamic_cast<PFQWContentState*>(state);
    if (!content || !_flowSubreader) return;
    if (content->setFlowAsCurrent() && !_overridden && !_gutterTitleShape) _flowSubreader->mapEndElementWithState(content);
    if (content->setPaginatedAsCurrent()) _paginatedSubreader->mapEndElementWithState(content);
}

void PFQWDualReader::readTextFromStream(xmlTextReaderPtr stream, unsigned childIndex, PFXXmlStreamReaderState* state) {
    auto* content = dynamic_cast<PFQWContentState*>(state);
    if (!content) return;
    if (content->setFlowAsCurrent()) PFXCharacterRun::readTextFromStream(stream, childIndex, content);
    if (content->setPaginatedAsCurrent()) PFXCharacterRun::readTextFromStream(stream, childIndex, content);
}

void PFQWDualReader::obRegister(OBRegistry& r) {
    r.protocol("PFQWDualReader");
    r.def<PFQWDualReader, PFXElementReader>("PFQWDualReader").adopts("PFQWDualReader").factory(nullptr);
}
