#pragma once
// Two measurements of a drawable's frame from its CSS, in points: the content
// padding ("padding") and the corner radius ("border-radius"), each the last
// value of the property. Book values: a length that is absent, not finite or
// negative is none (0).

#include "app/import/css/PFSPropertySet.h"
#include "app/import/styles/PFXGraphicStyle.h"

class OBRegistry;
class PFXHtmlReaderState;

class PFXFrameStyle : public PFXGraphicStyle {
public:
    static double mapContentPaddingFromStyleProperties_contentState(const PFSPropertySet* set,
                                                                    const PFXHtmlReaderState* state);
    static double mapRadiusFromStyleProperties_contentState(const PFSPropertySet* set, const PFXHtmlReaderState* state);

    static void obRegister(OBRegistry&);

private:
    PFXFrameStyle() = default;
};
