/*
 * Routes the navigation controller's operations through the object runtime instead of C++ virtual
 * calls. A public method sends its selector, the runtime finds the implementation registered for
 * the receiver's class, and the do-nothing defaults run when a subclass registers none of its own.
 * The registration at the end ties selectors to those implementations, so the selector text,
 * argument order and types must agree in both places.
 */
#include "app/reader/shell/navigation/FLPageNavigationViewController.h"

#include "app/mediacore/imaging/UXView+VXAdditions.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXView.h"

OB_REGISTERS(FLPageNavigationViewController);

// Defined here, not in the delegate's header, because that header only forward-declares the
// controller and cannot see NotFound.
int64_t FLPageNavigationDelegate::pageNavigationCurrentReadAloudPageOffset(FLPageNavigationViewController*) {
    return FLPageNavigationViewController::NotFound;
}

// The range is tested before the cast, which would otherwise cut off high bits. An offset of 12
// stays 12, while 2147483648 and NotFound both read as 2147483647; an offset below the 32-bit
// minimum also gives the maximum, not the minimum.
int32_t FLPageNavigationViewController::pageOffset32() const noexcept {
    return _pageOffset > std::numeric_limits<int32_t>::max() || _pageOffset < std::numeric_limits<int32_t>::min()
               ? std::numeric_limits<int32_t>::max()
               : int32_t(_pageOffset);
}

// Stores nothing itself: the count changes only when the receiver's implementation reaches the
// base one.
void FLPageNavigationViewController::setPageCount(int64_t count) { obSend<void>(this, OB_SEL("setPageCount:"), count); }

OBArray FLPageNavigationViewController::viewControllers() { return obSend<OBArray>(this, OB_SEL("viewControllers")); }

void FLPageNavigationViewController::setViewControllers_direction_animated_completion(
    const std::vector<Ref<UXViewController>>& controllers, int64_t direction, bool animated, const Completion& completion) {
    obSend<void>(this, OB_SEL("setViewControllers:direction:animated:completion:"), controllers, direction, animated, completion);
}

OBRange FLPageNavigationViewController::visiblePages() { return obSend<OBRange>(this, OB_SEL("visiblePages")); }
UXView* FLPageNavigationViewController::contentView() { return obSend<UXView*>(this, OB_SEL("contentView")); }
void FLPageNavigationViewController::turnToPageNumber_animated(int64_t pageNumber, bool animated) {
    obSend<void>(this, OB_SEL("turnToPageNumber:animated:"), pageNumber, animated);
}
bool FLPageNavigationViewController::isZoomedOut() { return obSend<bool>(this, OB_SEL("isZoomedOut")); }
Ref<UXImage> FLPageNavigationViewController::contentViewImage() { return obSend<Ref<UXImage>>(this, OB_SEL("contentViewImage")); }

Ref<UXImage> FLPageNavigationViewController::impl_contentViewImage() {
    // Asks through the dispatched accessor, so a subclass that registers its own content view gets
    // a snapshot of it without replacing this method. Calling impl_contentView here would yield
    // null each time.
    UXView* view = contentView();
    return view ? snapshot(view) : nullptr;
}

void FLPageNavigationViewController::obRegister(OBRegistry& r) {
    using C = FLPageNavigationViewController;
    // The runtime's pageOffset getter is the 32-bit one, though the setter takes 64 bits and C++
    // callers of pageOffset() see the full value.
    r.def<C, FLViewController>("FLPageNavigationViewController")
        .property("delegate", &C::delegate, &C::setDelegate)
        .property("dataSource", &C::dataSource, &C::setDataSource)
        .exposed("pageCount", &C::pageCount)
        .dispatched("setPageCount:", &C::impl_setPageCount)
        .exposed("pageOffset", &C::pageOffset32)
        .exposed("setPageOffset:", &C::setPageOffset)
        .dispatched("viewControllers", &C::impl_viewControllers)
        .dispatched("setViewControllers:direction:animated:completion:", &C::impl_setViewControllers)
        .dispatched("visiblePages", &C::impl_visiblePages)
        .dispatched("contentView", &C::impl_contentView)
        .dispatched("turnToPageNumber:animated:", &C::impl_turnToPageNumber)
        .dispatched("isZoomedOut", &C::impl_isZoomedOut)
        .dispatched("contentViewImage", &C::impl_contentViewImage);
    // Mirrors the C++ delegate class: its one pure virtual is required here, and the methods with
    // default bodies are optional. A change to one list needs the same change in the other.
    r.protocol("FLPageNavigationDelegate")
        .inherits("UXPageViewControllerDelegate")
        .required<UXViewController*(int64_t)>("contentViewControllerForPageNumber:")
        .optional<UXViewController*(int64_t)>("existingContentViewControllerForPageNumber:")
        .optional<void(int64_t)>("pageNavigationDidRemoveContentForPageNumber:")
        .optional<void(UXViewController*)>("pageNavigationDidRemoveContentViewController:")
        .optional<void(UXViewController*)>("pageNavigationContentViewWillAppear:")
        .optional<void(FLPageNavigationViewController*)>("pageNavigationDidBeginInteracting:")
        .optional<void(FLPageNavigationViewController*)>("pageNavigationDidEndInteracting:")
        .optional<void(FLPageNavigationViewController*)>("pageNavigationDidChangeLocation:")
        .optional<void(FLPageNavigationViewController*)>("pageNavigationToggleControls:")
        .optional<void(FLPageNavigationViewController*)>("pageNavigationToggleBookmark:")
        .optional<int64_t(FLPageNavigationViewController*)>("pageNavigationCurrentReadAloudPageOffset:");
}
