/*
 * Builds the wells that pull a guided pan towards a neighbouring column or page. The neighbour's
 * rect gives a narrow strip around its middle and a blend distance; from these comes an
 * HXGuidedPanRectWell whose weight and rating blocks leave the arithmetic to HXGuidedPanWeights.
 * The rating reads the shares stored on the well at the moment of the call, so they must be up to
 * date by release. The protocol registration lists the selectors an adopting class has to offer.
 */
#include "HXGuidedPanTarget.h"

#include "app/textbook/navigation/HXGuidedPanController.h"
#include "app/textbook/navigation/HXGuidedPanRectWell.h"
#include "app/textbook/navigation/HXGuidedPanWeights.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <algorithm>

namespace {

constexpr double kNeighbourStripHalfWidth = 50;   // unscaled points each side of a neighbour's middle
// Keeps the pull of a narrow neighbour reaching this far: a rect 200 wide blends over 300, one 500
// wide over 500.
constexpr double kNeighbourMinimumBlendDistance = 300;
constexpr double kNeighbourSmoothWeight = 0.1;

}  // namespace

void HXGuidedPanTarget::addNeighbourWell(std::vector<Ref<HXGuidedPanWell>>* wells, OBObject* neighbour, bool prev) {
    auto* target = dynamic_cast<HXGuidedPanTarget*>(neighbour);
    if (!target || !wells) return;
    const GFRect q = target->guidedPanTargetUnscaledRect();
    // The negative inset widens a zero-width rect at the middle: a column from x 280 to 480 gets a
    // strip from 330 to 430, over its full height.
    const GFRect strip = GFRectInset(GFRectMake(GFRectGetMidX(q), GFRectGetMinY(q), 0, q.size.height), -kNeighbourStripHalfWidth, 0);
    const double blend = std::max(q.size.width, kNeighbourMinimumBlendDistance);
    if (Ref<HXGuidedPanWell> well = p_wellForTarget_wellRect_blendDistance_prev(target, strip, blend, prev)) wells->push_back(well);
}

Ref<HXGuidedPanWell> HXGuidedPanTarget::p_wellForTarget_wellRect_blendDistance_prev(OBObject* neighbour, GFRect wellRect,
                                                                                    double blendDistance, bool prev) {
    auto* target = dynamic_cast<HXGuidedPanTarget*>(neighbour);
    if (!target) return nullptr;
    const GFRect rect = target->guidedPanTargetUnscaledRect();
    Ref<HXGuidedPanRectWell> well = HXGuidedPanRectWell::makeWithUnscaledRect_wellRect_target(rect, wellRect, target);
    well->setSmoothWeight(kNeighbourSmoothWeight);
    well->setAllowVerticalMovementInWell(false);
    well->setIdentifier(prev ? "prev" : "next");
    // The end of a previous column, the start of a next one.
    well->setFocalPoint({GFRectGetMidX(rect), prev ? GFRectGetMaxY(rect) : GFRectGetMinY(rect)});
    well->setWeightBlock([blendDistance](GFPoint distance, GFPoint) { return HXGuidedPanWeights::neighbourWeight(distance, blendDistance); });
    // The block is stored on the well itself, so a strong reference would form a cycle and keep
    // the well alive for good. A call after the well is gone makes no claim.
    Weak<HXGuidedPanRectWell> weak(well.get());
    well->setRatingBlock([weak, prev](GFPoint, GFPoint velocity) {
        Ref<HXGuidedPanRectWell> w = weak.lock();
        return w ? HXGuidedPanWeights::neighbourRating(w->currentBlendedWeight(), w->previousBlendedWeight(), velocity, prev)
                 : int32_t(HXGuidedPanWeights::kNoClaim);
    });
    return well;
}

void HXGuidedPanTarget::obRegisterProtocol(OBRegistry& r) {
    r.protocol("HXGuidedPanTarget")
        .required<GFRect()>("guidedPanTargetUnscaledRect")
        .required<GFRect()>("guidedPanTargetUnscaledPageRect")
        .required<double(HXGuidedPanController*)>("viewScaleWithController:")
        .required<int32_t()>("guidedPanTargetKind")
        .required<Ref<HXGuidedPanTarget>(RVDContentLocation*, HXGuidedPanController*)>(
            "guidedPanTargetUpdatedTargetForLocation:withController:")
        .required<void(std::vector<Ref<HXGuidedPanWell>>*, HXGuidedPanController*)>("guidedPanTargetAddWellsToArray:withController:")
        .required<bool()>("guidedPanTargetIsTargeted")
        .required<int64_t(HXGuidedPanController*)>("guidedPanRelativePageIndexWithController:");
}
