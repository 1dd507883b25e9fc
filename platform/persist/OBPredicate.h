#pragma once
// A condition on objects, in the platform's format-string language or built in
// code, evaluated on objects and dictionaries in memory and translated to SQL
// by the store. The language: comparisons = == != <> < <= > >=, IN, BEGINSWITH,
// ENDSWITH, CONTAINS, each with [c] (case), [d] (diacritics) or [n]
// (normalised) options; AND/&&, OR/||, NOT/!; ANY/SOME before a key path that
// crosses a to-many relationship; %@ (a value), %K (a key path) and the C
// conversions (%d, %ld, %f, %s …) as arguments; TRUEPREDICATE and FALSEPREDICATE;
// TRUE/YES, FALSE/NO, NIL/NULL, SELF, {aggregates} and quoted strings.
// BEGINSWITH also takes a list of prefixes (the text starts with one of them),
// which SQL binds as one value per prefix length, however long the list.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>

class OBRegistry;

class OBPredicate : public OBObject {
public:
    using Block = std::function<bool(const OBValue& object, const OBDictionary& bindings)>;

    // Parses the format with the arguments in order; a format that does not
    // parse raises "OBInvalidArgumentException" ("Unable to parse the format string …").
    template <class... A>
    static Ref<OBPredicate> predicateWithFormat(std::string_view format, A&&... arguments) {
        return predicateWithFormat_argumentArray(format, OBArray{OBValue(std::forward<A>(arguments))...});
    }
    static Ref<OBPredicate> predicateWithFormat_argumentArray(std::string_view format, const OBArray& arguments);
    // TRUEPREDICATE or FALSEPREDICATE.
    static Ref<OBPredicate> predicateWithValue(bool value);
    // Evaluated in memory only: a fetch with it filters every object of the entity.
    static Ref<OBPredicate> predicateWithBlock(Block block);

    virtual bool evaluateWithObject(const OBValue& object) const;
    bool evaluateWithObject(OBObject* object) const { return evaluateWithObject(OBValue(object)); }
    // The predicate in the format language.
    virtual std::string predicateFormat() const;
    std::string description() const override { return predicateFormat(); }

    // For the store: what kind of predicate this is.
    enum class Kind { Value, Block, Comparison, Compound };
    Kind kind() const noexcept { return _kind; }
    bool value() const noexcept { return _value; }

    static void obRegister(OBRegistry&);

protected:
    explicit OBPredicate(Kind kind) : _kind(kind) {}

private:
    Kind _kind;
    bool _value = false;
    Block _block;
};
