/*
 * Turns a dictionary with a "web" key into an HXWWebInfo whose page is a file in the tree's
 * folder. readWebInfo checks the keys in turn, makes the poster from the stage's size, then opens
 * the folder as a book on the shared URL handler and builds the widget with a file URL under that
 * same path. The caller's out is set only at the end, so a refusal leaves it alone, with one line
 * printed by fail.
 */
#include "tools/ux-render/ux-render-web.h"

#include "app/textbook/widgets/HXWAutoplayConfig.h"
#include "app/textbook/widgets/web/HXWWebBundleURLHandler.h"
#include "app/textbook/widgets/web/HXWWebInfo.h"

#include "platform/core/OBURL.h"
#include "platform/core/OBValue.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace {

constexpr double kMaxPosterSide = 4096;

bool fail(const std::string& message) {
    std::fprintf(stderr, "ux-render: %s\n", message.c_str());
    return false;
}

// Writes out only once all four numbers are read, so a default already in it survives a failure.
// Strings such as "nan" are refused here, as they are not numbers.
bool rect(const OBValue& v, GFRect& out) {
    if (!v.isArray() || v.array().size() != 4) return false;
    double n[4];
    for (int i = 0; i < 4; ++i) {
        if (!v.array()[i].isNumber() || !std::isfinite(n[i] = v.array()[i].doubleValue())) return false;
    }
    out = {{n[0], n[1]}, {n[2], n[3]}};
    return true;
}

// The fallback is stored first, so an absent key succeeds with it. Only a real boolean is taken:
// "yes" or 1 is an error and is not converted.
bool flag(const OBValue& w, const char* key, bool fallback, bool& out) {
    out = fallback;
    if (!w.dictionary().contains(key)) return true;
    if (!w[key].isBool()) return fail(std::string("a web widget's ") + key + " is true or false");
    out = w[key].boolValue();
    return true;
}

// A plain folder name of the tree's folder: no path of its own, so the page is always inside the book.
bool isPlainName(const std::string& name) {
    // A slash rules out "../Blue.wdgt", but "." and ".." contain none and need tests of their own.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// Makes a PNG of one colour, or gives null when the hex cannot be read. The picture's sides are
// whole numbers from 1 to 4096: a stage 0.3 wide rounds to 0 and is raised to 1, one 10,000 wide
// is cut to 4096. The info keeps the stage's own size, so only the picture's pixels are limited.
Ref<RVDInfo> poster(const std::string& hex, GFRect stage, RVPObjectContext* context) {
    Ref<GFColor> colour = GFColor::makeWithHexString(hex);
    if (!colour) return nullptr;
    const GFSize side{std::clamp<GFFloat>(std::round(stage.size.width), 1, kMaxPosterSide),
                      std::clamp<GFFloat>(std::round(stage.size.height), 1, kMaxPosterSide)};
    Ref<GFImage> image = GFImage::makeByDrawing(side, 1, true, [&](GFContext& c) {
        c.setFillColor(colour);
        c.fillRect({{0, 0}, side});
    });
    return RVDImageInfo::makeWithContext_geometry_imageData(context, RVDInfoGeometry::makeWithPosition_size_angle(stage.origin, stage.size),
                                                            RVPData::makeWithData_filename_context(image->pngData(), "poster.png", context));
}

}  // namespace

bool isWebInfo(const OBValue& d) { return d.isDictionary() && d.dictionary().contains("web"); }

bool readWebInfo(const OBValue& d, RVPObjectContext* context, const std::string& folder, Ref<RVDInfo>& out) {
    GFRect frame;
    if (!rect(d["frame"], frame) || !(frame.size.width > 0) || !(frame.size.height > 0))
        return fail("a web widget needs a frame [x, y, width, height] of some size");
    const OBValue& w = d["web"];
    if (!w.isDictionary() || !w["bundle"].isString() || !isPlainName(w["bundle"].string()))
        return fail("a web widget is a dictionary with a bundle, the name of a folder beside the tree");
    // The stage is measured from the frame's corner, not the page's, so the default starts at {0,
    // 0} and takes the frame's size.
    GFRect stage{{0, 0}, frame.size};
    if (w.dictionary().contains("stage") && !rect(w["stage"], stage)) return fail("a web widget's stage is [x, y, w, h]");
    bool autoplay = false, network = true;
    if (!flag(w, "autoplay", false, autoplay) || !flag(w, "allowNetworkAccess", true, network)) return false;
    int64_t policy = 0;
    if (w.dictionary().contains("exposurePolicy")) {
        if (!w["exposurePolicy"].isInteger() || (w["exposurePolicy"].longLongValue() != 0 && w["exposurePolicy"].longLongValue() != 1))
            return fail("a web widget's exposurePolicy is 0 or 1");
        policy = w["exposurePolicy"].longLongValue();
    }
    Ref<RVDInfo> placeholder;
    // The poster is made inside the condition, so a value that is not a string and one such as
    // "red" share one message. This has to follow the reading of the stage, whose size the poster
    // takes.
    if (w.dictionary().contains("placeholder") && !(w["placeholder"].isString() && (placeholder = poster(w["placeholder"].string(), stage, context))))
        return fail("a web widget's placeholder is #RRGGBB or #RRGGBBAA");

    // The tree's folder is the open book.
    std::error_code error;
    // Made absolute and then cleared of links and dot parts, so that the handler and the page's
    // URL below are given one and the same path.
    const std::string book = std::filesystem::weakly_canonical(std::filesystem::absolute(folder), error).string();
    if (error || book.empty()) return fail("the tree's folder cannot be found");
    // The handler is shared by the process, so the book stays open after this call, and a further
    // web widget opens it again under the same identifier.
    HXWWebBundleURLHandler::sharedHandler()->openBook_packagePath(kUXRenderBookUID, book);
    Ref<HXWWebInfo> info =
        HXWWebInfo::makeWithContext_geometry_stageGeometry_sourceURL_exposurePolicy_ignoreInfoPlist_allowNetworkAccess_autoplayConfig(
            context, RVDInfoGeometry::makeWithPosition_size_angle(frame.origin, frame.size),
            RVDInfoGeometry::makeWithPosition_size_angle(stage.origin, stage.size),
            OBURL::fileURLWithPath_isDirectory(book + "/" + w["bundle"].string() + "/index.html", false), int32_t(policy), false, network,
            HXWAutoplayConfig::makeWithAutoplayEnabled(autoplay));
    // Null when no placeholder was given.
    info->setPlaceholderInfo(placeholder);
    out = info;
    return true;
}
