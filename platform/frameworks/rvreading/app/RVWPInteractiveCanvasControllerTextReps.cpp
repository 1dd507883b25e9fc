// What the text canvas controller answers about text on screen: the text reps
// that show a storage ("p_repsForStorage:", in tree order, parents before their
// children) and whether a link's callout shows ("hyperlinkPopoverIsShown").
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/app/RVWPHyperlinkUIController.h"
#include "platform/frameworks/rvreading/app/RVWPInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVWPRep.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"

#include <algorithm>
#include <vector>

namespace {

// Walks the rep tree with an explicit stack instead of recursion and returns strong references to
// the matches. A null storage gives an empty list at once; otherwise it would match text reps that
// have no storage.
std::vector<Ref<OBObject>> repsForStorage(OBObject* object, OBSel, OBObject* storage) {
    auto* self = static_cast<RVWPInteractiveCanvasController*>(object);
    std::vector<Ref<OBObject>> out;
    if (!storage) return out;
    std::vector<RVDRep*> stack;
    const std::vector<Ref<RVDRep>> top = self->topLevelRepsForHitTesting();
    // Pushed in reverse because the last one pushed is popped first. With top reps A and B, and A
    // holding a1 and a2, the visits run A, a1, a2, B.
    for (auto it = top.rbegin(); it != top.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        RVDRep* rep = stack.back();
        stack.pop_back();
        if (!rep) continue;
        if (auto* text = dynamic_cast<RVWPRep*>(rep); text && static_cast<OBObject*>(text->storage()) == storage) out.emplace_back(text);
        // Children are followed under every rep, matching or not, so text nested inside containers
        // or other text is found too.
        const std::vector<Ref<RVDRep>>& children = rep->childReps();
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(it->get());
    }
    return out;
}

bool hyperlinkPopoverIsShown(OBObject*, OBSel) {
    // The session is shared by the process, so the answer does not depend on which canvas
    // controller is asked.
    return RVWPHyperlinkUIController::sharedHyperlinkUIController()->isInUISession();
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVWPInteractiveCanvasControllerTextReps);

// Adds both functions to the class already defined elsewhere, which is why they take the object
// and selector as plain arguments.
void obRegisterRVWPInteractiveCanvasControllerTextReps(OBRegistry& r) {
    r.extend<RVWPInteractiveCanvasController>()
        .function("p_repsForStorage:", &repsForStorage)
        .function("hyperlinkPopoverIsShown", &hyperlinkPopoverIsShown);
}
