/*
 * Reads a gallery's keys into a gallery info with its stage, its adornment and its items.
 * readGalleryInfo checks the gallery's own keys before it builds anything, then hands each entry
 * to item, which gets its pictures through readPictureValue. Captions share one stylesheet, made
 * per gallery. Every reader returns false at the first bad key, and the ones that print do so
 * once, at the place that found it, so callers just pass the false on. The result reaches out only
 * when everything has been read.
 */
#include "tools/ux-render/ux-render-gallery.h"

#include "app/textbook/model/HXWPStorage.h"
#include "app/textbook/widgets/HXWStageGeometry.h"
#include "app/textbook/widgets/HXWWidgetAdornmentInfo.h"
#include "app/textbook/widgets/gallery/HXWGalleryInfo.h"
#include "app/textbook/widgets/gallery/HXWGalleryItem.h"

#include "platform/core/OBData.h"
#include "platform/core/OBValue.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/infos/RVWPShapeInfo.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/styles/RVWPParagraphStyle.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

namespace {

constexpr size_t kMaxItems = 1000;
constexpr size_t kMaxImageBytes = 64u << 20;
// Bounds the bitmap made for a colour, since its size comes from the tree's own stage.
constexpr double kMaxColourSide = 4096;
constexpr double kCaptionHeight = 24;

bool fail(const std::string& message) {
    std::fprintf(stderr, "ux-render: %s\n", message.c_str());
    return false;
}

// A number, or "nan", "inf" or "-inf".
bool number(const OBValue& v, double& out, bool allowHostile) {
    if (v.isNumber()) out = v.doubleValue();
    else if (allowHostile && v.isString() && v.string() == "nan") out = std::numeric_limits<double>::quiet_NaN();
    else if (allowHostile && v.isString() && v.string() == "inf") out = std::numeric_limits<double>::infinity();
    else if (allowHostile && v.isString() && v.string() == "-inf") out = -std::numeric_limits<double>::infinity();
    else return false;
    // Without allowHostile a real number must be finite too, so an infinite value is refused here
    // even though it is no string.
    return allowHostile || std::isfinite(out);
}

// Prints nothing itself; the caller knows which key was wrong and words the message.
bool rect(const OBValue& v, GFRect& out, bool allowHostile) {
    if (!v.isArray() || v.array().size() != 4) return false;
    double n[4];
    // Out is written only after all four numbers are read, so a default already in it survives a
    // failure.
    for (int i = 0; i < 4; ++i)
        if (!number(v.array()[i], n[i], allowHostile)) return false;
    out = {{n[0], n[1]}, {n[2], n[3]}};
    return true;
}

Ref<RVSStyle> captionStyle(RVPObjectContext* context) {
    Ref<RVSStyle> paragraph = RVWPParagraphStyle::makeWithContext_name_overridePropertyMap_isVariation(context, "Text", nullptr, false);
    paragraph->setValue_forProperty(OBValue(14.0), 17);
    return paragraph;
}

// Builds one item. The image is required, while a missing thumbnail or caption is passed on as
// null.
bool item(const OBValue& d, GFSize stage, const std::string& folder, RVPObjectContext* context, RVSStylesheet* sheet,
          Ref<HXWGalleryItem>& out) {
    if (!d.isDictionary() || !d.dictionary().contains("image")) return fail("a gallery item is a dictionary with an image");
    Ref<RVPData> image, thumbnail;
    if (!readPictureValue(d["image"], stage, folder, context, image)) return false;
    // A colour thumbnail is drawn 50 by 50; a thumbnail from a file keeps its own size, as the
    // size matters only for colours.
    if (d.dictionary().contains("thumbnail") && !readPictureValue(d["thumbnail"], {50, 50}, folder, context, thumbnail)) return false;
    GFRect crop{{0, 0}, {std::numeric_limits<double>::infinity(), 0}};  // not finite: the whole picture
    // The crop is the one rectangle read with allowHostile, so "nan" and the infinities reach the
    // gallery item unchanged; frames and stages must be finite.
    if (d.dictionary().contains("crop") && !rect(d["crop"], crop, true)) return fail("a gallery item's crop is [x, y, w, h]");
    Ref<HXWPStorage> caption;
    if (d.dictionary().contains("caption")) {
        if (!d["caption"].isString()) return fail("a gallery item's caption is a string");
        caption = HXWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle(context, d["caption"].string(),
                                                                                   RVWPStorageKindTextBox, sheet,
                                                                                   captionStyle(context).get());
    }
    out = HXWGalleryItem::makeWithContext_imageData_thumbnailData_captionStorage_cropRect_accessibilityDescriptions(
        context, image, thumbnail, caption, crop, {});
    return true;
}

}  // namespace

// A picture of one colour, or a file's bytes.
bool readPictureValue(const OBValue& v, GFSize size, const std::string& folder, RVPObjectContext* context, Ref<RVPData>& out) {
    if (!v.isString()) return fail("a picture is #RRGGBB or a file");
    const std::string& text = v.string();
    // A leading # always means a colour, so a file whose name starts with one needs a path in
    // front, such as ./#1.png.
    if (!text.empty() && text[0] == '#') {
        Ref<GFColor> colour = GFColor::makeWithHexString(text);
        if (!colour) return fail("a picture's colour is #RRGGBB or #RRGGBBAA");
        // Rounds to whole pixels, then clamps: a side of 0.4 rounds to 0 and becomes 1, and 5000
        // becomes 4096. The lower bound also gives a stage of zero or negative size a picture that
        // can be drawn.
        const GFSize side{std::clamp<GFFloat>(std::round(size.width), 1, kMaxColourSide),
                          std::clamp<GFFloat>(std::round(size.height), 1, kMaxColourSide)};
        Ref<GFImage> image = GFImage::makeByDrawing(side, 1, true, [&](GFContext& c) {
            c.setFillColor(colour);
            c.fillRect({{0, 0}, side});
        });
        // The colour is encoded as PNG so that it enters the item as file data, just as a picture
        // read from disk does.
        out = RVPData::makeWithData_filename_context(image->pngData(), "colour.png", context);
        return true;
    }
    const std::string path = text[0] == '/' ? text : folder + "/" + text;
    // The size limit holds for each file on its own, not for the gallery's total.
    std::optional<OBData> data = OBData::dataWithContentsOfRegularFile(path, kMaxImageBytes);
    if (!data) return fail("cannot read the picture " + path);
    out = RVPData::makeWithData_filename_context(*data, path, context);
    return true;
}

bool isGalleryInfo(const OBValue& d) { return d.isDictionary() && d.dictionary().contains("gallery"); }

bool readGalleryInfo(const OBValue& d, RVPObjectContext* context, const std::string& folder, Ref<RVDInfo>& out) {
    GFRect frame;
    // The frame must be finite and larger than zero both ways. A missing frame fails in rect, as
    // it is no array of four.
    if (!rect(d["frame"], frame, false) || !(frame.size.width > 0) || !(frame.size.height > 0))
        return fail("a gallery needs a frame [x, y, width, height] of some size");
    const OBValue& g = d["gallery"];
    if (!g.isDictionary() || !g["items"].isArray()) return fail("a gallery is a dictionary with items");
    if (g["items"].array().size() > kMaxItems) return fail("a gallery holds at most 1,000 items");
    // The stage is in the widget's own coordinates, so the default starts at 0, 0 and not at the
    // frame's origin. A given stage is not checked against the frame.
    GFRect stage{{0, 0}, frame.size};
    if (g.dictionary().contains("stage") && !rect(g["stage"], stage, false)) return fail("a gallery's stage is [x, y, w, h]");
    // The type is checked here so that boolValue below meets only a real boolean or an absent key.
    if (g.dictionary().contains("thumbnails") && !g["thumbnails"].isBool()) return fail("a gallery's thumbnails is true or false");
    if (g.dictionary().contains("caption") && !g["caption"].isString()) return fail("a gallery's caption is a string");

    Ref<HXWGalleryInfo> info = HXWGalleryInfo::makeWithContext_geometry_style_stageGeometry(
        context, RVDInfoGeometry::makeWithPosition_size_angle(frame.origin, frame.size), nullptr,
        HXWStageGeometry::makeWithFrame_cornerRadius(stage, 0));
    info->setThumbnailsVisible(g["thumbnails"].boolValue());
    Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context, false);
    Ref<HXWWidgetAdornmentInfo> adornment = HXWWidgetAdornmentInfo::make();
    if (g.dictionary().contains("caption")) {
        Ref<RVWPStorage> shared = RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(
            context, g["caption"].string(), RVWPStorageKindTextBox, sheet.get(), captionStyle(context).get());
        // The caption sits right under the stage but spans the widget's full width from its left
        // edge. With a 400 by 300 frame and the stage [0, 0, 400, 200] it is [0, 200, 400, 24].
        const GFRect below{{0, GFRectGetMaxY(stage)}, {frame.size.width, kCaptionHeight}};
        adornment->setCaption(RVWPShapeInfo::makeWithContext_geometry_style_wpStorage(
            context, RVDInfoGeometry::makeWithPosition_size_angle(below.origin, below.size), nullptr, shared));
    }
    // Set even without a caption, so the info gets an adornment in either case.
    info->setAdornmentInfo(adornment);
    // Items are added in the array's order, and an empty array gives a valid gallery with none.
    // One bad item refuses the whole gallery: the info built so far is dropped and out is left as
    // it was.
    for (const OBValue& entry : g["items"].array()) {
        Ref<HXWGalleryItem> made;
        if (!item(entry, stage.size, folder, context, sheet.get(), made)) return false;
        info->addItem(made);
    }
    out = info;
    return true;
}
