/*
 * Models a web widget placed in a book: where its page lies, how large it wants to be, and which
 * still image can stand in for it. Sizes and poster images are read from files beside the source
 * URL, all located through bundleFileURL. The ideal size comes from Info.plist, then the poster,
 * then the stage geometry, and is remembered once it is not zero. Still images come from the
 * bundle's poster or from the placeholder info, each serving as the other's fallback. The
 * registration at the end makes these methods available by selector.
 */
#include "app/textbook/widgets/web/HXWWebInfo.h"

#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/additions/OBDictionary+HXAdditions.h"
#include "app/textbook/widgets/HXWAutoplayConfig.h"
#include "app/textbook/widgets/HXWWidgetAdornmentInfo.h"
#include "app/textbook/widgets/web/RVUImage+HXAdditions.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBData.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/rvreading/canvas/RVDImager.h"
#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/styles/RVSStyle.h"
#include "platform/frameworks/rvutility/RVUDevice.h"
#include "platform/frameworks/rvutility/RVUImage.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

OB_REGISTERS(HXWWebInfo);

namespace {

constexpr const char* kSource = "Classes/Widgets/Web/HXWWebInfo";
constexpr int32_t kStrokeProperty = 517, kOpacityProperty = 518, kReflectionProperty = 519, kShadowProperty = 520;

// Zero in both directions stands for "no size known" in this code; a size with just one zero side
// does not count.
bool isZero(GFSize size) { return size.width == 0 && size.height == 0; }

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Sends a yes-or-no selector to the object in the value; no object, or one that does not respond,
// counts as no.
bool says(const OBValue& value, const char* selector) {
    OBObject* object = value.objectPointer();
    const OBSel sel = obSel(selector);
    return object && obRespondsToSelector(object, sel) && obSend<bool>(object, sel);
}

// Drawn as its bytes are: fully opaque, with no mask, reflection, stroke that shows or shadow.
bool isPlainImage(const RVDImageInfo* image) {
    // p_placeholderImage uses the raw bytes of a plain image without drawing it, so whatever
    // changes the look must make this false.
    if (image->maskInfo()) return false;
    const RVSStyle* style = image->mediaStyle();
    if (!style) return true;
    const OBValue opacity = style->valueForProperty(kOpacityProperty);
    // An unset opacity counts as fully opaque.
    if (!opacity.isNull() && opacity.doubleValue() != 1) return false;
    // Any reflection value disqualifies the image, while a stroke or shadow does so only when it
    // reports itself as shown.
    if (!style->valueForProperty(kReflectionProperty).isNull()) return false;
    const OBValue stroke = style->valueForProperty(kStrokeProperty);
    if (!stroke.isNull() && says(stroke, "shouldRender")) return false;
    const OBValue shadow = style->valueForProperty(kShadowProperty);
    return shadow.isNull() || !says(shadow, "isEnabled");
}

}  // namespace

Ref<HXWWebInfo> HXWWebInfo::makeWithContext_geometry_stageGeometry_sourceURL_exposurePolicy_ignoreInfoPlist_allowNetworkAccess_autoplayConfig(
    RVPObjectContext* context, Ref<RVDInfoGeometry> geometry, Ref<RVDInfoGeometry> stageGeometry, Ref<OBURL> sourceURL,
    int32_t exposurePolicy, bool ignoreInfoPlist, bool allowNetworkAccess, Ref<HXWAutoplayConfig> autoplayConfig) {
    // A missing geometry is replaced by a fresh one, but the stage geometry may stay null and is
    // checked where it is used.
    Ref<HXWWebInfo> info = adopt(new HXWWebInfo(context, geometry ? std::move(geometry) : RVDInfoGeometry::make()));
    info->_stageGeometry = std::move(stageGeometry);
    info->_sourceURL = std::move(sourceURL);
    info->_exposurePolicy = exposurePolicy;
    info->_ignoreInfoPlist = ignoreInfoPlist;
    info->_allowNetworkAccess = allowNetworkAccess;
    info->_autoplayConfig = std::move(autoplayConfig);
    return info;
}

HXWWebInfo::~HXWWebInfo() = default;

bool HXWWebInfo::autoplayEnabled() const { return _autoplayConfig && _autoplayConfig->enabled(); }

void HXWWebInfo::setPlaceholderInfo(Ref<RVDInfo> placeholder) {
    if (placeholder != _placeholderInfo) _placeholderInfo = std::move(placeholder);
}

Ref<OBURL> HXWWebInfo::bundleFileURL(std::string_view name) const {
    if (!_sourceURL || !_sourceURL->isFileURL() || name.empty()) return nullptr;
    // The last component is swapped for the name: a source of "/b/W.wdgt/index.html" and
    // "Info.plist" give "/b/W.wdgt/Info.plist". Sources that are not file URLs have no such files
    // and give null.
    Ref<OBURL> folder = _sourceURL->URLByDeletingLastPathComponent();
    return folder ? folder->URLByAppendingPathComponent(name) : nullptr;
}

std::optional<double> HXWWebInfo::plistDimension(const OBValue& value) {
    // Numbers are narrowed to float first, so 320.1 becomes about 320.1000061.
    double side = value.isNumber() ? double(float(value.doubleValue())) : 0;
    // Strings are read as leading whole digits: "320px" and "320.7" both give 320, and "wide"
    // gives 0, which the next check rejects.
    if (side == 0 && value.isString()) side = double(std::strtoll(value.string().c_str(), nullptr, 10));
    if (!std::isfinite(side) || side <= 0 || side > kMaximumNaturalDimension) return std::nullopt;
    return side;
}

GFSize HXWWebInfo::infoPlistSize() const {
    Ref<OBURL> url = bundleFileURL("Info.plist");
    const std::optional<std::string> path = url ? url->filePath() : std::nullopt;
    std::optional<OBData> data = path ? OBData::dataWithContentsOfRegularFile(*path, kMaximumInfoPlistLength) : std::nullopt;
    // A missing or unreadable plist is reported and yields the zero size, which sends idealWebSize
    // on to its next source.
    if (!data) {
        OBAssertionHandler::reportFormat("-[HXWWebInfo idealWebSize]", kSource, 91, "invalid nil value for '%s'", "infoPlistData");
        return {0, 0};
    }
    std::optional<OBDictionary> plist = dictionaryWithContentsOfPlistData(*data);
    if (!plist) {
        OBAssertionHandler::reportFormat("-[HXWWebInfo idealWebSize]", kSource, 93, "Expected a valid Info.plist inside web widget");
        return {0, 0};
    }
    const std::optional<double> width = plistDimension((*plist)["Width"]);
    const std::optional<double> height = plistDimension((*plist)["Height"]);
    // One usable side is not enough: a width of 320 with a height of 0 gives the zero size.
    return width && height ? GFSize{*width, *height} : GFSize{0, 0};
}

GFSize HXWWebInfo::idealWebSize() {
    // Only a size that is not zero is kept. While none is found, each call searches again and
    // repeats the reports of infoPlistSize.
    if (!isZero(_idealWebSize)) return _idealWebSize;
    GFSize size{0, 0};
    if (!_ignoreInfoPlist) size = infoPlistSize();
    if (isZero(size)) {
        // A poster that loads settles the size; the stage geometry is consulted only when there is
        // no poster.
        if (Ref<RVUImage> poster = p_defaultImage()) size = poster->size();
        else if (_stageGeometry) size = _stageGeometry->boundsBeforeRotation().size;
    }
    _idealWebSize = size;
    return size;
}

Ref<RVUImage> HXWWebInfo::p_loadImageWithFilename(std::string_view name) const {
    auto read = [this](std::string_view file) -> std::optional<OBData> {
        Ref<OBURL> url = bundleFileURL(file);
        const std::optional<std::string> path = url ? url->filePath() : std::nullopt;
        return path ? OBData::dataWithContentsOfRegularFile(*path, kMaximumPosterLength) : std::nullopt;
    };
    std::optional<OBData> data = read(name);
    // On a case-sensitive file system "Default.png" and "default.png" are different files, so the
    // lower-case name is tried too. This happens only when the first read fails, not when its
    // bytes do not decode.
    if (!data) data = read(lowered(name));
    return data ? RVUImage::imageWithData(*data) : nullptr;
}

Ref<RVUImage> HXWWebInfo::p_defaultImage() const {
    Ref<RVUImage> image;
    // The double-size file is tried only on screens with a scale above 1, and the plain one serves
    // when it is missing.
    if (RVUScreenScale() > 1) image = p_loadImageWithFilename("Default@2x.png");
    return image ? image : p_loadImageWithFilename("Default.png");
}

Ref<RVUImage> HXWWebInfo::p_placeholderImage() const {
    if (!_placeholderInfo) return nullptr;
    // Bytes that do not decode fall through to the drawing below instead of ending the search.
    if (auto* image = dynamic_cast<RVDImageInfo*>(_placeholderInfo.get()); image && isPlainImage(image))
        if (Ref<RVUImage> decoded = hxImageWithImageData(image->imageData())) return decoded;
    Ref<OBObject> root = _placeholderInfo->documentRoot();
    Ref<GFImage> bitmap;
    static const OBSel drawSel = obSel("GFImageForInfo:documentRoot:");
    OBClass* imager = obClassNamed("RVDImager");
    // The drawing goes through the runtime class when it answers the selector, and otherwise
    // through an RVDImager made for the document root.
    if (imager && obRespondsToSelector(imager, drawSel))
        bitmap = obSend<Ref<GFImage>>(imager, drawSel, static_cast<RVDInfo*>(_placeholderInfo.get()), root.get());
    else
        bitmap = RVDImager::makeWithDocumentRoot(root.get())->GFImageForInfo(_placeholderInfo.get());
    return bitmap ? RVUImage::imageWithGFImage(bitmap) : nullptr;
}

Ref<RVUImage> HXWWebInfo::defaultImage() const {
    // This and placeholderImage call the p_ methods rather than each other; otherwise, with
    // neither image present, they would recurse forever.
    Ref<RVUImage> image = p_defaultImage();
    return image ? image : p_placeholderImage();
}

Ref<RVUImage> HXWWebInfo::placeholderImage() const {
    Ref<RVUImage> image = p_placeholderImage();
    return image ? image : p_defaultImage();
}

std::string HXWWebInfo::bookUID() const {
    Ref<RVKDocumentRoot> root = documentRoot();
    // A root that is not a textbook, or is null, leads to "" rather than a failure.
    auto* textbook = dynamic_cast<HXDocumentRoot*>(root.get());
    Ref<OBObject> description = textbook ? textbook->bookDescription() : nullptr;
    // The URL handler registers books under the answer to this same selector, so the two must stay
    // in step for a widget's host to find its book.
    static const OBSel sel = obSel("annotationID");
    return description && obRespondsToSelector(description.get(), sel) ? obSend<std::string>(description.get(), sel) : std::string();
}

// Adopts the container protocol below but reports no children.
std::vector<Ref<OBObject>> HXWWebInfo::childInfos() { return {}; }

void HXWWebInfo::obRegister(OBRegistry& r) {
    using C = HXWWebInfo;
    // Senders find these methods by the exact strings, with a colon for each argument, so renaming
    // a C++ method leaves callers working while changing a string does not.
    r.def<C, RVDDrawableInfo>("HXWWebInfo")
        .factory({})
        .adopts("RVDContainerInfo")
        .adopts("HXWWidgetInfo")
        .dispatched("layoutClass", &C::impl_layoutClass)
        .dispatched("repClass", &C::impl_repClass)
        .exposed("allowNetworkAccess", &C::allowNetworkAccess)
        .exposed("ignoreInfoPlist", &C::ignoreInfoPlist)
        .exposed("setIgnoreInfoPlist:", &C::setIgnoreInfoPlist)
        .exposed("exposurePolicy", &C::exposurePolicy)
        .exposed("adornmentInfo", &C::adornmentInfo)
        .exposed("setAdornmentInfo:", &C::setAdornmentInfo)
        .exposed("stageGeometry", &C::stageGeometry)
        .exposed("sourceURL", &C::sourceURL)
        .exposed("autoplayConfig", &C::autoplayConfig)
        .exposed("placeholderInfo", &C::placeholderInfo)
        .exposed("setPlaceholderInfo:", &C::setPlaceholderInfo)
        .exposed("idealWebSize", &C::idealWebSize)
        .exposed("defaultImage", &C::defaultImage)
        .exposed("placeholderImage", &C::placeholderImage)
        .exposed("bookUID", &C::bookUID)
        .exposed("childInfos", &C::childInfos);
}
