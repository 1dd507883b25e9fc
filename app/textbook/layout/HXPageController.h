#pragma once
// What page and body layouts ask of the controller that paginates their
// content node: its hints and neighbouring pages' columns and numbering, and the
// inflation of a body from its page's hint. The paginated page controller
// answers it; the flow page controller will too.

#include "platform/core/OBRange.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>

class HXBodyLayout;
class HXModelContentNode;
class HXModelPageInfo;
class HXPageHint;
class HXPageLayout;
class HXPresentationType;
class OBObject;
class RVDHint;
class RVWPLayoutTarget;
class RVWPOffscreenColumn;
class RVWPTopicNumberHints;

class HXPageController {
public:
    virtual ~HXPageController() = default;

    virtual HXModelContentNode* contentNode() = 0;
    virtual HXPresentationType* presentationType() = 0;
    virtual uint64_t pageCount() = 0;
    virtual HXModelPageInfo* pageInfoForRelativePageIndex(uint64_t index) = 0;
    virtual GFPoint pageOriginForRelativePageIndex_pageFrame(uint64_t index, GFRect pageFrame) = 0;
    virtual bool needsAnnotationSourceForLayout(OBObject* layout) = 0;
    virtual bool allowsDescendersToClip() = 0;

    // Services to layouts.
    virtual HXPageHint* i_pageHintForPageIndex(uint64_t index) = 0;
    virtual void i_setPageHintSize_forRelativePageIndex(GFSize size, uint64_t index) = 0;
    virtual void i_trimPageAtIndex_toCharIndex_inTarget_removeAutoNumberFootnoteCount(uint64_t pageIndex,
                                                                                      uint64_t charIndex,
                                                                                      RVWPLayoutTarget* target,
                                                                                      uint64_t footnoteCount) = 0;
    virtual RVWPOffscreenColumn* i_columnPriorToPageIndex(uint64_t index) = 0;
    virtual RVWPOffscreenColumn* i_columnAfterPageIndex(uint64_t index) = 0;
    virtual RVDHint* i_firstChildHintAfterPageIndex(uint64_t index) = 0;
    virtual RVWPTopicNumberHints* i_topicHintsPriorToPageIndex(uint64_t index) = 0;
    virtual RVWPTopicNumberHints* i_topicHintsAfterPageIndex(uint64_t index) = 0;
    virtual void i_inflateColumnsInBodyLayout(HXBodyLayout* bodyLayout) = 0;
    virtual void i_registerPageLayout(HXPageLayout* pageLayout) = 0;
    virtual void i_unregisterPageLayout(HXPageLayout* pageLayout) = 0;
    virtual GFRect i_rectForSectionLayout() = 0;
};
