#pragma once
// The editor of a canvas's drawables: it keeps the selection of whole infos,
// moves it from drawable to drawable in display order ("moveWordRight:",
// "moveWordLeft:") and tells the canvas controller, and answers which editing
// actions it takes. Subclasses add the keyboard commands of their books.

#include "platform/core/OBObject.h"
#include "platform/core/OBSel.h"
#include "platform/frameworks/rvreading/app/RVDCanvasSelection.h"

#include <vector>

class OBRegistry;
class RVDCanvasEditorHelper;
class RVDInteractiveCanvasController;
class RVDRep;

// The protocol the canvas controller's editors answer, as the runtime knows it.
inline constexpr const char* kRVDCanvasEditorProtocol = "RVDCanvasEditor";

class RVDCanvasEditor : public OBObject {
public:
    // "initWithInteractiveCanvasController:"
    static Ref<RVDCanvasEditor> makeWithInteractiveCanvasController(RVDInteractiveCanvasController* icc);

    RVDInteractiveCanvasController* interactiveCanvasController() const;  // "interactiveCanvasController"
    RVDCanvasEditorHelper* canvasEditorHelper() const noexcept { return _helper.get(); }  // "canvasEditorHelper"

    RVDCanvasSelection* canvasSelection() const noexcept { return _selection.get(); }  // "canvasSelection"
    void setCanvasSelection(RVDCanvasSelection* selection);                            // "setCanvasSelection:"
    Ref<RVDCanvasSelection> canvasSelectionWithInfos(const std::vector<Ref<RVDInfo>>& infos);  // "canvasSelectionWithInfos:"
    std::vector<Ref<RVDInfo>> drawables() const;  // "drawables": the selected infos
    // Dispatched: selects the rep's info (none clears).
    void setSelectionToRep(RVDRep* rep);          // "setSelectionToRep:"

    // Dispatched: whether it takes the action from the sender.
    bool canPerformEditorAction_withSender(OBSel action, OBObject* sender);  // "canPerformEditorAction:withSender:"
    // Dispatched: YES here.
    bool wantsKeyboard();                                                    // "wantsKeyboard"
    // Key commands come from a physical keyboard; the edit menu and on-screen keys do not.
    bool physicalKeyboardIsSender(OBObject* sender) const;                   // "physicalKeyboardIsSender:"

    void moveWordRight(OBObject* sender);  // "moveWordRight:": the next drawable in display order
    void moveWordLeft(OBObject* sender);   // "moveWordLeft:": the previous one

    static void obRegister(OBRegistry&);

protected:
    RVDCanvasEditor() = default;
    void setUp(RVDInteractiveCanvasController* icc);
    void impl_setSelectionToRep(RVDRep* rep);
    bool impl_canPerformEditorAction(OBSel action, OBObject* sender);
    bool impl_wantsKeyboard() { return true; }

private:
    void moveSelectionBy(int step);
    // Reps of the selected infos become selected (and show their knobs), the others not.
    void tellRepsOfSelection();

    Weak<RVDInteractiveCanvasController> _icc;
    Ref<RVDCanvasEditorHelper> _helper;
    Ref<RVDCanvasSelection> _selection = RVDCanvasSelection::makeWithInfos({});
};
