/*
 * Wraps a GFImage with a scale, an orientation and resizing settings, and finds, caches, draws and
 * archives such images. A lookup by name goes from the cache to the bundle's files and then to the
 * toolkit's own art, with a mutex guarding the cache. Drawing goes through renderedImageForSize,
 * which first makes the pixels upright and then stretches those of a resizable image. Methods that
 * vary a setting change a copy, so an image from the cache can be shared by its users.
 * initWithCoder instead fills in the empty object that the registered factory makes.
 */
#include "platform/ui/UXImage.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBCoder.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXLayerArchive.h"

#include <cmath>
#include "platform/system/PSDevice.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXTraitCollection.h"
#include "platform/ui/UXToolkitArt.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

OB_REGISTERS(UXImage);

namespace {

// Maps case by case instead of casting, so the two enums need not number their values alike. A
// value outside the enum falls out of the switch and counts as Up. toolkitOrientation is the
// inverse, and a new orientation has to be added to both.
GFImageOrientation fileOrientation(UXImageOrientation o) {
    switch (o) {
    case UXImageOrientation::Up: return GFImageOrientation::Up;
    case UXImageOrientation::Down: return GFImageOrientation::Down;
    case UXImageOrientation::Left: return GFImageOrientation::Left;
    case UXImageOrientation::Right: return GFImageOrientation::Right;
    case UXImageOrientation::UpMirrored: return GFImageOrientation::UpMirrored;
    case UXImageOrientation::DownMirrored: return GFImageOrientation::DownMirrored;
    case UXImageOrientation::LeftMirrored: return GFImageOrientation::LeftMirrored;
    case UXImageOrientation::RightMirrored: return GFImageOrientation::RightMirrored;
    }
    return GFImageOrientation::Up;
}

UXImageOrientation toolkitOrientation(GFImageOrientation o) {
    switch (o) {
    case GFImageOrientation::Up: return UXImageOrientation::Up;
    case GFImageOrientation::Down: return UXImageOrientation::Down;
    case GFImageOrientation::Left: return UXImageOrientation::Left;
    case GFImageOrientation::Right: return UXImageOrientation::Right;
    case GFImageOrientation::UpMirrored: return UXImageOrientation::UpMirrored;
    case GFImageOrientation::DownMirrored: return UXImageOrientation::DownMirrored;
    case GFImageOrientation::LeftMirrored: return UXImageOrientation::LeftMirrored;
    case GFImageOrientation::RightMirrored: return UXImageOrientation::RightMirrored;
    }
    return UXImageOrientation::Up;
}

// "icon@2x.png" → 2.
GFFloat scaleFromFileName(const std::string& path) {
    size_t at = path.rfind('@');
    size_t slash = path.rfind('/');
    // An '@' before the last slash belongs to a folder, so "a@2x/icon.png" has scale 1.
    if (at == std::string::npos || (slash != std::string::npos && at < slash)) return 1;
    // atof stops at the first character that is not part of a number, so "2x.png" gives 2. Text
    // without a leading number gives 0, which the next line turns into 1.
    GFFloat scale = std::atof(path.c_str() + at + 1);
    return scale > 0 ? scale : 1;
}

struct NamedCache {
    std::mutex lock;
    std::map<std::string, Ref<UXImage>> images;
};

NamedCache& namedCache() {
    // Allocated once and never deleted, so the cache stays usable while other static objects are
    // being destroyed at exit.
    static NamedCache* const cache = new NamedCache();
    return *cache;
}

std::string findNamedResource(OBBundle* bundle, std::string_view name, GFFloat scale, bool pad) {
    std::string base(name), type;
    size_t dot = base.rfind('.');
    // A dot at position 0 starts a hidden file's name and not an extension, so such a name stays
    // whole.
    if (dot != std::string::npos && dot > 0) {
        type = base.substr(dot + 1);
        base.resize(dot);
    }
    const char* idioms[] = {pad ? "~pad" : "~phone", ""};
    std::vector<int> scales;
    // The wanted scale comes first, then the smaller ones downwards, then the larger ones up to 3:
    // scale 2 gives 2, 1, 3 and scale 1 gives 1, 2, 3.
    for (int s = int(std::lround(scale)); s >= 1; --s) scales.push_back(s);
    for (int s = int(std::lround(scale)) + 1; s <= 3; ++s) scales.push_back(s);
    std::vector<std::string> types = type.empty() ? std::vector<std::string>{"png", "jpg", "jpeg"}
                                                  : std::vector<std::string>{type};
    // The bundle's folders are listed once, not asked for each of the names tried in each of them (a button's
    // image is some 18 names in 3 folders, most of them missing); a name listed is still looked up, as
    // pathForResource would, and a name with a folder in it only looked up.
    OBFileManager* files = OBFileManager::defaultManager();
    const std::vector<std::string> folders = bundle->resourceFolders();
    std::vector<std::vector<std::string>> listed;
    for (const std::string& folder : folders) listed.push_back(files->contentsOfDirectoryAtPath(folder));
    for (const char* idiom : idioms)
        for (int s : scales)
            for (const std::string& t : types) {
                std::string file = base + idiom + (s > 1 ? "@" + std::to_string(s) + "x" : std::string()) + (t.empty() ? "" : "." + t);
                const bool nested = file.find('/') != std::string::npos;
                for (size_t i = 0; i < folders.size(); ++i) {
                    // binary_search needs each listing in sorted order. listed[i] belongs to
                    // folders[i], so the two lists must keep the same order.
                    if (!nested && !std::binary_search(listed[i].begin(), listed[i].end(), file)) continue;
                    std::string path = folders[i] + "/" + file;
                    if (files->fileExistsAtPath(path)) return path;
                }
            }
    return {};
}

}  // namespace

namespace {
// An image keeps the file name it came from as its accessibility identifier: the
// screen reader's words for image-only buttons are looked up by it. (Set only
// where the accessibility layer is linked.)
void keepFileNameAsIdentifier(UXImage* image, std::string_view name) {
    static const OBSel set = obSel("setAccessibilityIdentifier:");
    if (image && obRespondsToSelector(image, set)) obSend<void>(image, set, std::string(name));
}
}  // namespace

Ref<UXImage> UXImage::imageNamed(std::string_view name) {
    return imageNamed_inBundle_compatibleWithTraitCollection(name, nullptr, nullptr);
}

// Looks the name up in the cache, then in the bundle, then in the toolkit's art. A null bundle
// means the main one, and null traits, or traits that leave a value open, fall back to the
// device's. Null is returned for an empty name or when no source has the image.
Ref<UXImage> UXImage::imageNamed_inBundle_compatibleWithTraitCollection(std::string_view name, OBBundle* bundle,
                                                                       UXTraitCollection* traits) {
    if (name.empty()) return nullptr;
    if (!bundle) bundle = OBBundle::mainBundle();
    if (!bundle) {
        // Without a bundle there is no path to build a key from, so this result bypasses the
        // cache.
        Ref<UXImage> art = UXToolkitArt::imageNamed(name);
        keepFileNameAsIdentifier(art.get(), name);
        return art;
    }
    PSDeviceModel model = PSDevice::currentDevice()->model();
    GFFloat scale = traits && traits->displayScale() > 0 ? traits->displayScale() : model.scale;
    bool pad = traits && traits->userInterfaceIdiom() != UXUserInterfaceIdiomUnspecified
                   ? traits->userInterfaceIdiom() == UXUserInterfaceIdiomPad
                   : model.isPad();
    // The key holds everything the search depends on, as in "/App|icon|2.000000f" for a phone at
    // scale 2. A further input to findNamedResource has to be added here too, or images for
    // different settings would be mixed up.
    std::string key = bundle->bundlePath() + "|" + std::string(name) + "|" + std::to_string(scale) + (pad ? "p" : "f");
    NamedCache& cache = namedCache();
    {
        // The lock covers the lookup alone and is free while files are read and decoded. Two
        // threads may thus load the same name at once; the one that stores last keeps its image in
        // the cache.
        std::lock_guard guard(cache.lock);
        auto it = cache.images.find(key);
        if (it != cache.images.end()) return it->second;
    }
    std::string path = findNamedResource(bundle, name, scale, pad);
    Ref<UXImage> image = path.empty() ? nullptr : imageWithContentsOfFile(path);
    // The toolkit's own art is there for every application that asks for it by name.
    if (!image) image = UXToolkitArt::imageNamed(name);
    // Misses are not stored, so a name that was not found is searched for again on the next call.
    if (image) {
        keepFileNameAsIdentifier(image.get(), name);
        std::lock_guard guard(cache.lock);
        cache.images[key] = image;
    }
    return image;
}

// Drops the cache's references only; images still held elsewhere live on, and the next lookup by
// name reads the file again.
void UXImage::flushNamedImageCache() {
    NamedCache& cache = namedCache();
    std::lock_guard guard(cache.lock);
    cache.images.clear();
}

// Takes the scale from the file name and the orientation from the decoded picture. The identifier
// is the whole path here; a lookup by name sets it again to the name asked for.
Ref<UXImage> UXImage::imageWithContentsOfFile(const std::string& path) {
    GFFloat scale = scaleFromFileName(path);
    Ref<GFImage> image = GFImage::makeWithContentsOfFile(path, scale);
    if (!image) return nullptr;
    Ref<UXImage> made = adopt(new UXImage(image, scale, toolkitOrientation(image->orientation())));
    keepFileNameAsIdentifier(made.get(), path);
    return made;
}

Ref<UXImage> UXImage::imageWithData_scale(const OBData& data, GFFloat scale) {
    if (scale <= 0) scale = 1;
    Ref<GFImage> image = GFImage::makeWithData(data, scale);
    if (!image) return nullptr;
    return adopt(new UXImage(image, scale, toolkitOrientation(image->orientation())));
}

Ref<UXImage> UXImage::imageWithGFImage_scale_orientation(const Ref<GFImage>& image, GFFloat scale,
                                                        UXImageOrientation orientation) {
    if (!image) return nullptr;
    if (scale <= 0) scale = 1;
    // Images never change: one already of this scale and orientation is shared, not copied.
    const GFImageOrientation stored = fileOrientation(orientation);
    // The copy is needed when either value differs, so that the GFImage and the UXImage around it
    // agree on scale and orientation.
    Ref<GFImage> shown = image->scale() == scale && image->orientation() == stored ? image : image->copyWithScale(scale, stored);
    return adopt(new UXImage(std::move(shown), scale, orientation));
}

// The size in points as the image is shown. The stored pixels are not turned, so quarter turns
// swap the sides: 200 by 100 pixels at scale 2 are 100 by 50 upright and 50 by 100 with Left. It
// needs _image, which is null in a factory-made object until decoding has filled it in.
GFSize UXImage::size() const noexcept {
    GFSize s{GFFloat(_image->width()) / _scale, GFFloat(_image->height()) / _scale};
    switch (_orientation) {
    case UXImageOrientation::Left:
    case UXImageOrientation::Right:
    case UXImageOrientation::LeftMirrored:
    case UXImageOrientation::RightMirrored: return {s.height, s.width};
    default: return s;
    }
}

// The new object refers to the same GFImage, so no pixels are duplicated. The constructor takes
// only three of the values; a new field has to be copied here as well, or the methods built on
// copy() would lose it.
Ref<UXImage> UXImage::copy() const {
    Ref<UXImage> c = adopt(new UXImage(_image, _scale, _orientation));
    c->_renderingMode = _renderingMode;
    c->_capInsets = _capInsets;
    c->_resizingMode = _resizingMode;
    return c;
}

Ref<UXImage> UXImage::imageWithRenderingMode(UXImageRenderingMode mode) const {
    Ref<UXImage> c = copy();
    c->_renderingMode = mode;
    return c;
}

Ref<UXImage> UXImage::resizableImageWithCapInsets_resizingMode(GFEdgeInsets insets, UXImageResizingMode mode) const {
    Ref<UXImage> c = copy();
    c->_capInsets = insets;
    c->_resizingMode = mode;
    return c;
}

Ref<UXImage> UXImage::stretchableImageWithLeftCapWidth_topCapHeight(int64_t leftCapWidth, int64_t topCapHeight) const {
    // The old form: one stretchable pixel column (row) right after the cap, or none when the cap is 0.
    GFSize s = size();
    GFFloat left = GFFloat(leftCapWidth), top = GFFloat(topCapHeight);
    // The caps and the single column add up to the width: 30 points with a left cap of 10 leave 30
    // - 10 - 1 = 19 on the right. A cap of 30 would give -1, which max raises to 0.
    GFFloat right = leftCapWidth > 0 ? std::max<GFFloat>(0, s.width - left - 1) : 0;
    GFFloat bottom = topCapHeight > 0 ? std::max<GFFloat>(0, s.height - top - 1) : 0;
    return resizableImageWithCapInsets_resizingMode({top, left, bottom, right}, UXImageResizingMode::Stretch);
}

// Labels the stored pixels with this image's scale and orientation, then has the turn applied to
// the pixels themselves. Up needs no turn, so the labelled copy is returned as it is.
Ref<GFImage> UXImage::uprightImage() const {
    Ref<GFImage> image = _image->copyWithScale(_scale, fileOrientation(_orientation));
    return _orientation == UXImageOrientation::Up ? image : image->imageWithOrientationApplied();
}

// Fills the image's shape with one colour, black when color is null. The result is built anew and
// not through copy(), so the rendering mode and cap insets of this image do not carry over.
Ref<UXImage> UXImage::imageMaskWithColor(UXColor* color) const {
    Ref<GFImage> upright = uprightImage();
    Ref<GFImage> mask = GFImage::makeByDrawing(size(), _scale, false, [&](GFContext& c) {
        GFRect r{{0, 0}, size()};
        // Masks apply upright in a y-up space; the image context runs y down.
        c.translateCTM(0, r.size.height);
        c.scaleCTM(1, -1);
        c.clipToMask(r, *upright);
        c.setFillColor(color ? color->gfColor() : GFColor::black());
        c.fillRect(r);
    });
    return mask ? adopt(new UXImage(mask, _scale, UXImageOrientation::Up)) : nullptr;
}

// The target size matters only for a resizable image, whose pixels are laid out for it with the
// caps kept. Any other image comes back at its own size, and the caller's drawing scales it.
Ref<GFImage> UXImage::renderedImageForSize(GFSize target) const {
    Ref<GFImage> upright = uprightImage();
    if (!isResizable()) return upright;
    return upright->stretchedToSize(target, _capInsets,
                                    _resizingMode == UXImageResizingMode::Tile ? GFImageResizingMode::Tile
                                                                               : GFImageResizingMode::Stretch);
}

void UXImage::drawInContext(GFContext& context, GFRect rect) const {
    // Standardizing turns a negative width or height into a positive one with the origin moved to
    // match, so the flip below can rely on a positive height.
    rect = GFRectStandardize(rect);
    if (GFRectIsEmpty(rect)) return;
    Ref<GFImage> pixels = renderedImageForSize(rect.size);
    if (!pixels) return;
    // Images draw upright in a y-up space: flip about the rectangle.
    context.saveGState();
    // Local y of 0 lands on the rectangle's bottom edge and runs upwards: with origin.y 10 and
    // height 20, 0 maps to 30 and 20 maps to 10. The saved state keeps this flip from affecting
    // later drawing.
    context.translateCTM(rect.origin.x, rect.origin.y + rect.size.height);
    context.scaleCTM(1, -1);
    context.drawImage({{0, 0}, rect.size}, *pixels);
    context.restoreGState();
}

// Draws into the current context and does nothing when there is none. The blend mode and alpha are
// set before drawInContext, whose own saved state inherits them, and the outer restore takes them
// back.
void UXImage::drawInRect_blendMode_alpha(GFRect rect, GFBlendMode mode, GFFloat alpha) const {
    GFContext* context = UXGraphicsGetCurrentContext();
    if (!context) return;
    context->saveGState();
    context->setBlendMode(mode);
    context->setAlpha(alpha);
    drawInContext(*context, rect);
    context->restoreGState();
}

bool UXImage::isEqual(const OBObject* other) const {
    // dynamic_cast gives null for a null argument and for an object of another class, so both
    // compare as unequal.
    auto* o = dynamic_cast<const UXImage*>(other);
    return o && (o == this || (o->_image == _image && o->_scale == _scale && o->_orientation == _orientation &&
                               o->_renderingMode == _renderingMode && o->_capInsets == _capInsets));
}

std::string UXImage::description() const {
    GFSize s = size();
    char buffer[96];
    // snprintf cuts the text to the buffer and always ends it with a null, so a long value cannot
    // overrun it.
    std::snprintf(buffer, sizeof buffer, "<UXImage: %p> size {%g, %g} scale %g", static_cast<const void*>(this), s.width,
                  s.height, _scale);
    return buffer;
}

// An image without pixels writes nothing. The two keys are the ones initWithCoder reads, so they
// have to change together.
void UXImage::encodeWithCoder(OBCoder* coder) {
    if (!_image) return;
    coder->encodeObject_forKey(OBValue(_image->pngData()), "pngData");
    coder->encodeDouble_forKey(_scale, "scale");
}

// Fills in an object made by the factory. Until the data has proved to be a picture no field is
// touched, and a missing or mistyped "pngData" ends in the same failure as data that cannot be
// decoded.
bool UXImage::initWithCoder(OBCoder* coder) {
    OBValue png = coder->decodeObjectOfClasses_forKey({"OBData"}, "pngData");
    // The decoder checks the pixel limits before it allocates.
    Ref<GFImage> image = png.isData() ? GFImage::makeWithData(png.data()) : nullptr;
    if (!image) return UXLayerArchive::fail(coder, "an image is not a picture");
    double scale = coder->decodeDoubleForKey("scale");
    // The archive's scale is not taken on trust, because size() divides by it: 2 is kept, while 0,
    // 17 and NaN all become 1.
    _scale = std::isfinite(scale) && scale > 0 && scale <= 16 ? scale : 1;
    // The picture was decoded before the scale was known, so it is labelled again to agree with
    // _scale and with the Up that the factory gave the object.
    _image = image->copyWithScale(_scale, GFImageOrientation::Up);
    return true;
}

void UXImage::obRegister(OBRegistry& r) {
    r.def<UXImage, OBObject>("UXImage")
        // Made empty only for decoding, which fills it in or fails.
        .factory([] { return Ref<OBObject>(adopt(new UXImage(nullptr, 1, UXImageOrientation::Up))); })
        .adopts("OBSecureCoding")
        .exposed("encodeWithCoder:", &UXImage::encodeWithCoder)
        .exposed("initWithCoder:", &UXImage::initWithCoder)
        .classMethod("supportsSecureCoding", &UXImage::supportsSecureCoding)
        .classMethod("imageNamed:", &UXImage::imageNamed)
        .classMethod("imageWithContentsOfFile:", &UXImage::imageWithContentsOfFile)
        .classMethod("imageWithData:", &UXImage::imageWithData)
        .classMethod("imageWithData:scale:", &UXImage::imageWithData_scale)
        .exposed("size", &UXImage::size)
        .exposed("scale", &UXImage::scale)
        .exposed("imageOrientation", &UXImage::imageOrientation)
        .exposed("renderingMode", &UXImage::renderingMode)
        .exposed("capInsets", &UXImage::capInsets)
        .exposed("imageWithRenderingMode:", &UXImage::imageWithRenderingMode)
        .exposed("imageMaskWithColor:", &UXImage::imageMaskWithColor)
        .exposed("resizableImageWithCapInsets:", &UXImage::resizableImageWithCapInsets)
        .exposed("resizableImageWithCapInsets:resizingMode:", &UXImage::resizableImageWithCapInsets_resizingMode)
        .exposed("drawInRect:", &UXImage::drawInRect)
        .exposed("drawAtPoint:", &UXImage::drawAtPoint);
}
