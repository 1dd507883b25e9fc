// What each cover of the bookshelf shows: its sash, cloud mark, progress, hidden state and covers,
// the working mark after a tap, and the reload of covers whose status changes.
#include "app/library/bookshelf/FLLibraryBookshelfViewController.h"

#include "app/library/bookshelf/FLBookshelfCell.h"
#include "app/library/bookshelf/FLBookshelfCellSeries.h"
#include "app/library/booksviews/FLBookshelfDownloadStatuses.h"
#include "app/library/booksviews/UXViewController+FLFlowControllers.h"
#include "app/library/booksviews/BCCoverCache+FLLibraryAsset.h"
#include "app/library/booksviews/FLLibraryAsset+FLBookshelf.h"
#include "app/library/booksviews/FLLibraryBookListItemViewModel.h"
#include "app/library/booksviews/FLLibraryBookListViewModel.h"
#include "app/library/booksviews/FLLibraryBookshelfConfiguration.h"
#include "app/library/gridview/VXGridView.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/fllibrary/FLCollection.h"
#include "platform/frameworks/fllibrary/FLLibraryAssetStatus.h"
#include "platform/frameworks/fllibrary/FLLibraryAssetStatusController.h"
#include "platform/frameworks/fllibrary/FLLibraryDownloadStatus.h"
#include "platform/frameworks/vxcommoncore/BCBookCoverSource.h"
#include "platform/frameworks/vxcommoncore/BCCoverCache.h"
#include "platform/frameworks/vxcommoncore/BCSeriesCoverSource.h"
#include "platform/ui/UXDelegateMessage.h"
#include "platform/ui/UXImage.h"

namespace {
// Cover option bit of a book that reads right to left.
constexpr uint64_t kRightToLeftCoverOption = 8;
// The asset status controller's state of a book whose download waits.
constexpr int64_t kEphemeralWaitingState = 9;
}  // namespace

// Both results are optional and are always reset first, so a null asset gives no sash and no
// cloud. The sash is settled by precedence: a waiting download beats everything, then the first
// match in the chain below counts.
void FLLibraryBookshelfViewController::getCellConfigurationForBookInfo_oBanner_oIsCloudBook(FLLibraryAsset* asset, int32_t* oBanner,
                                                                                          bool* oCloud) {
    int32_t bannerLocal = 0;
    bool cloudLocal = false;
    // A missing out parameter is replaced by a local, so the rest of the method can write both
    // results without further null checks.
    int32_t& banner = oBanner ? *oBanner : bannerLocal;
    bool& cloud = oCloud ? *oCloud : cloudLocal;
    banner = FLBookshelfBannerNone;
    cloud = false;
    if (!asset) return;
    const bool transit = isInTransit(asset);
    // A book in transit gets neither the waiting sash nor the cloud mark. Outside transit the two
    // exclude each other: a waiting book never reaches the cloud branch.
    if (!transit) {
        Ref<FLLibraryAssetStatus> ephemeral = FLLibraryAssetStatusController::sharedController()->statusForAssetID(permanentOrTemporaryAssetID(asset));
        if (ephemeral && ephemeral->state() == kEphemeralWaitingState)
            banner = FLBookshelfBannerWaiting;
        else if (asset->isCloud())
            cloud = true;
    }
    const bool preorder = isPreorderBook(asset), sample = asset->isSample();
    if (preorder) cloud = false;
    if (banner == FLBookshelfBannerWaiting) return;
    // The order decides when several conditions hold. A sample that is also a preorder gets the
    // combined sash, and a new book that belongs to a series gets the series sash, not the new
    // one. A plain sample in transit ends here with no sash and does not fall through to the later
    // cases. A series container skips the series branch but can still be marked new.
    if (asset->isProof())
        banner = FLBookshelfBannerProof;
    else if (sample && preorder)
        banner = FLBookshelfBannerPreorderSample;
    else if (sample)
        banner = transit ? FLBookshelfBannerNone : FLBookshelfBannerSample;
    else if (preorder)
        banner = FLBookshelfBannerPreorder;
    else if (asset->isSeriesItem() && !asset->isSeriesContainer())
        banner = seriesNextFlag(asset) ? FLBookshelfBannerSeriesNext : FLBookshelfBannerSeries;
    else if (isNew(asset) && !transit)
        banner = FLBookshelfBannerNew;
}

void FLLibraryBookshelfViewController::configureCell_atIndex(VXGridViewCell* cell, int64_t index) {
    obSend<void>(this, OB_SEL("configureCell:atIndex:"), cell, index);
}

// Writes the plain state as well as the special one, such as a null progress status or a false
// cloud mark, so a cell that showed another book before does not keep its look. A negative index,
// a missing asset or a cell of another class leaves the cell untouched.
void FLLibraryBookshelfViewController::impl_configureCell_atIndex(VXGridViewCell* gridCell, int64_t index) {
    auto* cell = dynamic_cast<FLBookshelfCell*>(gridCell);
    Ref<FLLibraryAsset> asset = index >= 0 ? assetAtIndex(uint64_t(index)) : nullptr;
    if (!cell || !asset) return;
    Ref<FLLibraryBookListItemViewModel> item = viewModel() ? viewModel()->bookListItemForBook(asset.get()) : nullptr;
    // Two IDs are in use here. This one names the cell and finds its download status, while the
    // hidden state, the selection of the hidden image and the audiobook status go by assetID.
    const std::string id = permanentOrTemporaryAssetID(asset.get());
    cell->setCloudbook(false);
    cell->setIdentifier(id);
    cell->setReadsRightToLeft(isRightToLeft(asset.get()));
    int32_t banner = 0;
    bool cloud = false;
    getCellConfigurationForBookInfo_oBanner_oIsCloudBook(asset.get(), &banner, &cloud);
    cell->setProgressStatus(asset->isDownloading() ? Ref<OBObject>(FLBookshelfDownloadStatuses::shared()->statusForAssetID(id)) : nullptr);
    if (cloud) cell->setCloudbook(true);
    cell->setSeriesBuyText(item ? item->priceString() : std::nullopt);
    cell->setHasShadow(!asset->isSeriesContainer());
    cell->setShadowClipped(!isSeriesCollection());
    cell->setCanDelete(false);
    cell->setAlpha(1);
    const std::string assetID = asset->assetID();
    // An empty key means that no single cell is hidden, so it is ruled out before the comparison.
    // The set from hideCellsForBooks works independently, and either one is enough to hide the
    // cell.
    const bool hidden = (!_hiddenCellDatabaseKey.empty() && assetID == _hiddenCellDatabaseKey) || _hiddenCellsDatabaseKeySet.count(assetID);
    if (cell->isHidden() != hidden) cell->setHidden(hidden);
    cell->setBanner(banner);
    _setupImageForBook_cell_atIndex(asset.get(), cell, index);
    // This hides only the cover and leaves the cell in place. The ID is the one that
    // impl_setEmptySpot_forObject stores.
    cell->setImageHidden(!hiddenObjectID().empty() && hiddenObjectID() == assetID);
    cell->setSelected(uxAskDelegate(delegateReference(), OB_SEL("libraryBooksViewController:isObjectSelected:"), false,
                                    [&](FLLibraryBooksViewControllerDelegate* d) {
                                        return d->libraryBooksViewController_isObjectSelected(this, asset.get());
                                    }));
    const bool audiobook = isAudiobook(asset.get());
    cell->setAudiobook(audiobook);
    cell->setAudiobookStatus(audiobook ? audiobookStatusForAssetID(assetID) : nullptr);
}

void FLLibraryBookshelfViewController::_setupImageForBook_cell_atIndex(FLLibraryAsset* asset, FLBookshelfCell* cell, int64_t index) {
    if (!asset || !cell) return;
    // Must come before the sources are built, because they are requested with the cell's
    // identifier.
    cell->setIdentifier(permanentOrTemporaryAssetID(asset));
    // Both the cell and the book must be of the series kind. A container in an ordinary cell falls
    // through and gets a single cover.
    if (auto* series = dynamic_cast<FLBookshelfCellSeries*>(cell); series && asset->isSeriesContainer()) {
        series->setSeriesImageSource(seriesImageSourceForBook_andCell(asset, cell));
        // The fade happens once: after the matching cell is set up the index returns to -1, which
        // no configured cell has, since negative indexes are turned away earlier.
        if (_indexOfCellTofadeMasks == index) {
            series->setShouldFadeInMasks(true);
            _indexOfCellTofadeMasks = -1;
        }
        return;
    }
    cell->setCoverSource(_coverImageForBook_andCell_options(asset, cell, 0));
}

Ref<OBObject> FLLibraryBookshelfViewController::_coverImageForBook_andCell_options(FLLibraryAsset* asset, FLBookshelfCell* cell,
                                                                                   uint64_t options) {
    // The bit is added to whatever the caller passed, so options 0 becomes 8 and options 1 becomes
    // 9 for a book that reads right to left.
    if (isRightToLeft(asset)) options |= kRightToLeftCoverOption;
    return coverSourceForBook_size_options_identifier(imageCache(), asset, configuration()->coverSize(), options,
                                                      cell ? cell->identifier() : std::string());
}

Ref<OBObject> FLLibraryBookshelfViewController::seriesImageSourceForBook_andCell(FLLibraryAsset* asset, FLBookshelfCell* cell) {
    return seriesSourceForBook_size_options_identifier(imageCache(), asset, configuration()->coverSize(), 0,
                                                       cell ? cell->identifier() : std::string());
}

// Books without a book cover source or without an image are left out, so the result can be shorter
// than the input and its positions need not match those of the books.
std::vector<Ref<UXImage>> FLLibraryBookshelfViewController::imagesForBooks(const std::vector<Ref<FLLibraryAsset>>& books) {
    std::vector<Ref<UXImage>> images;
    for (const auto& book : books) {
        Ref<BCBookCoverSource> source = obCast<BCBookCoverSource>(_coverImageForBook_andCell_options(book.get(), nullptr, 0));
        if (!source) continue;
        if (Ref<GFImage> image = source->coverImageState_flags(nullptr, 1)) images.push_back(UXImage::imageWithGFImage(image));
    }
    return images;
}

// Cloud books are not marked. The wait of two seconds means that a book which opens sooner, and
// has its spot filled or reset, never shows the working mark.
void FLLibraryBookshelfViewController::delayedSetWorkingOnCellAtIndex(int64_t index) {
    Ref<FLLibraryAsset> asset = index >= 0 ? assetAtIndex(uint64_t(index)) : nullptr;
    if (!asset || asset->isCloud()) return;
    const std::string assetID = asset->assetID();
    // Remembers the counter as it is at the tap. If it is 3 now and a spot is filled meanwhile, it
    // becomes 4 and the block below does nothing.
    const uint64_t generation = _delayedSetWorkingOnCellsGeneration;
    // The reference keeps the controller alive until the block has run, even if the screen is
    // closed in the meantime.
    Ref<FLLibraryBookshelfViewController> self(this);
    obDispatchAfterSeconds(2, obDispatchGetMainQueue(), [self, index, assetID, generation] {
        // Only the same book at the same place, with no spot filled or reset meanwhile.
        Ref<FLLibraryAsset> now = self->assetAtIndex(uint64_t(index));
        if (!now || now->assetID() != assetID || self->_delayedSetWorkingOnCellsGeneration != generation || !self->_gridView) return;
        if (VXGridViewCell* cell = self->_gridView->visibleCellForIndex(index)) {
            auto* shelf = dynamic_cast<FLBookshelfCell*>(cell);
            // The cell may not have been set up again for the book now at this index, so its
            // identifier must agree first. Cells of other classes have no identifier to compare
            // and are marked directly.
            if (!shelf || permanentOrTemporaryAssetID(now.get()) == shelf->identifier()) cell->setWorking(true);
        }
    });
}

void FLLibraryBookshelfViewController::setHiddenCellDatabaseKey(const std::string& assetID) {
    // The same key again would only cause a needless reload of the whole grid. An empty string
    // brings the hidden cell back.
    if (assetID == _hiddenCellDatabaseKey) return;
    _hiddenCellDatabaseKey = assetID;
    if (_gridView) _gridView->reloadData();
}

void FLLibraryBookshelfViewController::hideCellsForBooks(const std::vector<Ref<FLLibraryAsset>>& books) {
    std::set<std::string> keys;
    for (const auto& book : books)
        if (book && book->isValid()) keys.insert(book->assetID());
    // The new set replaces the old one, so books from an earlier call show again unless they are
    // passed again, and an empty list hides nothing through this set.
    _hiddenCellsDatabaseKeySet = std::move(keys);
    if (_gridView) _gridView->reloadData();
}

void FLLibraryBookshelfViewController::impl_setEmptySpot_forObject(bool empty, FLLibraryAsset* book) {
    // Only filling a spot cancels pending working marks; emptying one leaves them to run.
    if (!empty) ++_delayedSetWorkingOnCellsGeneration;
    obSendSuper<void>(this, obClassOf<FLLibraryBooksViewController>(), OB_SEL("setEmptySpot:forObject:"), empty, book);
    // Has to be stored before the reload below, because the cell's setup reads it to decide
    // whether the cover is hidden. Filling a spot, or passing no book, clears it.
    setHiddenObjectID(empty && book ? book->assetID() : std::string());
    const int64_t index = indexOfAsset(book);
    if (index != VXGridView::kNotFound && _gridView) _gridView->reloadCellAtIndex(index);
}

void FLLibraryBookshelfViewController::impl_resetSpotForObject(FLLibraryAsset* book) {
    obSendSuper<void>(this, obClassOf<FLLibraryBooksViewController>(), OB_SEL("resetSpotForObject:"), book);
    const int64_t index = indexOfAsset(book);
    // A book that is not on this shelf returns before the counter rises, so pending working marks
    // of other books are kept.
    if (index == VXGridView::kNotFound) return;
    ++_delayedSetWorkingOnCellsGeneration;
    if (_gridView) _gridView->reloadCellAtIndex(index);
}

// Looks only at the visible range, as other covers read their status when they are set up. A range
// at 20 with length 12 checks indexes 20 to 31, and the result is in ascending order.
std::vector<int64_t> FLLibraryBookshelfViewController::_indexesForAssetIDs(const std::set<std::string>& assetIDs) {
    std::vector<int64_t> indexes;
    if (!_gridView) return indexes;
    const OBRange visible = _gridView->rangeOfVisibleCells();
    // Without visible cells the location is a marker and not an index, so the loop must not start
    // from it.
    if (visible.location == OBNotFound) return indexes;
    for (uint64_t i = visible.location; i < visible.location + visible.length; ++i)
        if (Ref<FLLibraryAsset> asset = assetAtIndex(i); asset && assetIDs.count(permanentOrTemporaryAssetID(asset.get())))
            indexes.push_back(int64_t(i));
    return indexes;
}

void FLLibraryBookshelfViewController::_reloadCellsAtIndexes(const std::vector<int64_t>& indexes) {
    // Relies on the caller for the grid: statusesChanged returns early without one, and
    // _indexesForAssetIDs then gives no indexes.
    for (int64_t i : indexes) _gridView->reloadCellAtIndex(i);
}

void FLLibraryBookshelfViewController::statusesChanged(const std::set<std::string>& first, const std::set<std::string>& second) {
    if (!_gridView) return;
    // Both sets are reloaded inside one batch of updates. A book named in both is reloaded twice
    // within it.
    _gridView->beginUpdates();
    _reloadCellsAtIndexes(_indexesForAssetIDs(first));
    _reloadCellsAtIndexes(_indexesForAssetIDs(second));
    _gridView->endUpdates();
}

Ref<OBObject> FLLibraryBookshelfViewController::audiobookStatusForAssetID(const std::string& assetID) {
    return flAudiobookStatusForAssetID(this, assetID);
}
