/*
 * Builds a gallery info from a gallery element. The start sets up the placement; the end reads the
 * gallery's own attributes, makes the info and its adornment, then turns each PFXGalleryItem2 left
 * by a child div into an engine item, in document order. Captions and the gallery get their unique
 * ids from the same stack entry, and the finished info becomes the media state's result.
 */
#include "app/import/widgets/PFXGalleryWidget.h"

#include "app/import/drawables/PFXGeometryParsers.h"
#include "app/import/reader/PFXHtmlEntryMediaState.h"
#include "app/import/reader/PFXHtmlStackEntry.h"
#include "app/import/widgets/PFXDrawablesWidget.h"
#include "app/import/widgets/PFXGalleryItem2.h"
#include "app/import/widgets/PFXWidget.h"
#include "app/import/widgets/PFXWidgetPlacement.h"
#include "app/textbook/model/HXWPStorage.h"
#include "app/textbook/widgets/HXWStageGeometry.h"
#include "app/textbook/widgets/HXWWidgetAdornmentInfo.h"
#include "app/textbook/widgets/RVWWidgetStyle.h"
#include "app/textbook/widgets/gallery/HXWGalleryInfo.h"
#include "app/textbook/widgets/gallery/HXWGalleryItem.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"

#include <cstring>

OB_REGISTERS(PFXGalleryWidget);

namespace {

constexpr const char* kMethod = "-[PFXGalleryWidget mapEndElementWithState:]";

Ref<HXWStageGeometry> stageGeometryOf(PFXHtmlStackEntry* entry) {
    const char* text = entry->xmlValueForAttribute("data-stage-geometry");
    Ref<RVDInfoGeometry> stage = text ? PFXGeometryFromAffineGeometryString(text) : nullptr;
    // A missing or unreadable stage geometry gives a zero frame, and a missing corner radius gives
    // 0, so a stage geometry is made in every case.
    const GFRect frame = stage ? GFRect{stage->position(), stage->size()} : GFRect{};
    return HXWStageGeometry::makeWithFrame_cornerRadius(frame, PFXDrawable::numberAttribute(entry, "data-stage-corner-radius").value_or(0));
}

// Repacks the item's plain string map as the dictionary the engine item is made with.
OBDictionary descriptionsOf(const PFXGalleryItem2* item) {
    OBDictionary descriptions;
    for (const auto& [key, text] : item->accessibilityDescriptions()) descriptions.set(key, OBValue(text));
    return descriptions;
}

}  // namespace

bool PFXGalleryWidget::mapStartElementWithState(PFXXmlStreamReaderState* state) {
    return PFXWidget::startWidgetElement(this, mPlacement, state);
}

void PFXGalleryWidget::mapEndElementWithState(PFXXmlStreamReaderState* streamState) {
    auto* state = dynamic_cast<PFXHtmlReaderState*>(streamState);
    PFXHtmlStackEntry* entry = currentEntry(state);
    PFXHtmlEntryMediaState* media = currentMediaState(state);
    // Without an entry, media state or placement no gallery is made, and the inherited end is
    // skipped too.
    if (!entry || !media || !mPlacement) return;
    Ref<RVWWidgetStyle> style = newStyle<RVWWidgetStyle>(state, nullptr);
    // Only the exact value "yes" turns either option on; an absent attribute compares unequal and
    // counts as off.
    const bool showThumbs = entry->valueForAttribute("data-gallery-show-thumbs") == "yes";
    const bool shareCaption = entry->valueForAttribute("data-gallery-share-caption") == "yes";
    Ref<RVDInfoGeometry> geometry = mPlacement->infoGeometry() ? mPlacement->infoGeometry() : RVDInfoGeometry::make();
    Ref<HXWGalleryInfo> info =
        HXWGalleryInfo::makeWithContext_geometry_style_stageGeometry(state->rvpContext(), geometry, style, stageGeometryOf(entry));
    info->setThumbnailsVisible(showThumbs);
    Ref<PFXWidgetPlacement> placement = PFXWidgetPlacement::widgetPlacementWithDrawablePlacement_readerState(mPlacement.get(), state);
    // The padding is set on the info itself, so it holds even when no adornment follows.
    info->setContentPadding(placement->contentPadding());
    // Unlike a frame, a gallery gets an adornment only when the placement has children for it.
    if (placement->hasChildrenForAdornmentInfo()) {
        Ref<HXWWidgetAdornmentInfo> adornment = PFXDrawablesWidget::adornmentInfoWithWidgetPlacement_readerState(placement.get(), state);
        info->setAdornmentInfo(adornment);
        // Possible only now that the info exists, as the adornment's pieces take it as their
        // parent.
        adornment->updateParentInfo(info.get());
    }
    const auto& results = media->childResults();
    // k runs over all child results, not just the gallery items, and the caption ids below depend
    // on it.
    for (size_t k = 0; k < results.size(); ++k) {
        auto* item = dynamic_cast<PFXGalleryItem2*>(results[k].second.get());
        // A result counts only if it is a gallery item and came from a div. A missing element name
        // is compared as empty text, as strcmp must not get null.
        if (!item || std::strcmp(media->childElementNameAtIndex(k) ? media->childElementNameAtIndex(k) : "", "div") != 0) continue;
        Ref<HXWPStorage> caption(item->caption());
        if (caption && !shareCaption) {
            // The number is the result's position plus one: items at positions 0 and 2 get
            // "caption-1" and "caption-3". The postfix keeps captions apart, since all take their
            // id from the gallery's entry.
            const std::string postfix = "caption-" + std::to_string(k + 1);
            state->setUniqueIdForInfo_withPostfix_fromStackEntry(caption, postfix.c_str(), entry);
        } else if (caption) {
            // An item's own caption contradicts a shared one, so it is reported and dropped; the
            // item itself stays in the gallery.
            OB_REPORT(kMethod, "Gallery item with own caption in a widget with shared caption");
            caption = nullptr;
        }
        // The thumbnail is passed on only when thumbnails are shown; otherwise the item is made
        // without one.
        Ref<HXWGalleryItem> made = HXWGalleryItem::makeWithContext_imageData_thumbnailData_captionStorage_cropRect_accessibilityDescriptions(
            state->rvpContext(), Ref<RVPData>(item->fullres()), showThumbs ? Ref<RVPData>(item->thumbnail()) : nullptr, caption,
            item->fullresCropRect(), descriptionsOf(item));
        // A crop with no width or no height is reported, but the item is still added.
        if (made && (made->cropRect().size.width == 0 || made->cropRect().size.height == 0))
            OB_REPORT(kMethod, "No crop rect for a gallery item");
        info->addItem(made);
    }
    // The gallery takes the entry's id without a postfix, which sets it apart from its captions.
    state->setUniqueIdForInfo_fromStackEntry(info, entry);
    media->setResult(info);
    PFXDrawable::mapEndElementWithState(state);
}

void PFXGalleryWidget::obRegister(OBRegistry& r) {
    r.def<PFXGalleryWidget, PFXDrawable>("PFXGalleryWidget").factory([] { return Ref<OBObject>(make()); });
}
