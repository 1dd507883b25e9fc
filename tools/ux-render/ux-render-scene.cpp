/*
 * Turns the "scene" dictionary of a canvas info into the info of a 3-D scene widget. readSceneInfo
 * checks the frame, the file key, the options and the poster in turn and makes the info after all
 * of them have passed, so a failure leaves the caller's reference untouched. The scene file is not
 * opened here; its path is worked out and handed on, and a bad file therefore does not fail the
 * read.
 */
#include "tools/ux-render/ux-render-scene.h"

#include "tools/ux-render/ux-render-gallery.h"
#include "tools/ux-render/ux-render-numbers.h"

#include "app/textbook/widgets/scene/HXWSceneInfo.h"

#include "platform/core/OBURL.h"
#include "platform/core/OBValue.h"
#include "platform/draw/GFColor.h"
#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/frameworks/rvutility/RVUColor.h"

#include <cmath>
#include <cstdio>

namespace {

bool fail(const std::string& message) {
    std::fprintf(stderr, "ux-render: %s\n", message.c_str());
    return false;
}

// Both sides must be above 0. The frame is written before that test, so after a false it may hold
// the refused one.
bool frameOf(const OBValue& v, GFRect& out) {
    double n[4];
    if (!uxRenderFiniteNumbers(v, 4, n)) return false;
    out = {{n[0], n[1]}, {n[2], n[3]}};
    return out.size.width > 0 && out.size.height > 0;
}

// A whole number among the choices, or the default when absent.
bool choice(const OBValue& s, const char* key, int32_t last, int32_t& out) {
    // An absent key leaves out alone, so the caller sets the default beforehand. The bound is
    // inclusive: a last of 2 allows 0, 1 and 2.
    if (!s.dictionary().contains(key)) return true;
    const OBValue& v = s[key];
    // The range is tested on the 64-bit value, before it is narrowed; 4294967296 would otherwise
    // turn into 0 and pass.
    if (!v.isInteger() || v.longLongValue() < 0 || v.longLongValue() > last) return false;
    out = int32_t(v.longLongValue());
    return true;
}

}  // namespace

bool isSceneInfo(const OBValue& d) { return d.isDictionary() && d.dictionary().contains("scene"); }

bool readSceneInfo(const OBValue& d, RVPObjectContext* context, const std::string& folder, Ref<RVDInfo>& out) {
    GFRect frame;
    if (!frameOf(d["frame"], frame)) return fail("a scene needs a frame [x, y, width, height] of some size");
    const OBValue& s = d["scene"];
    if (!s.isDictionary() || !s["file"].isString() || s["file"].string().empty()) return fail("a scene is a dictionary with a file");
    int32_t idle = 0, rotation = 0;
    if (!choice(s, "idle", 1, idle)) return fail("a scene's idle is 0 or 1");
    if (!choice(s, "rotation", 2, rotation)) return fail("a scene's rotation is 0, 1 or 2");
    // Stays null without the key, and is handed to the widget's info like that.
    Ref<RVUColor> stage;
    if (s.dictionary().contains("stageColor")) {
        Ref<GFColor> colour = s["stageColor"].isString() ? GFColor::makeWithHexString(s["stageColor"].string()) : nullptr;
        if (!colour) return fail("a scene's stageColor is #RRGGBB or #RRGGBBAA");
        stage = RVUColor::colorWithGFColor(colour);
    }
    Ref<RVPData> poster;
    // A plain colour is made in the frame's size, the same size the poster's geometry gets below.
    if (s.dictionary().contains("placeholder") && !readPictureValue(s["placeholder"], frame.size, folder, context, poster)) return false;

    const std::string& file = s["file"].string();
    // Looking at the first character is allowed because an empty name was refused above. With the
    // folder /book, a.gltf becomes /book/a.gltf, while /other/a.gltf stays as it is.
    const std::string path = file[0] == '/' ? file : folder + "/" + file;
    // The widget itself judges the file: one outside the book is reported by it and dropped, and the poster stays.
    Ref<HXWSceneInfo> info = HXWSceneInfo::makeWithContext_geometry_sourceURL_stageColor(
        context, RVDInfoGeometry::makeWithPosition_size_angle(frame.origin, frame.size), OBURL::fileURLWithPath(path).get(), stage);
    info->setIdleAnimationBehavior(idle);
    info->setRotationConstraints(rotation);
    if (poster)
        info->setPlaceholderImage(
            RVDImageInfo::makeWithContext_geometry_imageData(context, RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, frame.size), poster));
    out = info;
    return true;
}
