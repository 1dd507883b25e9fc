/*
 * Builds a viewport info from the text of one element. The start counts the widget, points the
 * entry at a scratch storage and sets up the drawable placement. The end takes the first child's
 * result as the text, puts it in a box of canvas size and sets a viewport info around that box,
 * with a background if there is one, as the element's result. Both calls share _drawablePlacement,
 * without which the end does nothing.
 */
#include "app/import/epub/PFEIViewport.h"

#include "app/import/drawables/PFXDrawable.h"
#include "app/import/epub/PFEIReaderState.h"
#include "app/import/epub/PFEIWidget.h"
#include "app/import/widgets/PFXWidgetPlacement.h"
#include "app/textbook/widgets/viewport/HXWViewportInfo.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/infos/RVDPathSource.h"
#include "platform/frameworks/rvreading/infos/RVDShapeInfo.h"
#include "platform/frameworks/rvreading/infos/RVWPShapeInfo.h"
#include "platform/frameworks/rvreading/styles/RVDStroke.h"
#include "platform/frameworks/rvreading/styles/RVSPropertyMap.h"
#include "platform/frameworks/rvreading/styles/RVWPShapeStyle.h"

#include <cmath>
#include <cstdlib>

OB_REGISTERS(PFEIViewport);

namespace {

constexpr int32_t kStroke = 517;

// The empty stroke is stored as an override rather than left out, so that it replaces a stroke the
// base style carries.
Ref<RVSPropertyMap> withoutStroke() {
    Ref<RVSPropertyMap> map = RVSPropertyMap::make();
    map->setObject_forProperty(OBValue(Ref<OBObject>(RVDStroke::emptyStroke())), kStroke);
    return map;
}

// A canvas side from the book: finite and positive, else the default.
double sideOf(const PFXHtmlStackEntry* entry, const char* name, double fallback) {
    const double value = PFXDrawable::numberAttribute(entry, name).value_or(fallback);
    // NaN fails the first comparison and so takes the fallback too, like 0, negative numbers and
    // anything above 1e6: a width of -5 gives 180.
    return value > 0 && value <= 1e6 ? value : fallback;
}

}  // namespace

// Walks the text once from left to right, so "{300, 200}" gives 300 × 200. Spaces are skipped by
// the loops before the punctuation and by strtod before the numbers.
std::optional<GFSize> PFEIViewport::sizeFromString(const std::string& text) {
    const char* cursor = text.c_str();
    while (*cursor == ' ') ++cursor;
    // The cursor steps on before the result of the test is known, but a mismatch returns at once,
    // so text that ends here is not read beyond its terminator.
    if (*cursor++ != '{') return std::nullopt;
    char* end = nullptr;
    const double width = std::strtod(cursor, &end);
    // strtod leaves end at the cursor when it finds no number, as in "{, 200}".
    if (end == cursor) return std::nullopt;
    cursor = end;
    while (*cursor == ' ') ++cursor;
    if (*cursor++ != ',') return std::nullopt;
    const double height = std::strtod(cursor, &end);
    if (end == cursor) return std::nullopt;
    cursor = end;
    while (*cursor == ' ') ++cursor;
    // strtod also accepts "inf" and "nan" and answers infinity on overflow, hence the test for
    // finite numbers.
    if (*cursor != '}' || !std::isfinite(width) || !std::isfinite(height)) return std::nullopt;
    return GFSize{GFFloat(width), GFFloat(height)};
}

bool PFEIViewport::mapStartElementWithState(PFXXmlStreamReaderState* streamState) {
    auto* state = dynamic_cast<PFEIReaderState*>(streamState);
    PFXHtmlStackEntry* entry = state ? state->currentHtmlStackEntry() : nullptr;
    PFXHtmlEntryMediaState* media = entry ? entry->currentEntryMediaState() : nullptr;
    if (!media) return false;
    // Asked before the media state is touched, so a refused widget leaves the entry as it was.
    if (!state->countWidget()) return false;
    PFQWDocOrientationState* layout = state->orientationState();
    // Taken before the override below, so that the surrounding storage is the one remembered.
    media->setOriginalStorage(media->storage());
    // Text directly inside the element lands in this temporary context; the end reads only the
    // first child's result, so the loose text does not get into the viewport.
    Ref<RVPObjectContext> scratch = RVPObjectContext::makeTemporaryWithDocumentContext(state->rvpContext());
    Ref<RVWPStorage> loose = RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(
        scratch.get(), "", RVWPStorageKindTextBox, layout->stylesheet());
    // An empty storage still has one paragraph, index 0, which gets its level and style here.
    loose->setParagraphLevel_forParagraphIndexRange(0, {0, 1});
    if (RVSStyle* style = layout->defaultParagraphStyle())
        loose->applyObject_toParagraphIndexRange_forKind(style, {0, 1}, RVWPAttributeKindParagraphStyle);
    media->setOverriddenStorage(loose);
    _drawablePlacement = PFXDrawablePlacement::makeWithClass_drawable(state->drawablePlacementClass(), this);
    _drawablePlacement->mapStartElementWithState(state);
    _drawablePlacement->setInfoGeometry(PFEIWidget::geometryAttribute(state, "data-geometry"));
    return true;
}

// Null when the element maps to no background style; the end then sets no background shape and
// leaves the stroke alone.
Ref<RVDShapeInfo> PFEIViewport::_backgroundShapeInfoCanvasSize_readerState(GFSize size, PFXHtmlReaderState* state) {
    Ref<RVDShapeStyle> style =
        PFXWidgetPlacement::mapBackgroundShapeStyleWithStackEntry_readerState(state->currentHtmlStackEntry(), state);
    if (!style) return nullptr;
    return RVDShapeInfo::makeWithContext_geometry_style_pathSource(
        state->rvpContext(), RVDInfoGeometry::makeWithPosition_size_angle({}, size), style,
        RVDPathSource::pathSourceForShapeType_naturalSize(RVDPathSource::RVDShapeTypeRectangle, size));
}

void PFEIViewport::mapEndElementWithState(PFXXmlStreamReaderState* streamState) {
    auto* state = dynamic_cast<PFEIReaderState*>(streamState);
    PFXHtmlStackEntry* entry = state ? state->currentHtmlStackEntry() : nullptr;
    PFXHtmlEntryMediaState* media = entry ? entry->currentEntryMediaState() : nullptr;
    // The first child has to have left a text storage, as PFEITextContainer does; with anything
    // else this method sets no result.
    auto* text = media ? dynamic_cast<RVWPStorage*>(media->childResultAtIndex(0)) : nullptr;
    if (!text || !_drawablePlacement) return;
    const double padding = PFXDrawable::numberAttribute(entry, "data-content-padding").value_or(0);
    const GFSize canvas{GFFloat(sideOf(entry, "data-canvas-width", kDefaultCanvasWidth)),
                        GFFloat(sideOf(entry, "data-canvas-height", kDefaultCanvasHeight))};
    Ref<RVWPShapeStyle> boxStyle = PFXDrawable::newStyle<RVWPShapeStyle>(state, withoutStroke().get());
    Ref<RVWPShapeInfo> box = RVWPShapeInfo::makeWithContext_geometry_style_wpStorage(
        state->rvpContext(), RVDInfoGeometry::makeWithPosition_size_angle({}, canvas), boxStyle, Ref<RVWPStorage>(text));
    std::optional<std::string> sizeText = entry->valueForAttribute("data-viewport-size");
    // A missing or unreadable size falls back to the canvas size, so the viewport is then as large
    // as its canvas. With the default canvas, "{90, 100}" gives a 90 × 100 viewport onto 180 ×
    // 200.
    const GFSize size = (sizeText ? sizeFromString(*sizeText) : std::nullopt).value_or(canvas);
    Ref<RVDInfoGeometry> geometry = RVDInfoGeometry::makeWithPosition_size_angle({}, size);
    Ref<HXWViewportInfo> info = HXWViewportInfo::makeWithContext_geometry(state->rvpContext(), geometry);
    info->setCanvasSize(canvas);
    info->setContentPadding(padding);
    Ref<RVDShapeInfo> background = _backgroundShapeInfoCanvasSize_readerState(canvas, state);
    info->setBackgroundShape(background);
    info->setExteriorTextWrap(_drawablePlacement->exteriorTextWrap());
    info->setCanvasInfos({Ref<RVDDrawableInfo>(box)});
    if (RVDShapeStyle* style = background ? background->shapeStyle() : nullptr) {
        // The viewport draws the frame: the background keeps none of its own.
        info->setStroke(style->valueForProperty(kStroke).objectAs<RVDStroke>());
        // The variation overrides the stroke alone; the other properties still come from the
        // mapped style.
        Ref<RVSStyle> plain = style->makeVariationWithPropertyMap(withoutStroke().get());
        if (auto* shapeStyle = dynamic_cast<RVDShapeStyle*>(plain.get())) background->setShapeStyle(Ref<RVDShapeStyle>(shapeStyle));
        // Replaces the canvas size the helper gave the background, so that it matches the
        // viewport's frame and not the larger or smaller canvas.
        background->setGeometry(geometry);
    }
    media->setResult(info);
}

void PFEIViewport::obRegister(OBRegistry& r) {
    using C = PFEIViewport;
    r.def<C, PFXElementReader>("PFEIViewport")
        .factory([] { return Ref<OBObject>(make()); })
        .adopts("PFXDrawablePlacementVendor")
        .ivar("_drawablePlacement", &C::_drawablePlacement);
}
