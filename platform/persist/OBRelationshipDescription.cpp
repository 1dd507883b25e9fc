/*
 * Builds relationship descriptions and turns them into the two texts derived from them: the hash
 * text and the dictionary form. The setters pass checkMutable first, while make fills a new object
 * directly. Destination and inverse are held here as names only; the resolved pointers behind them
 * are not written by any method here. One table of rule names serves both directions of the delete
 * rule conversion.
 */
#include "platform/persist/OBRelationshipDescription.h"

#include "platform/core/OBRuntime.h"

#include <utility>

OB_REGISTERS(OBRelationshipDescription);

namespace {

// Read in both directions, by deleteRuleName and deleteRuleNamed, so each rule and each name may
// appear only once. A rule without a row here would be written out as "nullify".
const std::pair<OBDeleteRule, std::string_view> kRuleNames[] = {
    {OBNoActionDeleteRule, "noAction"},
    {OBNullifyDeleteRule, "nullify"},
    {OBCascadeDeleteRule, "cascade"},
    {OBDenyDeleteRule, "deny"},
};

}  // namespace

Ref<OBRelationshipDescription> OBRelationshipDescription::make(std::string name, std::string destinationEntityName,
                                                               bool toMany, std::string inverseName,
                                                               OBDeleteRule deleteRule) {
    Ref<OBRelationshipDescription> r = adopt(new OBRelationshipDescription());
    r->setName(std::move(name));
    r->_destinationName = std::move(destinationEntityName);
    r->_toMany = toMany;
    r->_inverseName = std::move(inverseName);
    r->_deleteRule = deleteRule;
    return r;
}

void OBRelationshipDescription::setDestinationEntityName(std::string name) {
    // The check comes before the assignment, so a setter that raises leaves the old value in
    // place. The other setters keep the same order.
    checkMutable();
    _destinationName = std::move(name);
}

void OBRelationshipDescription::setInverseRelationshipName(std::string name) {
    checkMutable();
    _inverseName = std::move(name);
}

void OBRelationshipDescription::setToMany(bool toMany) {
    checkMutable();
    _toMany = toMany;
}

void OBRelationshipDescription::setDeleteRule(OBDeleteRule rule) {
    checkMutable();
    _deleteRule = rule;
}

void OBRelationshipDescription::setMinCount(uint64_t count) {
    checkMutable();
    _minCount = count;
}

void OBRelationshipDescription::setMaxCount(uint64_t count) {
    checkMutable();
    _maxCount = count;
}

// Gives for example "R|<base text>|Department|employees|one". Changing the destination, the
// inverse name or toMany therefore changes the hash; the order of the parts and the separators are
// part of the result too.
std::string OBRelationshipDescription::versionHashText() const {
    // The delete rule and the counts are checked in memory only: they do not change what the store holds.
    return "R|" + OBPropertyDescription::versionHashText() + "|" + _destinationName + "|" + _inverseName + "|" +
           (_toMany ? "many" : "one");
}

OBDictionary OBRelationshipDescription::dictionaryRepresentation() const {
    OBDictionary d = OBPropertyDescription::dictionaryRepresentation();
    d.set("destination", OBValue(_destinationName));
    // Inverse, toMany and the counts are written only when they differ from their defaults, so an
    // absent key stands for an empty name, false or 0. Destination and delete rule are written
    // every time.
    if (!_inverseName.empty()) d.set("inverse", OBValue(_inverseName));
    if (_toMany) d.set("toMany", OBValue(true));
    d.set("deleteRule", OBValue(std::string(deleteRuleName(_deleteRule))));
    if (_minCount) d.set("minCount", OBValue(static_cast<long long>(_minCount)));
    if (_maxCount) d.set("maxCount", OBValue(static_cast<long long>(_maxCount)));
    return d;
}

std::string_view OBRelationshipDescription::deleteRuleName(OBDeleteRule rule) {
    for (const auto& [r, n] : kRuleNames)
        if (r == rule) return n;
    // Reached only for a value outside the table; the answer then matches the default rule of a
    // new description.
    return "nullify";
}

// The rule argument is written only on a match, so a caller can preset a default and keep it when
// the name is unknown. The comparison is exact, including case.
bool OBRelationshipDescription::deleteRuleNamed(std::string_view name, OBDeleteRule& rule) {
    for (const auto& [r, n] : kRuleNames)
        if (n == name) {
            rule = r;
            return true;
        }
    return false;
}

void OBRelationshipDescription::obRegister(OBRegistry& r) {
    r.def<OBRelationshipDescription, OBPropertyDescription>("OBRelationshipDescription")
        .exposed("destinationEntityName", &OBRelationshipDescription::destinationEntityName)
        .exposed("isToMany", &OBRelationshipDescription::isToMany)
        .exposed("deleteRule", &OBRelationshipDescription::deleteRule)
        .factory({});
}
