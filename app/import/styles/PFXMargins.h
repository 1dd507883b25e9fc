#pragma once
// An element's CSS margins and paddings added into its layout state (which its
// children inherit), and the paragraph indents and spacing they give.

#include "app/import/css/PFSMargins.h"

#include "platform/core/OBObject.h"

class OBRegistry;
class PFXHtmlEntryMediaState;
class PFXHtmlStackEntry;
class RVSPropertyMap;

class PFXMargins : public OBObject {
public:
    static const PFSMarginPropertyNames& paddingPropertyNames();
    static const PFSMarginPropertyNames& marginPropertyNames();
    // Whether the element's CSS gave a top or bottom margin.
    static bool loadMarginsForEntry_entryMediaState(const PFXHtmlStackEntry* entry, PFXHtmlEntryMediaState* media);
    static void mapMarginsForEntry_to_inList(const PFXHtmlStackEntry* entry, RVSPropertyMap* map, bool inList);

    static void obRegister(OBRegistry&);

private:
    PFXMargins() = default;
};
