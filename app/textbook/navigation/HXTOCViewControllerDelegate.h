#pragma once
// What a table of contents asks of the book's top screen: page numbers of its
// entries, opening a page, the toolbar, the intro media and whether it may be
// shrouded. All optional: an operation not answered does nothing, answers
// none, or reads as NO.

#include "app/textbook/navigation/HXToolbarDelegate.h"

#include <cstdint>

class HXTOCViewController;
class UXViewController;

class HXTOCViewControllerDelegate : public HXToolbarDelegate {
public:
    static constexpr uint64_t notFound = 0x7FFFFFFFFFFFFFFF;

    virtual void tocIsReadyToPresent(HXTOCViewController*) {}                        // "tocIsReadyToPresent:"
    virtual uint64_t absolutePageIndexForTileEntry(OBObject*) { return notFound; }   // "absolutePageIndexForTileEntry:"
    // "maxAbsolutePageIndexForNodeAtTileEntry:"
    virtual uint64_t maxAbsolutePageIndexForNodeAtTileEntry(OBObject*) { return notFound; }
    virtual void showPageForModelLink_animated(OBObject*, bool) {}                   // "showPageForModelLink:animated:"
    // "didTransitionFromViewController:toTOCViewController:"
    virtual void didTransitionFromViewController_toTOCViewController(UXViewController*, HXTOCViewController*) {}
    virtual void TOCViewControllerDidShowIntroMedia(HXTOCViewController*) {}         // "TOCViewControllerDidShowIntroMedia:"
    virtual void TOCViewControllerDidShowChapter(HXTOCViewController*) {}            // "TOCViewControllerDidShowChapter:"
    virtual void TOCShowToolbarAnimated(bool) {}                                     // "TOCShowToolbarAnimated:"
    virtual void TOCHideToolbarAnimated(bool) {}                                     // "TOCHideToolbarAnimated:"
    virtual Ref<OBObject> currentPresentationType() { return nullptr; }              // "currentPresentationType"
    virtual void introMediaControllerMoviePlayerWillShowControls() {}
    virtual void introMediaControllerMoviePlayerWillHideControls() {}
    virtual bool tocViewControllerMayBeShrouded(HXTOCViewController*) { return false; }  // "tocViewControllerMayBeShrouded:"
    // "previewViewControllerForTOC:modelLink:"
    virtual Ref<UXViewController> previewViewControllerForTOC_modelLink(HXTOCViewController*, OBObject*) {
        return nullptr;
    }
    virtual void setupDVCForTOCController(HXTOCViewController*) {}                   // "setupDVCForTOCController:"
};
