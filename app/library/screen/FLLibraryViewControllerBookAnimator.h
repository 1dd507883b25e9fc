#pragma once
// The cover-animation source of one book on the library screen: where its cover sits in the grid or the
// list, its image, and the empty spot left while the cover flies. It keeps the screen while the animation
// holds it.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

class FLLibraryAsset;
class FLLibraryBooksViewController;
class FLLibraryViewController;
class UXImage;

class FLLibraryViewControllerBookAnimator : public OBObject {
public:
    static Ref<FLLibraryViewControllerBookAnimator> initWithLibraryAsset_controller(FLLibraryAsset* asset, FLLibraryViewController* screen);

    FLLibraryAsset* libraryAsset() const noexcept { return _libraryAsset.get(); }
    FLLibraryViewController* libraryViewController() const noexcept { return _libraryViewController.get(); }
    FLLibraryBooksViewController* topViewController() const;
    bool coverAnimationSourceUseLargeCover() const { return false; }
    Ref<UXImage> coverAnimationSourceImage();
    GFRect coverAnimationSourceFrame();
    // The cover's spot in the books view is emptied, then laid out at once.
    void coverAnimationSourcePrepare();
    // The spot comes back, then laid out at once.
    void coverAnimationSourceFinalize();

    static void obRegister(OBRegistry&);

private:
    FLLibraryViewControllerBookAnimator() = default;
    void layoutScreenNow();

    Ref<FLLibraryAsset> _libraryAsset;
    Ref<FLLibraryViewController> _libraryViewController;
};
