#pragma once
// A selector chain: a rule's selector as the parser builds it, or an element's
// chain as the style loader asks with it. Compounds go outermost first; each holds
// sorted component strings, a mark byte and a name ("!p", ".note", "#intro",
// "$lang=en", "%hover"). Frozen selectors are keys: hashed, compared, weighed.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class OBRegistry;

// One element position of a chain: a plain record its selector owns.
struct PFSStyleSimpleSelector {
    static constexpr uint64_t kOffsetBasis = 2166136261u;
    std::vector<std::string> components;  // ascending byte-wise, duplicates kept
    uint64_t hash = kOffsetBasis;         // of the names, in the order they were added
    bool frozen = false;
    uint32_t weight = 0;
};

// Adds "mark + name" to the compound (see the weights in PFSStyleSelector.cpp).
void PFSSelectorAddComponent(PFSStyleSimpleSelector* compound, char mark, std::string_view name, int weightClass);
void PFSSelectorAddElementName(PFSStyleSimpleSelector* compound, std::string_view name);
void PFSSelectorAddIdentifier(PFSStyleSimpleSelector* compound, std::string_view name);
void PFSSelectorAddClassName(PFSStyleSimpleSelector* compound, std::string_view name);  // an empty name adds nothing
void PFSSelectorAddAttribute(PFSStyleSimpleSelector* compound, std::string_view text);
void PFSSelectorAddPseudoClass(PFSStyleSimpleSelector* compound, std::string_view text);

class PFSStyleSelector : public OBObject {
public:
    // "initWithParseOrder:" and "init" (parse order 0).
    static Ref<PFSStyleSelector> makeWithParseOrder(uint64_t parseOrder = 0);
    // "allElementsSelector": one frozen compound holding "!*", made once for the process.
    static PFSStyleSelector* allElementsSelector();

    void freeze();
    bool isFrozen() const noexcept { return m_frozen; }
    size_t hash() const override { return m_hash; }
    bool isEqual(const OBObject* other) const override;
    // Whether this rule's compounds match the last positions of the query's chain, one for one.
    bool matchesTailOf(const PFSStyleSelector& query) const;
    // Weights summed in the high half, the parse order in the low half.
    uint64_t specificity() const;
    uint64_t parseOrder() const noexcept { return m_parseOrder; }

    static int characterClass(char c);
    PFSStyleSimpleSelector* addSimpleSelector();
    PFSStyleSimpleSelector* curSimpleSelector() const;
    const std::vector<std::unique_ptr<PFSStyleSimpleSelector>>& simpleSelectors() const noexcept { return m_simpleSelectors; }
    // The compounds joined by one space, each component as CSS writes it ("p.a #x", "(lang=en)", ":hover").
    std::string cssText() const;

    static void obRegister(OBRegistry&);

private:
    explicit PFSStyleSelector(uint64_t parseOrder) : m_parseOrder(parseOrder) {}

    std::vector<std::unique_ptr<PFSStyleSimpleSelector>> m_simpleSelectors;
    uint64_t m_parseOrder;
    uint64_t m_hash = 0;
    bool m_frozen = false;
};
