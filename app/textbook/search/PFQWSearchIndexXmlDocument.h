#pragma once
// The reader of a textbook's search index document: "index" with its terms section ("ts": "t" stems, their "i"
// word forms and each form's "o" occurrences) and its references section ("rs": each "r" paragraph's CFI), read in
// one forward pass into the document root's search index. Malformed occurrences and references are skipped; only
// references an occurrence used are kept, so the terms come first.

class PFQWSearchIndexState;

class PFQWSearchIndexXmlDocument {
public:
    // "readWithState:": true when the root, both sections were read and the load was not cancelled.
    static bool readWithState(PFQWSearchIndexState* state);
};
