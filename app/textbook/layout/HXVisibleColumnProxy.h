#pragma once
// The last column of a laid-out page as the text engine sees it from the next
// page: every answer reads the page's hint afresh through the page controller,
// so the proxy follows hint updates; trimming goes to the controller.

#include "app/textbook/layout/HXPageController.h"

#include "platform/core/OBObject.h"
#include "platform/frameworks/rvreading/textlayout/RVWPOffscreenColumn.h"

#include <cstdint>

class OBRegistry;
class RVWPTargetHint;

class HXVisibleColumnProxy : public OBObject, public RVWPOffscreenColumn {
public:
    // "initWithPageIndex:pageController:": the controller is retained.
    static Ref<HXVisibleColumnProxy> makeWithPageIndex_pageController(uint64_t pageIndex, OBObject* pageController);

    uint64_t pageIndex() const noexcept { return _pageIndex; }

    uint64_t startCharIndex() override;
    OBRange range() override;
    uint64_t startAnchoredCharIndex() override;
    OBRange anchoredRange() override;
    uint64_t nextWidowPullsDownFromCharIndex() override;
    void trimToCharIndex_inTarget_removeAutoNumberFootnoteCount(uint64_t index, RVWPLayoutTarget* target,
                                                                uint64_t footnoteCount) override;

    static void obRegister(OBRegistry&);

private:
    HXVisibleColumnProxy(uint64_t pageIndex, OBObject* pageController);
    RVWPTargetHint* targetFirstHint(bool report);
    RVWPTargetHint* targetLastHint(bool report);

    uint64_t _pageIndex;
    Ref<OBObject> _retainedController;
    HXPageController* _controller;  // the retained object's protocol
};
