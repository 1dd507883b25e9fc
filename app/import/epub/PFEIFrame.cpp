/*
 * Builds a drawables widget when the frame element ends, from the results its figure collected.
 * The placement is ended first and gives the geometry. The figure's pairs are then sorted: text
 * storages are kept for the generic widget end, and a drawable becomes the stage. A movie that
 * opens expanded may give its place to its poster. Last, the widget is made the element's result
 * and the PFEIWidget end runs.
 */
#include "app/import/epub/PFEIFrame.h"

#include "app/import/epub/PFEIReaderState.h"
#include "app/import/textbook/PFXAutoplayConfig.h"
#include "app/import/widgets/PFXWidget.h"
#include "app/textbook/model/HXImageInfo.h"
#include "app/textbook/widgets/HXWAutoplayConfig.h"
#include "app/textbook/widgets/HXWAutoplayableMedia.h"
#include "app/textbook/widgets/drawables/HXWDrawablesWidgetInfo.h"
#include "app/textbook/widgets/media/HXWMovieInfo.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFEIFrame);

void PFEIFrame::mapEndElementWithState(PFXXmlStreamReaderState* streamState) {
    auto* state = dynamic_cast<PFEIReaderState*>(streamState);
    PFXHtmlStackEntry* entry = state ? state->currentHtmlStackEntry() : nullptr;
    // Without an entry or a placement nothing is done, and the PFEIWidget end is not called
    // either.
    if (!entry || !placement()) return;
    placement()->mapEndElementWithState(state);
    // A placement without geometry gives the widget a default one.
    Ref<HXWDrawablesWidgetInfo> info = HXWDrawablesWidgetInfo::makeWithContext_geometry(
        state->rvpContext(), placement()->infoGeometry() ? placement()->infoGeometry() : RVDInfoGeometry::make());
    if (std::optional<std::string> title = entry->valueForAttribute("title"))
        info->setAccessibilityDescription_forKey(*title, "widgetTitle");
    std::vector<PFXXmlStackEntry::ChildPair> kept;
    Ref<RVDInfo> stage;
    // A frame whose figure gave no pairs still makes a widget, with an empty stage.
    if (const PFEIResultPairs* figure = figurePairsOfCurrentElement(state))
        for (const auto& pair : figure->pairs) {
            // Storages, such as those of the header and figcaption, keep their names. Results that
            // are neither storage nor drawable are dropped.
            if (dynamic_cast<RVWPStorage*>(pair.second.get())) {
                kept.push_back(pair);
            } else if (auto* drawable = dynamic_cast<RVDInfo*>(pair.second.get())) {
                // The last drawable wins: an image followed by a table leaves the table on the
                // stage, with a report.
                if (stage) OB_REPORT("-[PFEIFrame mapEndElementWithState:]", "Overwriting an existing stage drawable.");
                stage = Ref<RVDInfo>(drawable);
            }
        }
    auto* movie = dynamic_cast<HXWMovieInfo*>(stage.get());
    // All four conditions must hold. A sound, or a movie without poster data, stays on the stage
    // even when the widget is expanded-only.
    if (movie && PFXWidget::isWidgetExpandedOnly(state) && !movie->isAudioOnly() && movie->posterImageData()) {
        // Keeps the movie referenced while the poster takes over the stage variable.
        const Ref<RVDInfo> expanded = stage;
        // The poster takes the movie's geometry and media style, so it fills the same place on the
        // page.
        Ref<HXImageInfo> poster = HXImageInfo::makeWithContext_geometry_imageData(
            movie->context(), movie->geometry(), Ref<RVPData>(movie->posterImageData()));
        poster->setMediaStyle(Ref<RVSStyle>(movie->mediaStyle()));
        stage = poster;
        info->setExpandedStageDrawable(expanded);
        info->setExpandedOnly(true);
        // Lets the flow body find this widget again from the movie.
        state->flowBody()->setExpandedDrawable_forWidgetInfo(info, expanded);
    }
    // Looks at the stage after the swap, so a movie moved to the expanded stage gets no autoplay
    // settings here.
    if (auto* media = dynamic_cast<HXWAutoplayableMedia*>(stage.get()))
        media->setAutoplayConfig(PFXAutoplayConfig::autoplayConfigWithState(state).get());
    info->setStageDrawable(stage);
    // The result is set before the PFEIWidget end, which then runs with the widget and the kept
    // storages in place.
    setResultOfCurrentElement(state, std::move(kept), "stage", info);
    PFEIWidget::mapEndElementWithState(state);
}

void PFEIFrame::obRegister(OBRegistry& r) {
    r.def<PFEIFrame, PFEIWidget>("PFEIFrame").factory([] { return Ref<OBObject>(make()); });
}
