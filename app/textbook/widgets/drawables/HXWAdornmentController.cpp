#include "app/textbook/widgets/drawables/HXWAdornmentController.h"

#include "app/textbook/widgets/HXWAdornmentCloseButton.h"
#include "app/textbook/widgets/drawables/HXWAdornmentControllerDelegate.h"
#include "app/textbook/widgets/drawables/HXWAdornmentPanel.h"

#include "platform/core/OBRegistry.h"
#include "platform/ui/UXView.h"

OB_REGISTERS(HXWAdornmentController);

Ref<HXWAdornmentController> HXWAdornmentController::makeWithExpandedRep_documentRoot(OBObject* expandedRep, OBObject* documentRoot) {
    Ref<HXWAdornmentController> c = adopt(new HXWAdornmentController());
    c->_expandedRep = Ref<OBObject>(expandedRep);
    c->_documentRoot = Weak<OBObject>(documentRoot);
    return c;
}

HXWAdornmentController::~HXWAdornmentController() {
    if (!_tornDown) teardown();
}

void HXWAdornmentController::teardown() { _tornDown = true; }
void HXWAdornmentController::invalidateLayouts() {}
void HXWAdornmentController::layoutInFrame(GFRect frame) { _layoutFrame = frame; }
void HXWAdornmentController::addAdornmentViewsToView(UXView*) {}
std::vector<GFRect> HXWAdornmentController::adornmentTrackingRects() { return {}; }
bool HXWAdornmentController::hasRoomForPanels() { return true; }
void HXWAdornmentController::controllerWillAnimateToSize_duration_inFrame(GFSize, double, GFRect frame) { _layoutFrame = frame; }
void HXWAdornmentController::toggleVisibility() {}
void HXWAdornmentController::updateVisibility() {}
void HXWAdornmentController::setAdornmentsVisible(bool visible) { _adornmentsVisible = visible; }
void HXWAdornmentController::setAdornmentsVisible_animated_completionBlock(bool visible, bool, std::function<void()> completion) {
    _adornmentsVisible = visible;
    if (completion) completion();
}
void HXWAdornmentController::setAdornmentsVisible_buttonVisible_controlsVisible_forceVisibility_animated_completionBlock(
    bool visible, bool, bool, bool, bool, std::function<void()> completion) {
    _adornmentsVisible = visible;
    if (completion) completion();
}
bool HXWAdornmentController::attemptToPerformCloseButtonAction() { return false; }
void HXWAdornmentController::invalidateChildrenInPanel(int64_t) {}
void HXWAdornmentController::invalidateWPAutoInPanel(int64_t) {}
void HXWAdornmentController::animatePanel_withCrossFadeContent_backgroundLayout_duration(int64_t, bool, bool, double) {}
double HXWAdornmentController::heightForPanel_allowDefault(int64_t kind, bool allowDefault) {
    return allowDefault && kind >= 0 && kind <= 2 ? kDefaultPanelHeight : 0;
}
HXWAdornmentPanel* HXWAdornmentController::panelOfKind(int64_t kind) const {
    return kind == 0 ? _topPanel.get() : kind == 1 ? _bottomPanel.get() : kind == 2 ? _controlPanel.get() : nullptr;
}
double HXWAdornmentController::adornmentPanelMinHeight(HXWAdornmentPanel*) { return kDefaultPanelHeight; }
double HXWAdornmentController::adornmentPanelFontSize(HXWAdornmentPanel*) { return kFontSize; }
std::string HXWAdornmentController::adornmentPanelFontName(HXWAdornmentPanel*) { return {}; }
GFRect HXWAdornmentController::adornmentPanel_frameForSize(HXWAdornmentPanel*, GFSize size) { return {{0, 0}, size}; }
void HXWAdornmentController::adornmentPanelDidLayout(HXWAdornmentPanel*) {}
double HXWAdornmentController::p_statusBarOffset() const { return 0; }
GFRect HXWAdornmentController::closeButtonFrame() const { return {{5.0, p_statusBarOffset()}, {100.0, 100.0}}; }
void HXWAdornmentController::p_handleClose(OBObject*) {}
void HXWAdornmentController::p_updateAdornmentVisibilityAnimated_forced_completionBlock(bool, bool, std::function<void()> completion) {
    if (completion) completion();
}
void HXWAdornmentController::setCloseButton(HXWAdornmentCloseButton* button) { _closeButton = Ref<HXWAdornmentCloseButton>(button); }
void HXWAdornmentController::p_createViews() {}
void HXWAdornmentController::p_layoutPanels() {}
void HXWAdornmentController::p_updateCloseButton() {}
bool HXWAdornmentController::p_forceButtonVisible() { return false; }
bool HXWAdornmentController::p_combineBottomAndControlPanels() { return false; }
bool HXWAdornmentController::p_panelVisible_default_forced(int64_t, bool fallback, bool) { return fallback; }
std::vector<HXWAdornmentPanel*> HXWAdornmentController::panels() const { return {}; }

void HXWAdornmentController::obRegister(OBRegistry& r) {
    using C = HXWAdornmentController;
    using Block = std::function<void()>;
    r.protocol(HXWAdornmentControllerProtocol)
        .required<void()>("invalidateLayouts")
        .required<void(GFRect)>("layoutInFrame:")
        .required<void(UXView*)>("addAdornmentViewsToView:")
        .required<std::vector<GFRect>()>("adornmentTrackingRects")
        .required<bool()>("hasRoomForPanels")
        .required<void(GFSize, OBObject*)>("controllerWillTransitionToSize:withTransitionCoordinator:")
        .required<void(GFSize, double, GFRect)>("controllerWillAnimateToSize:duration:inFrame:")
        .required<void(GFSize)>("controllerDidTransitionToSize:")
        .required<void()>("toggleVisibility")
        .required<void()>("updateVisibility")
        .required<void(bool, bool, Block)>("setAdornmentsVisible:animated:completionBlock:")
        .required<void(bool, bool, bool, bool, bool, Block)>(
            "setAdornmentsVisible:buttonVisible:controlsVisible:forceVisibility:animated:completionBlock:")
        .required<bool()>("attemptToPerformCloseButtonAction")
        .required<OBObject*()>("delegate")
        .required<void(OBObject*)>("setDelegate:")
        .required<bool()>("adornmentsVisible")
        .required<bool()>("buttonVisible")
        .required<bool()>("controlsVisible")
        .required<bool()>("disablePanelFrameAnimation")
        .required<void(bool)>("setDisablePanelFrameAnimation:");
    r.protocol(HXWAdornmentControllerDelegateProtocol)
        .required<void(OBObject*)>("handleCloseForAdornmentController:")
        .required<bool(OBObject*, int64_t)>("adornmentController:allowWindowMoveForPanel:")
        .optional<void(OBObject*)>("updateTrackingRectsForAdornmentController:")
        .optional<bool()>("shouldShowCloseButton");
    r.protocol(HXWAdornmentPanelDelegateProtocol)
        .required<double(HXWAdornmentPanel*)>("adornmentPanelMinHeight:")
        .required<double(HXWAdornmentPanel*)>("adornmentPanelWidth:")
        .required<double(HXWAdornmentPanel*)>("adornmentPanelFontSize:")
        .required<std::string(HXWAdornmentPanel*)>("adornmentPanelFontName:")
        .required<GFRect(HXWAdornmentPanel*, GFSize)>("adornmentPanel:frameForSize:")
        .required<bool(HXWAdornmentPanel*)>("adornmentDisablePanelAnimation:")
        .required<void(HXWAdornmentPanel*)>("adornmentPanelDidLayout:")
        .required<double(HXWAdornmentPanel*)>("adornmentPanelTitleLeftIndent:")
        .required<int64_t(HXWAdornmentPanel*)>("adornmentPanelBackgroundAppearance:");
    r.def<C, OBObject>("HXWAdornmentController")
        .adopts(HXWAdornmentPanelDelegateProtocol)
        .adopts(HXWAdornmentControllerProtocol)
        .ivar("_disablePanelFrameAnimation", &C::_disablePanelFrameAnimation)
        .ivar("_adornmentsVisible", &C::_adornmentsVisible)
        .ivar("_buttonVisible", &C::_buttonVisible)
        .ivar("_controlsVisible", &C::_controlsVisible)
        .ivar("_tornDown", &C::_tornDown)
        .ivar("_appearance", &C::_appearance)
        .ivar("_animationDuration", &C::_animationDuration)
        .ivar("_panelLayoutDisabledCount", &C::_panelLayoutDisabledCount)
        .ivar("_animatingVisibilityCount", &C::_animatingVisibilityCount)
        .ivar("_layoutFrame", &C::_layoutFrame)
        .exposed("invalidateLayouts", &C::invalidateLayouts)
        .exposed("layoutInFrame:", &C::layoutInFrame)
        .exposed("addAdornmentViewsToView:", &C::addAdornmentViewsToView)
        .exposed("adornmentTrackingRects", &C::adornmentTrackingRects)
        .exposed("hasRoomForPanels", &C::hasRoomForPanels)
        .exposed("controllerWillTransitionToSize:withTransitionCoordinator:", &C::controllerWillTransitionToSize_withTransitionCoordinator)
        .exposed("controllerWillAnimateToSize:duration:inFrame:", &C::controllerWillAnimateToSize_duration_inFrame)
        .exposed("controllerDidTransitionToSize:", &C::controllerDidTransitionToSize)
        .exposed("toggleVisibility", &C::toggleVisibility)
        .exposed("updateVisibility", &C::updateVisibility)
        .exposed("setAdornmentsVisible:", &C::setAdornmentsVisible)
        .exposed("setAdornmentsVisible:animated:completionBlock:", &C::setAdornmentsVisible_animated_completionBlock)
        .exposed("setAdornmentsVisible:buttonVisible:controlsVisible:forceVisibility:animated:completionBlock:",
                 &C::setAdornmentsVisible_buttonVisible_controlsVisible_forceVisibility_animated_completionBlock)
        .exposed("p_updateAdornmentVisibilityAnimated:forced:completionBlock:",
                 &C::p_updateAdornmentVisibilityAnimated_forced_completionBlock)
        .exposed("attemptToPerformCloseButtonAction", &C::attemptToPerformCloseButtonAction)
        .exposed("delegate", &C::delegate)
        .exposed("setDelegate:", &C::setDelegate)
        .exposed("adornmentsVisible", &C::adornmentsVisible)
        .exposed("buttonVisible", &C::buttonVisible)
        .exposed("controlsVisible", &C::controlsVisible)
        .property("disablePanelFrameAnimation", &C::disablePanelFrameAnimation, &C::setDisablePanelFrameAnimation)
        .exposed("invalidateChildrenInPanel:", &C::invalidateChildrenInPanel)
        .exposed("invalidateWPAutoInPanel:", &C::invalidateWPAutoInPanel)
        .exposed("animatePanel:withCrossFadeContent:backgroundLayout:duration:",
                 &C::animatePanel_withCrossFadeContent_backgroundLayout_duration)
        .exposed("heightForPanel:allowDefault:", &C::heightForPanel_allowDefault)
        .exposed("adornmentPanelMinHeight:", &C::adornmentPanelMinHeight)
        .exposed("adornmentPanelWidth:", &C::adornmentPanelWidth)
        .exposed("adornmentPanelFontSize:", &C::adornmentPanelFontSize)
        .exposed("adornmentPanelFontName:", &C::adornmentPanelFontName)
        .exposed("adornmentPanel:frameForSize:", &C::adornmentPanel_frameForSize)
        .exposed("adornmentDisablePanelAnimation:", &C::adornmentDisablePanelAnimation)
        .exposed("adornmentPanelDidLayout:", &C::adornmentPanelDidLayout)
        .exposed("adornmentPanelTitleLeftIndent:", &C::adornmentPanelTitleLeftIndent)
        .exposed("adornmentPanelBackgroundAppearance:", &C::adornmentPanelBackgroundAppearance)
        .exposed("p_statusBarOffset", &C::p_statusBarOffset)
        .exposed("closeButtonFrame", &C::closeButtonFrame)
        .exposed("p_handleClose:", &C::p_handleClose)
        .exposed("expandedRep", &C::expandedRep)
        .exposed("documentRoot", &C::documentRoot)
        .property("closeButton", &C::closeButton, &C::setCloseButton)
        .property("animationDuration", &C::animationDuration, &C::setAnimationDuration)
        .exposed("layoutFrame", &C::layoutFrame)
        .exposed("panelLayoutDisabledCount", &C::panelLayoutDisabledCount)
        .exposed("appearance", &C::appearance)
        .exposed("animatingVisibilityCount", &C::animatingVisibilityCount)
        .exposed("topPanel", &C::topPanel)
        .exposed("bottomPanel", &C::bottomPanel)
        .exposed("controlPanel", &C::controlPanel)
        .exposed("tornDown", &C::tornDown)
        .exposed("teardown", &C::teardown);
}
