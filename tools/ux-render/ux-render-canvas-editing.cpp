/*
 * Puts an edit menu or a loupe over the text of a canvas view, in two steps. The first checks the
 * keys, moves the view's infos to a text canvas controller whose view covers it, and adds both to
 * a list the steps share. The second, once the window shows, walks that list, lays each canvas
 * out, finds its first text and starts the selection or the magnifier there. It reads the kept
 * keys without checking their numbers again, so the first step must refuse whatever it could not
 * use.
 */
#include "tools/ux-render/ux-render-canvas-editing.h"

#include "platform/core/OBValue.h"
#include "platform/frameworks/rvreading/app/RVWPEditingController.h"
#include "platform/frameworks/rvreading/app/RVWPInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/app/RVWPTextMagnifierHorizontalRanged.h"
#include "platform/frameworks/rvreading/app/RVWPVynCanvasViewController.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVWPRep.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXWindow.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Far past any text a tree holds; the range is clamped to the text.
constexpr double kMaxIndex = 1e9;

struct Overlay {
    Ref<RVWPVynCanvasViewController> host;
    Ref<RVWPInteractiveCanvasController> icc;
    OBValue keys;
};

std::vector<Overlay>& overlays() {
    static std::vector<Overlay>* all = new std::vector<Overlay>();  // the controllers live until the picture is written
    return *all;
}

// When the shape is wrong, a and b are left unset, so they may be read only after a true answer.
bool finitePair(const OBValue& v, double& a, double& b) {
    if (!v.isArray() || v.array().size() != 2 || !v.array()[0].isNumber() || !v.array()[1].isNumber()) return false;
    a = v.array()[0].doubleValue();
    b = v.array()[1].doubleValue();
    return std::isfinite(a) && std::isfinite(b);
}

bool fail(const char* message) {
    std::fprintf(stderr, "ux-render: %s\n", message);
    return false;
}

// Searches depth first, a rep before its children: a text inside the first group wins over one
// that follows the group. Null when there is no text.
RVWPRep* firstTextRep(const std::vector<Ref<RVDRep>>& reps) {
    for (const Ref<RVDRep>& r : reps) {
        if (auto* text = dynamic_cast<RVWPRep*>(r.get())) return text;
        if (RVWPRep* inside = firstTextRep(r->childReps())) return inside;
    }
    return nullptr;
}

}  // namespace

bool applyCanvasEditingKeys(UXView* view, const OBValue& d) {
    auto* canvasView = dynamic_cast<RVDCanvasView*>(view);
    const bool menu = d.isDictionary() && d.dictionary().contains("editMenu"), loupe = d.isDictionary() && d.dictionary().contains("loupe");
    if (!canvasView || (!menu && !loupe)) return true;
    double a, b;
    // The numbers serve only these checks; the second step reads them again from the kept keys.
    // [0, 1] passes, [0, 0] does not.
    if (menu && (!finitePair(d["editMenu"], a, b) || a < 0 || b < 1 || a > kMaxIndex || b > kMaxIndex))
        return fail("editMenu is [location, length], a length of 1 or more");
    if (loupe && !finitePair(d["loupe"], a, b)) return fail("loupe is [x, y]");
    // The infos move to the controller's own canvas, which fills the view.
    Overlay o{RVWPVynCanvasViewController::make(), RVWPInteractiveCanvasController::make(), d};
    o.host->setInteractiveCanvasController(o.icc.get());
    o.icc->setInfosToDisplay(canvasView->canvas()->infosToDisplay());
    // Emptied only after the controller has taken the list; otherwise two canvases would show the
    // same infos.
    canvasView->canvas()->setInfosToDisplay({});
    // The host's view becomes a subview, so it takes the bounds, not the frame, which is in the
    // superview's coordinates.
    o.host->view()->setFrame(canvasView->bounds());
    o.host->view()->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    canvasView->addSubview(o.host->view());
    overlays().push_back(std::move(o));
    return true;
}

void showCanvasEditingOverlays(UXWindow* window) {
    for (Overlay& o : overlays()) {
        if (o.host->view()->window() != window) continue;
        // Layout comes first, so that the search below sees the reps of the infos just handed
        // over.
        o.icc->layoutIfNeeded();
        RVWPRep* rep = firstTextRep(o.icc->topLevelRepsForHitTesting());
        if (!rep) continue;
        if (o.keys["editMenu"].isArray()) {
            const OBValue& r = o.keys["editMenu"];
            if (RVWPEditingController* editor = o.icc->beginEditingTextRep(rep))
                editor->setSelection(RVWPSelection::makeWithRange({r.array()[0].unsignedLongLongValue(), r.array()[1].unsignedLongLongValue()}).get());
        }
        if (o.keys["loupe"].isArray()) {
            const OBValue& p = o.keys["loupe"];
            RVWPTextMagnifierHorizontalRanged::sharedRangedMagnifier()->beginMagnifyingTarget_magnificationPoint_offset_animated(
                rep, {p.array()[0].doubleValue(), p.array()[1].doubleValue()}, {0, 0}, false);
        }
    }
    // Gives work queued by the editor and the magnifier a tenth of a second to run, then commits
    // the layer changes it made.
    OBTestPump::runFor(0.1);
    UXTransaction::flush();
}
