#pragma once
// A document's styles: added with or without an identifier and found again by
// it (through the parent sheet when this one has none of that identifier), a
// default style per kind made on first use, and variations of a style made from
// a property map (the same base and equal map give the same variation).

#include "platform/frameworks/rvreading/persistence/RVPObject.h"
#include "platform/frameworks/rvreading/styles/RVSStyle.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

class OBRegistry;
class RVSPropertyMap;

class RVSStylesheet : public RVPObject {
public:
    // "initWithContext:canCullStyles:"
    static Ref<RVSStylesheet> makeWithContext_canCullStyles(RVPObjectContext* context, bool canCull) {
        return adopt(new RVSStylesheet(context, canCull));
    }
    bool canCullStyles() const noexcept { return _canCull; }
    const Ref<RVSStylesheet>& parent() const noexcept { return _parent; }
    // A parent that would make a loop is reported and not set.
    void setParent(RVSStylesheet* parent);

    void addStyle(RVSStyle* style);
    // "addStyle:withIdentifier:": an identifier already used here moves to the new style.
    void addStyle_withIdentifier(RVSStyle* style, std::string_view identifier);
    Ref<RVSStyle> styleWithIdentifier(std::string_view identifier) const;
    const std::vector<Ref<RVSStyle>>& styles() const noexcept { return _styles; }
    bool containsStyle(const RVSStyle* style) const;

    // The sheet's default style of the kind (an RVSStyleKind bit), made once.
    Ref<RVSStyle> defaultStyleOfKind(uint32_t kind);
    // "variationOfStyle:propertyMap:"; the style itself for an empty map.
    Ref<RVSStyle> variationOfStyle_propertyMap(RVSStyle* style, const RVSPropertyMap* map);

    static void obRegister(OBRegistry&);

private:
    RVSStylesheet(RVPObjectContext* context, bool canCull) : RVPObject(context), _canCull(canCull) {}
    bool _canCull;
    Ref<RVSStylesheet> _parent;
    std::vector<Ref<RVSStyle>> _styles;
    std::map<std::string, Ref<RVSStyle>, std::less<>> _byIdentifier;
    std::map<uint32_t, Ref<RVSStyle>> _defaults;
    std::multimap<const RVSStyle*, Ref<RVSStyle>> _variations;
};
