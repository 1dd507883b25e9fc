#pragma once
// The conditions of Tradewell's SQLite queries. A predicate writes itself as
// SQL for an entity: property names through the entity's description (a name
// it does not know makes the whole query fail), values always as "?" with the
// value appended to the bindings. The forms are small and belong together, so
// they share these files: comparisons, all-of and any-of, contains or lacks a
// list, contained in a sub-query, null and not-null.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <set>
#include <string>
#include <vector>

class OBRegistry;
class VSSQLiteEntityDescription;
class VSSQLiteQueryDescriptor;

// What a predicate writes into: the SQL text, the values for its "?" in order, and
// the joined tables its properties need.
struct VSSQLiteSQLBuilder {
    std::string sql;
    OBArray bindings;
    std::set<std::string> joinTables;
    // The SQL of a property (its join noted); false for a name the entity does not know.
    bool appendProperty(const VSSQLiteEntityDescription& entity, std::string_view property);
};

class VSSQLitePredicate : public OBObject {
public:
    // False (and the builder left half-written) when a property is unknown.
    virtual bool appendSQL(const VSSQLiteEntityDescription& entity, VSSQLiteSQLBuilder& builder) const = 0;
    static void obRegister(OBRegistry&);

protected:
    VSSQLitePredicate() = default;
};

enum VSSQLiteComparisonType : int64_t {
    VSSQLiteComparisonTypeEqual = 1,
    VSSQLiteComparisonTypeNotEqual = 2,
    VSSQLiteComparisonTypeLessThan = 3,
    VSSQLiteComparisonTypeLessThanOrEqual = 4,
    VSSQLiteComparisonTypeGreaterThan = 5,
    VSSQLiteComparisonTypeGreaterThanOrEqual = 6,
};

class VSSQLiteComparisonPredicate : public VSSQLitePredicate {
public:
    static Ref<VSSQLiteComparisonPredicate> predicateWithProperty_value_comparisonType(std::string property, OBValue value,
                                                                                      VSSQLiteComparisonType type);
    static Ref<VSSQLiteComparisonPredicate> predicateWithProperty_equalToValue(std::string property, OBValue value);
    static Ref<VSSQLiteComparisonPredicate> predicateWithProperty_equalToLongLong(std::string property, int64_t value);
    bool appendSQL(const VSSQLiteEntityDescription& entity, VSSQLiteSQLBuilder& builder) const override;
    static void obRegister(OBRegistry&);

private:
    VSSQLiteComparisonPredicate() = default;
    std::string _property;
    OBValue _value;
    VSSQLiteComparisonType _type = VSSQLiteComparisonTypeEqual;
};

class VSSQLiteCompoundPredicate : public VSSQLitePredicate {
public:
    static Ref<VSSQLiteCompoundPredicate> predicateMatchingAllPredicates(std::vector<Ref<VSSQLitePredicate>> predicates);
    static Ref<VSSQLiteCompoundPredicate> predicateMatchingAnyPredicates(std::vector<Ref<VSSQLitePredicate>> predicates);
    bool appendSQL(const VSSQLiteEntityDescription& entity, VSSQLiteSQLBuilder& builder) const override;
    static void obRegister(OBRegistry&);

private:
    VSSQLiteCompoundPredicate() = default;
    std::vector<Ref<VSSQLitePredicate>> _predicates;
    bool _all = true;
};

class VSSQLiteContainsPredicate : public VSSQLitePredicate {
public:
    static Ref<VSSQLiteContainsPredicate> containsPredicateWithProperty_values(std::string property, OBArray values);
    static Ref<VSSQLiteContainsPredicate> doesNotContainPredicateWithProperty_values(std::string property, OBArray values);
    bool appendSQL(const VSSQLiteEntityDescription& entity, VSSQLiteSQLBuilder& builder) const override;
    static void obRegister(OBRegistry&);

private:
    VSSQLiteContainsPredicate() = default;
    std::string _property;
    OBArray _values;
    bool _contains = true;
};

// The property's value is among the values of one property of the rows a sub-query finds.
class VSSQLiteSubqueryPredicate : public VSSQLitePredicate {
public:
    static Ref<VSSQLiteSubqueryPredicate> predicateWithProperty_query_queryProperty(std::string property,
                                                                                    Ref<VSSQLiteQueryDescriptor> query,
                                                                                    std::string queryProperty);
    bool appendSQL(const VSSQLiteEntityDescription& entity, VSSQLiteSQLBuilder& builder) const override;
    static void obRegister(OBRegistry&);

private:
    VSSQLiteSubqueryPredicate() = default;
    std::string _property;
    Ref<VSSQLiteQueryDescriptor> _query;
    std::string _queryProperty;
};

class VSSQLiteNullPredicate : public VSSQLitePredicate {
public:
    static Ref<VSSQLiteNullPredicate> isNullPredicateWithProperty(std::string property);
    static Ref<VSSQLiteNullPredicate> isNotNullPredicateWithProperty(std::string property);
    bool appendSQL(const VSSQLiteEntityDescription& entity, VSSQLiteSQLBuilder& builder) const override;
    static void obRegister(OBRegistry&);

private:
    VSSQLiteNullPredicate() = default;
    std::string _property;
    bool _isNull = true;
};
