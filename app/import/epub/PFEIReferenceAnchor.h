#pragma once
// The storage anchors that element ids get in an EPUB-variant document: a
// zero-length one where the element starts and, for the one reference anchor
// open at a time (a text run's or a link's), the range of the text read until
// it ends or the next one starts.

#include "platform/core/OBObject.h"

class OBRegistry;
class PFEIReaderState;
class PFXHtmlStackEntry;

class PFEIReferenceAnchor : public OBObject {
public:
    // "endCurrentReferenceAnchorWithContentState:": the open anchor takes the text read since it began.
    static void endCurrentReferenceAnchorWithContentState(PFEIReaderState* state);
    // The end of a run or link: closes the open anchor only when the element opened it, so an inner run
    // without an id does not cut its outer run's anchor short.
    static void endReferenceAnchorOfStackEntry_contentState(const PFXHtmlStackEntry* entry, PFEIReaderState* state);
    // "startReferenceAnchorWithStackEntry:contentState:stash:": only for an element with an id; stashing
    // opens it as the reference anchor.
    static void startReferenceAnchorWithStackEntry_contentState_stash(PFXHtmlStackEntry* entry, PFEIReaderState* state,
                                                                      bool stash);
    static void startReferenceAnchorWithStackEntry_contentState(PFXHtmlStackEntry* entry, PFEIReaderState* state) {
        startReferenceAnchorWithStackEntry_contentState_stash(entry, state, false);
    }

    static void obRegister(OBRegistry&);

private:
    PFEIReferenceAnchor() = default;
};
