/*
 * Makes a text column a place the guided pan can settle on. It supplies the padded column rect,
 * the scale that fits its width, and the wells that weigh the column and its neighbours against
 * the free pan. The controller collects these wells at pan start and blends them in the order they
 * were added. Without both a layout and a column the rect is zero and no wells are added.
 */
#include "HXGuidedPanColumnTarget.h"

#include "app/textbook/navigation/RVDAbstractLayout+HXNavigable.h"

#include "app/textbook/layout/HXPageLayout.h"
#include "app/textbook/layout/RVDLayout+HXAdditions.h"
#include "app/textbook/navigation/HXGuidedPanController.h"
#include "app/textbook/navigation/HXGuidedPanRectWell.h"
#include "app/textbook/navigation/HXGuidedPanWeights.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/layout/RVDLayout.h"
#include "platform/frameworks/rvreading/textlayout/RVWPColumn.h"
#include "platform/frameworks/rvreading/textlayout/RVWPLayoutTarget.h"

OB_REGISTERS(HXGuidedPanColumnTarget);

// Defined here because the header only forward declares the types its Ref members point to.
HXGuidedPanColumnTarget::HXGuidedPanColumnTarget() = default;
HXGuidedPanColumnTarget::~HXGuidedPanColumnTarget() = default;

Ref<HXGuidedPanColumnTarget> HXGuidedPanColumnTarget::makeWithLayout_column(RVDLayout* layout, RVWPColumn* column) {
    Ref<HXGuidedPanColumnTarget> target = make();
    target->initWithLayout_column(layout, column);
    return target->guidedPanTargetIsTargeted() ? target : nullptr;
}

void HXGuidedPanColumnTarget::initWithLayout_column(OBObject* layout, OBObject* column) {
    auto* l = dynamic_cast<RVDLayout*>(layout);
    auto* c = dynamic_cast<RVWPColumn*>(column);
    // All or nothing: one unsuitable argument leaves both fields alone, so a new target is either
    // complete or not targeted.
    if (!l || !dynamic_cast<RVWPLayoutTarget*>(l) || !c) return;
    _layout = Ref<RVDLayout>(l);
    _column = Ref<RVWPColumn>(c);
}

GFRect HXGuidedPanColumnTarget::guidedPanTargetUnscaledRect() {
    if (!_layout || !_column) return GFRectZero;
    // Negative insets grow the rect: a 300 by 600 column becomes 330 by 630.
    return GFRectInset(_layout->rectInRoot(_column->typographicBounds()), -kMargin, -kMargin);
}

GFRect HXGuidedPanColumnTarget::guidedPanTargetUnscaledPageRect() {
    HXPageLayout* page = _layout ? hxPageLayoutOfLayout(_layout.get()) : nullptr;
    // Given a zero rect, the controller's page fit falls back to the canvas's minimum pinch scale.
    return page ? page->frameInRoot() : GFRectZero;
}

double HXGuidedPanColumnTarget::viewScaleWithController(HXGuidedPanController* controller) {
    return controller ? controller->viewScaleForUnscaledRect_forPage(guidedPanTargetUnscaledRect(), false) : 1;
}

// The column itself (a strip down its middle, the picture free to slide along it), then its neighbours.
void HXGuidedPanColumnTarget::guidedPanTargetAddWellsToArray_withController(std::vector<Ref<HXGuidedPanWell>>* wells,
                                                                            HXGuidedPanController* controller) {
    if (!wells || !guidedPanTargetIsTargeted()) return;
    const GFRect r = guidedPanTargetUnscaledRect();
    const double scale = viewScaleWithController(controller);
    // Written negated so that NaN is refused along with zero and less; the scale is a divisor
    // below.
    if (!(scale > 0)) return;
    // Dividing by the scale keeps the strip 20 screen points wide: at scale 2 it is 10 unscaled
    // units.
    const GFRect strip = GFRectInset(GFRectMake(GFRectGetMidX(r), GFRectGetMinY(r), 0, r.size.height), -kStripHalfWidth / scale, 0);
    Ref<HXGuidedPanRectWell> well = HXGuidedPanRectWell::makeWithUnscaledRect_wellRect_target(r, strip, this);
    well->setAllowVerticalMovementInWell(true);
    well->setIdentifier("column");
    well->setSmoothWeight(kSmoothWeight);
    // The pan starts fully on the column and the controller's smoothing moves on from there: raw
    // weights of 0 give 0.8, then 0.64.
    well->setCurrentWeight(1);
    const double blend = kBlendDistance / scale;
    // The well stores the blocks made below, so a strong capture of the well would keep it alive
    // for good.
    Weak<HXGuidedPanRectWell> weakWell(well.get());
    Weak<HXGuidedPanController> weakController(controller);
    well->setWeightBlock([weakWell, weakController, blend](GFPoint distance, GFPoint movement) {
        Ref<HXGuidedPanRectWell> w = weakWell.lock();
        Ref<HXGuidedPanController> c = weakController.lock();
        if (!w || !c) return 0.0;
        return HXGuidedPanWeights::columnWeight(distance, w->unconsumedMovementWithMovement_controller(movement, c.get()), blend);
    });
    well->setRatingBlock([weakWell](GFPoint, GFPoint velocity) {
        Ref<HXGuidedPanRectWell> w = weakWell.lock();
        return w ? HXGuidedPanWeights::columnRating(w->currentBlendedWeight(), w->previousBlendedWeight(), velocity)
                 : int32_t(HXGuidedPanWeights::kNoClaim);
    });
    wells->push_back(well);
    RVDLayout* layout = _layout.get();
    // Added after the column, since an earlier well takes its share first.
    addNeighbourWell(wells, hxPreviousTargetFromLayout_column(layout, layout, _column.get()).get(), true);
    addNeighbourWell(wells, hxNextTargetFromLayout_column(layout, layout, _column.get()).get(), false);
}

int64_t HXGuidedPanColumnTarget::guidedPanRelativePageIndexWithController(HXGuidedPanController* controller) {
    return controller ? controller->relativePageIndexForLayout(_layout.get()) : int64_t(OBNotFound);
}

void HXGuidedPanColumnTarget::obRegister(OBRegistry& r) {
    using T = HXGuidedPanColumnTarget;
    auto b = r.def<T, OBObject>("HXGuidedPanColumnTarget");
    b.ivar("_layout", &T::_layout)
        .ivar("_column", &T::_column)
        .exposed("initWithLayout:column:", &T::initWithLayout_column)
        .property("layout", &T::layout)
        .property("column", &T::column);
    // The members common to guided pan targets are added to the same builder by the base class.
    HXGuidedPanTarget::registerMembers(b);
}
