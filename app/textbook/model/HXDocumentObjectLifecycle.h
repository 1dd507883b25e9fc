#pragma once
// Passing one document-object lifecycle call on to the parts of a model object:
// each part that answers the selector hears it, with the same root.

#include "platform/core/OBRuntime.h"

#include <vector>

class RVKDocumentRoot;

template <class T>
void HXPassLifecycleOn(const std::vector<Ref<T>>& parts, const char* selector, RVKDocumentRoot* root) {
    const OBSel sel = obSel(selector);
    for (const auto& part : std::vector<Ref<T>>(parts))  // a part may change the list it came from
        if (part && obRespondsToSelector(part.get(), sel)) obSend<void>(part.get(), sel, root);
}

inline void HXPassLifecycleOn(OBObject* part, const char* selector, RVKDocumentRoot* root) {
    const OBSel sel = obSel(selector);
    if (part && obRespondsToSelector(part, sel)) obSend<void>(part, sel, root);
}
