#pragma once
// The rep of a paged-canvas control: it owns the paged canvas, which draws into
// bare layers from the moment the rep is made, follows the control's frame and
// the page canvas's scale, and moves into views when the page canvas asks the
// rep for its child views. The widget hosting the control becomes the paged
// canvas's delegate when it hears of the rep. No child reps of its own.

#include "app/textbook/widgets/canvas/HXWControlRep.h"

class HXWPagedCanvasController;
class UXLayer;
class UXView;
class UXViewController;

class HXWPagedCanvasControlRep : public HXWControlRep {
public:
    HXWPagedCanvasController* pagedCanvasController() const noexcept { return _controller.get(); }  // "pagedCanvasController"

    // The page canvas's view hosting: the wrapper view, the layer shown until it is there, its view controller.
    void addChildViewsToArray(std::vector<Ref<UXView>>* views);                 // "addChildViewsToArray:"
    void addAlternateLayersForChildViewsToArray(std::vector<Ref<UXLayer>>* layers);  // "addAlternateLayersForChildViewsToArray:"
    UXViewController* viewControllerForView(UXView* view) const;                // "viewControllerForView:"
    void didAddChildView(UXView* view);                                         // "didAddChildView:"
    void willRemoveChildView(UXView* view);                                     // "willRemoveChildView:"
    void screenScaleDidChange();                                                // "screenScaleDidChange"
    void viewScrollingEnded();                                                  // "viewScrollingEnded": the page canvas redraws its reps

    OBObject* containerInfo() const { return nullptr; }  // "containerInfo"
    bool canSelectChildRep(OBObject*) const { return false; }
    void selectChildRep(OBObject*) {}

    static Ref<OBObject> initWithLayout_canvas(OBObject* self, OBSel selector, OBObject* layout, OBObject* canvas);
    static void obRegister(OBRegistry&);

private:
    HXWPagedCanvasControlRep() = default;
    void makeController();
    void impl_updateFromLayout();
    void impl_willBeRemoved();

    Ref<HXWPagedCanvasController> _controller;
};
