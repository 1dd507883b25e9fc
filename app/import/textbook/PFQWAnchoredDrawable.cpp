/*
 * Turns an anchored drawable of a textbook into a gutter item for the flow layout. The children
 * are read by the fallthrough reader; when the element ends, their results are taken from the
 * stack entry: a gutter description from the flow and the full drawable from the paginated layout.
 * From these it builds a gutter info with a background shape, the image as its stage and the full
 * drawable to present when expanded. The item is then added to the flow body's gutter storage,
 * placed by the character its anchor names.
 */
#include "app/import/textbook/PFQWAnchoredDrawable.h"

#include "app/import/styles/PFXFrameStyle.h"
#include "app/import/styles/PFXGraphicStyle.h"
#include "app/import/textbook/PFQWContentState.h"
#include "app/import/textbook/PFQWGutterDescription.h"
#include "app/import/textbook/PFQWStackEntry.h"
#include "app/textbook/model/HXModelContentNodeBody.h"
#include "app/textbook/model/HXWGutterDrawableStorage.h"
#include "app/textbook/model/HXWGutterObjectPositioning.h"
#include "app/textbook/widgets/HXWGutterInfo.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDFloorForMainScreen.h"
#include "platform/frameworks/rvreading/infos/RVDShapeInfo.h"
#include "platform/frameworks/rvreading/styles/RVDShapeStyle.h"
#include "platform/frameworks/rvreading/styles/RVDStroke.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/values/RVDColorFill.h"
#include "platform/frameworks/rvreading/values/RVDScalarPathSource.h"
#include "platform/frameworks/rvreading/values/RVDShadow.h"
#include "platform/frameworks/rvutility/RVUColor.h"

#include <limits>

OB_REGISTERS(PFQWAnchoredDrawable);

namespace {

// The same property numbers key the base style and the book's overrides, so an override replaces
// the matching base value.
constexpr int32_t kFill = 516, kStroke = 517, kShadow = 520;

// Gives null when there is no widget, when no class of that name is registered, or when neither
// selector yields an object of that class. The class is found by name, so this code needs no
// header for it.
OBObject* stageOfClassNamed(OBObject* widgetInfo, const char* name) {
    OBClass* cls = obClassNamed(name);
    if (!widgetInfo || !cls) return nullptr;
    // The plain stage is tried first, so it wins when both are of the wanted class. A stage of
    // another class does not end the search.
    for (const char* selector : {"stageDrawable", "expandedStageDrawable"}) {
        const OBSel sel = obSel(selector);
        // Widgets need not have both stages, so each is asked about before the message is sent.
        if (!obRespondsToSelector(widgetInfo, sel)) continue;
        Ref<OBObject> stage = obSend<Ref<OBObject>>(widgetInfo, sel);
        if (stage && obIsKindOfClass(stage.get(), cls)) return stage.get();
    }
    return nullptr;
}

constexpr const char* kBackgroundStyle = "RVWWidgetBackgroundShapeStyle";

}  // namespace

// Creates the style at the first request and adds it to the sheet under its identifier, where
// later requests find it instead of making a second one.
Ref<RVSStyle> PFQWAnchoredDrawable::widgetBackgroundStyle(RVSStylesheet* sheet) {
    if (Ref<RVSStyle> style = sheet->styleWithIdentifier(kBackgroundStyle)) return style;
    Ref<RVSPropertyMap> map = RVSPropertyMap::make();
    // Colour parts run from 0 to 1. The divisor is 255.0 because 226 / 255 in whole numbers would
    // be 0, while this gives about 0.886.
    map->setObject_forProperty(
        OBValue(RVDColorFill::colorWithColor(RVUColor::colorWithRed_green_blue_alpha(226 / 255.0, 233 / 255.0, 235 / 255.0, 1).get())),
        kFill);
    map->setObject_forProperty(
        OBValue(RVDStroke::strokeWithColor_width(RVUColor::colorWithRed_green_blue_alpha(174 / 255.0, 186 / 255.0, 190 / 255.0, 1).get(), 1)),
        kStroke);
    map->setObject_forProperty(OBValue(RVDShadow::defaultDisabledShadow()), kShadow);
    Ref<RVDShapeStyle> style = RVDShapeStyle::makeWithContext_name_overridePropertyMap_isVariation(sheet->context(), kBackgroundStyle,
                                                                                                 map.get(), false);
    sheet->addStyle_withIdentifier(style.get(), kBackgroundStyle);
    return style;
}

// Makes the rounded rectangle behind the image. The description's geometry and image must not be
// null, which the caller has checked. Without a stylesheet for the current document there is no
// shape, and the gutter item goes without a background.
Ref<RVDInfo> PFQWAnchoredDrawable::backgroundShape(const PFQWGutterDescription& description, double padding,
                                                   PFQWContentState* state) {
    PFXHtmlDocMediaState* document = state->currentHtmlDocMediaState();
    RVSStylesheet* sheet = document ? document->stylesheet() : nullptr;
    if (!sheet) return nullptr;
    const PFSPropertySet* properties = description.properties.get();
    const GFFloat gutterWidth = description.geometry->size().width;
    // An image without a geometry counts as 0 by 0, which leaves a shape of just the padding.
    const GFSize image = description.image->geometry() ? description.image->geometry()->size() : GFSize{};
    const GFFloat inside = GFFloat(2 * padding) + image.width;
    // The image plus padding on both sides, but no wider than the gutter. With a gutter of 200,
    // padding 10 and an image of 100 by 80, the size is 120 by 100; an image 190 wide would need
    // 210 and is held to 200. The height has no such limit.
    const GFSize size{gutterWidth < inside ? gutterWidth : inside, GFFloat(2 * padding) + image.height};
    const double radius = PFXFrameStyle::mapRadiusFromStyleProperties_contentState(properties, state);
    // The book's stroke, shadow and fill over the sheet's background style, each only when it says one.
    Ref<RVSPropertyMap> map = RVSPropertyMap::make();
    Ref<RVDStroke> stroke = PFXGraphicStyle::mapStrokeFromStyleProperties_contentState(properties, state);
    if (stroke && stroke != RVDStroke::emptyStroke()) map->setObject_forProperty(OBValue(stroke), kStroke);
    Ref<RVDShadow> shadow = PFXGraphicStyle::mapShadowFromStyleProperties_contentState(properties, state);
    if (shadow && shadow->isEnabled()) map->setObject_forProperty(OBValue(shadow), kShadow);
    PFXGraphicStyle::mapFillFromStyleProperties_contentState(properties, state).writeToPropertyMap(map.get(), kFill);
    Ref<RVSStyle> base = widgetBackgroundStyle(sheet);
    // The overrides go into a variation and not into the base style, which later drawables on the
    // same sheet look up again.
    Ref<RVDShapeStyle> style = obCast<RVDShapeStyle>(Ref<OBObject>(sheet->variationOfStyle_propertyMap(base.get(), map.get())));
    // Centred across the gutter and flush with its top: a shape 120 wide in a gutter of 200 starts
    // at 40, and one as wide as the gutter starts at 0.
    Ref<RVDShapeInfo> shape = RVDShapeInfo::makeWithContext_geometry_style_pathSource(
        state->rvpContext(), RVDInfoGeometry::makeWithPosition_size_angle({GFFloat((gutterWidth - size.width) * 0.5), 0}, size),
        style, RVDScalarPathSource::pathSourceWithType_scalar_naturalSize(RVDScalarPathSource::RVDScalarPathSourceRoundedRectangle,
                                                                          radius, size));
    return shape;
}

// The fallthrough reader's answer is dropped and the element is taken regardless, as the gutter
// item is built at its end.
bool PFQWAnchoredDrawable::mapStartElementWithState(PFXXmlStreamReaderState* state) {
    PFXFallthroughReader::mapStartElementWithState(state);
    return true;
}

OBObject* PFQWAnchoredDrawable::movieInfoForDrawableWidgetInfo(OBObject* widgetInfo) {
    return stageOfClassNamed(widgetInfo, "HXWMovieInfo");
}

OBObject* PFQWAnchoredDrawable::sceneInfoForDrawableWidgetInfo(OBObject* widgetInfo) {
    return stageOfClassNamed(widgetInfo, "HXWSceneInfo");
}

// The generic end runs first. The current stack entry must still be this element's afterwards,
// because the children's results and the anchor attribute are read from it.
void PFQWAnchoredDrawable::mapEndElementWithState(PFXXmlStreamReaderState* state) {
    PFXFallthroughReader::mapEndElementWithState(state);
    auto* content = dynamic_cast<PFQWContentState*>(state);
    auto* entry = content ? dynamic_cast<PFQWStackEntry*>(content->currentHtmlStackEntry()) : nullptr;
    if (entry) buildGutterInfo(entry, content);
}

// Checks everything it needs before it changes anything: a return from one of the early tests
// leaves the state and the gutter storage as they were.
void PFQWAnchoredDrawable::buildGutterInfo(PFQWStackEntry* entry, PFQWContentState* state) const {
    PFQWEntryOrientationState* flow = entry->flowState();
    PFQWEntryOrientationState* paginated = entry->paginatedState();
    // The gutter part's description in the flow, the normal part's drawable on the page (the gutter part
    // gives the paginated layout nothing, its drawables being the flow's only).
    if (!flow || !paginated || flow->childResultCount() != 1 || paginated->childResultCount() == 0 ||
        paginated->childResultCount() > 2)
        return;
    auto* description = dynamic_cast<PFQWGutterDescription*>(flow->childResultAtIndex(0));
    auto* shown = dynamic_cast<RVDInfo*>(paginated->childResultAtIndex(0));
    // A description lacking its geometry, image or paragraph style is treated like none at all;
    // the code below uses the first two without asking again.
    if (!description || !description->geometry || !description->image || !description->paragraphStyle || !shown) return;
    HXModelContentNodeBody* flowBody = state->flowState()->contentNodeBody();
    Ref<HXWGutterDrawableStorage> storage = flowBody ? flowBody->gutterDrawableStorage() : nullptr;
    if (!storage) return;

    const RVDInfoGeometry& geometry = *description->geometry;
    Ref<HXWGutterInfo> gutter = HXWGutterInfo::makeWithContext(state->rvpContext());
    gutter->setGeometry(description->geometry);
    // The order is optional in the description; when absent, none is set at this point.
    if (description->gutterOrder) gutter->setGutterOrder(uint64_t(*description->gutterOrder));
    // The page's own drawable, not a copy. It is set again below as the one to present when
    // expanded.
    gutter->setAssociatedInfo(Ref<RVDInfo>(shown));
    state->addGutterInfo(gutter);

    const double padding = PFXFrameStyle::mapContentPaddingFromStyleProperties_contentState(description->properties.get(), state);
    // The padding is worked out once and used for both the background and the image, so the two
    // stay aligned.
    if (Ref<RVDInfo> background = backgroundShape(*description, padding, state)) gutter->setBackgroundShape(background);

    // The stage: the image, centred on the gutter when it is narrower than the gutter inside the padding.
    RVDImageInfo& image = *description->image;
    const GFSize imageSize = image.geometry() ? image.geometry()->size() : GFSize{};
    const GFFloat gutterWidth = geometry.size().width;
    // With a gutter of 200 and padding 10, an image 100 wide is under the 180 left and starts at
    // 50, which is 10 inside a background starting at 40. An image 185 wide is not under 180 and
    // starts at the padding, 10.
    const GFFloat x = imageSize.width < gutterWidth - 2 * padding
                          ? RVDFloorForMainScreen(GFFloat((gutterWidth - imageSize.width) * 0.5))
                          : GFFloat(padding);
    // Only the position changes: the image keeps its size and its angle, or gets angle 0 when it
    // had no geometry.
    image.setGeometry(RVDInfoGeometry::makeWithPosition_size_angle({x, GFFloat(padding)}, imageSize,
                                                                  image.geometry() ? image.geometry()->angle() : 0));
    gutter->setStageInfo(description->image);
    gutter->setExpandedDrawableToPresent(Ref<RVDInfo>(shown));

    // Beside the character the anchor names; without one, after every other gutter item.
    uint64_t characterIndex = PFXHtmlDocMediaState::kNotFound;
    // Two cases leave the index at not found: no data-anchor-ref attribute, or an id for which the
    // flow has recorded no position.
    if (std::optional<std::string> anchor = entry->valueForAttribute("data-anchor-ref"))
        characterIndex = state->flowState()->characterPositionForDrawableAnchorId(*anchor);
    if (characterIndex == PFXHtmlDocMediaState::kNotFound)
        gutter->setGutterOrder(uint64_t(std::numeric_limits<int64_t>::max()));
    // One item with an order of its own turns this on for the whole storage, and nothing here
    // turns it off again. The order given for a missing anchor does not count.
    if (description->gutterOrder) storage->setShouldUseGutterOrder(true);
    Ref<HXWGutterObjectPositioning> positioning = HXWGutterObjectPositioning::makeWithContext(state->rvpContext());
    // The offset comes from the description's geometry, while the character index says which text
    // the item stands beside. That index is stored even when it is the not-found value.
    positioning->setOffset({geometry.position().x, geometry.position().y});
    positioning->setBodyCharIndex(characterIndex);
    storage->addDrawable_positioning_insertContext(gutter, positioning, nullptr);
}

void PFQWAnchoredDrawable::obRegister(OBRegistry& r) {
    // The title storage is registered twice, as a property through its accessors and as an
    // instance variable. The two class methods are reached by selector name, so renaming them in
    // C++ leaves those names unchanged.
    r.def<PFQWAnchoredDrawable, PFXFallthroughReader>("PFQWAnchoredDrawable")
        .factory([] { return Ref<OBObject>(make()); })
        .property("gutterTitleStorage", &PFQWAnchoredDrawable::gutterTitleStorage,
                  &PFQWAnchoredDrawable::setGutterTitleStorage)
        .classMethod("movieInfoForDrawableWidgetInfo:", &PFQWAnchoredDrawable::movieInfoForDrawableWidgetInfo)
        .classMethod("sceneInfoForDrawableWidgetInfo:", &PFQWAnchoredDrawable::sceneInfoForDrawableWidgetInfo)
        .ivar("mGutterTitleStorage", &PFQWAnchoredDrawable::mGutterTitleStorage);
}
