/*
 * Builds a gallery info from a gallery widget's markup. The start call stores two yes/no
 * attributes on the reader; galleryItemFromEntry then finds that reader among the ancestors and
 * uses the flags to decide on an item's thumbnail and caption. The end call collects the finished
 * items from the figure's results, puts them in the info and sets it as the element's result. The
 * flags must therefore be in place before any item inside the gallery is built.
 */
#include "app/import/epub/PFEIGallery.h"

#include "app/import/drawables/PFXDrawable.h"
#include "app/import/epub/PFEIReaderState.h"
#include "app/textbook/model/HXWPStorage.h"
#include "app/textbook/widgets/HXWStageGeometry.h"
#include "app/textbook/widgets/RVWWidgetStyle.h"
#include "app/textbook/widgets/gallery/HXWGalleryInfo.h"
#include "app/textbook/widgets/gallery/HXWGalleryItem.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"

#include <cmath>
#include <cstdlib>

OB_REGISTERS(PFEIGallery);

namespace {

constexpr const char* kNoCrop = "No crop rect for a gallery item";

// Matches the exact text "yes" only: a missing attribute, "YES" or "true" all read as false. A
// null entry is accepted too, so the start call can run with a state of another class.
bool isYes(const PFXHtmlStackEntry* entry, const char* name) {
    return entry && entry->valueForAttribute(name) == std::optional<std::string>("yes");
}

// Exactly four finite numbers, separated by spaces or commas; else empty.
GFRect cropRectOf(const PFXHtmlStackEntry* entry) {
    // The entry is used unchecked here, so the caller must have ruled out null, as
    // galleryItemFromEntry does.
    std::optional<std::string> text = entry->valueForAttribute("data-gallery-item-fullscreen-crop-rect");
    if (!text) return {};
    double values[4];
    const char* cursor = text->c_str();
    // Separators are skipped by hand because strtod passes over white space but not commas. "0,0
    // 20 10" gives 0, 0, 20, 10.
    for (double& value : values) {
        while (*cursor == ' ' || *cursor == ',') ++cursor;
        char* end = nullptr;
        value = std::strtod(cursor, &end);
        // With "1 2 3" the fourth pass finds nothing to convert, so end equals cursor and the rect
        // is empty. strtod also accepts "nan" and "inf", hence the finite check.
        if (end == cursor || !std::isfinite(value)) return {};
        cursor = end;
    }
    while (*cursor == ' ' || *cursor == ',') ++cursor;
    // Anything left after the fourth number, such as a fifth number or a unit, rejects the whole
    // value.
    if (*cursor) return {};
    // The order is x, y, width, height, so "0 0 20 10" is a 20 by 10 rect at the origin.
    return {{GFFloat(values[0]), GFFloat(values[1])}, {GFFloat(values[2]), GFFloat(values[3])}};
}

// One zero side is enough: "0 0 20 0" counts as empty, and so does the default rect returned for
// unreadable text.
bool isEmpty(GFRect rect) { return rect.size.width == 0 || rect.size.height == 0; }

OBDictionary descriptionsOf(const RVDDrawableInfo* info) {
    OBDictionary descriptions;
    for (const auto& [key, text] : info->accessibilityDescriptions()) descriptions.set(key, OBValue(text));
    return descriptions;
}

}  // namespace

bool PFEIGallery::mapStartElementWithState(PFXXmlStreamReaderState* streamState) {
    auto* state = dynamic_cast<PFXHtmlReaderState*>(streamState);
    PFXHtmlStackEntry* entry = state ? state->currentHtmlStackEntry() : nullptr;
    // Both flags are assigned on each start, so an absent attribute sets them back to false.
    _showThumbs = isYes(entry, "data-gallery-show-thumbs");
    _shareCaption = isYes(entry, "data-gallery-share-caption");
    return PFEIWidget::mapStartElementWithState(streamState);
}

Ref<HXWGalleryItem> PFEIGallery::galleryItemFromEntry(PFXHtmlStackEntry* entry) {
    PFXHtmlReaderState* state = entry ? entry->htmlReaderState() : nullptr;
    PFXHtmlEntryMediaState* media = entry ? entry->currentEntryMediaState() : nullptr;
    if (!state || !media) return nullptr;
    const GFRect crop = cropRectOf(entry);
    // An empty crop is only reported; the item is still built with it.
    if (isEmpty(crop)) OB_REPORT("+[PFEIGallery galleryItemFromEntry:]", kNoCrop);
    Ref<RVPData> image;
    OBDictionary descriptions;
    Ref<HXWPStorage> caption;
    // The first picture that has data and the first caption storage win, in whatever order they
    // come. A picture without data leaves the slot free for a later one.
    for (const auto& [name, result] : media->childResults()) {
        auto* picture = dynamic_cast<RVDImageInfo*>(result.get());
        if (!image && picture && picture->imageData()) {
            image = Ref<RVPData>(picture->imageData());
            descriptions = descriptionsOf(picture);
        } else if (auto* storage = dynamic_cast<HXWPStorage*>(result.get()); storage && !caption) {
            caption = Ref<HXWPStorage>(storage);
        }
    }
    if (!image) return nullptr;
    // Null when the figure stands outside a gallery; the item then gets no thumbnail and keeps its
    // own caption.
    auto* gallery = state->ancestorReaderWithClass<PFEIGallery>();
    Ref<RVPData> thumbnail;
    // The thumbnail is read only if the gallery shows thumbnails and the source resolves to a path
    // in the package. Otherwise it stays null and the item is still made.
    if (std::optional<std::string> source = entry->valueForAttribute("data-thumbnail-src"); gallery && gallery->showThumbs() && source)
        if (std::optional<std::string> path = PFXDrawable::packagePathOfReference(state, *source, "gallery thumbnail"))
            thumbnail = state->imageDataForUri("/" + *path);
    return HXWGalleryItem::makeWithContext_imageData_thumbnailData_captionStorage_cropRect_accessibilityDescriptions(
        state->rvpContext(), image, thumbnail, gallery && gallery->shareCaption() ? nullptr : caption, crop,
        std::move(descriptions));
}

void PFEIGallery::mapEndElementWithState(PFXXmlStreamReaderState* streamState) {
    auto* state = dynamic_cast<PFEIReaderState*>(streamState);
    PFXHtmlStackEntry* entry = state ? state->currentHtmlStackEntry() : nullptr;
    if (!entry || !placement()) return;
    // The placement is ended first because its infoGeometry is read further down.
    placement()->mapEndElementWithState(state);
    Ref<RVWWidgetStyle> style =
        RVWWidgetStyle::makeWithContext_name_overridePropertyMap_isVariation(state->rvpContext(), "", nullptr, false);
    // The style made for this gallery is added to the document's stylesheet as well as handed to
    // the info.
    state->orientationState()->stylesheet()->addStyle(style.get());
    Ref<RVDInfoGeometry> stageGeometry = geometryAttribute(state, "data-stage-geometry");
    // Without a stage geometry attribute the stage gets a zero frame.
    const GFRect frame = stageGeometry ? GFRect{stageGeometry->position(), stageGeometry->size()} : GFRect{};
    Ref<HXWStageGeometry> stage = HXWStageGeometry::makeWithFrame_cornerRadius(
        frame, PFXDrawable::numberAttribute(entry, "data-stage-corner-radius").value_or(0));
    Ref<HXWGalleryInfo> info = HXWGalleryInfo::makeWithContext_geometry_style_stageGeometry(
        state->rvpContext(), placement()->infoGeometry() ? placement()->infoGeometry() : RVDInfoGeometry::make(), style,
        stage);
    if (std::optional<double> padding = PFXDrawable::numberAttribute(entry, "data-content-padding"))
        info->setContentPadding(*padding);
    std::vector<PFXXmlStackEntry::ChildPair> kept;
    size_t items = 0, skipped = 0;
    // Text storages are kept as results of the element, gallery items move into the info, and
    // results of other kinds are dropped. A gallery without a figure still yields an info, with no
    // items.
    if (const PFEIResultPairs* figure = figurePairsOfCurrentElement(state))
        for (const auto& pair : figure->pairs) {
            if (dynamic_cast<RVWPStorage*>(pair.second.get())) {
                kept.push_back(pair);
            } else if (auto* item = dynamic_cast<HXWGalleryItem*>(pair.second.get())) {
                // Items past the limit are counted rather than ending the loop, so that storages
                // after them are still kept and the log can give the number.
                if (items == kMaximumItems) {
                    ++skipped;
                    continue;
                }
                if (isEmpty(item->cropRect())) OB_REPORT("-[PFEIGallery mapEndElementWithState:]", kNoCrop);
                info->addItem(Ref<HXWGalleryItem>(item));
                ++items;
            }
        }
    if (skipped) PFXDrawable::importLog()->info("A gallery's %zu items past %zu are skipped", skipped, kMaximumItems);
    // A single item needs no thumbnail strip, even when the attribute asks for one.
    info->setThumbnailsVisible(_showThumbs && items > 1);
    setResultOfCurrentElement(state, std::move(kept), "gallery", info);
    state->setUniqueIdForInfo_fromStackEntry(info, entry);
    state->setCfiPathForInfo_fromStackEntry(info, entry);
    PFEIWidget::mapEndElementWithState(state);
}

void PFEIGallery::obRegister(OBRegistry& r) {
    using C = PFEIGallery;
    // The class method is reachable by name with any object: one that is not a stack entry casts
    // to null, and galleryItemFromEntry answers null for that.
    r.def<C, PFEIWidget>("PFEIGallery")
        .factory([] { return Ref<OBObject>(make()); })
        .ivar("_showThumbs", &C::_showThumbs)
        .ivar("_shareCaption", &C::_shareCaption)
        .property("showThumbs", &C::showThumbs, &C::setShowThumbs)
        .property("shareCaption", &C::shareCaption, &C::setShareCaption)
        .classMethod("galleryItemFromEntry:", +[](OBObject* entry) {
            return Ref<OBObject>(galleryItemFromEntry(dynamic_cast<PFXHtmlStackEntry*>(entry)));
        });
}
