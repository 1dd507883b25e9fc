/*
 * Runs the book database against sample book folders: failed opens, records made once and reused,
 * concurrent opens, moved and duplicated books, metadata lookups, and the choice of parser. Apart
 * from the in-memory test, each test builds its own BookDatabase, whose library entries, keyed by
 * folder path, stand in for the shelf, and opens books through it. Results are often read back
 * through a context made after the change, so that the store is checked and not just the objects
 * of the first context. Row counts cover the whole database, which is why no test shares one with
 * another. Parser registration is the exception: it outlives a database, so the test that changes
 * it puts it back.
 */
#include "app/reader/bookmodel/DXEpubInfoSource.h"

#include "app/reader/registry/engine/DXAssetEngineKeys.h"
#include "app/reader/bookmodel/DXAssetMetadataCache.h"
#include "app/reader/bookmodel/FLBookDatabaseTesting.h"
#include "app/reader/bookmodel/FLBookParser.h"
#include "app/reader/bookmodel/FLChapterPageCount.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/bookmodel/FLDocumentPageCount.h"
#include "app/reader/bookmodel/FLEpubBookParser.h"
#include "app/reader/bookmodel/FLEpubXMLDocument.h"
#include "app/reader/bookmodel/FLLandmarkPageCount.h"
#include "app/reader/bookmodel/FLNavigationInfo.h"
#include "app/reader/bookmodel/FLStoreQuery.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBLog.h"
#include "platform/persist/OBManagedObjectID.h"
#include "platform/persist/OBPredicate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

using namespace bookdbtest;

namespace {

// The predicate that is always true makes this a count of all rows of the entity, not of one
// book's. An expected number such as 10 documents therefore holds only while that one book is in
// the database.
uint64_t countOf(OBManagedObjectContext* context, const char* entity) {
    return FLStoreQuery::count(context, entity, OBPredicate::predicateWithValue(true));
}

// Gives relative paths only. Comparing two listings shows files added, removed or renamed, but not
// a file whose contents changed, and it relies on an unchanged folder being listed in the same
// order twice.
std::vector<std::string> treeOf(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : OBFileManager::defaultManager()->enumerateDirectoryAtPath(folder))
        names.push_back(e.relativePath);
    return names;
}

// A parser of another reader, registered for a content type as the PDF reader registers its own.
class TPageParser : public FLBookParser {
public:
    static Ref<FLBookParser> make(DXBookInfo* book) { return adopt(new TPageParser(book)); }
    // The initializer of a local static runs once per process, even with several callers, so a
    // repeated call does not define the class in the shared registry twice. The cast to void only
    // keeps the variable from counting as unused.
    static void registerOnce() {
        static bool once = [] {
            OBRegistry::shared()
                .def<TPageParser, FLBookParser>("TPageParser")
                .factory(nullptr)
                .dispatched("parse:", &TPageParser::impl_parse)
                .dispatched("parserVersion", &TPageParser::impl_parserVersion);
            return true;
        }();
        (void)once;
    }

private:
    explicit TPageParser(DXBookInfo* book) : FLBookParser(book) {}
    // Reads no file, so it succeeds on a record that has no folder. The title it writes is what
    // lets a test see that this parser ran, and 0 is the result for success.
    int64_t impl_parse(bool) {
        book()->setParserVersion("TPageParser 1");
        book()->setBookTitle("A page book");
        return 0;
    }
    // The same string impl_parse stores in the record. Change both together, or the stored version
    // no longer matches the parser's.
    std::string impl_parserVersion() { return "TPageParser 1"; }
};

}  // namespace

// Each case must fail with its own code, carry the parser's error underneath, and leave neither
// rows nor cached files behind.
TEST(DXEpubInfoSource, BrokenAndHostileBooksGiveTheirErrorsAndNoRecord) {
    BookDatabase db;
    OBLogCapture log;  // each failure is logged; the test reads the errors
    // The symbolic link is planted in a copy, because the shared fixtures must stay as they are;
    // the listing compared after the loop covers them.
    std::string linked = db.copy("F1-reflowable", "linked");
    ASSERT_TRUE(OBFileManager::defaultManager()->createSymbolicLinkAtPath(linked + "/OEBPS/text/leak.xhtml",
                                                                          "/etc/hostname"));
    struct Case {
        std::string path;
        int64_t code;
        int64_t parserResult;
        int64_t underlying;
    };
    // The parser's result picks the outer code: -998 gives 2002, -999 gives 2000, and -1 falls
    // through to 1001. The underlying code tells apart cases that share a result, such as a
    // missing container and a malformed package, both -998.
    const std::vector<Case> cases = {
        {fixture("F7-no-container"), DXEpubInfoSourceErrorNoPackage, -998, FLEpubBookParserErrorMissingFile},
        {fixture("F7-bad-package"), DXEpubInfoSourceErrorNoPackage, -998, FLEpubBookParserErrorMalformedXML},
        {fixture("F7-no-spine"), DXEpubInfoSourceErrorParseFailed, -1, FLEpubBookParserErrorInvalidPackage},
        {fixture("F6-encryption"), DXEpubInfoSourceErrorProtectedContent, -999, FLEpubBookParserErrorProtectedContent},
        {fixture("hostile-external-entity"), DXEpubInfoSourceErrorParseFailed, -1, FLEpubBookParserErrorForbiddenEntity},
        {fixture("hostile-nested-entity"), DXEpubInfoSourceErrorParseFailed, -1, FLEpubBookParserErrorForbiddenEntity},
        {fixture("hostile-escaping-href"), DXEpubInfoSourceErrorParseFailed, -1, FLEpubBookParserErrorUnsafePath},
        {linked, DXEpubInfoSourceErrorParseFailed, -1, FLEpubBookParserErrorSymbolicLink},
    };
    const std::vector<std::string> fixturesBefore = treeOf(fixture(""));
    // The loop variable must stay a reference, since its address less the start of the vector is
    // the case's index. The eight cases so get the store ids 4000 to 4007, and no two books
    // compete for one key.
    for (const auto& c : cases) {
        // The library knows each book, so each has a key and its parse error shows.
        db.library->entries[c.path] = OBDictionary{{"s", int64_t(4000 + (&c - cases.data()))}, {"Name", "Shelf name"}};
        // A fresh error for each case, so that one left from the case before cannot satisfy the
        // checks.
        Ref<OBError> error;
        EXPECT_FALSE(db.open(c.path, &error)) << c.path;
        ASSERT_TRUE(error) << c.path;
        EXPECT_EQ(error->domain(), AssetEngineErrorDomain);
        EXPECT_EQ(error->code(), c.code) << c.path << ": " << error->localizedDescription();
        EXPECT_EQ(error->userInfo()[FLParserResultUserInfoKey], OBValue(c.parserResult)) << c.path;
        EXPECT_EQ(error->userInfo()[AssetEngineErrorAssetURLUserInfoKey].objectAs<OBURL>()->filePath(), c.path);
        EXPECT_EQ(error->userInfo()[AssetEngineErrorLibraryMgrInfoUserInfoKey]["Name"], OBValue("Shelf name"));
        ASSERT_TRUE(error->underlyingError()) << c.path;
        EXPECT_EQ(error->underlyingError()->code(), c.underlying) << error->localizedDescription();
        // The outer description has to contain the inner one, so a message that shows only the
        // outer error still tells the cause.
        EXPECT_NE(error->localizedDescription().find(error->underlyingError()->localizedDescription()),
                  std::string::npos);
    }
    // The context is a temporary that lives until the end of the full expression, so the raw
    // pointer is good for the length of the call. Being new, it sees what the store holds.
    EXPECT_EQ(countOf(db.source->newManagedObjectContext().get(), "FLBookInfo"), 0u) << "no record is left behind";
    EXPECT_EQ(countOf(db.source->newManagedObjectContext().get(), "FLDocument"), 0u);
    EXPECT_EQ(treeOf(fixture("")), fixturesBefore) << "the books themselves are never written";
    for (const auto& name : treeOf(db.root.path()))
        EXPECT_EQ(name.find("FLEpubBookParser"), std::string::npos) << "no cached data of a failed book: " << name;

    // Neither a store id nor a key the book can give.
    Ref<OBError> error;
    // A web address has no folder to read an identifier from, and the library has no entry for it,
    // so no key can be made and the code is 2001.
    EXPECT_FALSE(db.source->bookInfoForURL_fromManagedObjectContext_error(OBURL::URLWithString("https://x.org/b").get(),
                                                                          db.context.get(), &error));
    EXPECT_EQ(error->code(), DXEpubInfoSourceErrorNoDatabaseKey);
    // This fixture opens well in other tests, so the store id alone causes the refusal. The id is
    // rejected as a key; the open does not fall back to the identifier in the package.
    db.library->entries[fixture("F1-reflowable")] = OBDictionary{{"s", "../../etc"}};
    EXPECT_FALSE(db.openFixture("F1-reflowable", &error));
    EXPECT_EQ(error->code(), DXEpubInfoSourceErrorNoDatabaseKey);
    EXPECT_NE(error->localizedDescription().find("not a host name"), std::string::npos);

    // A null context is a broken invariant.
    OBAssertionCapture capture;
    // The capture has to exist before the call to collect the report. The call must return null
    // after the one assertion, and it must accept a null error pointer too.
    EXPECT_FALSE(db.source->bookInfoForURL_fromManagedObjectContext_error(
        OBURL::fileURLWithPath(fixture("F1-reflowable")).get(), nullptr, nullptr));
    EXPECT_EQ(capture.reports().size(), 1u);
}

TEST(DXEpubInfoSource, RecordsAreMadeFromTheLibraryEntryAndParsedOnce) {
    BookDatabase db;
    const std::string path = fixture("F1-reflowable");
    // The store id is a number here, while the record keeps it as decimal text and uses the same
    // text as its database key: 1122334455 becomes "1122334455".
    db.library->entries[path] = OBDictionary{{"s", uint64_t(1122334455)},
                                             {"Name", "Lantern Keeper (Shelf Edition)"},
                                             {"Artist", "M. Solano"},
                                             {"Genre", "Literary"},
                                             {"isSample", true}};
    Ref<DXBookInfo> book = db.openFixture("F1-reflowable");
    ASSERT_TRUE(book);
    EXPECT_EQ(book->databaseKey(), "1122334455");
    EXPECT_EQ(book->storeId(), "1122334455");
    // The key comes from the store id, yet the unique id is still the one the package declares.
    // The two are separate fields and need not agree.
    EXPECT_EQ(book->bookUniqueId(), "urn:uuid:1b6f2e6a-5c1e-4a55-9d1f-0f4f7e8c2a10");
    // The library's names stay; the package fills what the library does not say.
    EXPECT_EQ(book->bookTitle(), "Lantern Keeper (Shelf Edition)");
    EXPECT_EQ(book->bookAuthor(), "M. Solano");
    EXPECT_EQ(book->genre(), "Literary");
    EXPECT_EQ(book->bookLanguage(), "en");
    EXPECT_TRUE(book->sampleContent().boolValue());
    EXPECT_FALSE(book->obeyPageBreaks()) << "a store book without the bit";
    EXPECT_EQ(book->bookBundlePath(), path);
    EXPECT_EQ(book->contentType(), DXBookContentTypeEpub);
    // Entries of a sample whose document the book does not hold are outside the sample.
    for (const auto& entry : book->navigationInfos()) EXPECT_EQ(entry->isExcludedFromSample(), entry->baseHref().empty());

    // Opened again, in another context: the same record, not parsed again.
    auto other = db.source->newManagedObjectContext();
    Ref<DXBookInfo> again =
        db.source->bookInfoForURL_fromManagedObjectContext_error(OBURL::fileURLWithPath(path).get(), other.get(), nullptr);
    ASSERT_TRUE(again);
    // The two records belong to different contexts, so they are compared by the URI of their
    // object ID, which names the stored row and not the object in memory.
    EXPECT_EQ(again->objectID()->URIRepresentation(), book->objectID()->URIRepresentation());
    EXPECT_EQ(countOf(other.get(), "FLBookInfo"), 1u);
    EXPECT_EQ(countOf(other.get(), "FLDocument"), 10u);
    // In the same context the lookup by key has to give the object already held there, so the two
    // references can be compared directly.
    EXPECT_EQ(db.source->existingBookInfoForDatabaseKey_fromManagedObjectContext("1122334455", other.get()), again);
    // The other fixture is a readable book on disk, but it was never opened here. A lookup that
    // parsed would find it; this one must answer null.
    EXPECT_FALSE(db.source->existingBookInfoForURL_fromManagedObjectContext(
        OBURL::fileURLWithPath(fixture("F2-epub2-ncx")).get(), other.get()));

    // An old parser version parses again, without doubling what was stored.
    again->setParserVersion("FLEpubBookParser 0");
    // The old version has to reach the store before the third context opens the book. Unsaved, it
    // would stay within this context and the next open would see a current record.
    ASSERT_TRUE(other->save(nullptr));
    auto third = db.source->newManagedObjectContext();
    Ref<DXBookInfo> reparsed =
        db.source->bookInfoForURL_fromManagedObjectContext_error(OBURL::fileURLWithPath(path).get(), third.get(), nullptr);
    ASSERT_TRUE(reparsed);
    EXPECT_EQ(reparsed->parserVersion(), FLEpubBookParser::kParserVersion);
    // Ten documents, as after the first parse. If the second parse added its rows without dropping
    // the old ones, the count would be 20.
    EXPECT_EQ(countOf(third.get(), "FLDocument"), 10u);
    EXPECT_EQ(countOf(third.get(), "FLNavigationInfo"), 6u);
}

// A database in memory holds its records like one on disk, and makes no file.
TEST(DXEpubInfoSource, ADatabaseInMemoryKeepsItsRecordsAndMakesNoFile) {
    // Declared before the source, so it outlives it. The scan at the end walks this folder for any
    // store file.
    OBTemporaryDeviceRoot root;
    Ref<OBError> error;
    Ref<DXEpubInfoSource> source = DXEpubInfoSource::makeInMemory(&error);
    ASSERT_TRUE(source) << error->description();
    // There is no library behind this source, so the key and all fields have to come from the
    // package itself.
    const Ref<OBURL> url = OBURL::fileURLWithPath(fixture("F1-reflowable"));
    auto context = source->newManagedObjectContext();
    Ref<DXBookInfo> book = source->bookInfoForURL_fromManagedObjectContext_error(url.get(), context.get(), &error);
    ASSERT_TRUE(book) << error->description();
    EXPECT_EQ(book->bookLanguage(), "en");

    // A second context finds the same row, which shows that the record lives in the store shared
    // by the source's contexts and not only in the context that parsed it.
    auto other = source->newManagedObjectContext();
    Ref<DXBookInfo> again = source->bookInfoForURL_fromManagedObjectContext_error(url.get(), other.get(), nullptr);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->objectID()->URIRepresentation(), book->objectID()->URIRepresentation());
    EXPECT_EQ(countOf(other.get(), "FLDocument"), 10u);
    // With the error code overload, a root that cannot be opened gives an end iterator, and the
    // loop then runs no times where the other overload would throw.
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root.path(), ec))
        EXPECT_EQ(entry.path().string().find(".sqlite"), std::string::npos) << entry.path();
}

// Four threads open one unread book. Whichever comes first makes the record, and the others must
// end up with that same row.
TEST(DXEpubInfoSource, ConcurrentOpensOfOneBookMakeOneRecord) {
    BookDatabase db;
    const std::string path = fixture("F2-epub2-ncx");
    // Sized before the threads start and never resized after, so each thread can write its own
    // slot without a lock.
    std::vector<std::string> ids(4);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < ids.size(); ++i)
        threads.emplace_back([&, i] {
            // A context is confined to the thread that made it, so each thread makes its own and
            // the test's main context is left alone.
            auto context = db.source->newManagedObjectContext();
            Ref<DXBookInfo> book = db.source->bookInfoForURL_fromManagedObjectContext_error(
                OBURL::fileURLWithPath(path).get(), context.get(), nullptr);
            // Only the URI text leaves the thread, since the record goes with its context when the
            // lambda ends. A failed open leaves the slot empty.
            if (book) ids[i] = book->objectID()->URIRepresentation();
        });
    for (auto& t : threads) t.join();
    for (const auto& id : ids) EXPECT_EQ(id, ids[0]);
    // Needed beside the comparison above: if all four opens failed, the slots would all be empty
    // and so all equal.
    EXPECT_FALSE(ids[0].empty());
    auto context = db.source->newManagedObjectContext();
    EXPECT_EQ(countOf(context.get(), "FLBookInfo"), 1u);
    EXPECT_EQ(countOf(context.get(), "FLDocument"), 6u);
}

TEST(DXEpubInfoSource, ResetMakesTheNextOpenParseAgainAndAMoveKeepsTheRecord) {
    BookDatabase db;
    // A copy, because the folder is moved and later deleted.
    std::string first = db.copy("F2-epub2-ncx", "almanac");
    Ref<DXBookInfo> book = db.open(first);
    ASSERT_TRUE(book);
    // Taken now, because the reset deletes the record, while the key is still needed to look for
    // its cached data.
    const std::string key = book->databaseKey();
    // Cached data must be there before the reset. Otherwise finding none afterwards would prove
    // nothing.
    ASSERT_FALSE(FLEpubBookParser::cachedDataForBookDatabaseKey_cacheKey(key, "tocCfiIdMap").isNull());

    db.source->resetBookForURL(OBURL::fileURLWithPath(first).get());
    auto fresh = db.source->newManagedObjectContext();
    EXPECT_FALSE(db.source->existingBookInfoForURL_fromManagedObjectContext(OBURL::fileURLWithPath(first).get(), fresh.get()));
    EXPECT_EQ(countOf(fresh.get(), "FLDocument"), 0u);
    EXPECT_TRUE(FLEpubBookParser::cachedDataForBookDatabaseKey_cacheKey(key, "tocCfiIdMap").isNull());
    // Opened in the same context that has just found no record, so the new row must become visible
    // there without another context being made.
    Ref<DXBookInfo> reopened = db.source->bookInfoForURL_fromManagedObjectContext_error(OBURL::fileURLWithPath(first).get(),
                                                                                      fresh.get(), nullptr);
    ASSERT_TRUE(reopened);
    EXPECT_TRUE(reopened->wasParsed());
    EXPECT_EQ(reopened->documents().size(), 6u);

    // The folder moves: the record follows it.
    std::string moved = db.root.path() + "/books/almanac-moved";
    ASSERT_TRUE(OBFileManager::defaultManager()->moveItemAtPath(first, moved));
    // Moving the folder on disk does not tell the database. This call rewrites the stored path, so
    // the old place finds nothing and the new one finds the record, still parsed and under the
    // same key.
    db.source->updateCachedURLFrom_to(OBURL::fileURLWithPath(first).get(), OBURL::fileURLWithPath(moved).get());
    auto after = db.source->newManagedObjectContext();
    EXPECT_FALSE(db.source->existingBookInfoForURL_fromManagedObjectContext(OBURL::fileURLWithPath(first).get(), after.get()));
    Ref<DXBookInfo> there =
        db.source->existingBookInfoForURL_fromManagedObjectContext(OBURL::fileURLWithPath(moved).get(), after.get());
    ASSERT_TRUE(there);
    EXPECT_EQ(there->databaseKey(), key);
    EXPECT_TRUE(there->wasParsed());

    // Its folder gone, the same book unpacked at a third place, unknown to the
    // database: one record, found by its key.
    ASSERT_TRUE(OBFileManager::defaultManager()->removeItemAtPath(moved));
    // No record has this path, so the match is made by the key from the package, and the record
    // takes the new path. The old folder had to be removed first: while it stands, a copy counts
    // as a second book, as the next test shows.
    std::string third = db.copy("F2-epub2-ncx", "almanac-again");
    Ref<DXBookInfo> same = db.open(third);
    ASSERT_TRUE(same);
    EXPECT_EQ(same->databaseKey(), key);
    EXPECT_EQ(countOf(db.source->newManagedObjectContext().get(), "FLBookInfo"), 1u);
    EXPECT_EQ(same->bookBundlePath(), third);
}

// Both packages declare the identifier "unknown". As long as both folders exist, neither book may
// take over the other's record.
TEST(DXEpubInfoSource, BooksSharingAnIdentifierKeepARecordEachWhileBothStand) {
    BookDatabase db;
    auto book = [&](const std::string& name, const std::string& title) {
        return writeBook(db.root.path() + "/books/" + name,
                         {{"OEBPS/content.opf", packageDocument("<dc:identifier id=\"uid\">unknown</dc:identifier><dc:title>" +
                                                                title + "</dc:title>")}});
    };
    const std::string alpha = book("alpha", "Alpha"), beta = book("beta", "Beta");
    // Order matters: declarators in one declaration are evaluated left to right, so alpha takes
    // the plain identifier as its key. Beta then finds that key held by a book whose folder still
    // stands, and must get a different one.
    Ref<DXBookInfo> first = db.open(alpha), second = db.open(beta);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->databaseKey(), "unknown");
    EXPECT_NE(second->databaseKey(), "unknown");
    EXPECT_TRUE(DXBookInfo::isValidDatabaseKey(second->databaseKey()));
    EXPECT_EQ(first->bookTitle(), "Alpha");
    EXPECT_EQ(second->bookTitle(), "Beta");
    EXPECT_EQ(first->bookBundlePath(), alpha);
    EXPECT_EQ(second->bookBundlePath(), beta);
    EXPECT_EQ(countOf(db.source->newManagedObjectContext().get(), "FLBookInfo"), 2u);

    // In another database (another run) the second book gets the same key again.
    {
        // The same two folders, opened in the same order in a store that knows nothing of the
        // first. An equal key for beta shows that its derivation has nothing random in it and does
        // not depend on stored state.
        BookDatabase other;
        ASSERT_TRUE(other.open(alpha));
        Ref<DXBookInfo> again = other.open(beta);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->databaseKey(), second->databaseKey());
    }

    // Once the first book's folder is gone, the identifier at a new place is that book moved.
    ASSERT_TRUE(OBFileManager::defaultManager()->removeItemAtPath(alpha));
    // With alpha's folder gone, this copy takes over alpha's record and its key. The count below
    // therefore stays at 2, not 3, with beta's record untouched.
    const std::string moved = book("alpha-moved", "Alpha");
    Ref<DXBookInfo> found = db.open(moved);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->databaseKey(), "unknown");
    EXPECT_EQ(found->bookBundlePath(), moved);
    EXPECT_EQ(countOf(db.source->newManagedObjectContext().get(), "FLBookInfo"), 2u);
}

TEST(DXEpubInfoSource, IdentifiersNoHostCanCarryGetTheSameDerivedKeyOnEveryRun) {
    // The package names a commented-out identifier; the first one holds "/", ":" and accents.
    const std::string identifier = "bibliothèque.example.org/manuel/épub:2/lanternes.fr.epub";
    std::string key;
    // Each run builds its own database, so the second run cannot find the first one's key in a
    // store. It has to derive it again and arrive at the same text.
    for (int run = 0; run < 2; ++run) {
        BookDatabase db;
        Ref<OBError> error;
        Ref<DXBookInfo> book = db.openFixture("F8-unsafe-identifier", &error);
        ASSERT_TRUE(book) << error->description();
        EXPECT_EQ(book->bookUniqueId(), identifier);
        EXPECT_EQ(book->bookEpubId(), identifier);
        // The identifier is stored unchanged in the two fields above; only the key is derived from
        // it.
        EXPECT_EQ(book->databaseKey(), DXBookInfo::derivedDatabaseKey(identifier));
        // The key becomes the host of the book's base URL, which is why an identifier with "/" and
        // ":" cannot serve as it is. The cached data below is filed under the derived key too.
        EXPECT_EQ(book->baseURL()->host(), book->databaseKey());
        EXPECT_FALSE(FLEpubBookParser::cachedDataForBookDatabaseKey_cacheKey(book->databaseKey(), "tocCfiIdMap").isNull());
        if (run == 0) key = book->databaseKey();
        else EXPECT_EQ(book->databaseKey(), key);
    }
}

TEST(DXEpubInfoSource, PageCountRecordsAreDeletedOnlyForTheBooksKey) {
    BookDatabase db;
    Ref<DXBookInfo> book = db.openFixture("F1-reflowable");
    ASSERT_TRUE(book);
    OBManagedObjectContext* context = db.context.get();
    // One row of each page-count entity for the book and one for another key, so each entity
    // starts with 2 rows and must end with 1.
    for (const std::string& key : {book->databaseKey(), std::string("another-book")}) {
        auto document = FLDocumentPageCount::newEmptyDocumentPageCount(context);
        document->setValue_forKey(key, "bookDatabaseKey");
        document->setLookupKey(key + "-paged");
        auto chapter = FLChapterPageCount::newEmptyChapterPageNumber(context);
        chapter->setValue_forKey(key, "bookDatabaseKey");
        chapter->setValue_forKey("\n\n  Chapter One \n", "name");
        auto landmark = FLLandmarkPageCount::newEmptyLandmarkPageCount(context);
        landmark->setValue_forKey(key, "bookDatabaseKey");
    }
    ASSERT_TRUE(context->save(nullptr));
    // This may return either of the two chapter rows, which does no harm as both were given the
    // same name. The line breaks and spaces around it are gone when it is read back.
    EXPECT_EQ(FLStoreQuery::first<FLChapterPageCount>(context, "FLChapterPageCount",
                                                     OBPredicate::predicateWithValue(true))
                  ->name(),
              "Chapter One");
    // No save follows in this test, yet a new context must see the rows gone, so the call itself
    // has to carry the deletion through to the store.
    book->deleteSelfMaintainedRelationships();
    auto check = db.source->newManagedObjectContext();
    for (const char* entity : {"FLDocumentPageCount", "FLChapterPageCount", "FLLandmarkPageCount"}) {
        EXPECT_EQ(countOf(check.get(), entity), 1u) << entity;
        // A total of 1 alone would also hold if the wrong row had gone. This shows that the row
        // left is the other book's.
        EXPECT_EQ(FLStoreQuery::count(check.get(), entity,
                                      OBPredicate::predicateWithFormat("bookDatabaseKey == %@", "another-book")),
                  1u)
            << entity;
    }
    EXPECT_EQ(countOf(check.get(), "FLDocument"), 10u) << "the book's own records stay";
}

TEST(DXEpubInfoSource, MetadataComesFromTheLibraryEntryElseTheRecord) {
    BookDatabase db;
    const std::string path = fixture("F5-japanese-rtl");
    auto url = OBURL::fileURLWithPath(path);
    // Neither listed nor read yet (a book being imported): read now, its package names it.
    EXPECT_EQ(db.source->metadataForKey_forURL(std::string(DXHelperStringMetadataTitleKey), url.get()), OBValue("港の灯り"));
    EXPECT_TRUE(db.source->metadataForKey_forURL(std::string(DXHelperStringMetadataTitleKey),
                                                 OBURL::fileURLWithPath(path + "-missing").get())
                    .isNull())
        << "a book that cannot be read answers nothing";
    // The entry holds neither a title nor a store id, so it can answer only the collection name
    // and the cover effect. What else the book answers has to come from its package or its record.
    db.library->entries[path] = OBDictionary{{"Album", "Harbours"}, {"CAEK", "Cr"}};
    EXPECT_EQ(db.source->metadataForKey_forURL(std::string(DXHelperStringMetadataBookIdUrlIdentifierKey), url.get()),
              OBValue("urn:uuid:77d3b5b2-0f0e-4f79-8f63-4b8a2f3a9c55"))
        << "listed but not in the database yet: the book's own identifier is read from its package";
    ASSERT_TRUE(db.open(path));
    struct Case {
        std::string_view key;
        OBValue value;
    };
    // "Harbours" and "Cr" are the entry's Album and CAEK, and the other values come from the
    // record. Where neither has a value, as with the genre and the cover writing mode, the answer
    // is null, not an empty string.
    const Case cases[] = {
        {DXHelperStringMetadataAssetIDKey, "77d3b5b2-0f0e-4f79-8f63-4b8a2f3a9c55"},
        {DXHelperStringMetadataBookIdUrlIdentifierKey, "urn:uuid:77d3b5b2-0f0e-4f79-8f63-4b8a2f3a9c55"},  // the package's own
        {DXHelperStringMetadataTitleKey, "港の灯り"},
        {DXHelperStringMetadataAuthorKey, "山田 花子"},
        {DXHelperStringMetadataLanguageKey, "ja"},
        {DXHelperStringMetadataPageProgressionKey, "rtl"},
        {DXHelperStringMetadataDefaultCollectionNameKey, "Harbours"},
        {DXHelperStringMetadataCoverArtEffectKey, "Cr"},
        {DXHelperStringMetadataCoverWritingModeKey, OBValue()},
        {DXHelperStringMetadataGenreKey, OBValue()},
    };
    for (const auto& c : cases) EXPECT_EQ(db.source->metadataForKey_forURL(std::string(c.key), url.get()), c.value) << c.key;

    // The table above expects null for this key, and the library entry does not hold it, so the
    // new answer can only come from the record just written.
    db.source->setMetadata_forKey_forURL("vertical-rl", std::string(DXHelperStringMetadataCoverWritingModeKey), url.get());
    EXPECT_EQ(db.source->metadataForKey_forURL(std::string(DXHelperStringMetadataCoverWritingModeKey), url.get()),
              OBValue("vertical-rl"));

    // The library's asset metadata cache reads and writes the same record.
    auto cache = DXAssetMetadataCache::makeWithInfoSource(db.source.get());
    const std::string key = "77d3b5b2-0f0e-4f79-8f63-4b8a2f3a9c55";
    EXPECT_EQ(OBValue(cache->coverWritingModeLanguageAndPageProgressionDirectionFromAssetID(key)),
              OBValue::dictionary({{"coverWritingMode", "vertical-rl"}, {"language", "ja"}, {"pageProgressionDirection", "rtl"}}));
    // An unknown id gives an empty dictionary; no record is needed to ask.
    EXPECT_TRUE(cache->coverWritingModeLanguageAndPageProgressionDirectionFromAssetID("no-such-book").empty());
    // Empty values and values equal to the record's leave it as it is.
    cache->saveTitle_author_genre_language_pageProgressionDirection_forAssetID("港の灯り", "", "Poetry", "", "ltr", key);
    // The block runs before the call returns, and it would be handed null if no record had the
    // key, hence the assertion inside. The save above changed two fields: the genre, which had no
    // value, and the direction, from "rtl" to "ltr".
    db.source->readableBookInfoForDatabaseKey_sync_block(key, [](DXBookInfo* book) {
        ASSERT_TRUE(book);
        EXPECT_EQ(book->bookTitle(), "港の灯り");
        EXPECT_EQ(book->sortTitle(), "ミナトノアカリ") << "an equal title does not replace the sort title";
        EXPECT_EQ(book->bookAuthor(), "山田 花子");
        EXPECT_EQ(book->genre(), "Poetry");
        EXPECT_EQ(book->bookLanguage(), "ja");
        EXPECT_EQ(book->pageProgressionDirection(), "ltr");
    });
    // A title or author that differs from the stored one replaces the sort form as well, so the
    // Japanese sort title gives way to "Harbour Lights". The empty genre leaves "Poetry" in place.
    cache->saveTitle_author_genre_language_pageProgressionDirection_forAssetID("Harbour Lights", "H. Yamada", "", "ja-JP",
                                                                             "", key);
    db.source->readableBookInfoForDatabaseKey_sync_block(key, [](DXBookInfo* book) {
        EXPECT_EQ(book->bookTitle(), "Harbour Lights");
        EXPECT_EQ(book->sortTitle(), "Harbour Lights");
        EXPECT_EQ(book->sortAuthor(), "H. Yamada");
        EXPECT_EQ(book->bookLanguage(), "ja-JP");
        EXPECT_EQ(book->genre(), "Poetry");
    });
}

TEST(DXEpubInfoSource, AListedBooksOwnIdentifierIsReadWithoutMakingItsRecord) {
    BookDatabase db;
    OBLogCapture log;
    const std::string key(DXHelperStringMetadataBookIdUrlIdentifierKey);
    struct Case {
        std::string fixture;
        OBValue identifier;
    };
    const Case cases[] = {
        {"F5-japanese-rtl", "urn:uuid:77d3b5b2-0f0e-4f79-8f63-4b8a2f3a9c55"},
        {"F7-no-spine", OBValue()},    // a book that does not read answers nothing, as its read would
        {"F6-encryption", OBValue()},  // nor does a protected one
    };
    for (const Case& c : cases) {
        const std::string path = fixture(c.fixture);
        // Being listed is what matters here: a book neither listed nor recorded would be read in
        // full and get a record. The entry holds only a name, so the identifier has to be taken
        // from the package.
        db.library->entries[path] = OBDictionary{{"Name", "Listed"}};
        EXPECT_EQ(db.source->metadataForKey_forURL(key, OBURL::fileURLWithPath(path).get()), c.identifier) << c.fixture;
    }
    // Holds for the readable book too, whose identifier was answered in the loop without a row
    // being made.
    EXPECT_EQ(countOf(db.source->newManagedObjectContext().get(), "FLBookInfo"), 0u)
        << "the record is made when the book is opened or its cover drawn";
    ASSERT_TRUE(db.open(fixture("F5-japanese-rtl")));
    EXPECT_EQ(db.source->metadataForKey_forURL(key, OBURL::fileURLWithPath(fixture("F5-japanese-rtl")).get()),
              cases[0].identifier)
        << "once read, the record answers the same";
}

TEST(DXEpubInfoSource, ParsersAreChosenByContentType) {
    BookDatabase db;
    TPageParser::registerOnce();
    // The blank record has no folder and no library entry. The content type set on it is what
    // decides which parser it gets.
    auto book = DXBookInfo::newBlankBook(db.context.get());
    book->setDatabaseKey("pages");
    book->setContentType(DXBookContentTypePdf);
    EXPECT_FALSE(FLBookParser::parserForBook(book.get())) << "no PDF parser registered yet";
    // -2 means that there was no parser to run, as distinct from a parser that ran and failed.
    EXPECT_EQ(db.source->parseBook(book.get()), -2);
    FLBookParser::registerParserForContentType(DXBookContentTypePdf, &TPageParser::make);
    EXPECT_EQ(db.source->parseBook(book.get()), 0);
    EXPECT_EQ(book->bookTitle(), "A page book");
    // The registration is not tied to this database, so it is undone here. Left in place, it would
    // break the expectation above that no PDF parser exists if the test ran again in the same
    // process.
    FLBookParser::registerParserForContentType(DXBookContentTypePdf, nullptr);

    // A known content type for which no parser is registered also gives null.
    book->setContentType(DXBookContentTypeOther);
    EXPECT_FALSE(FLBookParser::parserForBook(book.get()));
    book->setContentType(7);
    // The capture must be in place before the lookup, which logs the number of a content type it
    // does not know and returns null.
    OBLogCapture log;
    EXPECT_FALSE(FLBookParser::parserForBook(book.get()));
    EXPECT_TRUE(log.contains("Unrecognized book content type: 7"));
    book->setContentType(DXBookContentTypeEpub);
    // Made directly, the base parser has no format of its own and answers -2, even though the
    // record's content type is EPUB.
    EXPECT_EQ(FLBookParser::makeWithBook(book.get())->parse(false), -2);
    Ref<OBError> error;
    // Through the database the EPUB record gets its real parser, which finds no folder to read.
    // The error here is the parser's own; opening a book by its URL would instead wrap it in an
    // asset engine error, as the first test checks.
    EXPECT_EQ(db.source->parseBook_error(book.get(), &error), -998) << "an EPUB record without a folder";
    EXPECT_EQ(error->code(), FLEpubBookParserErrorMissingFile);
}
