#pragma once
// What hears events: native listeners, and script functions wrapped by the bindings.
class DOMEvent;

class DOMEventListener {
public:
    virtual ~DOMEventListener() = default;
    virtual void handleEvent(DOMEvent* event) = 0;
};
