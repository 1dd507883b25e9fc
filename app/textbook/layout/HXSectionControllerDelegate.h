#pragma once
// Who a section controller works for (the document view, the chapter view or a
// preview): the document root, layout and alert requests, and the way pages are
// shown (two-up, a one-page chapter on its own spread). The last two operations
// are optional: without an answer one page is shown at once and no extra pages
// need infos.

#include "platform/core/OBIndexSet.h"

#include <cstdint>

class HXDocumentRoot;
class HXModelContentNode;
class HXPresentationType;
class HXSectionController;
class OBObject;
class RVDLayoutController;

class HXSectionControllerDelegate {
public:
    virtual ~HXSectionControllerDelegate() = default;

    virtual HXDocumentRoot* documentRootForSectionController(HXSectionController* controller) = 0;
    virtual void sectionControllerNeedsLayout(HXSectionController* controller) = 0;
    virtual void sectionController_didLoadContentNode_presentationType(HXSectionController* controller,
                                                                       HXModelContentNode* node,
                                                                       HXPresentationType* type) = 0;
    virtual void sectionControllerInfosDidChange(HXSectionController* controller) = 0;
    virtual void showCorruptDocumentAlertForSectionController(HXSectionController* controller) = 0;
    virtual OBObject* flowLayoutObserverForSectionController(HXSectionController* controller) = 0;
    virtual bool isCompactWidthForSectionController(HXSectionController* controller) = 0;
    virtual bool isCompactHeightForSectionController(HXSectionController* controller) = 0;
    virtual bool isCompactFlowPresentationForSectionController(HXSectionController* controller) = 0;
    virtual bool displaySinglePageChapterSeparately(HXSectionController* controller) = 0;
    virtual bool isTwoUpForSectionController(HXSectionController* controller) = 0;
    virtual bool allowsDescendersToClipForSectionController(HXSectionController* controller) = 0;
    virtual bool shouldAllowFinishingPartionedAttachmentLayoutForSectionController(HXSectionController* controller) = 0;
    virtual bool shouldScaleFlowLayoutsForSectionController(HXSectionController* controller) = 0;
    virtual RVDLayoutController* layoutControllerForSectionController(HXSectionController* controller) = 0;

    // Optional: pages shown at once (0 counts as 1).
    virtual bool respondsToNumberOfPagesDisplayed() const { return false; }
    virtual uint64_t sectionControllerNumberOfPagesDisplayed(HXSectionController* controller) {
        (void)controller;
        return 1;
    }
    // Optional: unit-relative pages that need infos besides the range asked for.
    virtual bool respondsToAdditionalVisibleRelativePageIndexes() const { return false; }
    virtual Ref<OBIndexSet> additionalVisibleRelativePageIndexesForSectionController(HXSectionController* controller) {
        (void)controller;
        return nullptr;
    }
};
