/*
 * Builds, hashes, compares and matches selectors, each held as a list of compounds from the
 * outermost to the last. The add functions put components into one compound, updating its hash and
 * weight and keeping its component list sorted. freeze() then folds the compound hashes into the
 * selector's own, which isEqual checks first, so a selector is filled, frozen and only then
 * compared. matchesTailOf relies on the sorted lists, and specificity on the weights and the parse
 * order.
 */
#include "app/import/css/PFSStyleSelector.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <algorithm>
#include <cctype>
#include <typeinfo>

OB_REGISTERS(PFSStyleSelector);

namespace {

constexpr uint64_t kPrime = 16777619u;

// 32-bit FNV-1a's basis and prime on a 64-bit accumulator, a byte taken as signed.
uint64_t mixByte(uint64_t hash, char byte) {
    // A byte from 0x80 up is sign-extended before the XOR, so 0xC3 flips the upper 56 bits as
    // well. Reading it as unsigned would change the hash of non-ASCII names.
    return (hash ^ uint64_t(int64_t(static_cast<signed char>(byte)))) * kPrime;
}

}  // namespace

// The hash takes the names in call order and leaves out the mark, so "#a" and ".a" hash alike and
// only the component text tells them apart.
void PFSSelectorAddComponent(PFSStyleSimpleSelector* compound, char mark, std::string_view name, int weightClass) {
    for (char c : name) compound->hash = mixByte(compound->hash, c);
    // Each class has its own byte: an element adds 256, a class 65536, an identifier 1 << 24. 255
    // of one class fit before the count carries into the next.
    compound->weight += uint32_t(1) << (8 * weightClass);
    std::string component(1, mark);
    component += name;
    // matchesTailOf needs this order. A repeated component is kept, next to its twin.
    auto at = std::upper_bound(compound->components.begin(), compound->components.end(), component);
    compound->components.insert(at, std::move(component));
}

// The marks also set the sort order, "!" < "#" < "$" < "%" < ".", which puts the element name
// first.
void PFSSelectorAddElementName(PFSStyleSimpleSelector* c, std::string_view name) { PFSSelectorAddComponent(c, '!', name, 1); }
void PFSSelectorAddIdentifier(PFSStyleSimpleSelector* c, std::string_view name) { PFSSelectorAddComponent(c, '#', name, 3); }
void PFSSelectorAddClassName(PFSStyleSimpleSelector* c, std::string_view name) {
    if (!name.empty()) PFSSelectorAddComponent(c, '.', name, 2);
}
void PFSSelectorAddAttribute(PFSStyleSimpleSelector* c, std::string_view text) { PFSSelectorAddComponent(c, '$', text, 2); }
void PFSSelectorAddPseudoClass(PFSStyleSimpleSelector* c, std::string_view text) { PFSSelectorAddComponent(c, '%', text, 2); }

Ref<PFSStyleSelector> PFSStyleSelector::makeWithParseOrder(uint64_t parseOrder) { return Ref<PFSStyleSelector>::adopt(new PFSStyleSelector(parseOrder)); }

// One frozen instance is shared for the life of the process; its reference is leaked on purpose,
// so callers borrow the pointer.
PFSStyleSelector* PFSStyleSelector::allElementsSelector() {
    static PFSStyleSelector* const all = [] {
        PFSStyleSelector* s = makeWithParseOrder(0).leak();
        PFSSelectorAddElementName(s->addSimpleSelector(), "*");
        s->freeze();
        return s;
    }();
    return all;
}

// A second call does nothing, so components added after the first are not in m_hash.
void PFSStyleSelector::freeze() {
    if (m_frozen) return;
    uint64_t hash = PFSStyleSimpleSelector::kOffsetBasis;
    for (auto& compound : m_simpleSelectors) {
        compound->frozen = true;
        for (int i = 0; i < 8; ++i) hash = mixByte(hash, char(compound->hash >> (8 * i)));
    }
    m_hash = hash;
    m_frozen = true;
}

// Parse order is not compared: the same selector read at two places is equal.
bool PFSStyleSelector::isEqual(const OBObject* other) const {
    if (other == this) return true;
    if (!other || typeid(*other) != typeid(PFSStyleSelector)) return false;
    const auto* o = static_cast<const PFSStyleSelector*>(other);
    if (o->m_hash != m_hash || o->m_simpleSelectors.size() != m_simpleSelectors.size()) return false;
    for (size_t i = 0; i < m_simpleSelectors.size(); ++i) {
        const PFSStyleSimpleSelector& a = *m_simpleSelectors[i];
        const PFSStyleSimpleSelector& b = *o->m_simpleSelectors[i];
        // The component comparison settles hash collisions.
        if (a.hash != b.hash || a.components != b.components) return false;
    }
    return true;
}

// Compounds are paired from the end without gaps: "p" matches the query "div p", but "div p" does
// not match "div ul p". "*" is compared as plain text, not as a wildcard.
bool PFSStyleSelector::matchesTailOf(const PFSStyleSelector& query) const {
    const auto& rule = m_simpleSelectors;
    const auto& chain = query.m_simpleSelectors;
    if (rule.size() > chain.size()) return false;
    for (size_t i = 1; i <= rule.size(); ++i) {
        const std::vector<std::string>& want = rule[rule.size() - i]->components;
        const std::vector<std::string>& have = chain[chain.size() - i]->components;
        // One walk over both sorted lists; each wanted component takes one of the query's.
        size_t h = 0;
        for (const std::string& w : want) {
            while (h < have.size() && have[h] < w) ++h;
            if (h == have.size() || have[h] != w) return false;
            // Moving on uses up the match, so ".a.a" needs a query that has ".a" twice.
            ++h;
        }
    }
    return true;
}

// Weight decides first, and among equal weights the later rule is larger. The parse order must
// stay below 2^32 or it would spill into the weight.
uint64_t PFSStyleSelector::specificity() const {
    uint64_t sum = 0;
    for (const auto& compound : m_simpleSelectors) sum += compound->weight;
    return (sum << 32) + m_parseOrder;
}

int PFSStyleSelector::characterClass(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    // The range test comes first, so isalnum sees ASCII only and other bytes fall through to class
    // 6.
    if ((u < 128 && std::isalnum(u)) || c == '-' || c == '_' || c == '~' || c == ':') return 0;
    switch (c) {
    case '.': return 1;
    case '#': return 3;
    case '[': return 4;
    case ']': return 5;
    default: return 6;
    }
}

// The selector owns the compound; the pointer stays valid as the list grows, since each compound
// is allocated on its own.
PFSStyleSimpleSelector* PFSStyleSelector::addSimpleSelector() {
    m_simpleSelectors.push_back(std::make_unique<PFSStyleSimpleSelector>());
    return m_simpleSelectors.back().get();
}

PFSStyleSimpleSelector* PFSStyleSelector::curSimpleSelector() const {
    return m_simpleSelectors.empty() ? nullptr : m_simpleSelectors.back().get();
}

// Components print in sorted order, so "p.b.a" comes back as "p.a.b".
std::string PFSStyleSelector::cssText() const {
    std::string out;
    for (const auto& compound : m_simpleSelectors) {
        if (!out.empty()) out += ' ';
        for (const std::string& c : compound->components) {
            const std::string_view name = std::string_view(c).substr(1);
            switch (c[0]) {
            case '!': out += name; break;
            case '$': out += "(" + std::string(name) + ")"; break;
            case '%': out += ":" + std::string(name); break;
            default: out += c; break;  // "#id", ".class"
            }
        }
    }
    return out;
}

void PFSStyleSelector::obRegister(OBRegistry& r) {
    r.def<PFSStyleSelector, OBObject>("PFSStyleSelector")
        .ivar("m_parseOrder", &PFSStyleSelector::m_parseOrder)
        .ivar("m_hash", &PFSStyleSelector::m_hash)
        .ivar("m_frozen", &PFSStyleSelector::m_frozen)
        .exposed("freeze", &PFSStyleSelector::freeze)
        .exposed("specificity", &PFSStyleSelector::specificity)
        .classMethod("initWithParseOrder:", +[](uint64_t order) { return makeWithParseOrder(order); })
        .factory([] { return makeWithParseOrder(0); });
}
