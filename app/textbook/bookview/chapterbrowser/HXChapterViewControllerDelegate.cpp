/*
 * Describes the chapter page's delegate protocol to the object registry, pairing each selector
 * string with its signature and marking it required. Object arguments and results are given as
 * plain OBObject pointers, even where the C++ interface uses typed pointers or a Ref.
 */
#include "HXChapterViewControllerDelegate.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS_FN(obRegisterHXChapterViewControllerDelegate);

void obRegisterHXChapterViewControllerDelegate(OBRegistry& r) {
    // Twelve entries mirror the twelve pure virtual methods of the C++ interface; a change to one
    // needs the same change in the other.
    r.protocol("HXChapterViewControllerDelegate")
        .required<OBObject*(OBObject*, OBObject*)>("chapterViewController:previewViewControllerForModelLink:")
        .required<OBObject*(OBObject*)>("documentRootForChapterViewController:")
        .required<void(OBObject*, OBObject*)>("chapterViewController:displayPageForModelLink:")
        .required<uint64_t(OBObject*)>("supportedInterfaceOrientationsForChapterViewController:")
        .required<GFRect(OBObject*)>("frameForChapterViewController:")
        .required<GFRect(OBObject*, GFSize)>("frameForChapterViewController:withSize:")
        .required<bool()>("paginatedTOCShowsStatusBar")
        .required<void(OBObject*)>("chapterViewControllerWasTapped:")
        .required<OBObject*()>("pageAreaBackgroundColor")
        .required<OBObject*(OBObject*, OBObject*, OBObject*, OBObject*)>("chapterViewController:actionForHyperlink:inRep:gesture:")
        .required<void(OBObject*, OBObject*)>("chapterViewController:followLink:")
        .required<OBObject*(OBObject*)>("presentingViewControllerForChapterViewController:");
}
