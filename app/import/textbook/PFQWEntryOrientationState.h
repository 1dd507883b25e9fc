#pragma once
// What one element of a textbook content document holds for one of its two
// layouts (flow or paginated): the element state of the XHTML readers, with
// the flag that says whether this layout processes the element.

#include "app/import/reader/PFXHtmlEntryMediaState.h"

class OBRegistry;

class PFQWEntryOrientationState : public PFXHtmlEntryMediaState {
public:
    // "initWithStackEntry:parentEntryOrientationState:"
    static Ref<PFQWEntryOrientationState> makeWithStackEntry(PFXHtmlStackEntry* entry, PFQWEntryOrientationState* parent);
    PFQWEntryOrientationState* parentEntryOrientationState() const {
        return static_cast<PFQWEntryOrientationState*>(parentEntryMediaState());
    }

    static void obRegister(OBRegistry&);

private:
    PFQWEntryOrientationState() = default;
};
