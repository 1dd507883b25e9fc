/*
 * Runs the generic block reader once for each layout that takes the element, with PFQWDualContract
 * choosing the layout and calling back into the lambdas given here. Before a block's generic end,
 * line hints due at that exact text position are written out. The same reader object serves both
 * layouts, so whatever depends on the layout has to be asked of the state at the time of the call.
 */
#include "app/import/textbook/PFQWBlock.h"

#include "app/import/textbook/PFQWDiv.h"
#include "app/import/textbook/PFQWDualBody.h"
#include "app/import/textbook/PFQWDualContract.h"
#include "app/import/textbook/PFQWDualReader.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFQWBlock);

namespace {

// A `div` whose parent is `body`.
bool isDivDirectlyInBody(const PFXXmlStackEntry* entry) {
    // The root entry has no parent, hence the null test before the parent's reader is examined.
    const PFXXmlStackEntry* parent = entry->parentEntry();
    return dynamic_cast<PFQWDiv*>(entry->nonDelegatedReader()) && parent &&
           dynamic_cast<PFQWDualBody*>(parent->nonDelegatedReader());
}

// Lines hinted to start where a block ends start after its break.
void addLineBreakHintsAtBlockEnd(PFQWContentState* state) {
    PFQWDocOrientationState* document = state->currentDocOrientationState();
    if (!document || !document->hasHints() || state->inTable()) return;
    // Only a hint at exactly the current text position belongs to this block end; one further on
    // is left for later text.
    if (state->totalTextRead() != document->nextHintLocation()) return;
    if (document->inList() && !document->nextHintShapeRef().empty()) return;
    // Several hints can share one position, and each adds its own line break. A hint that names a
    // shape ends the loop and stays queued.
    while (document->nextHintShapeRef().empty() && document->nextHintLocation() == state->totalTextRead()) {
        PFQWDualReader::addLineBreakHintWithState(state);
        document->popHint();
    }
}

}  // namespace

// The answer changes between the two passes over one block, so it must not be cached.
bool PFQWBlock::canAddColumnBreak(PFXHtmlReaderState* state) const {
    auto* content = dynamic_cast<PFQWContentState*>(state);
    return content && content->paginatedIsCurrent();
}

bool PFQWBlock::mapStartElementWithState(PFXXmlStreamReaderState* streamState) {
    PFQWContentState* state = PFQWDualContract::contentState(streamState);
    PFQWStackEntry* entry = state ? state->currentStackEntry() : nullptr;
    if (!entry) return false;
    const bool taken = PFQWDualContract::start(state, [&] { return PFXBlock::mapStartElementWithState(state); });
    state->setCfiPathForCurrentStorage();
    // Without the second condition a hidden div in the body would be refused along with its
    // content, as a hidden paragraph is.
    return taken || isDivDirectlyInBody(entry);
}

void PFQWBlock::mapEndElementUsingCurrentLayoutWithState(PFQWContentState* state) {
    const PFXXmlStackEntry* entry = state->currentXmlStackEntry();
    // A div's own end is no line's: the paragraphs inside it hinted theirs.
    if (entry && !xmlStrEqual(entry->xmlElementName(), BAD_CAST "div")) addLineBreakHintsAtBlockEnd(state);
    PFXBlock::mapEndElementWithState(state);
}

void PFQWBlock::mapEndElementWithState(PFXXmlStreamReaderState* streamState) {
    PFQWContentState* state = PFQWDualContract::contentState(streamState);
    PFQWDualContract::end(state, [&] { mapEndElementUsingCurrentLayoutWithState(state); });
}

void PFQWBlock::obRegister(OBRegistry& r) {
    r.def<PFQWBlock, PFXBlock>("PFQWBlock").factory([] { return Ref<OBObject>(make()); });
}
