#pragma once
// What a book web view tells the controller that shows it. Every message is
// optional; the view asks the runtime which ones the delegate answers.
#include "platform/core/OBValue.h"
#include "platform/ui/UXViewController.h"

class DOMElement;
class DOMNode;
class FLWebView;
class OBError;
class OBURL;

class FLWebViewDelegate {
public:
    virtual ~FLWebViewDelegate() = default;
    // The main frame's load or provisional load failed.
    virtual void webView_didFailLoadWithError(FLWebView*, OBError*) {}
    // A load completed and its post-load changes are done; always later, on the main queue.
    virtual void webViewDidFinishLoad(FLWebView*) {}
    virtual void webViewDidDraw(FLWebView*) {}
    // A navigation the view does not perform itself (another document, a URL outside the book).
    virtual bool navigationAction_actionInformation(OBURL*, const OBValue&) { return false; }
    // A remote resource that passed the view's remote-resources policy.
    virtual bool webView_shouldAllowRemoteResource(FLWebView*, OBURL*) { return false; }
    // A firm press on a link asks for its preview (the node is the link's element); none shows nothing.
    virtual Ref<UXViewController> webView_previewViewControllerForURL_node(FLWebView*, OBURL*, DOMNode*) { return nullptr; }
    // The user pressed through such a preview.
    virtual void webView_commitPreviewViewController_node(FLWebView*, UXViewController*, DOMNode*) {}

    // A tap on a hooked note reference whose note was found (the anchor, the note's element).
    virtual void webView_didTapOnAnchor_forFootnote(FLWebView*, DOMElement*, DOMElement*) {}
    // A click on a media-overlay element or on text inside one.
    virtual void smilElementClicked_element(FLWebView*, DOMNode*) {}
    // A read-aloud control of the page: action 1 start, 2 stop, 3 toggle; turn style 1 automatic, 2 manual, 0 none.
    virtual void webView_invokedSMILControlAction_withSMILTurnStyle(FLWebView*, int32_t, int32_t) {}
    // A tap nothing in the page took, at a point in the view.
    virtual void webViewDidReceiveUnhandledClick_atPoint(FLWebView*, GFPoint) {}
    // Page media marked "pause-readaloud" started or stopped.
    virtual void webViewStartedPlayingExclusiveAudioVideo(FLWebView*) {}
    virtual void webViewStoppedPlayingExclusiveAudioVideo(FLWebView*) {}
    virtual void webViewDidEnterFullscreen(FLWebView*) {}
    virtual void webViewDidExitFullscreen(FLWebView*) {}
};
