/*
 * Copies the page into a new RGBA bitmap, lays the spine picture over the inner edge and clears
 * both notches with a single fill. The notch curves are written in box units, and each path
 * function scales the context so that the box lands on its rectangle. Both paths gather in the
 * context's current path before the fill.
 */
#include "app/reader/picturebook/DXPictureBookMask.h"

#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"
#include "platform/draw/GFImageLimits.h"
#include "platform/draw/GFPath.h"

namespace {

constexpr GFFloat kBoxWidth = 60;
constexpr GFFloat kBoxHeight = 11;

struct Curve {
    GFPoint c1, c2, end;
};

// The box fills the rectangle, its y = 0 along the rectangle's top.
void mapBoxOnto(GFContext* context, GFRect rect) {
    // With a rectangle at y 18 and 22 high, box y 0 lands on 18 + 22 = 40 and box y 11 on 40 − 22
    // = 18.
    context->translateCTM(rect.origin.x, rect.origin.y + rect.size.height);
    context->scaleCTM(rect.size.width / kBoxWidth, -rect.size.height / kBoxHeight);
}

Ref<GFPath> notchPath(GFPoint start, const Curve (&curves)[4]) {
    Ref<GFPath> path = GFPath::make();
    path->moveToPoint(start);
    for (const Curve& c : curves) path->addCurveToPoint(c.c1, c.c2, c.end);
    path->addLineToPoint(start);
    path->closeSubpath();
    return path;
}

void addNotch(GFContext* context, GFRect rect, Ref<GFPath> (*make)(GFContext*, GFRect)) {
    if (!context) return;
    context->saveGState();
    Ref<GFPath> path = make(context, rect);
    // The path has to be added while the box transform still holds; restoring the state drops the
    // transform but keeps the current path.
    context->addPath(*path);
    context->restoreGState();
}

}  // namespace

Ref<GFPath> CreateGFPathForTopMaskInRect(GFContext* context, GFRect rect) {
    if (context) mapBoxOnto(context, rect);
    static const Curve top[] = {{{2, 0}, {16, 2}, {21, 4}},
                                {{26, 6}, {30, 11}, {30, 11}},
                                {{30, 11}, {34, 6}, {39, 4}},
                                {{44, 2}, {58, 0}, {58, 0}}};
    return notchPath({2, 0}, top);
}

Ref<GFPath> CreateGFPathForBottomMaskInRect(GFContext* context, GFRect rect) {
    if (context) mapBoxOnto(context, rect);
    // The same mapping serves the bottom edge because this shape is wide at y 11 and has its tip
    // at y 1: in a rectangle 11 high at y 0 they land on 0 and 10.
    static const Curve bottom[] = {{{1, 11}, {10, 11}, {18, 8}},
                                   {{26, 5}, {30, 1}, {30, 1}},
                                   {{30, 1}, {34, 5}, {42, 8}},
                                   {{50, 11}, {59, 11}, {59, 11}}};
    return notchPath({1, 11}, bottom);
}

void drawTopInRect(GFContext* context, GFRect rect) { addNotch(context, rect, &CreateGFPathForTopMaskInRect); }

void drawBottomInRect(GFContext* context, GFRect rect) { addNotch(context, rect, &CreateGFPathForBottomMaskInRect); }

Ref<GFImage> GFImageAddAlphaAndAddBookMask(const GFImage* image, const GFImage* spine, bool isRight, GFFloat k) {
    if (!image || image->width() == 0 || image->height() == 0) return nullptr;
    const size_t w = image->width(), h = image->height();
    // The product is taken in 64 bits, after both sides are known to be within bounds, so it
    // cannot wrap.
    if (w > GFImageMaximumPixelSide || h > GFImageMaximumPixelSide || uint64_t(w) * h > GFImageMaximumPixelCount)
        return nullptr;
    Ref<GFContext> context = GFContext::makeBitmap(w, h, GFBitmapFormat::RGBA);
    if (!context) return nullptr;
    const GFFloat W = GFFloat(w), H = GFFloat(h);
    // The box is centred on the spine, so half of it lies off the page: a left page 768 wide at k
    // = 1 gets a box from 738 to 798.
    const GFFloat boxX = isRight ? -30 * k : W - 30 * k;
    const GFRect bottom = GFRectMake(boxX, 0, kBoxWidth * k, kBoxHeight * k);
    const GFRect top = GFRectMake(boxX, H - kBoxHeight * k, kBoxWidth * k, kBoxHeight * k);

    context->saveGState();
    context->drawImage(GFRectMake(0, 0, W, H), *image);
    const GFFloat spineWidth = spine ? GFFloat(spine->size().width) * k : 0;
    if (spineWidth != 0) {
        const GFFloat x = isRight ? -spineWidth / 2 : W - spineWidth / 2;
        context->drawImage(GFRectMake(x, 0, spineWidth, H), *spine);
    }
    context->beginPath();
    drawBottomInRect(context.get(), bottom);
    drawTopInRect(context.get(), top);
    // Clearing comes after both pictures are drawn, so the notches cut through the spine too.
    context->setBlendMode(GFBlendMode::Clear);
    context->fillPath();
    context->restoreGState();
    return context->makeImage();
}
