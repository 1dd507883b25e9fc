#pragma once
// The reader of a textbook's reference-text document ("reftext", its "rs" section of "r" texts listed in ascending
// order of their ids ignoring case) for the ids a query needs: one pass merging the document's order with the
// state's sorted ids, each "r" compared with the one id awaited. An id the document lacks, or an "r" out of order,
// stops the matching there.

#include <optional>
#include <string>

class PFQWSearchRefTextState;

class PFQWSearchRefTextXmlDocument {
public:
    // "readWithState:": false on a reader error or a cancelled load.
    static bool readWithState(PFQWSearchRefTextState* state);
    // "getString:": the id as ASCII, or none.
    static std::optional<std::string> getString(const std::string* id);
};
