#pragma once
// What a web view tells of its user interface: a video of its pages went to
// full screen, or came back (sent on the main thread, in order).
class WebView;

class WebUIDelegate {
public:
    virtual ~WebUIDelegate() = default;
    virtual void webViewDidEnterFullscreen(WebView*) {}
    virtual void webViewDidExitFullscreen(WebView*) {}
};
