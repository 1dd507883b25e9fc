/*
 * Turns a finished slide-show element into a show info with its adornment and autoplay settings,
 * and stores it as the element's result. An expanded-only show is put inside a frame widget, which
 * then becomes the result and takes over the adornment. The order matters: the result is settled
 * first, and the adornment's parent and the unique identifier are assigned to it afterwards.
 */
#include "app/import/widgets/PFXShowdeckWidget.h"

#include "app/import/drawables/PFXGeometryParsers.h"
#include "app/import/reader/PFXHtmlEntryMediaState.h"
#include "app/import/reader/PFXHtmlStackEntry.h"
#include "app/import/textbook/PFXAutoplayConfig.h"
#include "app/import/widgets/PFXDrawablesWidget.h"
#include "app/import/widgets/PFXWidgetPlacement.h"
#include "app/textbook/slideshows/HXWShowdeckInfo.h"
#include "app/textbook/slideshows/HXWShowdeckShowInfo.h"
#include "app/textbook/widgets/HXWAutoplayConfig.h"
#include "app/textbook/widgets/HXWWidgetAdornmentInfo.h"
#include "app/textbook/widgets/RVWWidgetStyle.h"
#include "app/textbook/widgets/drawables/HXWDrawablesWidgetInfo.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBURL.h"

OB_REGISTERS(PFXShowdeckWidget);

void PFXShowdeckWidget::mapEndElementWithState(PFXXmlStreamReaderState* streamState) {
    auto* state = dynamic_cast<PFXHtmlReaderState*>(streamState);
    PFXHtmlStackEntry* entry = currentEntry(state);
    PFXHtmlEntryMediaState* media = currentMediaState(state);
    if (!entry || !media || !mPlacement) return;
    // Null when the element names no bundle or its path is refused; the show below is made all the
    // same if there is a stage geometry.
    Ref<OBURL> bundle = urlForDataBundleWithState(state);
    Ref<RVWWidgetStyle> style = newStyle<RVWWidgetStyle>(state, nullptr);
    Ref<PFXWidgetPlacement> placement = PFXWidgetPlacement::widgetPlacementWithDrawablePlacement_readerState(mPlacement.get(), state);
    Ref<HXWShowdeckShowInfo> show;
    bool showControls = false;
    // The stage geometry decides whether there is a show at all. Without it the show stays null
    // and the transport controls stay off, even if their attribute says "yes".
    if (const char* stage = entry->xmlValueForAttribute("data-stage-geometry")) {
        show = HXWShowdeckShowInfo::makeWithContext_geometry_sourceURL(state->rvpContext(), PFXGeometryFromAffineGeometryString(stage),
                                                                      bundle);
        showControls = entry->valueForAttribute("data-show-transport-controls") == "yes";
    }
    // Stays null when the placement has no children for an adornment, and the show info is then
    // created with a null one.
    Ref<HXWWidgetAdornmentInfo> adornment;
    if (placement->hasChildrenForAdornmentInfo())
        adornment = PFXDrawablesWidget::adornmentInfoWithWidgetPlacement_readerState(placement.get(), state);
    Ref<RVDInfoGeometry> geometry = mPlacement->infoGeometry() ? mPlacement->infoGeometry() : RVDInfoGeometry::make();
    Ref<HXWShowdeckInfo> info = HXWShowdeckInfo::makeWithContext_geometry_style_showInfo_adornmentInfo_showTransportControls_autoPlayConfig(
        state->rvpContext(), geometry, style.get(), show, adornment, showControls, PFXAutoplayConfig::autoplayConfigWithState(state));
    Ref<RVDInfo> result = info;
    // The frame shows the placement's stage drawable in the page and keeps the show info as its
    // expanded drawable. Both use the same geometry.
    if (isWidgetExpandedOnly(state)) {
        Ref<HXWDrawablesWidgetInfo> wrapper = drawableWidgetWithContext_infoGeometry_widgetTitle_stageDrawable_widgetInfo(
            state->rvpContext(), geometry, entry->valueForAttribute("title"), Ref<RVDInfo>(placement->stageDrawable()), info);
        // The show info was created holding the adornment, so it is cleared there before the frame
        // gets it; otherwise both would present the same title and caption.
        if (adornment) {
            info->setAdornmentInfo(nullptr);
            wrapper->setAdornmentInfo(adornment);
        }
        result = wrapper;
    }
    // Must follow the choice above, so that the parent passed is the info that really holds the
    // adornment: the frame if there is one, else the show info.
    PFXDrawablesWidget::finishAdornment(adornment.get(), result.get(), state);
    // For an expanded-only show the identifier lands on the frame, not on the show info inside it.
    state->setUniqueIdForInfo_fromStackEntry(result, entry);
    media->setResult(result);
    PFXDrawable::mapEndElementWithState(state);
}

void PFXShowdeckWidget::obRegister(OBRegistry& r) {
    r.def<PFXShowdeckWidget, PFXWidget>("PFXShowdeckWidget").factory([] { return Ref<OBObject>(make()); });
}
