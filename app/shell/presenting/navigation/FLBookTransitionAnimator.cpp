/*
 * Builds the animator for a push or pop of a book container and gives it a cover image and the
 * frame of the closed cover. The container is the controller coming in on opening and the one
 * going out on closing; the other side is tested for being the library screen. The container's own
 * cover is preferred, then the image from the cell's animation source, then a drawn board.
 */
#include "app/shell/presenting/navigation/FLBookTransitionAnimator.h"

#include "app/library/screen/FLLibraryViewController.h"
#include "app/reader/registry/DXAssetViewController.h"
#include "app/shell/presenting/FLAssetPresentingViewController.h"
#include "app/shell/presenting/FLBookOpenAnimator.h"
#include "app/shell/presenting/FLReaderAssetFields.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXImage.h"

Ref<UXImage> flPlainBookCover() {
    // Opaque and at scale 1, so the board is exactly 300 by 450 pixels, a 2 to 3 shape. The image
    // has to be taken before the context is ended.
    UXGraphicsBeginImageContextWithOptions({300, 450}, true, 1);
    UXGraphicsGetCurrentContext()->setFillColorRGBA(0.2, 0.4, 0.8, 1);
    UXGraphicsGetCurrentContext()->fillRect({{0, 0}, {300, 450}});
    Ref<UXImage> image = UXGraphicsGetImageFromCurrentImageContext();
    UXGraphicsEndImageContext();
    return image;
}

Ref<OBObject> flBookTransitionAnimator(bool opening, UXViewController* from, UXViewController* to) {
    auto* container = dynamic_cast<FLAssetPresentingViewController*>(opening ? to : from);
    if (!container) return nullptr;
    DXAssetViewController* reader = DXAssetViewController::of(container->assetPresenterAssetViewController());
    Ref<OBObject> animator =
        FLAssetPresentingViewController::animatorForAsset_opening_largeCover(flReaderAssetOf(container->assetPresenterAssetViewController()).get(), opening, false);
    auto* book = dynamic_cast<FLBookOpenAnimator*>(animator.get());
    // An animator of another class is dropped here, before anything is set on the container or the
    // reader.
    if (!book) return nullptr;
    // The cover flies from its cell when the shelf is the library screen; otherwise it fades in the middle.
    Ref<UXImage> cover(dynamic_cast<UXImage*>(container->assetPresenterCoverImage().get()));
    auto* screen = dynamic_cast<FLLibraryViewController*>(opening ? from : to);
    Ref<FLLibrary> library = FLLibrary::defaultLibrary();
    Ref<FLLibraryAsset> asset = library ? library->libraryAssetOnMainQueueWithAssetID(container->assetPresenterAssetID()) : nullptr;
    Ref<OBObject> source = screen && asset ? screen->coverAnimationHostSourceForItem(asset.get()) : nullptr;
    static const OBSel frameSel = obSel("coverAnimationSourceFrame");
    static const OBSel imageSel = obSel("coverAnimationSourceImage");
    // The source is known only as an OBObject, so each selector is tested before it is sent.
    if (!cover && source && obRespondsToSelector(source.get(), imageSel)) cover = obSendBoxed(source.get(), imageSel).objectAs<UXImage>();
    book->setCoverImage(cover ? cover : flPlainBookCover());
    // The frame is read when the block runs, not now, so the animator gets what the source reports
    // at that moment. The block's own reference keeps the source alive until then.
    if (source && obRespondsToSelector(source.get(), frameSel))
        book->setClosedCoverFrameBlock([source] { return obUnbox<GFRect>(obSendBoxed(source.get(), frameSel)); });
    if (reader && opening) reader->setContentOpenAnimator(animator);
    container->setAssetPresenterAnimator(animator.get());
    return animator;
}
