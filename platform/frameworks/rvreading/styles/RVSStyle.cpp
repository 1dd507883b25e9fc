/*
 * Resolves style values along a chain of parents: a style holds its own values in a map, and
 * lookups walk from it towards the root until one holds the property. Writes touch only the
 * style's own map, after a check of kind and then of type. Copies and variations start from the
 * virtual makeEmpty, so they keep the class of the style they come from.
 */
#include "platform/frameworks/rvreading/styles/RVSStyle.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/styles/RVSPropertyRegistry.h"

OB_REGISTERS(RVSStyle);

void RVSStyle::setName(std::string name) {
    willModify();
    _name = std::move(name);
}

Ref<RVSPropertyMap> RVSStyle::fullPropertyMap() const {
    // Works on a copy so the style's own map is not filled with inherited values. Parents are
    // merged nearest first, because a merge keeps what is already there.
    Ref<RVSPropertyMap> map = _map->copy();
    for (const RVSStyle* s = _parent.get(); s; s = s->_parent.get()) map->addValuesFromPropertyMap(s->_map.get());
    return map;
}

OBValue RVSStyle::valueForProperty(int32_t property) const {
    // The search goes by presence, not by value: a null marker in a variation ends it and hides a
    // colour set in the parent.
    for (const RVSStyle* s = this; s; s = s->_parent.get())
        if (s->_map->containsProperty(property)) return s->_map->objectForProperty(property);
    return {};
}

bool RVSStyle::containsProperty(int32_t property) const {
    for (const RVSStyle* s = this; s; s = s->_parent.get())
        if (s->_map->containsProperty(property)) return true;
    return false;
}

bool RVSStyle::listsProperty(int32_t property) const {
    const RVSPropertyInfo* info = RVSPropertyRegistry::sharedRegistry()->infoForProperty(property);
    return info && (!styleKind() || (info->kinds & styleKind()));
}

bool RVSStyle::setValue_forProperty(const OBValue& value, int32_t property) {
    const RVSPropertyInfo* info = RVSPropertyRegistry::sharedRegistry()->infoForProperty(property);
    // An unregistered number skips this branch and is left to the type check below, so it is
    // reported once, as unknown.
    if (info && !listsProperty(property)) {
        OB_REPORT("-[RVSStyle setValue:forProperty:]", "property %d (%s) does not belong to a %s", property,
                  info->name.c_str(), obClass() ? obClass()->name().c_str() : "style");
        return false;
    }
    // Checked before willModify, so a refused value announces no change. The map repeats the check
    // when it stores the value, but by then it passes and adds no second report.
    if (!RVSPropertyRegistry::sharedRegistry()->checkValue_forProperty_caller(value, property,
                                                                            "-[RVSStyle setValue:forProperty:]"))
        return false;
    willModify();
    return _map->setObject_forProperty(value, property);
}

void RVSStyle::removeValueForProperty(int32_t property) {
    // Called even if the property is not held here. After the removal a parent's value, if there
    // is one, shows through again.
    willModify();
    _map->removeValueForProperty(property);
}

Ref<RVSStyle> RVSStyle::makeEmpty(RVPObjectContext* context) const { return adopt(new RVSStyle(context)); }

Ref<OBObject> RVSStyle::copyWithContext(RVPObjectContext* context) const {
    Ref<RVSStyle> copy = makeEmpty(context);
    copy->_name = _name;
    copy->_isVariation = _isVariation;
    // The parent is shared while the values are copied, so later sets on the copy leave this style
    // alone. The style identifier is not carried over.
    copy->_parent = _parent;
    copy->_map = _map->copy();
    return copy;
}

Ref<RVSStyle> RVSStyle::makeVariationWithPropertyMap(const RVSPropertyMap* map) const {
    Ref<RVSStyle> variation = makeEmpty(context());
    variation->_name = _name;
    variation->_isVariation = true;
    // The variation holds a counted reference to this style and keeps it alive; the cast is needed
    // because parents are held as non-const references.
    variation->_parent = Ref<RVSStyle>(const_cast<RVSStyle*>(this));
    // Without a map the variation keeps the empty one from its constructor and inherits every
    // value.
    if (map) variation->_map = map->copy();
    return variation;
}

void RVSStyle::obRegister(OBRegistry& r) {
    r.def<RVSStyle, RVPObject>("RVSStyle")
        .adopts("RVPCopying")
        .ivar("_name", &RVSStyle::_name)
        .ivar("_styleIdentifier", &RVSStyle::_styleIdentifier)
        .exposed("name", &RVSStyle::name)
        .exposed("styleIdentifier", &RVSStyle::styleIdentifier)
        .exposed("objectForProperty:", &RVSStyle::objectForProperty)
        .exposed("valueForProperty:", &RVSStyle::valueForProperty)
        .exposed("floatValueForProperty:", &RVSStyle::floatValueForProperty)
        .exposed("intValueForProperty:", &RVSStyle::intValueForProperty)
        .exposed("copyWithContext:", &RVSStyle::copyWithContext)
        .factory(nullptr);
}
