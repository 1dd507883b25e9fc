/*
 * Turns a predicate tree into a WHERE text by recursion: predicate splits compounds, comparison
 * sorts operands into key paths and constants, and resolve walks a path to a column, adding joins
 * to its scope on the way. The SQL pieces come back as optional strings, where nullopt declines
 * the whole translation, while "0" and "1" are real answers for conditions known in advance.
 * Placeholders are positional, so values are appended to the shared bindings in the order their
 * marks appear in the text. Sorting and column selection use the same root scope and may add joins
 * to it, so fromClause has to be read after all translate and select calls. Relationships must
 * already have their destination and inverse resolved.
 */
#include "platform/persist/OBSQLTranslator.h"


#include "platform/core/OBException.h"
#include "platform/persist/OBAttributeDescription.h"
#include "platform/persist/OBComparisonPredicate.h"
#include "platform/persist/OBCompoundPredicate.h"
#include "platform/persist/OBEntityDescription.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObject.h"
#include "platform/persist/OBManagedObjectID.h"
#include "platform/persist/OBRelationshipDescription.h"
#include "platform/persist/OBSQLiteSchema.h"
#include "platform/persist/OBSortDescriptor.h"
#include "platform/persist/OBStringMatching.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>

namespace {

// What a column holds, for deciding which constants can ever compare equal to it.
enum Family { Numeric, Text, Moment, Bytes, Opaque, Object };

// Lists longer than this travel as one JSON parameter instead of one parameter each.
constexpr size_t kInlineListLimit = 200;

// A null property stands for the object itself, and since the cast then yields null, it lands in
// Object together with relationships. Attribute types without a case of their own count as
// Numeric.
Family familyOf(const OBPropertyDescription* p) {
    auto* a = dynamic_cast<const OBAttributeDescription*>(p);
    if (!a) return Object;
    switch (a->attributeType()) {
        case OBStringAttributeType: return Text;
        case OBDateAttributeType: return Moment;
        case OBBinaryDataAttributeType: return Bytes;
        case OBTransformableAttributeType: return Opaque;
        default: return Numeric;
    }
}

// Null fits no family, so callers handle nil before or apart from this test. Opaque accepts
// nothing because such columns cannot be compared in SQL.
bool fits(const OBValue& v, Family f) {
    switch (f) {
        case Numeric: return v.isNumber();
        case Text: return v.isString();
        case Moment: return v.isDate();
        case Bytes: return v.isData();
        case Object: return v.objectAs<OBManagedObject>() || v.objectAs<OBManagedObjectID>();
        case Opaque: return false;
    }
    return false;
}

// An empty path gives no steps at all, which resolve reads as the object itself. "department.name"
// gives "department" and "name".
std::vector<std::string> stepsOf(const std::string& path) {
    std::vector<std::string> out;
    if (path.empty()) return out;
    size_t start = 0;
    for (;;) {
        size_t dot = path.find('.', start);
        // On the last step dot is npos, so the length is far too large and substr cuts it at the
        // end of the string.
        out.push_back(path.substr(start, dot - start));
        if (dot == std::string::npos) return out;
        start = dot + 1;
    }
}

std::string joinSteps(const std::vector<std::string>& steps) {
    std::string out;
    for (const auto& s : steps) out += (out.empty() ? "" : ".") + s;
    return out;
}

bool isOrdering(uint64_t op) {
    return op == OBLessThanPredicateOperatorType || op == OBLessThanOrEqualToPredicateOperatorType ||
           op == OBGreaterThanPredicateOperatorType || op == OBGreaterThanOrEqualToPredicateOperatorType;
}

// Any operator that is not one of the first three comes out as >=, so callers test isOrdering
// first.
const char* orderingSymbol(uint64_t op) {
    switch (op) {
        case OBLessThanPredicateOperatorType: return " < ";
        case OBLessThanOrEqualToPredicateOperatorType: return " <= ";
        case OBGreaterThanPredicateOperatorType: return " > ";
        default: return " >= ";
    }
}

// The operator seen from the other side: a < b is b > a.
uint64_t mirrored(uint64_t op) {
    switch (op) {
        case OBLessThanPredicateOperatorType: return OBGreaterThanPredicateOperatorType;
        case OBLessThanOrEqualToPredicateOperatorType: return OBGreaterThanOrEqualToPredicateOperatorType;
        case OBGreaterThanPredicateOperatorType: return OBLessThanPredicateOperatorType;
        case OBGreaterThanOrEqualToPredicateOperatorType: return OBLessThanOrEqualToPredicateOperatorType;
        // Equality and inequality read the same from both sides and pass through unchanged.
        default: return op;
    }
}

int matchKind(uint64_t op) {
    switch (op) {
        case OBBeginsWithPredicateOperatorType: return int(OBStringMatchKind::BeginsWith);
        case OBEndsWithPredicateOperatorType: return int(OBStringMatchKind::EndsWith);
        // Everything but BEGINSWITH and ENDSWITH becomes Contains, so the caller has to have
        // narrowed the operator to the three string matches.
        default: return int(OBStringMatchKind::Contains);
    }
}

// Both sides of a comparison have to be wrapped with the same fold, or folded text would be
// compared with unfolded text. With fold 0 the expression stays a bare column or mark.
std::string folded(const std::string& sql, unsigned fold) {
    return fold ? "ob_fold(" + sql + ", " + std::to_string(fold) + ")" : sql;
}

// A constant in the form SQL compares: dates as seconds, booleans as 0 and 1.
OBValue sqlScalar(const OBValue& v) {
    if (v.isDate()) return OBValue(v.date().timeIntervalSinceReferenceDate());
    if (v.isBool()) return OBValue(v.boolValue() ? 1 : 0);
    return v;
}

}  // namespace

OBSQLTranslator::OBSQLTranslator(const OBEntityDescription* entity, std::string storeIdentifier)
    : _storeIdentifier(std::move(storeIdentifier)) {
    _root.entity = entity;
    // The root takes number 0 and becomes t0. Root, joins and subqueries draw from one counter, so
    // an alias in a nested subquery cannot hide one of an outer scope that it refers to.
    _root.alias = newAlias('t');
}

std::string OBSQLTranslator::fromClause() const {
    std::string out = "FROM " + obSQLTable(_root.entity) + " " + _root.alias;
    for (const auto& j : _root.joins) out += " " + j;
    return out;
}

// The returned mark must go into the SQL after the marks of earlier calls, since position alone
// pairs it with its value. Two calls within one string concatenation would run in an unspecified
// order, so each expression makes at most one.
std::string OBSQLTranslator::bind(const OBValue& value) {
    _bindings.push_back(sqlScalar(value));
    return "?";
}

OBValue OBSQLTranslator::keyOf(const OBValue& v, const OBEntityDescription* expected) const {
    Ref<OBManagedObjectID> id = v.objectAs<OBManagedObjectID>();
    // An object is replaced by its ID here, so objects and bare IDs go through the same checks.
    if (auto object = v.objectAs<OBManagedObject>()) id = object->objectID();
    // No stored row refers to an unsaved object, an object of another store or of another entity.
    if (!id || id->isTemporaryID() || id->storeIdentifier() != _storeIdentifier ||
        (expected && id->entity()->name() != expected->name()))
        return OBValue(static_cast<long long>(-1));
    return OBValue(static_cast<long long>(id->primaryKey()));
}

// Follows a path from the scope's entity and ends in one of three ways: a column, a to-many with
// the steps left after it, or ok = false for a path SQL cannot follow. From t0, "department.city"
// adds a LEFT JOIN of the destination as t1 on t1."Z_PK" = t0's department column and yields the
// city column of t1. An unknown name raises instead of declining.
OBSQLTranslator::Resolved OBSQLTranslator::resolve(Scope& scope, const std::vector<std::string>& steps) {
    Resolved r;
    const OBEntityDescription* entity = scope.entity;
    std::string alias = scope.alias;
    std::string prefix;
    if (steps.empty()) {
        r.column = alias + ".\"Z_PK\"";
        r.objects = entity;
        return r;
    }
    for (size_t i = 0; i < steps.size(); ++i) {
        const OBPropertyDescription* p = entity->propertyNamed(steps[i]);
        if (!p)
            OBException::raise(OBInvalidArgumentException, "keypath %s not found in entity <%s>",
                               joinSteps(steps).c_str(), entity->name().c_str());
        bool last = i + 1 == steps.size();
        // Tested before the position in the path, because a to-many has no single column even as
        // the last step. The walk stops here, and ownerAlias with rest lets keyPathToConstant
        // continue inside a subquery.
        if (auto* rel = dynamic_cast<const OBRelationshipDescription*>(p); rel && rel->isToMany()) {
            r.toMany = rel;
            r.ownerAlias = alias;
            r.rest.assign(steps.begin() + long(i) + 1, steps.end());
            return r;
        } else if (rel && !last) {
            prefix += (prefix.empty() ? "" : ".") + steps[i];
            // Paths that share a prefix share its join: "department.name" and "department.city" in
            // one scope both read from the same alias.
            auto found = scope.joined.find(prefix);
            if (found == scope.joined.end()) {
                std::string next = newAlias('t');
                // A LEFT JOIN keeps rows whose relationship is nil and gives NULL for the
                // destination's columns, so "department.name == nil" also holds for an object
                // without a department. An inner join would drop such rows even under an OR.
                scope.joins.push_back("LEFT JOIN " + obSQLTable(rel->destinationEntity()) + " " + next + " ON " + next +
                                      ".\"Z_PK\" = " + alias + "." + obSQLIdentifier(rel->name()));
                found = scope.joined.emplace(prefix, std::make_pair(next, rel->destinationEntity())).first;
            }
            alias = found->second.first;
            entity = found->second.second;
            continue;
        } else if (!last) {
            r.ok = false;  // a step into an attribute's value: memory only
            return r;
        }
        r.column = alias + "." + obSQLIdentifier(p->name());
        r.property = p;
        // For a to-one as last step the column holds the destination's key; objects records its
        // entity so that keyOf can reject objects of another one.
        if (auto* toOne = dynamic_cast<const OBRelationshipDescription*>(p)) r.objects = toOne->destinationEntity();
    }
    return r;
}

// A null predicate succeeds and leaves the WHERE text empty, so every row qualifies. Call this
// once per translator: a second call would replace the text while the bindings of the first stayed
// in the list.
bool OBSQLTranslator::translatePredicate(const OBPredicate* p) {
    if (!p) return true;
    std::optional<std::string> sql = predicate(_root, p);
    if (!sql) return false;
    _where = *sql;
    return true;
}

std::optional<std::string> OBSQLTranslator::predicate(Scope& scope, const OBPredicate* p) {
    switch (p->kind()) {
        case OBPredicate::Kind::Value: return std::string(p->value() ? "1" : "0");
        case OBPredicate::Kind::Block: return std::nullopt;
        case OBPredicate::Kind::Comparison: return comparison(scope, static_cast<const OBComparisonPredicate*>(p));
        case OBPredicate::Kind::Compound: {
            auto* c = static_cast<const OBCompoundPredicate*>(p);
            if (c->compoundPredicateType() == OBNotPredicateType) {
                // Only the first subpredicate is read, so a NOT has to hold one. The inner SQL
                // should yield 0 rather than NULL for a row that does not match, because NOT NULL
                // is still NULL and the row would be lost.
                auto inner = predicate(scope, c->subpredicates().front().get());
                return inner ? std::optional<std::string>("NOT (" + *inner + ")") : std::nullopt;
            }
            bool isAnd = c->compoundPredicateType() == OBAndPredicateType;
            // An AND of nothing is true and an OR of nothing is false.
            if (c->subpredicates().empty()) return std::string(isAnd ? "1" : "0");
            std::string out;
            for (const auto& sub : c->subpredicates()) {
                auto inner = predicate(scope, sub.get());
                // One part that cannot be expressed declines the whole compound, since leaving it
                // out would change which rows match. Two parts a and b give "((a) AND (b))"; the
                // inner parentheses keep nested AND and OR apart.
                if (!inner) return std::nullopt;
                out += (out.empty() ? "(" : (isAnd ? " AND " : " OR ")) + ("(" + *inner + ")");
            }
            return out + ")";
        }
    }
    return std::nullopt;
}

// Sorts the comparison by its operands. Key path against constant is the basic form; constant
// against key path is turned round to it, so 5 < age becomes age > 5. Other expression kinds, and
// ANY between two key paths, decline.
std::optional<std::string> OBSQLTranslator::comparison(Scope& scope, const OBComparisonPredicate* p) {
    const OBExpression* left = p->leftExpression();
    const OBExpression* right = p->rightExpression();
    uint64_t op = p->predicateOperatorType();
    uint64_t options = p->options();
    bool any = p->comparisonPredicateModifier() == OBAnyPredicateModifier;
    auto isPath = [](const OBExpression* e) {
        return e->expressionType() == OBKeyPathExpressionType || e->expressionType() == OBEvaluatedObjectExpressionType;
    };
    auto isConstant = [](const OBExpression* e) { return e->expressionType() == OBConstantValueExpressionType; };
    if (isConstant(left) && isConstant(right))
        return std::string(p->evaluateWithObject(OBValue()) ? "1" : "0");
    if (isPath(left) && isConstant(right)) {
        std::vector<std::string> steps = stepsOf(left->keyPath());
        if (op == OBContainsPredicateOperatorType) {
            // A collection that contains the value: one member equal to it.
            Resolved r = resolve(scope, steps);
            if (!r.ok) return std::nullopt;
            // The path is resolved a second time in this call, but the joins of the first pass are
            // found in the scope and reused.
            if (r.toMany) return keyPathToConstant(scope, steps, OBEqualToPredicateOperatorType, right->constantValue(), options, true);
        }
        return keyPathToConstant(scope, steps, op, right->constantValue(), options, any);
    }
    if (isConstant(left) && isPath(right)) {
        std::vector<std::string> steps = stepsOf(right->keyPath());
        if (op == OBInPredicateOperatorType)
            return keyPathToConstant(scope, steps, OBEqualToPredicateOperatorType, left->constantValue(), options, true);
        // Only operators with a mirrored form can be turned round. String matches such as
        // BEGINSWITH have none, so they decline.
        if (op == OBEqualToPredicateOperatorType || op == OBNotEqualToPredicateOperatorType || isOrdering(op))
            return keyPathToConstant(scope, steps, mirrored(op), left->constantValue(), options, any);
        return std::nullopt;
    }
    if (isPath(left) && isPath(right) && !any) return keyPathToKeyPath(scope, left->keyPath(), right->keyPath(), op, options);
    return std::nullopt;
}

// Compares directly when the path ends in a column, otherwise nests one EXISTS per to-many. For a
// department whose employees have a to-one inverse, ANY employees.name == "Al" becomes EXISTS over
// the employee table as s1, linked by s1's inverse column = t0."Z_PK", with s1's name column IS ?
// as condition. EXISTS yields a plain 0 or 1 and does not multiply the outer rows.
std::optional<std::string> OBSQLTranslator::keyPathToConstant(Scope& scope, const std::vector<std::string>& steps,
                                                              uint64_t op, const OBValue& constant, uint64_t options,
                                                              bool allowToMany) {
    Resolved r = resolve(scope, steps);
    if (!r.ok) return std::nullopt;
    if (!r.toMany) return scalar(r, op, constant, options);
    if (!allowToMany)
        OBException::raise(OBInvalidArgumentException, "to-many key not allowed here: %s", joinSteps(steps).c_str());
    // One member of the to-many matches: a correlated subquery over its destination.
    Scope inner;
    inner.entity = r.toMany->destinationEntity();
    inner.alias = newAlias('s');
    std::string link;
    std::string from = obSQLTable(inner.entity) + " " + inner.alias;
    // With a join table the pairs lead from the owner's key to the destination's key. Without one,
    // usesJoinTable guarantees a to-one inverse, so the destination row itself holds the owner's
    // key and the inverse pointer is not null.
    if (r.toMany->usesJoinTable()) {
        OBSQLJoinTable j = obSQLJoinTable(r.toMany);
        std::string ja = newAlias('j');
        from = j.table + " " + ja + " JOIN " + from + " ON " + inner.alias + ".\"Z_PK\" = " + ja + "." + j.destinationColumn;
        link = ja + "." + j.sourceColumn + " = " + r.ownerAlias + ".\"Z_PK\"";
    } else {
        link = inner.alias + "." + obSQLIdentifier(r.toMany->inverseRelationship()->name()) + " = " + r.ownerAlias +
               ".\"Z_PK\"";
    }
    // The steps after the to-many are resolved from the destination, and a further to-many among
    // them nests another EXISTS. With no steps left, the constant is compared with the member
    // itself by its key.
    std::optional<std::string> condition = keyPathToConstant(inner, r.rest, op, constant, options, true);
    if (!condition) return std::nullopt;
    // The joins of the inner scope exist only once the condition has been translated, so they are
    // appended after it.
    for (const auto& j : inner.joins) from += " " + j;
    return "EXISTS (SELECT 1 FROM " + from + " WHERE " + link + " AND (" + *condition + "))";
}

// Compares one column with one constant. Nil, wrong kinds and NULL columns are settled here so
// that equality and ordering give 0 or 1, never NULL, and can stand under a NOT.
std::optional<std::string> OBSQLTranslator::scalar(const Resolved& r, uint64_t op, const OBValue& constant,
                                                   uint64_t options) {
    const std::string& column = r.column;
    Family family = familyOf(r.property);
    if (family == Opaque) return std::nullopt;
    unsigned fold = family == Text ? unsigned(options & (OBStringMatchCaseInsensitive | OBStringMatchDiacriticInsensitive)) : 0;
    std::string col = folded(column, fold);
    auto value = [&](const OBValue& v) { return family == Object ? keyOf(v, r.objects) : v; };
    switch (op) {
        case OBEqualToPredicateOperatorType:
        case OBNotEqualToPredicateOperatorType: {
            bool equal = op == OBEqualToPredicateOperatorType;
            // Nil is handled before fits, which would reject it and turn == nil into a constant
            // "0".
            if (constant.isNull()) return column + (equal ? " IS NULL" : " IS NOT NULL");
            // A constant of another kind, such as a string against a number column, equals no row:
            // == is false and != is true for all of them, and nothing is bound.
            if (!fits(constant, family)) return std::string(equal ? "0" : "1");
            // IS and IS NOT treat NULL as an ordinary value. With <> a row whose column is NULL
            // would drop out of != "x"; with IS NOT it matches.
            return col + (equal ? " IS " : " IS NOT ") + folded(bind(value(constant)), fold);
        }
        case OBBeginsWithPredicateOperatorType:
            if (family == Text && constant.isArray()) return beginsWithAnyOf(column, constant, options);
            // A list against a column that is not text falls through to the string test below and
            // gives "0".
            [[fallthrough]];
        case OBEndsWithPredicateOperatorType:
        case OBContainsPredicateOperatorType:
            if (family != Text || !constant.isString()) return std::string("0");
            return "ob_match(" + std::to_string(matchKind(op)) + ", " + column + ", " + bind(constant) + ", " +
                   std::to_string(fold) + ")";
        case OBInPredicateOperatorType:
            if (constant.isArray()) return inList(r, col, family, constant, fold);
            // A string in a string: the constant contains the column's text.
            if (family == Text && constant.isString())
                return "ob_match(" + std::to_string(int(OBStringMatchKind::Contains)) + ", " + bind(constant) + ", " +
                       column + ", " + std::to_string(fold) + ")";
            return std::string("0");
        default: break;
    }
    if (!isOrdering(op)) return std::nullopt;
    // Nothing is less or greater than nil, and binary data and objects have no order, so these
    // comparisons are false for every row.
    if (constant.isNull() || !fits(constant, family) || family == Bytes || family == Object) return std::string("0");
    // For a NULL column the comparison alone gives NULL; the added test turns it into 0, so that
    // NOT (age < 5) matches a row without an age.
    return "(" + col + orderingSymbol(op) + folded(bind(constant), fold) + " AND " + column + " IS NOT NULL)";
}

// Splits the list into members of the column's kind and nil, and drops the rest. For age IN {3,
// "x", nil} this gives an IN with one mark for 3, joined by OR to an IS NULL test. The latter is
// needed because IN does not match NULL.
std::optional<std::string> OBSQLTranslator::inList(const Resolved& r, const std::string& col, int familyValue,
                                                   const OBValue& list, unsigned fold) {
    const std::string& column = r.column;
    Family family = Family(familyValue);
    OBArray members;
    bool hasNull = false;
    for (const auto& e : list.array()) {
        if (e.isNull()) hasNull = true;
        else if (fits(e, family)) members.push_back(e);
    }
    std::vector<std::string> parts;
    // 200 members still go in as single marks; from 201 on the list becomes one JSON array, which
    // keeps the number of parameters down.
    if (!members.empty() && members.size() <= kInlineListLimit) {
        std::string marks;
        for (const auto& m : members)
            marks += (marks.empty() ? "" : ", ") + folded(bind(family == Object ? keyOf(m, r.objects) : m), fold);
        parts.push_back("(" + col + " IN (" + marks + ") AND " + column + " IS NOT NULL)");
    } else if (!members.empty()) {
        // JSON has no type for raw bytes, so a long list of binary values declines.
        if (family == Bytes) return std::nullopt;
        nlohmann::json json = nlohmann::json::array();
        for (const auto& m : members) {
            // Dates and objects have no JSON form either, so they are reduced to seconds and keys
            // first, the same values that bind would store.
            OBValue v = sqlScalar(family == Object ? keyOf(m, r.objects) : m);
            if (v.isString()) json.push_back(v.string());
            else if (v.isReal()) json.push_back(v.doubleValue());
            else json.push_back(v.longLongValue());
        }
        _bindings.push_back(OBValue(json.dump()));
        parts.push_back("(" + col + " IN (SELECT " + folded("value", fold) + " FROM json_each(?)) AND " + column +
                        " IS NOT NULL)");
    }
    if (hasNull) parts.push_back(column + " IS NULL");
    if (parts.empty()) return std::string("0");
    return parts.size() == 1 ? parts[0] : "(" + parts[0] + " OR " + parts[1] + ")";
}

std::string OBSQLTranslator::beginsWithAnyOf(const std::string& column, const OBValue& list, uint64_t options) {
    // Prefixes of one length in characters are one list: the column's start of that length is looked up
    // in it, so a list of thousands costs one bound value rather than one clause each.
    std::map<uint64_t, nlohmann::json> byLength;
    for (const auto& e : list.array()) {
        if (!e.isString()) continue;
        const std::string& s = e.string();
        // Counts UTF-8 characters by skipping continuation bytes, those of the form 10xxxxxx: "é"
        // has two bytes but counts as 1. SQLite's substr counts characters in text too, so a byte
        // count would cut the column at the wrong place.
        uint64_t characters = uint64_t(std::count_if(s.begin(), s.end(), [](char c) { return (uint8_t(c) & 0xC0) != 0x80; }));
        auto [it, made] = byLength.try_emplace(characters, nlohmann::json::array());
        it->second.push_back(s);
    }
    unsigned fold = unsigned(options & (OBStringMatchCaseInsensitive | OBStringMatchDiacriticInsensitive));
    std::string out;
    // Each group adds one binding and one mark, in the same pass and order. The prefixes "ab",
    // "cd" and "xyz" give two clauses: substr of length 2 in ["ab","cd"] or of length 3 in
    // ["xyz"].
    for (auto& [characters, members] : byLength) {
        _bindings.push_back(OBValue(members.dump()));
        std::string part;
        // An empty prefix matches any text that is not NULL. The EXISTS is true because the group
        // has at least one member; it is there so that the value just bound has its mark.
        if (characters == 0) part = column + " IS NOT NULL AND EXISTS (SELECT 1 FROM json_each(?))";
        else if (fold)  // folding may change lengths: every prefix is matched as the operator does
            part = "EXISTS (SELECT 1 FROM json_each(?) WHERE ob_match(" + std::to_string(int(OBStringMatchKind::BeginsWith)) +
                   ", " + column + ", value, " + std::to_string(fold) + "))";
        else
            part = column + " IS NOT NULL AND substr(" + column + ", 1, " + std::to_string(characters) +
                   ") IN (SELECT value FROM json_each(?))";
        out += (out.empty() ? "(" : " OR ") + ("(" + part + ")");
    }
    return out.empty() ? std::string("0") : out + ")";
}

// Compares two columns of the same row. Unlike the constant form, a to-many on either side
// declines here instead of raising, and no values are bound.
std::optional<std::string> OBSQLTranslator::keyPathToKeyPath(Scope& scope, const std::string& left,
                                                             const std::string& right, uint64_t op, uint64_t options) {
    Resolved l = resolve(scope, stepsOf(left));
    Resolved r = resolve(scope, stepsOf(right));
    if (!l.ok || !r.ok || l.toMany || r.toMany) return std::nullopt;
    Family fl = familyOf(l.property), fr = familyOf(r.property);
    if (fl == Opaque || fr == Opaque) return std::nullopt;
    bool equal = op == OBEqualToPredicateOperatorType;
    if (fl != fr) {
        // Values of different kinds are equal only when both are nil.
        std::string bothNil = "(" + l.column + " IS NULL AND " + r.column + " IS NULL)";
        if (equal) return bothNil;
        if (op == OBNotEqualToPredicateOperatorType) return "NOT " + bothNil;
        return std::string("0");
    }
    unsigned fold = fl == Text ? unsigned(options & (OBStringMatchCaseInsensitive | OBStringMatchDiacriticInsensitive)) : 0;
    std::string a = folded(l.column, fold), b = folded(r.column, fold);
    // IS makes two NULL columns equal and a NULL and a value unequal, without a separate test for
    // nil.
    if (equal || op == OBNotEqualToPredicateOperatorType) return a + (equal ? " IS " : " IS NOT ") + b;
    if (isOrdering(op)) {
        if (fl == Bytes || fl == Object) return std::string("0");
        // Either column may be NULL, so both are tested to keep the result at 0 instead of NULL.
        return "(" + a + orderingSymbol(op) + b + " AND " + l.column + " IS NOT NULL AND " + r.column + " IS NOT NULL)";
    }
    if (op == OBBeginsWithPredicateOperatorType || op == OBEndsWithPredicateOperatorType ||
        op == OBContainsPredicateOperatorType) {
        if (fl != Text) return std::string("0");
        return "ob_match(" + std::to_string(matchKind(op)) + ", " + l.column + ", " + r.column + ", " +
               std::to_string(fold) + ")";
    }
    return std::nullopt;
}

// Builds the whole list before storing it, so a declined sort leaves the earlier ORDER BY as it
// was. Joins for paths such as "department.name" go into the root scope.
bool OBSQLTranslator::translateSortDescriptors(const std::vector<Ref<OBSortDescriptor>>& descriptors, bool keyTieBreak) {
    std::string out;
    for (const auto& d : descriptors) {
        // A comparator is code and has no SQL form; sorting by the other keys alone would give a
        // different order.
        if (d->hasComparator()) return false;
        Resolved r = resolve(_root, stepsOf(d->key()));
        if (!r.ok) return false;
        if (r.toMany) OBException::raise(OBInvalidArgumentException, "to-many key not allowed here: %s", d->key().c_str());
        Family family = familyOf(r.property);
        if (family == Opaque) return false;
        std::string column = d->isCaseInsensitive() && family == Text ? folded(r.column, OBStringMatchCaseInsensitive) : r.column;
        out += column + (d->ascending() ? " ASC, " : " DESC, ");
    }
    // Equal keys keep the order the objects were stored in, as a sort in memory keeps theirs.
    if (keyTieBreak) _orderBy = out + _root.alias + ".\"Z_PK\"";
    else _orderBy = out.empty() ? out : out.substr(0, out.size() - 2);
    return true;
}

// On false, sql and property keep their old values. A path over to-one relationships adds its
// joins to the root scope, where predicates and sort keys with the same prefix share them.
bool OBSQLTranslator::selectColumn(std::string_view keyPath, std::string& sql, const OBPropertyDescription*& property) {
    if (keyPath == OBFetchRequestObjectIDProperty) {
        sql = _root.alias + ".\"Z_PK\"";
        property = nullptr;
        return true;
    }
    Resolved r = resolve(_root, stepsOf(std::string(keyPath)));
    if (!r.ok) return false;
    if (r.toMany) OBException::raise(OBInvalidArgumentException, "to-many key not allowed here: %.*s",
                                     int(keyPath.size()), keyPath.data());
    sql = r.column;
    property = r.property;
    return true;
}
