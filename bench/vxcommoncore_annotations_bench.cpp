// The annotation model's one serialised form against raw SQLite: 10,000
// annotations read from a store, written to an XML property list (straight from
// their fields, the bytes the property-list writer makes of their records), read back,
// checked and deserialised into an empty store (read as the parser's events come,
// each record's fields filled in place). Raw SQLite selects the same rows
// (the same 25 columns) from a table and inserts them into an empty database, in
// one transaction. Raw SQLite runs first; the model's run reports its time as a
// ratio to it.
#include "bench/VynBenchmarkRuns.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationXMLReader.h"
#include "platform/persist/OBManagedObjectContext.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace {

// Times moving 10,000 annotations into an empty database in two ways, and reports the model's time
// as a multiple of raw SQLite's. Both start from one source store, built on first use; the raw
// path reads a plain-table copy made from the same records. Each benchmark builds its source
// before handing its work to vynTimedRuns. The raw one leaves its seconds in a global that the
// model one divides by, so it has to run first. Either path aborts the process unless exactly
// kAnnotations rows arrive.
constexpr int kAnnotations = 10000;
// Stays zero when the raw benchmark is filtered out of the run; the model's benchmark then leaves
// out the ratio and avoids dividing by zero.
double gRawSecondsPerRun = 0;

constexpr std::string_view kFolder = "vyn-vxcommoncore-annotations-bench";

std::string benchFile(const char* name) { return vynBenchFile(kFolder, name); }

// The dash and the umlaut take several bytes in UTF-8, so writing and parsing the XML also handle
// text beyond ASCII.
std::string note(int i) { return "Note " + std::to_string(i) + " — a remark on the passage, with ümlauts"; }

// The source store, made once: highlights, bookmarks and one reading place per book, every field set.
DXAnnotationProvider* sourceStore() {
    // The static initialiser runs once, and the provider is deliberately leaked, so the returned
    // pointer stays valid until the process ends.
    static DXAnnotationProvider* source = [] {
        auto provider = DXAnnotationProvider::makeWithStorePath(benchFile("source.sqlite"), nullptr);
        auto context = provider->newManagedObjectContext();
        for (int i = 0; i < kAnnotations; ++i) {
            auto a = DXAnnotation::newAnnotationInContext(context.get());
            a->setAnnotationAssetID("book-" + std::to_string(i % 50));
            // Multiples of 50 are reading locations; of the rest, multiples of three are bookmarks
            // and the others highlights. So 0 is a reading location, 3 a bookmark and 4 a
            // highlight.
            a->setAnnotationType(i % 50 == 0 ? DXAnnotationTypeReadingLocation
                                             : (i % 3 ? DXAnnotationTypeHighlight : DXAnnotationTypeBookmark));
            a->setAnnotationStyle(i % 6 + 1);
            a->setAnnotationLocation("epubcfi(/6/" + std::to_string(i % 40 * 2) + "!/4/2:" + std::to_string(i) + ")");
            a->setAnnotationNote(note(i));
            a->setAnnotationSelectedText("The selected sentence of the passage number " + std::to_string(i));
            a->setAnnotationRepresentativeText("Around the selected sentence of the passage " + std::to_string(i));
            a->setChapterTitle("Chapter " + std::to_string(i % 40));
            a->setAssetVersion("1.0");
            a->setPlLocationRangeStart(i % 40);
            // The end always lies past the start: i = 45 starts at 5 and ends at 65.
            a->setValue_forKey(int64_t(i + 20), "plLocationRangeEnd");
            a->updateReadingProgressAndBumpHighWaterMarkToProgress(float(i % 100) / 100);
            // Deletes 589 annotations, from 0 in steps of 17. Both paths still expect all 10,000
            // back, so a deleted annotation must remain fetchable from the store.
            if (i % 17 == 0) provider->deleteAnnotation(a.get());
        }
        // Saved because later readers each open a new context on this provider and don't share
        // this one.
        provider->saveManagedObjectContext(context.get());
        return provider.leak();
    }();
    return source;
}

// Both raw tables use this list, and their inserts are positional. A changed column must also be
// changed in the binding order of rawSource, in the two VALUES lists and in the 25 of the copy
// loop.
constexpr const char* kColumns =
    "assetID TEXT, uuid TEXT, creator TEXT, version TEXT, storage TEXT, page TEXT, assetVersion TEXT, "
    "location TEXT, note TEXT, representative TEXT, selected TEXT, chapter TEXT, type INTEGER, style INTEGER, "
    "deleted INTEGER, underline INTEGER, created REAL, modified REAL, userModified REAL, rangeStart INTEGER, "
    "rangeEnd INTEGER, absolute INTEGER, userData BLOB, progress REAL, highWater REAL";

// The raw source: the same records as plain rows.
const std::string& rawSource() {
    static const std::string path = [] {
        std::string p = benchFile("raw-source.sqlite");
        SQLite::Database db(p, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec(std::string("CREATE TABLE annotation (") + kColumns + ")");
        // One transaction for all rows; otherwise each insert would commit on its own.
        SQLite::Transaction transaction(db);
        SQLite::Statement insert(db, "INSERT INTO annotation VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        for (const OBValue& record : DXAnnotation::modernDictionaryRepresentationForAnnotationsMatchingPredicate_inManagedObjectContext(
                 nullptr, sourceStore()->newManagedObjectContext().get())) {
            // The column number runs on through the key groups, which follow kColumns: text in 1
            // to 12, integers in 13 to 16, reals in 17 to 19, integers in 20 to 22, then the blob
            // and two reals.
            int column = 1;
            for (const char* key : {"annotationAssetID", "annotationUuid", "annotationCreatorIdentifier", "annotationVersion",
                                    "plStorageUUID", "physicalPageNumber", "assetVersion", "annotationLocation",
                                    "annotationNote", "annotationRepresentativeText", "annotationSelectedText",
                                    "chapterTitle"})
                insert.bind(column++, record[key].string());
            for (const char* key : {"annotationType", "annotationStyle", "annotationDeleted", "annotationIsUnderline"})
                insert.bind(column++, record[key].longLongValue());
            for (const char* key : {"annotationCreationDate", "annotationModificationDate", "userModificationDate"})
                insert.bind(column++, record[key].doubleValue());
            for (const char* key : {"plLocationRangeStart", "plLocationRangeEnd", "plAbsolutePhysicalLocation"})
                insert.bind(column++, int64_t(record[key].longLongValue()));
            // Binding only an index writes NULL. This is userData, column 23, and it keeps the two
            // progress values in 24 and 25.
            insert.bind(column++);
            insert.bind(column++, record["readingProgress"].doubleValue());
            insert.bind(column++, record["readingProgressHighWaterMark"].doubleValue());
            insert.exec();
            insert.reset();
        }
        transaction.commit();
        return p;
    }();
    return path;
}

// Goes by the type of the stored value, not the declared column type, so each value keeps its
// storage class. The last branch carries NULL across, as in userData.
void bindColumn(SQLite::Statement& insert, int index, const SQLite::Column& column) {
    if (column.isInteger())
        insert.bind(index, column.getInt64());
    else if (column.isFloat())
        insert.bind(index, column.getDouble());
    else if (column.isText())
        insert.bind(index, column.getString());
    else if (column.isBlob())
        insert.bind(index, column.getBlob(), column.getBytes());
    else
        insert.bind(index);
}

void rawSelectAndInsert(const std::string& path) {
    SQLite::Database source(rawSource(), SQLite::OPEN_READONLY);
    SQLite::Database target(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    // Set before the transaction opens, because SQLite can't switch to WAL inside one.
    target.exec("PRAGMA journal_mode=WAL");
    // Fails if the table already exists, so each run needs a path without an earlier run's
    // database.
    target.exec(std::string("CREATE TABLE annotation (") + kColumns + ")");
    SQLite::Transaction transaction(target);
    SQLite::Statement select(source, "SELECT * FROM annotation");
    SQLite::Statement insert(target, "INSERT INTO annotation VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    int rows = 0;
    while (select.executeStep()) {
        // SQLite counts result columns from 0 but parameters from 1.
        for (int c = 0; c < 25; ++c) bindColumn(insert, c + 1, select.getColumn(c));
        insert.exec();
        insert.reset();
        ++rows;
    }
    // Without this call the transaction's destructor would roll everything back.
    transaction.commit();
    if (rows != kAnnotations) std::abort();
}

// One full round trip: fetch every annotation, write the XML, parse it into records, fill a new
// object from each and save them in the target store together.
void serialiseAndDeserialise(const std::string& path) {
    auto xml = DXAnnotation::xmlPropertyListDataForAnnotations(
        DXAnnotation::annotationsForPredicate_inManagedObjectContext(nullptr, sourceStore()->newManagedObjectContext().get()),
        nullptr);
    if (!xml) std::abort();
    std::optional<DXAnnotationXMLReader::Records> read = DXAnnotationXMLReader::recordsFromData(*xml);
    auto target = DXAnnotationProvider::makeWithStorePath(path, nullptr);
    auto context = target->newManagedObjectContext();
    int inserted = 0;
    // A failed read becomes an empty list, so nothing is inserted and the count check below
    // aborts.
    for (const std::optional<DXAnnotation::Record>& record : read ? *read : DXAnnotationXMLReader::Records()) {
        // An empty entry isn't counted, so a single one is enough to fail the check after the
        // loop.
        if (!record) continue;
        auto a = OBManagedObject::insertNewObjectInContext<DXAnnotation>(context.get());
        a->deserializeFromRecord_trustedSource(*record, false);
        ++inserted;
    }
    if (inserted != kAnnotations || !target->saveManagedObjectContext(context.get())) std::abort();
}

template <class Run>
double timedRuns(benchmark::State& state, const char* file, Run run) {
    return vynTimedRuns(state, kFolder, file, kAnnotations, run);
}

void BM_RawSQLiteSelectInsert10000(benchmark::State& state) {
    // Called only to build the source files outside the timed runs; it builds the source store
    // too.
    rawSource();
    gRawSecondsPerRun = timedRuns(state, "raw-target.sqlite", rawSelectAndInsert);
}

void BM_AnnotationXMLRoundTrip10000(benchmark::State& state) {
    sourceStore();
    double seconds = timedRuns(state, "model-target.sqlite", serialiseAndDeserialise);
    // Above 1 means the model is slower: 0.3 seconds against 0.1 gives 3.
    if (gRawSecondsPerRun > 0) state.counters["ratio_to_raw_sqlite"] = seconds / gRawSecondsPerRun;
}

}  // namespace

// Google Benchmark runs these in the order they are registered, so this line must stay above the
// model's for the ratio to appear.
BENCHMARK(BM_RawSQLiteSelectInsert10000)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_AnnotationXMLRoundTrip10000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
