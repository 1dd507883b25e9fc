#pragma once
// Runs the reference-text reader under its performance timer.

class PFQWSearchRefTextState;

class PFQWSearchRefTextDocument {
public:
    // "processSearchRefTextWithState:" (timer "RarozAro:SearchRefTextLoad").
    static bool processSearchRefTextWithState(PFQWSearchRefTextState* state);
};
