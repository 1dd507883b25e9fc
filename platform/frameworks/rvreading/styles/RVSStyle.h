#pragma once
// A style: its own values by property number over those of the style it is a
// variation of, a name and the identifier its style sheet gave it. Values are
// checked against the property registry (type, and the kinds of style the
// property belongs to); a wrong one is reported and not set.

#include "platform/frameworks/rvreading/persistence/RVPCopying.h"
#include "platform/frameworks/rvreading/persistence/RVPObject.h"
#include "platform/frameworks/rvreading/styles/RVSPropertyMap.h"

#include <cstdint>
#include <string>

class OBRegistry;

class RVSStyle : public RVPObject, public RVPCopying {
public:
    // "initWithContext:name:overridePropertyMap:isVariation:"
    static Ref<RVSStyle> makeWithContext_name_overridePropertyMap_isVariation(RVPObjectContext* context, std::string name,
                                                                              const RVSPropertyMap* map, bool isVariation) {
        return makeStyle<RVSStyle>(context, std::move(name), map, isVariation);
    }

    const std::string& name() const noexcept { return _name; }
    void setName(std::string name);
    const std::string& styleIdentifier() const noexcept { return _styleIdentifier; }
    void setStyleIdentifier(std::string identifier) { _styleIdentifier = std::move(identifier); }
    bool isVariation() const noexcept { return _isVariation; }
    // The style this one is a variation of.
    const Ref<RVSStyle>& parent() const noexcept { return _parent; }
    // Its own values only.
    const Ref<RVSPropertyMap>& overridePropertyMap() const noexcept { return _map; }
    // Its own and its parents' values, its own first.
    Ref<RVSPropertyMap> fullPropertyMap() const;

    // "valueForProperty:"/"objectForProperty:": its own, else its parent's; null when none holds it.
    OBValue valueForProperty(int32_t property) const;
    OBValue objectForProperty(int32_t property) const { return valueForProperty(property); }
    float floatValueForProperty(int32_t property) const { return float(valueForProperty(property).doubleValue()); }
    int32_t intValueForProperty(int32_t property) const { return valueForProperty(property).intValue(); }
    bool containsProperty(int32_t property) const;

    bool setValue_forProperty(const OBValue& value, int32_t property);
    void removeValueForProperty(int32_t property);

    // The kind bit of RVSStyleKind; 0 for the base, which takes every property.
    virtual uint32_t styleKind() const { return 0; }
    // Whether a style of this class takes the property: a registered one of its kind (any, for the base).
    bool listsProperty(int32_t property) const;
    // "copyWithContext:": the same class, name, values and parent.
    Ref<OBObject> copyWithContext(RVPObjectContext* context) const override;
    // A variation of this style with the map's values over its own.
    Ref<RVSStyle> makeVariationWithPropertyMap(const RVSPropertyMap* map) const;

    static void obRegister(OBRegistry&);

protected:
    explicit RVSStyle(RVPObjectContext* context) : RVPObject(context), _map(RVSPropertyMap::make()) {}
    template <class S>
    static Ref<S> makeStyle(RVPObjectContext* context, std::string name, const RVSPropertyMap* map, bool isVariation) {
        Ref<S> style = adopt(new S(context));
        style->_name = std::move(name);
        style->_isVariation = isVariation;
        if (map) style->_map = map->copy();
        return style;
    }
    // A new, empty style of this one's class.
    virtual Ref<RVSStyle> makeEmpty(RVPObjectContext* context) const;

private:
    std::string _name;
    std::string _styleIdentifier;
    bool _isVariation = false;
    Ref<RVSStyle> _parent;
    Ref<RVSPropertyMap> _map;
};

// Each style class makes its empty twin the same way.
#define RVS_STYLE_CLASS(Class)                                                                      \
public:                                                                                             \
    static Ref<Class> makeWithContext_name_overridePropertyMap_isVariation(                         \
        RVPObjectContext* context, std::string name, const RVSPropertyMap* map, bool isVariation) { \
        return makeStyle<Class>(context, std::move(name), map, isVariation);                        \
    }                                                                                               \
    static void obRegister(OBRegistry&);                                                            \
                                                                                                    \
protected:                                                                                          \
    friend class RVSStyle;                                                                          \
    explicit Class(RVPObjectContext* context) : RVSStyle(context) {}                               \
    Ref<RVSStyle> makeEmpty(RVPObjectContext* context) const override { return adopt(new Class(context)); }
