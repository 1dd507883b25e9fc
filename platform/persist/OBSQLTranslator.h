#pragma once
// Translates predicates, sort descriptors and fetched key paths of one entity
// into SQL over the store's layout. Every value goes in as a bound parameter;
// the SQL text holds only identifiers from the model and fixed words. Where SQL
// cannot say what memory would answer (block predicates, transformable values,
// comparators), the translation declines and the caller evaluates in memory.

#include "platform/core/OBValue.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class OBComparisonPredicate;
class OBEntityDescription;
class OBExpression;
class OBPredicate;
class OBPropertyDescription;
class OBRelationshipDescription;
class OBSortDescriptor;

class OBSQLTranslator {
public:
    // `storeIdentifier` is the store the query runs on: objects of other stores match nothing.
    OBSQLTranslator(const OBEntityDescription* entity, std::string storeIdentifier);

    // False when SQL cannot express it. A key path that names no property, or
    // that crosses a to-many relationship without ANY, raises "OBInvalidArgumentException".
    bool translatePredicate(const OBPredicate* predicate);
    // Objects with equal keys follow in the order they were stored, unless `keyTieBreak`
    // is false (for grouped and distinct rows, which have no one key).
    bool translateSortDescriptors(const std::vector<Ref<OBSortDescriptor>>& descriptors, bool keyTieBreak = true);
    // The select expression of a fetched property (a key path over to-one
    // relationships, or OBFetchRequestObjectIDProperty, whose property is null).
    bool selectColumn(std::string_view keyPath, std::string& sql, const OBPropertyDescription*& property);

    // "FROM … [LEFT JOIN …]".
    std::string fromClause() const;
    // "" or " WHERE …" / " ORDER BY …".
    std::string whereClause() const { return _where.empty() ? std::string() : " WHERE " + _where; }
    std::string orderByClause() const { return _orderBy.empty() ? std::string() : " ORDER BY " + _orderBy; }
    const std::vector<OBValue>& bindings() const noexcept { return _bindings; }
    const std::string& rootAlias() const noexcept { return _root.alias; }

private:
    struct Scope {
        const OBEntityDescription* entity;
        std::string alias;
        std::vector<std::string> joins;
        std::map<std::string, std::pair<std::string, const OBEntityDescription*>> joined;  // path prefix → alias
    };
    struct Resolved {
        bool ok = true;
        std::string column;
        const OBPropertyDescription* property = nullptr;  // null: the object itself
        const OBEntityDescription* objects = nullptr;     // the entity of the objects the column keys, if any
        const OBRelationshipDescription* toMany = nullptr;
        std::string ownerAlias;
        std::vector<std::string> rest;
    };

    Resolved resolve(Scope& scope, const std::vector<std::string>& steps);
    std::optional<std::string> predicate(Scope& scope, const OBPredicate* p);
    std::optional<std::string> comparison(Scope& scope, const OBComparisonPredicate* p);
    std::optional<std::string> keyPathToConstant(Scope& scope, const std::vector<std::string>& steps, uint64_t op,
                                                 const OBValue& constant, uint64_t options, bool allowToMany);
    std::optional<std::string> keyPathToKeyPath(Scope& scope, const std::string& left, const std::string& right,
                                                uint64_t op, uint64_t options);
    std::optional<std::string> scalar(const Resolved& r, uint64_t op, const OBValue& constant, uint64_t options);
    // BEGINSWITH a list of strings: the text starts with one of them.
    std::string beginsWithAnyOf(const std::string& column, const OBValue& list, uint64_t options);
    std::optional<std::string> inList(const Resolved& r, const std::string& folded, int family, const OBValue& list,
                                      unsigned fold);
    std::string bind(const OBValue& value);
    OBValue keyOf(const OBValue& object, const OBEntityDescription* expected) const;
    std::string newAlias(char prefix) { return std::string(1, prefix) + std::to_string(_aliases++); }

    std::string _storeIdentifier;
    Scope _root;
    std::string _where;
    std::string _orderBy;
    std::vector<OBValue> _bindings;
    int _aliases = 0;
};
