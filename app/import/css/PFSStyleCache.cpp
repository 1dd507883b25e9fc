/*
 * Merges the rules of sheets into one store and resolves an element's chain to a property set.
 * Adding a dictionary extends or appends rules, then rebuilds the indexes, which hold positions in
 * the store. A query gathers the matching rules through those indexes, picks a winner per property
 * and remembers the answer. Adding rules leaves remembered answers as they are, so rules are best
 * complete before the first query.
 */
#include "app/import/css/PFSStyleCache.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <algorithm>
#include <map>

OB_REGISTERS(PFSStyleCache);

Ref<PFSStyleCache> PFSStyleCache::make() { return Ref<PFSStyleCache>::adopt(new PFSStyleCache()); }

void PFSStyleCache::addEntriesFromDictionary(const PFSRuleDictionary* rules) {
    if (!rules) return;
    for (const auto& [selector, declarations] : rules->entries()) {
        // Found by hash, confirmed by equality: two selectors of one hash keep rules of their own.
        const size_t* stored = nullptr;
        for (auto [it, end] = mPropertiesByHash.equal_range(selector->hash()); it != end && !stored; ++it)
            if (mProperties[it->second].first->isEqual(selector.get())) stored = &it->second;
        if (!stored) {
            mLongestSelector = std::max(mLongestSelector, selector->simpleSelectors().size());
            mPropertiesByHash.emplace(selector->hash(), mProperties.size());
            // The declarations are shared with the dictionary, not copied, so a later merge into
            // this rule writes to the dictionary's map as well.
            mProperties.emplace_back(selector, declarations);
            continue;
        }
        PFSDeclarations& into = *mProperties[*stored].second;
        for (const auto& [name, values] : *declarations) into.insert_or_assign(name, values);
    }
    indexProperties();
}

// Sorts rules by the shape of their selectors: "p", ".a" or "#x" alone goes to a lookup map, while
// "p.x" (two components) and "div p" (two compounds) have to be tested. Everything is cleared
// first, otherwise a second call would list positions twice.
void PFSStyleCache::indexProperties() {
    mTrivialIdentifierMap.clear();
    mTrivialClassMap.clear();
    mTrivialElementMap.clear();
    mNonTrivialProperties.clear();
    mPropertiesIndex.clear();
    for (size_t i = 0; i < mProperties.size(); ++i) {
        const PFSStyleSelector& selector = *mProperties[i].first;
        const auto& compounds = selector.simpleSelectors();
        const std::string* single =
            compounds.size() == 1 && compounds[0]->components.size() == 1 ? &compounds[0]->components[0] : nullptr;
        if (single && (*single)[0] == '!') mTrivialElementMap[*single].push_back(i);
        else if (single && (*single)[0] == '.') mTrivialClassMap[*single].push_back(i);
        else if (single && (*single)[0] == '#') mTrivialIdentifierMap[*single] = i;
        else mNonTrivialProperties.push_back(i);
        // Components of all compounds are noted, not just of the last, so "x" in "div #x span"
        // counts as named by a rule.
        for (const auto& compound : compounds)
            for (const std::string& component : compound->components) mPropertiesIndex.insert(component);
    }
}

std::vector<const PFSStyleCache::Rule*> PFSStyleCache::matchingSelectorsForSelector(const PFSStyleSelector& query) const {
    std::vector<const Rule*> out;
    if (const PFSStyleSimpleSelector* last = query.curSimpleSelector()) {
        auto addAll = [&](const std::unordered_map<std::string, std::vector<size_t>>& map, const std::string& key) {
            auto it = map.find(key);
            if (it != map.end())
                for (size_t i : it->second) out.push_back(&mProperties[i]);
        };
        // Matches come out in the order of the element's components, which later decides between
        // rules of equal specificity.
        for (const std::string& component : last->components) {
            if (component[0] == '!') {
                addAll(mTrivialElementMap, component);
            } else if (component[0] == '.') {
                addAll(mTrivialClassMap, component);
            } else if (component[0] == '#') {
                auto it = mTrivialIdentifierMap.find(component);
                if (it != mTrivialIdentifierMap.end()) out.push_back(&mProperties[it->second]);
            }
        }
    }
    for (size_t i : mNonTrivialProperties)
        if (mProperties[i].first->matchesTailOf(query)) out.push_back(&mProperties[i]);
    return out;
}

Ref<PFSPropertySet> PFSStyleCache::createPropertySetWithSelector(const Ref<PFSStyleSelector>& queryRef) {
    const PFSStyleSelector& query = *queryRef;
    auto cached = mPropertySetsIndex.find(query.hash());
    if (cached != mPropertySetsIndex.end()) {
        // One answer is kept per hash; when an unequal query shares the hash, the old answer makes
        // way and this query is computed.
        if (query.isEqual(cached->second.first.get())) return cached->second.second->copy();
        mPropertySetsIndex.erase(cached);
    }
    // Per property, the rule of greatest specificity; on equal ones the earlier match.
    std::map<std::string_view, std::pair<uint64_t, const PFSValueListRef*>> best;
    // The names and value pointers collected here lead into the stored declarations, which nothing
    // changes before the set is filled.
    for (const Rule* rule : matchingSelectorsForSelector(query)) {
        const uint64_t specificity = rule->first->specificity();
        for (const auto& [name, values] : *rule->second) {
            auto [it, added] = best.try_emplace(name, specificity, &values);
            if (!added && specificity > it->second.first) it->second = {specificity, &values};
        }
    }
    Ref<PFSPropertySet> set = PFSPropertySet::make();
    for (const auto& [name, chosen] : best) set->addPropertyValue_forProperty(*chosen.second, name);
    // A copy is kept, so the caller can change the returned set without altering later answers.
    mPropertySetsIndex.insert_or_assign(query.hash(), std::make_pair(queryRef, set->copy()));
    return set;
}

bool PFSStyleCache::hasAnyRulesForIdentifier(std::string_view identifier) const {
    return mPropertiesIndex.count("#" + std::string(identifier)) != 0;
}

void PFSStyleCache::obRegister(OBRegistry& r) { r.def<PFSStyleCache, OBObject>("PFSStyleCache").factory([] { return make(); }); }
