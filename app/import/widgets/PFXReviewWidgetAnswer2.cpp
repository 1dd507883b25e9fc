/*
 * Registers the common answer type and works out on which side of its target an answer lies. The
 * side is computed on request from the stored target region and geometry, so it follows later
 * changes to either.
 */
#include "app/import/widgets/PFXReviewWidgetAnswer2.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/infos/RVDBezierPath.h"

#include <cmath>

OB_REGISTERS(PFXReviewWidgetAnswer2);

PFXReviewWidgetAnswer2::~PFXReviewWidgetAnswer2() = default;

void PFXReviewWidgetAnswer2::setTargetRegion(Ref<RVDBezierPath> region) { _targetRegion = std::move(region); }

// Compares the two centres, with y growing downwards. An answer centred at (10, 50) with its
// target at (100, 60) has dx = -90 and dy = -10, which gives 4. Exact diagonals and coinciding
// centres fail the strict tests and end as 1.
int32_t PFXReviewWidgetAnswer2::placementHint() const {
    if (!_targetRegion || !_answerGeometry) return 0;
    const GFRect target = _targetRegion->bounds();
    const GFRect answer = _answerGeometry->frame();
    const double dx = (answer.origin.x + answer.size.width / 2) - (target.origin.x + target.size.width / 2);
    const double dy = (answer.origin.y + answer.size.height / 2) - (target.origin.y + target.size.height / 2);
    if (std::fabs(dy) < -dx) return 4;
    if (std::fabs(dy) < dx) return 2;
    if (dy > std::fabs(dx)) return 3;
    return 1;
}

void PFXReviewWidgetAnswer2::obRegister(OBRegistry& r) {
    r.def<PFXReviewWidgetAnswer2, OBObject>("PFXReviewWidgetAnswer2")
        .ivar("_answerWeight", &PFXReviewWidgetAnswer2::_answerWeight)
        .ivar("_targetRegion", &PFXReviewWidgetAnswer2::_targetRegion)
        .ivar("_answerGeometry", &PFXReviewWidgetAnswer2::_answerGeometry)
        .exposed("placementHint", &PFXReviewWidgetAnswer2::placementHint)
        .factory([] { return Ref<OBObject>(make()); });
}
