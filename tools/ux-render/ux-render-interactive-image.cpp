#include "tools/ux-render/ux-render-interactive-image.h"

#include "app/textbook/widgets/HXWStageGeometry.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageCalloutInfo.h"
#include "app/textbook/widgets/interactiveimage/HXWInteractiveImageWidgetInfo.h"

#include "platform/core/OBValue.h"
#include "platform/frameworks/rvreading/infos/RVDBezierPath.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/infos/RVDPathSource.h"
#include "platform/frameworks/rvreading/infos/RVDShapeInfo.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/styles/RVWPParagraphStyle.h"
#include "platform/frameworks/rvreading/values/RVDBezierPathSource.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// Counts the first callout, the whole picture, as well.
constexpr size_t kMaxCallouts = 100;
// Each placard has this size whatever its text; the text frames in readCallout are fitted to it.
constexpr GFSize kPlacardSize{120, 40};

bool fail(const std::string& message) {
    std::fprintf(stderr, "ux-render: %s\n", message.c_str());
    return false;
}

// A number, or "nan" or "inf" for what a broken book gives.
bool number(const OBValue& v, double& out) {
    // JSON has no way to write NaN or infinity as a number, so the two come as strings.
    if (v.isNumber()) out = v.doubleValue();
    else if (v.isString() && v.string() == "nan") out = std::numeric_limits<double>::quiet_NaN();
    else if (v.isString() && v.string() == "inf") out = std::numeric_limits<double>::infinity();
    else return false;
    return true;
}

// Values are written as they are read, so after a failure `out` may be partly changed. The callers
// give up on false and never use it then.
bool numbers(const OBValue& v, size_t count, double* out) {
    if (!v.isArray() || v.array().size() != count) return false;
    for (size_t i = 0; i < count; ++i)
        if (!number(v.array()[i], out[i])) return false;
    return true;
}

// Accepts a width or height of 0 but not a negative one, and turns down the "nan" and "inf" that
// number() lets in.
bool finiteRect(const OBValue& v, GFRect& out) {
    double n[4];
    if (!numbers(v, 4, n)) return false;
    for (double x : n)
        if (!std::isfinite(x)) return false;
    if (n[2] < 0 || n[3] < 0) return false;
    out = {{n[0], n[1]}, {n[2], n[3]}};
    return true;
}

Ref<RVDShapeInfo> box(RVPObjectContext* context, GFRect frame) {
    // The frame's origin goes into the geometry alone; the path is given only the size and so
    // starts from its own corner.
    return RVDShapeInfo::makeWithContext_geometry_style_pathSource(
        context, RVDInfoGeometry::makeWithPosition_size_angle(frame.origin, frame.size), nullptr,
        RVDPathSource::pathSourceForShapeType_naturalSize(0, frame.size));
}

// A placard's text at 12 points.
Ref<RVWPStorage> text(RVPObjectContext* context, const std::string& string) {
    Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context, false);
    Ref<RVSStyle> body = RVWPParagraphStyle::makeWithContext_name_overridePropertyMap_isVariation(context, "Body", nullptr, false);
    body->setValue_forProperty(OBValue(12.0), 17);
    return RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(context, string, RVWPStorageKindBody, sheet.get(),
                                                                                        body.get());
}

// A leader line from the placard's middle to the target (by default a point beside the middle, under the placard).
Ref<RVDShapeInfo> line(RVPObjectContext* context, GFPoint from, GFPoint to) {
    // The path runs from its own origin, and the geometry's position carries the start. From 60,
    // 20 to 100, 50 the path's line therefore ends at 40, 30.
    Ref<RVDBezierPath> path = RVDBezierPath::make();
    path->moveToPoint({0, 0});
    path->lineToPoint({to.x - from.x, to.y - from.y});
    return RVDShapeInfo::makeWithContext_geometry_style_pathSource(context, RVDInfoGeometry::makeWithPosition_size_angle(from, {1, 1}),
                                                                   nullptr, RVDBezierPathSource::pathSourceWithBezierPath(path.get()));
}

bool readCallout(const OBValue& c, size_t index, RVPObjectContext* context, GFSize stage, GFSize picture,
                 Ref<HXWInteractiveImageCalloutInfo>& out) {
    if (!c.isDictionary()) return fail("a callout is a dictionary");
    // Without the keys the view is at scale 1 with no offset.
    double scale = 1, offset[2] = {0, 0};
    if (c.dictionary().contains("scale") && !number(c["scale"], scale)) return fail("a callout's scale is a number, \"nan\" or \"inf\"");
    if (c.dictionary().contains("offset") && !numbers(c["offset"], 2, offset)) return fail("a callout's offset is [x, y]");
    // The first entry has only a view. Its "at", "target", "title" and "description" are not
    // looked at, even if they are there.
    if (index == 0) {
        out = HXWInteractiveImageCalloutInfo::makeWithViewScale_contentOffset(scale, {offset[0], offset[1]});
        return true;
    }
    // The placard in the middle of its viewport unless placed.
    const double s = std::isfinite(scale) && scale > 0 ? scale : 1;
    // The offset is in scaled units, so it is divided by the scale, and half the visible width is
    // added. With scale 2, offset 100, 40 and a stage of 300 by 200, the middle is 50 + 75 = 125
    // across and 20 + 50 = 70 down. A scale that is not finite or not above 0 counts as 1 here.
    double at[2] = {(std::isfinite(offset[0]) ? offset[0] : 0) / s + stage.width / (2 * s),
                    (std::isfinite(offset[1]) ? offset[1] : 0) / s + stage.height / (2 * s)};
    // Numbers alone are not enough for a place the tree gives itself: unlike an offset, "nan" or
    // "inf" is refused.
    if (c.dictionary().contains("at") && (!numbers(c["at"], 2, at) || !std::isfinite(at[0]) || !std::isfinite(at[1])))
        return fail("a callout's \"at\" is [x, y]");
    // The placard stays on the picture, whatever the viewport's offset.
    at[0] = std::clamp(std::isfinite(at[0]) ? at[0] : 0, 0.0, std::max(0.0, picture.width));
    // The upper bound is at least 0 because std::clamp needs its bounds in order; a negative or
    // NaN picture size gives 0, as std::max then keeps its first argument. On a picture 200 high a
    // y of 250 becomes 200. A very small scale can make the computed middle overflow to infinity,
    // and that becomes 0.
    at[1] = std::clamp(std::isfinite(at[1]) ? at[1] : 0, 0.0, std::max(0.0, picture.height));
    // Taken after the clamp, so the default target follows the placard, and one point away so that
    // the line has some length. A target from the tree is not clamped and may lie off the picture.
    double target[2] = {at[0] + 1, at[1] + 1};
    if (c.dictionary().contains("target") && (!numbers(c["target"], 2, target) || !std::isfinite(target[0]) || !std::isfinite(target[1])))
        return fail("a callout's \"target\" is [x, y]");
    // The frame is centred on the place: 125, 70 gives an origin of 65, 50. The clamp above holds
    // the centre, so up to half a placard can still reach over the picture's edge.
    const GFRect frame{{at[0] - kPlacardSize.width / 2, at[1] - kPlacardSize.height / 2}, kPlacardSize};
    // A missing title, or one that is no string, becomes empty text and not an error; the same
    // goes for the description.
    const std::string title = c["title"].isString() ? c["title"].string() : "";
    const std::string description = c["description"].isString() ? c["description"].string() : "";
    // The text frames are measured from the placard's corner. Each is 120 - 16 = 104 wide and 12
    // high: the title takes y 6 to 18 and the description 22 to 34, inside the placard's 40.
    out = HXWInteractiveImageCalloutInfo::
        makeWithViewScale_contentOffset_groupShape_titleStorage_titleGeometry_descriptionStorage_descriptionGeometry_lineShape(
            scale, {offset[0], offset[1]}, box(context, frame), text(context, title),
            RVDInfoGeometry::makeWithPosition_size_angle({8, 6}, {kPlacardSize.width - 16, 12}), text(context, description),
            RVDInfoGeometry::makeWithPosition_size_angle({8, 22}, {kPlacardSize.width - 16, 12}), line(context, {at[0], at[1]}, {target[0], target[1]}));
    return true;
}

}  // namespace

// A value that is no dictionary makes the answer false, so such an entry is not taken for an
// interactive image at all.
bool isInteractiveImageInfo(const OBValue& d) { return d.isDictionary() && d["interactiveImage"].isDictionary(); }

bool readInteractiveImageInfo(const OBValue& d, RVPObjectContext* context, const UXRenderInfoReader& child, Ref<RVDInfo>& out) {
    const OBValue& i = d["interactiveImage"];
    GFRect frame, stage;
    // The frame stands beside the "interactiveImage" key; the stage, the picture and the callouts
    // are inside it.
    if (!finiteRect(d["frame"], frame)) return fail("an interactive image needs a frame [x, y, width, height]");
    if (!finiteRect(i["stage"], stage)) return fail("an interactive image's stage is [x, y, width, height]");
    double size[2];
    // Read with numbers() and not finiteRect(), so a NaN, infinite or negative size passes;
    // readCallout's clamp allows for that.
    if (!numbers(i["backgroundSize"], 2, size)) return fail("an interactive image's backgroundSize is [width, height]");
    Ref<RVDInfo> image;
    if (!i["image"].isDictionary() || !child(i["image"], image)) return fail("an interactive image's image is an info");
    const OBValue& list = i["callouts"];
    // An empty list is refused because the first callout has to be there as the view of the whole
    // picture.
    if (!list.isArray() || list.array().empty() || list.array().size() > kMaxCallouts)
        return fail("an interactive image's callouts are a list of 1 to 100, the whole picture first");
    std::vector<Ref<HXWInteractiveImageCalloutInfo>> callouts;
    for (size_t n = 0; n < list.array().size(); ++n) {
        Ref<HXWInteractiveImageCalloutInfo> c;
        // The position in the list decides the kind of callout, so the order must be kept. One bad
        // callout fails the whole info.
        if (!readCallout(list.array()[n], n, context, stage.size, {size[0], size[1]}, c)) return false;
        callouts.push_back(c);
    }
    Ref<HXWInteractiveImageWidgetInfo> info = HXWInteractiveImageWidgetInfo::makeWithContext_geometry_style_stageGeometry(
        context, RVDInfoGeometry::makeWithPosition_size_angle(frame.origin, frame.size), nullptr,
        HXWStageGeometry::makeWithFrame_cornerRadius(stage, 0));
    info->setupWithCallouts_backgroundSize_backgroundImageInfo_useSidebar_showTransportControls(
        &callouts, {size[0], size[1]}, image, false, i["showTransportControls"].isBool() && i["showTransportControls"].boolValue());
    // Handed over only once everything has been read, so a failure leaves the caller's reference
    // untouched.
    out = info;
    return true;
}
