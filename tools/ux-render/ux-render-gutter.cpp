/*
 * Turns a text box's "gutter" dictionary into a gutter item for the textbook's widgets.
 * readGutterInfo checks the size and has the caller's reader build the stage, then adds the
 * optional background and title as shapes measured from the item's size. A value of the wrong kind
 * ends the read with a message, and the result is handed over only at the very end.
 */
#include "tools/ux-render/ux-render-gutter.h"

#include "app/textbook/widgets/HXWGutterInfo.h"

#include "platform/core/OBValue.h"
#include "platform/draw/GFColor.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/infos/RVDPathSource.h"
#include "platform/frameworks/rvreading/infos/RVDShapeInfo.h"
#include "platform/frameworks/rvreading/infos/RVWPShapeInfo.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/styles/RVDShapeStyle.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/styles/RVWPParagraphStyle.h"
#include "platform/frameworks/rvutility/RVUColor.h"

#include <cmath>
#include <cstdio>

namespace {

// The largest width or height, in the item's own units; 4000 itself is allowed.
constexpr double kMaxGutterDimension = 4000;

bool fail(const char* message) {
    std::fprintf(stderr, "ux-render: %s\n", message);
    return false;
}

bool readSize(const OBValue& s, GFSize& out) {
    if (!s.isArray() || s.array().size() != 2) return false;
    const double w = s.array()[0].doubleValue(), h = s.array()[1].doubleValue();
    // The ranges are written as a negated "inside" test so that NaN fails too: a comparison with
    // it is false, and "w <= 0 || w > 4000" would let it through.
    if (!s.array()[0].isNumber() || !s.array()[1].isNumber() || !(w > 0 && w <= kMaxGutterDimension) ||
        !(h > 0 && h <= kMaxGutterDimension))
        return false;
    out = {w, h};
    return true;
}

Ref<RVDShapeInfo> background(RVPObjectContext* context, GFColor* colour, GFSize size) {
    Ref<RVDShapeStyle> style = RVDShapeStyle::makeWithContext_name_overridePropertyMap_isVariation(context, "Fill", nullptr, false);
    style->setValue_forProperty(OBValue(RVUColor::colorWithGFColor(Ref<GFColor>(colour))), 516);
    // The shape starts at the item's corner and has its full size, so it covers the item.
    return RVDShapeInfo::makeWithContext_geometry_style_pathSource(context, RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, size),
                                                                   style, RVDPathSource::pathSourceForShapeType_naturalSize(0, size));
}

Ref<RVWPShapeInfo> title(RVPObjectContext* context, const std::string& text, GFSize size) {
    Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context, false);
    Ref<RVSStyle> paragraph = RVWPParagraphStyle::makeWithContext_name_overridePropertyMap_isVariation(context, "Text", nullptr, false);
    paragraph->setValue_forProperty(OBValue(14.0), 17);
    Ref<RVWPStorage> storage = RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(
        context, text, RVWPStorageKindTextBox, sheet.get(), paragraph.get());
    // The text takes the right half: in an item of 300 by 120 it starts at x 150 and is 150 wide
    // and 120 high.
    return RVWPShapeInfo::makeWithContext_geometry_style_wpStorage(
        context, RVDInfoGeometry::makeWithPosition_size_angle({size.width / 2, 0}, {size.width / 2, size.height}), nullptr, storage);
}

}  // namespace

// Tests only that the key is there. A "gutter" of the wrong type therefore goes on to
// readGutterInfo and is reported, not silently dropped.
bool hasGutterInfo(const OBValue& d) { return d.isDictionary() && d.dictionary().contains("gutter"); }

bool readGutterInfo(const OBValue& d, RVPObjectContext* context, const UXRenderInfoReader& child, Ref<RVDInfo>& out) {
    const OBValue& g = d["gutter"];
    GFSize size;
    if (!g.isDictionary() || !readSize(g["size"], size)) return fail("a gutter item needs a size [width, height] up to 4000");
    if (!g["stage"].isDictionary()) return fail("a gutter item's stage is an info");
    Ref<RVDInfo> stage;
    // The reader's failure is passed on with no further message from here.
    if (!child(g["stage"], stage)) return false;
    Ref<HXWGutterInfo> item = HXWGutterInfo::makeWithContext(context);
    item->setGeometry(RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, size));
    // The key's presence is tested apart from its type: without it the item has no background, but
    // a value that is no readable colour is an error. The title below works the same way.
    if (g.dictionary().contains("background")) {
        Ref<GFColor> colour = g["background"].isString() ? GFColor::makeWithHexString(g["background"].string()) : nullptr;
        if (!colour) return fail("a gutter item's background is #RRGGBB or #RRGGBBAA");
        item->setBackgroundShape(background(context, colour.get(), size));
    }
    if (g.dictionary().contains("title")) {
        if (!g["title"].isString()) return fail("a gutter item's title is a string");
        item->setTitleShape(title(context, g["title"].string(), size));
    }
    // One info serves both as what the item shows and as what it is associated with, so the two
    // calls must be given the same object.
    item->setAssociatedInfo(stage);
    item->setStageInfo(stage);
    // Set last, so a failed read leaves the caller's reference as it was.
    out = item;
    return true;
}
