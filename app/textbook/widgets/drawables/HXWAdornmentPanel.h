/*
 * Stands between a canvas and a widget's rep, answering as the delegate of both the canvas
 * controller and the stacked container's layout. The canvas asks it about gestures, selection and
 * size, while the layout asks it for the children and for each text's width, insets, style and
 * line limit. The panel shares ownership of the view, canvas controller, container and rep, but
 * refers to its own delegate weakly. Content changes go through the invalidate methods, and the
 * layout that follows gives the panel its new height.
 */
#pragma once
// One of the expanded view's panels (0 top, 1 bottom, 2 control): a small
// autosized canvas showing a stacked control container of what the expanded
// rep gives for the panel, inside an overlay panel view. The rep may tune every
// measure; the delegate (the adornment controller) gives the frame, width and
// fonts. A panel animation runs from a cross fade until a layout finds the frame
// unchanged or the frame animation ends.

#include "app/textbook/widgets/HXWStackedControlContainerLayoutDelegate.h"
#include "app/textbook/widgets/canvas/HXWAutosizedCanvasControllerDelegate.h"

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>

class HXWAdornmentPanelDelegate;
class HXWAdornmentWPStyleProvider;
class HXWStackedControlContainerLayout;
class HXWAutosizedCanvasController;
class HXWStackedControlContainer;
class OBRegistry;
class RVDInteractiveCanvasController;
class RVWOverlayPanelView;

class HXWAdornmentPanel : public OBObject,
                          public HXWAutosizedCanvasControllerDelegate,
                          public HXWStackedControlContainerLayoutDelegate {
public:
    // The numbers are part of the contract, because the kind travels as a plain int64_t in the
    // factory, in kind() and in the rep's inPanel: arguments. The tests also use it to look up the
    // storage of a panel's text.
    enum Kind : int64_t { HXWAdornmentPanelTop = 0, HXWAdornmentPanelBottom = 1, HXWAdornmentPanelControl = 2 };
    // An inset counts at both the top and the bottom. With 10 each, text whose lines end at 170
    // makes a panel 190 high.
    static constexpr double kDefaultInset = 10.0, kDefaultPadding = 10.0;

    // "initWithDelegate:kind:expandedRep:documentRoot:": the delegate is not held.
    static Ref<HXWAdornmentPanel> makeWithDelegate_kind_expandedRep_documentRoot(OBObject* delegate, int64_t kind,
                                                                               OBObject* expandedRep, OBObject* documentRoot);
    ~HXWAdornmentPanel() override;

    void teardown();
    RVDInteractiveCanvasController* interactiveCanvasController() const;
    void layoutIfNeeded();
    // To animate a change of content, start the cross fade first, then call this and
    // invalidateWPAuto. The layout they lead to then falls within the running animation, which
    // needs that layout to come to its end.
    void invalidateChildren();
    void invalidateWPAuto();  // every text child measures its text and its widest line again
    void invalidateLayoutsAndFrames();
    double height() const;  // the view's frame height; 0 without a view
    // "animateWithCrossFadeContent:backgroundLayout:duration:"
    void animateWithCrossFadeContent_backgroundLayout_duration(bool crossFade, bool backgroundLayout, double duration);
    void layoutPanel();

    // The strong reference from lock() ends with this call, so the result is borrowed and
    // something else must keep the delegate alive while it is used. Check for null, since the
    // delegate may already be gone.
    OBObject* delegate() const { return _delegate.lock().get(); }
    RVWOverlayPanelView* view() const noexcept { return _view.get(); }
    HXWAutosizedCanvasController* autosizedCanvasController() const noexcept { return _autosizedCanvasController.get(); }
    HXWStackedControlContainer* stackedControlContainer() const noexcept { return _stackedControlContainer.get(); }
    OBObject* expandedRep() const noexcept { return _expandedRep.get(); }
    int64_t kind() const noexcept { return _kind; }
    bool hasBeenSized() const noexcept { return _hasBeenSized; }
    bool hasBeenSizedDuringAnimation() const noexcept { return _hasBeenSizedDuringAnimation; }
    bool animatingPanel() const noexcept { return _animatingPanel; }
    double animationDuration() const noexcept { return _animationDuration; }

    // HXWAutosizedCanvasControllerDelegate.
    OBObject* autosizedCanvasController_geometryProviderForLayout(OBObject*, OBObject* layout) override;
    Ref<OBObject> autosizedCanvasController_primaryTargetForGesture(OBObject*, OBObject* gesture) override;
    // Hands the bounds back unchanged, so the panel adds no margin of its own at this step.
    GFRect autosizedCanvasController_adjustedBoundsRectForTopLevelBoundsRect(OBObject*, GFRect rect) override { return rect; }
    void autosizedCanvasControllerDidResize(OBObject*) override;  // main thread only
    OBObject* autosizedCanvasController_delegateConformingToProtocol_forRep(OBObject*, const std::string& protocol,
                                                                            OBObject* rep) override;
    // This and the next two refuse edit menus, the selection popover and selection for every rep,
    // so the panel's text can't be selected through this canvas.
    bool autosizedCanvasController_allowsEditMenuForRep(OBObject*, OBObject*) override { return false; }
    bool allowSelectionPopoverForAutosizedCanvasController(OBObject*) override { return false; }
    bool autosizedCanvasController_allowsSelectionForRep(OBObject*, OBObject*) override { return false; }
    void autosizedCanvasControllerWillLayout(OBObject*) override {}
    void autosizedCanvasControllerDidLayout(OBObject*) override {}
    bool autosizedCanvasControllerIsRelatedCanvasScrolling(OBObject*);  // "autosizedCanvasControllerIsRelatedCanvasScrolling:"
    // Goes straight to p_didLayout, whereas autosizedCanvasControllerDidLayout above ignores its
    // notice.
    void autosizedCanvasControllerDidLayoutAndRenderOnBackgroundThread(OBObject*) { p_didLayout(); }

    // HXWStackedControlContainerLayoutDelegate.
    std::vector<Ref<OBObject>> controlContainerChildrenForLayout(OBObject* layout) override;
    std::vector<Ref<OBObject>> controlContainerChildInfosForLayout(OBObject* layout);     // "controlContainerChildInfosForLayout:"
    std::vector<Ref<OBObject>> controlContainerAdditionalChildLayouts(OBObject* layout);  // "controlContainerAdditionalChildLayouts:"
    GFFloat stackedControlContainerWidth(OBObject*) override;
    // The stack starts at the canvas's own corner, so the insets alone push the text inwards: with
    // insets of 10, a line at x 0 in its column lies at x 10 on the canvas.
    GFPoint stackedControlContainerOrigin(OBObject*) override { return {0, 0}; }
    GFEdgeInsets stackedControlContainerInsets(OBObject*) override;
    // A floor, not a fixed height: a one-line title needs less than the 44 its panel gets, and
    // longer text grows past it.
    GFFloat stackedControlContainerMinHeight(OBObject*) override;
    int64_t stackedControlContainerVerticalAlignment(OBObject*) override;
    GFFloat stackedControlContainer_verticalPaddingAfter(OBObject*, RVDLayout* layout) override;
    Ref<RVDLayoutGeometry> stackedControlContainer_layoutGeometryForLayout(OBObject*, RVDLayout* layout) override;
    int64_t stackedControlContainer_alignmentForLayout(OBObject*, RVDLayout* layout) override;
    // The object behind the general return type is a HXWAdornmentWPStyleProvider. It carries the
    // title's choice between centred and indented, and a tone that follows the view's appearance,
    // so set that appearance before asking.
    Ref<OBObject> stackedControlContainer_styleProviderForLayout(OBObject* container, RVDLayout* layout) override;
    // Allowing truncation for every text cuts nothing by itself. A text ends in a truncated line
    // only when its line limit is reached.
    bool stackedControlContainer_allowsLastLineTruncationForLayout(OBObject*, RVDLayout*) override { return true; }
    // A limit of 0 means no limit: a long caption that goes from 2 to 0 shows all its lines.
    int64_t stackedControlContainer_maxLineCountForLayout(OBObject*, RVDLayout* layout) override;
    GFFloat stackedControlContainer_leftRightInsetForTextLayout(OBObject*, RVDLayout* layout) override;

    static void obRegister(OBRegistry&);

private:
    HXWAdornmentPanel() = default;
    // The document root is needed only here; no field keeps it.
    void build(OBObject* documentRoot);
    HXWAdornmentPanelDelegate* panelDelegate() const;
    void unhide();
    void p_didLayout();
    void panelAnimationFinished();
    HXWStackedControlContainerLayout* containerLayout() const;
    double titleWidth(HXWAdornmentWPStyleProvider* provider) const;

    bool _hasBeenSized = false;
    bool _hasBeenSizedDuringAnimation = false;
    bool _animatingPanel = false;
    int64_t _kind = HXWAdornmentPanelTop;
    Weak<OBObject> _delegate;
    Ref<RVWOverlayPanelView> _view;
    Ref<HXWAutosizedCanvasController> _autosizedCanvasController;
    Ref<HXWStackedControlContainer> _stackedControlContainer;
    Ref<OBObject> _expandedRep;
    // In seconds.
    double _animationDuration = 0;
};
