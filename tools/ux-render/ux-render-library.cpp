#include "tools/ux-render/ux-render-library.h"

#include "app/library/booksviews/FLLibraryBooksViewController.h"
#include "app/library/screen/FLLibraryViewController.h"
#include "app/mediacore/themes/VXTheme.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/fllibrary/FLCollection.h"
#include "platform/ui/UXWindow.h"
#include "tools/ux-render/ux-render-bookshelf.h"

#include <cstdio>

bool isLibraryScreenTree(const OBValue& tree) { return tree.isDictionary() && tree["library"].isArray(); }

Ref<UXViewController> buildLibraryScreen(const OBValue& tree, const std::string& folder, UXWindow* window) {
    const std::string kind = tree["viewType"].isString() ? tree["viewType"].string() : "grid";
    if (kind != "grid" && kind != "list") {
        std::fprintf(stderr, "ux-render: unknown viewType \"%s\" (grid or list)\n", kind.c_str());
        return nullptr;
    }
    // The books go into a library as the bookshelf's tree puts them there; the screen shows that library.
    OBDictionary shelfTree{{"bookshelf", tree["library"]}};
    if (tree["theme"].isString()) shelfTree.set("theme", tree["theme"]);
    Ref<UXViewController> shelf = buildBookshelf(OBValue(shelfTree), folder, window);
    auto* books = dynamic_cast<FLLibraryBooksViewController*>(shelf.get());
    FLLibrary* library = books ? books->mainLibrary() : nullptr;
    if (!library) return nullptr;
    // Every book the tree names shows, the store's offers and the cloud's books too.
    OBUserDefaults::standardUserDefaults()->setBool(true, "FLShowAllPurchases");
    Ref<FLLibraryViewController> screen = FLLibraryViewController::initWithCollectionID_library_viewType(
        std::string(kFLCollectionDefaultAll), library, kind == "list" ? 1 : 0);
    if (!screen->topViewController()) {
        std::fprintf(stderr, "ux-render: the library screen has no books view\n");
        return nullptr;
    }
    if (books->theme()) screen->setTheme(books->theme());
    return screen;
}

void settleLibraryScreen(UXWindow* window) { settleBookshelf(window); }
