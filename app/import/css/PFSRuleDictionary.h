#pragma once
// What a parse delivers: rules from frozen selectors to their declarations (kept
// in the order the selectors were first added, found by selector equality), and
// font-face declarations by font key. Declarations are shared, as the merges of
// the parser and of the style cache expect: a merge extends the stored ones.

#include "app/import/css/PFSPair.h"
#include "app/import/css/PFSStyleSelector.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// Property name (as written) → its value list.
using PFSDeclarations = std::map<std::string, PFSValueListRef, std::less<>>;
using PFSDeclarationsRef = std::shared_ptr<PFSDeclarations>;
using PFSFontDictionary = std::map<std::string, PFSDeclarationsRef, std::less<>>;

class PFSRuleDictionary {
public:
    using Entry = std::pair<Ref<PFSStyleSelector>, PFSDeclarationsRef>;

    // The declarations stored under a selector equal to `key`, or null.
    PFSDeclarationsRef* find(const PFSStyleSelector& key);
    // Stores under `key`, replacing what an equal selector held (that selector stays the key).
    void set(Ref<PFSStyleSelector> key, PFSDeclarationsRef declarations);
    const std::vector<Entry>& entries() const noexcept { return _entries; }
    size_t size() const noexcept { return _entries.size(); }
    bool empty() const noexcept { return _entries.empty(); }

private:
    std::vector<Entry> _entries;
    std::unordered_multimap<uint64_t, size_t> _byHash;
};
