#pragma once
// What a chapter page asks of the chapter browser: its frame and colours, the
// book's root, the orientations, the controller to present on, and what a tap,
// a link, a preview or a table entry on the page should do. All required.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>

class HXChapterViewController;
class HXDocumentRoot;
class HXModelLink;
class OBRegistry;
class UXColor;
class UXViewController;

class HXChapterViewControllerDelegate {
public:
    virtual ~HXChapterViewControllerDelegate() = default;
    // "chapterViewController:previewViewControllerForModelLink:"
    virtual Ref<UXViewController> chapterViewController_previewViewControllerForModelLink(HXChapterViewController* controller,
                                                                                       HXModelLink* link) = 0;
    // "documentRootForChapterViewController:"
    virtual HXDocumentRoot* documentRootForChapterViewController(HXChapterViewController* controller) = 0;
    // "chapterViewController:displayPageForModelLink:"
    virtual void chapterViewController_displayPageForModelLink(HXChapterViewController* controller, HXModelLink* link) = 0;
    // "supportedInterfaceOrientationsForChapterViewController:"
    virtual uint64_t supportedInterfaceOrientationsForChapterViewController(HXChapterViewController* controller) = 0;
    // "frameForChapterViewController:"
    virtual GFRect frameForChapterViewController(HXChapterViewController* controller) = 0;
    // "frameForChapterViewController:withSize:"
    virtual GFRect frameForChapterViewController_withSize(HXChapterViewController* controller, GFSize size) = 0;
    virtual bool paginatedTOCShowsStatusBar() = 0;                                              // "paginatedTOCShowsStatusBar"
    virtual void chapterViewControllerWasTapped(HXChapterViewController* controller) = 0;      // "chapterViewControllerWasTapped:"
    virtual Ref<UXColor> pageAreaBackgroundColor() = 0;                                         // "pageAreaBackgroundColor"
    // "chapterViewController:actionForHyperlink:inRep:gesture:"
    virtual Ref<OBObject> chapterViewController_actionForHyperlink_inRep_gesture(HXChapterViewController* controller,
                                                                                OBObject* hyperlink, OBObject* rep,
                                                                                OBObject* gesture) = 0;
    // "chapterViewController:followLink:"
    virtual void chapterViewController_followLink(HXChapterViewController* controller, HXModelLink* link) = 0;
    // "presentingViewControllerForChapterViewController:"
    virtual UXViewController* presentingViewControllerForChapterViewController(HXChapterViewController* controller) = 0;
};

void obRegisterHXChapterViewControllerDelegate(OBRegistry& r);
