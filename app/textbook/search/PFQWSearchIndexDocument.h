#pragma once
// Runs a search document's reader under its performance timer.

class PFQWSearchIndexState;

class PFQWSearchIndexDocument {
public:
    // "processSearchIndexWithState:" (timer "RarozAro:SearchIndexLoad").
    static bool processSearchIndexWithState(PFQWSearchIndexState* state);
};
