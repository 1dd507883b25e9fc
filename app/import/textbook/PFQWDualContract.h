#pragma once
// The dual contract of the textbook readers that derive from a generic reader:
// the generic work runs in each layout that processes the element, flow first,
// then paginated. A start's answer becomes that layout's flag for the element
// (its content is read there); the element is entered when either took it.

#include "app/import/textbook/PFQWContentState.h"
#include "app/import/textbook/PFQWStackEntry.h"

#include <utility>

class PFQWDualContract {
public:
    // The content state of a read and its current entry, or none.
    static PFQWContentState* contentState(PFXXmlStreamReaderState* state) { return dynamic_cast<PFQWContentState*>(state); }

    // `work()` in each processing layout; answers the or of the answers (false where none ran).
    template <class Work>
    static bool start(PFQWContentState* state, Work&& work) {
        PFQWStackEntry* entry = state ? state->currentStackEntry() : nullptr;
        if (!entry) return false;
        bool answer = false;
        if (state->setFlowAsCurrent()) {
            const bool taken = work();
            entry->flowState()->setProcessOrientation(taken);
            answer = taken;
        }
        if (state->setPaginatedAsCurrent()) {
            const bool taken = work();
            entry->paginatedState()->setProcessOrientation(taken);
            answer = answer || taken;
        }
        return answer;
    }

    // The same, then the CFI path of the current storage (a run's, a list's start).
    template <class Work>
    static bool startMarkingStorage(PFQWContentState* state, Work&& work) {
        const bool taken = start(state, std::forward<Work>(work));
        if (state && state->currentStackEntry()) state->setCfiPathForCurrentStorage();
        return taken;
    }

    // `work()` in each layout that processes the element, flow first.
    template <class Work>
    static void end(PFQWContentState* state, Work&& work) {
        if (!state || !state->currentStackEntry()) return;
        if (state->setFlowAsCurrent()) work();
        if (state->setPaginatedAsCurrent()) work();
    }
};
