/*
 * Turns a finished web widget element into a web info holding its bundle, stage, policies and
 * autoplay settings, and stores it as the element's result. An expanded-only widget is placed
 * inside a frame, which becomes the result and receives the adornment. The adornment is therefore
 * attached to the web info first and its parent is set only once it is known which of the two
 * keeps it. The placeholder also depends on that choice.
 */
#include "app/import/widgets/PFXWebWidget.h"

#include "app/import/drawables/PFXGeometryParsers.h"
#include "app/import/reader/PFXHtmlEntryMediaState.h"
#include "app/import/reader/PFXHtmlStackEntry.h"
#include "app/import/textbook/PFXAutoplayConfig.h"
#include "app/import/widgets/PFXDrawablesWidget.h"
#include "app/import/widgets/PFXWidgetPlacement.h"
#include "app/textbook/widgets/HXWAutoplayConfig.h"
#include "app/textbook/widgets/HXWWidgetAdornmentInfo.h"
#include "app/textbook/widgets/drawables/HXWDrawablesWidgetInfo.h"
#include "app/textbook/widgets/web/HXWWebInfo.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBURL.h"

OB_REGISTERS(PFXWebWidget);

namespace {

// Packages up to this format version carry no usable "Info.plist" in their web bundles.
constexpr double kLastVersionWithoutInfoPlist = 1.01;

}  // namespace

void PFXWebWidget::mapEndElementWithState(PFXXmlStreamReaderState* streamState) {
    auto* state = dynamic_cast<PFXHtmlReaderState*>(streamState);
    PFXHtmlStackEntry* entry = currentEntry(state);
    PFXHtmlEntryMediaState* media = currentMediaState(state);
    if (!entry || !media || !mPlacement) return;
    Ref<OBURL> bundle = urlForDataBundleWithState(state);
    const char* stageText = entry->xmlValueForAttribute("data-stage-geometry");
    // Stays null when the attribute is absent, so the web info can tell a missing stage from a
    // given one.
    Ref<RVDInfoGeometry> stage = stageText ? PFXGeometryFromAffineGeometryString(stageText) : nullptr;
    const int32_t exposure = entry->valueForAttribute("data-notifies-on-ready") == "yes" ? 1 : 0;
    // The comparison includes the bound: a 1.01 package has its plist ignored, a 1.02 package does
    // not.
    const bool ignorePlist = state->orivanePubVersion() <= kLastVersionWithoutInfoPlist;
    // Access is allowed when the attribute is absent and when it is "yes"; a present attribute
    // with another value, such as "no" or an empty string, denies it.
    const std::optional<std::string> network = entry->valueForAttribute("allow-network-access");
    Ref<RVDInfoGeometry> geometry = mPlacement->infoGeometry() ? mPlacement->infoGeometry() : RVDInfoGeometry::make();
    Ref<HXWWebInfo> info =
        HXWWebInfo::makeWithContext_geometry_stageGeometry_sourceURL_exposurePolicy_ignoreInfoPlist_allowNetworkAccess_autoplayConfig(
            state->rvpContext(), geometry, stage, bundle, exposure, ignorePlist, !network || *network == "yes",
            PFXAutoplayConfig::autoplayConfigWithState(state));
    Ref<PFXWidgetPlacement> placement = PFXWidgetPlacement::widgetPlacementWithDrawablePlacement_readerState(mPlacement.get(), state);
    Ref<HXWWidgetAdornmentInfo> adornment;
    if (placement->hasChildrenForAdornmentInfo()) {
        adornment = PFXDrawablesWidget::adornmentInfoWithWidgetPlacement_readerState(placement.get(), state);
        info->setAdornmentInfo(adornment);
    }
    // The identifier and the CFI path are given to the web info before any frame exists, so they
    // stay with it even when a frame becomes the result.
    state->setUniqueIdForInfo_fromStackEntry(info, entry);
    state->setCfiPathForInfo_fromStackEntry(info, entry);
    Ref<RVDInfo> result = info;
    if (isWidgetExpandedOnly(state)) {
        Ref<HXWDrawablesWidgetInfo> wrapper = drawableWidgetWithContext_infoGeometry_widgetTitle_stageDrawable_widgetInfo(
            state->rvpContext(), geometry, entry->valueForAttribute("title"), Ref<RVDInfo>(placement->stageDrawable()), info);
        // The adornment moves from the web info to the frame, and its parent follows. Leaving out
        // the first step would keep it attached to both.
        if (adornment) {
            info->setAdornmentInfo(nullptr);
            wrapper->setAdornmentInfo(adornment);
            adornment->updateParentInfo(wrapper.get());
        }
        // An expanded-only widget uses what the frame shows in the page as its placeholder, while
        // one shown in place uses the stage thumb, if the placement has one.
        info->setPlaceholderInfo(Ref<RVDInfo>(wrapper->stageDrawable()));
        result = wrapper;
    } else {
        if (adornment) adornment->updateParentInfo(info.get());
        if (placement->stageThumb()) info->setPlaceholderInfo(Ref<RVDInfo>(placement->stageThumb()));
    }
    // The result is stored before the base class ends the element.
    media->setResult(result);
    PFXDrawable::mapEndElementWithState(state);
}

void PFXWebWidget::obRegister(OBRegistry& r) {
    r.def<PFXWebWidget, PFXWidget>("PFXWebWidget").factory([] { return Ref<OBObject>(make()); });
}
