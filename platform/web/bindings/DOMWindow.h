#pragma once
// The window of a frame as the DOM sees it: the last stop of its document's
// events ("load" and "DOMContentLoaded" among them), with listeners of its own.
#include "platform/core/OBObject.h"
#include "platform/web/dom/DOMEventListenerList.h"
#include "platform/web/dom/DOMEventTarget.h"

class DOMDocument;
class DOMEventListener;
class OBRegistry;

class DOMWindow : public OBObject, public DOMEventTarget {
public:
    static Ref<DOMWindow> make(DOMDocument* document);
    DOMDocument* document() const { return _document.get(); }

    void addEventListener_listener_useCapture(const std::string& type, DOMEventListener* listener, bool useCapture);
    void removeEventListener_listener_useCapture(const std::string& type, DOMEventListener* listener, bool useCapture);
    std::vector<Ref<OBObject>> listenersFor(const std::string& type, bool capture) const override;
    std::vector<Ref<OBObject>> allListenersFor(const std::string& type) const override;
    // An event sent to the window itself (not through the document): "load".
    void dispatchWindowEvent(const std::string& type);

    static void obRegister(OBRegistry&);

private:
    explicit DOMWindow(DOMDocument* document);
    Ref<DOMDocument> _document;
    DOMEventListenerList _listeners;
};
