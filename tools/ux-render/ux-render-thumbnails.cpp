/*
 * Shows a PDF in the thumbnail book reader, backed by a book record and bookmarks in stores under
 * a temporary folder. The steps share one scene and run in order: buildThumbnailBook fills it and
 * returns the reader, settleThumbnailBook applies the page, controls and directory once the reader
 * is the window's root, and finishThumbnailBook deletes the folder. The scene holds a single book,
 * so a second build would replace the first one's entries.
 */
#include "tools/ux-render/ux-render-thumbnails.h"

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/DXEpubInfoSource.h"
#include "app/reader/bookmodel/FLLocation.h"
#include "app/reader/thumbnails/testing/FLThumbnailTestBookViewController.h"
#include "platform/core/OBError.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXWindow.h"

#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace {

// What the reader of the tree keeps alive while the screen is drawn.
struct ThumbnailScene {
    // Empty until openRecord has run, which is how finishThumbnailBook knows whether there is
    // something to remove.
    std::filesystem::path folder;
    Ref<DXEpubInfoSource> source;
    Ref<DXAnnotationProvider> annotations;
    Ref<OBManagedObjectContext> context;
    Ref<DXBookInfo> book;
    Ref<FLThumbnailTestBookViewController> reader;
    // Kept from the build, because settleThumbnailBook is given only the window and still needs
    // the page, controls and directory keys.
    OBValue tree;
};

// Kept until the process ends: the stores' own statics may be gone before a destructor would run.
ThumbnailScene& scene() {
    static ThumbnailScene* s = new ThumbnailScene();
    return *s;
}

// Zero means that no directory is opened, and an absent or unknown name both end there.
int32_t directoryTypeNamed(const std::string& name) {
    if (name == "pages") return FLThumbnailBookViewController::DirectoryPages;
    if (name == "contents") return FLThumbnailBookViewController::DirectoryContents;
    if (name == "bookmarks") return FLThumbnailBookViewController::DirectoryBookmarks;
    return 0;
}

bool fail(const std::string& what, const Ref<OBError>& error) {
    std::fprintf(stderr, "ux-render: %s%s%s\n", what.c_str(), error ? ": " : "", error ? error->localizedDescription().c_str() : "");
    return false;
}

// A PDF's book record in a temporary store, with an annotation store for its bookmarks.
bool openRecord(ThumbnailScene& s, const std::string& title) {
    Ref<OBError> error;
    // The process id keeps runs that happen at the same time out of each other's stores.
    s.folder = std::filesystem::temp_directory_path() / ("ux-render-thumbnails-" + std::to_string(getpid()));
    std::filesystem::create_directories(s.folder);
    s.source = DXEpubInfoSource::makeWithStorePath((s.folder / "books.sqlite").string(), &error);
    if (!s.source) return fail("cannot make the book store", error);
    s.annotations = DXAnnotationProvider::makeWithStorePath((s.folder / "annotations.sqlite").string(), &error);
    if (!s.annotations) return fail("cannot make the annotation store", error);
    // Attached before the context and the book are made, so the record has its annotation store
    // from the start.
    s.source->setAnnotationProvider(s.annotations);
    s.context = s.source->newManagedObjectContext();
    // A missing context gives a null book, so one check covers both failures. Neither call is
    // given the error, so the message may stand without a description.
    s.book = s.context ? DXBookInfo::newBlankBook(s.context.get()) : nullptr;
    if (!s.book) return fail("cannot make the book record", error);
    s.book->setDatabaseKey("ux-render-thumbnail-book");
    s.book->setBookTitle(title);
    s.book->setContentType(2);
    return true;
}

}  // namespace

bool isThumbnailBookTree(const OBValue& tree) { return tree["thumbnailBook"].isDictionary(); }

Ref<UXViewController> buildThumbnailBook(const OBValue& tree, const std::string& folder) {
    ThumbnailScene& s = scene();
    s.tree = tree["thumbnailBook"];
    std::string path = s.tree["pdf"].string();
    // A relative path is taken from the tree's folder: "a.pdf" with folder "/tmp/t" becomes
    // "/tmp/t/a.pdf". An empty path stays empty.
    if (!path.empty() && path[0] != '/') path = folder + "/" + path;
    // The title is the file name without its extension, such as "thumbnail-book" for
    // thumbnail-book.pdf. The folder now exists even if the PDF fails to open, so
    // finishThumbnailBook is needed in that case too.
    if (!openRecord(s, std::filesystem::path(path).stem().string())) return nullptr;
    Ref<OBError> error;
    s.reader = FLThumbnailTestBookViewController::makeWithBook_pdfPath(s.book.get(), path, &error);
    if (!s.reader) {
        fail("cannot open the PDF " + path, error);
        return nullptr;
    }
    if (s.tree["rightToLeft"].boolValue()) s.reader->setRightToLeft(true);
    if (s.tree["spreads"].boolValue()) {
        // The strip and both grids each keep their own setting and have to agree.
        s.reader->scrubber()->setShowSpreads(true);
        s.reader->pageDirectory()->setShowSpreads(true);
        s.reader->bookmarkDirectory()->setShowSpreads(true);
    }
    if (s.tree["bookmarks"].isArray())
        for (const OBValue& page : s.tree["bookmarks"].array())
            s.book->addAnnotation_location_selectedText_representativeText(1, FLLocation::makeWithOrdinal(page.longLongValue()).get(), "", "");
    // One save after the loop covers all the bookmarks added above.
    s.annotations->saveManagedObjectContext(s.book->annotationsManagedObjectContext());
    return s.reader;
}

void settleThumbnailBook(UXWindow* window) {
    ThumbnailScene& s = scene();
    // Does nothing when no reader was built or the window shows some other controller.
    if (!s.reader || window->rootViewController() != s.reader.get()) return;
    const int64_t page = s.tree["page"].isNumber() ? s.tree["page"].longLongValue() : 1;
    s.reader->turnToPageNumber_animated(s.reader->clampedPageNumber(page), false);
    // Only an explicit false hides the controls; an absent or non-boolean value shows them.
    s.reader->setControlsVisible(!s.tree["controlsVisible"].isBool() || s.tree["controlsVisible"].boolValue());
    if (const int32_t type = directoryTypeNamed(s.tree["directory"].string())) {
        // The type is chosen before the section is switched, so the section opens on the right
        // directory.
        s.reader->setDirectoryType(type);
        s.reader->setSection_animated(1, false);
    }
    window->layoutIfNeeded();
    // The thumbnails come back on the main queue; a second pass draws what the first one asked for.
    for (int pass = 0; pass < 3; ++pass) {
        OBTestPump::runFor(0.2);
        UXTransaction::flush();
        window->layoutIfNeeded();
    }
}

void finishThumbnailBook() {
    ThumbnailScene& s = scene();
    // Also clears up after a build that failed partway, since the folder is recorded before the
    // stores are made.
    if (!s.folder.empty()) std::filesystem::remove_all(s.folder);
}
