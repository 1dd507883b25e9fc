/*
 * Writes the text of a content document into the flow and paginated layouts and breaks it into
 * lines where hints say so. A text node arrives at readTextFromStream, which makes each layout
 * current in turn, flow first, and reads the same node again for each one that processes the
 * element. A layout without hints, or text in a table, takes the generic reader; otherwise the
 * node's bytes are cut at the hint positions and written piece by piece. The shared state is the
 * content state's current layout, so it has to be switched before any read. Run starts, ends and
 * reference anchors are handed on to the dual-layout helpers.
 */
#include "app/import/textbook/PFQWCharacterRun.h"

#include "app/import/textbook/PFQWDualContract.h"
#include "app/import/textbook/PFQWDualReader.h"
#include "app/import/textbook/PFQWReferenceAnchor.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFQWCharacterRun);

namespace {

// A hint position inside a character's UTF-8 bytes splits at the character's start.
size_t characterStart(std::string_view text, size_t at, size_t floor) {
    while (at > floor && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    // With "é" at bytes 1 and 2 of "aé", a hint at byte 2 lands on a continuation byte and moves
    // back to 1. The floor stops the move at text already written.
    return at;
}

// Expects the caller to have made the target layout current. Only a node that may need splitting
// is fetched here as a string; the others go to the generic reader with the stream itself.
void readTextIntoCurrentLayout(xmlTextReaderPtr stream, unsigned childIndex, PFQWContentState* state) {
    PFQWDocOrientationState* document = state->currentDocOrientationState();
    if (!document || !document->hasHints() || state->inTable()) {
        PFXCharacterRun::readTextFromStream(stream, childIndex, state);
        return;
    }
    // The split path bypasses the generic stream reader, so the run's CFI path is set here, before
    // its text is written.
    if (state->inBody()) state->setCfiPathForTextRun(childIndex);
    const char* value = stream ? reinterpret_cast<const char*>(xmlTextReaderConstValue(stream)) : nullptr;
    if (value && *value) PFQWCharacterRun::readText_readerState(value, state);
}

}  // namespace

bool PFQWCharacterRun::mapStartElementWithState(PFXXmlStreamReaderState* streamState) {
    PFQWContentState* state = PFQWDualContract::contentState(streamState);
    // The qualified call runs the generic start directly. An unqualified one would dispatch back
    // into this override and recurse.
    return PFQWDualContract::startMarkingStorage(state, [&] { return PFXCharacterRun::mapStartElementWithState(state); });
}

void PFQWCharacterRun::mapEndElementWithState(PFXXmlStreamReaderState* streamState) {
    PFQWContentState* state = PFQWDualContract::contentState(streamState);
    PFQWDualContract::end(state, [&] { PFXCharacterRun::mapEndElementWithState(state); });
}

// The anchor code works on the content state, so the cast hands it null when the state is of
// another class.
void PFQWCharacterRun::startReferenceAnchorWithStackEntry(PFXHtmlStackEntry* entry, PFXHtmlReaderState* state) {
    PFQWReferenceAnchor::startReferenceAnchorWithStackEntry_contentState(entry, dynamic_cast<PFQWContentState*>(state));
}

void PFQWCharacterRun::endCurrentReferenceAnchorForEntryOrientation(PFXHtmlEntryMediaState* layout,
                                                                    PFXHtmlReaderState* state) {
    PFQWReferenceAnchor::endCurrentReferenceAnchorForEntryOrientation_contentState(layout,
                                                                                  dynamic_cast<PFQWContentState*>(state));
}

// Both reads use the stream at the same node without advancing it, which lets the second layout
// see the same text. The switch also reports whether the current element is processed in that
// layout, so a run hidden in one layout still reaches the other. The paginated layout is left
// current.
void PFQWCharacterRun::readTextFromStream(xmlTextReaderPtr stream, unsigned childIndex, PFXXmlStreamReaderState* streamState) {
    PFQWContentState* state = PFQWDualContract::contentState(streamState);
    if (!state) return;
    if (state->setFlowAsCurrent()) readTextIntoCurrentLayout(stream, childIndex, state);
    if (state->setPaginatedAsCurrent()) readTextIntoCurrentLayout(stream, childIndex, state);
}

void PFQWCharacterRun::readTextRange_fromText_readerState(size_t location, size_t length, std::string_view text,
                                                          PFQWContentState* state) {
    // A start at or past the end, or a zero length, writes nothing. The split loop relies on this
    // when a cut falls where the last piece ended. A length that runs past the end is clipped by
    // substr.
    if (location >= text.size() || length == 0) return;
    PFXCharacterRun::readTextToCurrentOrientation(text.substr(location, length), state);
}

void PFQWCharacterRun::readText_readerState(std::string_view text, PFQWContentState* state) {
    PFQWDocOrientationState* document = state ? state->currentDocOrientationState() : nullptr;
    if (!document || text.empty()) return;
    if (!document->hasHints() || state->inTable()) {
        PFXCharacterRun::readTextToCurrentOrientation(text, state);
        return;
    }
    // Taken once, before any piece is written, because the hint positions below are compared with
    // the start and end of the whole node.
    const uint64_t first = state->totalTextRead();  // the position of the node's first byte
    uint64_t position = first;
    size_t done = 0;
    while (document->hasHints()) {
        const uint64_t next = document->nextHintLocation();
        // The break goes in before the text at this position, and the hint is popped so that the
        // next pass looks at the following one.
        if (next == position) {
            PFQWDualReader::addLineBreakHintWithState(state);
            document->popHint();
        } else if (next < position) {
            document->popHint();  // a hint already passed
        } else if (next >= first + text.size()) {
            // The hint belongs to a later node, so it stays queued while the rest of this one is
            // written.
            readTextRange_fromText_readerState(done, text.size() - done, text, state);
            return;
        } else {
            const size_t cut = characterStart(text, done + size_t(next - position), done);
            readTextRange_fromText_readerState(done, cut - done, text, state);
            PFQWDualReader::addLineBreakHintWithState(state);
            document->popHint();
            done = cut;
            if (done == text.size()) return;
            // Follows the actual cut, which may lie before the hint, so that done and position
            // keep naming the same byte.
            position = first + done;
        }
    }
    // The hints ran out inside this node: what follows the last break is written whole.
    readTextRange_fromText_readerState(done, text.size() - done, text, state);
    document->invalidateLineHints();
}

void PFQWCharacterRun::obRegister(OBRegistry& r) {
    r.def<PFQWCharacterRun, PFXCharacterRun>("PFQWCharacterRun").factory([] { return Ref<OBObject>(make()); });
}
