#pragma once
// The base of the drawable element readers: it owns the element's placement
// (bounds, transform, wrap, anchoring), made from the reader state's placement
// class as the element opens and ended with it. Its helpers are what every
// drawable reader asks of the reader state: the element's entry and layout state,
// a package path for a book's reference, and a new unnamed style for the sheet.

#include "app/import/reader/PFXElementReader.h"
#include "app/import/styles/PFXDrawablePlacement.h"
#include "app/import/styles/PFXDrawablePlacementVendor.h"
#include "app/import/styles/PFXResultArray.h"

#include <optional>
#include <string>
#include <vector>

class OBLog;
class OBRegistry;
class PFSPropertySet;
class PFXHtmlEntryMediaState;
class PFXHtmlReaderState;
class PFXHtmlStackEntry;
class RVDDrawableInfo;
class RVSPropertyMap;
class RVSStyle;

class PFXDrawable : public PFXElementReader, public PFXDrawablePlacementVendor {
public:
    static Ref<PFXDrawable> make() { return adopt(new PFXDrawable()); }

    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;
    PFXDrawablePlacement* placement() const override;  // "placement"

    // The current element's entry and its layout state, or none.
    static PFXHtmlStackEntry* currentEntry(PFXXmlStreamReaderState* state);
    static PFXHtmlEntryMediaState* currentMediaState(PFXXmlStreamReaderState* state);
    static const PFSPropertySet* propertiesOf(const PFXHtmlEntryMediaState* media);
    // The drawable reader of the entry's parent for the current layout, or none.
    static PFXElementReader* parentDrawableReader(PFXHtmlReaderState* state, const PFXHtmlStackEntry* entry);
    static bool isKindOfClassNamed(const OBObject* object, const char* name);
    // The package path of a book's reference against the entry: none (logged) for one that climbs out,
    // is absolute or has a scheme; the percent escapes decoded.
    static std::optional<std::string> packagePathOfReference(PFXHtmlReaderState* state, std::string_view reference,
                                                             const char* what);
    // A style of the kind, unnamed, overridden by the map, in the sheet of the current layout.
    template <class Style>
    static Ref<Style> newStyle(PFXHtmlReaderState* state, const RVSPropertyMap* map);
    // The attribute as a finite number (its leading number, as strtod reads it), or none.
    static std::optional<double> numberAttribute(const PFXHtmlStackEntry* entry, const char* name);
    // The `title` of the nearest `object` around the entry, or "".
    static std::string objectTitleAbove(const PFXHtmlStackEntry* entry);

    // The importers' log.
    static const Ref<OBLog>& importLog();

    static void obRegister(OBRegistry&);

protected:
    PFXDrawable() = default;
    Ref<OBObject> placementObject() const;
    static void addStyleToSheet(PFXHtmlReaderState* state, RVSStyle* style);

    Ref<PFXDrawablePlacement> mPlacement;
};

#include "platform/frameworks/rvreading/styles/RVSPropertyMap.h"
#include "app/import/reader/PFXHtmlReaderState.h"

template <class Style>
Ref<Style> PFXDrawable::newStyle(PFXHtmlReaderState* state, const RVSPropertyMap* map) {
    Ref<RVSPropertyMap> empty = map ? nullptr : RVSPropertyMap::make();
    Ref<Style> style = Style::makeWithContext_name_overridePropertyMap_isVariation(state->rvpContext(), "",
                                                                                    map ? map : empty.get(), false);
    addStyleToSheet(state, style.get());
    return style;
}
