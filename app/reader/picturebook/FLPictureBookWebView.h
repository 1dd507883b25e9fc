#pragma once
// The book web view of one fixed-layout page: it loads its document under the
// book image scheme, takes the picture-book user style sheet, scales the page
// to fit its bounds (anywhere from 0.01 to 200 times), gives the book's
// active read-aloud element a default colour the book's own sheets can
// override, does its style work on the web thread only, and keeps CSS
// animations running whoever asks to suspend them.

#include "app/reader/bookweb/FLWebView.h"
#include "platform/ui/UXScrollViewDelegate.h"

class FLPictureBookWebView : public FLWebView, public UXScrollViewDelegate {
public:
    static constexpr double kMinimumPageScale = 0.01;
    static constexpr double kMaximumPageScale = 200;
    static constexpr double kInitialPageScale = 0.1;
    static constexpr const char* kDefaultMediaActiveClass = "-epub-media-overlay-active";

    // "initWithFrame:usingLegacyTextRendering:forNonDisplayPurposesOnly:" and its shorter forms. The
    // non-display flag is not passed on: the base is always set up as a display view.
    static Ref<FLPictureBookWebView> makeWithFrame_usingLegacyTextRendering_forNonDisplayPurposesOnly(GFRect frame, bool legacy,
                                                                                                    bool offscreen);
    static Ref<FLPictureBookWebView> makeWithFrame_usingLegacyTextRendering(GFRect frame, bool legacy) {
        return makeWithFrame_usingLegacyTextRendering_forNonDisplayPurposesOnly(frame, legacy, false);
    }
    static Ref<FLPictureBookWebView> makeWithFrame(GFRect frame) { return makeWithFrame_usingLegacyTextRendering(frame, false); }

    bool useImagePassthroughProtocol() const noexcept { return _useImagePassthroughProtocol; }
    void setUseImagePassthroughProtocol(bool on) { _useImagePassthroughProtocol = on; }
    bool shouldDisableOptimizeSpeed() const noexcept { return _shouldDisableOptimizeSpeed; }
    void setShouldDisableOptimizeSpeed(bool on) { _shouldDisableOptimizeSpeed = on; }
    bool shouldInstallDocumentClickHandler() const { return true; }
    bool shouldInstallWebEngineSwizzles() const { return true; }
    // Picture-book pages keep their CSS animations running.
    void setCSSAnimationsSuspended(bool) {}
    // The default rule for the active read-aloud element, first in the page so the book's sheets win.
    void injectAuthorStylesheet();
    // The rule's text for a book's active class ("" gives the EPUB default).
    static std::string authorStylesheetForMediaActiveClass(const std::string& mediaActiveClass);
    // The scale at which the page shows whole in the bounds, kept within the page-scale range.
    double pageScale() const;
    void fitPageToBounds();

    UXView* viewForZoomingInScrollView(UXScrollView* scroller) override;
    // A zoom's end: the page is drawn again at the scale reached.
    void scrollViewDidEndZooming_withView_atScale(UXScrollView* scroller, UXView* view, GFFloat scale) override;

    static void obRegister(OBRegistry&);

protected:
    friend class UXView;
    FLPictureBookWebView() = default;
    // Made by initWithFrame: a display web view with the picture-book sheet (not the legacy one).
    void setUpPictureBookWebView();
    void impl_initWithFrame(GFRect frame);

private:
    // The document view's drawing scale follows the page's zoom.
    void drawAtZoomScale();
    // The load's end, sent through the runtime by the book web view (the page is fitted once it is in).
    void impl_webView_didFinishLoadForFrame(WebView* view, WebFrame* frame);
    void impl_setFrame(GFRect frame);
    void impl_layoutSubviews();
    void impl_loadUrl(OBURL* url);
    bool impl_shouldDoStyleChangesOnCurrentThread();
    void impl_doPostDOMContentLoadedModifications();

    bool _useImagePassthroughProtocol = false;
    bool _shouldDisableOptimizeSpeed = false;
};
