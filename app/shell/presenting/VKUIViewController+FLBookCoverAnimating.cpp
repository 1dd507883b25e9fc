/*
 * Lets a store page act as both host and source of a cover animation by finding the artwork view
 * inside its product lockup. The frame, image, prepare and finalize calls all go through that one
 * lookup and keep no state between them, so each copes by itself with a page that has no artwork.
 */
#include "app/shell/presenting/VKUIViewController+FLBookCoverAnimating.h"

#include "app/mediacore/imaging/UXView+VXAdditions.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storeui/scriptkit/VKUIViewController.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"

OB_REGISTERS_FN(flRegisterStorePageCoverAnimating);

namespace {

// The cast is unchecked; it holds because the methods using it are registered on this class alone.
VKUIViewController* pageOf(OBObject* self) { return static_cast<VKUIViewController*>(self); }

}  // namespace

UXImageView* fl_artworkImageView(VKUIViewController* page) {
    // The store kit's classes are found by name, as the page may be built without them.
    const OBClass* lockupClass = obClassNamed("VKUIProductLockupCollectionViewCell");
    const OBClass* imageClass = obClassNamed("VKUIImageView");
    // The loaded check comes before view() is asked for, so a mere lookup doesn't make the page
    // load its view.
    if (!page || !lockupClass || !imageClass || !page->isViewLoaded()) return nullptr;
    // Searching inside the lockup, not the whole page, keeps another image view on the page from
    // being taken for the cover.
    UXView* lockup = subviewOfClass(page->view(), lockupClass);
    return lockup ? dynamic_cast<UXImageView*>(subviewOfClass(lockup, imageClass)) : nullptr;
}

// A null target view means window coordinates: artwork at (16, 16) in a page placed 64 points down
// answers an origin of (16, 80).
GFRect fl_coverAnimationSourceFrame(VKUIViewController* page) {
    UXImageView* artwork = fl_artworkImageView(page);
    return artwork ? artwork->convertRect_toView(artwork->bounds(), nullptr) : GFRectZero;
}

Ref<UXImage> fl_coverAnimationSourceImage(VKUIViewController* page) {
    UXImageView* artwork = fl_artworkImageView(page);
    return artwork ? artwork->image() : nullptr;
}

// Hiding leaves the view in the tree, where the finalize step can find it again by class.
void fl_coverAnimationSourcePrepare(VKUIViewController* page) {
    if (UXImageView* artwork = fl_artworkImageView(page)) artwork->setHidden(true);
}

// Must follow each prepare, or the artwork stays hidden; without a prepare before it, it leaves
// visible artwork as it is.
void fl_coverAnimationSourceFinalize(VKUIViewController* page) {
    if (UXImageView* artwork = fl_artworkImageView(page)) artwork->setHidden(false);
}

// The page answers as its own source and ignores the item it is asked about. It reports itself
// fully visible at all times, which is why the scroll method has nothing to do.
void flRegisterStorePageCoverAnimating(OBRegistry& r) {
    r.extend<VKUIViewController>()
        .adopts("BCCoverAnimatingHost")
        .adopts("BCCoverAnimatingSource")
        .method<Ref<OBObject>(OBObject*, OBObject*)>("coverAnimationHostSourceForItem:", [](OBObject* self, OBObject*) { return Ref<OBObject>(self); })
        .method<bool(OBObject*, OBObject*)>("coverAnimationHostIsFullyVisible:", [](OBObject*, OBObject*) { return true; })
        .method<void(OBObject*, OBObject*)>("coverAnimationHostScrollToMakeVisible:", [](OBObject*, OBObject*) {})
        .method<UXImageView*(OBObject*)>("_artworkImageView", [](OBObject* self) { return fl_artworkImageView(pageOf(self)); })
        .method<GFRect(OBObject*)>("coverAnimationSourceFrame", [](OBObject* self) { return fl_coverAnimationSourceFrame(pageOf(self)); })
        .method<Ref<UXImage>(OBObject*)>("coverAnimationSourceImage", [](OBObject* self) { return fl_coverAnimationSourceImage(pageOf(self)); })
        .method<bool(OBObject*)>("coverAnimationSourceUseLargeCover", [](OBObject*) { return false; })
        .method<void(OBObject*)>("coverAnimationSourcePrepare", [](OBObject* self) { fl_coverAnimationSourcePrepare(pageOf(self)); })
        .method<void(OBObject*)>("coverAnimationSourceFinalize", [](OBObject* self) { fl_coverAnimationSourceFinalize(pageOf(self)); });
}
