#pragma once
// The engine paragraph style of a block: the layout's default paragraph style,
// or a variation of it holding what the element's name, `align` attribute and
// CSS change (spacing, alignment, indents, borders, tabs, hyphenation, page
// breaks, drop caps, a fill) and its character properties. Kept per chain and
// inherited context in the layout's document state.
//
// Book values are bounded: at most kMaximumTabs tabs, drop caps only of 1 to
// kMaximumDropCapCount characters, and lengths, indents and spacing finite.

#include "app/import/css/PFSPropertySet.h"

#include "platform/core/OBObject.h"

#include <string_view>

class OBRegistry;
class PFXHtmlStackEntry;
class RVSPropertyMap;
class RVSStyle;

class PFXParagraphStyle : public OBObject {
public:
    static constexpr size_t kMaximumTabs = 256;
    static constexpr int64_t kMaximumDropCapCount = 1000;

    static bool map_stackEntry(Ref<RVSStyle>& style, PFXHtmlStackEntry* entry);
    // What the block readers ask by name: the element's paragraph style set on its layout state.
    static bool mapParagraphStyleForHtmlEntry(PFXHtmlStackEntry* entry);
    static bool mapParagraphPropertiesFrom_to(PFXHtmlStackEntry* entry, RVSPropertyMap* map);
    static void mapElementPropertiesTo_stackEntry(RVSPropertyMap* map, const PFXHtmlStackEntry* entry);
    static void mapProperties_to_stackEntry(const PFSPropertySet* set, RVSPropertyMap* map, const PFXHtmlStackEntry* entry);
    static void mapLineSpacing_to_stackEntry(const PFSPropertySet* set, RVSPropertyMap* map, const PFXHtmlStackEntry* entry);
    static void mapFillColor_to(const PFSPropertySet* set, RVSPropertyMap* map);
    static void mapAlignString_to(std::string_view text, RVSPropertyMap* map);
    static void mapBorders_to_stackEntry(const PFSPropertySet* set, RVSPropertyMap* map, const PFXHtmlStackEntry* entry);
    static void mapTextIndent_to_stackEntry(const PFSPropertySet* set, RVSPropertyMap* map, const PFXHtmlStackEntry* entry);
    static void mapTabStops_to_stackEntry(const PFSPropertySet* set, RVSPropertyMap* map, const PFXHtmlStackEntry* entry);
    static void mapDropCap_to_stackEntry(const PFSPropertySet* set, RVSPropertyMap* map, const PFXHtmlStackEntry* entry);
    // "populateDefaultParagraphProperties:": every paragraph property the map lacks gets the engine's own value.
    static void populateDefaultParagraphProperties(RVSPropertyMap* map);

    static void obRegister(OBRegistry&);

private:
    PFXParagraphStyle() = default;
};
