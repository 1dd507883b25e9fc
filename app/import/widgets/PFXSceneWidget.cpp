/*
 * Turns a finished 3-D widget element into a scene info set inside a frame widget, and hands the
 * frame to the media state as the element's result. The work happens at the end of the element,
 * because the stage colour, the preview image and the adornment come from children that have been
 * read by then. The scene takes the stage geometry, while the frame takes the widget's own
 * geometry, title and adornment. The placement must have been created at the start of the element,
 * or nothing is built.
 */
#include "app/import/widgets/PFXSceneWidget.h"

#include "app/import/drawables/PFXGeometryParsers.h"
#include "app/import/reader/PFXHtmlEntryMediaState.h"
#include "app/import/reader/PFXHtmlStackEntry.h"
#include "app/import/widgets/PFXDrawablesWidget.h"
#include "app/import/widgets/PFXWidgetPlacement.h"
#include "app/textbook/widgets/HXWWidgetAdornmentInfo.h"
#include "app/textbook/widgets/drawables/HXWDrawablesWidgetInfo.h"
#include "app/textbook/widgets/scene/HXWSceneInfo.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"
#include "platform/frameworks/rvreading/values/RVDColorFill.h"
#include "platform/frameworks/rvutility/RVUColor.h"

OB_REGISTERS(PFXSceneWidget);

namespace {

// "data-rotation-type" as the scene's rotation constraints; none for another value.
std::optional<int32_t> rotationConstraints(const std::optional<std::string>& type) {
    // An absent attribute is an empty optional, which equals none of these strings, so it ends at
    // nullopt like an unknown value and the caller leaves the scene's own setting alone.
    if (type == "free-rotate") return 0;
    if (type == "both") return 1;
    if (type == "horizontal") return 2;
    return std::nullopt;
}

}  // namespace

void PFXSceneWidget::mapEndElementWithState(PFXXmlStreamReaderState* streamState) {
    auto* state = dynamic_cast<PFXHtmlReaderState*>(streamState);
    PFXHtmlStackEntry* entry = currentEntry(state);
    PFXHtmlEntryMediaState* media = currentMediaState(state);
    if (!entry || !media || !mPlacement) return;
    Ref<OBURL> source = urlForDataBundleWithState(state);
    Ref<PFXWidgetPlacement> placement = PFXWidgetPlacement::widgetPlacementWithDrawablePlacement_readerState(mPlacement.get(), state);
    const char* stageText = entry->xmlValueForAttribute("data-stage-geometry");
    // Without the attribute a default geometry is made instead of a null one, because the stage
    // position is subtracted from the preview's position below.
    Ref<RVDInfoGeometry> stage = stageText ? PFXGeometryFromAffineGeometryString(stageText) : RVDInfoGeometry::make();
    Ref<RVUColor> colour;
    // The first colour fill among the children gives the stage colour; later ones are ignored, and
    // with none the colour stays null.
    for (const auto& child : media->childResults())
        if (auto* fill = dynamic_cast<RVDColorFill*>(child.second.get())) {
            colour = fill->color();
            break;
        }
    Ref<HXWSceneInfo> scene = HXWSceneInfo::makeWithContext_geometry_sourceURL_stageColor(state->rvpContext(), stage, source.get(), colour);
    // The preview is moved from the widget's coordinates to the stage's: at 130, 70 on a stage at
    // 100, 50 it lands at 30, 20. Its size is kept, and a preview without geometry counts as
    // position zero and size zero.
    if (RVDImageInfo* preview = placement->fallbackImage()) {
        const RVDInfoGeometry* at = preview->geometry();
        const GFPoint position = at ? at->position() : GFPoint{};
        preview->setGeometry(RVDInfoGeometry::makeWithPosition_size_angle(
            {position.x - stage->position().x, position.y - stage->position().y}, at ? at->size() : GFSize{}));
        scene->setPlaceholderImage(Ref<RVDImageInfo>(preview));
    }
    if (entry->valueForAttribute("data-auto-rotate-when-idle") == "yes") scene->setIdleAnimationBehavior(1);
    if (std::optional<int32_t> constraints = rotationConstraints(entry->valueForAttribute("data-rotation-type")))
        scene->setRotationConstraints(*constraints);
    // This is the frame's geometry, taken from the placement, and is separate from the stage
    // geometry given to the scene.
    Ref<RVDInfoGeometry> geometry = mPlacement->infoGeometry() ? mPlacement->infoGeometry() : RVDInfoGeometry::make();
    Ref<HXWDrawablesWidgetInfo> wrapper = HXWDrawablesWidgetInfo::makeWithContext_geometry(state->rvpContext(), geometry);
    wrapper->setStageDrawable(scene);
    if (std::optional<std::string> title = entry->valueForAttribute("title")) wrapper->setAccessibilityDescription_forKey(*title, "widgetTitle");
    // The adornment belongs to the frame, so the frame is passed as its parent when it is
    // finished. The scene is only told to use it as its panel content provider.
    if (placement->hasChildrenForAdornmentInfo()) {
        Ref<HXWWidgetAdornmentInfo> adornment = PFXDrawablesWidget::adornmentInfoWithWidgetPlacement_readerState(placement.get(), state);
        wrapper->setAdornmentInfo(adornment);
        PFXDrawablesWidget::finishAdornment(adornment.get(), wrapper.get(), state);
        scene->setPanelContentProvider(adornment.get());
    }
    // The identifier goes to the frame, since the frame and not the scene becomes the element's
    // result.
    state->setUniqueIdForInfo_fromStackEntry(wrapper, entry);
    media->setResult(wrapper);
    // Called last, so the result is already in the media state when the base class ends the
    // element.
    PFXDrawable::mapEndElementWithState(state);
}

void PFXSceneWidget::obRegister(OBRegistry& r) {
    r.def<PFXSceneWidget, PFXWidget>("PFXSceneWidget").factory([] { return Ref<OBObject>(make()); });
}
