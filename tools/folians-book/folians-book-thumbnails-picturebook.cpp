/*
 * Finds a fixed-layout EPUB in the device's book database by its file URL, builds the reader's
 * picture-book cache for it and lets foliansBookWriteThumbnails render and write the pages. Every
 * check that can turn the book away comes before the cache is made, so a refused book leaves no
 * thumbnails.
 */
#include "tools/folians-book/folians-book-thumbnails-picturebook.h"

#include "app/reader/bookmodel/DXEpubInfoSource.h"
#include "app/reader/bookmodel/FLBookProtocolCache.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/picturebook/DXPictureBookRenderingCache.h"
#include "app/reader/picturebook/FLPictureBookViewController.h"
#include "app/mediacore/imaging/VXThumbnailRenderingCache.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/vxcommoncore/VXThumbnailUtilities.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "tools/folians-book/folians-book-scratch.h"
#include "tools/folians-book/folians-book-thumbnails.h"

int foliansBookPictureBookThumbnails(const std::string& path, GFSize size, const std::string& dir) {
    // Tested first so that a wrong path is reported by its name and never reaches the database
    // lookup.
    if (!OBFileManager::defaultManager()->fileExistsAtPath(path, nullptr))
        return foliansBookFailed(OBError::make("folians-book", 1, "No such file: " + path));
    // The device's own book database and caches: a second run finds the pages in the book's cache file.
    Ref<DXEpubInfoSource> source(DXEpubInfoSource::sharedInstance());
    Ref<OBManagedObjectContext> context = source->newManagedObjectContext();
    Ref<OBError> error;
    Ref<DXBookInfo> book = source->bookInfoForURL_fromManagedObjectContext_error(OBURL::fileURLWithPath(path).get(), context.get(), &error);
    if (!book) return foliansBookFailed(error);
    // The lookup can leave changes in the context; they are saved so that a later run finds them
    // in the database.
    if (context->hasChanges()) context->save(nullptr);
    if (!book->isFixedLayout())
        return foliansBookFailed(OBError::make("folians-book", 2, "thumbnails takes a PDF or a fixed-layout EPUB book"));
    // Each reading document of a fixed-layout book is one page, so their number is the page count.
    const int64_t pages = int64_t(book->readingDocuments().size());
    if (pages <= 0) return foliansBookFailed(OBError::make("folians-book", 2, "The book has no pages"));
    FLBookProtocolCache::sharedInstance()->noteOpenBook(book.get());
    // As the reader makes it; its master images are the pages at their declared size.
    Ref<DXPictureBookRenderingCache> cache = DXPictureBookRenderingCache::makeWithIdentifier_configuration_memorySize(
        book->databaseKey(), nullptr, int64_t(FLPictureBookViewController::kRenderingCacheMemorySize));
    // Set before the cache is handed on, because the call below starts asking for pages at once.
    cache->setMasterImageSize(book->fixedLayoutSize());
    // The same cache goes in twice, once for its write queue and once for its thumbnails.
    return foliansBookWriteThumbnails(cache.get(), cache.get(), book.get(), pages, size, dir, VXThumbnailOptionHighQuality);
}
