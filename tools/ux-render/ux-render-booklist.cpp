/*
 * Builds the two library screens that are not the bookshelf: the book list and the large cover.
 * The list has no loading code of its own: it has the bookshelf builder fill a temporary library,
 * takes that library from the controller it gets back, and opens a list controller on it. The list
 * is then remembered until the window shows, when the settling step places its sorting bar, turns
 * on editing and forgets it. The cover needs no library and comes straight from an image file.
 */
#include "tools/ux-render/ux-render-booklist.h"

#include "app/library/bookshelf/FLBookshelfHostTesting.h"
#include "app/library/booksviews/FLLibraryBookCoverViewController.h"
#include "app/library/booksviews/FLLibraryBooksListViewController.h"
#include "app/mediacore/themes/VXTheme.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/core/OBValue.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/fllibrary/FLCollection.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBPredicate.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXSegmentedControl.h"
#include "platform/ui/UXTableView.h"
#include "app/mediacore/views/VXToolbar.h"
#include "platform/ui/UXWindow.h"
#include "tools/ux-render/ux-render-bookshelf.h"

#include <cstdio>
#include <filesystem>

namespace {
namespace fs = std::filesystem;

Ref<FLLibraryBooksListViewController>& currentList() {
    static auto* list = new Ref<FLLibraryBooksListViewController>();
    return *list;
}

// The library screen as the list asks it.
bookshelftest::THost* listHost() {
    // Leaked on purpose, so the pointer given to setDelegate stays valid however long the list
    // lives.
    static bookshelftest::THost* host = bookshelftest::THost::make().leak();
    return host;
}

// A relative path is taken from the folder: "a.png" in "/trees" becomes "/trees/a.png". Absolute
// and empty paths come back unchanged.
std::string pathInTree(const std::string& path, const std::string& folder) {
    return !path.empty() && path[0] != '/' ? folder + "/" + path : path;
}
}  // namespace

bool isBookListTree(const OBValue& tree) { return tree.isDictionary() && tree["booklist"].isArray(); }
bool isBookCoverTree(const OBValue& tree) { return tree.isDictionary() && tree["bookcover"].isDictionary(); }

Ref<UXViewController> buildBookList(const OBValue& tree, const std::string& folder, UXWindow* window) {
    // The books go into a library as the bookshelf's tree puts them there; the list shows that library.
    OBDictionary shelfTree{{"bookshelf", tree["booklist"]}};
    if (tree["theme"].isString()) shelfTree.set("theme", tree["theme"]);
    Ref<UXViewController> shelf = buildBookshelf(OBValue(shelfTree), folder, window);
    // A failed build gives a null controller, which the cast passes through, so the one check on
    // library covers both cases. The library itself belongs to the bookshelf code's static state
    // and outlives this controller, which is released on return.
    auto* books = dynamic_cast<FLLibraryBooksViewController*>(shelf.get());
    FLLibrary* library = books ? books->mainLibrary() : nullptr;
    if (!library) return nullptr;
    // The genres the tree gives, for the list sorted by category.
    library->performBlockOnWorkerQueueAndWait([&](OBManagedObjectContext* context) {
        for (const OBValue& book : tree["booklist"].array()) {
            if (!book["genre"].isString() || !book["title"].isString()) continue;
            auto request = OBFetchRequest::fetchRequestWithEntityName(std::string(kFLLibraryAssetEntityName));
            // Books are found again by title, so books that share a title also share a genre, the
            // one given last in the tree.
            request->setPredicate(OBPredicate::predicateWithFormat_argumentArray("title == %@", {book["title"]}));
            OBValue found = context->executeFetchRequest_error(request.get(), nullptr);
            for (const OBValue& asset : found.isArray() ? found.array() : OBArray()) 
                if (auto managed = asset.objectAs<FLLibraryAsset>()) managed->setValue_forKey(book["genre"], "genre");
        }
        context->save(nullptr);
    });
    // Titles, 1, is the default. The value is stored under the list's own key before the list is
    // made, so it is in place whenever the list reads it.
    const int64_t sort = tree["sort"].isNumber() ? tree["sort"].longLongValue() : 1;
    OBUserDefaults::standardUserDefaults()->setInteger(sort, FLLibraryBooksListSortTypeKey);
    Ref<FLLibraryBooksListViewController> list =
        FLLibraryBooksListViewController::makeWithCollectionID_library(std::string(kFLCollectionDefaultAll), library);
    list->setDelegate(listHost());
    if (list->dataSource()) list->dataSource()->setShowAllPurchases(true);
    if (books->theme()) list->setTheme(books->theme());
    list->loadViewIfNeeded();
    // The library screen's sort control.
    Ref<UXSegmentedControl> control =
        UXSegmentedControl::makeWithItems({OBValue("Recent"), OBValue("Titles"), OBValue("Authors"), OBValue("Categories")});
    // The segments stand in the order of the sort numbers, so the number serves as the index: 3
    // selects "Categories". Reordering the titles above would break this.
    control->setSelectedSegmentIndex(sort);
    control->sizeToFit();
    list->setToolbarControl(control.get());
    // Hands the list over to settleBookList, which can place the bar only once the window has its
    // safe area.
    currentList() = list;
    return list;
}

Ref<UXViewController> buildBookCover(const OBValue& tree, const std::string& folder, UXWindow* window) {
    const OBValue& details = tree["bookcover"];
    const std::string path = pathInTree(details["cover"].isString() ? details["cover"].string() : std::string(), folder);
    std::error_code ec;
    // The error_code form does not throw, so a missing file, an empty path and an unreadable image
    // all end in the one message below.
    Ref<UXImage> image = fs::is_regular_file(path, ec) ? UXImage::imageWithContentsOfFile(path) : nullptr;
    if (!image) {
        std::fprintf(stderr, "ux-render: cannot read the cover %s\n", path.c_str());
        return nullptr;
    }
    Ref<FLLibraryBookCoverViewController> cover = FLLibraryBookCoverViewController::initWithCoverImage(image);
    cover->setBackgroundColor(UXColor::colorWithRed_green_blue_alpha(0.96, 0.95, 0.93, 1));
    if (details["progressText"].isString()) cover->setProgressText(details["progressText"].string());
    if (details["progress"].isNumber()) cover->setProgressValue(details["progress"].doubleValue());
    cover->setShowBackButton(details["back"].isBool() && details["back"].boolValue());
    if (window) window->setBackgroundColor(UXColor::blackColor());
    return cover;
}

// Call it after the window shows, and once for each list, because the remembered list is dropped
// at the end. When no list was built it only pumps the run loop and lays out the window.
void settleBookList(const OBValue& tree, UXWindow* window) {
    Ref<FLLibraryBooksListViewController> list = currentList();
    if (list) {
        // Where the library screen puts the sorting bar: under the status bar, the rows below it.
        const GFFloat top = window->windowSafeAreaInsets().top;
        GFRect bar = list->sortingToolbar()->frame();
        bar.origin.y = top;
        list->sortingToolbar()->setFrame(bar);
        // The inset keeps the rows clear of the bar, and the opposite offset scrolls the table to
        // its new top. With a safe area of 20 and a bar 44 high, the bar sits at y 20, the inset
        // is 64 and the offset -64. Without the offset the first row could start beneath the bar.
        const GFFloat inset = top + bar.size.height;
        list->tableView()->setContentInset({inset, 0, 0, 0});
        list->tableView()->setContentOffset({0, -inset});
    }
    if (list && tree["editing"].isBool() && tree["editing"].boolValue()) list->setEditing_animated(true, false);
    // Several short rounds rather than one long one: what arrives during a pump, such as a cover,
    // is laid out before the next.
    for (int i = 0; i < 3; ++i) {
        OBTestPump::runFor(0.1);
        window->layoutIfNeeded();
    }
    currentList() = nullptr;
}
