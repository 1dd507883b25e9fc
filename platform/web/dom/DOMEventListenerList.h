#pragma once
// The listeners an event target keeps: by type and phase, in the order added,
// each added once.
#include "platform/core/OBObject.h"
#include "platform/web/dom/DOMEventListener.h"
#include <algorithm>
#include <string>
#include <vector>

class DOMEventListenerList {
public:
    void add(const std::string& type, DOMEventListener* listener, bool capture) {
        auto* object = dynamic_cast<OBObject*>(listener);
        if (!object) return;
        for (const Entry& e : _entries)
            if (e.object.get() == object && e.type == type && e.capture == capture) return;
        _entries.push_back({type, Ref<OBObject>(object), capture});
    }
    void remove(const std::string& type, DOMEventListener* listener, bool capture) {
        auto* object = dynamic_cast<OBObject*>(listener);
        std::erase_if(_entries, [&](const Entry& e) { return e.object.get() == object && e.type == type && e.capture == capture; });
    }
    // One phase's listeners, or both phases' (all) in the order added.
    std::vector<Ref<OBObject>> listeners(const std::string& type, bool capture, bool all) const {
        std::vector<Ref<OBObject>> answer;
        for (const Entry& e : _entries)
            if (e.type == type && (all || e.capture == capture)) answer.push_back(e.object);
        return answer;
    }

private:
    struct Entry {
        std::string type;
        Ref<OBObject> object;
        bool capture;
    };
    std::vector<Entry> _entries;
};
