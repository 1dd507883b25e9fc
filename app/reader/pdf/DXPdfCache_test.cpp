/*
 * Exercises the PDF cache through real fixture files: which requests open a document, when an open
 * one is reused, and what survives a clear or a memory warning. Reuse is judged by comparing entry
 * pointers, and passwords by whether a reopened document is still locked. The cache is one shared
 * instance, so an entry left open by one test would be seen by the next, hence the clears at the
 * ends. The last test leaves the cache aside and checks the entry's own locking.
 */
#include "app/reader/pdf/DXPdfCache.h"

#include "app/reader/bookmodel/FLBookDatabaseTesting.h"
#include "app/reader/pdf/DXPdfCacheObject.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/pdf/GFPDFDocument.h"
#include "platform/pdf/GFPDFPage.h"
#include "platform/pdf/testing/GFPDFFixtureWriter.h"
#include "platform/ui/UXApplication.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

const std::string kPassword(GFPDFFixtureWriter::userPassword);

struct PdfFiles {
    OBTemporaryDeviceRoot root;
    std::string write(const std::string& fixture, const std::string& name) {
        const std::string path = root.path() + "/" + name;
        // A non-fatal check, since the fatal ones return without a value and cannot stand in a
        // function that returns a string.
        EXPECT_TRUE(GFPDFFixtureWriter::writeFixture(fixture, path));
        return path;
    }
};

// Builds a record by hand, with the content type set rather than found from the file. Records made
// here share one database key, so two of them in a test differ by path.
Ref<DXBookInfo> pdfBook(OBManagedObjectContext* context, const std::string& path) {
    Ref<DXBookInfo> book = DXBookInfo::newBlankBook(context);
    book->setDatabaseKey("pdf-book");
    book->setBookBundlePath(path);
    book->setContentType(DXBookContentTypePdf);
    return book;
}

}  // namespace

TEST(DXPdfCache, OneDocumentIsOpenAtATimeAndOnlyPdfPathsOpen) {
    PdfFiles files;
    Ref<DXPdfCache> cache = DXPdfCache::sharedInstance();
    ASSERT_EQ(DXPdfCache::existingSharedInstance(), cache);
    // The odd capitals check that the extension is matched without regard to case.
    const std::string first = files.write("outline", "first.PdF");
    const std::string second = files.write("rotated", "second.pdf");
    Ref<DXPdfCacheObject> a = cache->copyCacheObjectForURL(OBURL::fileURLWithPath(first).get());
    ASSERT_TRUE(a);
    EXPECT_EQ(cache->copyCacheObjectForPdfPath(first), a);  // a hit
    Ref<DXPdfCacheObject> b = cache->copyCacheObjectForPdfPath(second);
    ASSERT_TRUE(b);
    EXPECT_EQ(cache->numberOfOpenDocuments(), 1u);
    Ref<DXPdfCacheObject> again = cache->copyCacheObjectForPdfPath(first);
    // The test still holds the first entry, so a new one cannot be given its address and the
    // comparison is sound.
    EXPECT_NE(again, a);  // the first was closed by the second: opened anew
    EXPECT_GT(a->document()->pageCount(), 0);  // the old holder keeps its own document

    // The content is a valid PDF, so the refusal can come from the name alone: what counts is the
    // last extension, not a ".pdf" somewhere inside it.
    const std::string zipped = files.write("outline", "book.pdf.zip");
    EXPECT_FALSE(cache->copyCacheObjectForURL(OBURL::fileURLWithPath(zipped).get()));
    EXPECT_FALSE(cache->copyCacheObjectForURL(nullptr));
    // The opposite case: the name passes and the content fails. The entry that was open before has
    // been let go by then, which the count of 0 below shows.
    OBData::fromString("not a pdf").writeToFile_atomically(files.root.path() + "/junk.pdf", false);
    EXPECT_FALSE(cache->copyCacheObjectForPdfPath(files.root.path() + "/junk.pdf"));
    EXPECT_EQ(cache->numberOfOpenDocuments(), 0u);  // a failed open leaves the cache empty
    EXPECT_FALSE(cache->copyCacheObjectForPdfPath(""));
}

// The test-open's document, set aside as the cache is cleared, comes back to the next ask for its path, unless
// something came between or its file changed; one needing a password is never set aside.
TEST(DXPdfCache, ADocumentSetAsideComesBackOnlyUnchanged) {
    PdfFiles files;
    Ref<DXPdfCache> cache = DXPdfCache::sharedInstance();
    const std::string path = files.write("outline", "book.pdf");
    const std::string other = files.write("rotated", "other.pdf");
    // Each step runs between setting the document aside and asking for it again, and has to be
    // enough by itself to make the cache open the file anew. The names are printed with a failure,
    // to tell which round broke.
    const std::vector<std::pair<std::string, std::function<void()>>> between = {
        {"another file opened", [&] { cache->copyCacheObjectForPdfPath(other); }},
        {"the cache cleared", [&] { cache->clearNativeObjectCache(); }},
        {"a memory warning", [&] {
             OBNotificationCenter::defaultCenter()->postNotificationName_object(UXApplicationDidReceiveMemoryWarningNotification, nullptr);
         }},
        {"the file replaced", [&] { files.write("rotated", "book.pdf"); }},
    };
    // First the plain case with nothing in between, where the same entry must return. Without it
    // the rounds below would also pass if setting aside never worked.
    Ref<DXPdfCacheObject> first = cache->copyCacheObjectForPdfPath(path);
    ASSERT_TRUE(first);
    cache->clearNativeObjectCacheSettingAside(path);
    EXPECT_EQ(cache->numberOfOpenDocuments(), 0u);
    // Setting aside is not protection: the path given does not become the protected one.
    EXPECT_EQ(cache->protectedPath(), "");
    EXPECT_EQ(cache->copyCacheObjectForPdfPath(path), first);
    EXPECT_EQ(cache->numberOfOpenDocuments(), 1u);
    for (const auto& [what, step] : between) {
        // Held to the end of the round, so that the old entry's address stays taken while the new
        // one is compared with it.
        Ref<DXPdfCacheObject> held = cache->copyCacheObjectForPdfPath(path);
        ASSERT_TRUE(held) << what;
        cache->clearNativeObjectCacheSettingAside(path);
        step();
        Ref<DXPdfCacheObject> again = cache->copyCacheObjectForPdfPath(path);
        ASSERT_TRUE(again) << what;
        EXPECT_NE(again, held) << what;
    }

    const std::string locked = files.write("password", "locked.pdf");
    Ref<DXPdfCacheObject> unlocked = cache->copyCacheObjectForPdfPath(locked);
    // Unlocks the document directly, not through the cache or a book record, so the cache has no
    // password to use when the file is opened again.
    ASSERT_TRUE(unlocked && unlocked->pdfDocument()->unlockWithPassword(kPassword));
    cache->clearNativeObjectCacheSettingAside(locked);
    Ref<DXPdfCacheObject> reopened = cache->copyCacheObjectForPdfPath(locked);
    ASSERT_TRUE(reopened);
    EXPECT_NE(reopened, unlocked);
    EXPECT_TRUE(reopened->pdfDocument()->isLocked());  // no password was remembered for it
    cache->clearNativeObjectCache();
}

TEST(DXPdfCache, AMemoryWarningDropsTheDocumentButNotTheRememberedPassword) {
    bookdbtest::BookDatabase db;
    PdfFiles files;
    const std::string path = files.write("password", "locked.pdf");
    Ref<DXPdfCache> cache = DXPdfCache::sharedInstance();
    Ref<DXBookInfo> book = pdfBook(db.context.get(), path);

    // The record's password operations come from the cache.
    EXPECT_TRUE(book->isPasswordDialogNeeded());
    // Asked after the dialog check, while no password has been given yet: needing a password stays
    // true of the file, while needing the dialog ends once the right one is known, as the later
    // check shows.
    EXPECT_TRUE(book->isPasswordRequired().boolValue());
    EXPECT_FALSE(book->isCorrectPassword("wrong"));
    // A wrong guess must leave nothing behind that a later open would try.
    EXPECT_FALSE(cache->hasRememberedPasswordForPath(path));
    EXPECT_TRUE(book->isCorrectPassword(kPassword));
    book->setPassword(kPassword);
    EXPECT_TRUE(cache->hasRememberedPasswordForPath(path));
    EXPECT_FALSE(book->isPasswordDialogNeeded());

    // Protection is set first to show that a memory warning overrides it: both the open document
    // and the protected path are gone afterwards.
    cache->protectCacheForBook(book.get());
    EXPECT_EQ(cache->protectedPath(), path);
    OBNotificationCenter::defaultCenter()->postNotificationName_object(UXApplicationDidReceiveMemoryWarningNotification,
                                                                       nullptr);
    EXPECT_EQ(cache->numberOfOpenDocuments(), 0u);
    EXPECT_EQ(cache->protectedPath(), "");
    // Reopened by path alone, without the record: unlocked from memory.
    Ref<DXPdfCacheObject> entry = cache->copyCacheObjectForPdfPath(path);
    ASSERT_TRUE(entry);
    // The document was dropped, so being unlocked here means the password was kept apart from it
    // and applied on the new open.
    EXPECT_FALSE(entry->pdfDocument()->isLocked());
    EXPECT_GT(entry->document()->pageCount(), 0);

    // An empty-password file needs no dialog.
    Ref<DXBookInfo> open = pdfBook(db.context.get(), files.write("empty-password", "open.pdf"));
    // Such a file is encrypted, yet it opens with the empty password, so there is nothing to ask
    // the reader for.
    EXPECT_FALSE(open->isPasswordDialogNeeded());
    cache->clearNativeObjectCache();
}

TEST(DXPdfCache, ABookWithAWrongPasswordStaysLockedAndIsNotRemembered) {
    bookdbtest::BookDatabase db;
    PdfFiles files;
    const std::string path = files.write("password", "wrong.pdf");
    Ref<DXBookInfo> book = pdfBook(db.context.get(), path);
    // The record is given the wrong password directly, without the check that would have refused
    // it, so the cache meets it first when opening.
    book->setIsPasswordRequired(true);
    book->setPassword("not it");
    Ref<DXPdfCacheObject> entry = DXPdfCache::sharedInstance()->copyCacheObjectForBook(book.get());
    // A failed unlock is not a failed open: the caller still gets an entry and has to look at the
    // lock state itself.
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->pdfDocument()->isLocked());
    EXPECT_FALSE(DXPdfCache::sharedInstance()->hasRememberedPasswordForPath(path));
    DXPdfCache::sharedInstance()->clearNativeObjectCache();
}

TEST(DXPdfCache, PageFunctionsSwapTheBoxOfATurnedPage) {
    PdfFiles files;
    Ref<DXPdfCacheObject> entry = DXPdfCache::sharedInstance()->copyCacheObjectForPdfPath(files.write("rotated", "r.pdf"));
    ASSERT_TRUE(entry);
    Ref<GFPDFPage> page = entry->pdfDocument()->pageAtIndex(0);
    ASSERT_TRUE(page);
    const GFRect crop = page->boxRect(GFPDFBox::Crop);
    const GFRect turned = PDFPageGetBoxRectWithRotation(page.get(), GFPDFBox::Crop);
    EXPECT_EQ(page->rotation(), 90);  // −270 reduced
    // At a quarter turn the width and height change places; an unrotated page could not show the
    // swap. The plain box stays as stored, so callers that lay out or draw the page need the
    // turned one.
    EXPECT_EQ(turned.size.width, crop.size.height);
    EXPECT_EQ(turned.size.height, crop.size.width);
    EXPECT_FALSE(PDFDocumentRequiresPassword(entry->pdfDocument().get()));
    DXPdfCache::sharedInstance()->clearNativeObjectCache();
}

TEST(DXPdfCacheObject, TheLockFollowsTheDocumentSet) {
    PdfFiles files;
    Ref<GFPDFDocument> first = GFPDFDocument::makeWithPath(files.write("outline", "first.pdf"));
    Ref<GFPDFDocument> second = GFPDFDocument::makeWithPath(files.write("rotated", "second.pdf"));
    ASSERT_TRUE(first && second);
    Ref<DXPdfCacheObject> entry = DXPdfCacheObject::makeWithPdfDocument(first);
    // Compares addresses, since two locks are the same only if they are one object.
    EXPECT_EQ(&entry->lock(), &first->lock());
    // Held across the change, as a holder that took it before may: the first document stays alive.
    std::unique_lock<std::recursive_mutex> holder(entry->lock());
    entry->setDocument(GFPDFViewDocument::makeWithDocument(second));
    // Drops the test's own reference while the first document's lock is still held. From here the
    // entry's list of replaced documents keeps that lock alive; if it did not, the unlock below
    // would touch a destroyed mutex.
    first = nullptr;
    EXPECT_EQ(entry->pdfDocument(), second);
    EXPECT_EQ(&entry->lock(), &second->lock());
    // The page of the new document and the entry exclude each other.
    EXPECT_EQ(&entry->lock(), &entry->document()->pageAtIndex(0)->pdfPage()->document()->lock());
    holder.unlock();
    entry->setDocument(nullptr);
    EXPECT_FALSE(entry->pdfDocument());
    EXPECT_NE(&entry->lock(), &second->lock());  // the entry's own lock without a document
    std::lock_guard own(entry->lock());
}
