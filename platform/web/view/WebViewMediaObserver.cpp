/*
 * Narrows the will-play notifications of media elements down to those whose document a frame of
 * one view shows, and hands each such element to the stored callback, from subscription in make()
 * until destruction.
 */
#include "platform/web/view/WebViewMediaObserver.h"

#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/web/media/DOMHTMLMediaElement.h"
#include "platform/web/view/WebFrame.h"
#include "platform/web/view/WebView.h"

Ref<WebViewMediaObserver> WebViewMediaObserver::make(WebView* view, WillPlay willPlay) {
    Ref<WebViewMediaObserver> o = adopt(new WebViewMediaObserver());
    o->_view = Weak<WebView>(view);
    o->_willPlay = std::move(willPlay);
    // The block holds the observer weakly: a strong capture would keep it alive while registered,
    // so the destructor that removes the registration would not run. The null object leaves the
    // sender open, hence the filter below.
    o->_token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        DOMHTMLMediaElementWillPlayNotification, nullptr, nullptr, [weak = Weak<WebViewMediaObserver>(o.get())](OBNotification* note) {
            Ref<WebViewMediaObserver> self = weak.lock();
            Ref<WebView> view = self ? self->_view.lock() : nullptr;
            auto* media = dynamic_cast<DOMHTMLMediaElement*>(note->object());
            if (view && media && self->_willPlay && frameShowsDocument(view->mainFrame(), media->ownerDocument())) self->_willPlay(media);
        });
    return o;
}

WebViewMediaObserver::~WebViewMediaObserver() {
    if (_token) OBNotificationCenter::defaultCenter()->removeObserver(_token.get());
}

bool WebViewMediaObserver::frameShowsDocument(WebFrame* frame, const DOMDocument* document) {
    if (!frame || !document) return false;
    // Depth first: a video in a nested iframe matches through its own frame.
    if (frame->DOMDocument() == document) return true;
    for (const auto& child : frame->childFrames())
        if (frameShowsDocument(child.get(), document)) return true;
    return false;
}
