/*
 * Turns the slide-show keys of a canvas info into a widget info that holds a show info. Each
 * failed check prints one line through fail() and returns false, so out is written only once the
 * frame, bundle name, flags and tree folder have passed. The bundle's folder itself is not looked
 * for here; its name is only joined to the tree's path.
 */
#include "tools/ux-render/ux-render-showdeck.h"

#include "app/textbook/slideshows/HXWShowdeckInfo.h"
#include "app/textbook/slideshows/HXWShowdeckShowInfo.h"
#include "app/textbook/widgets/HXWAutoplayConfig.h"

#include "platform/core/OBURL.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

namespace {

constexpr double kBarHeight = 30;

bool fail(const std::string& message) {
    std::fprintf(stderr, "ux-render: %s\n", message.c_str());
    return false;
}

bool rect(const OBValue& v, GFRect& out) {
    if (!v.isArray() || v.array().size() != 4) return false;
    double n[4];
    // The number is stored inside the condition, so isNumber() has to come first. NaN and
    // infinities are refused, and out stays untouched on failure.
    for (int i = 0; i < 4; ++i)
        if (!v.array()[i].isNumber() || !std::isfinite(n[i] = v.array()[i].doubleValue())) return false;
    out = {{n[0], n[1]}, {n[2], n[3]}};
    return true;
}

// A missing key reads as false, while a value of another type, such as the number 1, is refused
// rather than converted.
bool flag(const OBValue& s, const char* key, bool& out) {
    out = false;
    if (!s.dictionary().contains(key)) return true;
    if (!s[key].isBool()) return fail(std::string("a slide show's ") + key + " is true or false");
    out = s[key].boolValue();
    return true;
}

// A plain folder name of the tree's folder: the show is always beside the tree.
bool isPlainName(const std::string& name) { return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos; }

}  // namespace

bool isShowdeckInfo(const OBValue& d) { return d.isDictionary() && d.dictionary().contains("showdeck"); }

bool readShowdeckInfo(const OBValue& d, RVPObjectContext* context, const std::string& folder, Ref<RVDInfo>& out) {
    GFRect frame;
    if (!rect(d["frame"], frame) || !(frame.size.width > 0) || !(frame.size.height > 0))
        return fail("a slide show needs a frame [x, y, width, height] of some size");
    const OBValue& s = d["showdeck"];
    if (!s.isDictionary() || !s["bundle"].isString() || !isPlainName(s["bundle"].string()))
        return fail("a slide show is a dictionary with a bundle, the name of a folder beside the tree");
    bool controls = false, autoplay = false;
    if (!flag(s, "showTransportControls", controls) || !flag(s, "autoplay", autoplay)) return false;
    // The bar takes its 30 points from the show's height, so a frame of 30 or less would leave the
    // show none.
    if (controls && frame.size.height <= kBarHeight) return fail("a slide show with a bar is more than 30 points high");
    std::error_code error;
    const std::string tree = std::filesystem::weakly_canonical(std::filesystem::absolute(folder), error).string();
    if (error || tree.empty()) return fail("the tree's folder cannot be found");
    // With the bar, a 400 x 330 frame gives a 400 x 300 show; without it the show gets all 330.
    const GFSize show{frame.size.width, frame.size.height - (controls ? kBarHeight : 0)};
    // The show's geometry starts at {0, 0}; the frame's own origin goes to the widget info below.
    Ref<HXWShowdeckShowInfo> showInfo = HXWShowdeckShowInfo::makeWithContext_geometry_sourceURL(
        context, RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, show),
        OBURL::fileURLWithPath_isDirectory(tree + "/" + s["bundle"].string(), true));
    out = HXWShowdeckInfo::makeWithContext_geometry_style_showInfo_adornmentInfo_showTransportControls_autoPlayConfig(
        context, RVDInfoGeometry::makeWithPosition_size_angle(frame.origin, frame.size), nullptr, showInfo, nullptr, controls,
        HXWAutoplayConfig::makeWithAutoplayEnabled(autoplay));
    return true;
}
