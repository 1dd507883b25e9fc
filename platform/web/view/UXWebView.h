#pragma once
// The toolkit's web view: a UXView around a WebView (its "browserView") and
// the view that scrolls it (its "scroller"), with a delegate for navigation,
// load and resource decisions, string-result evaluation and a user style sheet.
// With link previews allowed, a firm press on a link (the view registered as
// its own previewing delegate) asks the delegate for a preview of its address.
#include "platform/core/OBWeakDelegate.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXViewControllerPreviewingDelegate.h"
#include "platform/web/view/UXWebViewDelegate.h"
#include "platform/web/view/UXWebViewInternal.h"
#include "platform/web/view/WebFrameLoadDelegate.h"
#include "platform/web/view/WebPolicyDelegate.h"
#include "platform/web/view/WebResourceLoadDelegate.h"
#include <string>

class OBURL;
class OBURLRequest;
class UXScrollView;
class WebView;

class UXWebView : public UXView,
                  public WebFrameLoadDelegate,
                  public WebPolicyDelegate,
                  public WebResourceLoadDelegate,
                  public UXViewControllerPreviewingDelegate {
public:
    using Internal = UXWebViewInternal;
    static Ref<UXWebView> makeWithFrame(GFRect frame);
    ~UXWebView() override;

    const Internal& internal() const noexcept { return *_internal; }
    WebView* browserView() const noexcept { return _internal->browserView.get(); }
    UXScrollView* scroller() const noexcept { return _internal->scroller.get(); }
    // The scroller takes the document's scroll size: at each load's end, after the user sheet
    // changes, and when asked after the engine view's settings change (pagination, text zoom).
    void updateScrollerContentSize();
    Ref<OBObject> delegate() const { return _delegate.object(); }
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }

    void loadRequest(const Ref<OBURLRequest>& request);
    void loadData_MIMEType_textEncodingName_baseURL(const OBData& data, const std::string& MIMEType, const std::string& encoding,
                                                    const Ref<OBURL>& baseURL);
    void loadHTMLString_baseURL(const std::string& html, const Ref<OBURL>& baseURL);
    void reload();
    void stopLoading();
    bool isLoading() const;
    std::string stringByEvaluatingJavaScriptFromString(const std::string& script);
    const std::string& userStyleSheet() const;
    void setUserStyleSheet(std::string css);
    bool allowsLinkPreview() const noexcept { return _allowsLinkPreview; }
    void setAllowsLinkPreview(bool allows) { _allowsLinkPreview = allows; }
    // Media settings, set before a load: video plays in the page rather than taking the screen, media may
    // start without a user's gesture (the engine's preferences hold that one), picture in picture is offered.
    bool allowsInlineMediaPlayback() const noexcept { return _allowsInlineMediaPlayback; }
    void setAllowsInlineMediaPlayback(bool allows) { _allowsInlineMediaPlayback = allows; }
    bool mediaPlaybackRequiresUserAction() const;
    void setMediaPlaybackRequiresUserAction(bool required);
    bool allowsPictureInPictureMediaPlayback() const noexcept { return _allowsPictureInPictureMediaPlayback; }
    void setAllowsPictureInPictureMediaPlayback(bool allows) { _allowsPictureInPictureMediaPlayback = allows; }
    // The link at a point of the view (in its space): its resolved address, none off a link.
    Ref<OBURL> linkURLAtPoint(GFPoint point) const;

    // Previewing (the view as its own delegate): the link under the press, the delegate's preview of it.
    Ref<UXViewController> previewingContext_viewControllerForLocation(UXPreviewingContext* context, GFPoint location) override;
    void previewingContext_commitViewController(UXPreviewingContext* context, UXViewController* controller) override;

    // The inner view's delegate messages, passed on to the delegate.
    void webView_didStartProvisionalLoadForFrame(WebView*, WebFrame*) override;
    void webView_didClearWindowObject_forFrame(WebView*, WebViewScriptObject*, WebFrame*) override;
    void webView_didFinishLoadForFrame(WebView*, WebFrame*) override;
    void webView_didFailLoadWithError_forFrame(WebView*, OBError*, WebFrame*) override;
    void webView_didFailProvisionalLoadWithError_forFrame(WebView*, OBError*, WebFrame*) override;
    void webView_decidePolicyForNavigationAction_request_frame_decisionListener(WebView*, const OBDictionary&, OBURLRequest*,
                                                                                WebFrame*, WebPolicyDecisionListener*) override;
    Ref<OBURLRequest> webThreadWebView_resource_willSendRequest_redirectResponse_fromDataSource(
        WebView*, const OBValue& identifier, OBURLRequest* request, OBURLResponse* redirectResponse, WebDataSource*) override;

    static void obRegister(OBRegistry&);

protected:
    friend class UXView;
    UXWebView() = default;
    // Makes the engine view and its scroller; a subclass's maker calls it after initWithFrame.
    void build();
    bool isMainFrame(WebFrame* frame) const;

private:

    Ref<Internal> _internal = UXWebViewInternal::make();
    OBWeakDelegate<UXWebViewDelegate> _delegate;
    bool _allowsLinkPreview = false;
    bool _allowsInlineMediaPlayback = false;
    bool _allowsPictureInPictureMediaPlayback = true;
};
