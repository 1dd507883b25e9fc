/*
 * Opens fixed-layout EPUB books in the picture book controller. Before the controller is made, the
 * book's stored page size is checked and, if need be, recomputed from the book or replaced by
 * defaults, so the controller starts from a usable size. A repaired size is saved with the book,
 * so later openings pass the check at once.
 */
#include "app/reader/picturebook/DXEPubPictureBookPlugin.h"

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLEpubBookParser.h"
#include "app/reader/epub/DXEPubProofingHelper.h"
#include "app/reader/picturebook/FLPictureBookViewController.h"
#include "platform/core/OBRuntime.h"
#include "platform/persist/OBManagedObjectContext.h"

#include <cmath>

OB_REGISTERS(DXEPubPictureBookPlugin);

Ref<OBObject> DXEPubPictureBookPlugin::proofingHelperForMetadata(const OBDictionary& metadata) {
    return DXEPubProofingHelper::makeWithMetadata(metadata, bookDatabase());
}

// NaN, infinities, zero, negative sides and sides above the maximum are all refused.
bool DXEPubPictureBookPlugin::isUsablePageSide(double side) { return std::isfinite(side) && side > 0 && side <= kMaximumPageSide; }

void DXEPubPictureBookPlugin::repairFixedLayoutSizeOfBook(DXBookInfo* book) {
    if (!book) return;
    // Read as whole numbers, as the parser stores and recomputes them.
    const double width = book->fixedLayoutWidth().doubleValue(), height = book->fixedLayoutHeight().doubleValue();
    // A side of 0.5 passes the first test but truncates to 0, so it counts as missing.
    const bool widthOK = isUsablePageSide(width) && std::trunc(width) != 0;
    const bool heightOK = isUsablePageSide(height) && std::trunc(height) != 0;
    if (widthOK && heightOK) return;
    // Only the bad side is zeroed before the recomputation; a good one keeps its value.
    if (!widthOK) book->setFixedLayoutWidth(OBValue(int64_t(0)));
    if (!heightOK) book->setFixedLayoutHeight(OBValue(int64_t(0)));
    FLEpubBookParser::recomputeFixedLayoutDimensionsForBook(book);
    // A document's own viewport is outside data too.
    if (!isUsablePageSide(book->fixedLayoutWidth().doubleValue()) || !isUsablePageSide(book->fixedLayoutHeight().doubleValue())) {
        // The defaults replace both sides even if just one is still bad, so the page keeps the
        // proportions of one consistent pair.
        book->setFixedLayoutWidth(OBValue(int64_t(FLEpubBookParser::kDefaultFixedLayoutWidth)));
        book->setFixedLayoutHeight(OBValue(int64_t(FLEpubBookParser::kDefaultFixedLayoutHeight)));
    }
    // Saving is skipped when nothing changed, and a failed save is not reported: the book still
    // opens with the size held in memory.
    if (OBManagedObjectContext* context = book->managedObjectContext(); context && context->hasChanges()) context->save(nullptr);
}

Ref<OBObject> DXEPubPictureBookPlugin::impl_newViewControllerForDXBookInfo(DXBookInfo* book) {
    // A book without a fixed layout gets no controller from this plugin, and its stored size is
    // left alone.
    if (!book || !book->isFixedLayout()) return {};
    repairFixedLayoutSizeOfBook(book);
    Ref<FLPictureBookViewController> controller = FLPictureBookViewController::makeWithBook(book);
    if (controller) controller->setLocation(book->readingLocation().get());
    return controller;
}

void DXEPubPictureBookPlugin::obRegister(OBRegistry& r) {
    using C = DXEPubPictureBookPlugin;
    r.def<C, DXBookInfoAssetPlugin>("DXEPubPictureBookPlugin")
        .factory([] { return Ref<OBObject>(DXEPubPictureBookPlugin::make()); })
        .exposed("associatedAssetType", &C::associatedAssetType)
        .classMethod("associatedAssetType", &C::classAssociatedAssetType)
        .exposed("proofingHelperForMetadata:", &C::proofingHelperForMetadata)
        .dispatched("newViewControllerForDXBookInfo:", &C::impl_newViewControllerForDXBookInfo);
}
