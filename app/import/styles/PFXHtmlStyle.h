#pragma once
// An element's CSS, resolved when a mapper first asks: its selector chain (the
// element and its ancestors up to the child of `body`), the matching rules of
// each layout's style cache, its own `style` attribute over them, and its
// white-space mode; and the display test the mappers share.
//
// Nothing here recurses over ancestors: a rule matches only the last positions
// of a chain, so a chain holds no more positions than the longest rule of the
// document's caches, and white space is inherited from the nearest ancestor
// that has a mode (ancestors load first, outermost first, each once). A nest
// 100,000 deep costs each element the same.

#include "app/import/css/PFSPropertySet.h"
#include "app/import/css/PFSStyleSelector.h"

#include "platform/core/OBObject.h"

#include <cstdint>

class OBRegistry;
class PFSStyleCache;
class PFXHtmlStackEntry;

class PFXHtmlStyle : public OBObject {
public:
    enum WhiteSpace : int32_t { kNormal = 0, kPre = 1, kNoWrap = 2, kPreWrap = 3, kPreLine = 4, kNotSet = 5 };

    // "createStylesWithSelector:styleCache:isLeaf:": a new set; empty without a cache.
    static Ref<PFSPropertySet> createStylesWithSelector_styleCache_isLeaf(const Ref<PFSStyleSelector>& selector,
                                                                         PFSStyleCache* cache, bool isLeaf);
    static bool isAtCollapseBorder(const PFXHtmlStackEntry* entry);
    // "insertElementAttributes:intoSelector:identifier:": the last `positions` elements of the chain
    // ending at the entry, outermost first, each carrying the identifier when one is given.
    static void insertElementAttributes_intoSelector_identifier(const PFXHtmlStackEntry* entry, PFSStyleSelector* selector,
                                                                const char* identifier, size_t positions = SIZE_MAX);
    static void addSimpleSelectorForEntry(const PFXHtmlStackEntry* entry, PFSStyleSelector* selector, const char* identifier);
    static int32_t whiteSpacePropertyForCurrentOrientation(const PFXHtmlStackEntry* entry);
    static void setupWhiteSpaceForCurrentOrientation(PFXHtmlStackEntry* entry);
    static int32_t whiteSpaceModeOfValue(const PFSValueListRef& values);
    // "loadCssPropertiesForHtmlEntry:": every layout's property set and white space for the entry.
    static void loadCssPropertiesForHtmlEntry(PFXHtmlStackEntry* entry);
    // Outermost first, the ancestors not loaded yet, up to the nearest loaded one.
    static void loadAncestorsOfEntry(const PFXHtmlStackEntry* entry);
    static bool shouldTextInheritNodeProps(const PFXHtmlStackEntry* entry);
    // A set is displayed unless its last `display` value is the identifier "none".
    static bool isDisplayed(const PFSPropertySet* set);

    static void obRegister(OBRegistry&);

private:
    PFXHtmlStyle() = default;
};
