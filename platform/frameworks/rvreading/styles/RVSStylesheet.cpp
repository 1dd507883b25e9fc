/*
 * Keeps one owning list of styles and three indexes beside it: by identifier, by kind for the
 * defaults, and by base style for the variations. Each path that takes in or makes a style goes
 * through addStyle, so an indexed style is in the list too, and willModify runs before the list
 * grows. Only the identifier lookup climbs the parent chain; defaults, variations and membership
 * are answered from this sheet alone. setParent keeps that chain free of loops, which the lookup
 * needs in order to end.
 */
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/styles/RVDShapeStyle.h"
#include "platform/frameworks/rvreading/styles/RVSPropertyMap.h"
#include "platform/frameworks/rvreading/styles/RVWPCharacterStyle.h"
#include "platform/frameworks/rvreading/styles/RVWPColumnStyle.h"
#include "platform/frameworks/rvreading/styles/RVWPListStyle.h"
#include "platform/frameworks/rvreading/styles/RVWPParagraphStyle.h"
#include "platform/frameworks/rvreading/styles/RVWPShapeStyle.h"
#include "platform/frameworks/rvreading/styles/RVTTableStyle.h"

#include <algorithm>

OB_REGISTERS(RVSStylesheet);

// Walks up from the proposed parent before changing anything, so a refused parent leaves the old
// one in place. If A is the parent of B, calling setParent(B) on A visits B, then A itself, and
// reports. A null parent skips the walk and detaches the sheet.
void RVSStylesheet::setParent(RVSStylesheet* parent) {
    for (const RVSStylesheet* s = parent; s; s = s->_parent.get()) {
        if (s == this) {
            OB_REPORT("-[RVSStylesheet setParent:]", "a style sheet cannot be its own ancestor");
            return;
        }
    }
    willModify();
    _parent = Ref<RVSStylesheet>(parent);
}

void RVSStylesheet::addStyle(RVSStyle* style) {
    // Keeps each style in the list once, compared by pointer and not by value; a null or repeated
    // style returns before willModify.
    if (!style || containsStyle(style)) return;
    willModify();
    _styles.emplace_back(style);
}

void RVSStylesheet::addStyle_withIdentifier(RVSStyle* style, std::string_view identifier) {
    if (!style) return;
    addStyle(style);
    style->setStyleIdentifier(std::string(identifier));
    // An identifier already in use is pointed at the new style; the earlier style loses this entry
    // but stays in the list.
    _byIdentifier.insert_or_assign(std::string(identifier), Ref<RVSStyle>(style));
}

Ref<RVSStyle> RVSStylesheet::styleWithIdentifier(std::string_view identifier) const {
    // The nearest sheet wins: an entry here hides one with the same identifier in a parent.
    for (const RVSStylesheet* s = this; s; s = s->_parent.get()) {
        auto it = s->_byIdentifier.find(identifier);
        if (it != s->_byIdentifier.end()) return it->second;
    }
    return {};
}

bool RVSStylesheet::containsStyle(const RVSStyle* style) const {
    return std::any_of(_styles.begin(), _styles.end(), [&](const Ref<RVSStyle>& s) { return s.get() == style; });
}

Ref<RVSStyle> RVSStylesheet::defaultStyleOfKind(uint32_t kind) {
    if (auto it = _defaults.find(kind); it != _defaults.end()) return it->second;
    RVPObjectContext* c = context();
    Ref<RVSStyle> style;
    switch (kind) {
        case RVSStyleKindCharacter:
            style = RVWPCharacterStyle::makeWithContext_name_overridePropertyMap_isVariation(c, "Default Character Style", nullptr, false);
            break;
        case RVSStyleKindParagraph:
            style = RVWPParagraphStyle::makeWithContext_name_overridePropertyMap_isVariation(c, "Default Paragraph Style", nullptr, false);
            break;
        case RVSStyleKindList:
            style = RVWPListStyle::makeWithContext_name_overridePropertyMap_isVariation(c, "Default List Style", nullptr, false);
            break;
        case RVSStyleKindColumn: style = RVWPColumnStyle::defaultStyleWithContext(c); break;
        case RVSStyleKindShape:
            style = RVDShapeStyle::makeWithContext_name_overridePropertyMap_isVariation(c, "Default Shape Style", nullptr, false);
            break;
        case RVSStyleKindTextShape:
            style = RVWPShapeStyle::makeWithContext_name_overridePropertyMap_isVariation(c, "Default Text Box Style", nullptr, false);
            break;
        case RVSStyleKindTable:
            style = RVTTableStyle::makeWithContext_name_overridePropertyMap_isVariation(c, "Default Table Style", nullptr, false);
            break;
        default:
            // Kinds are matched whole, so a mask of two kind bits also ends here, before anything
            // is added or remembered.
            OB_REPORT("-[RVSStylesheet defaultStyleOfKind:]", "%u is not one style kind", kind);
            return {};
    }
    addStyle(style.get());
    _defaults.emplace(kind, style);
    return style;
}

Ref<RVSStyle> RVSStylesheet::variationOfStyle_propertyMap(RVSStyle* style, const RVSPropertyMap* map) {
    if (!style) return {};
    if (!map || map->count() == 0) return Ref<RVSStyle>(style);
    // One base can have several variations, hence the range. Maps are compared by value, so a
    // separate but equal map finds the variation made earlier instead of adding a second.
    auto [first, last] = _variations.equal_range(style);
    for (auto it = first; it != last; ++it)
        if (it->second->overridePropertyMap()->isEqual(map)) return it->second;
    Ref<RVSStyle> variation = style->makeVariationWithPropertyMap(map);
    _variations.emplace(style, variation);
    addStyle(variation.get());
    return variation;
}

void RVSStylesheet::obRegister(OBRegistry& r) {
    r.def<RVSStylesheet, RVPObject>("RVSStylesheet")
        .exposed("addStyle:", &RVSStylesheet::addStyle)
        .exposed("addStyle:withIdentifier:", &RVSStylesheet::addStyle_withIdentifier)
        .exposed("styleWithIdentifier:", &RVSStylesheet::styleWithIdentifier)
        .exposed("variationOfStyle:propertyMap:", &RVSStylesheet::variationOfStyle_propertyMap)
        .factory(nullptr);
}
