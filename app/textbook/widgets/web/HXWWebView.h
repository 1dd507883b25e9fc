#pragma once
// The web view a widget page runs in. It cancels resource loads in blocked
// schemes, lays the page out at its natural size and scales it into the space
// it is given, fades itself in, and turns the platform view's delegate calls
// into its own delegate's (the web rep's), which may also turn touches away.

#include "app/textbook/widgets/web/HXWWebViewDelegate.h"

#include "platform/core/OBWeakDelegate.h"
#include "platform/web/view/UXWebView.h"
#include "platform/web/view/UXWebViewDelegate.h"

#include <functional>
#include <optional>
#include <set>
#include <string>

class HXWWebView : public UXWebView, public UXWebViewDelegate {
public:
    using SchemeSet = std::optional<std::set<std::string>>;

    // "initWithBlacklistedURLSchemes:": a zero frame, its own platform delegate, media inline and without a
    // gesture, no picture in picture. None blocks no scheme.
    static Ref<HXWWebView> makeWithBlacklistedURLSchemes(SchemeSet schemes);

    const SchemeSet& blacklistedURLSchemes() const noexcept { return _blacklistedURLSchemes; }
    Ref<OBObject> webViewDelegate() const { return _webViewDelegate.object(); }  // not held
    void setWebViewDelegate(OBObject* delegate) { _webViewDelegate.set(delegate); }
    Ref<OBObject> canvasPageAffordanceHost() const { return _canvasPageAffordanceHost.lock(); }
    void setCanvasPageAffordanceHost(OBObject* host) { _canvasPageAffordanceHost = Weak<OBObject>(host); }

    void loadURL(const Ref<OBURL>& url);  // "loadURL:"
    // "setFrame:naturalSize:": bounds at the natural size, centred on the frame, scaled uniformly to fit it.
    void setFrame_naturalSize(GFRect frame, GFSize naturalSize);
    void setFrame_naturalSize_completion(GFRect frame, GFSize naturalSize, std::function<void()> completion);
    // The scale of a page of the natural size in the frame: 1 for a natural size that is not positive.
    static GFFloat scaleForFrame_naturalSize(GFRect frame, GFSize naturalSize);
    void hide() { setAlpha(0); }
    // "showAnimated:duration:completion:": rasterized while it fades in to alpha 1; the flag is not consulted.
    void showAnimated_duration_completion(bool animated, double duration, std::function<void()> completion);
    void disableScrolling();

    // The platform view's delegate messages, as this view's own delegate.
    bool webView_shouldStartLoadWithRequest_navigationType(UXWebView*, OBURLRequest* request, int32_t type) override;
    void webViewDidFinishLoad(UXWebView*) override;
    void webView_didClearWindowObject(UXWebView*, WebViewScriptObject*) override;
    void webView_didFailLoadWithError(UXWebView*, OBError* error) override;
    // On the web thread, for every resource: the delegate's request, unless its scheme is blocked.
    Ref<OBURLRequest> webThreadWebView_resource_willSendRequest_redirectResponse_fromDataSource(
        WebView* view, const OBValue& identifier, OBURLRequest* request, OBURLResponse* redirectResponse,
        WebDataSource* source) override;

    static void obRegister(OBRegistry&);

protected:
    friend class UXView;
    HXWWebView() = default;

private:
    UXView* impl_hitTest(GFPoint point, UXEvent* event);
    // The page's scroller and the engine's view size follow the bounds (made from a zero frame, they start at none).
    void fitPageToBounds();
    bool isBlocked(const OBURLRequest* request) const;

    SchemeSet _blacklistedURLSchemes;
    OBWeakDelegate<HXWWebViewDelegate> _webViewDelegate;
    Weak<OBObject> _canvasPageAffordanceHost;
};
