#pragma once
// The results of an element's children as (element name, result) pairs, in
// document order: what an EPUB figure, and a widget around one, answer.

#include "app/import/reader/PFXXmlStackEntry.h"

#include <vector>

class PFEIResultPairs : public OBObject {
public:
    static Ref<PFEIResultPairs> make(std::vector<PFXXmlStackEntry::ChildPair> pairs) {
        Ref<PFEIResultPairs> made = adopt(new PFEIResultPairs());
        made->pairs = std::move(pairs);
        return made;
    }
    std::vector<PFXXmlStackEntry::ChildPair> pairs;

private:
    PFEIResultPairs() = default;
};
