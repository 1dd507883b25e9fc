/*
 * Builds a drawables widget info from a frame element. The start sets the element up through
 * PFXWidget, and the end turns the collected placement into the info, with its stage, expanded
 * drawable and adornment, and leaves it as the media state's result. The adornment is made in two
 * steps, because its pieces can get their parent only once the widget info exists. Those two steps
 * and the audio test are static and hold no reader state.
 */
#include "app/import/widgets/PFXDrawablesWidget.h"

#include "app/import/reader/PFXHtmlEntryMediaState.h"
#include "app/import/reader/PFXHtmlStackEntry.h"
#include "app/import/textbook/PFQWAnchoredDrawable.h"
#include "app/import/textbook/PFXAutoplayConfig.h"
#include "app/import/widgets/PFXWidget.h"
#include "app/import/widgets/PFXWidgetPlacement.h"
#include "app/textbook/widgets/HXWAutoplayConfig.h"
#include "app/textbook/widgets/HXWAutoplayableMedia.h"
#include "app/textbook/widgets/HXWWidgetAdornmentInfo.h"
#include "app/textbook/widgets/HXWWidgetBackgroundInfo.h"
#include "app/textbook/widgets/drawables/HXWDrawablesWidgetInfo.h"
#include "app/textbook/widgets/media/HXWMovieInfo.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"
#include "platform/frameworks/rvreading/infos/RVWPShapeInfo.h"

OB_REGISTERS(PFXDrawablesWidget);

bool PFXDrawablesWidget::mapStartElementWithState(PFXXmlStreamReaderState* state) {
    // The end method relies on mPlacement and makes no info while it is null.
    return PFXWidget::startWidgetElement(this, mPlacement, state);
}

bool PFXDrawablesWidget::isAudioOnlyWithPosterImage(const HXWDrawablesWidgetInfo* info) {
    // A null info or a missing drawable gives false, as dynamic_cast of null is null. A true
    // result vouches for both types, which the static casts at the element's end rely on.
    auto* movie = info ? dynamic_cast<const HXWMovieInfo*>(info->expandedStageDrawable()) : nullptr;
    return movie && movie->isAudioOnly() && dynamic_cast<const RVDImageInfo*>(info->stageDrawable());
}

Ref<HXWWidgetAdornmentInfo> PFXDrawablesWidget::adornmentInfoWithWidgetPlacement_readerState(const PFXWidgetPlacement* placement,
                                                                                            PFXHtmlReaderState*) {
    Ref<HXWWidgetAdornmentInfo> adornment = HXWWidgetAdornmentInfo::make();
    // Without a placement the caller still gets an adornment, an empty one, and not null.
    if (!placement) return adornment;
    adornment->setContentPadding(placement->contentPadding());
    adornment->setExteriorTextWrap(Ref<RVDExteriorTextWrap>(placement->exteriorTextWrap()));
    // Pieces are keyed by their index among the placement's children, so the map sorts them
    // whatever the order of the calls below. With the caption at 0 and the title at 2 it holds {0:
    // caption, 2: title}; the gap stays.
    std::map<int64_t, Ref<RVDInfo>> order;
    auto place = [&](RVDInfo* piece) {
        // A negative index means the piece is not among the ordered children; it is still set on
        // the adornment but gets no place in the order.
        if (const int64_t at = placement->orderOfChild(piece); at >= 0) order[at] = Ref<RVDInfo>(piece);
    };
    if (RVWPShapeInfo* title = placement->titleShape()) {
        adornment->setTitle(Ref<RVWPShapeInfo>(title));
        place(title);
    }
    if (RVWPShapeInfo* caption = placement->captionShape()) {
        adornment->setCaption(Ref<RVWPShapeInfo>(caption));
        place(caption);
    }
    // A background shape can be present and yet not wanted, so the flag and the shape are both
    // needed.
    if (placement->useBackgroundShape() && placement->backgroundShape()) {
        adornment->setBackground(Ref<HXWWidgetBackgroundInfo>(placement->backgroundShape()));
        place(placement->backgroundShape());
    }
    adornment->setInsertionOrder(std::move(order));
    return adornment;
}

void PFXDrawablesWidget::finishAdornment(HXWWidgetAdornmentInfo* adornment, RVDInfo* info, PFXHtmlReaderState* state) {
    if (!adornment) return;
    // Comes before the search for an anchored drawable, as the parent is needed with or without a
    // title.
    adornment->updateParentInfo(info);
    RVWPStorage* title = adornment->titleStorage();
    PFXHtmlStackEntry* entry = currentEntry(state);
    // The climb starts at the parent entry and ends at the nearest anchored drawable, so an outer
    // one keeps its own gutter title. With no title the loop does not run.
    for (const PFXXmlStackEntry* up = title && entry ? entry->parentEntry() : nullptr; up; up = up->parentEntry()) {
        if (auto* anchored = dynamic_cast<PFQWAnchoredDrawable*>(up->reader())) {
            anchored->setGutterTitleStorage(Ref<RVWPStorage>(title));
            return;
        }
    }
}

void PFXDrawablesWidget::mapEndElementWithState(PFXXmlStreamReaderState* streamState) {
    auto* state = dynamic_cast<PFXHtmlReaderState*>(streamState);
    PFXHtmlStackEntry* entry = currentEntry(state);
    PFXHtmlEntryMediaState* media = currentMediaState(state);
    // Nothing is made in this case, and the inherited end is not called either.
    if (!entry || !media || !mPlacement) return;
    Ref<RVDInfoGeometry> geometry = mPlacement->infoGeometry() ? mPlacement->infoGeometry() : RVDInfoGeometry::make();
    Ref<HXWDrawablesWidgetInfo> info = HXWDrawablesWidgetInfo::makeWithContext_geometry(state->rvpContext(), geometry);
    Ref<PFXWidgetPlacement> placement = PFXWidgetPlacement::widgetPlacementWithDrawablePlacement_readerState(mPlacement.get(), state);
    // Only "freeform" turns the container wrap off; any other layout value leaves it on.
    info->setContainerWrap(placement->contentLayout() != "freeform");
    if (std::optional<std::string> title = entry->valueForAttribute("title")) info->setAccessibilityDescription_forKey(*title, "widgetTitle");
    // Inside this statement `media` is the stage drawable and hides the media state of the same
    // name. A drawable that cannot autoplay casts to null and is left alone.
    if (auto* media = dynamic_cast<HXWAutoplayableMedia*>(placement->stageDrawable()))
        media->setAutoplayConfig(PFXAutoplayConfig::autoplayConfigWithState(state).get());
    info->setStageDrawable(Ref<RVDInfo>(placement->stageDrawable()));
    info->setExpandedStageDrawable(Ref<RVDInfo>(placement->expandedStageDrawable()));
    info->setExpandedOnly(placement->expandedOnly());
    // Both drawables must already be set on the info, since the test reads them from there.
    if (isAudioOnlyWithPosterImage(info.get())) {
        // A sound with a poster: the sound takes the poster and stands on the stage itself.
        Ref<HXWMovieInfo> sound(static_cast<HXWMovieInfo*>(info->expandedStageDrawable()));
        // Sound and poster are held by Ref before the info's drawables are replaced, so both
        // outlive the swap.
        Ref<RVDImageInfo> poster(static_cast<RVDImageInfo*>(info->stageDrawable()));
        sound->setPosterImageData(Ref<RVPData>(poster->imageData()));
        sound->setPosterImageInfo(poster.get());
        // The sound takes the poster's geometry, so that it stands where the picture stood.
        sound->setGeometry(Ref<RVDInfoGeometry>(poster->geometry()));
        info->setStageDrawable(sound);
        info->setExpandedStageDrawable(nullptr);
    }
    // A wrapped frame gets an adornment even with no title, caption or background; a freeform one
    // gets it only when the placement has children for it.
    if (placement->hasChildrenForAdornmentInfo() || info->containerWrap()) {
        Ref<HXWWidgetAdornmentInfo> adornment = adornmentInfoWithWidgetPlacement_readerState(placement.get(), state);
        info->setAdornmentInfo(adornment);
        finishAdornment(adornment.get(), info.get(), state);
    }
    // The result is stored before the inherited end runs, which is passed the state alone.
    media->setResult(info);
    PFXDrawable::mapEndElementWithState(state);
}

void PFXDrawablesWidget::obRegister(OBRegistry& r) {
    r.def<PFXDrawablesWidget, PFXDrawable>("PFXDrawablesWidget")
        .classMethod("isAudioOnlyWithPosterImage:", +[](HXWDrawablesWidgetInfo* info) { return isAudioOnlyWithPosterImage(info); })
        .factory([] { return Ref<OBObject>(make()); });
}
