/*
 * Writes a one-slide show to a temporary folder from two images, opens it with the player's own
 * document and session, and draws one frame of one effect into a layer over the view.
 * applyShowdeckEffectKeys checks the keys and images first, then writes the PDF and JSON files,
 * then builds document, session, effect and renderer in that order, since each is made from
 * earlier ones. The renderer is started, its running animation stopped, and the wanted moment
 * drawn by hand. On success the objects move into shows(); the folder is removed on every path.
 * Failures go through fail, which prints the reason.
 */
#include "tools/ux-render/ux-render-showdeck-effect.h"

#include "app/textbook/slideshows/SWXBundleFiles.h"
#include "app/textbook/slideshows/SWXGLBuildRenderer.h"
#include "app/textbook/slideshows/SWXSession.h"
#include "app/textbook/slideshows/SWXTransitionRenderer.h"
#include "app/textbook/slideshows/SWXZinjoAnimationRegistry.h"
#include "app/textbook/slideshows/SWXZinjoDocument.h"
#include "app/textbook/slideshows/SWXZinjoEffect.h"
#include "app/textbook/slideshows/SWXZinjoEvent.h"
#include "app/textbook/slideshows/animations/SWAnimatedBuild.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBData.h"
#include "platform/core/OBError.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBValue.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/gl/RVDGLLayer.h"
#include "platform/frameworks/rvutility/RVURandom.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXView.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Always returns false, so a caller can report and leave in one statement, or assign the result to
// a flag as readImage does.
bool fail(const std::string& message) {
    std::fprintf(stderr, "ux-render: %s\n", message.c_str());
    return false;
}

// What the frame needs until the screen is drawn (kept for the run, as the tool's other scenes are). The show's
// folder goes as soon as its pictures are read, whatever happens.
struct EffectShow {
    // Declared in the order they are made. On an early return members are released in reverse, so
    // the renderer is let go before the effect, session and document it was built on.
    Ref<SWXZinjoDocument> document;
    Ref<SWXSession> session;
    Ref<SWXZinjoEffect> effect;
    Ref<OBObject> renderer;
};
// The vector is allocated once and never deleted, so no show is torn down by static destruction
// while the program exits.
std::vector<std::unique_ptr<EffectShow>>& shows() {
    static auto* kept = new std::vector<std::unique_ptr<EffectShow>>();
    return *kept;
}
struct RemovedFolder {
    std::string path;
    // Uses the error_code overload so that a failed removal does not throw out of a destructor.
    ~RemovedFolder() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
};

// Tells an absent image from an unreadable one: a key that is not a string returns null and leaves
// ok as it was, while a file that cannot be read returns null and clears ok. It never sets ok back
// to true, so one flag can serve several calls.
Ref<GFImage> readImage(const OBValue& name, const std::string& folder, const char* key, bool& ok) {
    if (!name.isString()) return nullptr;
    std::string path = name.string();
    // With the folder "/t", "a.png" becomes "/t/a.png"; a path starting with a slash is used as it
    // stands.
    if (!path.empty() && path[0] != '/') path = folder + "/" + path;
    Ref<GFImage> image = GFImage::makeWithContentsOfFile(path);  // only a regular file
    if (!image) ok = fail(std::string("cannot read the ") + key + " image " + path);
    return image;
}

// A PDF of one page per image, each the image's pixel size, drawn with its alpha: how a show holds its pictures.
std::string pdfOfImages(const std::vector<const GFImage*>& images) {
    // objects[i] becomes PDF object i + 1. Object 1 is the catalog and 2 the page tree, left empty
    // here because its list of pages is known only after the loop.
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
    std::string kids;
    for (const GFImage* image : images) {
        const size_t w = image->width(), h = image->height();
        // PDF's DeviceRGB samples carry no alpha, so colour and alpha are split into two images,
        // the second serving as the first one's soft mask.
        std::string rgb, alpha;
        rgb.reserve(w * h * 3);
        alpha.reserve(w * h);
        for (size_t y = 0; y < h; ++y)
            for (size_t x = 0; x < w; ++x) {
                const GFPixel p = GFPixel::read(image->bytes(), image->bytesPerRow(), image->format(), x, y);
                rgb += char(p.red), rgb += char(p.green), rgb += char(p.blue);
                alpha += char(p.alpha);
            }
        const std::string size = "/Width " + std::to_string(w) + " /Height " + std::to_string(h);
        objects.push_back("<< /Type /XObject /Subtype /Image " + size + " /ColorSpace /DeviceGray /BitsPerComponent 8 /Length " +
                          std::to_string(alpha.size()) + " >>\nstream\n" + alpha + "\nendstream");
        // Right after a push_back, size() is the number of the object just added. Each image adds
        // four: mask, picture, contents and page. The first image takes 3 to 6 and the second 7 to
        // 10, so kids ends as "6 0 R 10 0 R ". Adding an object between a push_back and its size()
        // would break these references.
        const size_t mask = objects.size();
        objects.push_back("<< /Type /XObject /Subtype /Image " + size + " /ColorSpace /DeviceRGB /BitsPerComponent 8 /SMask " +
                          std::to_string(mask) + " 0 R /Length " + std::to_string(rgb.size()) + " >>\nstream\n" + rgb +
                          "\nendstream");
        const size_t picture = objects.size();
        // PDF draws an image into a unit square, and the matrix stretches it to the page: an 80 by
        // 60 image gives "q 80 0 0 60 0 0 cm /Im0 Do Q".
        const std::string content = "q " + std::to_string(w) + " 0 0 " + std::to_string(h) + " 0 0 cm /Im0 Do Q";
        objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
        const size_t contents = objects.size();
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(w) + " " + std::to_string(h) +
                          "] /Resources << /XObject << /Im0 " + std::to_string(picture) + " 0 R >> >> /Contents " +
                          std::to_string(contents) + " 0 R >>");
        kids += std::to_string(objects.size()) + " 0 R ";
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(images.size()) + " >>";
    std::string out = "%PDF-1.7\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, since the cross-reference table needs the byte
        // where "N 0 obj" begins. The first is 9, the length of the header line.
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = out.size();
    // The count includes the free entry 0, so ten objects give "0 11". The trailer's /Size uses
    // the same number.
    out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char line[32];
        // A cross-reference entry must be exactly 20 bytes: ten digits, a space, five digits, a
        // space, the letter, a space and a newline. Dropping the space before the newline would
        // shift every later entry.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        out += line;
    }
    return out + "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
}

bool writeFile(const std::string& path, const std::string& bytes) {
    // Binary mode keeps newline bytes unchanged, which the PDF's byte offsets depend on.
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return bool(out);
}

bool writeJSON(const std::string& path, const OBValue& value) {
    // A value that cannot be serialized yields no data, and then no file is created.
    std::optional<OBData> data = OBJSONSerialization::dataWithJSONObject_options_error(value, 0, nullptr);
    return data && writeFile(path, std::string(reinterpret_cast<const char*>(data->bytes()), data->length()));
}

// The position is the frame's centre because the anchor point is 0.5, 0.5. A frame of [120, 100,
// 80, 60] gives the position 160, 130.
OBValue state(GFRect f) {
    return OBValue::dictionary(
        {{"width", OBValue(f.size.width)}, {"height", OBValue(f.size.height)}, {"opacity", OBValue(1.0)},
         {"position", OBValue::dictionary({{"pointX", OBValue(f.origin.x + f.size.width / 2)},
                                            {"pointY", OBValue(f.origin.y + f.size.height / 2)}})},
         {"anchorPoint", OBValue::dictionary({{"pointX", OBValue(0.5)}, {"pointY", OBValue(0.5)}})}});
}

// The effect's layers: the slide "from" (the background of a build) holding the incoming slide "to" or the object.
OBValue effectDict(const std::string& name, const std::string& type, double duration, uint64_t direction, GFSize show,
                   GFRect objectFrame) {
    const bool transition = type == "transition";
    // The texture names "from", "to" and "object" must match the asset keys written to slide.json.
    // A build's layer also has an object identifier and an opacity animation as long as the
    // effect; a transition's has neither.
    OBValue inner = transition
                        ? OBValue::dictionary({{"texture", OBValue("to")}, {"initialState", state(GFRectMake(0, 0, 1, 1))}})
                        : OBValue::dictionary(
                              {{"objectID", OBValue("1")}, {"texture", OBValue("object")}, {"initialState", state(objectFrame)},
                               {"animations", OBValue::array({OBValue::dictionary({{"property", OBValue("opacity")},
                                                                                  {"duration", OBValue(duration)}})})}});
    OBValue base = OBValue::dictionary({{"objectID", OBValue("0")}, {"texture", OBValue("from")},
                                        {"initialState", state(GFRectMake(0, 0, show.width, show.height))},
                                        {"layers", OBValue::array({inner})}});
    return OBValue::dictionary({{"name", OBValue(name)}, {"type", OBValue(type)}, {"beginTime", OBValue(0.0)},
                                {"duration", OBValue(duration)}, {"baseLayer", base},
                                {"attributes", OBValue::dictionary({{"direction", OBValue(direction)}})}});
}

// An absent key gives the fallback and succeeds. A key that is present but is null, a string or
// not finite fails instead of falling back. The caller must already know that e is a dictionary.
bool number(const OBValue& e, const char* key, double fallback, double& out) {
    out = fallback;
    if (!e.dictionary().contains(key)) return true;
    if (!e[key].isNumber() || !std::isfinite(e[key].doubleValue())) return fail(std::string("a slide-show effect's ") + key + " is a number");
    out = e[key].doubleValue();
    return true;
}

}  // namespace

bool applyShowdeckEffectKeys(UXView* view, const OBValue& d, const std::string& folder) {
    const OBValue& e = d["showdeckEffect"];
    if (!e.isDictionary()) return true;
    if (!e["effect"].isString()) return fail("a slide-show effect names its \"effect\" identifier");
    const std::string type = e["type"].isString() ? e["type"].string() : std::string("buildIn");
    if (type != "buildIn" && type != "buildOut" && type != "transition")
        return fail("a slide-show effect's type is buildIn, buildOut or transition");
    double duration = 0, direction = 0, percent = 0, seed = 0;
    // The || chain stops at the first bad key, so only that one is reported.
    if (!number(e, "duration", 2.5, duration) || !number(e, "direction", 0, direction) || !number(e, "percent", 0.5, percent) ||
        !number(e, "seed", 0, seed))
        return false;
    if (!(percent >= 0 && percent <= 1)) return fail("a slide-show effect's percent lies from 0 to 1");
    // Both are later cast to uint64_t, which is undefined for a negative double. A fraction is cut
    // off by that cast: 12.7 becomes 12.
    if (direction < 0 || seed < 0) return fail("a slide-show effect's direction and seed are not negative");
    const GFSize show = view->bounds().size;
    // Written as a negated comparison so that a NaN size is turned away too.
    if (!(show.width >= 1 && show.height >= 1)) return fail("a slide-show effect needs a view of some size");

    bool ok = true;
    const bool transition = type == "transition";
    // Both images are read before ok is tested, so two bad paths are both reported in one run. A
    // build's background takes the place of a transition's "from", and everything after this
    // treats them alike.
    Ref<GFImage> from = readImage(transition ? e["from"] : e["background"], folder, transition ? "from" : "background", ok);
    Ref<GFImage> to = transition ? readImage(e["to"], folder, "to", ok) : readImage(e["object"], folder, "object", ok);
    if (!ok) return false;
    if (!from) from = GFImage::makeByDrawing(show, 1, false, [](GFContext&) {});  // a build over nothing
    // Reached with ok still true, so null here means the key was absent, not that the file was
    // unreadable.
    if (!to) return fail(transition ? "a transition needs its \"to\" image" : "a build needs its \"object\" image");
    GFRect objectFrame = GFRectMake(0, 0, double(to->width()), double(to->height()));
    const OBArray& f = e["objectFrame"].array();
    // Replaces the default, which is the image's pixel size at the origin, only when there are
    // exactly four entries.
    if (f.size() == 4) objectFrame = GFRectMake(f[0].doubleValue(), f[1].doubleValue(), f[2].doubleValue(), f[3].doubleValue());
    if (!(objectFrame.size.width > 0 && objectFrame.size.height > 0)) return fail("a build's objectFrame has some size");

    auto kept = std::make_unique<EffectShow>();
    std::string pattern = (std::filesystem::temp_directory_path() / "ux-render-showdeck-XXXXXX").string();
    // mkdtemp overwrites the X characters in place, so it needs the string's writable buffer, and
    // from here on pattern is the real path. The guard follows at once, so each later return
    // removes the folder.
    if (!mkdtemp(pattern.data())) return fail("cannot make the show's folder");
    RemovedFolder removed{pattern};
    std::filesystem::create_directories(pattern + "/one");
    const GFImage* pages[] = {from.get(), to.get()};
    // Page indexes count from 0 and must follow the order of the images given to pdfOfImages:
    // "from" is page 0, and "to" or "object" is page 1.
    auto page = [](int64_t index, const GFImage* image) {
        return OBValue::dictionary({{"url", OBValue("pages.pdf")}, {"index", OBValue(index)},
                                    {"width", OBValue(double(image->width()))}, {"height", OBValue(double(image->height()))}});
    };
    if (!writeFile(pattern + "/pages.pdf", pdfOfImages({pages[0], pages[1]})) ||
        !writeJSON(pattern + "/one/slide.json",
                   OBValue::dictionary({{"assets", OBValue::dictionary({{"from", page(0, pages[0])},
                                                                        {transition ? "to" : "object", page(1, pages[1])}})},
                                        {"events", OBValue::array({})}})) ||
        !writeJSON(pattern + "/header.json", OBValue::dictionary({{"slideList", OBValue::array({OBValue("one")})},
                                                                  {"slideWidth", OBValue(show.width)},
                                                                  {"slideHeight", OBValue(show.height)}})))
        return fail("cannot write the show's files");
    Ref<OBBundle> bundle = OBBundle::bundleWithPath(pattern);
    kept->document = SWXZinjoDocument::makeWithSWXBundle_swxDictionary(bundle.get(), SWXJSONObjectAtPath(pattern + "/header.json"));
    Ref<UXLayer> showLayer = UXLayer::make();
    showLayer->setFrame(GFRectMake(0, 0, show.width, show.height));
    kept->session = SWXSession::makeWithSWXDocument_showLayer(kept->document.get(), showLayer.get());
    // The lookup takes the name together with the type, so an identifier known as a build can
    // still be refused as a transition. This comes before the show's layer is added, so the view
    // is untouched on failure.
    OBClass* effectClass = kept->session->animationRegistry()->effectClassWithName_andType(e["effect"].string(), type);
    if (!effectClass) return fail("no " + type + " effect " + e["effect"].string() + " in this program");

    // Seeded before the effect and the renderer are made, so any numbers they draw while being set
    // up also start from the same point.
    RVURandomSeed(uint64_t(seed));
    kept->effect = SWXZinjoEffect::makeWithEffectDict(effectDict(e["effect"].string(), type, duration, uint64_t(direction), show, objectFrame));
    Ref<SWXZinjoSwappableLayers> table = SWXZinjoSwappableLayers::make();
    kept->effect->renderEffectWithSession_withSwappableLayersDict(kept->session.get(), table.get());
    // The effect's base layer is asked for only after the effect has been rendered into the
    // session.
    if (kept->effect->baseLayer()) showLayer->addSublayer(kept->effect->baseLayer());
    view->layer()->addSublayer(showLayer.get());

    double start = 0;
    RVDGLLayer* gl = nullptr;
    if (transition) {
        Ref<SWXTransitionRenderer> r =
            SWXTransitionRenderer::makeWithEffectClass(effectClass, uint64_t(direction), duration, kept->effect.get(), kept->session.get());
        // The layer and the start time are read after the animation has been started, since the
        // frame's time is counted from that start.
        r->animateWithDelay(0);
        gl = r->glLayer();
        start = r->startTime();
        kept->renderer = r;
    } else {
        Ref<SWXGLBuildRenderer> r =
            SWXGLBuildRenderer::makeWithEffectClass(effectClass, uint64_t(direction), duration, kept->effect.get(), kept->session.get());
        // Repeats the direction and duration given to the renderer, and must agree with them. The
        // build is attached before the animation starts.
        SWAnimatedBuild::Parameters p;
        p.buildType = type == "buildIn" ? SWAnimatedBuild::BuildIn : SWAnimatedBuild::BuildOut;
        p.direction = uint64_t(direction);
        p.effect = e["effect"].string();
        p.duration = duration;
        r->setAnimatedBuild(SWAnimatedBuild::make(p).get());
        r->animateAfterDelay(0);
        gl = r->glLayer();
        start = r->startTime();
        kept->renderer = r;
    }
    // Starting the animation must already have drawn a frame; a count of zero is treated as
    // failure, with the layer's error added when there is one.
    if (!gl || !gl->context() || gl->framesDrawn() == 0)
        return fail("the slide-show effect cannot draw" + (gl && gl->error() ? ": " + gl->error()->localizedDescription() : std::string()));
    // The frame at the percent, as the display link would ask for it; at 1 the renderer ends into the final picture.
    gl->stopAnimation();
    // With a duration of 2.5, a percent of 0.5 draws the moment 1.25 seconds after the start. At 0
    // nothing more is drawn, and the frame from the start stays.
    if (percent > 0) gl->displayAtLayerTime(start + percent * duration);
    // Only a successful show is kept. On the returns above, the local pointer releases the partly
    // built one.
    shows().push_back(std::move(kept));
    return true;
}
