/*
 * Runs the cover hooks against a real shelf of 60 books in a window, with a library stored in a
 * temporary folder. The fixture loads the books, shows the shelf and pumps the run loop until its
 * cells exist, because most hooks answer from visible cells. One test follows a book at the top
 * and one scrolled away through rects, visibility, scrolling and collection moves. The other
 * drives a firm press through the previewing context, first to a commit and then to a dismissal.
 */
#include "app/library/bookshelf/FLLibraryBookshelfViewController.h"

#include "app/library/bookshelf/FLBookshelfCell.h"
#include "app/library/bookshelf/FLBookshelfHostTesting.h"
#include "app/library/bookshelf/FLBookshelfTesting.h"
#include "app/library/booksviews/FLLibraryPreviewCoverPresenter.h"
#include "app/library/booksviews/VXCollectionChangeParameters.h"
#include "app/library/gridview/VXGridView.h"
#include "app/shell/presenting/FLAssetPresentingViewController.h"
#include "platform/frameworks/fllibrary/FLCollection.h"
#include "platform/frameworks/fllibrary/FLLibraryTesting.h"
#include "platform/ui/UXPreviewingContext.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTesting.h"

#include <algorithm>

// The open-book container lives with the book presenter, above the library: its classes are registered by
// hand here (the generated registration of this program knows only the folders below).
void obRegisterLibrary_app_shell_presenting(OBRegistry&);
// The initializer of this static does the registration as the program starts, before the tests
// run. The value exists only to give the lambda something to initialize, hence maybe_unused.
[[maybe_unused]] static const bool kPresentingRegistered = [] {
    obRegisterLibrary_app_shell_presenting(OBRegistry::shared());
    return true;
}();

namespace {


// Sixty books are more than the window shows at once, and the tests depend on that: index 0 has a
// cell at the start and index 59 has none.
class FLLibraryBookshelfCoverHooksTest : public UXToolkitTest {
protected:
    void SetUp() override {
        bundle = std::make_unique<bookshelftest::TResourcesBundle>(root.path() + "/Shelf.bundle");
        library = FLLibrary::makeWithPersistentStorePath(root.path() + "/library.sqlite");
        library->cleanupDefaultCollections();
        source = fltest::TSource::make("shelf", 300);
        library->sortAndInitializeDataSources({Ref<OBObject>(source)});
        std::vector<Ref<fltest::TRecord>> books;
        // The identifiers run from b100 to b159. Their equal length makes text order match number
        // order, which the titles do not offer, since "Book 10" sorts before "Book 2".
        for (int i = 0; i < 60; ++i) books.push_back(source->record("b" + std::to_string(100 + i), "Book " + std::to_string(i)));
        source->add(books);
        bool done = false;
        library->reloadDataSource_completion(source.get(), [&] { done = true; });
        // Waits for both the completion and the end of processing, as the shelf made next reads
        // its books from this library. The lambda captures done by reference, so the wait has to
        // finish inside this function.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return done && !library->isProcessing(); }, 30));
        shelf = FLLibraryBookshelfViewController::makeWithCollectionID_library(std::string(kFLCollectionDefaultAll), library.get());
        // Passes a plain pointer; the fixture's own reference keeps the host alive.
        shelf->setDelegate(host.get());
        window = UXWindow::make(UXScreen::mainScreen()->bounds());
        window->setRootViewController(shelf.get());
        window->makeKeyAndVisible();
        OBTestPump::runFor(0.05);
        // Layout is forced between two short runs of the loop, so work queued before it and by it
        // can finish before a test asks for cells.
        window->layoutIfNeeded();
        OBTestPump::runFor(0.05);
    }
    // The shelf and its window are released before the resources bundle and before the toolkit's
    // own teardown.
    void TearDown() override {
        shelf = nullptr;
        window = nullptr;
        bundle.reset();
        UXToolkitTest::TearDown();
    }
    // Gives null for an index without a visible cell, which the tests use to tell whether a book
    // is in view.
    FLBookshelfCell* cellAt(int64_t i) { return dynamic_cast<FLBookshelfCell*>(shelf->gridView()->visibleCellForIndex(i)); }

    std::unique_ptr<bookshelftest::TResourcesBundle> bundle;
    Ref<FLLibrary> library;
    Ref<fltest::TSource> source;
    Ref<bookshelftest::THost> host = bookshelftest::THost::make();
    Ref<FLLibraryBookshelfViewController> shelf;
    Ref<UXWindow> window;
};

}  // namespace

TEST_F(FLLibraryBookshelfCoverHooksTest, CoversOnTheShelfScrolledAwayOrAbsent) {
    Ref<FLLibraryAsset> first = shelf->assetAtIndex(0), last = shelf->assetAtIndex(59);
    ASSERT_TRUE(first && last && cellAt(0));
    ASSERT_EQ(cellAt(59), nullptr) << "the last book is scrolled away";
    bool generic = false;
    const GFRect rect = shelf->coverRectForObject_generic(first.get(), &generic);
    EXPECT_EQ(rect, cellAt(0)->convertRect_toView(cellAt(0)->imageRectForBounds(cellAt(0)->bounds()), shelf->view()));
    EXPECT_EQ(generic, cellAt(0)->usingGenericArtwork());
    // Whether the cover is generic depends on the artwork available at this moment, so the image
    // is checked only in the case where the answer is certain.
    if (generic) {
        EXPECT_EQ(shelf->coverImageForObject(first.get()), nullptr) << "a generic cover gives no image";
    }
    const GFRect grid = shelf->gridView()->frame();
    EXPECT_EQ(shelf->coverRectForObject(last.get()), (GFRect{{grid.size.width / 2, grid.size.height / 2}, {1, 1}}));
    EXPECT_TRUE(shelf->isBookFullyVisible(first.get()));
    EXPECT_FALSE(shelf->isBookFullyVisible(last.get()));
    // No book the shelf holds.
    EXPECT_EQ(shelf->coverRectForObject(nullptr), GFRectZero);
    EXPECT_EQ(shelf->coverImageForObject(nullptr), nullptr);

    // Scrolling a book into view, and to the first cell for a book not on the shelf.
    shelf->scrollToMakeObjectVisible(last.get());
    // The scroll alone moves the offset; layout then brings in the cells for the new position,
    // which the next check needs.
    window->layoutIfNeeded();
    EXPECT_NE(cellAt(59), nullptr);
    int ran = 0;
    // The shelf stands at its end here, so the null book, which falls back to index 0, causes a
    // real scroll. The completion runs before the call returns, so counting it needs no wait.
    shelf->scrollToMakeCellCompletelyVisibleForBook_animated_completionBlock(nullptr, false, [&] { ++ran; });
    window->layoutIfNeeded();
    EXPECT_EQ(ran, 1);
    EXPECT_NE(cellAt(0), nullptr);

    // Collection moves: visible books only when one is visible, else at most the first 15.
    std::vector<Ref<FLLibraryAsset>> scrolledAway;
    // Thirty books are offered after the shelf has returned to its top, twice the limit of the
    // fallback pass.
    for (int64_t i = 30; i < 60; ++i) scrolledAway.push_back(shelf->assetAtIndex(uint64_t(i)));
    const auto parameters = shelf->collectionChangeParametersForObjects(scrolledAway);
    EXPECT_LE(parameters.size(), 15u);
}

TEST_F(FLLibraryBookshelfCoverHooksTest, AFirmPressOnACoverPreviewsTheBookAndCommitsIt) {
    UXPreviewingContext* context = shelf->previewer();
    ASSERT_NE(context, nullptr) << "the shelf registers its root view for previews";
    FLBookshelfCell* cell = cellAt(2);
    ASSERT_NE(cell, nullptr);
    // A cell's centre is expressed in its superview's coordinates, so the conversion starts from
    // there and not from the cell.
    const GFPoint centre = cell->superview()->convertPoint_toView(cell->center(), shelf->view());
    // The point lies outside the root view, so the hit test finds no cell and the controller
    // returns no preview.
    EXPECT_FALSE(context->peekAtLocation({-50, -50})) << "empty space gives no preview";
    ASSERT_TRUE(context->peekAtLocation(centre));
    ASSERT_NE(shelf->previewPresenter(), nullptr);
    auto* coverPreview = dynamic_cast<FLLibraryPreviewCoverPresenter*>(shelf->previewPresenter());
    ASSERT_NE(coverPreview, nullptr) << "a local book gets the cover preview";
    EXPECT_NE(dynamic_cast<FLAssetPresentingViewController*>(coverPreview->assetPresentingViewController()), nullptr)
        << "the preview is the open-book container";
    // The rect is set by the shelf when the preview is about to be presented, so it also shows
    // that this callback ran.
    EXPECT_EQ(context->sourceRect(), cell->convertRect_toView(cell->previewBounds(), shelf->view()));
    // Read before the commit so that the record made by the commit can be compared with it.
    const std::string assetID = shelf->assetAtIndex(2)->assetID();
    context->commit();
    EXPECT_EQ(shelf->previewPresenter(), nullptr) << "the commit drops the presenter";
    const auto commits = FLLibraryPreviewCoverPresenter::unpresentedCommits();
    EXPECT_NE(std::find(commits.begin(), commits.end(), assetID), commits.end()) << "no presenter stack here: the commit is recorded";
    // A dismissed preview drops its presenter too.
    ASSERT_TRUE(context->peekAtLocation(centre));
    context->dismiss();
    EXPECT_EQ(shelf->previewPresenter(), nullptr);
}
