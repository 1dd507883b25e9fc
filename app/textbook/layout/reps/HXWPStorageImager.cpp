/*
 * Measures and draws one text storage through a column that is kept between calls. Asking for a
 * size lays the text out and stores the column; asking for an image reuses or replaces that
 * column, checks the bitmap's size, then draws. The static forms do the same on an imager of their
 * own. Either request can replace the column, so a pointer from wpColumnHelper should not be held
 * across them.
 */
#include "HXWPStorageImager.h"

#include "app/textbook/model/HXTemporaryObjectContext.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFContext.h"
#include "platform/frameworks/rvreading/canvas/RVDBitmapContextCreate.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/frameworks/rvreading/styles/RVSPropertyRegistry.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/styles/RVWPColumnStyle.h"
#include "platform/frameworks/rvreading/textlayout/RVWPColumn.h"
#include "platform/frameworks/rvreading/textlayout/RVWPText.h"
#include "platform/frameworks/rvutility/RVUDevice.h"
#include "platform/frameworks/rvutility/RVUImage.h"

#include <cmath>

OB_REGISTERS(HXWPStorageImager);

// No layout happens here, so the column stays null until a size or an image is asked for. With a
// null storage the paragraph style and the document context are passed on as null.
Ref<HXWPStorageImager> HXWPStorageImager::makeWithStorage(RVWPStorage* storage) {
    Ref<HXWPStorageImager> imager = adopt(new HXWPStorageImager());
    imager->_storage = Ref<RVWPStorage>(storage);
    RVSStylesheet* sheet = storage ? storage->stylesheet().get() : nullptr;
    Ref<RVSStyle> paragraph = sheet ? sheet->defaultStyleOfKind(RVSStyleKindParagraph) : nullptr;
    Ref<RVPObjectContext> temporary =
        HXTemporaryObjectContext::temporaryContextForDocumentContext(storage ? storage->context() : nullptr);
    imager->_text = RVWPText::makeWithParagraphStyle_columnStyle(
        paragraph.get(), RVWPColumnStyle::defaultStyleWithContext(temporary.get()).get());
    return imager;
}

void HXWPStorageImager::layOut(GFSize minSize, GFSize maxSize) {
    _column = _text->layoutTextStorage_minSize_maxSize_anchor_pageNumber_pageCount_flags(_storage.get(), minSize, maxSize,
                                                                                       {0, 0}, 0, 0, kLayoutFlags);
}

GFSize HXWPStorageImager::imageSizeForColumnFrame(GFRect frame) {
    // The frame's origin is dropped before rounding, so only its size counts: 120.3 by 17.6
    // becomes 121 by 18, answered as 121 by 19.
    GFSize size = GFRectIntegral({{0, 0}, frame.size}).size;
    size.height += 1;
    return size;
}

GFSize HXWPStorageImager::sizeForMaxSize(GFSize maxSize) {
    // The stored column is reused only when it fills the maximum exactly; a smaller frame does not
    // tell which maximum it was laid out for.
    if (!_column || !GFSizeEqualToSize(_column->frameBounds().size, maxSize)) layOut({0, 0}, maxSize);
    return _column ? imageSizeForColumnFrame(_column->frameBounds()) : GFSize{0, 0};
}

Ref<RVUImage> HXWPStorageImager::imageWithUnscaledSize_viewScale(GFSize size, double viewScale) {
    // A size from sizeForMaxSize is a point taller than the column it measured (9 high gives 10),
    // so it leads to a second layout, with that size as both minimum and maximum.
    if (!_column || size.height != GFRectIntegral(_column->frameBounds()).size.height) layOut(size, size);
    const double screen = RVUScreenScale();
    // The limit is on pixels, so both scales count: 100 by 20 points at view scale 1000 and screen
    // scale 2 come to 200,000 by 40,000.
    const GFSize pixels{size.width * viewScale * screen, size.height * viewScale * screen};
    if (!_column || !RVDBitmapSizeIsUsable(pixels)) {
        OB_REPORT("-[HXWPStorageImager imageWithUnscaledSize:viewScale:]",
                  "no image of %g by %g points at scale %g: past the drawing limits", size.width, size.height, viewScale);
        return nullptr;
    }
    Ref<RVWPColumn> column = _column;
    // The block captures by reference, so it can be run only while this call lasts.
    return RVUImage::imageWithSize_drawnUsingBlock({size.width * viewScale, size.height * viewScale}, [&](GFContext& c) {
        c.scaleCTM(viewScale, viewScale);
        // The picture's context runs y down, as the column does.
        RVWPText::drawColumn_inContext_isFlipped_viewScale(column.get(), c, true, viewScale);
    });
}

Ref<RVUImage> HXWPStorageImager::imageForStorage_maxSize(RVWPStorage* storage, GFSize maxSize) {
    return makeWithStorage(storage)->imageForMaxSize(maxSize);
}

Ref<RVUImage> HXWPStorageImager::imageForStorage_maxSize_viewScale(RVWPStorage* storage, GFSize maxSize,
                                                                   double viewScale) {
    Ref<HXWPStorageImager> imager = makeWithStorage(storage);
    // The text is measured unscaled, so the view scale enlarges the drawing without moving the
    // line breaks.
    return imager->imageWithUnscaledSize_viewScale(imager->sizeForMaxSize(maxSize), viewScale);
}

GFSize HXWPStorageImager::sizeForMaxSize_withStorage(GFSize maxSize, RVWPStorage* storage) {
    return makeWithStorage(storage)->sizeForMaxSize(maxSize);
}

void HXWPStorageImager::obRegister(OBRegistry& r) {
    using C = HXWPStorageImager;
    r.def<C, OBObject>("HXWPStorageImager")
        .classMethod("initWithStorage:", &C::makeWithStorage)
        .exposed("wpStorage", &C::wpStorage)
        .exposed("wpTextHelper", &C::wpTextHelper)
        .exposed("wpColumnHelper", &C::wpColumnHelper)
        .exposed("sizeForMaxSize:", &C::sizeForMaxSize)
        .exposed("imageWithUnscaledSize:viewScale:", &C::imageWithUnscaledSize_viewScale)
        .exposed("imageWithSize:", &C::imageWithSize)
        .exposed("imageForMaxSize:", &C::imageForMaxSize)
        .classMethod("imageForStorage:maxSize:", &C::imageForStorage_maxSize)
        .classMethod("imageForStorage:maxSize:viewScale:", &C::imageForStorage_maxSize_viewScale)
        .classMethod("sizeForMaxSize:withStorage:", &C::sizeForMaxSize_withStorage);
}
