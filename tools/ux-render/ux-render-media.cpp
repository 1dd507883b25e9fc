/*
 * Reads a movie or sound entry into an HXWMovieInfo. isTextbookMediaInfo decides whether an entry
 * belongs here; readTextbookMediaInfo then checks the frame and keys, builds the info and, when a
 * poster is given, attaches it both as data and as an image info. Each refusal goes through fail,
 * which prints one line and yields the false that is handed up to the caller. The result is
 * assigned last, so a refused entry leaves the caller's reference as it was.
 */
#include "tools/ux-render/ux-render-media.h"

#include "app/textbook/widgets/media/HXWMovieInfo.h"

#include "platform/core/OBData.h"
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

namespace {

// 64 × 2^20 = 67,108,864 bytes, the limit handed to the read of a poster file.
constexpr size_t kMaxImageBytes = 64u << 20;
constexpr double kMaxSide = 4096;

bool fail(const std::string& message) {
    std::fprintf(stderr, "ux-render: %s\n", message.c_str());
    return false;
}

bool frame(const OBValue& d, GFRect& out) {
    const OBValue& f = d["frame"];
    if (!f.isArray() || f.array().size() != 4) return fail("a movie needs a \"frame\": [x, y, w, h]");
    double n[4];
    for (int i = 0; i < 4; ++i) {
        // The finite check has to come before the range test below: every comparison with NaN is
        // false, so a NaN side would pass it.
        if (!f.array()[i].isNumber() || !std::isfinite(f.array()[i].doubleValue())) return fail("a movie's frame is four numbers");
        n[i] = f.array()[i].doubleValue();
    }
    if (n[2] <= 0 || n[3] <= 0 || n[2] > kMaxSide || n[3] > kMaxSide) return fail("a movie's frame is 1 to 4096 points a side");
    out = {{n[0], n[1]}, {n[2], n[3]}};
    return true;
}

// A leading '#' selects a drawn colour; any other text is a file path, absolute or relative to the
// folder.
bool poster(const OBValue& v, GFSize size, const std::string& folder, RVPObjectContext* context, Ref<RVPData>& out) {
    if (!v.isString() || v.string().empty()) return fail("a movie's poster is #RRGGBB or a file");
    const std::string& text = v.string();
    if (text[0] == '#') {
        Ref<GFColor> colour = GFColor::makeWithHexString(text);
        if (!colour) return fail("a movie's poster colour is #RRGGBB or #RRGGBBAA");
        // At scale 1 a point is a pixel, so the sides are rounded to whole ones: 200.4 × 99.6
        // draws 200 × 100.
        const GFSize side{std::round(size.width), std::round(size.height)};
        Ref<GFImage> image = GFImage::makeByDrawing(side, 1, true, [&](GFContext& c) {
            c.setFillColor(colour);
            c.fillRect({{0, 0}, side});
        });
        out = RVPData::makeWithData_filename_context(image->pngData(), "poster.png", context);
        return true;
    }
    const std::string path = text[0] == '/' ? text : folder + "/" + text;
    std::optional<OBData> data = OBData::dataWithContentsOfRegularFile(path, kMaxImageBytes);
    if (!data) return fail("cannot read the movie's poster " + path);
    out = RVPData::makeWithData_filename_context(*data, "poster.png", context);
    return true;
}

}  // namespace

// Only the presence of a key counts, not its value: "poster": 3 is still claimed here and then
// refused with a message by poster().
bool isTextbookMediaInfo(const OBValue& d) {
    if (!d["movie"].isDictionary()) return false;
    const auto& m = d["movie"].dictionary();
    return m.contains("poster") || m.contains("audioOnly") || m.contains("controlStyle");
}

// Expects d["movie"] to be a dictionary, which a true answer from isTextbookMediaInfo establishes.
bool readTextbookMediaInfo(const OBValue& d, RVPObjectContext* context, const std::string& folder, Ref<RVDInfo>& out) {
    GFRect f;
    if (!frame(d, f)) return false;
    const OBValue& m = d["movie"];
    if (!m["file"].isString()) return fail("a movie needs a \"file\"");
    if (m.dictionary().contains("audioOnly") && !m["audioOnly"].isBool()) return fail("audioOnly is true or false");
    const OBValue& style = m["controlStyle"];
    // An absent key is fine, a present one must be a whole number: 1.5 fails because its floor is
    // 1, and a string fails at isNumber.
    if (m.dictionary().contains("controlStyle") &&
        !(style.isNumber() && style.doubleValue() >= 0 && style.doubleValue() <= 2 && std::floor(style.doubleValue()) == style.doubleValue()))
        return fail("controlStyle is 0, 1 or 2");
    std::string path = m["file"].string();
    // An empty path stays empty instead of turning into the folder itself.
    if (!path.empty() && path[0] != '/') path = folder + "/" + path;
    Ref<HXWMovieInfo> movie = HXWMovieInfo::makeWithContext_geometry_style_movieRemoteURL_loadedAsset(
        context, RVDInfoGeometry::makeWithPosition_size_angle(f.origin, f.size), nullptr,
        OBURL::fileURLWithPath(path)->absoluteString(), nullptr);
    movie->setPackageFolder(folder);
    movie->setAudioOnly(m["audioOnly"].boolValue());
    // Reads isAudioOnly back, so setAudioOnly has to run first. Without the key a sound gets 2 and
    // a movie 0.
    movie->setControlStyle(m.dictionary().contains("controlStyle") ? int64_t(style.doubleValue()) : (movie->isAudioOnly() ? 2 : 0));
    if (m.dictionary().contains("poster")) {
        Ref<RVPData> data;
        if (!poster(m["poster"], f.size, folder, context, data)) return false;
        movie->setPosterImageData(data);
        // The poster's geometry starts at {0, 0}, not at the frame's origin, and has the movie's
        // full size.
        Ref<RVDImageInfo> image =
            RVDImageInfo::makeWithContext_geometry_imageData(context, RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, f.size), data);
        movie->setPosterImageInfo(image.get());
    }
    out = movie;
    return true;
}
