/*
 * Builds a shape info from an SVG path or rect once its end tag is reached. The element's outline
 * gives the placement its bounds and geometry and is then moved to the shape's own coordinates;
 * CSS properties, fill and markers are collected into one property map for the style. What
 * surrounds the element decides the kind of shape: a plain one, a text shape left without storage
 * for the enclosing text box to fill, or a text shape with a new storage.
 */
#include "app/import/drawables/PFXShape.h"

#include "app/import/drawables/PFXGeometryParsers.h"
#include "app/import/drawables/PFXImage.h"
#include "app/import/reader/PFXHtmlDocMediaState.h"
#include "app/import/reader/PFXHtmlEntryMediaState.h"
#include "app/import/reader/PFXHtmlStackEntry.h"
#include "app/import/reader/QCAffineTransformUtils.h"
#include "app/import/styles/PFXGraphicStyle.h"
#include "app/textbook/model/HXWPStorage.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/infos/RVDBezierPath.h"
#include "platform/frameworks/rvreading/infos/RVDShapeInfo.h"
#include "platform/frameworks/rvreading/infos/RVWPShapeInfo.h"
#include "platform/frameworks/rvreading/styles/RVDShapeStyle.h"
#include "platform/frameworks/rvreading/styles/RVSPropertyMap.h"
#include "platform/frameworks/rvreading/styles/RVWPShapeStyle.h"
#include "platform/frameworks/rvreading/values/RVDBezierPathSource.h"
#include "platform/frameworks/rvreading/values/RVDLineEnd.h"
#include "platform/frameworks/rvreading/values/RVDFill.h"

#include <libxml/xmlstring.h>

#include <cmath>
#include <cstdlib>

OB_REGISTERS(PFXShape);

namespace {

constexpr int32_t kFill = 516, kHeadLineEnd = 521, kTailLineEnd = 522;

// Gives null for an element other than path and rect; the caller then goes on without a path
// source.
Ref<RVDBezierPath> pathOfElement(PFXHtmlReaderState* state, const PFXHtmlStackEntry* entry) {
    if (xmlStrEqual(entry->xmlElementName(), BAD_CAST "path"))
        return PFXBezierPathFromSVGPathString(entry->xmlValueForAttribute("d"));
    if (xmlStrEqual(entry->xmlElementName(), BAD_CAST "rect"))
        return PFXShape::rectanglePath(PFXDrawablePlacement::boundsWithStackEntry_readerState(entry, state),
                                       PFXDrawable::numberAttribute(entry, "rx").value_or(0),
                                       PFXDrawable::numberAttribute(entry, "ry").value_or(0));
    return nullptr;
}

enum class Kind { Plain, TextBoxOutline, OwnStorage };

// The text box test comes before the type test, so an svg inside a text box makes an outline even
// when it is typed as a title or caption.
Kind kindOfShape(PFXHtmlReaderState* state, const PFXHtmlStackEntry* entry) {
    PFXElementReader* parent = PFXDrawable::parentDrawableReader(state, entry);
    if (!PFXDrawable::isKindOfClassNamed(parent, "PFXSvg")) return Kind::Plain;
    const PFXHtmlStackEntry* svg = entry->parentHtmlStackEntry();
    if (PFXDrawable::isKindOfClassNamed(PFXDrawable::parentDrawableReader(state, svg), "PFXShapeWithText"))
        return Kind::TextBoxOutline;
    const std::string type = svg->valueForAttribute("data-widget-object-type").value_or("");
    return type == "title" || type == "caption" ? Kind::OwnStorage : Kind::Plain;
}

}  // namespace

Ref<RVDBezierPath> PFXShape::rectanglePath(GFRect rect, GFFloat rx, GFFloat ry) {
    // A product of 0 covers either radius being 0, so rx 0 with ry 5 gives square corners. An
    // infinite or NaN product also falls back to the plain rectangle, which keeps such radii out
    // of the curve points.
    if (rx * ry == 0 || !std::isfinite(rx * ry)) return RVDBezierPath::bezierPathWithRect(rect);
    // Half a side is the most a radius may take, else opposite corners would overlap: rx 80 on a
    // width of 100 becomes 50. Negative radii count by their size.
    rx = std::min(std::abs(rx), rect.size.width / 2);
    ry = std::min(std::abs(ry), rect.size.height / 2);
    // Each corner a quarter ellipse, drawn as one cubic curve.
    constexpr GFFloat k = 0.5522847498307936;
    const GFFloat x0 = rect.origin.x, y0 = rect.origin.y, x1 = x0 + rect.size.width, y1 = y0 + rect.size.height;
    Ref<RVDBezierPath> path = RVDBezierPath::make();
    // For a 100 by 50 rectangle at the origin with radii 10 and 5, the outline starts at (10, 0),
    // runs to (90, 0), then curves to (100, 5) with control points near (95.5, 0) and (100, 2.24).
    path->moveToPoint({x0 + rx, y0});
    path->lineToPoint({x1 - rx, y0});
    path->curveToPoint_controlPoint1_controlPoint2({x1, y0 + ry}, {x1 - rx + k * rx, y0}, {x1, y0 + ry - k * ry});
    path->lineToPoint({x1, y1 - ry});
    path->curveToPoint_controlPoint1_controlPoint2({x1 - rx, y1}, {x1, y1 - ry + k * ry}, {x1 - rx + k * rx, y1});
    path->lineToPoint({x0 + rx, y1});
    path->curveToPoint_controlPoint1_controlPoint2({x0, y1 - ry}, {x0 + rx - k * rx, y1}, {x0, y1 - ry + k * ry});
    path->lineToPoint({x0, y0 + ry});
    path->curveToPoint_controlPoint1_controlPoint2({x0 + rx, y0}, {x0, y0 + ry - k * ry}, {x0 + rx - k * rx, y0});
    path->closePath();
    return path;
}

void PFXShape::mapEndElementWithState(PFXXmlStreamReaderState* streamState) {
    auto* state = dynamic_cast<PFXHtmlReaderState*>(streamState);
    PFXHtmlStackEntry* entry = currentEntry(state);
    PFXHtmlEntryMediaState* media = currentMediaState(state);
    if (!entry || !media || !mPlacement) return;

    Ref<RVDBezierPath> path = pathOfElement(state, entry);
    if (path && !path->isEmpty()) {
        // A rect at (10, 20) sized 40 by 30, with no transform, keeps its position in the
        // geometry, while its path is remapped to start at (0, 0). Without the remapping the
        // offset would count twice.
        const GFRect bounds = path->bounds();
        mPlacement->setBounds(bounds);
        Ref<RVDInfoGeometry> geometry =
            PFXDrawablePlacement::affineGeometryWithAffineTransform_appliedToBounds(mPlacement->affineTransform(), bounds);
        mPlacement->setInfoGeometry(geometry);
        path = path->pathByApplyingTransform(getAffineTransformMappingRectToRect(bounds, {{0, 0}, geometry->size()}));
    }
    // With no usable path the placement's own geometry serves, or a new one, and a shape is still
    // made.
    Ref<RVDInfoGeometry> geometry = mPlacement->infoGeometry() ? mPlacement->infoGeometry() : RVDInfoGeometry::make();

    const PFSPropertySet* set = propertiesOf(media);
    Ref<RVSPropertyMap> map = RVSPropertyMap::make();
    PFXImage::mapPropertySet_to_readerState(set, map.get(), state);
    if (set) PFXGraphicStyle::mapFillFromStyleProperties_contentState(set, state).writeToPropertyMap(map.get(), kFill);
    // The start marker becomes the tail and the end marker the head.
    Ref<RVDLineEnd> tail = set ? PFXGraphicStyle::mapMarkerProperty_fromStyleProperties_contentState("marker-start", set, state) : nullptr;
    Ref<RVDLineEnd> head = set ? PFXGraphicStyle::mapMarkerProperty_fromStyleProperties_contentState("marker-end", set, state) : nullptr;
    if (tail) map->setObject_forProperty(OBValue(Ref<OBObject>(tail)), kTailLineEnd);
    if (head) map->setObject_forProperty(OBValue(Ref<OBObject>(head)), kHeadLineEnd);
    Ref<RVDPathSource> source = path ? Ref<RVDPathSource>(RVDBezierPathSource::pathSourceWithBezierPath(path.get())) : nullptr;

    const Kind kind = kindOfShape(state, entry);
    Ref<RVDShapeInfo> shape;
    if (kind == Kind::Plain) {
        shape = RVDShapeInfo::makeWithContext_geometry_style_pathSource(state->rvpContext(), geometry,
                                                                        newStyle<RVDShapeStyle>(state, map.get()), source);
    } else {
        Ref<HXWPStorage> storage;
        if (kind == Kind::OwnStorage) {
            PFXHtmlDocMediaState* document = state->currentHtmlDocMediaState();
            storage = HXWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle(
                state->rvpContext(), "", RVWPStorageKindTextBox, document ? document->stylesheet() : nullptr, nullptr);
        }
        // An outline gets a null storage here; the text box gives it the storage it has read into
        // at its own end tag.
        Ref<RVWPShapeInfo> text = RVWPShapeInfo::makeWithContext_geometry_style_wpStorage(
            state->rvpContext(), geometry, newStyle<RVWPShapeStyle>(state, map.get()), storage);
        if (source) text->setPathSource(source);
        if (storage) {
            // An element without an id borrows the svg's. The storage and the shape take their ids
            // from the same entry, so the postfix tells the two apart.
            const PFXHtmlStackEntry* owner = entry->valueForAttribute("id") ? entry : entry->parentHtmlStackEntry();
            state->setUniqueIdForInfo_withPostfix_fromStackEntry(storage, "storage", owner);
            state->setCfiPathForInfo_fromStackEntry(storage, entry);
            state->setUniqueIdForInfo_fromStackEntry(text, owner);
        }
        shape = text;
    }
    media->setResult(shape);
    PFXDrawable::mapEndElementWithState(state);
}

void PFXShape::obRegister(OBRegistry& r) {
    r.def<PFXShape, PFXDrawable>("PFXShape").factory([] { return Ref<OBObject>(make()); });
}
