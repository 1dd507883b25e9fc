#pragma once
// Renders one page of a PDF book for its page-image cache: the crop box,
// turned by the page's rotation, fitted into the size on white. The image of a
// book that needs a password is kept in memory only.

#include "app/mediacore/imaging/VXRenderingCacheOperation.h"

#include "platform/core/OBURL.h"
#include "platform/pdf/GFPDFViewPage.h"

#include <cstdint>

class DXPdfPageRenderingCacheOperation : public VXRenderingCacheOperation {
public:
    static Ref<DXPdfPageRenderingCacheOperation> make();

    // The page (with the file's own annotations) drawn on white, fitted into the size under the thumbnail
    // options; null without a page or context. The cover is the same at the page's own size.
    static Ref<UXImage> scalePdfPage_toSize_options(GFPDFViewPage* page, GFSize size, int64_t options);

    int64_t pageNumber() const noexcept { return _pageNumber; }
    void setPageNumber(int64_t page) { _pageNumber = page; }
    OBURL* url() const noexcept { return _url.get(); }
    void setUrl(OBURL* url) { _url = Ref<OBURL>(url); }

    static void obRegister(OBRegistry&);

private:
    DXPdfPageRenderingCacheOperation() = default;
    Ref<UXImage> impl_generateImage(GFSize size);
    Ref<OBInvocation> impl_callbackInvocationWithImage(UXImage* image) {
        return renderingCacheCallbackInvocationWithImage_pageNumber(image, uint64_t(_pageNumber));
    }

    int64_t _pageNumber = 1;
    Ref<OBURL> _url;
};
