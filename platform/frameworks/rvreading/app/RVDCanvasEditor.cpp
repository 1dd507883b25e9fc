/*
 * Keeps which drawables of a canvas are selected and carries each change outwards. Moves and
 * setSelectionToRep: build a new RVDCanvasSelection and end in setCanvasSelection, which stores
 * it, hands it to the canvas controller and then brings the reps into line. The controller is held
 * weakly, so the methods that use it first check that it is still there. Calls that subclasses may
 * change go through the runtime to an impl_ method.
 */
#include "RVDCanvasEditor.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/app/RVDCanvasEditorHelper.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvas.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/canvas/RVDRep.h"
#include "platform/ui/UXKeyCommand.h"

#include <algorithm>

OB_REGISTERS(RVDCanvasEditor);

Ref<RVDCanvasEditor> RVDCanvasEditor::makeWithInteractiveCanvasController(RVDInteractiveCanvasController* icc) {
    Ref<RVDCanvasEditor> e = adopt(new RVDCanvasEditor());
    e->setUp(icc);
    return e;
}

void RVDCanvasEditor::setUp(RVDInteractiveCanvasController* icc) {
    _icc = Weak<RVDInteractiveCanvasController>(icc);
    // The helper gets a weak link back to this editor, while the editor owns the helper, so the
    // pair forms no ownership cycle.
    _helper = RVDCanvasEditorHelper::makeWithCanvasEditor(this);
}

RVDInteractiveCanvasController* RVDCanvasEditor::interactiveCanvasController() const { return _icc.lock().get(); }

void RVDCanvasEditor::setCanvasSelection(RVDCanvasSelection* selection) {
    // Null turns into an empty selection, so _selection is never null and the other methods use it
    // without a check.
    _selection = selection ? Ref<RVDCanvasSelection>(selection) : RVDCanvasSelection::makeWithInfos({});
    // A selection of drawables is not a text one: the canvas clears its text selections.
    if (RVDInteractiveCanvasController* icc = interactiveCanvasController())
        icc->setSelection_onModel_withFlags(_selection.get(), nullptr, 0);
    tellRepsOfSelection();
}

void RVDCanvasEditor::tellRepsOfSelection() {
    RVDInteractiveCanvasController* icc = interactiveCanvasController();
    RVDCanvas* canvas = icc ? icc->canvas() : nullptr;
    if (!canvas) return;
    // A copy, so a handler that changes the selection while the reps are being told does not alter
    // the list they are compared with.
    const std::vector<Ref<RVDInfo>> selected = _selection->infos();
    static const OBSel became = obSel("becameSelected"), left = obSel("becameNotSelected");
    // Depth-first walk with its own stack. Reps are pushed in reverse so that the first is popped
    // first: for top-level reps A and B, A comes out, then A's children, then B.
    std::vector<Ref<RVDRep>> stack(canvas->topLevelReps().rbegin(), canvas->topLevelReps().rend());
    while (!stack.empty()) {
        Ref<RVDRep> rep = std::move(stack.back());
        stack.pop_back();
        // A rep without an info never counts as selected.
        const bool isIn = rep->info() && std::find(selected.begin(), selected.end(), Ref<RVDInfo>(rep->info())) != selected.end();
        // Only reps whose state differs are told, so setting the same selection twice sends
        // nothing the second time.
        if (isIn != rep->isSelected()) {
            // Through the runtime: categories over the reps hear it too.
            obSend<void>(rep.get(), isIn ? became : left);
            obSend<void>(rep.get(), OB_SEL("invalidateKnobs"));
        }
        for (auto it = rep->childReps().rbegin(); it != rep->childReps().rend(); ++it) stack.push_back(*it);
    }
}

Ref<RVDCanvasSelection> RVDCanvasEditor::canvasSelectionWithInfos(const std::vector<Ref<RVDInfo>>& infos) {
    return RVDCanvasSelection::makeWithInfos(infos);
}

std::vector<Ref<RVDInfo>> RVDCanvasEditor::drawables() const { return _selection->infos(); }

void RVDCanvasEditor::setSelectionToRep(RVDRep* rep) {
    static const OBSel sel = obSel("setSelectionToRep:");
    obSend<void>(this, sel, rep);
}

void RVDCanvasEditor::impl_setSelectionToRep(RVDRep* rep) {
    std::vector<Ref<RVDInfo>> infos;
    // A null rep, or one without an info, leaves the list empty, and that clears the selection.
    if (rep && rep->info()) infos.emplace_back(rep->info());
    setCanvasSelection(canvasSelectionWithInfos(infos).get());
}

bool RVDCanvasEditor::canPerformEditorAction_withSender(OBSel action, OBObject* sender) {
    static const OBSel sel = obSel("canPerformEditorAction:withSender:");
    return obSend<bool>(this, sel, action, sender);
}

bool RVDCanvasEditor::impl_canPerformEditorAction(OBSel action, OBObject*) {
    static const OBSel right = obSel("moveWordRight:"), left = obSel("moveWordLeft:");
    RVDInteractiveCanvasController* icc = interactiveCanvasController();
    // Nothing but the two moves is accepted, and only while the controller is alive and displays
    // something. The sender plays no part.
    return (action == right || action == left) && icc && !icc->infosToDisplay().empty();
}

bool RVDCanvasEditor::wantsKeyboard() {
    static const OBSel sel = obSel("wantsKeyboard");
    return obSend<bool>(this, sel);
}

bool RVDCanvasEditor::physicalKeyboardIsSender(OBObject* sender) const {
    // A null sender fails the cast too, so it does not count as a keyboard.
    return dynamic_cast<UXKeyCommand*>(sender) != nullptr;
}

void RVDCanvasEditor::moveWordRight(OBObject*) { moveSelectionBy(1); }
void RVDCanvasEditor::moveWordLeft(OBObject*) { moveSelectionBy(-1); }

// From the last selected drawable to its neighbour among those displayed; with none selected,
// the first (or the last, going left). At either end the selection stays.
void RVDCanvasEditor::moveSelectionBy(int step) {
    RVDInteractiveCanvasController* icc = interactiveCanvasController();
    if (!icc) return;
    const auto& shown = icc->infosToDisplay();
    if (shown.empty()) return;
    // -1 means there is no starting point: either nothing is selected, or the last selected info
    // is no longer among those displayed. Signed arithmetic lets at + step fall below zero before
    // it is clamped.
    int64_t n = int64_t(shown.size()), at = -1;
    if (!_selection->isEmpty()) {
        auto it = std::find(shown.begin(), shown.end(), _selection->infos().back());
        if (it != shown.end()) at = it - shown.begin();
    }
    // With three infos shown, going right from index 2 gives 3, clamped to 2, and going left from
    // 0 gives -1, clamped to 0. Without a starting point, right picks 0 and left picks 2.
    int64_t next = at < 0 ? (step > 0 ? 0 : n - 1) : std::clamp<int64_t>(at + step, 0, n - 1);
    setCanvasSelection(canvasSelectionWithInfos({shown[size_t(next)]}).get());
}

void RVDCanvasEditor::obRegister(OBRegistry& r) {
    r.protocol(kRVDCanvasEditorProtocol)
        .required<bool(OBSel, OBObject*)>("canPerformEditorAction:withSender:")
        .required<RVDCanvasSelection*()>("canvasSelection")
        .optional<RVDCanvasSelection*(const std::vector<Ref<RVDInfo>>&)>("canvasSelectionWithInfos:")
        .optional<RVDCanvasEditorHelper*()>("canvasEditorHelper")
        .optional<RVDInteractiveCanvasController*()>("interactiveCanvasController");
    // Dispatched selectors must name the impl_ methods. The public methods of the same meaning
    // send these very selectors, so registering them instead would make each call itself without
    // end.
    r.def<RVDCanvasEditor, OBObject>("RVDCanvasEditor")
        .factory({})
        .adopts(kRVDCanvasEditorProtocol)
        .exposed("interactiveCanvasController", &RVDCanvasEditor::interactiveCanvasController)
        .exposed("canvasEditorHelper", &RVDCanvasEditor::canvasEditorHelper)
        .exposed("canvasSelection", &RVDCanvasEditor::canvasSelection)
        .exposed("setCanvasSelection:", &RVDCanvasEditor::setCanvasSelection)
        .exposed("canvasSelectionWithInfos:", &RVDCanvasEditor::canvasSelectionWithInfos)
        .exposed("drawables", &RVDCanvasEditor::drawables)
        .exposed("physicalKeyboardIsSender:", &RVDCanvasEditor::physicalKeyboardIsSender)
        .exposed("moveWordRight:", &RVDCanvasEditor::moveWordRight)
        .exposed("moveWordLeft:", &RVDCanvasEditor::moveWordLeft)
        .dispatched("setSelectionToRep:", &RVDCanvasEditor::impl_setSelectionToRep)
        .dispatched("canPerformEditorAction:withSender:", &RVDCanvasEditor::impl_canPerformEditorAction)
        .dispatched("wantsKeyboard", &RVDCanvasEditor::impl_wantsKeyboard);
}
