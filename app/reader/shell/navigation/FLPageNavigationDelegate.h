#pragma once
// What a page navigation controller asks and tells the reader that owns it.
// It is also the delegate of the toolkit's page view controller beneath. Only
// `contentViewControllerForPageNumber:` is required; the others are sent only
// when answered.

#include "platform/ui/UXPageViewControllerDelegate.h"

#include <cstdint>

class FLPageNavigationViewController;
class UXViewController;

class FLPageNavigationDelegate : public UXPageViewControllerDelegate {
public:
    // "contentViewControllerForPageNumber:" (one-based) → the page's content controller, or none
    virtual UXViewController* contentViewControllerForPageNumber(int64_t pageNumber) = 0;
    // "existingContentViewControllerForPageNumber:" → one already made, or none
    virtual UXViewController* existingContentViewControllerForPageNumber(int64_t) { return nullptr; }
    // "pageNavigationDidRemoveContentForPageNumber:"
    virtual void pageNavigationDidRemoveContentForPageNumber(int64_t) {}
    // "pageNavigationDidRemoveContentViewController:"
    virtual void pageNavigationDidRemoveContentViewController(UXViewController*) {}
    // "pageNavigationContentViewWillAppear:"
    virtual void pageNavigationContentViewWillAppear(UXViewController*) {}
    // "pageNavigationDidBeginInteracting:" as a finger drag of the pages starts
    virtual void pageNavigationDidBeginInteracting(FLPageNavigationViewController*) {}
    // "pageNavigationDidEndInteracting:" once the drag and its deceleration end
    virtual void pageNavigationDidEndInteracting(FLPageNavigationViewController*) {}
    // "pageNavigationDidChangeLocation:"
    virtual void pageNavigationDidChangeLocation(FLPageNavigationViewController*) {}
    // "pageNavigationToggleControls:"
    virtual void pageNavigationToggleControls(FLPageNavigationViewController*) {}
    // "pageNavigationToggleBookmark:"
    virtual void pageNavigationToggleBookmark(FLPageNavigationViewController*) {}
    // "pageNavigationCurrentReadAloudPageOffset:" → a page offset, or NotFound
    virtual int64_t pageNavigationCurrentReadAloudPageOffset(FLPageNavigationViewController*);
};
