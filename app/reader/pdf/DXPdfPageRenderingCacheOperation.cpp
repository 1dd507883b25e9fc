/*
 * Turns a page of a PDF file into a bitmap for the page-image cache. The operation gets the shared
 * open document by URL, holds its lock while it finds and draws the page, and hands the drawing to
 * a static function that can also be used without an operation. Failure at any step gives a null
 * image rather than an error.
 */
#include "app/reader/pdf/DXPdfPageRenderingCacheOperation.h"

#include "app/mediacore/imaging/VXRenderingCache.h"
#include "app/reader/pdf/DXPdfCache.h"
#include "app/reader/pdf/DXPdfCacheObject.h"

#include "platform/core/OBInvocation.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/vxcommoncore/VXThumbnailUtilities.h"
#include "platform/pdf/GFPDFPage.h"

OB_REGISTERS(DXPdfPageRenderingCacheOperation);

Ref<DXPdfPageRenderingCacheOperation> DXPdfPageRenderingCacheOperation::make() {
    return adopt(new DXPdfPageRenderingCacheOperation());
}

Ref<UXImage> DXPdfPageRenderingCacheOperation::impl_generateImage(GFSize size) {
    Ref<DXPdfCacheObject> entry = DXPdfCache::sharedInstance()->copyCacheObjectForURL(_url.get());
    Ref<GFPDFViewDocument> document = entry ? entry->document() : nullptr;
    if (!document) return nullptr;
    // Held until the function returns, so finding the page and drawing it are one turn on the
    // shared document. The lock is recursive, so calls below may take it again on this thread.
    std::lock_guard hold(entry->lock());
    if (PDFDocumentRequiresPassword(document->document().get()))
        setSerializeFormat(VXRenderingCacheSerializeFormatNone);  // memory only, before anything is stored
    // Page numbers start at 1 and indexes at 0: page 5 is index 4, and an unset page (OBNotFound)
    // means page 1, index 0.
    const int64_t index = (_pageNumber == int64_t(OBNotFound) ? 1 : _pageNumber) - 1;
    Ref<GFPDFViewPage> page = document->pageAtIndex(index);
    if (!page) return nullptr;
    int64_t flags = options();
    // At exactly the master size a small page may be enlarged, whatever the request's options
    // said.
    if (Ref<VXRenderingCache> cache = imageCache(); cache && size == cache->masterImageSize())
        flags &= ~int64_t(VXThumbnailOptionNoUpscale);
    return scalePdfPage_toSize_options(page.get(), size, flags);
}

Ref<UXImage> DXPdfPageRenderingCacheOperation::scalePdfPage_toSize_options(GFPDFViewPage* page, GFSize size, int64_t options) {
    if (!page) return nullptr;
    const GFRect box = PDFPageGetBoxRectWithRotation(page->pdfPage().get(), GFPDFBox::Crop);
    const GFSize fitted = VXThumbnailUtilities::proportionalScaleSize_toDestinationSize_options(box.size, size, options);
    Ref<GFContext> context = VXThumbnailUtilities::newBitmapContextForSize(fitted);
    if (!context) return nullptr;
    const GFRect rect = GFRectMake(0, 0, fitted.width, fitted.height);
    context->clipToRect(rect);
    // A PDF page paints its marks and not its paper, so without this fill the empty parts would
    // keep the bitmap's initial content.
    context->setFillColorRGBA(1, 1, 1, 1);
    context->fillRect(rect);
    if (!page->drawWithBox_inRect_toContext(GFPDFBox::Crop, rect, context.get())) return nullptr;
    Ref<GFImage> image = VXThumbnailUtilities::finalizeBitmap(context.get());
    // With scale 1 the image's size in points equals its size in pixels.
    return image ? UXImage::imageWithGFImage_scale_orientation(image, 1, UXImageOrientation::Up) : nullptr;
}

void DXPdfPageRenderingCacheOperation::obRegister(OBRegistry& r) {
    using C = DXPdfPageRenderingCacheOperation;
    r.def<C, VXRenderingCacheOperation>("DXPdfPageRenderingCacheOperation")
        .dispatched("generateImage:", &C::impl_generateImage)
        .dispatched("callbackInvocationWithImage:", &C::impl_callbackInvocationWithImage)
        .classMethod("scalePdfPage:toSize:options:", &C::scalePdfPage_toSize_options)
        .property("pageNumber", &C::pageNumber, &C::setPageNumber)
        .property("url", &C::url, &C::setUrl);
}
