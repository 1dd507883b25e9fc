/*
 * Sorts the drawables read inside a widget element into the roles the widget is built from: title,
 * caption, background, stage, stage thumbnail and fallback image.
 * widgetPlacementWithDrawablePlacement_readerState runs the steps: it reads the flags, takes the
 * child results, makes a default background if one is wanted, and finishes the stage. The order
 * matters, because the flags decide what enters _orderedChildDrawables and finishStage needs the
 * complete stage, thumbnail and fallback. The background's look comes from the element's style
 * properties, laid over a base style of the document's stylesheet.
 */
#include "app/import/widgets/PFXWidgetPlacement.h"

#include "app/import/drawables/PFXDrawable.h"
#include "app/import/drawables/PFXGeometryParsers.h"
#include "app/import/reader/PFXHtmlEntryMediaState.h"
#include "app/import/reader/PFXHtmlReaderState.h"
#include "app/import/reader/PFXHtmlStackEntry.h"
#include "app/import/reader/PFXString.h"
#include "app/import/styles/PFXDrawablePlacement.h"
#include "platform/frameworks/rvreading/values/RVDFill.h"
#include "app/import/styles/PFXGraphicStyle.h"
#include "app/import/textbook/PFQWAnchoredDrawable.h"
#include "app/import/widgets/PFXWidget.h"
#include "app/textbook/widgets/HXWWidgetBackgroundInfo.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/infos/RVDExteriorTextWrap.h"
#include "platform/frameworks/rvreading/infos/RVDGroupInfo.h"
#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"
#include "platform/frameworks/rvreading/infos/RVDMaskInfo.h"
#include "platform/frameworks/rvreading/infos/RVWPShapeInfo.h"
#include "platform/frameworks/rvreading/styles/RVDShapeStyle.h"
#include "platform/frameworks/rvreading/styles/RVDStroke.h"
#include "platform/frameworks/rvreading/styles/RVSPropertyMap.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/values/RVDScalarPathSource.h"
#include "platform/frameworks/rvreading/values/RVDShadow.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

OB_REGISTERS(PFXWidgetPlacement);

namespace {

// Keys under which the background's style overrides are put in the property map.
constexpr int32_t kFill = 516, kStroke = 517, kOpacity = 518, kShadow = 520;
// Packages before this format version end a widget with its fallback image (as single precision stores 1.01).
constexpr double kFallbackLastVersion = 1.0099999904632568;

// A missing attribute and an empty one both come back as an empty view; hasAttribute tells them
// apart.
std::string_view attributeOf(const PFXHtmlEntryMediaState* media, const OBObject* result, const char* name) {
    PFXString* value = media->xmlAttributeValueForResult(result, name);
    return value ? std::string_view(value->nsString()) : std::string_view();
}

bool hasAttribute(const PFXHtmlEntryMediaState* media, const OBObject* result, const char* name) {
    return media->xmlAttributeValueForResult(result, name) != nullptr;
}

template <class T>
Ref<T> as(OBObject* object) {
    // A null object or one of another class gives null, so a child of an unexpected class leaves
    // its role empty.
    return Ref<T>(dynamic_cast<T*>(object));
}

// The geometry re-expressed in the coordinates of `frame`'s geometry (its position the origin, its turn undone).
Ref<RVDInfoGeometry> relativeTo(const RVDInfoGeometry* geometry, const RVDInfoGeometry* frame) {
    // A missing geometry becomes a default one and a missing frame leaves the values as they are;
    // either way the caller gets a geometry made here, not the argument itself.
    if (!geometry) return RVDInfoGeometry::make();
    if (!frame) return RVDInfoGeometry::makeWithPosition_size_angle(geometry->position(), geometry->size(), geometry->angle());
    const double dx = geometry->position().x - frame->position().x, dy = geometry->position().y - frame->position().y;
    // Angles are in degrees, and the offset is turned back by the frame's angle. For a frame at
    // (100, 50) turned 90 and a geometry at (100, 80) turned 90, the offset (0, 30) becomes (30,
    // 0) and the angle becomes 0. The size is not changed.
    const double turn = -frame->angle() * M_PI / 180;
    const GFPoint position{GFFloat(dx * std::cos(turn) - dy * std::sin(turn)), GFFloat(dx * std::sin(turn) + dy * std::cos(turn))};
    return RVDInfoGeometry::makeWithPosition_size_angle(position, geometry->size(), geometry->angle() - frame->angle());
}

}  // namespace

PFXWidgetPlacement::~PFXWidgetPlacement() = default;

Ref<PFXWidgetPlacement> PFXWidgetPlacement::makeWithInfoGeometry(Ref<RVDInfoGeometry> geometry) {
    Ref<PFXWidgetPlacement> placement = adopt(new PFXWidgetPlacement());
    placement->_infoGeometry = std::move(geometry);
    return placement;
}

// These setters replace the field alone. _orderedChildDrawables is not touched, so a background
// set here has order -1 unless it was listed already.
void PFXWidgetPlacement::setBackgroundShape(Ref<HXWWidgetBackgroundInfo> shape) { _backgroundShape = std::move(shape); }
void PFXWidgetPlacement::setFallbackImage(Ref<RVDImageInfo> image) { _fallbackImage = std::move(image); }
void PFXWidgetPlacement::setExteriorTextWrap(Ref<RVDExteriorTextWrap> wrap) { _exteriorTextWrap = std::move(wrap); }

// Finds the child by identity, so an equal copy does not match. The result is its index in
// _orderedChildDrawables, or -1 for null and for a drawable not listed, such as a first stage
// drawable that has moved into a group.
int64_t PFXWidgetPlacement::orderOfChild(const RVDInfo* info) const {
    if (!info) return -1;
    auto found = std::find_if(_orderedChildDrawables.begin(), _orderedChildDrawables.end(),
                              [&](const Ref<RVDInfo>& child) { return child.get() == info; });
    return found == _orderedChildDrawables.end() ? -1 : int64_t(found - _orderedChildDrawables.begin());
}

void PFXWidgetPlacement::addStageContent(const Ref<RVDDrawableInfo>& drawable, PFXHtmlReaderState* state) {
    if (!_stageDrawable) {
        // A lone stage drawable is the stage itself, with no group around it and its geometry
        // unchanged.
        _stageDrawable = drawable;
        if (!_expandedOnly) _orderedChildDrawables.push_back(drawable);
        return;
    }
    if (!_grouped) {
        // A second stage drawable: the stage becomes a group in the first one's place, holding both.
        Ref<RVDInfo> first = _stageDrawable;
        RVDInfoGeometry* at = first->geometry();
        // The group gets its own copy of the first drawable's geometry, because that drawable is
        // given a relative one below.
        Ref<RVDGroupInfo> group = RVDGroupInfo::makeWithContext_geometry(
            state->rvpContext(), at ? RVDInfoGeometry::makeWithPosition_size_angle(at->position(), at->size(), at->angle())
                                    : RVDInfoGeometry::make());
        // Taken out of the list so that the first drawable is not placed both by itself and as
        // part of the group.
        std::erase_if(_orderedChildDrawables, [&](const Ref<RVDInfo>& child) { return child.get() == first.get(); });
        _stageDrawable = group;
        _orderedChildDrawables.push_back(group);
        _grouped = true;
        // The group has the same geometry, so the first drawable ends up at (0, 0) with angle 0.
        // The group's geometry must be set before this, since it is the frame.
        first->setGeometry(relativeTo(first->geometry(), group->geometry()));
        if (auto* drawn = dynamic_cast<RVDDrawableInfo*>(first.get())) group->addChildInfo(Ref<RVDDrawableInfo>(drawn));
    }
    // The cast rests on _grouped, which is set where the stage becomes a group. finishStage may
    // put the thumbnail in _stageDrawable, so no stage content may be added after it.
    auto* group = static_cast<RVDGroupInfo*>(_stageDrawable.get());
    // For an unturned group at (20, 30), a drawable at (50, 70) is moved to (30, 40), which keeps
    // it in the same spot on the page.
    drawable->setGeometry(relativeTo(drawable->geometry(), group->geometry()));
    group->addChildInfo(drawable);
}

void PFXWidgetPlacement::takeChildResults(PFXHtmlReaderState* state, bool holdLastBack) {
    PFXHtmlEntryMediaState* media = PFXDrawable::currentMediaState(state);
    const auto& results = media->childResults();
    // With three results and holdLastBack, the loop takes two and the third becomes the fallback
    // after it. The empty check keeps the unsigned subtraction from wrapping.
    const size_t count = holdLastBack && !results.empty() ? results.size() - 1 : results.size();
    for (size_t i = 0; i < count; ++i) {
        const Ref<OBObject>& result = results[i].second;
        auto* drawable = dynamic_cast<RVDDrawableInfo*>(result.get());
        if (!drawable) continue;
        const std::string_view type = attributeOf(media, drawable, "data-widget-object-type");
        if (type == "title") {
            // The drawable is listed even when it is not a RVWPShapeInfo and _titleShape stays
            // null. A second title replaces the field, while both remain in the list. Captions
            // work the same way.
            _titleShape = as<RVWPShapeInfo>(drawable);
            _orderedChildDrawables.emplace_back(drawable);
        } else if (type == "caption") {
            _captionShape = as<RVWPShapeInfo>(drawable);
            _orderedChildDrawables.emplace_back(drawable);
        } else if (type == "background") {
            _backgroundShape = as<HXWWidgetBackgroundInfo>(drawable);
            auto* shape = dynamic_cast<RVDShapeInfo*>(drawable);
            // A plain shape is rebuilt as a widget background from its geometry, style and path. A
            // drawable that is no shape leaves the field null, so a default background can still
            // be made later.
            if (!_backgroundShape && shape)
                _backgroundShape = HXWWidgetBackgroundInfo::makeWithContext_geometry_style_pathSource(
                    state->rvpContext(), Ref<RVDInfoGeometry>(shape->geometry()), Ref<RVDShapeStyle>(shape->shapeStyle()),
                    Ref<RVDPathSource>(shape->pathSource()));
            // The field is set whether or not backgrounds are enabled, but the list takes the
            // background just when they are.
            if (_useBackgroundShape && _backgroundShape) _orderedChildDrawables.emplace_back(_backgroundShape);
        } else if (type == "stage-thumb") {
            _stageThumb = Ref<RVDInfo>(drawable);
            _orderedChildDrawables.emplace_back(drawable);
        } else if (hasAttribute(media, drawable, "data-widget-object-type")) {
            // `type` is empty both for a missing attribute and for an empty one, so presence is
            // asked separately. Unknown and empty values stop here; children without the attribute
            // go on to be a preview or stage content.
            continue;  // a part of the widget this placement does not place
        } else if (attributeOf(media, drawable, "data-preview") == "yes") {
            // The fallback image stays out of _orderedChildDrawables, so orderOfChild gives -1 for
            // it.
            _fallbackImage = as<RVDImageInfo>(drawable);
        } else {
            addStageContent(Ref<RVDDrawableInfo>(drawable), state);
        }
    }
    // This replaces an image marked as a preview in the loop. If the last result is not an image,
    // the fallback ends up null.
    if (holdLastBack && !results.empty()) _fallbackImage = as<RVDImageInfo>(results.back().second.get());
}

void PFXWidgetPlacement::finishStage(PFXHtmlReaderState* state) {
    if (_expandedOnly) {
        // Saved before the thumbnail can take over _stageDrawable, so the full stage is still at
        // hand. Without a thumbnail both fields hold the same drawable.
        _expandedStageDrawable = _stageDrawable;
        // Gives the stage a geometry object of its own with the same values.
        if (RVDInfoGeometry* own = _stageDrawable ? _stageDrawable->geometry() : nullptr)
            _stageDrawable->setGeometry(RVDInfoGeometry::makeWithPosition_size_angle(own->position(), own->size(), own->angle()));
        if (_stageThumb) _stageDrawable = _stageThumb;
    } else if (_fallbackImage) {
        // The mask cuts the fallback image down to the stage, in the image's own coordinates. With
        // an unturned image at (10, 10) and a stage at (30, 40) sized 200 by 100, the mask lies at
        // (20, 30) with that same size. The corner scalar of 0 leaves the corners square.
        Ref<RVDInfoGeometry> mask = relativeTo(_stageGeometry.get(), _fallbackImage->geometry());
        const GFSize size = mask->size();
        _fallbackImage->setMaskInfo(RVDMaskInfo::makeWithContext_geometry_pathSource(
            state->rvpContext(), mask,
            RVDScalarPathSource::pathSourceWithType_scalar_naturalSize(RVDScalarPathSource::RVDScalarPathSourceRoundedRectangle, 0,
                                                                       size)));
    }
    if (_fallbackImage) _fallbackImage->setExteriorTextWrap(RVDExteriorTextWrap::make());
}

Ref<PFXWidgetPlacement> PFXWidgetPlacement::widgetPlacementWithDrawablePlacement_readerState(PFXDrawablePlacement* drawable,
                                                                                            PFXHtmlReaderState* state) {
    PFXHtmlStackEntry* entry = PFXDrawable::currentEntry(state);
    // takeChildResults uses the media state without checking it, so this test has to come first.
    if (!drawable || !entry || !PFXDrawable::currentMediaState(state)) return nullptr;
    Ref<PFXWidgetPlacement> placement = makeWithInfoGeometry(drawable->infoGeometry());
    if (const char* stage = entry->xmlValueForAttribute("data-stage-geometry"))
        placement->_stageGeometry = PFXGeometryFromAffineGeometryString(stage);
    placement->_exteriorTextWrap = drawable->exteriorTextWrap();
    // Both flags are read before the children are taken, because addStageContent and the
    // background case use them to decide what is listed.
    placement->_expandedOnly = PFXWidget::isWidgetExpandedOnly(state);
    placement->_useBackgroundShape = entry->valueForAttribute("data-background-enabled") == "yes";
    // A version of 1.0 holds the last child back. Version 1.01 does not, even when stored in
    // single precision, because it then equals the constant and the comparison is strict.
    const bool holdLastBack = state->orivanePubVersion() < kFallbackLastVersion;
    placement->takeChildResults(state, holdLastBack);
    placement->_contentLayout = entry->valueForAttribute("data-content-layout").value_or("");
    if (placement->_useBackgroundShape) {
        // A background found among the children wins; the default is made when there was none that
        // could be used.
        if (!placement->_backgroundShape) {
            placement->_backgroundShape = mapDefaultBackgroundShapeWithPlacement_readerState(drawable, state);
            // Goes to the front of the list, ahead of the children already there, so their orders
            // rise by one: a title at 0 moves to 1.
            if (placement->_backgroundShape)
                placement->_orderedChildDrawables.insert(placement->_orderedChildDrawables.begin(), placement->_backgroundShape);
        }
        if (placement->_backgroundShape) placement->_backgroundShape->setExteriorTextWrap(drawable->exteriorTextWrap());
    }
    placement->finishStage(state);
    // Without a number in the attribute, the field keeps its initial value.
    if (std::optional<double> padding = PFXDrawable::numberAttribute(entry, "data-content-padding")) placement->_contentPadding = *padding;
    return placement;
}

Ref<HXWWidgetBackgroundInfo> PFXWidgetPlacement::mapDefaultBackgroundShapeWithPlacement_readerState(PFXDrawablePlacement* drawable,
                                                                                                   PFXHtmlReaderState* state) {
    PFXHtmlStackEntry* entry = PFXDrawable::currentEntry(state);
    if (!entry) return nullptr;
    // The 8 stands in for a missing number; an explicit 0 is kept.
    const double radius = PFXDrawable::numberAttribute(entry, "data-corner-radius").value_or(8);
    Ref<RVDShapeStyle> style = mapBackgroundShapeStyleWithStackEntry_readerState(entry, state);
    // The background takes the widget's size but sits at the origin unturned, as its coordinates
    // are the widget's own: a widget at (40, 60) sized 300 by 200 gets one at (0, 0) sized 300 by
    // 200. Without a geometry the size is zero.
    const GFSize size = drawable && drawable->infoGeometry() ? drawable->infoGeometry()->size() : GFSize{};
    return HXWWidgetBackgroundInfo::makeWithContext_geometry_style_pathSource(
        state->rvpContext(), RVDInfoGeometry::makeWithPosition_size_angle({}, size), style,
        RVDScalarPathSource::pathSourceWithType_scalar_naturalSize(RVDScalarPathSource::RVDScalarPathSourceRoundedRectangle, radius,
                                                                   size));
}

Ref<RVDShapeStyle> PFXWidgetPlacement::mapBackgroundShapeStyleWithStackEntry_readerState(PFXHtmlStackEntry* entry,
                                                                                       PFXHtmlReaderState* state) {
    PFXHtmlDocMediaState* document = state ? state->currentHtmlDocMediaState() : nullptr;
    RVSStylesheet* sheet = document ? document->stylesheet() : nullptr;
    // With no stylesheet there is no base to vary, so the style is null and the default background
    // is made with that null style.
    if (!sheet || !entry) return nullptr;
    PFXHtmlEntryMediaState* media = entry->currentEntryMediaState();
    const PFSPropertySet* properties = PFXDrawable::propertiesOf(media);
    Ref<RVSPropertyMap> map = RVSPropertyMap::make();
    Ref<RVDStroke> stroke = PFXGraphicStyle::mapStrokeFromStyleProperties_contentState(properties, state);
    // An empty stroke is not written, which leaves the map without a stroke override. The shadow
    // below is treated alike when it is not enabled.
    if (stroke && stroke != RVDStroke::emptyStroke()) map->setObject_forProperty(OBValue(stroke), kStroke);
    const std::string opacity = PFXGraphicStyle::mapOpacityFromStyleProperties(properties);
    if (!opacity.empty()) {
        const double value = std::strtod(opacity.c_str(), nullptr);
        // The finite check comes before the clamp, which would turn infinity into 1 and let a NaN
        // through. Finite values are brought into range: 1.5 becomes 1 and -0.2 becomes 0.
        if (std::isfinite(value)) map->setObject_forProperty(OBValue(float(std::clamp(value, 0.0, 1.0))), kOpacity);
    }
    Ref<RVDShadow> shadow = PFXGraphicStyle::mapShadowFromStyleProperties_contentState(properties, state);
    if (shadow && shadow->isEnabled()) map->setObject_forProperty(OBValue(shadow), kShadow);
    PFXGraphicStyle::mapFillFromStyleProperties_contentState(properties, state).writeToPropertyMap(map.get(), kFill);
    Ref<RVSStyle> base = PFQWAnchoredDrawable::widgetBackgroundStyle(sheet);
    // The overrides are laid over the shared base as a variation. A result that is no shape style
    // gives null.
    return Ref<RVDShapeStyle>(dynamic_cast<RVDShapeStyle*>(sheet->variationOfStyle_propertyMap(base.get(), map.get()).get()));
}

// The null factory gives the registry no means to make a placement; they come from
// makeWithInfoGeometry.
void PFXWidgetPlacement::obRegister(OBRegistry& r) {
    r.def<PFXWidgetPlacement, OBObject>("PFXWidgetPlacement")
        .ivar("_orderedChildDrawables", &PFXWidgetPlacement::_orderedChildDrawables)
        .ivar("_stageDrawable", &PFXWidgetPlacement::_stageDrawable)
        .ivar("_expandedStageDrawable", &PFXWidgetPlacement::_expandedStageDrawable)
        .ivar("_useBackgroundShape", &PFXWidgetPlacement::_useBackgroundShape)
        .ivar("_expandedOnly", &PFXWidgetPlacement::_expandedOnly)
        .ivar("_contentPadding", &PFXWidgetPlacement::_contentPadding)
        .exposed("hasChildrenForAdornmentInfo", &PFXWidgetPlacement::hasChildrenForAdornmentInfo)
        .exposed("useBackgroundShape", &PFXWidgetPlacement::useBackgroundShape)
        .exposed("expandedOnly", &PFXWidgetPlacement::expandedOnly)
        .exposed("contentPadding", &PFXWidgetPlacement::contentPadding)
        .factory(nullptr);
}
