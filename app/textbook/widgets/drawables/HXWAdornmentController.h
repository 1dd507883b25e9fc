#pragma once
// The expanded view's title, caption and control panels and its close button:
// which panels exist (only those the expanded rep has content for), their
// frames in the layout frame (the top one below the status bar, the bottom and
// control ones at the foot), and their showing and hiding together, animated or
// not. While an animated change runs the close button does nothing; the final
// alphas and hidden states are set only when the last running change ends.

#include "app/textbook/widgets/drawables/HXWAdornmentPanelDelegate.h"

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>
#include <functional>
#include <vector>

class HXWAdornmentCloseButton;
class HXWAdornmentPanel;
class HXWAutosizedCanvasController;
class OBRegistry;
class RVDGestureDispatcher;
class UXGestureRecognizer;
class UXView;

inline constexpr const char* HXWAdornmentControllerProtocol = "HXWAdornmentControllerProtocol";

class HXWAdornmentController : public OBObject, public HXWAdornmentPanelDelegate {
public:
    static constexpr double kDefaultPanelHeight = 44.0;
    static constexpr double kFontSize = 14.0, kOtherFontSize = 10.0;
    static constexpr double kTitleLeftIndent = 34.0;
    static constexpr double kMaxStatusBarOffset = 20.0;
    static constexpr double kVisibilityDuration = 0.4, kButtonFadeOutDuration = 0.3;
    static constexpr int64_t kTouchUpInside = 64;
    static constexpr const char* kSharedBackdropGroup = "HXWAdornmentControllerSharedBackdrop";

    // "initWithExpandedRep:documentRoot:": the rep is held, the document root not.
    static Ref<HXWAdornmentController> makeWithExpandedRep_documentRoot(OBObject* expandedRep, OBObject* documentRoot);
    ~HXWAdornmentController() override;
    void teardown();

    // HXWAdornmentControllerProtocol.
    void invalidateLayouts();
    void layoutInFrame(GFRect frame);
    void addAdornmentViewsToView(UXView* view);
    std::vector<GFRect> adornmentTrackingRects();
    bool hasRoomForPanels();
    void controllerWillTransitionToSize_withTransitionCoordinator(GFSize, OBObject*) {}
    void controllerWillAnimateToSize_duration_inFrame(GFSize size, double duration, GFRect frame);
    void controllerDidTransitionToSize(GFSize) {}
    void toggleVisibility();
    void updateVisibility();
    void setAdornmentsVisible(bool visible);  // not animated
    void setAdornmentsVisible_animated_completionBlock(bool visible, bool animated, std::function<void()> completion);
    void setAdornmentsVisible_buttonVisible_controlsVisible_forceVisibility_animated_completionBlock(
        bool visible, bool buttonVisible, bool controlsVisible, bool force, bool animated, std::function<void()> completion);
    bool attemptToPerformCloseButtonAction();
    OBObject* delegate() const { return _delegate.lock().get(); }
    void setDelegate(OBObject* delegate) { _delegate = Weak<OBObject>(delegate); }
    bool adornmentsVisible() const noexcept { return _adornmentsVisible; }
    bool buttonVisible() const noexcept { return _buttonVisible; }
    bool controlsVisible() const noexcept { return _controlsVisible; }
    bool disablePanelFrameAnimation() const noexcept { return _disablePanelFrameAnimation; }
    void setDisablePanelFrameAnimation(bool disable) { _disablePanelFrameAnimation = disable; }

    // Forwarded to one panel; nothing for a panel that does not exist.
    void invalidateChildrenInPanel(int64_t kind);
    void invalidateWPAutoInPanel(int64_t kind);
    void animatePanel_withCrossFadeContent_backgroundLayout_duration(int64_t kind, bool crossFade, bool backgroundLayout,
                                                                     double duration);
    // "heightForPanel:allowDefault:": the panel's height; 44 for a missing panel 0 to 2 when a default is allowed.
    double heightForPanel_allowDefault(int64_t kind, bool allowDefault);
    HXWAdornmentPanel* panelOfKind(int64_t kind) const;

    // HXWAdornmentPanelDelegate.
    double adornmentPanelMinHeight(HXWAdornmentPanel* panel) override;
    double adornmentPanelWidth(HXWAdornmentPanel*) override { return _layoutFrame.size.width; }
    double adornmentPanelFontSize(HXWAdornmentPanel* panel) override;
    std::string adornmentPanelFontName(HXWAdornmentPanel* panel) override;
    GFRect adornmentPanel_frameForSize(HXWAdornmentPanel* panel, GFSize size) override;
    bool adornmentDisablePanelAnimation(HXWAdornmentPanel*) override { return _disablePanelFrameAnimation; }
    void adornmentPanelDidLayout(HXWAdornmentPanel* panel) override;
    double adornmentPanelTitleLeftIndent(HXWAdornmentPanel*) override { return kTitleLeftIndent; }
    int64_t adornmentPanelBackgroundAppearance(HXWAdornmentPanel*) override { return _appearance; }

    // Close button geometry: the status bar's height, at most 20; the button at (5, that).
    double p_statusBarOffset() const;
    GFRect closeButtonFrame() const;
    void p_handleClose(OBObject* sender);  // "p_handleClose:"
    // "p_updateAdornmentVisibilityAnimated:forced:completionBlock:"
    void p_updateAdornmentVisibilityAnimated_forced_completionBlock(bool animated, bool forced, std::function<void()> completion);

    OBObject* expandedRep() const noexcept { return _expandedRep.get(); }
    OBObject* documentRoot() const { return _documentRoot.lock().get(); }
    HXWAdornmentCloseButton* closeButton() const noexcept { return _closeButton.get(); }
    void setCloseButton(HXWAdornmentCloseButton* button);
    double animationDuration() const noexcept { return _animationDuration; }
    void setAnimationDuration(double duration) { _animationDuration = duration; }
    GFRect layoutFrame() const noexcept { return _layoutFrame; }
    uint64_t panelLayoutDisabledCount() const noexcept { return _panelLayoutDisabledCount; }
    int64_t appearance() const noexcept { return _appearance; }
    uint64_t animatingVisibilityCount() const noexcept { return _animatingVisibilityCount; }
    HXWAdornmentPanel* topPanel() const noexcept { return _topPanel.get(); }
    HXWAdornmentPanel* bottomPanel() const noexcept { return _bottomPanel.get(); }
    HXWAdornmentPanel* controlPanel() const noexcept { return _controlPanel.get(); }
    bool tornDown() const noexcept { return _tornDown; }

    // The bodies of the three dispatched visibility methods above.
    void impl_setAdornmentsVisible(bool visible);
    void impl_setAdornmentsVisible_buttonVisible_controlsVisible_forceVisibility_animated_completionBlock(
        bool visible, bool buttonVisible, bool controlsVisible, bool force, bool animated, std::function<void()> completion);
    void impl_p_updateAdornmentVisibilityAnimated_forced_completionBlock(bool animated, bool forced, std::function<void()> completion);

    static void obRegister(OBRegistry&);

private:
    HXWAdornmentController() = default;
    void p_createViews();
    void p_layoutPanels();
    void p_updateCloseButton();
    bool p_forceButtonVisible();
    bool p_combineBottomAndControlPanels();
    bool p_panelVisible_default_forced(int64_t kind, bool fallback, bool forced);
    std::vector<HXWAdornmentPanel*> panels() const;  // those that exist: top, bottom, control
    bool repHasContentForPanel(int64_t kind) const;
    void p_setUpTapsOnPanel(HXWAdornmentPanel* panel);
    // The textbook's short tap on the panel canvas's dispatcher, in place of its own; none where the program lacks it.
    UXGestureRecognizer* p_makeShortTapOnPanelCanvas(HXWAutosizedCanvasController* canvas, RVDGestureDispatcher* dispatcher);
    void p_tellWillChange(bool topVisible);
    void p_tellDelegate(const char* selector);

    bool _disablePanelFrameAnimation = false;
    bool _adornmentsVisible = false;
    bool _buttonVisible = false;
    bool _controlsVisible = false;
    bool _tornDown = false;
    int32_t _appearance = 1;
    Weak<OBObject> _delegate;
    Ref<OBObject> _expandedRep;
    Weak<OBObject> _documentRoot;
    Ref<HXWAdornmentCloseButton> _closeButton;
    double _animationDuration = 0;
    uint64_t _panelLayoutDisabledCount = 0;
    uint64_t _animatingVisibilityCount = 0;
    Ref<HXWAdornmentPanel> _topPanel, _bottomPanel, _controlPanel;
    GFRect _layoutFrame{};
};
