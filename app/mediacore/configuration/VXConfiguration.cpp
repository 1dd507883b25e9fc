/*
 * Stores predicate and value pairs by key and resolves a key to one value. The typed look-ups go
 * through valueForKey_context, which tries the cache, collects the pairs whose predicate holds,
 * picks the top score and caches the result; the typed form then unboxes it. Pairs arrive through
 * addValue_predicate_forKey, which adders call. addWithPredicate_adder locks the store and opens
 * one adder for the length of a block.
 */
#include "app/mediacore/configuration/VXConfiguration.h"

#include "app/mediacore/configuration/OBValue+VXConfigurationExtensions.h"
#include "app/mediacore/configuration/VXConfigurationAdder.h"
#include "app/mediacore/configuration/VXConfigurationHosting.h"
#include "app/mediacore/configuration/VXConfigurationPredicate.h"
#include "app/mediacore/configuration/VXConfigurationPredicateValuePair.h"

#include "platform/core/OBException.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/vxcommoncore/base/VXLogger.h"

#include <limits>

OB_REGISTERS(VXConfiguration);

namespace {

// A boxed structure of the type asked for; zero for null or anything else.
template <class S>
S structureValue(const OBValue& value) {
    // The encoding is compared first so that structAs is asked only for the type that was boxed. A
    // rectangle read as a point comes back as {0, 0}.
    if (value.typeEncoding() != OBStructEncoding<S>::value) return S{};
    return value.structAs<S>();
}

}  // namespace

Ref<VXConfiguration> VXConfiguration::make() { return adopt(new VXConfiguration()); }

VXConfiguration::VXConfiguration() = default;
VXConfiguration::~VXConfiguration() = default;

OBValue VXConfiguration::valueForKey_context(std::string_view key, OBObject* context) {
    if (auto cached = _cache.find(key); cached != _cache.end()) return cached->second;

    const Pairs* pairs = _predicateValuePairsForKey(key);
    // The loop below walks the stored list itself, so a predicate must not add to the same key
    // while it is evaluated: push_back could move the elements away under the loop. A pair without
    // a predicate never matches.
    Pairs matching;
    if (pairs)
        for (const auto& pair : *pairs)
            if (pair->predicate() && pair->predicate()->evaluateWithContext(context)) matching.push_back(pair);

    if (matching.empty()) {
        // An absent list prints as the platform prints a null object.
        const std::string list = pairs ? pairsValue(*pairs).description() : std::string("(null)");
        VX_LOG("Failed to match for {%@} in {%@} ctx {%@}", key, list, context);
        return {};
    }
    // There is at least one match here, so chosen is not null. A single match wins without its
    // score being read.
    VXConfigurationPredicateValuePair* chosen =
        matching.size() == 1 ? matching.front().get() : _selectTopScoringPairInArray(matching);
    OBValue value = chosen->value();
    // A null value is not cached, so its key is evaluated again on the next look-up, as is a key
    // without a match.
    if (!value.isNull()) _cache.emplace(std::string(key), value);
    return value;
}

GFFloat VXConfiguration::floatForKey_context(std::string_view key, OBObject* context) {
    return valueForKey_context(key, context).doubleValue();
}

bool VXConfiguration::boolForKey_context(std::string_view key, OBObject* context) {
    return valueForKey_context(key, context).boolValue();
}

int64_t VXConfiguration::integerForKey_context(std::string_view key, OBObject* context) {
    return valueForKey_context(key, context).longLongValue();
}

GFPoint VXConfiguration::pointForKey_context(std::string_view key, OBObject* context) {
    return structureValue<GFPoint>(valueForKey_context(key, context));
}

GFSize VXConfiguration::sizeForKey_context(std::string_view key, OBObject* context) {
    return structureValue<GFSize>(valueForKey_context(key, context));
}

GFRect VXConfiguration::rectForKey_context(std::string_view key, OBObject* context) {
    return structureValue<GFRect>(valueForKey_context(key, context));
}

GFEdgeInsets VXConfiguration::edgeInsetsForKey_context(std::string_view key, OBObject* context) {
    return uiEdgeInsetsValue(valueForKey_context(key, context));
}

std::string VXConfiguration::stringForKey_context(std::string_view key, OBObject* context) {
    return valueForKey_context(key, context).string();
}

void VXConfiguration::invalidate() { _cache.clear(); }

// Does not look at _addProhibited: adders call in here while the store is locked, and a check
// would reject their values.
void VXConfiguration::addValue_predicate_forKey(OBValue value, VXConfigurationPredicate* predicate,
                                                std::string_view key) {
    auto it = _pairsToKeyMap.find(key);
    if (it == _pairsToKeyMap.end()) it = _pairsToKeyMap.emplace(std::string(key), Pairs{}).first;
    it->second.push_back(VXConfigurationPredicateValuePair::makeWithPredicate_value(predicate, std::move(value)));
}

void VXConfiguration::addWithPredicate_adder(VXConfigurationPredicate* predicate, const VXConfigurationAdderBlock& block) {
    // Nesting has to go through the open adder, whose own addWithPredicate_adder joins both
    // predicates. Registering through the store at this point would lose the outer predicate.
    if (_addProhibited)
        throw OBException(VXConfigurationWrongAdderCalledError,
                          "VXConfiguration addWithPredicate can't be called within an adder block");
    Ref<VXConfigurationAdder> adder = VXConfigurationAdder::makeWithConfiguration_predicate(this, predicate);
    // A block that raises leaves the store locked: registration is broken for good.
    _addProhibited = true;
    adder->_addProhibited = false;
    if (block) block(adder.get());
    // The block may have kept a reference to the adder. Locking it again makes a later add through
    // it raise instead of registering.
    adder->_addProhibited = true;
    _addProhibited = false;
}

const VXConfiguration::Pairs* VXConfiguration::_predicateValuePairsForKey(std::string_view key) const {
    auto it = _pairsToKeyMap.find(key);
    return it == _pairsToKeyMap.end() ? nullptr : &it->second;
}

VXConfigurationPredicateValuePair* VXConfiguration::_selectTopScoringPairInArray(const Pairs& pairs) {
    VXConfigurationPredicateValuePair* chosen = nullptr;
    int64_t best = std::numeric_limits<int64_t>::min();
    for (const auto& pair : pairs) {
        const int64_t score = pair->predicate() ? pair->predicate()->score() : 0;
        // The !chosen test lets a first pair with the lowest possible score be taken, and the
        // strict comparison keeps the earlier of equals: scores of 5, 9 and 9 choose the second
        // pair.
        if (!chosen || score > best) {
            chosen = pair.get();
            best = score;
        }
    }
    return chosen;
}

OBValue VXConfiguration::pairsValue(const Pairs& pairs) {
    OBArray list;
    for (const auto& pair : pairs) list.emplace_back(pair);
    return OBValue(std::move(list));
}

std::string VXConfiguration::description() const {
    OBDictionary table;
    for (const auto& [key, pairs] : _pairsToKeyMap) table.set(key, pairsValue(pairs));
    return obStringWithFormat("%@ %@", OBObject::description(), OBValue(std::move(table)));
}

void VXConfiguration::obRegister(OBRegistry& r) {
    r.def<VXConfiguration, OBObject>("VXConfiguration")
        .exposed("addWithPredicate:adder:", &VXConfiguration::addWithPredicate_adder)
        .exposed("invalidate", &VXConfiguration::invalidate);
    r.protocol(VXConfigurationHostingProtocolName)
        .required<std::vector<Ref<VXConfiguration>>()>("configurations");
}
