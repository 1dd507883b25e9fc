#pragma once
// Renders one picture-book page for the page-image cache: the page's document
// loaded into an off-screen picture-book web view of the wanted size (the page
// scaled to fit it), pictured once it
// has loaded. The web view lives on the main thread; the render queue's thread
// waits for the picture, a failed load, a cancel or the time-out (15 seconds
// on the dispatch clock), whichever comes first, and never holds a lock the
// main thread needs meanwhile.

#include "app/mediacore/imaging/VXRenderingCacheOperation.h"
#include "app/reader/bookweb/FLWebViewDelegate.h"

#include "platform/core/OBURL.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>

class FLWebView;

class DXPictureBookRenderingCacheOperation : public VXRenderingCacheOperation, public FLWebViewDelegate {
public:
    static constexpr double kRenderTimeout = 15;
    // Option bit: render without the legacy text rendering.
    static constexpr int64_t kOptionOptimizeSpeed = 0x10000;

    static Ref<DXPictureBookRenderingCacheOperation> make();
    ~DXPictureBookRenderingCacheOperation() override;

    OBURL* url() const noexcept { return _url.get(); }
    void setUrl(OBURL* url) { _url = Ref<OBURL>(url); }
    uint64_t pageNumber() const noexcept { return _pageNumber; }
    void setPageNumber(uint64_t page) { _pageNumber = page; }

    // The off-screen web view while a render is under way (main thread).
    FLWebView* webView() const noexcept { return _webView.get(); }
    bool isRunning() const;
    // Whether the render loads its page with the legacy text rendering.
    bool usesLegacyTextRendering() const noexcept { return !(options() & kOptionOptimizeSpeed); }

    // Main thread.
    void _bounceOffMainThreadWithSize(GFSize size);
    void _takeSnapshot();
    void _releaseWebView();
    void webView_didFailLoadWithError(FLWebView* view, OBError* error) override;
    void webViewDidFinishLoad(FLWebView* view) override;

    static void obRegister(OBRegistry&);

private:
    DXPictureBookRenderingCacheOperation() = default;
    Ref<UXImage> impl_generateImage(GFSize size);
    Ref<OBInvocation> impl_callbackInvocationWithImage(UXImage* image) {
        return renderingCacheCallbackInvocationWithImage_pageNumber(image, _pageNumber);
    }
    void impl_cancel();
    // Ends the wait of the queue thread with the picture (or none).
    void finishRender(Ref<UXImage> image);
    void releaseWebViewOnMainThread();

    Ref<FLWebView> _webView;
    mutable std::mutex _cond;  // guards _isRunning and _image
    std::condition_variable _condition;
    bool _isRunning = false;
    Ref<UXImage> _image;
    Ref<OBURL> _url;
    uint64_t _pageNumber = 0;
};
