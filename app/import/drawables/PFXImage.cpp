/*
 * Makes an image info from an HTML or SVG image element. The start step stores the kind of element
 * and its reference; the end step loads the data, settles bounds and geometry, and then adds
 * style, mask and descriptions before handing over the result. Bounds come first because the
 * geometry is derived from them and the mask is scaled by the ratio of the two. The stroke,
 * shadow, reflection and opacity mapping is a separate function that is also registered by name.
 */
#include "app/import/drawables/PFXImage.h"

#include "app/import/reader/PFXHtmlEntryMediaState.h"
#include "app/import/reader/PFXHtmlStackEntry.h"
#include "app/import/styles/PFXDrawablePlacement.h"
#include "app/import/styles/PFXGraphicStyle.h"
#include "app/import/styles/PFXImageResolution.h"
#include "app/textbook/model/HXImageInfo.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/infos/RVDBezierPath.h"
#include "platform/frameworks/rvreading/infos/RVDMaskInfo.h"
#include "platform/frameworks/rvreading/styles/RVSPropertyMap.h"
#include "platform/frameworks/rvreading/values/RVDBezierPathSource.h"
#include "platform/frameworks/rvreading/values/RVDMediaStyle.h"
#include "platform/frameworks/rvreading/values/RVDReflection.h"
#include "platform/frameworks/rvreading/values/RVDShadow.h"
#include "platform/frameworks/rvreading/styles/RVDStroke.h"

#include <libxml/xmlstring.h>

#include <cmath>

OB_REGISTERS(PFXImage);

namespace {

// One zero side is enough, since such a rectangle can neither show an image nor serve as a divisor
// for the mask's scale.
bool isZeroArea(GFRect r) { return r.size.width == 0 || r.size.height == 0; }

// The id a `clip-path` names: "url(#id)" gives "id".
std::string clipPathId(const std::string& value) {
    if (value.size() < 6) return {};
    // Cuts five characters in front and one behind: the eight characters of "url(#id)" leave two,
    // "id". If text stands before the hash, as in "url(doc#id)", the cut leaves "oc#id" and the
    // search for the hash below still finds "id".
    std::string inner = value.substr(5, value.size() - 6);
    const size_t hash = inner.find('#');
    return hash == std::string::npos ? inner : inner.substr(hash + 1);
}

}  // namespace

bool PFXImage::mapStartElementWithState(PFXXmlStreamReaderState* state) {
    PFXHtmlStackEntry* entry = currentEntry(state);
    if (!entry) return false;
    mIsHtmlImage = xmlStrEqual(entry->xmlElementName(), BAD_CAST "img");
    // A missing attribute becomes an empty reference; the element goes on being read and the
    // reference is resolved at its end.
    mImageRelHref = entry->valueForAttribute(mIsHtmlImage ? "src" : "href").value_or("");
    return PFXDrawable::mapStartElementWithState(state);
}

void PFXImage::mapEndElementWithState(PFXXmlStreamReaderState* state) {
    mapEndElementWithState_forceBoundsComputation(state, false);
}

// With force set, an element other than img also gets computed bounds when its own have no area;
// otherwise that is done for img alone.
void PFXImage::mapEndElementWithState_forceBoundsComputation(PFXXmlStreamReaderState* streamState, bool force) {
    auto* state = dynamic_cast<PFXHtmlReaderState*>(streamState);
    PFXHtmlStackEntry* entry = currentEntry(state);
    PFXHtmlEntryMediaState* media = currentMediaState(state);
    if (!entry || !media || !mPlacement) return;

    Ref<RVPData> data;
    if (std::optional<std::string> path = packagePathOfReference(state, mImageRelHref, "Image")) {
        data = state->imageDataForUri("/" + *path);
        // A failed read is logged and does not end the work: the image info is still made, with
        // null data.
        if (!data) importLog()->error("Image '%s' not read: missing or outside the package", *path);
    }

    if ((mIsHtmlImage || force) && isZeroArea(mPlacement->bounds())) {
        // The 100 by 100 default survives only inside a widget, where the data's own size is not
        // consulted. There both attributes must be present and not zero: width 200 without a
        // height still gives 100 by 100. Elsewhere the size comes from the image data, or is 0 by
        // 0 when that cannot be had.
        GFRect bounds{{0, 0}, {100, 100}};
        if (state->isInsideWidget()) {
            std::optional<double> width = numberAttribute(entry, "width"), height = numberAttribute(entry, "height");
            if (width && height && *width != 0 && *height != 0) bounds.size = {*width, *height};
        } else {
            std::optional<PFXImageResolution> natural = data ? PFXImageResolution::ofData(data->data()) : std::nullopt;
            bounds.size = natural ? GFSize{double(natural->width), double(natural->height)} : GFSize{0, 0};
        }
        mPlacement->setBounds(bounds);
        // The geometry has to be renewed along with the bounds, as it is read from the placement
        // just below and would otherwise still describe the old area.
        mPlacement->setInfoGeometry(PFXDrawablePlacement::affineGeometryWithAffineTransform_appliedToBounds(
            mPlacement->affineTransform(), bounds));
    }
    Ref<RVDInfoGeometry> geometry = mPlacement->infoGeometry() ? mPlacement->infoGeometry() : RVDInfoGeometry::make();

    Ref<RVSPropertyMap> map = RVSPropertyMap::make();
    // Style properties are first gathered in a map, from which the media style is then made.
    mapPropertySet_to_readerState(propertiesOf(media), map.get(), state);
    Ref<HXImageInfo> image = HXImageInfo::makeWithContext_geometry_imageData(state->rvpContext(), geometry, data);
    image->setMediaStyle(newStyle<RVDMediaStyle>(state, map.get()));
    if (Ref<RVDMaskInfo> mask = maskFromClipPath(state, entry, geometry.get())) image->setMaskInfo(mask);

    if (mIsHtmlImage) {
        const std::string alt = entry->valueForAttribute("alt").value_or("");
        const std::string container = objectTitleAbove(entry);
        // Empty texts are left out, so a description is set only where there is something to say.
        if (!alt.empty()) image->setAccessibilityDescription_forKey(alt, "alternateText");
        if (!container.empty()) image->setAccessibilityDescription_forKey(container, "container");
    }
    media->setResult(image);
    PFXDrawable::mapEndElementWithState(state);
}

Ref<RVDMaskInfo> PFXImage::maskFromClipPath(PFXHtmlReaderState* state, const PFXHtmlStackEntry* entry,
                                            RVDInfoGeometry* geometry) const {
    std::optional<std::string> value = entry->valueForAttribute("clip-path");
    const std::string id = value ? clipPathId(*value) : std::string();
    // An absent attribute, a value shorter than six characters and "url(#)" all end up here as an
    // empty id, meaning no mask.
    if (id.empty()) return nullptr;
    auto found = state->svgDefinitionCache().find(id);
    // An unknown id and a definition that is not a path are treated alike: the image is shown
    // without a mask.
    auto* path = found == state->svgDefinitionCache().end() ? nullptr : dynamic_cast<RVDBezierPath*>(found->second.get());
    const GFRect bounds = mPlacement->bounds();
    // Both sides of the bounds are divisors in the scale below, so neither may be zero.
    if (!path || isZeroArea(bounds)) return nullptr;
    // The path is in the units of the bounds and the mask in those of the geometry. With bounds of
    // 100 by 50 and a geometry of 200 by 100 the scale is 2, and a path box at 10,5 sized 20 by 10
    // becomes one at 20,10 sized 40 by 20.
    const GFAffineTransform scale = GFAffineTransformMakeScale(geometry->size().width / bounds.size.width,
                                                               geometry->size().height / bounds.size.height);
    Ref<RVDBezierPath> scaled = path->pathByApplyingTransform(scale);
    const GFRect box = scaled->bounds();
    // The path is shifted to start at 0,0 because the mask's geometry carries the offset; leaving
    // it in the path as well would count it twice.
    scaled = scaled->pathByApplyingTransform(GFAffineTransformMakeTranslation(-box.origin.x, -box.origin.y));
    return RVDMaskInfo::makeWithContext_geometry_pathSource(
        state->rvpContext(), RVDInfoGeometry::makeWithPosition_size_angle(box.origin, box.size),
        RVDBezierPathSource::pathSourceWithBezierPath(scaled.get()));
}

void PFXImage::mapPropertySet_to_readerState(const PFSPropertySet* set, RVSPropertyMap* map, PFXHtmlReaderState* state) {
    if (!set || !map) return;
    using G = PFXGraphicStyle;
    // Stroke and shadow are stored whatever the mapping returns, while reflection and opacity get
    // an entry only when the properties supply one.
    map->setObject_forProperty(OBValue(Ref<OBObject>(G::mapStrokeFromStyleProperties_contentState(set, state))), 517);
    map->setObject_forProperty(OBValue(Ref<OBObject>(G::mapShadowFromStyleProperties_contentState(set, state))), 520);
    if (Ref<RVDReflection> reflection = G::mapReflectionFromStyleProperties(set))
        map->setObject_forProperty(OBValue(Ref<OBObject>(reflection)), 519);
    if (!G::mapOpacityFromStyleProperties(set).empty())
        map->setFloatValue_forProperty(G::opacityFromStyleProperties(set), 518);
}

void PFXImage::obRegister(OBRegistry& r) {
    r.def<PFXImage, PFXDrawable>("PFXImage")
        .ivar("mIsHtmlImage", &PFXImage::mIsHtmlImage)
        .ivar("mImageRelHref", &PFXImage::mImageRelHref)
        .classMethod("mapPropertySet:to:readerState:", &PFXImage::mapPropertySet_to_readerState)
        .factory([] { return Ref<OBObject>(make()); });
}
