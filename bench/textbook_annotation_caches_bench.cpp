// The node caches of a 100-lesson textbook with 10,000 highlights (100 per lesson), built by the annotation
// controller from the shared annotation store, beside raw SQLite (SQLiteCpp) selecting the same rows of each
// lesson and sorting them per storage in a plain loop. The ratio is ours over the loop's.
#include "VynRatioReport.h"
#include "app/textbook/annotations/DXAnnotation+HXAdditions.h"
#include "app/textbook/annotations/HXAnnotationController.h"
#include "app/textbook/model/HXBookDescription.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXModelTesting.h"
#include "platform/core/OBError.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/persist/OBManagedObjectContext.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <unistd.h>

namespace {
// Both benchmarks share one Book, made on the first call to book() and kept for the process: it
// fills a store file with highlights and keeps the provider and the lesson nodes. The first has a
// new controller build its caches from that provider; the second opens the same file with SQLite
// and groups the rows itself. Each adds up what it got and reports an error unless the sum is 10 x
// 10 x 100 = 10,000. The second also prints the ratio, so it has to run after the first has
// recorded its time.
constexpr int kChapters = 10, kLessons = 10, kPerLesson = 100;

// Stands in for a book's asset. Its ID has to equal the annotationAssetID written on the
// highlights and bound in the SQL.
class TAsset : public OBObject {
public:
    std::string assetID() const { return "BENCH-1"; }
};

struct Book {
    std::filesystem::path folder;
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    Ref<DXAnnotationProvider> provider;
    std::vector<Ref<HXModelContentNode>> nodes;
    // The order matters: the folder exists before the store is made in it, the asset class is
    // registered before the book description uses an instance, and the provider is handed to the
    // root before documentDidLoad.
    Book() {
        folder = std::filesystem::temp_directory_path() / ("vyn-textbook-annotations-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        OBRegistry::shared().def<TAsset, OBObject>("TBenchAsset").exposed("assetID", &TAsset::assetID);
        hxmodeltest::buildChapters(root.get(), folder.string(), kChapters, kLessons);
        root->setBookDescription(HXBookDescription::makeWithAsset_summary(adopt(new TAsset()), {}));
        Ref<OBError> error;
        provider = DXAnnotationProvider::makeWithStorePath((folder / "DXAnnotations.sqlite").string(), &error);
        root->setSuppliedAnnotationProvider(provider);
        root->documentDidLoad();
        nodes = root->navigationModel()->contentNodes();
        Ref<OBManagedObjectContext> moc = provider->newManagedObjectContext();
        // Range starts are (i * 37) % 1000 * 10: 0, 370, 740 and so on, wrapping at i = 28 to 360.
        // 37 shares no factor with 1000, so no two starts in a lesson are equal, and with a length
        // of 8 no ranges overlap.
        for (const auto& node : nodes)
            for (int i = 0; i < kPerLesson; ++i) {
                Ref<DXAnnotation> a = DXAnnotation::newAnnotationInContext(moc.get());
                a->setAnnotationAssetID("BENCH-1");
                a->setAnnotationType(DXAnnotationTypeHighlight);
                a->setAnnotationStyle(1 + i % 6);
                a->setAnnotationLocation("epubcfi(/6/2!/4/2:" + std::to_string(i) + ")");
                a->setAnnotationRepresentativeText("highlighted words " + std::to_string(i));
                // Every fourth highlight goes to the aside, so a lesson has 75 in "-body" and 25
                // in "-aside". The node's GUID leads the value, and the SQL below finds a lesson
                // by those first 38 characters.
                a->setValue_forKey(OBValue(node->nodeGUID() + (i % 4 ? "-body" : "-aside")), "plStorageUUID");
                // Stored out of order, as a reader adds them.
                hx_setAnnotationStorageRange(a.get(), {uint64_t((i * 37) % 1000) * 10, 8});
            }
        // One save for all the lessons. The plain loop opens the file by itself, so it sees just
        // what has been saved here.
        provider->saveManagedObjectContext(moc.get());
        root->willClose();
    }
    ~Book() { std::filesystem::remove_all(folder); }
};

// Called before the timed closure in both benchmarks, so filling the store is not measured.
Book& book() {
    static Book b;
    return b;
}

void NodeCachesFromTheStore(benchmark::State& state) {
    Book& b = book();
    vynTimed(state, "controller", [&] {
        // A new controller each time, so no run finds caches filled by an earlier one. Its
        // teardown counts in the time too.
        Ref<HXAnnotationController> controller = HXAnnotationController::make();
        controller->initWithAnnotationProvider_documentNavigationModel(b.provider.get(), b.root->navigationModel().get());
        uint64_t count = 0;
        for (const auto& node : b.nodes) count += controller->cachedAnnotationsForContentNode(node.get())->numberOfHighlightAnnotations();
        if (count != uint64_t(kChapters * kLessons * kPerLesson)) state.SkipWithError("not every highlight was cached");
        controller->teardown();
    });
}
BENCHMARK(NodeCachesFromTheStore)->Unit(benchmark::kMillisecond)->Iterations(5);

// Holds all 13 selected columns, though just start is used later, so that the loop pays for
// copying whole rows.
struct Row {
    std::string uuid, location, note, text, storage, version;
    int style = 0, type = 0;
    double created = 0, modified = 0;
    int64_t start = 0, end = 0, page = 0;
};

void RowsSortedPerStorageByAPlainLoop(benchmark::State& state) {
    Book& b = book();
    const std::string path = (b.folder / "DXAnnotations.sqlite").string();
    vynTimed(state, "plain loop", [&] {
        SQLite::Database db(path, SQLite::OPEN_READONLY);
        // Prepared once and reused for each lesson. Rows arrive with the latest start first, and
        // the sort below turns them round.
        SQLite::Statement select(db,
                                 "SELECT annotationUuid, annotationStyle, annotationType, annotationRepresentativeText, "
                                 "annotationCreationDate, annotationModificationDate, annotationLocation, annotationNote, "
                                 "plLocationRangeStart, plLocationRangeEnd, plStorageUUID, plAbsolutePhysicalLocation, assetVersion "
                                 "FROM DXAnnotation WHERE annotationAssetID = ? AND annotationDeleted = 0 AND annotationType = 2 "
                                 "AND substr(plStorageUUID, 1, 38) = ? ORDER BY plLocationRangeStart DESC");
        uint64_t count = 0;
        for (const auto& node : b.nodes) {
            // SQLite refuses new bindings on a statement that has been stepped until it is reset.
            select.reset();
            select.bind(1, "BENCH-1");
            select.bind(2, node->nodeGUID());
            std::map<std::string, std::vector<Row>> byStorage;
            while (select.executeStep()) {
                Row r;
                r.uuid = select.getColumn(0).getString();
                r.style = select.getColumn(1).getInt();
                r.type = select.getColumn(2).getInt();
                r.text = select.getColumn(3).getString();
                r.created = select.getColumn(4).getDouble();
                r.modified = select.getColumn(5).getDouble();
                r.location = select.getColumn(6).getString();
                r.note = select.getColumn(7).getString();
                r.start = select.getColumn(8).getInt64();
                r.end = select.getColumn(9).getInt64();
                r.storage = select.getColumn(10).getString();
                r.page = select.getColumn(11).getInt64();
                r.version = select.getColumn(12).getString();
                // The key is looked up before push_back moves the row, so r.storage is still
                // intact when it is read.
                byStorage[r.storage].push_back(std::move(r));
            }
            for (auto& [storage, rows] : byStorage) {
                std::sort(rows.begin(), rows.end(), [](const Row& x, const Row& y) { return x.start < y.start; });
                count += rows.size();
            }
        }
        if (count != uint64_t(kChapters * kLessons * kPerLesson)) state.SkipWithError("not every row was read");
    });
    // Needs the "controller" time, which is there because that benchmark is registered first.
    VynRatioReport::shared().compare("controller", "plain loop");
}
BENCHMARK(RowsSortedPerStorageByAPlainLoop)->Unit(benchmark::kMillisecond)->Iterations(5);
}  // namespace
