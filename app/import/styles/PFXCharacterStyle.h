#pragma once
// The engine character style of a text element: the parent's, or a new named
// style whose map holds what the element's name, attributes and CSS change.
// Results are kept per style selector in the layout's document state, so
// elements of one chain share one style. Book values are bounded: tracking is
// not written for a font size of 0, and lengths and shadows are finite.

#include "app/import/css/PFSPropertySet.h"

#include "platform/core/OBObject.h"

#include <cstdint>

class OBRegistry;
class PFXHtmlStackEntry;
class RVSPropertyMap;
class RVSStyle;

class PFXCharacterStyle : public OBObject {
public:
    // "map:stackEntry:": the element's style (or none) and whether it is displayed.
    static bool map_stackEntry(Ref<RVSStyle>& style, PFXHtmlStackEntry* entry);
    // What the text readers ask by name: the element's style set on its layout state; NO when not displayed.
    static bool mapCharacterStyleForHtmlEntry(PFXHtmlStackEntry* entry);
    // Element defaults and CSS into one map; NO when the element is not displayed.
    static bool mapCharacterPropertiesFrom_to(PFXHtmlStackEntry* entry, RVSPropertyMap* map);
    static void mapElementPropertiesTo_stackEntry(RVSPropertyMap* map, PFXHtmlStackEntry* entry);
    static bool mapProperties_to_stackEntry(const PFSPropertySet* set, RVSPropertyMap* map, const PFXHtmlStackEntry* entry);
    static void mapHrefForStackEntry(PFXHtmlStackEntry* entry);
    static void mapTextShadowShorthand_to_parentFontSize(const PFSValueListRef& values, RVSPropertyMap* map, double fontSize);
    // The next style number, distinct across threads.
    static int64_t nextStyleNumber();

    static void obRegister(OBRegistry&);

private:
    PFXCharacterStyle() = default;
};
