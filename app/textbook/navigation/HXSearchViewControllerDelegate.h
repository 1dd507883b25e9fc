#pragma once

#include "platform/core/OBObject.h"

#include <cstdint>
#include <functional>

class HXModelNavigableAnchor;
class UXViewController;

// The book view controller, for the search screen: moves to a hit or a page, closes the search, and gives previews.
// It is also the screen's book navigator ("HXBookNavigation"), asked by name around a jump.
class HXSearchViewControllerDelegate {
public:
    virtual ~HXSearchViewControllerDelegate() = default;
    virtual void navigateToSearchResult(HXModelNavigableAnchor* anchor) = 0;                  // "navigateToSearchResult:"
    virtual void navigateToAbsolutePageIndex(uint64_t index) = 0;                             // "navigateToAbsolutePageIndex:"
    virtual void searchFinished_completion(bool animated, std::function<void()> completion) = 0;  // "searchFinished:completion:"
    // "previewViewControllerForSearchController:absolutePageIndex:"
    virtual Ref<UXViewController> previewViewControllerForSearchController_absolutePageIndex(OBObject* search, uint64_t index) = 0;
    // "previewViewControllerForSearchController:storageAnchor:"
    virtual Ref<UXViewController> previewViewControllerForSearchController_storageAnchor(OBObject* search,
                                                                                       HXModelNavigableAnchor* anchor) = 0;
};
