#pragma once
// The rep of a zoomable-canvas control: it owns the zoomable canvas, which draws
// into bare layers from the moment the rep is made, follows the control's
// unscaled frame and the page canvas's scale, and moves into its scroll view
// when the page canvas asks the rep for its child views. The widget hosting the
// control becomes the zoomable canvas's delegate when it hears of the rep.

#include "app/textbook/widgets/canvas/HXWControlRep.h"

class HXWZoomableCanvasController;
class UXLayer;
class UXView;
class UXViewController;

class HXWZoomableCanvasControlRep : public HXWControlRep {
public:
    HXWZoomableCanvasController* zoomableCanvasController() const noexcept { return _controller.get(); }  // "zoomableCanvasController"

    void addChildViewsToArray(std::vector<Ref<UXView>>* views);                      // "addChildViewsToArray:": the scroll view
    void addAlternateLayersForChildViewsToArray(std::vector<Ref<UXLayer>>* layers);  // the clipping layer of layer mode
    UXViewController* viewControllerForView(UXView* view) const;                     // "viewControllerForView:"
    void didAddChildView(UXView* view);                                              // "didAddChildView:"
    void willRemoveChildView(UXView* view);                                          // "willRemoveChildView:"
    void screenScaleDidChange();                                                     // "screenScaleDidChange"

    OBObject* containerInfo() const { return nullptr; }  // "containerInfo"
    bool canSelectChildRep(OBObject*) const { return false; }
    void selectChildRep(OBObject*) {}

    static Ref<OBObject> initWithLayout_canvas(OBObject* self, OBSel selector, OBObject* layout, OBObject* canvas);
    static void obRegister(OBRegistry&);

private:
    HXWZoomableCanvasControlRep() = default;
    GFRect unscaledFrame() const;
    void makeController();
    void impl_updateFromLayout();
    void impl_willBeRemoved();

    Ref<HXWZoomableCanvasController> _controller;
};
