#pragma once
// The rep of a scrollable-canvas control: it owns the scrollable canvas, which
// draws into bare layers from the moment the rep is made, follows the control's
// frame and the page canvas's scale, and moves into its views when the page
// canvas asks the rep for its child views. When the page stops scrolling with
// the control in sight, its scroll indicators flash. The widget hosting the
// control becomes the scrollable canvas's delegate when it hears of the rep.

#include "app/textbook/widgets/canvas/HXWControlRep.h"

class HXWScrollableCanvasController;
class UXLayer;
class UXView;

// How long after the page stops scrolling the indicators flash.
inline constexpr double HXWScrollableCanvasIndicatorFlashDelay = 0.2;

class HXWScrollableCanvasControlRep : public HXWControlRep {
public:
    ~HXWScrollableCanvasControlRep() override;

    HXWScrollableCanvasController* scrollableCanvasController() const noexcept { return _controller.get(); }

    void addChildViewsToArray(std::vector<Ref<UXView>>* views);                      // "addChildViewsToArray:": the main view
    void addAlternateLayersForChildViewsToArray(std::vector<Ref<UXLayer>>* layers);  // the clip and stroke of layer mode
    void didAddChildView(UXView* view);                                              // "didAddChildView:"
    void willRemoveChildView(UXView* view);                                          // "willRemoveChildView:"
    void viewScrollingEnded();                                                       // "viewScrollingEnded"
    void screenScaleDidChange();                                                     // "screenScaleDidChange"
    // "canvasDidBeginFreeTransform": the sub-canvas hears it too (the textbook's canvas controller ends its
    // editing; the engine's has no free transform).
    void canvasDidBeginFreeTransform();
    void flashScrollIndicators();          // "flashScrollIndicators": the delayed flash

    OBObject* containerInfo() const { return nullptr; }  // "containerInfo"
    bool canSelectChildRep(OBObject*) const { return false; }
    void selectChildRep(OBObject*) {}

    static Ref<OBObject> initWithLayout_canvas(OBObject* self, OBSel selector, OBObject* layout, OBObject* canvas);
    static void obRegister(OBRegistry&);

private:
    HXWScrollableCanvasControlRep() = default;
    void makeController();
    void cancelFlash();
    void impl_updateFromLayout();
    void impl_willBeRemoved();

    Ref<HXWScrollableCanvasController> _controller;
};
