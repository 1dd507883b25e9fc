#pragma once
// Hears the media elements of one web view's documents (its main frame and the frames inside it) as they
// are about to play: each element posts DOMHTMLMediaElementWillPlayNotification, and the observer passes
// on those of its view's documents only. It holds the view weakly and stops listening when it goes.

#include "platform/core/OBObject.h"

#include <functional>

class DOMDocument;
class DOMElement;
class WebFrame;
class WebView;

class WebViewMediaObserver : public OBObject {
public:
    using WillPlay = std::function<void(DOMElement* media)>;
    static Ref<WebViewMediaObserver> make(WebView* view, WillPlay willPlay);
    ~WebViewMediaObserver() override;

    // Whether the frame or one inside it shows the document.
    static bool frameShowsDocument(WebFrame* frame, const DOMDocument* document);

private:
    WebViewMediaObserver() = default;
    Weak<WebView> _view;
    WillPlay _willPlay;
    Ref<OBObject> _token;
};
