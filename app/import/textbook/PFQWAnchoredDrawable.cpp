#include "app/import/textbook/PFQWAnchoredDrawable.h"

#include "app/import/styles/PFXFrameStyle.h"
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

#include <limits>

OB_REGISTERS(PFQWAnchoredDrawable);

namespace {

OBObject* stageOfClassNamed(OBObject* widgetInfo, const char* name) {
    OBClass* cls = obClassNamed(name);
    if (!widgetInfo || !cls) return nullptr;
    for (const char* selector : {"stageDrawable", "expandedStageDrawable"}) {
        const OBSel sel = obSel(selector);
        if (!obRespondsToSelector(widgetInfo, sel)) continue;
        Ref<OBObject> stage = obSend<Ref<OBObject>>(widgetInfo, sel);
        if (stage && obIsKindOfClass(stage.get(), cls)) return stage.get();
    }
    return nullptr;
}

}  // namespace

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

void PFQWAnchoredDrawable::mapEndElementWithState(PFXXmlStreamReaderState* state) {
    PFXFallthroughReader::mapEndElementWithState(state);
    auto* content = dynamic_cast<PFQWContentState*>(state);
    auto* entry = content ? dynamic_cast<PFQWStackEntry*>(content->currentHtmlStackEntry()) : nullptr;
    if (entry) buildGutterInfo(entry, content);
}

void PFQWAnchoredDrawable::buildGutterInfo(PFQWStackEntry* entry, PFQWContentState* state) const {
    PFQWEntryOrientationState* flow = entry->flowState();
    PFQWEntryOrientationState* paginated = entry->paginatedState();
    if (!flow || !paginated || flow->childResultCount() != 1 || paginated->childResultCount() != 2) return;
    auto* description = dynamic_cast<PFQWGutterDescription*>(flow->childResultAtIndex(0));
    auto* shown = dynamic_cast<RVDInfo*>(paginated->childResultAtIndex(0));
    if (!description || !description->geometry || !description->image || !description->paragraphStyle || !shown) return;
    HXModelContentNodeBody* flowBody = state->flowState()->contentNodeBody();
    Ref<HXWGutterDrawableStorage> storage = flowBody ? flowBody->gutterDrawableStorage() : nullptr;
    if (!storage) return;

    const RVDInfoGeometry& geometry = *description->geometry;
    Ref<HXWGutterInfo> gutter = HXWGutterInfo::makeWithContext(state->rvpContext());
    gutter->setGeometry(description->geometry);
    if (description->gutterOrder) gutter->setGutterOrder(uint64_t(*description->gutterOrder));
    gutter->setAssociatedInfo(Ref<RVDInfo>(shown));
    state->addGutterInfo(gutter);

    // The stage: the image, centred on the gutter when it is narrower than the gutter inside the padding.
    const double padding = PFXFrameStyle::mapContentPaddingFromStyleProperties_contentState(description->properties.get(), state);
    RVDImageInfo& image = *description->image;
    const GFSize imageSize = image.geometry() ? image.geometry()->size() : GFSize{};
    const GFFloat gutterWidth = geometry.size().width;
    const GFFloat x = imageSize.width < gutterWidth - 2 * padding
                          ? RVDFloorForMainScreen(GFFloat((gutterWidth - imageSize.width) * 0.5))
                          : GFFloat(padding);
    image.setGeometry(RVDInfoGeometry::makeWithPosition_size_angle({x, GFFloat(padding)}, imageSize,
                                                                  image.geometry() ? image.geometry()->angle() : 0));
    gutter->setStageInfo(description->image);
    gutter->setExpandedDrawableToPresent(Ref<RVDInfo>(shown));

    // Beside the character the anchor names; without one, after every other gutter item.
    uint64_t characterIndex = PFXHtmlDocMediaState::kNotFound;
    if (std::optional<std::string> anchor = entry->valueForAttribute("data-anchor-ref"))
        characterIndex = state->flowState()->characterPositionForDrawableAnchorId(*anchor);
    if (characterIndex == PFXHtmlDocMediaState::kNotFound)
        gutter->setGutterOrder(uint64_t(std::numeric_limits<int64_t>::max()));
    if (description->gutterOrder) storage->setShouldUseGutterOrder(true);
    Ref<HXWGutterObjectPositioning> positioning = HXWGutterObjectPositioning::makeWithContext(state->rvpContext());
    positioning->setOffset({geometry.position().x, geometry.position().y});
    positioning->setBodyCharIndex(characterIndex);
    storage->addDrawable_positioning_insertContext(gutter, positioning, nullptr);
}

void PFQWAnchoredDrawable::obRegister(OBRegistry& r) {
    r.def<PFQWAnchoredDrawable, PFXFallthroughReader>("PFQWAnchoredDrawable")
        .factory([] { return Ref<OBObject>(make()); })
        .property("gutterTitleStorage", &PFQWAnchoredDrawable::gutterTitleStorage,
                  &PFQWAnchoredDrawable::setGutterTitleStorage)
        .classMethod("movieInfoForDrawableWidgetInfo:", &PFQWAnchoredDrawable::movieInfoForDrawableWidgetInfo)
        .classMethod("sceneInfoForDrawableWidgetInfo:", &PFQWAnchoredDrawable::sceneInfoForDrawableWidgetInfo)
        .ivar("mGutterTitleStorage", &PFQWAnchoredDrawable::mGutterTitleStorage);
}
