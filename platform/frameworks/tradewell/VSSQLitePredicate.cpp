/*
 * Turns a tree of condition objects into the text of an SQL condition and the list of values for
 * its placeholders. A caller makes predicates with the static factories, then calls appendSQL on
 * the outermost one with an entity and a builder. Compounds hand the same builder to their
 * children, so text and bindings grow together from left to right. Property names reach the text
 * through VSSQLiteSQLBuilder::appendProperty, which also notes the joined table a property needs.
 * A false at one level is passed up through the levels above it, and the text written so far is
 * not taken back.
 */
#include "platform/frameworks/tradewell/VSSQLitePredicate.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSSQLiteEntityDescription.h"
#include "platform/frameworks/tradewell/VSSQLiteQuery.h"
#include "platform/frameworks/tradewell/VSSQLiteQueryDescriptor.h"

OB_REGISTERS(VSSQLitePredicate);
OB_REGISTERS(VSSQLiteComparisonPredicate);
OB_REGISTERS(VSSQLiteCompoundPredicate);
OB_REGISTERS(VSSQLiteContainsPredicate);
OB_REGISTERS(VSSQLiteSubqueryPredicate);
OB_REGISTERS(VSSQLiteNullPredicate);

// The lookup comes before any change, so a refused name leaves the builder as it was and appears
// only in the log.
bool VSSQLiteSQLBuilder::appendProperty(const VSSQLiteEntityDescription& entity, std::string_view property) {
    const VSSQLiteProperty* known = entity.disambiguatedSQLForProperty(property);
    if (!known) {
        VSDebugLog(1, "%@: Refusing unknown property in a query: %@", entity.className(), std::string(property));
        return false;
    }
    // What is appended is the description's SQL and not the caller's string: "title" of an entity
    // over table book may come out as "book.title".
    sql += known->sql;
    // A set, so two conditions on the same joined table ask for one join.
    if (!known->table.empty()) joinTables.insert(known->table);
    return true;
}

void VSSQLitePredicate::obRegister(OBRegistry& r) { r.def<VSSQLitePredicate, OBObject>("VSSQLitePredicate"); }

// --- comparison ----------------------------------------------------------------------

Ref<VSSQLiteComparisonPredicate> VSSQLiteComparisonPredicate::predicateWithProperty_value_comparisonType(
    std::string property, OBValue value, VSSQLiteComparisonType type) {
    Ref<VSSQLiteComparisonPredicate> predicate = adopt(new VSSQLiteComparisonPredicate());
    predicate->_property = std::move(property);
    predicate->_value = std::move(value);
    predicate->_type = type;
    return predicate;
}

Ref<VSSQLiteComparisonPredicate> VSSQLiteComparisonPredicate::predicateWithProperty_equalToValue(std::string property,
                                                                                                 OBValue value) {
    return predicateWithProperty_value_comparisonType(std::move(property), std::move(value), VSSQLiteComparisonTypeEqual);
}

Ref<VSSQLiteComparisonPredicate> VSSQLiteComparisonPredicate::predicateWithProperty_equalToLongLong(std::string property,
                                                                                                    int64_t value) {
    return predicateWithProperty_equalToValue(std::move(property), OBValue(value));
}

// The n-th "?" takes the n-th binding, so each path must add both or neither. "rank" less than 3
// gives "book.rank < ?" and the binding 3.
bool VSSQLiteComparisonPredicate::appendSQL(const VSSQLiteEntityDescription& entity, VSSQLiteSQLBuilder& builder) const {
    if (!builder.appendProperty(entity, _property)) return false;
    // SQL's "=" never matches NULL: comparing with none asks for IS (NOT) NULL.
    if (_value.isNull() && (_type == VSSQLiteComparisonTypeEqual || _type == VSSQLiteComparisonTypeNotEqual)) {
        builder.sql += _type == VSSQLiteComparisonTypeEqual ? " IS NULL" : " IS NOT NULL";
        // Returns without a binding because no "?" was written; a value pushed here would shift
        // those of every later condition.
        return true;
    }
    // A null with an ordering operator also comes here and is bound like other values; in SQL such
    // a comparison yields NULL, so it selects no row.
    switch (_type) {
    case VSSQLiteComparisonTypeEqual: builder.sql += " = ?"; break;
    case VSSQLiteComparisonTypeNotEqual: builder.sql += " != ?"; break;
    case VSSQLiteComparisonTypeLessThan: builder.sql += " < ?"; break;
    case VSSQLiteComparisonTypeLessThanOrEqual: builder.sql += " <= ?"; break;
    case VSSQLiteComparisonTypeGreaterThan: builder.sql += " > ?"; break;
    case VSSQLiteComparisonTypeGreaterThanOrEqual: builder.sql += " >= ?"; break;
    // The enum can hold any int64_t cast to it. A number outside the six fails here, after the
    // property has already been written.
    default: return false;
    }
    builder.bindings.push_back(_value);
    return true;
}

void VSSQLiteComparisonPredicate::obRegister(OBRegistry& r) {
    r.def<VSSQLiteComparisonPredicate, VSSQLitePredicate>("VSSQLiteComparisonPredicate");
}

// --- all-of, any-of ------------------------------------------------------------------

Ref<VSSQLiteCompoundPredicate> VSSQLiteCompoundPredicate::predicateMatchingAllPredicates(
    std::vector<Ref<VSSQLitePredicate>> predicates) {
    Ref<VSSQLiteCompoundPredicate> predicate = adopt(new VSSQLiteCompoundPredicate());
    // Null entries are skipped, so appendSQL can call its children without a check. A list of
    // nothing but nulls ends up the same as an empty one.
    for (auto& p : predicates)
        if (p) predicate->_predicates.push_back(std::move(p));
    return predicate;
}

Ref<VSSQLiteCompoundPredicate> VSSQLiteCompoundPredicate::predicateMatchingAnyPredicates(
    std::vector<Ref<VSSQLitePredicate>> predicates) {
    // Shares the null filtering above and then only flips the flag, so a list of nulls gives "0"
    // here where all-of gives "1".
    Ref<VSSQLiteCompoundPredicate> predicate = predicateMatchingAllPredicates(std::move(predicates));
    predicate->_all = false;
    return predicate;
}

bool VSSQLiteCompoundPredicate::appendSQL(const VSSQLiteEntityDescription& entity, VSSQLiteSQLBuilder& builder) const {
    // All of nothing holds; any of nothing does not.
    if (_predicates.empty()) {
        builder.sql += _all ? "1" : "0";
        return true;
    }
    // The brackets keep the group whole inside another one. AND binds tighter than OR in SQL, so
    // an any-of within an all-of needs "a AND (b OR c)".
    builder.sql += "(";
    for (size_t i = 0; i < _predicates.size(); ++i) {
        if (i) builder.sql += _all ? " AND " : " OR ";
        // Children run in list order on the shared builder, which keeps their bindings in the
        // order of their "?". The first failure ends the loop with the bracket still open.
        if (!_predicates[i]->appendSQL(entity, builder)) return false;
    }
    builder.sql += ")";
    return true;
}

void VSSQLiteCompoundPredicate::obRegister(OBRegistry& r) {
    r.def<VSSQLiteCompoundPredicate, VSSQLitePredicate>("VSSQLiteCompoundPredicate");
}

// --- contains, lacks ---------------------------------------------------------------------

Ref<VSSQLiteContainsPredicate> VSSQLiteContainsPredicate::containsPredicateWithProperty_values(std::string property,
                                                                                              OBArray values) {
    Ref<VSSQLiteContainsPredicate> predicate = adopt(new VSSQLiteContainsPredicate());
    predicate->_property = std::move(property);
    predicate->_values = std::move(values);
    return predicate;
}

Ref<VSSQLiteContainsPredicate> VSSQLiteContainsPredicate::doesNotContainPredicateWithProperty_values(std::string property,
                                                                                                    OBArray values) {
    Ref<VSSQLiteContainsPredicate> predicate = containsPredicateWithProperty_values(std::move(property), std::move(values));
    predicate->_contains = false;
    return predicate;
}

// Writes one "?" for each value, so three values give "IN (?, ?, ?)". An empty list gives "IN ()",
// which SQLite accepts: it holds for no row, and NOT IN () for every row. With a list that is not
// empty, a row whose property is NULL matches neither form.
bool VSSQLiteContainsPredicate::appendSQL(const VSSQLiteEntityDescription& entity, VSSQLiteSQLBuilder& builder) const {
    if (!builder.appendProperty(entity, _property)) return false;
    builder.sql += _contains ? " IN (" : " NOT IN (";
    for (size_t i = 0; i < _values.size(); ++i) {
        builder.sql += i ? ", ?" : "?";
        builder.bindings.push_back(_values[i]);
    }
    builder.sql += ")";
    return true;
}

void VSSQLiteContainsPredicate::obRegister(OBRegistry& r) {
    r.def<VSSQLiteContainsPredicate, VSSQLitePredicate>("VSSQLiteContainsPredicate");
}

// --- sub-query ---------------------------------------------------------------------

Ref<VSSQLiteSubqueryPredicate> VSSQLiteSubqueryPredicate::predicateWithProperty_query_queryProperty(
    std::string property, Ref<VSSQLiteQueryDescriptor> query, std::string queryProperty) {
    Ref<VSSQLiteSubqueryPredicate> predicate = adopt(new VSSQLiteSubqueryPredicate());
    predicate->_property = std::move(property);
    predicate->_query = std::move(query);
    predicate->_queryProperty = std::move(queryProperty);
    return predicate;
}

bool VSSQLiteSubqueryPredicate::appendSQL(const VSSQLiteEntityDescription& entity, VSSQLiteSQLBuilder& builder) const {
    // A missing query is refused before the property is written.
    if (!_query || !builder.appendProperty(entity, _property)) return false;
    // The inner SELECT gets its own builder, so the joins it needs are not added to the outer
    // query's joinTables.
    VSSQLiteSQLBuilder inner;
    if (!VSSQLiteQuery::buildSelect(*_query, {_queryProperty}, false, inner)) return false;
    builder.sql += " IN (" + inner.sql + ")";
    // Added after the bindings of earlier conditions, just as the inner text follows theirs. If
    // the outer text already holds one "?", the sub-query's first value becomes the second
    // binding.
    builder.bindings.insert(builder.bindings.end(), inner.bindings.begin(), inner.bindings.end());
    return true;
}

void VSSQLiteSubqueryPredicate::obRegister(OBRegistry& r) {
    r.def<VSSQLiteSubqueryPredicate, VSSQLitePredicate>("VSSQLiteSubqueryPredicate");
}

// --- null ---------------------------------------------------------------------------

Ref<VSSQLiteNullPredicate> VSSQLiteNullPredicate::isNullPredicateWithProperty(std::string property) {
    Ref<VSSQLiteNullPredicate> predicate = adopt(new VSSQLiteNullPredicate());
    predicate->_property = std::move(property);
    return predicate;
}

Ref<VSSQLiteNullPredicate> VSSQLiteNullPredicate::isNotNullPredicateWithProperty(std::string property) {
    Ref<VSSQLiteNullPredicate> predicate = isNullPredicateWithProperty(std::move(property));
    predicate->_isNull = false;
    return predicate;
}

// Adds no binding, as the text has no "?". An equality comparison with a null value writes the
// same " IS NULL".
bool VSSQLiteNullPredicate::appendSQL(const VSSQLiteEntityDescription& entity, VSSQLiteSQLBuilder& builder) const {
    if (!builder.appendProperty(entity, _property)) return false;
    builder.sql += _isNull ? " IS NULL" : " IS NOT NULL";
    return true;
}

void VSSQLiteNullPredicate::obRegister(OBRegistry& r) { r.def<VSSQLiteNullPredicate, VSSQLitePredicate>("VSSQLiteNullPredicate"); }
