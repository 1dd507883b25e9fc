// How the book list fills one row from its book: texts and colours, the sash, the cover or the
// series stack, the selection marks while editing, and the control at the row's end, drawn from
// the theme's colours.
#include "app/library/booksviews/FLLibraryBooksListViewController.h"

#include "app/library/booksviews/BCCoverCache+FLLibraryAsset.h"
#include "app/library/booksviews/FLBooksViewsBundle.h"
#include "app/library/booksviews/FLBookshelfDownloadStatuses.h"
#include "app/library/booksviews/FLLibraryAsset+FLBookshelf.h"
#include "app/library/booksviews/FLLibraryAudiobookControl.h"
#include "app/library/booksviews/FLLibraryRadialProgressView.h"
#include "app/library/booksviews/FLLibraryTableViewCell.h"
#include "app/library/booksviews/UXViewController+FLFlowControllers.h"
#include "app/mediacore/themes/VXTheme.h"
#include "app/mediacore/themes/VXThemdEdorahelf.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFContext.h"
#include "platform/frameworks/fllibrary/FLLibraryAssetStatus.h"
#include "platform/frameworks/fllibrary/FLLibraryAssetStatusController.h"
#include "platform/frameworks/fllibrary/FLLibraryDownloadStatus.h"
#include "platform/frameworks/vxcommoncore/BCBookCoverSource.h"
#include "platform/frameworks/vxcommoncore/BCCoverCache.h"
#include "platform/frameworks/vxcommoncore/BCSeriesCoverSource.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTableView.h"

namespace {

// Marks the container that accessoryForBook builds round the progress button, so that
// progressButtonForCell can tell it from the other views a reused cell may carry at its end.
constexpr int64_t kProgressContainerTag = 1;
// These keys name finished, tinted images in the theme cache and are not bundle image names;
// themedImageForKey turns each into the bundle image or images it is drawn from.
constexpr const char* kCloudKey = "download-button-composite";
constexpr const char* kWaitingKey = "download-waiting-themed";
constexpr const char* kGrabberKey = "fl_library_list_grabber-tinted";

std::string untitled() { return flBooksViewsString("Book_Untitled"); }

// The theme's list colours; the plain theme has none, and the list then draws in its tint.
Ref<UXColor> authorAndGenreColor(VXTheme* theme) {
    // A theme of another class, or a shelf theme with no colour set, falls through to an opaque
    // mid grey, so the callers do not test for null.
    if (auto* shelf = dynamic_cast<VXThemdEdorahelf*>(theme); shelf && shelf->listAuthorAndGenreTextColor())
        return shelf->listAuthorAndGenreTextColor();
    return UXColor::colorWithWhite_alpha(0.5, 1);
}

// Gives null when the image is not found or no colour is passed; the null travels up to the cache,
// which reports the key.
Ref<UXImage> masked(std::string_view name, UXColor* color) {
    Ref<UXImage> image = flBooksViewsImage(name);
    return image && color ? image->imageMaskWithColor(color) : nullptr;
}

// The second image drawn over the whole of the first in the blend mode.
Ref<UXImage> composite(const Ref<UXImage>& base, const Ref<UXImage>& over, GFBlendMode mode) {
    if (!base || !over) return nullptr;
    // The canvas takes the base image's size and scale and is not opaque, so the transparent parts
    // of both images stay transparent.
    UXGraphicsBeginImageContextWithOptions(base->size(), false, base->scale());
    base->drawInRect({{0, 0}, base->size()});
    // The mode decides which image covers the other. With DestinationOver, as the cloud picture
    // uses, the second image goes beneath what is already drawn, so the arrow shows where the
    // cloud is not opaque.
    over->drawInRect_blendMode_alpha({{0, 0}, base->size()}, mode, 1);
    // The image has to be taken while the context is still open; the end call then closes the
    // context begun above.
    Ref<UXImage> image = UXGraphicsGetImageFromCurrentImageContext();
    UXGraphicsEndImageContext();
    return image;
}

}  // namespace

// Runs the producer only when the key is not cached yet. The keys say nothing about the theme, so
// impl_themeDidChange has to empty the cache, or images in the old tint would stay.
Ref<UXImage> FLLibraryBooksListViewController::_themeCachedImageForKey_producer(const std::string& key,
                                                                             const std::function<Ref<UXImage>()>& producer) {
    if (auto it = _themedCachedImages.find(key); it != _themedCachedImages.end()) return it->second;
    Ref<UXImage> image = producer ? producer() : nullptr;
    // A failed image is reported but not stored, so the next request for the key runs the producer
    // again.
    if (!image) {
        OB_REPORT("-[FLLibraryBooksListViewController _themeCachedImageForKey:producer:]", "producer did not return a valid image for key %s",
                  key.c_str());
        return nullptr;
    }
    _themedCachedImages.emplace(key, image);
    return image;
}

Ref<UXImage> FLLibraryBooksListViewController::themedImageForKey(const std::string& key) {
    VXTheme* current = theme();
    auto* shelf = dynamic_cast<VXThemdEdorahelf*>(current);
    // The lambda captures the local theme pointers by reference, which holds because the producer
    // runs before this call returns.
    return _themeCachedImageForKey_producer(key, [&]() -> Ref<UXImage> {
        Ref<UXColor> quiet = authorAndGenreColor(current);
        // The cloud takes the quiet text colour and the arrow the theme's tint; without a theme
        // both are quiet.
        if (key == kCloudKey)
            return composite(masked("download-button-cloud", quiet.get()),
                             masked("download-button-arrow", current ? current->tintColor().get() : quiet.get()), GFBlendMode::DestinationOver);
        if (key == kWaitingKey) return masked("download-waiting-gray", quiet.get());
        if (key == kGrabberKey) {
            Ref<UXColor> handle = shelf && shelf->listMoveHandleColor() ? shelf->listMoveHandleColor() : quiet;
            return masked("fl_library_list_grabber", handle.get());
        }
        // A key not listed above gives null, which the cache reports under that key.
        return nullptr;
    });
}

// Picks the one sash number for a book, and the order of the tests is the priority. A proof that
// is also a sample gives 3, a sample on preorder 7, a plain sample 2 and a plain preorder 6.
// Testing the plain sample first would hide the 7.
int32_t FLLibraryBooksListViewController::p_bannerForDownloadedBook(FLLibraryAsset* book) {
    if (!book) return 0;
    const bool preorder = isPreorderBook(book);
    if (book->isProof()) return 3;
    if (book->isSample() && preorder) return 7;
    if (book->isSample()) return 2;
    if (preorder) return 6;
    // A volume of a series gets 4 or 5 and returns here, so a new one does not show the 1 that a
    // new book outside a series gets.
    if (book->isSeriesItem() && !book->isSeriesContainer()) return seriesNextFlag(book) ? 5 : 4;
    return isNew(book) ? 1 : 0;
}

// Goes out by selector rather than straight to the impl_ method, so that a layer which extends
// configureCell:atIndexPath: by name takes part in direct C++ calls too.
void FLLibraryBooksListViewController::configureCell_atIndexPath(UXTableViewCell* cell, OBIndexPath* indexPath) {
    obSend<void>(this, OB_SEL("configureCell:atIndexPath:"), cell, indexPath);
}

void FLLibraryBooksListViewController::impl_configureCell_atIndexPath(UXTableViewCell* plain, OBIndexPath* indexPath) {
    auto* cell = dynamic_cast<FLLibraryTableViewCell*>(plain);
    Ref<FLLibraryAsset> book = dataSource() ? dataSource()->checkedObjectAtIndexPath(indexPath) : nullptr;
    // With a cell of another class, or no book at the path, the cell is left as it came.
    if (!cell || !book) return;
    cell->updateFonts(fontSeed());
    cell->setDelegate(this);
    cell->bookName()->setText(book->title().empty() ? untitled() : book->title());
    cell->authorName()->setText(book->author());
    cell->genreLabel()->setText(genreTextForBook(book.get()));
    cell->setCanEditTitle(canEditTitleForBook(book.get()));
    _configureColorsForCell(cell);
    // The sash is stored with the cell before the test below, which reads it back. It is shown at
    // once only when a cover is already in place and the book is not downloading.
    cell->setBannerWhenBookImageReady(p_bannerForDownloadedBook(book.get()));
    cell->setAudiobookWhenBookImageReady(isAudiobook(book.get()));
    cell->setBanner(book->isDownloading() ? 0 : cell->coverImageView()->image() ? cell->bannerWhenBookImageReady() : 0);
    _setupImageForBook_cell_atIndexPath(book.get(), cell, indexPath);
    // Comes after the cover step, because that step unhides the cover of a series cell. The test
    // for an empty hidden ID keeps a book without an ID from matching when nothing is hidden.
    cell->setBookCoverImageHidden(!hiddenObjectID().empty() && hiddenObjectID() == permanentOrTemporaryAssetID(book.get()));
    // While editing, the host holds the selection, so the table's own mark is set to agree with it
    // each time a row is filled. Without a host that answers, the row counts as not selected.
    if (UXTableView* table = tableView(); table && table->isEditing()) {
        bool selected = false;
        if (delegateReference().respondsToSelector(OB_SEL("libraryBooksViewController:isObjectSelected:")))
            if (auto host = delegateReference().lock()) selected = host->libraryBooksViewController_isObjectSelected(this, book.get());
        if (selected) table->selectRowAtIndexPath_animated_scrollPosition(indexPath, false, UXTableViewScrollPositionNone);
        else table->deselectRowAtIndexPath_animated(indexPath, false);
    }
    cell->configureForEditing(tableView() && tableView()->isEditing());
    // The cell's present accessory is still in place while the new one is chosen, which lets a
    // progress button be kept.
    cell->setAccessoryView(accessoryForBook(book.get(), cell, indexPath));
    // Both the cell and its content view are made clear, since either one left opaque would cover
    // what lies behind the row.
    cell->setBackgroundColor(UXColor::clearColor());
    cell->setOpaque(false);
    cell->contentView()->setBackgroundColor(UXColor::clearColor());
    cell->contentView()->setOpaque(false);
    cell->setReorderControlImage(themedImageForKey(kGrabberKey));
}

// Chooses among three cases: a downloading book gets the progress button, a cloud book that is no
// preorder gets the cloud button, and the rest get a waiting image, an audiobook control or a
// blank view.
Ref<UXView> FLLibraryBooksListViewController::accessoryForBook(FLLibraryAsset* book, FLLibraryTableViewCell* cell, OBIndexPath* indexPath) {
    const std::string assetID = permanentOrTemporaryAssetID(book);
    const int64_t row = indexPath ? indexPath->row() : 0;
    if (book->isDownloading()) {
        Ref<FLLibraryRadialProgressView> button(progressButtonForCell(cell));
        // This is the right container only if a progress button was found in it; otherwise it is
        // replaced below.
        Ref<UXView> container(cell->accessoryView());
        if (!button) {
            const GFSize box = VXRadialProgressButton::minimumBoundingBox();
            // The button is pushed to the right end of the fixed accessory width: with a width of
            // 40 and a box of 28 it would start at 12.
            button = UXView::makeWithFrame<FLLibraryRadialProgressView>({{kAccessoryWidth - box.width, 0}, box});
            if (theme()) button->setProgressColor(theme()->tintColor());
            button->addTarget_action_forControlEvents(this, OB_SEL("downloadProgressButtonTapped:"), UXControlEventTouchUpInside);
            container = UXView::make({{0, 0}, {kAccessoryWidth, box.height}});
            container->setTag(kProgressContainerTag);
            container->addSubview(button.get());
        }
        // Done for a kept button as well as a new one, because a reused cell may have shown
        // another book's progress.
        button->setProgressStatus(FLBookshelfDownloadStatuses::shared()->statusForAssetID(assetID));
        button->setTag(row);
        return container;
    }
    if (!(book->isCloud() && !isPreorderBook(book))) {
        Ref<FLLibraryAssetStatus> ephemeral = FLLibraryAssetStatusController::sharedController()->statusForAssetID(assetID);
        // State 9 is one of the two states the status observer in impl_viewWillAppear listens for,
        // so visible rows are filled again around it and this image can come and go.
        if (ephemeral && ephemeral->state() == 9) return UXImageView::makeWithImage(themedImageForKey(kWaitingKey));
        if (Ref<OBObject> status = flAudiobookStatusForAssetID(this, assetID)) {
            Ref<FLLibraryAudiobookControl> control = FLLibraryAudiobookControl::initWithDefaultFrame();
            control->setAudiobookStatus(status);
            control->setUseBlur(false);
            control->setUseDark(theme() && theme()->isNight());
            return control;
        }
        // An empty view of the common width keeps the space at the row's end the same as in rows
        // that have a control.
        return UXView::make({{0, 0}, {kAccessoryWidth, 28}});
    }
    Ref<UXImage> cloud = themedImageForKey(kCloudKey);
    // If the image could not be made, the button keeps a size of 28 by 20 and so still takes taps.
    const GFSize size = cloud ? cloud->size() : GFSize{28, 20};
    Ref<UXButton> button = UXButton::buttonWithType(UXButtonTypeCustom);
    button->addTarget_action_forControlEvents(this, OB_SEL("cloudButtonTapped:"), UXControlEventTouchUpInside);
    button->setImage_forState(cloud, UXControlStateNormal);
    button->setTag(row);
    button->setFrame({{UXScreen::mainScreen()->scale() > 1 ? GFFloat(3) : GFFloat(1), 2}, size});
    Ref<UXView> container = UXView::make({{0, 0}, {kAccessoryWidth, size.height}});
    container->addSubview(button.get());
    return container;
}

void FLLibraryBooksListViewController::_setupImageForBook_cell_atIndexPath(FLLibraryAsset* book, FLLibraryTableViewCell* cell, OBIndexPath*) {
    // The identifier is set first because the cover requests below pass it on from the cell.
    cell->setIdentifier(permanentOrTemporaryAssetID(book));
    const GFSize size = coverArtDesiredSizeForTraitCollection(traitCollection().get());
    BCCoverCache* cache = BCCoverCache::sharedInstance();
    if (book->isSeriesContainer()) {
        cell->setSeriesImageSource(seriesSourceForBook_size_options_identifier(cache, book, size, 2, cell->identifier()));
        // A series row shows its stack and its sash straight away, overriding the sash that the
        // caller may have held back for want of a cover.
        cell->setBookCoverImageHidden(false);
        cell->setBanner(cell->bannerWhenBookImageReady());
    } else {
        cell->setCoverSource(coverSourceForBook_size_options_identifier(cache, book, size, 2, cell->identifier()));
    }
}

void FLLibraryBooksListViewController::_configureColorsForCell(FLLibraryTableViewCell* cell) {
    VXTheme* current = theme();
    // On the night and series themes the selection is white at 16 percent, on the others and
    // without a theme black at 16 percent.
    const bool light = current && (current->isNight() || current->identifier() == kVXThemeIdentifierSeriesTheme);
    Ref<UXView> selected = UXView::make();
    selected->setBackgroundColor(UXColor::colorWithWhite_alpha(light ? 1 : 0, 0.16));
    cell->setSelectedBackgroundView(selected);
    auto* shelf = dynamic_cast<VXThemdEdorahelf*>(current);
    Ref<UXColor> quiet = authorAndGenreColor(current);
    cell->updateBookColor_authorColor_genreColor_highlightedColor(shelf ? shelf->listBookTextColor() : nullptr, quiet, quiet,
                                                                  current ? current->tintColor() : nullptr);
}

// Finds the button by the container's tag and its place as first subview, so accessoryForBook must
// keep adding it first. Another kind of accessory gives null.
FLLibraryRadialProgressView* FLLibraryBooksListViewController::progressButtonForCell(UXTableViewCell* cell) {
    UXView* accessory = cell ? cell->accessoryView() : nullptr;
    if (!accessory || accessory->tag() != kProgressContainerTag || accessory->subviews().empty()) return nullptr;
    return dynamic_cast<FLLibraryRadialProgressView*>(accessory->subviews().front().get());
}

// Finds the row from where the control now stands in the table, so the answer stays right after
// rows have moved.
Ref<OBIndexPath> FLLibraryBooksListViewController::rowUnderCentreOf(OBObject* sender) {
    auto* view = dynamic_cast<UXView*>(sender);
    UXTableView* table = tableView();
    if (!view || !view->superview() || !table) return nullptr;
    // A view's centre is given in its superview's coordinates, so the conversion has to start from
    // the superview.
    const GFPoint centre = view->superview()->convertPoint_toView(view->center(), table);
    return table->indexPathForRowAtPoint(centre);
}

void FLLibraryBooksListViewController::downloadProgressButtonTapped(OBObject* sender) {
    Ref<OBIndexPath> path = rowUnderCentreOf(sender);
    Ref<FLLibraryAsset> book = path ? assetAtIndexPath(path.get()) : nullptr;
    if (!book) return;
    // The app's store controller when there is one, else the library's download source.
    if (OBClass* store = obClassNamed("FLStoreController"); store && obRespondsToSelector(store, obSel("sharedController"))) {
        Ref<OBObject> controller = obSendBoxed(store, obSel("sharedController")).object();
        static const OBSel toggle = obSel("toggleDownloadPausedForBook:prioritizeOnResume:");
        if (controller && obRespondsToSelector(controller.get(), toggle)) {
            obSendBoxed(controller.get(), toggle, {OBValue(book), OBValue(true)});
            // Returning here matters: a second toggle through the library below would undo the
            // first.
            return;
        }
    }
    Ref<FLLibrary> library(mainLibrary());
    if (!library) return;
    static const OBSel toggle = obSel("togglePausedForAssetID:orTemporaryAssetID:");
    // The first source that is a download controller and knows the selector gets the toggle, and
    // the loop stops there for the same reason. Both IDs are handed over, as the selector asks for
    // either.
    for (const Ref<OBObject>& source : library->dataSources())
        if (obConformsToProtocol(source.get(), "FLBookDownloadController") && obRespondsToSelector(source.get(), toggle)) {
            obSendBoxed(source.get(), toggle, {OBValue(book->assetID()), OBValue(book->temporaryAssetID())});
            return;
        }
}

// Reports the book to the host in the same way as a tap on its row. The completion is empty
// because the button selected no row that would need deselecting.
void FLLibraryBooksListViewController::cloudButtonTapped(OBObject* sender) {
    Ref<OBIndexPath> path = rowUnderCentreOf(sender);
    Ref<FLLibraryAsset> book = path ? assetAtIndexPath(path.get()) : nullptr;
    if (!book || !delegateReference().respondsToSelector(OB_SEL("libraryBooksViewController:didSelectObject:modalViewControllerDismissalCompletion:")))
        return;
    if (auto host = delegateReference().lock())
        host->libraryBooksViewController_didSelectObject_modalViewControllerDismissalCompletion(this, book.get(), [] {});
}
