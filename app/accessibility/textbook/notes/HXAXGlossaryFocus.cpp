/*
 * Finds the rep that shows a glossary entry's heading and posts a notification to move the screen
 * reader there. The heading's info is read from the entry view controller, then looked up on its
 * canvas controller, with a search through the canvas's reps as the second way. A false result
 * means that nothing was posted, so the caller can try again later.
 */
#include "app/accessibility/textbook/notes/HXAXGlossaryFocus.h"

#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "platform/frameworks/rvreading/canvas/RVDRep.h"
#include "platform/ui/accessibility/UXAccessibility.h"

#include <vector>

void hxaxPostMoveToElement(OBObject* element) {
    UXAccessibility::postNotification(UXAccessibilityNotifications(RVAccessibilityMoveToElementNotification),
                                      OBValue(Ref<OBObject>(element)));
}

namespace {

// The entry's portions are laid out by part, not by info: the text rep whose storage is the heading's.
Ref<OBObject> repShowingStorage(OBObject* canvasController, OBObject* storage) {
    Ref<OBObject> canvas = canvasController ? rvaxValueForKey(canvasController, "canvas").object() : nullptr;
    if (!canvas) return nullptr;
    std::vector<Ref<RVDRep>> pending = obSend<std::vector<Ref<RVDRep>>>(canvas.get(), obSel("topLevelReps"));
    static const OBSel storageSel = obSel("storage");
    // Walks the tree with a stack, last rep first. The limit of 4096 visited reps bounds the
    // search, and reaching it counts as not found.
    for (size_t visited = 0; !pending.empty() && visited < 4096; ++visited) {
        Ref<RVDRep> rep = std::move(pending.back());
        pending.pop_back();
        // Not every rep has a storage, so the selector is checked before the key is read. The
        // match is by identity: an equal text in another storage doesn't count.
        if (obRespondsToSelector(rep.get(), storageSel) && rvaxValueForKey(rep.get(), "storage").object().get() == storage) return rep;
        for (const Ref<RVDRep>& child : rep->childReps()) pending.push_back(child);
    }
    return nullptr;
}

}  // namespace

bool hxaxMoveFocusToEntryHeading(OBObject* entryViewController) {
    // While the entry is loading its heading is not looked for, and false tells the caller to
    // wait.
    if (!entryViewController || rvaxBoolValueForKey(entryViewController, "loading")) return false;
    Ref<OBObject> info = rvaxValueForKey(entryViewController, "mInfo").object();
    Ref<OBObject> header = info ? rvaxValueForKey(info.get(), "headerInfo").object() : nullptr;
    if (!header) return false;
    Ref<OBObject> canvasController = rvaxValueForKey(entryViewController, "mICC").object();
    Ref<OBObject> rep = hxaxSafeSend(canvasController.get(), "rvaxRepForInfo:", {OBValue(header)}).object();
    // The search runs only if the direct lookup by info found nothing.
    if (!rep) __RVAccessibilityPerformSafeBlock([&] { rep = repShowingStorage(canvasController.get(), header.get()); });
    if (!rep) return false;
    hxaxPostMoveToElement(rep.get());
    return true;
}
