/*
 * Keeps one property's settings and renders them as text and as a dictionary. Every setter asks
 * checkMutable first, which passes the question on to the owning entity.
 */
#include "platform/persist/OBPropertyDescription.h"

#include "platform/core/OBRuntime.h"
#include "platform/persist/OBEntityDescription.h"

OB_REGISTERS(OBPropertyDescription);

// A property that has no entity yet can be changed freely.
void OBPropertyDescription::checkMutable() const {
    if (_entity) _entity->checkMutable();
}

void OBPropertyDescription::setName(std::string name) {
    checkMutable();
    // Stricter than the other setters: the name is fixed as soon as there is an entity, even one
    // that can still be changed.
    if (_entity)
        OBException::raise(OBInvalidArgumentException, "Can't rename the property '%s' once it belongs to an entity",
                           _name.c_str());
    _name = std::move(name);
}

void OBPropertyDescription::setOptional(bool optional) {
    checkMutable();
    _optional = optional;
}

void OBPropertyDescription::setIndexed(bool indexed) {
    checkMutable();
    _indexed = indexed;
}

void OBPropertyDescription::setVersionHashModifier(std::string modifier) {
    checkMutable();
    _versionHashModifier = std::move(modifier);
}

// A required "title" without a modifier gives "title|r|". The indexed flag is left out, so
// changing it does not alter this text.
std::string OBPropertyDescription::versionHashText() const {
    return _name + "|" + (_optional ? "o" : "r") + "|" + _versionHashModifier;
}

// Only departures from the defaults are written: an optional, unindexed property without a
// modifier yields just its name.
OBDictionary OBPropertyDescription::dictionaryRepresentation() const {
    OBDictionary d{{"name", OBValue(_name)}};
    if (!_optional) d.set("optional", OBValue(false));
    if (_indexed) d.set("indexed", OBValue(true));
    if (!_versionHashModifier.empty()) d.set("versionHashModifier", OBValue(_versionHashModifier));
    return d;
}

void OBPropertyDescription::obRegister(OBRegistry& r) {
    r.def<OBPropertyDescription, OBObject>("OBPropertyDescription")
        .exposed("name", &OBPropertyDescription::name)
        .exposed("isOptional", &OBPropertyDescription::isOptional)
        .exposed("isIndexed", &OBPropertyDescription::isIndexed)
        .factory({});
}
