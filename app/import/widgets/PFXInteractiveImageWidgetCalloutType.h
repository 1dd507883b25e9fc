#pragma once
// The reader of an interactive image's callout part: its title, description
// and leader line, the scale and offset it brings the picture to, and the box
// its CSS gives, become a callout info. A callout with none of the three is
// dropped. Callouts past the widget's bound are skipped unread.

#include "app/import/reader/PFXElementReader.h"
#include "platform/draw/GFGeometry.h"

class OBRegistry;
class PFXXmlStackEntry;

class PFXInteractiveImageWidgetCalloutType : public PFXElementReader {
public:
    static Ref<PFXInteractiveImageWidgetCalloutType> make() { return adopt(new PFXInteractiveImageWidgetCalloutType()); }

    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;

    // "readScaleTranslation:translation:stackEntry:": each only when its attribute reads as numbers ("%lgpt",
    // "(%lg,%lg)", an offset with only x giving y 0); a number that is not finite reads as absent.
    static void readScaleTranslation_translation_stackEntry(double* scale, GFPoint* translation, const PFXXmlStackEntry* entry);

    static void obRegister(OBRegistry&);

private:
    PFXInteractiveImageWidgetCalloutType() = default;
};
