#pragma once
// The equation kit's MathML tree as the platform's math dictionary: each node a
// dictionary of "AXMType", its children ("AXMChildren"), its parts (base,
// scripts, terms, radicand…), its text and font style. The kit's node classes
// are looked up by name once; a class the kit lacks matches nothing, and a
// missing node or part gives an empty dictionary.
//
// Trees come from books: the walk keeps its own stack, and a tree deeper than
// kMaximumDepth levels or of more than kMaximumNodes nodes gives no dictionary
// (logged) rather than a cut one.

#include "platform/core/OBValue.h"

#include <cstddef>

class OBObject;

class RVWPMathEquationConverter {
public:
    static constexpr size_t kMaximumDepth = 256;
    static constexpr size_t kMaximumNodes = 100000;

    // The dictionary of the node (an empty one for none), or none past the bounds.
    static OBValue dictionaryForNode(OBObject* node);

    // The two term keys: "Term1" and "Term2".
    static const std::string& firstTermKey();
    static const std::string& secondTermKey();
};
