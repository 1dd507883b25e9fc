#pragma once
// Test support: the first text rep on a canvas that has laid out its opening words, depth first in the
// canvas's order, as tests of what is drawn and touched over text look for it.

#include "app/textbook/layout/reps/HXWPRep.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"

#include <vector>

inline HXWPRep* hxFirstLaidOutTextRep(RVDCanvas* canvas) {
    if (!canvas) return nullptr;
    std::vector<RVDRep*> stack;
    for (const Ref<RVDRep>& r : canvas->topLevelReps()) stack.push_back(r.get());
    while (!stack.empty()) {
        RVDRep* r = stack.back();
        stack.pop_back();
        if (auto* text = dynamic_cast<HXWPRep*>(r); text && text->popoverPresentationRectForRange({0, 4}).size.width > 0) return text;
        for (const Ref<RVDRep>& child : r->childReps()) stack.push_back(child.get());
    }
    return nullptr;
}
