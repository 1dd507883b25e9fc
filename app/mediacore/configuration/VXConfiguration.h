#pragma once
// Layout values chosen by the display environment. A configuration maps string
// keys to (predicate, value) pairs; a look-up evaluates a key's predicates
// against a context (the view or view controller whose bounds and traits
// describe the environment), answers the value of the best-scoring predicate
// that holds, and caches it per key until the owner invalidates the store.
//
// Subclasses register their values while they are created, through adders
// handed to blocks: a block opened inside another registers under the AND of
// both predicates. Inside a block only that block's adder can add.
//
// Main thread only.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/draw/GFGeometry.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class OBRegistry;
class VXConfigurationAdder;
class VXConfigurationPredicate;
class VXConfigurationPredicateValuePair;

// The name of the exception raised when an adder is used where it may not be.
inline constexpr std::string_view VXConfigurationWrongAdderCalledError = "VXConfigurationWrongAdderCalledError";

using VXConfigurationAdderBlock = std::function<void(VXConfigurationAdder*)>;

class VXConfiguration : public OBObject {
public:
    using Pairs = std::vector<Ref<VXConfigurationPredicateValuePair>>;

    // "init": no keys, nothing cached.
    static Ref<VXConfiguration> make();
    ~VXConfiguration() override;

    // --- Look-ups ---------------------------------------------------------------------------------
    // The value of the best-scoring pair that holds for the context (the first
    // added among equals), or null; a value once found is answered from the
    // cache until `invalidate`, whatever the context.
    OBValue valueForKey_context(std::string_view key, OBObject* context);
    GFFloat floatForKey_context(std::string_view key, OBObject* context);
    bool boolForKey_context(std::string_view key, OBObject* context);
    int64_t integerForKey_context(std::string_view key, OBObject* context);
    GFPoint pointForKey_context(std::string_view key, OBObject* context);
    GFSize sizeForKey_context(std::string_view key, OBObject* context);
    GFRect rectForKey_context(std::string_view key, OBObject* context);
    GFEdgeInsets edgeInsetsForKey_context(std::string_view key, OBObject* context);
    // Empty when the value is no string.
    std::string stringForKey_context(std::string_view key, OBObject* context);
    // Forgets every cached value.
    void invalidate();

    // --- Registration ----------------------------------------------------------------------------
    // Appends a pair to the key's list. The cache is not touched: a key already
    // looked up sees the new pair after the next `invalidate`.
    void addValue_predicate_forKey(OBValue value, VXConfigurationPredicate* predicate, std::string_view key);
    // Runs the block once with an adder for the predicate. Raises
    // "VXConfigurationWrongAdderCalledError" when called inside a block.
    void addWithPredicate_adder(VXConfigurationPredicate* predicate, const VXConfigurationAdderBlock& block);

    // The root object's description and the key table.
    std::string description() const override;

    static void obRegister(OBRegistry&);

protected:
    VXConfiguration();

private:
    friend class VXConfigurationAdder;

    // "_predicateValuePairsForKey:": null for a key never added.
    const Pairs* _predicateValuePairsForKey(std::string_view key) const;
    // "_selectTopScoringPairInArray:"
    static VXConfigurationPredicateValuePair* _selectTopScoringPairInArray(const Pairs& pairs);
    // The key table as a value, for descriptions and log lines.
    static OBValue pairsValue(const Pairs& pairs);

    std::map<std::string, Pairs, std::less<>> _pairsToKeyMap;
    std::map<std::string, OBValue, std::less<>> _cache;
    bool _addProhibited = false;
};
