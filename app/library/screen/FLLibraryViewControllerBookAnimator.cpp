/*
 * Answers a cover animation's questions about one book by passing them to the books view on top of
 * the library screen at that moment. That view is looked up afresh on each call, so after a swap
 * the new view answers. Prepare and finalize form a pair around the animation: the first empties
 * the book's spot, the second gives it back.
 */
#include "app/library/screen/FLLibraryViewControllerBookAnimator.h"

#include "app/library/booksviews/FLLibraryBooksViewController.h"
#include "app/library/screen/FLLibraryViewController.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/ui/UXImage.h"

OB_REGISTERS(FLLibraryViewControllerBookAnimator);

Ref<FLLibraryViewControllerBookAnimator> FLLibraryViewControllerBookAnimator::initWithLibraryAsset_controller(FLLibraryAsset* asset,
                                                                                                           FLLibraryViewController* screen) {
    Ref<FLLibraryViewControllerBookAnimator> a = adopt(new FLLibraryViewControllerBookAnimator());
    a->_libraryAsset = Ref(asset);
    a->_libraryViewController = Ref(screen);
    return a;
}

FLLibraryBooksViewController* FLLibraryViewControllerBookAnimator::topViewController() const {
    return _libraryViewController ? _libraryViewController->topViewController() : nullptr;
}

Ref<UXImage> FLLibraryViewControllerBookAnimator::coverAnimationSourceImage() {
    FLLibraryBooksViewController* books = topViewController();
    return books ? books->coverImageForObject(_libraryAsset.get()) : nullptr;
}

GFRect FLLibraryViewControllerBookAnimator::coverAnimationSourceFrame() {
    FLLibraryBooksViewController* books = topViewController();
    // With no books view the frame is GFRectZero, as the image above is null, so the call still
    // returns a value.
    return books ? books->coverRectForObject(_libraryAsset.get()) : GFRectZero;
}

void FLLibraryViewControllerBookAnimator::layoutScreenNow() {
    // The loaded check comes before view() is asked for, so a screen without a view yet is left as
    // it is.
    if (_libraryViewController && _libraryViewController->isViewLoaded()) _libraryViewController->view()->layoutIfNeeded();
}

void FLLibraryViewControllerBookAnimator::coverAnimationSourcePrepare() {
    if (FLLibraryBooksViewController* books = topViewController()) books->setEmptySpot_forObject(true, _libraryAsset.get());
    layoutScreenNow();
}

void FLLibraryViewControllerBookAnimator::coverAnimationSourceFinalize() {
    if (FLLibraryBooksViewController* books = topViewController()) {
        books->setEmptySpot_forObject(false, _libraryAsset.get());
        // The empty mark is lifted before the spot is reset, and layout runs last so that it takes
        // in both changes.
        books->resetSpotForObject(_libraryAsset.get());
    }
    layoutScreenNow();
}

void FLLibraryViewControllerBookAnimator::obRegister(OBRegistry& r) {
    using C = FLLibraryViewControllerBookAnimator;
    // The runtime knows the methods by these strings, and the compiler doesn't check their
    // spelling.
    r.def<C, OBObject>("FLLibraryViewControllerBookAnimator")
        .exposed("coverAnimationSourceUseLargeCover", &C::coverAnimationSourceUseLargeCover)
        .exposed("coverAnimationSourceImage", &C::coverAnimationSourceImage)
        .exposed("coverAnimationSourceFrame", &C::coverAnimationSourceFrame)
        .exposed("coverAnimationSourcePrepare", &C::coverAnimationSourcePrepare)
        .exposed("coverAnimationSourceFinalize", &C::coverAnimationSourceFinalize);
}
