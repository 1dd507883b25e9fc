/*
 * Assembles the info of an interactive image once its element ends. The view part has by then left
 * a view object among the child results, and it supplies the home view, callouts, background
 * picture, canvas size and viewport style. The element's own attributes supply the sidebar,
 * controls and stage, and the placement supplies geometry and adornment. Most parts may be missing
 * and are replaced by zero or null, but without a placement no info is made.
 */
#include "app/import/widgets/PFXInteractiveImageWidget.h"

#include "app/import/drawables/PFXGeometryParsers.h"
#include "app/import/reader/PFXHtmlEntryMediaState.h"
#include "app/import/reader/PFXHtmlStackEntry.h"
#include "app/import/widgets/PFXDrawablesWidget.h"
#include "app/import/widgets/PFXInteractiveImageWidgetViewObj.h"
#include "app/import/widgets/PFXWidget.h"
#include "app/import/widgets/PFXWidgetPlacement.h"
#include "app/textbook/widgets/HXWStageGeometry.h"
#include "app/textbook/widgets/HXWWidgetAdornmentInfo.h"
#include "app/textbook/widgets/RVWWidgetStyle.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageWidgetInfo.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"
#include "platform/frameworks/rvreading/styles/RVWPShapeStyle.h"
#include "platform/frameworks/rvreading/values/RVDFill.h"

#include <algorithm>

OB_REGISTERS(PFXInteractiveImageWidget);

namespace {

constexpr int32_t kFill = 516;

using Child = PFXInteractiveImageWidgetViewObj::Child;

// The callouts after the home view: by order number, ascending; equal numbers keep document order, and
// callouts without a number follow the numbered ones.
std::vector<Ref<HXWInteractiveImageCalloutInfo>> sortedCallouts(const PFXInteractiveImageWidgetViewObj* view) {
    // A null view gives an empty list, which leaves the home step alone.
    std::vector<Child> callouts;
    if (view)
        for (const Child& child : view->children())
            if (dynamic_cast<HXWInteractiveImageCalloutInfo*>(child.first.get())) callouts.push_back(child);
    // Stable sorting is what keeps document order among equals. Callouts numbered 2, none, 1, 2
    // come out as 1, the first 2, the second 2, none. Two callouts without numbers compare as
    // equal, which the ordering needs to be consistent.
    std::stable_sort(callouts.begin(), callouts.end(), [](const Child& a, const Child& b) {
        if (!a.second || !b.second) return a.second && !b.second;
        return *a.second < *b.second;
    });
    std::vector<Ref<HXWInteractiveImageCalloutInfo>> sorted;
    // The static cast relies on the filter above, which let through callout infos and nothing
    // else.
    for (const Child& child : callouts) sorted.emplace_back(static_cast<HXWInteractiveImageCalloutInfo*>(child.first.get()));
    return sorted;
}

}  // namespace

// The end step gives up when mPlacement is null, so the shared start code has to run first with
// it.
bool PFXInteractiveImageWidget::mapStartElementWithState(PFXXmlStreamReaderState* state) {
    return PFXWidget::startWidgetElement(this, mPlacement, state);
}

void PFXInteractiveImageWidget::mapEndElementWithState(PFXXmlStreamReaderState* streamState) {
    auto* state = dynamic_cast<PFXHtmlReaderState*>(streamState);
    PFXHtmlStackEntry* entry = currentEntry(state);
    PFXHtmlEntryMediaState* media = currentMediaState(state);
    if (!entry || !media || !mPlacement) return;
    // The first view among the results wins. Each failed cast puts null back into the variable, so
    // it is null after the loop when there was no view.
    PFXInteractiveImageWidgetViewObj* view = nullptr;
    for (const auto& child : media->childResults())
        if ((view = dynamic_cast<PFXInteractiveImageWidgetViewObj*>(child.second.get()))) break;
    // Without a view the home step has scale 0, as the book gave none.
    std::vector<Ref<HXWInteractiveImageCalloutInfo>> callouts{
        HXWInteractiveImageCalloutInfo::makeWithViewScale_contentOffset(view ? view->scale() : 0, view ? view->translation() : GFPoint{})};
    // The home step stays at index 0 and is never sorted; the numbered callouts start at index 1.
    for (Ref<HXWInteractiveImageCalloutInfo>& callout : sortedCallouts(view)) callouts.push_back(std::move(callout));
    // An absent attribute, or any text other than "yes", means no sidebar. The width is then not
    // even read and stays 0.
    const bool useSidebar = entry->valueForAttribute("data-interactive-image-use-common-description") == "yes";
    const float width = useSidebar ? float(numberAttribute(entry, "data-interactive-image-description-width").value_or(0)) : 0;
    const bool showControls = entry->valueForAttribute("data-interactive-image-show-controls") == "yes";
    // The first image among the view's children becomes the background; callouts fail the cast and
    // are passed over.
    Ref<RVDImageInfo> background;
    if (view)
        for (const Child& child : view->children())
            if (auto* image = dynamic_cast<RVDImageInfo*>(child.first.get())) {
                background = Ref<RVDImageInfo>(image);
                break;
            }
    Ref<RVWWidgetStyle> style = newStyle<RVWWidgetStyle>(state, nullptr);
    const char* stageText = entry->xmlValueForAttribute("data-stage-geometry");
    // Missing stage text, or text that gives no geometry, leaves a zero stage rectangle.
    Ref<RVDInfoGeometry> stageGeometry = stageText ? PFXGeometryFromAffineGeometryString(stageText) : nullptr;
    Ref<HXWStageGeometry> stage = HXWStageGeometry::makeWithFrame_cornerRadius(
        stageGeometry ? GFRect{stageGeometry->position(), stageGeometry->size()} : GFRect{}, 0);
    Ref<RVDInfoGeometry> geometry = mPlacement->infoGeometry() ? mPlacement->infoGeometry() : RVDInfoGeometry::make();
    Ref<HXWInteractiveImageWidgetInfo> info =
        HXWInteractiveImageWidgetInfo::makeWithContext_geometry_style_stageGeometry(state->rvpContext(), geometry, style, stage);
    // Taken before rotation, so a turned canvas does not pass on the size of its larger enclosing
    // box. No canvas geometry gives a zero size.
    const GFSize canvas = view && view->canvasGeometry() ? view->canvasGeometry()->boundsBeforeRotation().size : GFSize{};
    info->setupWithCallouts_backgroundSize_backgroundImageInfo_useSidebar_showTransportControls(&callouts, canvas, background, useSidebar,
                                                                                               showControls);
    // The viewport style also provides the background fill, read from its fill property; without a
    // style neither is set.
    if (RVWPShapeStyle* viewport = view ? view->style() : nullptr) {
        info->setViewportStyle(Ref<RVSStyle>(viewport));
        info->setBackgroundFill(viewport->valueForProperty(kFill).objectAs<RVDFill>());
    }
    // A width of 0 stands for a missing number here and is not passed on, so the info keeps the
    // width it already has.
    if (useSidebar && width != 0) info->setSidebarWidth(width);
    Ref<PFXWidgetPlacement> placement = PFXWidgetPlacement::widgetPlacementWithDrawablePlacement_readerState(mPlacement.get(), state);
    if (placement->hasChildrenForAdornmentInfo()) {
        // The adornment is attached to the info before finishAdornment receives the two together.
        Ref<HXWWidgetAdornmentInfo> adornment = PFXDrawablesWidget::adornmentInfoWithWidgetPlacement_readerState(placement.get(), state);
        info->setAdornmentInfo(adornment);
        PFXDrawablesWidget::finishAdornment(adornment.get(), info.get(), state);
    }
    state->setUniqueIdForInfo_fromStackEntry(info, entry);
    media->setResult(info);
    // The inherited end step runs last, when the info already has its id and is set as the
    // element's result.
    PFXDrawable::mapEndElementWithState(state);
}

void PFXInteractiveImageWidget::obRegister(OBRegistry& r) {
    r.def<PFXInteractiveImageWidget, PFXDrawable>("PFXInteractiveImageWidget").factory([] { return Ref<OBObject>(make()); });
}
