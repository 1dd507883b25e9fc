#pragma once
// The rep of a glossary entry: it draws no bitmap of its own, only its background colour, the term as a
// title when the entry has none of its own, and its children; only its text is hit. It answers the footer
// titles' label controls.

#include "platform/frameworks/rvreading/canvas/RVDContainerRep.h"

#include <string>

class GFColor;
class OBRegistry;
class UXTextLayer;

class HXGlossaryEntryRep : public RVDContainerRep {
public:
    static constexpr double kTitleHeight = 65;
    static constexpr double kTitleFontSize = 38;
    static constexpr double kFooterTitleFontSize = 15;

    UXTextLayer* titleLayer() const noexcept { return mTitleLayer.get(); }
    Ref<UXTextLayer> p_newTitleLayer();  // dispatched
    void drawInLayerContext(OBObject* context);

    // Label-control delegate, for the footer titles (tag 0 the related terms, 1 the index).
    std::string stringForLabelControl(OBObject* label);
    std::string fontNameForLabelControl(OBObject* label);
    double fontSizeForLabelControl(OBObject*) { return kFooterTitleFontSize; }
    Ref<GFColor> textColorForLabelControl(OBObject* label);
    int64_t horizontaAlignmentForLabelControl(OBObject*) { return 0; }
    int64_t verticalAlignmentForLabelControl(OBObject*) { return 0; }
    Ref<OBObject> shadowForLabelControl(OBObject*) { return nullptr; }

    static void obRegister(OBRegistry&);

private:
    HXGlossaryEntryRep() = default;
    bool impl_directlyManagesLayerContent() { return true; }
    void impl_drawInContext(GFContext*) {}
    void impl_addAdditionalChildLayersToArray(std::vector<Ref<UXLayer>>* layers);
    void impl_updateFromLayout();
    std::vector<Ref<RVDRep>> impl_childRepsForHitTesting();
    Ref<UXTextLayer> impl_p_newTitleLayer();
    void didUpdateLayer(UXLayer* layer);

    Ref<UXTextLayer> mTitleLayer;
};
