/*
 * Ties a canvas point to a chunk of body text and an offset below that chunk's top. The
 * constructor turns the point into page coordinates and records the pair; deltaFromOriginalOffset
 * later rebuilds a canvas y from it using the current chunk tops, so the result is the drift.
 */
#include "HXFlowLayoutAnchor.h"

#include "HXFlowPageController.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(HXFlowLayoutAnchor);

HXFlowLayoutAnchor::HXFlowLayoutAnchor(HXFlowPageController* controller, GFPoint absoluteOffset)
    : _pageController(controller), _originalAbsoluteOffset(absoluteOffset) {
    if (!controller) return;
    const GFPoint origin = controller->i_rectForSectionLayout().origin;
    const GFPoint inPage{absoluteOffset.x - origin.x, absoluteOffset.y - origin.y};
    _bodyIndex = controller->bodyIndexClosestToPoint(inPage);
    // Negative when the point lies above the first chunk: with the body 40 down the page, a point
    // at page y 0 gives -40.
    _offsetFromBodyTop = inPage.y - controller->bodyTopAtIndex(_bodyIndex);
}

Ref<HXFlowLayoutAnchor> HXFlowLayoutAnchor::makeWithPageController_absoluteOffset(HXFlowPageController* controller,
                                                                                  GFPoint absoluteOffset) {
    Ref<HXFlowLayoutAnchor> anchor = adopt(new HXFlowLayoutAnchor(controller, absoluteOffset));
    // Nothing has moved yet, so rebuilding the point must return the y it came from.
    if (anchor->deltaFromOriginalOffset().y != 0)
        OB_REPORT("-[HXFlowLayoutAnchor initWithPageController:absoluteOffset:]", "offset shouldn't have changed already");
    return anchor;
}

GFPoint HXFlowLayoutAnchor::deltaFromOriginalOffset() {
    if (!_pageController) return {};
    const GFPoint origin = _pageController->i_rectForSectionLayout().origin;
    const double y = origin.y + _pageController->bodyTopAtIndex(_bodyIndex) + _offsetFromBodyTop;
    return {origin.x - _originalAbsoluteOffset.x, y - _originalAbsoluteOffset.y};
}

void HXFlowLayoutAnchor::obRegister(OBRegistry& r) {
    using C = HXFlowLayoutAnchor;
    r.def<C, OBObject>("HXFlowLayoutAnchor")
        .exposed("bodyIndex", &C::bodyIndex)
        .exposed("offsetFromBodyTop", &C::offsetFromBodyTop)
        .exposed("deltaFromOriginalOffset", &C::deltaFromOriginalOffset);
}
