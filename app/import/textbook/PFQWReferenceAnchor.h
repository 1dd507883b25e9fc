#pragma once
// The storage anchors that element IDs of a textbook content document get in
// each layout that reads them: a zero-length one where the element starts, and,
// for text runs and anchors, one over the text they hold once they close. The
// open anchor and its start are kept per entry layout state by the content state.

#include "platform/core/OBObject.h"

class OBRegistry;
class PFQWContentState;
class PFXHtmlEntryMediaState;
class PFXHtmlStackEntry;

class PFQWReferenceAnchor : public OBObject {
public:
    // "endCurrentReferenceAnchorForEntryOrientation:contentState:": the open anchor of the layout state
    // takes the range of the text read since it began (a text that did not grow keeps the zero-length one).
    static void endCurrentReferenceAnchorForEntryOrientation_contentState(PFXHtmlEntryMediaState* layout,
                                                                         PFQWContentState* state);
    // "startReferenceAnchorWithStackEntry:contentState:stash:": only for an element with an id.
    static void startReferenceAnchorWithStackEntry_contentState_stash(PFXHtmlStackEntry* entry, PFQWContentState* state,
                                                                      bool stash);
    static void startReferenceAnchorWithStackEntry_contentState(PFXHtmlStackEntry* entry, PFQWContentState* state) {
        startReferenceAnchorWithStackEntry_contentState_stash(entry, state, true);
    }
    static void mapReferenceAnchorWithStackEntry_contentState(PFXHtmlStackEntry* entry, PFQWContentState* state) {
        startReferenceAnchorWithStackEntry_contentState_stash(entry, state, false);
    }

    // A layout-hint anchor reads its text to scratch: its id marks where the layout's own text stands.
    static void mapReferenceAnchorInOriginalStorageWithStackEntry_contentState(PFXHtmlStackEntry* entry,
                                                                              PFQWContentState* state);

    static void obRegister(OBRegistry&);

private:
    PFQWReferenceAnchor() = default;
};
