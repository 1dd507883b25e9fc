/*
 * Draws an enlarged part of a view into an off-screen image and shows it in a round view. The
 * factory builds the circle and the inner image view, and later render calls replace the picture.
 * An object made by the plain constructor has no image view, so rendering does nothing on it.
 */
#include "RVWPTextMagnifierRenderer.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFContext.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXScreen.h"

OB_REGISTERS(RVWPTextMagnifierRenderer);

Ref<RVWPTextMagnifierRenderer> RVWPTextMagnifierRenderer::makeWithDiameter(GFFloat diameter) {
    Ref<RVWPTextMagnifierRenderer> r = makeWithFrame<RVWPTextMagnifierRenderer>({{0, 0}, {diameter, diameter}});
    r->setClipsToBounds(true);
    r->layer()->setCornerRadius(diameter / 2);
    r->layer()->setBorderWidth(1);
    r->layer()->setBorderColor(GFColor::makeGray(0.6));
    r->setUserInteractionEnabled(false);
    r->_picture = UXImageView::make({{0, 0}, {diameter, diameter}});
    r->_picture->setUserInteractionEnabled(false);
    r->addSubview(r->_picture.get());
    return r;
}

const Ref<UXImage>& RVWPTextMagnifierRenderer::image() const {
    // Gives the returned reference something lasting to refer to when there is no image view.
    static const Ref<UXImage> none;
    return _picture ? _picture->image() : none;
}

void RVWPTextMagnifierRenderer::renderView_aroundPoint_magnification(UXView* view, GFPoint point, GFFloat magnification) {
    if (!view || !_picture) return;
    const GFSize size = bounds().size;
    _picture->setFrame({{0, 0}, size});
    const GFFloat scale = UXScreen::mainScreen() ? UXScreen::mainScreen()->scale() : 1;
    UXGraphicsBeginImageContextWithOptions(size, true, scale);
    if (GFContext* c = UXGraphicsGetCurrentContext()) {
        c->setFillColor(GFColor::makeGray(1));
        c->fillRect({{0, 0}, size});
        // The step added last applies first: the point moves to the origin, is scaled, then goes
        // to the centre. At size 120 and magnification 1.6, content 10 right of the point lands at
        // 60 + 16 = 76.
        c->translateCTM(size.width / 2, size.height / 2);
        c->scaleCTM(magnification, magnification);
        c->translateCTM(-point.x, -point.y);
        view->layer()->renderInContext(c);
    }
    // The image has to be taken before the context ends.
    _picture->setImage(UXGraphicsGetImageFromCurrentImageContext());
    UXGraphicsEndImageContext();
}

void RVWPTextMagnifierRenderer::obRegister(OBRegistry& r) {
    r.def<RVWPTextMagnifierRenderer, UXView>("RVWPTextMagnifierRenderer")
        .factory([] { return Ref<OBObject>(makeWithDiameter(120)); })
        .exposed("renderView:aroundPoint:magnification:", &RVWPTextMagnifierRenderer::renderView_aroundPoint_magnification);
}
