/*
 * Joins a document to the window object that hears its events. make creates the window with a
 * counted reference to the document and then registers the window as the document's default view;
 * the rest hands listeners to a DOMEventListenerList and reads them back by type and phase.
 */
#include "platform/web/bindings/DOMWindow.h"
#include "platform/core/OBRuntime.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMEvent.h"
#include "platform/web/dom/DOMEventListener.h"

OB_REGISTERS(DOMWindow);

DOMWindow::DOMWindow(DOMDocument* document) : _document(document) {}

Ref<DOMWindow> DOMWindow::make(DOMDocument* document) {
    Ref<DOMWindow> window = adopt(new DOMWindow(document));
    if (document) document->setDefaultView(window.get());
    return window;
}

void DOMWindow::addEventListener_listener_useCapture(const std::string& type, DOMEventListener* listener, bool useCapture) {
    _listeners.add(type, listener, useCapture);
}

void DOMWindow::removeEventListener_listener_useCapture(const std::string& type, DOMEventListener* listener,
                                                        bool useCapture) {
    _listeners.remove(type, listener, useCapture);
}

std::vector<Ref<OBObject>> DOMWindow::listenersFor(const std::string& type, bool capture) const {
    return _listeners.listeners(type, capture, false);
}

std::vector<Ref<OBObject>> DOMWindow::allListenersFor(const std::string& type) const {
    return _listeners.listeners(type, false, true);
}

void DOMWindow::dispatchWindowEvent(const std::string& type) {
    Ref<DOMEvent> event = DOMEvent::make(type, false, false);
    // allListenersFor returns its own vector of counted references, so a listener that adds or
    // removes listeners while it runs does not disturb this loop.
    for (const Ref<OBObject>& object : allListenersFor(type))
        if (auto* listener = dynamic_cast<DOMEventListener*>(object.get())) listener->handleEvent(event.get());
}

void DOMWindow::obRegister(OBRegistry& r) { r.def<DOMWindow, OBObject>("DOMWindow").exposed("document", &DOMWindow::document); }
