#pragma once
// What a web view tells of each frame's load. Every message is optional; the
// view asks the runtime which ones the delegate answers and sends only those.
#include "platform/draw/GFGeometry.h"

class OBError;
class WebFrame;
class WebView;
class WebViewScriptObject;

class WebFrameLoadDelegate {
public:
    virtual ~WebFrameLoadDelegate() = default;
    virtual void webView_didStartProvisionalLoadForFrame(WebView*, WebFrame*) {}
    virtual void webView_didCommitLoadForFrame(WebView*, WebFrame*) {}
    // A new document's script world: its window object is ready for the app's own objects.
    virtual void webView_didClearWindowObject_forFrame(WebView*, WebViewScriptObject*, WebFrame*) {}
    virtual void webView_didFinishLoadForFrame(WebView*, WebFrame*) {}
    virtual void webView_didFailLoadWithError_forFrame(WebView*, OBError*, WebFrame*) {}
    virtual void webView_didFailProvisionalLoadWithError_forFrame(WebView*, OBError*, WebFrame*) {}
    // The web thread drew a rect of the main frame's document (document coordinates).
    virtual void _webthread_webView_tileDidDraw(WebView*, GFRect) {}
};
