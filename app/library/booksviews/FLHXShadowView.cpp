/*
 * Frames a rectangle with a shadow made of eight pictures, four corners at their own size and four
 * edges stretched between them. It does so in two ways: as image subviews placed when the view is
 * created, or drawn straight into a context without a view. Both place the corners first and
 * derive the edges from them, but the view's y axis runs down and the context's runs up, so top
 * and bottom are computed differently.
 */
#include "app/library/booksviews/FLHXShadowView.h"

#include "app/library/booksviews/FLBooksViewsBundle.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFContext.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"

OB_REGISTERS(FLHXShadowView);

namespace {

// How far the shadow reaches beyond the item on each side, in points. It reaches lower than it
// does high.
constexpr GFFloat kOutsideX = 19, kOutsideTop = 16, kOutsideBottom = 30;

// The order is shared: kPieceNames and the masks table are indexed by these values, so change all
// three together. PieceCount must stay last.
enum Piece { TopLeft, TopRight, BottomLeft, BottomRight, MiddleLeft, TopMiddle, MiddleRight, BottomMiddle, PieceCount };
constexpr const char* kPieceNames[PieceCount] = {"HXShadow_TopLeft",    "HXShadow_TopRight",   "HXShadow_BottomLeft",
                                                 "HXShadow_BottomRight", "HXShadow_MiddleLeft", "HXShadow_TopMiddle",
                                                 "HXShadow_MiddleRight", "HXShadow_BottomMiddle"};

Ref<UXImage> pieceImage(Piece piece) { return flBooksViewsImage(kPieceNames[piece]); }

// A missing picture counts as zero size, so the layout still works out and the neighbouring edges
// grow into its place.
GFSize pointSize(const Ref<UXImage>& image) { return image ? image->size() : GFSize{0, 0}; }

GFSize pixelSize(const Ref<UXImage>& image) {
    if (!image || !image->gfImage()) return {0, 0};
    return {GFFloat(image->gfImage()->width()), GFFloat(image->gfImage()->height())};
}

}  // namespace

void FLHXShadowView::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("initWithFrame:"), frame);
    const GFFloat w = frame.size.width, h = frame.size.height;
    Ref<UXImage> images[PieceCount];
    GFSize size[PieceCount];
    for (int i = 0; i < PieceCount; ++i) size[i] = pointSize(images[i] = pieceImage(Piece(i)));
    GFRect rect[PieceCount];
    // For a 100 by 150 frame and 40 by 40 corners, TopLeft starts at (-19, -16) and ends at x 21,
    // and TopRight starts at 100 - 40 + 19 = 79. TopMiddle therefore fills x 21 to 79, 58 wide.
    rect[TopLeft] = {{-kOutsideX, -kOutsideTop}, size[TopLeft]};
    rect[TopRight] = {{w - size[TopRight].width + kOutsideX, -kOutsideTop}, size[TopRight]};
    rect[BottomLeft] = {{-kOutsideX, h - size[BottomLeft].height + kOutsideBottom}, size[BottomLeft]};
    rect[BottomRight] = {{w - size[BottomRight].width + kOutsideX, h - size[BottomRight].height + kOutsideBottom}, size[BottomRight]};
    rect[MiddleLeft] = {{-kOutsideX, GFRectGetMaxY(rect[TopLeft])},
                        {size[MiddleLeft].width, GFRectGetMinY(rect[BottomLeft]) - GFRectGetMaxY(rect[TopLeft])}};
    rect[TopMiddle] = {{GFRectGetMaxX(rect[TopLeft]), -kOutsideTop},
                       {GFRectGetMinX(rect[TopRight]) - GFRectGetMaxX(rect[TopLeft]), size[TopMiddle].height}};
    rect[MiddleRight] = {{w - size[MiddleRight].width + kOutsideX, GFRectGetMaxY(rect[TopRight])},
                         {size[MiddleRight].width, GFRectGetMinY(rect[BottomRight]) - GFRectGetMaxY(rect[TopRight])}};
    rect[BottomMiddle] = {{GFRectGetMaxX(rect[BottomLeft]), h - size[BottomMiddle].height + kOutsideBottom},
                          {GFRectGetMinX(rect[BottomRight]) - GFRectGetMaxX(rect[BottomLeft]), size[BottomMiddle].height}};
    // Each piece keeps its distance to its own corner or edge when the view is resized.
    const uint64_t masks[PieceCount] = {36, 33, 12, 9, 20, 34, 17, 10};
    for (int i = 0; i < PieceCount; ++i) {
        Ref<UXImageView> view = UXImageView::makeWithImage(images[i]);
        view->setFrame(rect[i]);
        view->setAutoresizingMask(masks[i]);
        addSubview(view.get());
    }
}

void FLHXShadowView::drawInFrame_scale_context(GFRect item, double scale, GFContext* context) {
    if (!context) return;
    const GFFloat s = GFFloat(scale);
    // The item is already in the context's units, and scale only enlarges the overhang. An item at
    // (100, 100) sized 200 by 300 with scale 2 gives an origin of (62, 40) and a size of 276 by
    // 392. The bottom overhang is the one subtracted from y, because y grows upwards.
    const GFRect outer{{item.origin.x - kOutsideX * s, item.origin.y - kOutsideBottom * s},
                       {item.size.width + 2 * kOutsideX * s, item.size.height + (kOutsideTop + kOutsideBottom) * s}};
    const GFFloat minX = GFRectGetMinX(outer), minY = GFRectGetMinY(outer), maxX = GFRectGetMaxX(outer), maxY = GFRectGetMaxY(outer);
    Ref<UXImage> images[PieceCount];
    GFSize size[PieceCount];
    // Pixel sizes are used here, where the view layout uses point sizes.
    for (int i = 0; i < PieceCount; ++i) size[i] = pixelSize(images[i] = pieceImage(Piece(i)));
    GFRect rect[PieceCount];
    rect[TopLeft] = {{minX, maxY - size[TopLeft].height}, size[TopLeft]};
    rect[TopRight] = {{maxX - size[TopRight].width, maxY - size[TopRight].height}, size[TopRight]};
    rect[BottomLeft] = {{minX, minY}, size[BottomLeft]};
    rect[BottomRight] = {{maxX - size[BottomRight].width, minY}, size[BottomRight]};
    // The side edges run from the top of the bottom corner to the bottom of the top corner, the
    // reverse of the view layout.
    rect[MiddleLeft] = {{minX, GFRectGetMaxY(rect[BottomLeft])},
                        {size[MiddleLeft].width, GFRectGetMinY(rect[TopLeft]) - GFRectGetMaxY(rect[BottomLeft])}};
    rect[TopMiddle] = {{GFRectGetMaxX(rect[TopLeft]), maxY - size[TopMiddle].height},
                       {GFRectGetMinX(rect[TopRight]) - GFRectGetMaxX(rect[TopLeft]), size[TopMiddle].height}};
    rect[MiddleRight] = {{maxX - size[MiddleRight].width, GFRectGetMaxY(rect[BottomRight])},
                         {size[MiddleRight].width, GFRectGetMinY(rect[TopRight]) - GFRectGetMaxY(rect[BottomRight])}};
    rect[BottomMiddle] = {{GFRectGetMaxX(rect[BottomLeft]), minY},
                          {GFRectGetMinX(rect[BottomRight]) - GFRectGetMaxX(rect[BottomLeft]), size[BottomMiddle].height}};
    // Skips missing pictures and edges with no room left. With scale 2 and corners 80 wide, an
    // item 80 wide gives an outer width of 156, so the top edge would be 156 - 160 = -4 wide and
    // is not drawn.
    for (int i = 0; i < PieceCount; ++i)
        if (images[i] && images[i]->gfImage() && rect[i].size.width > 0 && rect[i].size.height > 0)
            context->drawImage(rect[i], *images[i]->gfImage());
}

void FLHXShadowView::obRegister(OBRegistry& r) {
    using C = FLHXShadowView;
    r.def<C, UXView>("FLHXShadowView")
        .dispatched("initWithFrame:", &C::impl_initWithFrame)
        .classMethod("drawInFrame:scale:context:", &C::drawInFrame_scale_context);
}
