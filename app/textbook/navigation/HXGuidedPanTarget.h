#pragma once
// What a guided pan is focused on: a column or a page. It names the rect to
// bring into view and the scale at which it counts as in focus, and adds the
// wells that lead to it and to its neighbours when a pan begins.

#include "platform/core/OBObject.h"
#include "platform/draw/geometry/GFGeometry.h"
#include "platform/frameworks/rvreading/canvas/RVDContentLocation.h"

#include <cstdint>
#include <vector>

class HXGuidedPanController;
class HXGuidedPanWell;
class OBRegistry;

class HXGuidedPanTarget : public OBObject {
public:
    enum Kind : int32_t { kPage = 0, kColumn = 1 };

    virtual GFRect guidedPanTargetUnscaledRect() = 0;
    virtual GFRect guidedPanTargetUnscaledPageRect() = 0;
    virtual double viewScaleWithController(HXGuidedPanController* controller) = 0;
    virtual int32_t guidedPanTargetKind() = 0;
    virtual Ref<HXGuidedPanTarget> guidedPanTargetUpdatedTargetForLocation_withController(RVDContentLocation* location,
                                                                                           HXGuidedPanController* controller) = 0;
    virtual void guidedPanTargetAddWellsToArray_withController(std::vector<Ref<HXGuidedPanWell>>* wells,
                                                               HXGuidedPanController* controller) = 0;
    virtual bool guidedPanTargetIsTargeted() = 0;
    virtual int64_t guidedPanRelativePageIndexWithController(HXGuidedPanController* controller) = 0;

    // "p_wellForTarget:wellRect:blendDistance:prev:": the well leading to a neighbour, which lands at the end of a
    // previous column and the start of a next one.
    Ref<HXGuidedPanWell> p_wellForTarget_wellRect_blendDistance_prev(OBObject* target, GFRect wellRect, double blendDistance,
                                                                      bool prev);

    // The protocol "HXGuidedPanTarget", and its members on a class adopting it.
    static void obRegisterProtocol(OBRegistry& r);
    template <class Builder>
    static void registerMembers(Builder& b);

protected:
    HXGuidedPanTarget() = default;
    // A neighbour from the layout tree's navigation (none, or not a target, adds no well).
    void addNeighbourWell(std::vector<Ref<HXGuidedPanWell>>* wells, OBObject* neighbour, bool prev);
};

template <class Builder>
void HXGuidedPanTarget::registerMembers(Builder& b) {
    using T = HXGuidedPanTarget;
    b.adopts("HXGuidedPanTarget")
        .exposed("guidedPanTargetUnscaledRect", &T::guidedPanTargetUnscaledRect)
        .exposed("guidedPanTargetUnscaledPageRect", &T::guidedPanTargetUnscaledPageRect)
        .exposed("viewScaleWithController:", &T::viewScaleWithController)
        .exposed("guidedPanTargetKind", &T::guidedPanTargetKind)
        .exposed("guidedPanTargetUpdatedTargetForLocation:withController:", &T::guidedPanTargetUpdatedTargetForLocation_withController)
        .exposed("guidedPanTargetAddWellsToArray:withController:", &T::guidedPanTargetAddWellsToArray_withController)
        .exposed("guidedPanTargetIsTargeted", &T::guidedPanTargetIsTargeted)
        .exposed("guidedPanRelativePageIndexWithController:", &T::guidedPanRelativePageIndexWithController)
        .exposed("p_wellForTarget:wellRect:blendDistance:prev:", &T::p_wellForTarget_wellRect_blendDistance_prev);
}
