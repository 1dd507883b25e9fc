/*
 * Keeps an image view, its faded mirror strip and four hairlines in step with one value.
 * setValue() turns the value into a picture, puts it in the view, then runs updateStroke() and
 * updateReflection(), which both work from the view's bounds and the picture's aspect. Views are
 * made on first use, so even a getter such as image() may build them. Bounds are read only while
 * those methods run, so the view needs its frame before setValue(), and after a resize both update
 * methods have to be called again.
 */
#include "app/mediacore/views/VXImageControl.h"

#include "platform/core/OBRuntime.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFGradient.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLayer.h"

#include <cmath>

OB_REGISTERS(VXImageControl);

namespace {
// Sets both the height of the rendered strip and the height of the mirror's frame, so the strip is
// shown unstretched.
constexpr GFFloat kReflectionHeight = 100;
constexpr GFFloat kReflectionAlpha = 0.14;

Ref<UXView> makeStroke() {
    Ref<UXView> v = UXView::make();
    v->setBackgroundColor(UXColor::colorWithWhite_alpha(1, 0.15));
    return v;
}
}  // namespace

UXImageView* VXImageControl::view() {
    if (!_view) {
        _view = UXImageView::make();
        _view->setBackgroundColor(UXColor::clearColor());
        _view->setContentMode(UXViewContentModeScaleAspectFit);
        _view->setOpaque(true);
        // _view is already set here and reflection() never calls view(), so the two cannot
        // recurse. The mirror is added visible, which makes showsReflection() true from the start.
        UXImageView* mirror = reflection();
        mirror->setAlpha(kReflectionAlpha);
        _view->addSubview(mirror);
    }
    return _view.get();
}

Ref<UXImage> VXImageControl::image() { return view()->image(); }

GFFloat VXImageControl::pictureAspect() {
    Ref<UXImage> picture = image();
    // The height check avoids a division by zero. The 0 makes updateStroke() stop and
    // updateReflection() place the mirror at the view's bottom edge.
    if (!picture || picture->size().height <= 0) return 0;
    return picture->size().width / picture->size().height;
}

void VXImageControl::setValue(const OBValue& value) {
    if (value == _value) return;
    Ref<UXImage> picture;
    if (value.isData()) {
        picture = UXImage::imageWithData(value.data());
    } else if (Ref<UXImage> given = value.objectAs<UXImage>()) {
        picture = given;
    } else {
        return;
    }
    // The value is kept even when its data gives no picture; the picture shown before then stays.
    _value = value;
    if (!picture) return;
    // The image goes in first, because both updates take the aspect from the image the view holds.
    view()->setImage(picture);
    updateStroke();
    updateReflection();
}

UXImageView* VXImageControl::reflection() {
    if (!_reflection) {
        _reflection = UXImageView::make(GFRectZero);
        _reflection->setImage(_view ? _view->image() : nullptr);
        _reflection->setOpaque(false);
    }
    return _reflection.get();
}

bool VXImageControl::showsReflection() const { return _reflection && !_reflection->isHidden(); }

void VXImageControl::setShowsReflection(bool on) {
    if (!on) {
        if (_reflection) _reflection->setHidden(true);
        return;
    }
    UXImageView* mirror = reflection();
    view()->addSubview(mirror);
    mirror->setHidden(false);
}

void VXImageControl::updateReflection() {
    UXImageView* v = view();
    GFSize size = v->bounds().size;
    GFFloat aspect = pictureAspect();
    GFFloat y = size.height;
    // Lower edge of a wide picture centred in the view: height 100 and aspect 2 give 100 * (0.5 +
    // 1) * 0.5 = 75.
    if (aspect > 1) y = size.height * (1 / aspect + 1) * 0.5;
    UXImageView* mirror = reflection();
    mirror->setImage(reflectedImageRepresentationWithHeight(kReflectionHeight));
    mirror->setFrame({{0, y}, {size.width, kReflectionHeight}});
    mirror->setNeedsDisplay();
}

void VXImageControl::updateStroke() {
    // Pointers to the members, so a line made in the loop below lands in its own field. The order
    // left, right, top, bottom must match frames.
    Ref<UXView>* strokes[] = {&_leftStroke, &_rightStroke, &_topStroke, &_bottomStroke};
    GFFloat aspect = pictureAspect();
    if (aspect <= 0) return;
    if (!_showStroke) {
        // The lines leave the view but stay referenced, so showing them again reuses them.
        for (Ref<UXView>* s : strokes)
            if (*s) (*s)->removeFromSuperview();
        return;
    }
    GFSize size = view()->bounds().size;
    GFRect shown;
    // In a 100 by 100 view, aspect 2 gives a = 50 and a shown rect from y 25 to 75; aspect 0.5
    // gives b = 50 and x from 25 to 75.
    if (aspect > 1) {
        GFFloat a = size.height / aspect;
        shown = {{0, (size.height - a) / 2}, {size.width, a}};
    } else {
        GFFloat b = size.width * aspect;
        shown = {{(size.width - b) / 2, 0}, {b, size.height}};
    }
    const GFFloat x = shown.origin.x, y = shown.origin.y, w = shown.size.width, h = shown.size.height;
    // The side lines are one point short so that they end where the bottom line begins: with y 25
    // and h 50 they run from 25 to 74, and the bottom line sits at 74.
    const GFRect frames[] = {{{x, y}, {1, h - 1}}, {{x + w - 1, y}, {1, h - 1}}, {{x, y}, {w, 1}}, {{x, y + h - 1}, {w, 1}}};
    for (size_t i = 0; i < 4; ++i) {
        if (!*strokes[i]) *strokes[i] = makeStroke();
        (*strokes[i])->setFrame(frames[i]);
        view()->addSubview(strokes[i]->get());
    }
}

Ref<UXImage> VXImageControl::reflectedImageRepresentationWithHeight(GFFloat r) {
    UXImageView* v = view();
    GFSize size = v->bounds().size;
    if (!(size.width > 0) || !(r > 0)) return nullptr;
    Ref<GFContext> strip = GFContext::makeBitmap({size.width, r}, 1, GFBitmapFormat::RGBA, true);
    Ref<GFContext> fade = GFContext::makeBitmap({1, r}, 1, GFBitmapFormat::RGB, true);
    if (!strip || !fade) return nullptr;
    // c is the view's y where the strip begins. For a 100 by 100 view, r 100 and aspect 2, c = 100
    // - 100 - 25 = -25, so c + r = 75, the picture's lower edge.
    GFFloat c = size.height - r;
    GFFloat aspect = pictureAspect();
    if (aspect > 1) c = size.height - r - (size.height - size.width / aspect) / 2;
    // Opaque at the mirror line, fading out toward the far end (a mask is drawn upright, so its
    // first row lands at the far end).
    Ref<GFGradient> ramp = GFGradient::makeWithColors({GFColor::makeGray(0), GFColor::makeGray(1)});
    fade->drawLinearGradient(*ramp, {0, 0}, {0, r}, GFGradientDrawsAfterEndLocation);
    // Clipped before the transform changes, so the mask's rect is in the strip's own coordinates,
    // and before rendering, so the fade applies to what is drawn.
    strip->clipToMask({{0, 0}, {size.width, r}}, *fade->makeImage());
    // The strip's bottom edge (c + r) becomes the result's top row.
    strip->translateCTM(0, c + r);
    // With the shift above, view row y lands on strip row c + r - y: for c + r = 75, row 75 goes
    // to 0 and row 25 to 50.
    strip->scaleCTM(1, -1);
    v->layer()->renderInContext(strip.get());
    return UXImage::imageWithGFImage(strip->makeImage());
}

void VXImageControl::obRegister(OBRegistry& r) {
    r.def<VXImageControl, OBObject>("VXImageControl")
        .ivar("_view", &VXImageControl::_view)
        .ivar("_reflection", &VXImageControl::_reflection)
        .ivar("_leftStroke", &VXImageControl::_leftStroke)
        .ivar("_rightStroke", &VXImageControl::_rightStroke)
        .ivar("_topStroke", &VXImageControl::_topStroke)
        .ivar("_bottomStroke", &VXImageControl::_bottomStroke)
        .ivar("_showStroke", &VXImageControl::_showStroke)
        .exposed("view", &VXImageControl::view)
        .exposed("image", &VXImageControl::image)
        .property("showStroke", &VXImageControl::showStroke, &VXImageControl::setShowStroke)
        .exposed("showsReflection", &VXImageControl::showsReflection)
        .exposed("setShowsReflection:", &VXImageControl::setShowsReflection)
        .ivar("_value", &VXImageControl::_value)
        .exposed("value", &VXImageControl::value)
        .exposed("setValue:", &VXImageControl::setValue)
        .exposed("reflection", &VXImageControl::reflection)
        .exposed("updateReflection", &VXImageControl::updateReflection)
        .exposed("updateStroke", &VXImageControl::updateStroke)
        .exposed("reflectedImageRepresentationWithHeight:", &VXImageControl::reflectedImageRepresentationWithHeight);
}
