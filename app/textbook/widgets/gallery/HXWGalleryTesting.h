/*
 * Builds small galleries in memory for tests. hxwTestGallery sets up the widget and its stage,
 * adds a title and perhaps a shared caption, then turns each HXWTestGalleryItem into a real item
 * through hxwTestGalleryItem, which makes the picture bytes on the spot. The caller's context is
 * handed down through these helpers, so a gallery and its pictures share it. hxwTestPlaceCaption
 * is for a gallery that is already built.
 */
#pragma once
// Test support: galleries made in code, as the importer will make them, with
// real PNG pictures.

#include "app/textbook/model/HXWPStorage.h"
#include "app/textbook/widgets/HXWStageGeometry.h"
#include "app/textbook/widgets/HXWWidgetAdornmentInfo.h"
#include "app/textbook/widgets/HXWWidgetTextTesting.h"
#include "app/textbook/widgets/RVWWidgetStyle.h"
#include "app/textbook/widgets/gallery/HXWGalleryInfo.h"
#include "app/textbook/widgets/gallery/HXWGalleryItem.h"

#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/testing/OBTestPNG.h"

#include <optional>
#include <string>
#include <vector>

// Both halves get the same colour, so the picture is one flat colour. The size is cut to whole
// pixels: {20.9, 20} gives 20 by 20.
inline Ref<RVPData> hxwTestPNGData(RVPObjectContext* context, GFSize size, uint32_t colour = 0x3366CC) {
    return RVPData::makeWithData_filename_context(OBTestPNG::twoHalves(size_t(size.width), size_t(size.height), colour, colour),
                                                  "picture.png", context);
}

inline Ref<HXWPStorage> hxwTestCaption(RVPObjectContext* context, std::string_view text) {
    Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context, false);
    return HXWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle(context, text, RVWPStorageKindBody, sheet.get());
}

// The default crop covers the whole default picture, 200 by 100. Neither is derived from the
// other, so a test that changes natural must set crop too if it wants the full picture.
struct HXWTestGalleryItem {
    GFSize natural{200, 100};
    GFRect crop{{0, 0}, {200, 100}};
    std::optional<std::string> caption;  // none: no caption storage of its own
    uint32_t colour = 0x3366CC;
    bool thumbnail = true;
    bool broken = false;  // image and thumbnail bytes that are no picture
};

// The bytes begin as a PNG's do but leave the signature after the fourth byte.
inline Ref<RVPData> hxwTestBrokenData(RVPObjectContext* context) {
    return RVPData::makeWithData_filename_context(OBData::fromString("\x89PNG not really"), "broken.png", context);
}

// A missing thumbnail wins over broken: with thumbnail false its data is null even when the image
// bytes are bad. Thumbnails are 20 by 20 whatever natural is. An empty caption string still makes
// a storage, while no caption passes null.
inline Ref<HXWGalleryItem> hxwTestGalleryItem(RVPObjectContext* context, const HXWTestGalleryItem& spec) {
    return HXWGalleryItem::makeWithContext_imageData_thumbnailData_captionStorage_cropRect_accessibilityDescriptions(
        context, spec.broken ? hxwTestBrokenData(context) : hxwTestPNGData(context, spec.natural, spec.colour),
        !spec.thumbnail ? nullptr : spec.broken ? hxwTestBrokenData(context) : hxwTestPNGData(context, {20, 20}, spec.colour),
        spec.caption ? hxwTestCaption(context, *spec.caption) : nullptr, spec.crop, {{"alternateText", "a picture"}});
}

// A gallery of the widget size with a stage of the given frame and corner radius.
inline Ref<HXWGalleryInfo> hxwTestGallery(RVPObjectContext* context, GFSize widget, GFRect stage,
                                          const std::vector<HXWTestGalleryItem>& items, bool thumbnails = false,
                                          double padding = 10, std::string_view sharedCaption = {}, double cornerRadius = 8) {
    Ref<HXWGalleryInfo> info = HXWGalleryInfo::makeWithContext_geometry_style_stageGeometry(
        context, RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, widget), nullptr,
        HXWStageGeometry::makeWithFrame_cornerRadius(stage, cornerRadius));
    info->setThumbnailsVisible(thumbnails);
    info->setContentPadding(padding);
    Ref<HXWWidgetAdornmentInfo> adornment = HXWWidgetAdornmentInfo::make();
    adornment->setTitle(hxwTestTextBox(context, "Gallery"));
    if (!sharedCaption.empty()) adornment->setCaption(hxwTestTextBox(context, sharedCaption));
    info->setAdornmentInfo(adornment);
    for (const HXWTestGalleryItem& item : items) info->addItem(hxwTestGalleryItem(context, item));
    return info;
}

// The adornment's caption text box at a place of the widget (its position is where item captions stand too).
inline void hxwTestPlaceCaption(RVPObjectContext* context, HXWGalleryInfo* gallery, std::string_view text, GFPoint position) {
    // This replaces any caption set before and needs adornment info to be there already, as
    // hxwTestGallery leaves it. The box is 100 by 20 whatever the text.
    gallery->adornmentInfo()->setCaption(RVWPShapeInfo::makeWithContext_geometry_style_wpStorage(
        context, RVDInfoGeometry::makeWithPosition_size_angle(position, {100, 20}), nullptr, hxwTestStorage(context, text)));
}
