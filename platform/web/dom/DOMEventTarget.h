#pragma once
// Anything an event passes on its way: nodes, and the window at the end of
// a document's path.
#include "platform/core/OBObject.h"
#include <string>
#include <vector>

class DOMEventTarget {
public:
    virtual ~DOMEventTarget() = default;
    // The listeners of one type and phase, in the order they were added.
    virtual std::vector<Ref<OBObject>> listenersFor(const std::string& type, bool capture) const = 0;
    // Both kinds, in the order they were added: what the target itself hears.
    virtual std::vector<Ref<OBObject>> allListenersFor(const std::string& type) const = 0;
};
