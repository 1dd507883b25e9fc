#pragma once
// Every rule for one document in one layout, answering an element's query chain
// with its property set: per property, the value of the matching rule of highest
// specificity. Rules of one element, class or identifier component are found by
// lookup on the element's own components; the others are tested; answers are kept
// by the query's hash, so elements with equal chains pay once.

#include "app/import/css/PFSPropertySet.h"
#include "app/import/css/PFSRuleDictionary.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class OBRegistry;

class PFSStyleCache : public OBObject {
public:
    using Rule = PFSRuleDictionary::Entry;

    static Ref<PFSStyleCache> make();

    // The rules that match the query, element-map, class-map and identifier-map ones by the
    // query's last compound first, then the tested ones.
    std::vector<const Rule*> matchingSelectorsForSelector(const PFSStyleSelector& query) const;
    void indexProperties();
    // A rule whose selector is stored already extends that rule's declarations.
    void addEntriesFromDictionary(const PFSRuleDictionary* rules);
    // A new set the caller owns; `query` is frozen.
    Ref<PFSPropertySet> createPropertySetWithSelector(const Ref<PFSStyleSelector>& query);
    bool hasAnyRulesForIdentifier(std::string_view identifier) const;
    // The most compounds of any rule: a rule matches only the last positions of a chain, so no
    // element's chain needs more.
    size_t longestSelectorLength() const noexcept { return mLongestSelector; }

    static void obRegister(OBRegistry&);

private:
    PFSStyleCache() = default;

    // Indexes into mProperties.
    std::unordered_map<std::string, size_t> mTrivialIdentifierMap;
    std::unordered_map<std::string, std::vector<size_t>> mTrivialClassMap;
    std::unordered_map<std::string, std::vector<size_t>> mTrivialElementMap;
    std::vector<size_t> mNonTrivialProperties;
    // The store, one rule per selector, in the order first added; found by hash, confirmed by equality.
    std::vector<Rule> mProperties;
    std::unordered_multimap<uint64_t, size_t> mPropertiesByHash;
    size_t mLongestSelector = 0;
    std::unordered_set<std::string> mPropertiesIndex;
    std::unordered_map<uint64_t, std::pair<Ref<PFSStyleSelector>, Ref<PFSPropertySet>>> mPropertySetsIndex;
};
