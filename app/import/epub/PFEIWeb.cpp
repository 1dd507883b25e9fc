/*
 * Turns the end of a web widget element into a web info and lets the base class place it in the
 * text. The start is inherited and creates the placement needed here. The figure's pairs are
 * sorted into texts to keep and a placeholder image, and the base end comes last because it looks
 * for the widget in the result set here.
 */
#include "app/import/epub/PFEIWeb.h"

#include "app/import/epub/PFEIReaderState.h"
#include "app/import/textbook/PFXAutoplayConfig.h"
#include "app/import/widgets/PFXWidget.h"
#include "app/textbook/model/HXImageInfo.h"
#include "app/textbook/widgets/HXWAutoplayConfig.h"
#include "app/textbook/widgets/drawables/HXWDrawablesWidgetInfo.h"
#include "app/textbook/widgets/web/HXWWebInfo.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFEIWeb);

void PFEIWeb::mapEndElementWithState(PFXXmlStreamReaderState* streamState) {
    auto* state = dynamic_cast<PFEIReaderState*>(streamState);
    PFXHtmlStackEntry* entry = state ? state->currentHtmlStackEntry() : nullptr;
    if (!entry || !placement()) return;
    placement()->mapEndElementWithState(state);
    const std::optional<std::string> notifies = entry->valueForAttribute("data-notifies-on-ready");
    const std::optional<std::string> network = entry->valueForAttribute("allow-network-access");
    const Ref<RVDInfoGeometry> geometry = placement()->infoGeometry() ? placement()->infoGeometry() : RVDInfoGeometry::make();
    // The two flags have opposite defaults: without its attribute, readiness gives 0 but network
    // access is allowed. For both, a value other than "yes" counts as no.
    Ref<HXWWebInfo> info =
        HXWWebInfo::makeWithContext_geometry_stageGeometry_sourceURL_exposurePolicy_ignoreInfoPlist_allowNetworkAccess_autoplayConfig(
            state->rvpContext(), geometry, geometryAttribute(state, "data-stage-geometry"),
            PFXWidget::urlForDataBundleWithState(state), notifies == std::optional<std::string>("yes") ? 1 : 0,
            state->orivanePubVersion() <= 1.01, !network || *network == "yes", PFXAutoplayConfig::autoplayConfigWithState(state));
    std::vector<PFXXmlStackEntry::ChildPair> kept;
    Ref<HXImageInfo> placeholder;
    // The first image becomes the placeholder, and later images and other results are dropped.
    // Storages keep their names, by which the base class tells title from caption.
    if (const PFEIResultPairs* figure = figurePairsOfCurrentElement(state))
        for (const auto& pair : figure->pairs) {
            if (dynamic_cast<RVWPStorage*>(pair.second.get())) kept.push_back(pair);
            else if (auto* image = dynamic_cast<HXImageInfo*>(pair.second.get()); image && !placeholder)
                placeholder = Ref<HXImageInfo>(image);
        }
    if (placeholder) info->setPlaceholderInfo(placeholder);
    Ref<RVDInfo> widget = info;
    if (placeholder && PFXWidget::isWidgetExpandedOnly(state)) {
        // An expanded-only widget without an image skips this and is placed as the plain web info.
        Ref<HXWDrawablesWidgetInfo> wrapper = PFXWidget::drawableWidgetWithContext_infoGeometry_widgetTitle_stageDrawable_widgetInfo(
            state->rvpContext(), geometry, entry->valueForAttribute("title"), placeholder, info);
        state->flowBody()->setExpandedDrawable_forWidgetInfo(wrapper, info);
        widget = wrapper;
    }
    setResultOfCurrentElement(state, std::move(kept), "web", widget);
    // The id goes to the web info, not the wrapper, and before the base end runs, which checks
    // whether the id is already taken.
    state->setUniqueIdForInfo_fromStackEntry(info, entry);
    state->setCfiPathForInfo_fromStackEntry(info, entry);
    PFEIWidget::mapEndElementWithState(state);
}

void PFEIWeb::obRegister(OBRegistry& r) {
    r.def<PFEIWeb, PFEIWidget>("PFEIWeb").factory([] { return Ref<OBObject>(make()); });
}
