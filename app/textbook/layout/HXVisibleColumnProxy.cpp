/*
 * Stands in for a page's text column by translating each question into a lookup of that page's
 * hint. The controller supplies the page hint, whose first and last target hints mark the two ends
 * of the text. Start positions come from the first, the widow answer from the last, and ranges
 * from both. A missing controller or hint gives OBNotFound or OBInvalidRange, which callers must
 * be ready for.
 */
#include "HXVisibleColumnProxy.h"

#include "HXPageHint.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(HXVisibleColumnProxy);

// The object is retained as given, and the second pointer is the same object seen as a page
// controller. If the cast fails that pointer is null: lookups find nothing and trimming does
// nothing.
HXVisibleColumnProxy::HXVisibleColumnProxy(uint64_t pageIndex, OBObject* pageController)
    : _pageIndex(pageIndex), _retainedController(pageController),
      _controller(dynamic_cast<HXPageController*>(pageController)) {}

Ref<HXVisibleColumnProxy> HXVisibleColumnProxy::makeWithPageIndex_pageController(uint64_t pageIndex,
                                                                                OBObject* pageController) {
    return adopt(new HXVisibleColumnProxy(pageIndex, pageController));
}

// The report text names anchoredRange, so only that method passes true; the other callers treat a
// missing hint as an ordinary answer.
RVWPTargetHint* HXVisibleColumnProxy::targetFirstHint(bool report) {
    HXPageHint* hint = _controller ? _controller->i_pageHintForPageIndex(_pageIndex) : nullptr;
    RVWPTargetHint* first = hint ? hint->firstHint() : nullptr;
    if (!first && report)
        OB_REPORT("-[HXVisibleColumnProxy anchoredRange]", "invalid nil value for '%s'", "self.p_targetFirstHint");
    return first;
}

RVWPTargetHint* HXVisibleColumnProxy::targetLastHint(bool report) {
    HXPageHint* hint = _controller ? _controller->i_pageHintForPageIndex(_pageIndex) : nullptr;
    RVWPTargetHint* last = hint ? hint->lastHint() : nullptr;
    if (!last && report)
        OB_REPORT("-[HXVisibleColumnProxy anchoredRange]", "invalid nil value for '%s'", "self.p_targetLastHint");
    return last;
}

uint64_t HXVisibleColumnProxy::startCharIndex() {
    RVWPTargetHint* first = targetFirstHint(false);
    return first ? first->range().location : OBNotFound;
}

OBRange HXVisibleColumnProxy::range() {
    RVWPTargetHint* first = targetFirstHint(false);
    RVWPTargetHint* last = targetLastHint(false);
    // The union spans any gap between the two hints: 100 to 120 and 180 to 220 give location 100,
    // length 120.
    return first && last ? OBUnionRange(first->range(), last->range()) : OBInvalidRange;
}

uint64_t HXVisibleColumnProxy::startAnchoredCharIndex() {
    RVWPTargetHint* first = targetFirstHint(false);
    return first ? first->anchoredRange().location : OBNotFound;
}

OBRange HXVisibleColumnProxy::anchoredRange() {
    // Both ends are looked up before either is tested, so a page lacking both makes two reports.
    RVWPTargetHint* first = targetFirstHint(true);
    RVWPTargetHint* last = targetLastHint(true);
    return first && last ? OBUnionRange(first->anchoredRange(), last->anchoredRange()) : OBInvalidRange;
}

uint64_t HXVisibleColumnProxy::nextWidowPullsDownFromCharIndex() {
    RVWPTargetHint* last = targetLastHint(false);
    return last ? last->nextWidowPullsDownFromCharIndex() : OBNotFound;
}

void HXVisibleColumnProxy::trimToCharIndex_inTarget_removeAutoNumberFootnoteCount(uint64_t index,
                                                                                  RVWPLayoutTarget* target,
                                                                                  uint64_t footnoteCount) {
    // The page index goes along because the controller, not this proxy, owns the hints to be
    // trimmed.
    if (_controller)
        _controller->i_trimPageAtIndex_toCharIndex_inTarget_removeAutoNumberFootnoteCount(_pageIndex, index, target,
                                                                                          footnoteCount);
}

void HXVisibleColumnProxy::obRegister(OBRegistry& r) {
    r.def<HXVisibleColumnProxy, OBObject>("HXVisibleColumnProxy")
        .adopts("RVWPOffscreenColumn")
        .exposed("startCharIndex", &HXVisibleColumnProxy::startCharIndex)
        .exposed("range", &HXVisibleColumnProxy::range)
        .exposed("startAnchoredCharIndex", &HXVisibleColumnProxy::startAnchoredCharIndex)
        .exposed("anchoredRange", &HXVisibleColumnProxy::anchoredRange)
        .exposed("nextWidowPullsDownFromCharIndex", &HXVisibleColumnProxy::nextWidowPullsDownFromCharIndex);
}
