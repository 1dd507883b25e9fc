/*
 * Turns a dictionary with a "viewport" key into an HXWViewportInfo placed on the canvas.
 * readViewportInfo reads and checks the keys first and builds the widget only afterwards, so a
 * refused dictionary leaves the caller's out untouched. The infos of the inner canvas are made by
 * the caller's child reader, which keeps their formats out of this code. A refusal decided here
 * goes through fail, which prints one line and supplies the false that is passed up.
 */
#include "tools/ux-render/ux-render-viewport.h"

#include "tools/ux-render/ux-render-numbers.h"

#include "app/textbook/widgets/viewport/HXWViewportInfo.h"

#include "platform/core/OBValue.h"
#include "platform/draw/GFColor.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/infos/RVDPathSource.h"
#include "platform/frameworks/rvreading/infos/RVDShapeInfo.h"
#include "platform/frameworks/rvreading/styles/RVDShapeStyle.h"
#include "platform/frameworks/rvreading/styles/RVDStroke.h"
#include "platform/frameworks/rvreading/values/RVDColorFill.h"
#include "platform/frameworks/rvutility/RVUColor.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr size_t kMaxInfos = 1000;

bool fail(const std::string& message) {
    std::fprintf(stderr, "ux-render: %s\n", message.c_str());
    return false;
}

// An absent key succeeds and leaves out as it was, so what the caller put there is the default. A
// value that is not a string leaves c null just as unreadable hex does, and both end in the same
// message.
bool colour(const OBValue& v, const char* key, Ref<RVUColor>& out) {
    if (!v.dictionary().contains(key)) return true;
    Ref<GFColor> c = v[key].isString() ? GFColor::makeWithHexString(v[key].string()) : nullptr;
    if (!c) return fail(std::string("a viewport's ") + key + " is #RRGGBB");
    out = RVUColor::colorWithGFColor(c);
    return true;
}

// The shape sits at {0, 0} because the frame's position goes to the viewport's own geometry. The
// same size serves the geometry and the path's natural size, so the two agree.
Ref<RVDShapeInfo> box(RVPObjectContext* context, GFSize size, RVUColor* fill) {
    Ref<RVDShapeStyle> style = RVDShapeStyle::makeWithContext_name_overridePropertyMap_isVariation(context, "Fill", nullptr, false);
    style->setValue_forProperty(OBValue(RVDColorFill::colorWithColor(fill)), 516);
    return RVDShapeInfo::makeWithContext_geometry_style_pathSource(context, RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, size),
                                                                   style, RVDPathSource::pathSourceForShapeType_naturalSize(0, size));
}

bool canvasInfos(const OBValue& v, const UXRenderInfoReader& child, std::vector<Ref<RVDDrawableInfo>>& out) {
    if (!v["infos"].isArray()) return fail("a viewport's infos are an array");
    // Checked before the child reader runs, so a list of 1,001 is refused without making one of
    // them.
    if (v["infos"].array().size() > kMaxInfos) return fail("a viewport holds at most 1,000 infos");
    for (const OBValue& entry : v["infos"].array()) {
        Ref<RVDInfo> made;
        if (!child(entry, made)) return false;
        // A null made fails here too, since the cast of null is null.
        auto* drawable = dynamic_cast<RVDDrawableInfo*>(made.get());
        if (!drawable) return fail("a viewport's infos are drawables");
        out.emplace_back(drawable);
    }
    return true;
}

}  // namespace

bool isViewportInfo(const OBValue& d) { return d.isDictionary() && d.dictionary().contains("viewport"); }

bool readViewportInfo(const OBValue& d, RVPObjectContext* context, const UXRenderInfoReader& child, Ref<RVDInfo>& out) {
    double frame[4];
    // The number reader also takes "nan" and "inf", which a frame must not hold. One such number
    // makes the sum non-finite, so a single test covers all four: [0, 0, "inf", 200] sums to
    // infinity and is refused.
    if (!uxRenderHostileNumbers(d["frame"], 4, frame) || !std::isfinite(frame[0] + frame[1] + frame[2] + frame[3]) ||
        !(frame[2] > 0 && frame[3] > 0))
        return fail("a viewport needs a frame [x, y, width, height] of some size");
    const OBValue& v = d["viewport"];
    if (!v.isDictionary()) return fail("a viewport is a dictionary");
    // Used only when canvasSize is absent. A given ["nan", "inf"] replaces it and reaches
    // setCanvasSize as it is.
    double size[2] = {180, 200};
    if (v.dictionary().contains("canvasSize") && !uxRenderHostileNumbers(v["canvasSize"], 2, size))
        return fail("a viewport's canvasSize is [w, h], each a number, \"nan\" or \"inf\"");
    double padding = 0, strokeWidth = 1;
    if (v.dictionary().contains("padding") && !uxRenderHostileNumber(v["padding"], padding)) return fail("a viewport's padding is a number");
    if (v.dictionary().contains("strokeWidth") && !uxRenderHostileNumber(v["strokeWidth"], strokeWidth))
        return fail("a viewport's strokeWidth is a number");
    Ref<RVUColor> background = RVUColor::colorWithWhite_alpha(1, 1), stroke;
    if (!colour(v, "background", background) || !colour(v, "stroke", stroke)) return false;
    std::vector<Ref<RVDDrawableInfo>> infos;
    if (v.dictionary().contains("infos") && !canvasInfos(v, child, infos)) return false;

    const GFSize boxSize{GFFloat(frame[2]), GFFloat(frame[3])};
    Ref<HXWViewportInfo> viewport = HXWViewportInfo::makeWithContext_geometry(
        context, RVDInfoGeometry::makeWithPosition_size_angle({GFFloat(frame[0]), GFFloat(frame[1])}, boxSize));
    viewport->setBackgroundShape(box(context, boxSize, background.get()));
    // A strokeWidth without a stroke is still checked above, but draws no border.
    if (stroke) viewport->setStroke(RVDStroke::strokeWithColor_width(stroke.get(), strokeWidth));
    viewport->setCanvasSize({GFFloat(size[0]), GFFloat(size[1])});
    viewport->setContentPadding(padding);
    viewport->setCanvasInfos(std::move(infos));
    out = viewport;
    return true;
}
