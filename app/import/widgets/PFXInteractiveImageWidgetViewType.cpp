/*
 * When the view element ends, its attributes, recorded child results and style properties are
 * gathered into one view object, which becomes the element's result in the media state. Children
 * keep their reading order here, each paired with its optional order number, so sorting is left to
 * whoever consumes the view. Everything happens at the end step because the child results must
 * already have been recorded by then.
 */
#include "app/import/widgets/PFXInteractiveImageWidgetViewType.h"

#include "app/import/drawables/PFXDrawable.h"
#include "app/import/drawables/PFXGeometryParsers.h"
#include "app/import/reader/PFXHtmlEntryMediaState.h"
#include "app/import/reader/PFXHtmlStackEntry.h"
#include "app/import/reader/PFXString.h"
#include "platform/frameworks/rvreading/values/RVDFill.h"
#include "app/import/styles/PFXGraphicStyle.h"
#include "app/import/widgets/PFXInteractiveImageWidgetCalloutType.h"
#include "app/import/widgets/PFXInteractiveImageWidgetViewObj.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/styles/RVDStroke.h"
#include "platform/frameworks/rvreading/styles/RVSPropertyMap.h"
#include "platform/frameworks/rvreading/styles/RVWPShapeStyle.h"

#include <cerrno>
#include <cstdlib>

OB_REGISTERS(PFXInteractiveImageWidgetViewType);

namespace {

constexpr int32_t kFill = 516, kStroke = 517;

// A callout's "data-interactive-image-callout-order" as recorded for its result, or none.
std::optional<int64_t> orderOf(const PFXHtmlEntryMediaState* media, const OBObject* result) {
    PFXString* text = media->xmlAttributeValueForResult(result, "data-interactive-image-callout-order");
    // A missing or empty attribute gives no order, which stays distinct from an explicit order of
    // 0.
    if (!text || text->nsString().empty()) return std::nullopt;
    // strtoll sets errno on overflow but never clears it, so a stale value from an earlier call
    // would otherwise turn a good number into none.
    errno = 0;
    const long long value = std::strtoll(text->nsString().c_str(), nullptr, 10);
    return errno ? std::nullopt : std::optional<int64_t>(value);
}

}  // namespace

void PFXInteractiveImageWidgetViewType::mapEndElementWithState(PFXXmlStreamReaderState* streamState) {
    auto* state = dynamic_cast<PFXHtmlReaderState*>(streamState);
    PFXHtmlStackEntry* entry = PFXDrawable::currentEntry(state);
    PFXHtmlEntryMediaState* media = PFXDrawable::currentMediaState(state);
    if (!entry || !media) return;
    Ref<PFXInteractiveImageWidgetViewObj> view = PFXInteractiveImageWidgetViewObj::make();
    // Scale 1 and offset (0, 0) are the values the view keeps when its attributes are absent or
    // unreadable; the callouts share the same parser.
    double scale = 1;
    GFPoint offset{0, 0};
    PFXInteractiveImageWidgetCalloutType::readScaleTranslation_translation_stackEntry(&scale, &offset, entry);
    view->setScale(scale);
    view->setTranslation(offset);
    if (const char* canvas = entry->xmlValueForAttribute("data-canvas-geometry"))
        view->setCanvasGeometry(PFXGeometryFromAffineGeometryString(canvas));
    std::vector<PFXInteractiveImageWidgetViewObj::Child> children;
    for (const auto& child : media->childResults()) children.emplace_back(child.second, orderOf(media, child.second.get()));
    view->setChildren(std::move(children));
    const PFSPropertySet* properties = PFXDrawable::propertiesOf(media);
    Ref<RVSPropertyMap> map = RVSPropertyMap::make();
    Ref<RVDStroke> stroke = PFXGraphicStyle::mapStrokeFromStyleProperties_contentState(properties, state);
    // The shared empty stroke counts as no stroke, so kStroke stays unset in the map instead of
    // holding an empty value.
    if (stroke && stroke != RVDStroke::emptyStroke()) map->setObject_forProperty(OBValue(stroke), kStroke);
    PFXGraphicStyle::mapFillFromStyleProperties_contentState(properties, state).writeToPropertyMap(map.get(), kFill);
    view->setStyle(PFXDrawable::newStyle<RVWPShapeStyle>(state, map.get()));
    media->setResult(view);
}

void PFXInteractiveImageWidgetViewType::obRegister(OBRegistry& r) {
    r.def<PFXInteractiveImageWidgetViewType, PFXElementReader>("PFXInteractiveImageWidgetViewType").factory([] {
        return Ref<OBObject>(make());
    });
}
