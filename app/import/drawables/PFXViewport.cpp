/*
 * Turns the finished children of a viewport element into one HXWViewportInfo when the element
 * closes. The child results are sorted into a background shape and a canvas list, the sizes come
 * from the element's own attributes, and position and text wrap come from the placement. The
 * background's stroke is then moved to the viewport, and the info becomes the element's result
 * before the base class ends the element.
 */
#include "app/import/drawables/PFXViewport.h"

#include "app/import/reader/PFXHtmlEntryMediaState.h"
#include "app/import/reader/PFXHtmlStackEntry.h"
#include "app/import/reader/PFXString.h"
#include "app/textbook/widgets/viewport/HXWViewportInfo.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/infos/RVDShapeInfo.h"
#include "platform/frameworks/rvreading/styles/RVDStroke.h"
#include "platform/frameworks/rvreading/styles/RVSPropertyMap.h"

#include <cmath>
#include <cstdlib>

OB_REGISTERS(PFXViewport);

namespace {

// Property key of the stroke in a shape style. The test reads the style back with the same number,
// so both must change together.
constexpr int32_t kStroke = 517;

// A missing attribute reads as empty text, which equals neither "background" nor "yes", so an
// unmarked drawable lands on the canvas.
std::string attributeOf(const PFXHtmlEntryMediaState* media, const OBObject* result, const char* name) {
    PFXString* value = media->xmlAttributeValueForResult(result, name);
    return value ? value->nsString() : std::string();
}

}  // namespace

void PFXViewport::mapEndElementWithState(PFXXmlStreamReaderState* streamState) {
    auto* state = dynamic_cast<PFXHtmlReaderState*>(streamState);
    PFXHtmlStackEntry* entry = currentEntry(state);
    PFXHtmlEntryMediaState* media = currentMediaState(state);
    if (!entry || !media || !mPlacement) return;

    Ref<RVDShapeInfo> background;
    std::vector<Ref<RVDDrawableInfo>> canvas;
    for (const auto& child : media->childResults()) {
        auto* info = dynamic_cast<RVDDrawableInfo*>(child.second.get());
        if (!info) continue;
        auto* shape = dynamic_cast<RVDShapeInfo*>(info);
        // The background test comes first, so a background shape is taken even if it is marked as
        // a preview. With several marked shapes the last one wins; a marked drawable that is not a
        // shape goes on to the canvas test.
        if (shape && attributeOf(media, info, "data-widget-object-type") == "background") background = Ref<RVDShapeInfo>(shape);
        else if (attributeOf(media, info, "data-preview") != "yes") canvas.emplace_back(info);
    }
    const double padding = numberAttribute(entry, "data-content-padding").value_or(0);
    // Each side falls back on its own: a width of 300 with no height gives 300 by 200.
    const GFSize size{numberAttribute(entry, "data-canvas-width").value_or(180), numberAttribute(entry, "data-canvas-height").value_or(200)};
    if (!background) OB_REPORT("-[PFXViewport mapEndElementWithState:]", "invalid nil value for '%s'", "backgroundShape");

    Ref<RVDInfoGeometry> geometry = mPlacement->infoGeometry() ? mPlacement->infoGeometry() : RVDInfoGeometry::make();
    Ref<HXWViewportInfo> viewport = HXWViewportInfo::makeWithContext_geometry(state->rvpContext(), geometry);
    viewport->setBackgroundShape(background);
    viewport->setCanvasSize(size);
    viewport->setContentPadding(padding);
    viewport->setExteriorTextWrap(mPlacement->exteriorTextWrap());
    viewport->setCanvasInfos(std::move(canvas));
    if (RVSStyle* style = background ? background->shapeStyle() : nullptr) {
        // The viewport draws the frame: the background keeps none of its own.
        viewport->setStroke(style->valueForProperty(kStroke).objectAs<RVDStroke>());
        // The stroke is replaced in a variation, so the style it came from is not edited in place.
        // An explicit empty stroke is stored, which reads back as a null stroke and not as a
        // missing one.
        Ref<RVSPropertyMap> map = RVSPropertyMap::make();
        map->setObject_forProperty(OBValue(Ref<OBObject>(RVDStroke::emptyStroke())), kStroke);
        Ref<RVSStyle> plain = style->makeVariationWithPropertyMap(map.get());
        if (auto* shapeStyle = dynamic_cast<RVDShapeStyle*>(plain.get())) background->setShapeStyle(Ref<RVDShapeStyle>(shapeStyle));
    }
    media->setResult(viewport);
    PFXDrawable::mapEndElementWithState(state);
}

void PFXViewport::obRegister(OBRegistry& r) {
    r.def<PFXViewport, PFXDrawable>("PFXViewport").factory([] { return Ref<OBObject>(make()); });
}
