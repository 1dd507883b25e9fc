#include "app/reader/pdf/FLPDFRenderingOperation.h"

#include "platform/core/OBException.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBObject+OBPerforming.h"
#include "platform/draw/GFContext.h"
#include "platform/pdf/GFPDFPage.h"
#include "platform/pdf/GFPDFViewDocument.h"
#include "platform/pdf/GFPDFViewPage.h"
#include "platform/ui/UXImage.h"

#include <cmath>

OB_REGISTERS(FLPDFRenderingOperation);

GFAffineTransform FLPDFRenderingOperation::transformForPage_rect(const GFPDFPage* page, GFRect rect) {
    if (!page) return GFAffineTransformIdentity;
    // The view page's fitting is the one the drawing uses; it reads only the page's boxes and rotation.
    return GFPDFViewPage::make(nullptr, Ref(const_cast<GFPDFPage*>(page)))->transformForBox_inRect(GFPDFBox::Crop, rect);
}

bool FLPDFRenderingOperation::render() {
    if (!_page || !(_rect.size.width >= 1) || !(_rect.size.height >= 1)) return false;
    Ref<GFPDFViewPage> page = GFPDFViewPage::make(nullptr, _page);
    Ref<GFContext> context = _context;
    if (!context) {
        // A bitmap's space grows up from its bottom edge, the page's own orientation: no flip is needed.
        context = GFContext::makeBitmap(GFSize{std::ceil(_rect.size.width), std::ceil(_rect.size.height)}, 1);
        if (!context) return false;
        context->setInterpolationQuality(GFInterpolationQuality::High);
    }
    if (!page->drawWithBox_inRect_toContext(GFPDFBox::Crop, _rect, context.get())) return false;
    if (_context) {
        _context = nullptr;  // drawn into the caller's context: no image
        return false;
    }
    Ref<GFImage> drawn = context->makeImage();
    _image = drawn ? UXImage::imageWithGFImage(drawn) : nullptr;
    return bool(_image);
}

void FLPDFRenderingOperation::impl_main() {
    bool rendered = false;
    try {
        rendered = render();
    } catch (const std::exception&) {
        return;  // a failed render ends without a result or callback
    }
    if (!rendered || isCancelled()) return;
    Ref<OBObject> target = _target.lock();
    if (target && _action) obPerformSelectorOnMainThread(target.get(), _action, OBValue(_image), true);
}

void FLPDFRenderingOperation::obRegister(OBRegistry& r) {
    using C = FLPDFRenderingOperation;
    r.def<C, OBOperation>("FLPDFRenderingOperation")
        .ivar("_page", &C::_page)
        .ivar("_rect", &C::_rect)
        .ivar("_image", &C::_image)
        .ivar("_context", &C::_context)
        .exposed("page", &C::page)
        .exposed("setPage:", &C::setPage)
        .exposed("rect", &C::rect)
        .exposed("setRect:", &C::setRect)
        .exposed("image", &C::image)
        .exposed("setImage:", &C::setImage)
        .dispatched("main", &C::impl_main);
}
