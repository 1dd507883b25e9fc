/*
 * Draws a label at 45 degrees across a background image and keeps the result by key. The method
 * that takes a background name does its lookup, drawing and storing in one block on a serial
 * queue, so callers asking for the same banner at once share one drawing. The drawing itself is
 * static and uses no member state: it paints the background, flipped if mirrored, picks a font
 * size that fits, then turns the context and draws the text.
 */
#include "app/mediacore/imaging/VXBannerImageGenerator.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/draw/GFAttributedString.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFFont.h"
#include "platform/draw/GFLine.h"
#include "platform/draw/GFParagraphStyle.h"
#include "platform/frameworks/vxcommoncore/VXDevice.h"
#include "platform/frameworks/vxcommoncore/VXGraphics.h"
#include "platform/ui/GFAttributedString+UXStringDrawing.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXStringDrawingContext.h"
#include "platform/ui/UXTraitCollection.h"

#include <cmath>
#include <limits>

OB_REGISTERS(VXBannerImageGenerator);

namespace {

constexpr GFFloat kPhoneSize = 11.5, kPadSize = 14.5, kMinimumSize = 4;

OBDictionary labelAttributes(GFFloat size, bool white) {
    Ref<GFParagraphStyle> centred = GFParagraphStyle::make();
    centred->setAlignment(GFTextAlignment::Center);
    OBDictionary attributes{{std::string(GFFontAttributeName), OBValue(GFFont::systemFont(size))},
                            {std::string(GFParagraphStyleAttributeName), OBValue(centred)}};
    if (white) attributes.set(std::string(GFForegroundColorAttributeName), OBValue(GFColor::makeRGB(1, 1, 1)));
    return attributes;
}

// Without traits only the device decides. With them, a compact width gets the phone sizes on a
// tablet too.
bool isSmall(UXTraitCollection* traits) {
    return (traits && traits->horizontalSizeClass() == UXUserInterfaceSizeClassCompact) || isPhone();
}

}  // namespace

VXBannerImageGenerator::VXBannerImageGenerator()
    : _dispatchQueue(obDispatchQueueCreate("com.orivane.vxk.VXBannerImageGenerator", OBDispatchQueueSerial)) {}

VXBannerImageGenerator::~VXBannerImageGenerator() = default;

Ref<VXBannerImageGenerator> VXBannerImageGenerator::make() { return adopt(new VXBannerImageGenerator()); }

Ref<UXImage> VXBannerImageGenerator::bannerWithBackgroundName_text_positioning_traitCollection(
    const std::string& name, const std::string& text, int32_t positioning, UXTraitCollection* traits) {
    Ref<UXImage> banner;
    // The caller waits until its block has run, and a second caller with the same key then finds
    // the first one's banner. The drawing called inside does not go through the queue, so the
    // block never waits on itself.
    obDispatchSync(_dispatchQueue.get(), [&] {
        std::string key = obStringWithFormat("{%s}-{%s}-{%d}", text.c_str(), name.c_str(), positioning);
        auto found = _banners.find(key);
        if (found != _banners.end()) {
            banner = found->second;
            return;
        }
        Ref<UXImage> background = UXImage::imageNamed_inBundle_compatibleWithTraitCollection(name, OBBundle::mainBundle(), traits);
        // A missing background leaves the banner null and nothing is stored, so the next request
        // looks for the image again.
        if (!background) return;
        banner = bannerWithBackgroundImage_text_positioning_traitCollection(background.get(), text, positioning, traits);
        if (banner) _banners[key] = banner;
    });
    return banner;
}

void VXBannerImageGenerator::clearCache() {
    obDispatchSync(_dispatchQueue.get(), [&] { _banners.clear(); });
}

size_t VXBannerImageGenerator::cachedBannerCount() {
    size_t count = 0;
    // Reading the size goes through the queue as well, so it waits for a banner being drawn and
    // counts it.
    obDispatchSync(_dispatchQueue.get(), [&] { count = _banners.size(); });
    return count;
}

GFFloat VXBannerImageGenerator::p_calculatedFontSizeForAttributedString_toFitWidth_usePhoneSize(
    const GFAttributedString& string, GFFloat width, bool usePhoneSize) {
    GFFloat base = usePhoneSize ? kPhoneSize : kPadSize;
    // Written as a negation so that a NaN width also ends here, along with zero and negative ones.
    if (!(width > 0)) return base;
    Ref<GFLine> line = GFLine::makeWithAttributedString(string);
    if (!line) return base;
    GFFloat typographic = line->width();
    // The string must already be set in the base size, since its measured width is scaled from
    // there. Twenty test-font letters at 11.5 are 115 wide; for a width of 75 that gives 11.5 * 71
    // / 115 = 7.1. A hundred letters would give 1.42 and are held at 4.
    if (typographic > width - 4) return std::max(kMinimumSize, base * (width - 4) / typographic);
    return base;
}

Ref<UXImage> VXBannerImageGenerator::bannerWithBackgroundImage_text_positioning_traitCollection(
    UXImage* image, const std::string& text, int32_t positioning, UXTraitCollection* traits) {
    if (!image || text.empty()) return nullptr;
    GFSize size = image->size();
    VXGraphicsBeginImageContextWithOptions(size, false, 0);
    GFContext* context = UXGraphicsGetCurrentContext();
    if (!context) return nullptr;
    bool mirrored = positioning == VXBannerPositioningMirrored;
    if (mirrored) {
        context->saveGState();
        // Together these map x to width - x: on an 80-point image, what was at 76 lands at 4. The
        // state is restored afterwards so that the text is not drawn as a mirror image.
        context->translateCTM(size.width, 0);
        context->scaleCTM(-1, 1);
        image->drawInRect(GFRectMake(0, 0, size.width, size.height));
        context->restoreGState();
    } else {
        image->drawInRect(GFRectMake(0, 0, size.width, size.height));
    }
    GFFloat width = std::floor(0.75 * size.width);
    bool small = isSmall(traits);
    GFFloat base = small ? kPhoneSize : kPadSize;
    // Measured without the colour, which has no effect on the width.
    Ref<GFAttributedString> measured = GFAttributedString::make(text, labelAttributes(base, false));
    GFFloat fitted = p_calculatedFontSizeForAttributedString_toFitWidth_usePhoneSize(*measured, width, small);
    // Rounding to the display scale can go up, so the base size is applied again as the upper
    // limit.
    GFFloat fontSize = std::min(base, GFFloatRoundForScale(fitted, traits ? traits->displayScale() : 0));
    OBDictionary attributes = labelAttributes(fontSize, true);
    Ref<UXStringDrawingContext> drawing = UXStringDrawingContext::make();
    // The factor is relative to the chosen size, so further shrinking while drawing also stops at
    // 4 points: 4 / 11.5, about 0.35, for an unshrunk phone label.
    drawing->setMinimumScaleFactor(kMinimumSize / fontSize);
    GFFloat height = UXBoundingRectWithSize(text, GFSize{width, std::numeric_limits<GFFloat>::max()},
                                            UXStringDrawingUsesFontLeading, attributes, drawing.get())
                         .size.height;
    GFFloat offset = small ? (isMegaPhone() ? 15 : 16) : 20;
    // The turn comes first, so the move runs along the turned axes. For the normal banner at
    // tablet size, (20, -5) puts the label's origin at about (17.7, 10.6) in the image; mirrored,
    // (-20, 36) puts it at about (11.3, 39.6).
    if (mirrored) {
        context->rotateCTM(-M_PI / 4);
        context->translateCTM(-offset, small ? 29 : 36);
    } else {
        context->rotateCTM(M_PI / 4);
        context->translateCTM(offset, -5);
    }
    context->setFillColorRGBA(1, 1, 1, 1);
    // Without the line-fragment option the rectangle's origin is the text's baseline, so the
    // glyphs stand above the moved origin and not below it.
    UXDrawWithRect(text, GFRectMake(0, 0, width, height), UXStringDrawingUsesFontLeading, attributes, drawing.get());
    // The image has to be taken while the context is still current, before the next line ends it.
    Ref<UXImage> banner = UXGraphicsGetImageFromCurrentImageContext();
    UXGraphicsEndImageContext();
    return banner;
}

void VXBannerImageGenerator::obRegister(OBRegistry& r) {
    r.def<VXBannerImageGenerator, OBObject>("VXBannerImageGenerator")
        .exposed("clearCache", &VXBannerImageGenerator::clearCache);
}
