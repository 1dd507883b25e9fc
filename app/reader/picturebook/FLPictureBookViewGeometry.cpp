/*
 * Works out how large one page, or each page of a spread, is drawn in the main window, and at what
 * scale. A question runs from the window's frame, less the padding for a single page, through a
 * uniform fit to a scale, and from there to a rounded size in points or pixels. An instance keeps
 * the page size, the flags and the configuration but no results: the window is read again on each
 * call, so the answers follow a window that rotates or resizes. The arithmetic sits in static
 * functions that take the box as an argument.
 */
#include "app/reader/picturebook/FLPictureBookViewGeometry.h"

#include "platform/core/OBBoxing.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXWindow.h"

#include <cmath>

OB_REGISTERS(FLPictureBookViewGeometry);

namespace {

// Compares with exactly zero, so a negative side still counts as area here.
bool hasArea(GFSize s) { return s.width != 0 && s.height != 0; }

OBArray boxed(const std::vector<GFSize>& sizes) {
    OBArray out;
    for (const GFSize& s : sizes) out.push_back(obBox(s));
    return out;
}

}  // namespace

Ref<FLPictureBookViewGeometry> FLPictureBookViewGeometry::geometryWithContentSize_configuration_drawsSpine_ignoresPadding(
    GFSize contentSize, OBObject* configuration, bool drawsSpine, bool ignoresPadding) {
    Ref<FLPictureBookViewGeometry> geometry = adopt(new FLPictureBookViewGeometry());
    geometry->initWithContentSize_configuration_drawsSpine_ignoresPadding(contentSize, configuration, drawsSpine, ignoresPadding);
    return geometry;
}

Ref<FLPictureBookViewGeometry> FLPictureBookViewGeometry::geometryWithContentSize_configuration_drawsSpine(
    GFSize contentSize, OBObject* configuration, bool drawsSpine) {
    return geometryWithContentSize_configuration_drawsSpine_ignoresPadding(contentSize, configuration, drawsSpine, false);
}

void FLPictureBookViewGeometry::initWithContentSize_configuration_drawsSpine_ignoresPadding(GFSize contentSize,
                                                                                          OBObject* configuration,
                                                                                          bool drawsSpine, bool ignoresPadding) {
    _contentSize = contentSize;
    _configuration = Ref(configuration);
    _drawsSpine = drawsSpine;
    _ignoresPadding = ignoresPadding;
}

// A delegate that is absent, lacks the selector, answers null or answers something other than a
// UXView leads on to the key window, and without one the screen's bounds are used.
GFRect FLPictureBookViewGeometry::mainWindowFrame() {
    UXApplication* app = UXApplication::sharedApplication();
    OBObject* delegate = app ? app->delegateObject() : nullptr;
    static const OBSel window = obSel("window");
    if (delegate && obRespondsToSelector(delegate, window))
        // Boxed: the app's delegate answers with its window's own type.
        if (Ref<OBObject> answer = obSendBoxed(delegate, window, {}).object())
            if (auto* w = dynamic_cast<UXView*>(answer.get())) return w->frame();
    if (UXWindow* key = UXWindow::keyWindow()) return key->frame();
    return UXScreen::mainScreen()->bounds();
}

double FLPictureBookViewGeometry::fitScale(GFSize size, GFSize box) {
    // The box can be empty because of the padding: a width of 50 less 60 leaves -10, and the
    // answer is 0 rather than a negative scale.
    if (!hasArea(size) || box.width <= 0 || box.height <= 0) return 0;
    return std::min(box.width / size.width, box.height / size.height);
}

double FLPictureBookViewGeometry::scaleForContentSize_spread_box_padding(GFSize content, bool spread, GFSize box, double padding) {
    // Has to come before fitScale, which answers 0 for such a page, not 1.
    if (!hasArea(content)) return 1;
    // A spread is fitted as one box of double width, yet the scale applies to each page: two 600 ×
    // 800 pages make 1200 × 800, which in 1024 × 768 gives min(0.853, 0.96) = 0.853, or 512 points
    // a page.
    const GFSize fit{spread ? 2 * content.width : content.width, content.height};
    // Narrows this function's own copy of the box. The height stays whole, so the padding has no
    // effect while the height still decides the scale.
    if (!spread) box.width -= padding;
    return fitScale(fit, box);
}

GFSize FLPictureBookViewGeometry::sizeForContentSize_scale(GFSize content, double scale) {
    if (!hasArea(content)) return {0, 0};
    // Narrowing to float absorbs the tiny error of the double arithmetic before flooring:
    // 943.9999999999 counts as 944, not 943. The height below needs the same.
    double width = std::floor(float(content.width * scale));
    // An odd width goes up, not down: 767.4 floors to 767 and becomes 768, so a page can be up to
    // one point wider than the box it was fitted to.
    if (std::fmod(width, 2) != 0) width += 1;
    // Derived from the adjusted width, not from the scale, to keep the page's proportions: 800 /
    // 600 × 512 = 682.67, so 682.
    const double height = std::floor(float((content.height / content.width) * width));
    return {width, height};
}

double FLPictureBookViewGeometry::singlePagePadding() const {
    // The configuration is held as a plain OBObject, so the interface is found by a cast at run
    // time; null, or an object without that interface, means no padding.
    auto* configuring = dynamic_cast<FLThumbnailBookViewConfiguring*>(_configuration.get());
    return configuring ? configuring->singlePagePadding() : 0;
}

double FLPictureBookViewGeometry::scaleForSpread_landscape(bool spread, bool) const {
    // A spread takes no padding whatever the flag says; the flag matters for a single page.
    const double padding = spread || _ignoresPadding ? 0 : singlePagePadding();
    return scaleForContentSize_spread_box_padding(_contentSize, spread, mainWindowFrame().size, padding);
}

GFSize FLPictureBookViewGeometry::sizeForSpread_landscape(bool spread, bool landscape) const {
    if (!hasArea(_contentSize)) return {0, 0};
    return sizeForContentSize_scale(_contentSize, scaleForSpread_landscape(spread, landscape));
}

GFSize FLPictureBookViewGeometry::maximumSize() const {
    // Both sizes come from the window's current frame, so the result has to be asked for again
    // after a rotation.
    const GFSize landscape = sizeForSpread_landscape(false, true), portrait = sizeForSpread_landscape(false, false);
    return landscape.width > portrait.width ? landscape : portrait;
}

double FLPictureBookViewGeometry::scaleForSize(GFSize size) const {
    // An exact match gets the fit scale itself, since rounding shifts the ratio: a page 1000 wide
    // in a box 767.4 wide is shown at 768, a ratio of 0.768 against a scale of 0.7674.
    if (GFSizeEqualToSize(size, sizeForSpread_landscape(false, true))) return scaleForSpread_landscape(false, true);
    // Other sizes are judged by their width alone, and a declared width of 0 gives 1 instead of a
    // division by zero.
    return _contentSize.width != 0 ? size.width / _contentSize.width : 1;
}

GFSize FLPictureBookViewGeometry::imageSizeForSize(GFSize size) {
    const double scale = UXScreen::mainScreen()->scale();
    return {size.width * scale, size.height * scale};
}

GFSize FLPictureBookViewGeometry::imageSizeForSpread_landscape(bool spread, bool landscape) const {
    return imageSizeForSize(sizeForSpread_landscape(spread, landscape));
}

// Taking the size function as a member pointer keeps points and pixels in one order, so an index
// into sizes() means the same entry in imageSizes().
std::vector<GFSize> FLPictureBookViewGeometry::orderedSizes(GFSize (FLPictureBookViewGeometry::*size)(bool, bool) const) const {
    std::vector<GFSize> out{(this->*size)(true, false), (this->*size)(true, true)};
    // A page wider than tall asks with the landscape flag false first, then true; a tall or square
    // page asks the other way round.
    const bool wide = _contentSize.width > _contentSize.height;
    out.push_back((this->*size)(false, !wide));
    out.push_back((this->*size)(false, wide));
    return out;
}

std::vector<GFSize> FLPictureBookViewGeometry::sizes() const { return orderedSizes(&FLPictureBookViewGeometry::sizeForSpread_landscape); }

std::vector<GFSize> FLPictureBookViewGeometry::imageSizes() const {
    return orderedSizes(&FLPictureBookViewGeometry::imageSizeForSpread_landscape);
}

// Callers by selector depend on these strings, so they must stay the same when a C++ method is
// renamed. The two size lists go through boxed because their C++ forms return vectors of plain
// structs.
void FLPictureBookViewGeometry::obRegister(OBRegistry& r) {
    using C = FLPictureBookViewGeometry;
    r.def<C, OBObject>("FLPictureBookViewGeometry")
        .ivar("_contentSize", &C::_contentSize)
        .ivar("_drawsSpine", &C::_drawsSpine)
        .ivar("_ignoresPadding", &C::_ignoresPadding)
        .ivar("_configuration", &C::_configuration)
        .classMethod("geometryWithContentSize:configuration:drawsSpine:ignoresPadding:",
                     +[](GFSize s, OBObject* c, bool spine, bool padding) {
                         return Ref<OBObject>(C::geometryWithContentSize_configuration_drawsSpine_ignoresPadding(s, c, spine, padding));
                     })
        .classMethod("geometryWithContentSize:configuration:drawsSpine:",
                     +[](GFSize s, OBObject* c, bool spine) {
                         return Ref<OBObject>(C::geometryWithContentSize_configuration_drawsSpine(s, c, spine));
                     })
        .classMethod("imageSizeForSize:", &C::imageSizeForSize)
        .property("contentSize", &C::contentSize)
        .property("drawsSpine", &C::drawsSpine)
        .property("configuration", &C::configuration, &C::setConfiguration)
        .exposed("scaleForSpread:landscape:", &C::scaleForSpread_landscape)
        .exposed("sizeForSpread:landscape:", &C::sizeForSpread_landscape)
        .exposed("imageSizeForSpread:landscape:", &C::imageSizeForSpread_landscape)
        .exposed("maximumSize", &C::maximumSize)
        .exposed("scaleForSize:", &C::scaleForSize)
        .method<OBArray(OBObject*)>("sizes", [](OBObject* self) { return boxed(static_cast<C*>(self)->sizes()); })
        .method<OBArray(OBObject*)>("imageSizes", [](OBObject* self) { return boxed(static_cast<C*>(self)->imageSizes()); });
}
