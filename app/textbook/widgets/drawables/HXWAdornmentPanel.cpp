#include "app/textbook/widgets/drawables/HXWAdornmentPanel.h"

#include "app/textbook/widgets/HXWStackedControlContainer.h"
#include "app/textbook/widgets/RVWOverlayPanelView.h"
#include "app/textbook/widgets/canvas/HXWAutosizedCanvasController.h"
#include "app/textbook/widgets/drawables/HXWAdornmentPanelDelegate.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"

OB_REGISTERS(HXWAdornmentPanel);

Ref<HXWAdornmentPanel> HXWAdornmentPanel::makeWithDelegate_kind_expandedRep_documentRoot(OBObject* delegate, int64_t kind,
                                                                                       OBObject* expandedRep,
                                                                                       OBObject* documentRoot) {
    Ref<HXWAdornmentPanel> panel = adopt(new HXWAdornmentPanel());
    panel->_delegate = Weak<OBObject>(delegate);
    panel->_kind = kind;
    panel->_expandedRep = Ref<OBObject>(expandedRep);
    panel->build(documentRoot);
    return panel;
}

HXWAdornmentPanel::~HXWAdornmentPanel() = default;

HXWAdornmentPanelDelegate* HXWAdornmentPanel::panelDelegate() const {
    return dynamic_cast<HXWAdornmentPanelDelegate*>(_delegate.lock().get());
}

void HXWAdornmentPanel::build(OBObject* documentRoot) {
    _autosizedCanvasController = HXWAutosizedCanvasController::makeWithDelegate_documentRoot(this, documentRoot);
}

void HXWAdornmentPanel::teardown() {
    if (_autosizedCanvasController) _autosizedCanvasController->teardown();
}

RVDInteractiveCanvasController* HXWAdornmentPanel::interactiveCanvasController() const {
    return _autosizedCanvasController ? _autosizedCanvasController->interactiveCanvasController() : nullptr;
}

void HXWAdornmentPanel::layoutIfNeeded() {
    if (RVDInteractiveCanvasController* icc = interactiveCanvasController()) icc->layoutIfNeeded();
}

void HXWAdornmentPanel::invalidateChildren() {}
void HXWAdornmentPanel::invalidateWPAuto() {}
void HXWAdornmentPanel::invalidateLayoutsAndFrames() {}
double HXWAdornmentPanel::height() const { return 0; }
void HXWAdornmentPanel::animateWithCrossFadeContent_backgroundLayout_duration(bool, bool, double) {}
void HXWAdornmentPanel::layoutPanel() {}
void HXWAdornmentPanel::unhide() {}
void HXWAdornmentPanel::p_didLayout() {}
void HXWAdornmentPanel::panelAnimationFinished() {}

OBObject* HXWAdornmentPanel::autosizedCanvasController_geometryProviderForLayout(OBObject*, OBObject*) { return nullptr; }
OBObject* HXWAdornmentPanel::autosizedCanvasController_primaryTargetForGesture(OBObject*, OBObject*) { return nullptr; }
void HXWAdornmentPanel::autosizedCanvasControllerDidResize(OBObject*) {}
OBObject* HXWAdornmentPanel::autosizedCanvasController_delegateConformingToProtocol_forRep(OBObject*, OBObject*, OBObject*) {
    return nullptr;
}
bool HXWAdornmentPanel::autosizedCanvasControllerIsRelatedCanvasScrolling(OBObject*) { return false; }

std::vector<Ref<OBObject>> HXWAdornmentPanel::controlContainerChildrenForLayout(OBObject*) { return {}; }
std::vector<Ref<OBObject>> HXWAdornmentPanel::controlContainerChildInfosForLayout(OBObject*) { return {}; }
std::vector<Ref<OBObject>> HXWAdornmentPanel::controlContainerAdditionalChildLayouts(OBObject*) { return {}; }
GFFloat HXWAdornmentPanel::stackedControlContainerWidth(OBObject*) { return 0; }
GFEdgeInsets HXWAdornmentPanel::stackedControlContainerInsets(OBObject*) { return {}; }
GFFloat HXWAdornmentPanel::stackedControlContainerMinHeight(OBObject*) { return 0; }
int64_t HXWAdornmentPanel::stackedControlContainerVerticalAlignment(OBObject*) const { return 0; }
GFFloat HXWAdornmentPanel::stackedControlContainer_verticalPaddingAfter(OBObject*, RVDLayout*) { return 0; }
Ref<RVDLayoutGeometry> HXWAdornmentPanel::stackedControlContainer_layoutGeometryForLayout(OBObject*, RVDLayout*) { return nullptr; }
int64_t HXWAdornmentPanel::stackedControlContainer_alignmentForLayout(OBObject*, RVDLayout*) { return 4; }
Ref<OBObject> HXWAdornmentPanel::stackedControlContainer_styleProviderForLayout(OBObject*, RVDLayout*) { return nullptr; }
int64_t HXWAdornmentPanel::stackedControlContainer_maxLineCountForLayout(OBObject*, RVDLayout*) { return 0; }
GFFloat HXWAdornmentPanel::stackedControlContainer_leftRightInsetForTextLayout(OBObject*, RVDLayout*) { return kDefaultInset; }

void HXWAdornmentPanel::obRegister(OBRegistry& r) {
    using C = HXWAdornmentPanel;
    r.def<C, OBObject>("HXWAdornmentPanel")
        .adopts("HXWAutosizedCanvasControllerDelegate")
        .exposed("view", &C::view)
        .exposed("kind", &C::kind)
        .exposed("delegate", &C::delegate)
        .exposed("expandedRep", &C::expandedRep)
        .exposed("autosizedCanvasController", &C::autosizedCanvasController)
        .exposed("stackedControlContainer", &C::stackedControlContainer)
        .exposed("hasBeenSized", &C::hasBeenSized)
        .exposed("hasBeenSizedDuringAnimation", &C::hasBeenSizedDuringAnimation)
        .exposed("animatingPanel", &C::animatingPanel)
        .exposed("animationDuration", &C::animationDuration)
        .exposed("teardown", &C::teardown)
        .exposed("interactiveCanvasController", &C::interactiveCanvasController)
        .exposed("layoutIfNeeded", &C::layoutIfNeeded)
        .exposed("invalidateChildren", &C::invalidateChildren)
        .exposed("invalidateWPAuto", &C::invalidateWPAuto)
        .exposed("invalidateLayoutsAndFrames", &C::invalidateLayoutsAndFrames)
        .exposed("height", &C::height)
        .exposed("animateWithCrossFadeContent:backgroundLayout:duration:", &C::animateWithCrossFadeContent_backgroundLayout_duration)
        .exposed("layoutPanel", &C::layoutPanel);
}
