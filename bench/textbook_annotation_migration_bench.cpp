// 10,000 highlights of a 100-lesson textbook, made on version 1.0, migrated by the annotation controller
// when the book opens as version 2.0 (every lesson's text moved down by an introduction), beside a plain
// loop finding the same texts with std::search in the same storages. Each run of ours starts from a copy
// of the version 1.0 store. The ratio is ours over the loop's.
#include "VynRatioReport.h"
#include "app/textbook/annotations/DXAnnotation+HXAdditions.h"
#include "app/textbook/annotations/HXAnnotationController.h"
#include "app/textbook/annotations/HXInsertAnnotationAction.h"
#include "app/textbook/model/HXBookDescription.h"
#include "app/textbook/model/HXBookVersion.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXDocumentProperties.h"
#include "app/textbook/model/HXModelTesting.h"
#include "app/textbook/model/HXPresentationType.h"
#include "platform/core/OBString.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObjectContext.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <unistd.h>

namespace {
// Builds a version 1.0 store once, then times the controller bringing its highlights to version
// 2.0. Book writes the lesson files, installs readLesson as the reading step and inserts the
// highlights through an Opened at version 1.0. Each migration run copies that store, opens the
// copy at version 2.0, loads the lessons and then asks for all notes with migration on. Lesson
// text is generated from the lesson number and gVersion2, which each Opened sets, so one Opened
// must be finished before another starts. The std::search benchmark runs last and compares its
// time with the recorded one.
constexpr int kLessons = 100, kPerLesson = 100;

// readLesson is given just the load operation, so the version reaches it through this global. A
// load that ran on into the next Opened could read the wrong text, which is why ~Opened waits for
// the queue.
bool gVersion2 = false;

// Unique within a lesson: the space after the number keeps "Sentence 1 of" from matching inside
// "Sentence 11 of". Each ends in ". ", two characters that the highlights leave out.
std::string sentence(int lesson, int i) {
    return "Sentence " + std::to_string(i) + " of lesson " + std::to_string(lesson) + " says something worth marking. ";
}
// The introduction is 68 characters long, so a sentence at 105 in version 1.0 is at 173 in version
// 2.0 with its words unchanged.
std::string lessonText(int lesson, bool version2) {
    std::string text = version2 ? "An introduction new in this edition, placed before everything else. " : "";
    for (int i = 0; i < kPerLesson; ++i) text += sentence(lesson, i) + "Filler that nobody highlights, to pad the page out. ";
    return text;
}

// Makes the body, its pages and its anchors from generated text; the contents of the lesson file
// are not read here.
bool readLesson(HXModelContentLoadOperation* operation, HXModelContentLoadOperation::DocumentForm, HXContentLoadResult& result) {
    HXModelContentNode* node = operation->contentNode();
    RVPObjectContext* context = node->context();
    // "l12.xhtml" without its first letter is "12.xhtml", and stoi stops at the dot, giving 12.
    // The files must keep this naming.
    const int lesson = std::stoi(node->orivanePubRelativePath().substr(1));
    auto body = HXModelContentNodeBody::makeWithContext(context);
    const std::string text = lessonText(lesson, gVersion2);
    auto storage = HXWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle(context, text, RVWPStorageKindBody, nullptr);
    body->setBodyStorage(storage);
    // The anchors below name their storage by this same "body" ID.
    body->setNodeUniqueID_forInfo("body", storage);
    // Pages of 1,000 characters, the last one cut at the end of the text. Lesson 0 in version 1.0
    // has 10,590 characters: 11 pages, the last from 10,000 to 10,590.
    for (uint64_t start = 0; start < text.size(); start += 1000) {
        auto page = HXModelPageInfo::makeWithContext(context);
        page->setPageStartCharIndex(start);
        page->setPageEndCharIndex(std::min<uint64_t>(start + 1000, text.size()));
        body->addPageInfo(page);
    }
    result.bodies.emplace_back(HXPresentationType::paginatedPresentationTypeInContext(context), body);
    // One element per page, so every place in the body has a CFI.
    OBDictionary frags;
    // CFI gives elements even numbers, so the step grows by two: "4/2" stands at 0, "4/4" at
    // 1,000, "4/6" at 2,000. The loop must step as the page loop does.
    for (uint64_t start = 0, step = 2; start < text.size(); start += 1000, step += 2)
        frags.set("4/" + std::to_string(step),
                  OBValue(HXModelStorageAnchor::storageAnchorWithContentNode_storageUID_range(nullptr, "body", {start, 0})));
    result.anchors.set(std::string(HXStorageAnchorsForCfiFragKey), OBValue(frags));
    return true;
}

class TAsset : public OBObject {
public:
    // The same ID is given to each inserted highlight, so the opened book and its highlights
    // agree.
    std::string assetID() const { return "BENCH-M"; }
};

// The book opened as one version over a store file.
struct Opened {
    // Members are made in this order, the root from the context, and released in reverse.
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    Ref<DXAnnotationProvider> provider;
    Ref<HXAnnotationController> controller;
    Opened(const std::filesystem::path& folder, const std::filesystem::path& store, bool version2) {
        // Set before anything is built, so that every load of this book reads the text of its
        // version.
        gVersion2 = version2;
        auto top = HXModelContainerNode::makeWithTitle_includeInTOC_context("Book", false, context.get());
        for (int i = 0; i < kLessons; ++i) {
            auto node = HXModelContentNode::makeWithTitle_includeInTOC_context("Lesson", true, context.get());
            // The text is 38 characters and its closing zero makes 39. A lesson has the same GUID
            // in both versions, which ties a stored highlight to its lesson after the book
            // changes.
            char guid[40];
            std::snprintf(guid, sizeof guid, "{00000000-0000-0000-0000-%012d}", i);
            node->setNodeGUID(guid);
            node->setOrivanePubURL(folder.string());
            node->setOrivanePubRelativePath("l" + std::to_string(i) + ".xhtml");
            top->addNode(node);
        }
        root->setRootNode(top);
        root->setBookDescription(HXBookDescription::makeWithAsset_summary(adopt(new TAsset()), {}));
        // This differs from the "1.0" written on the highlights when the book is opened as version
        // 2.0.
        root->properties()->setBookVersion(HXBookVersion::makeWithString(version2 ? "2.0" : "1.0"));
        provider = DXAnnotationProvider::makeWithStorePath(store.string(), nullptr);
        root->setSuppliedAnnotationProvider(provider);
        root->documentDidLoad();
        // The root hands out its controller under another type; the benchmark needs the concrete
        // class for the calls below.
        controller = Ref<HXAnnotationController>(dynamic_cast<HXAnnotationController*>(root->annotationController().get()));
    }
    // Runs before the members are released, so loads still under way finish while the root and
    // context are alive.
    ~Opened() {
        root->willClose();
        root->contentLoadOperationQueue()->waitUntilAllOperationsAreFinished();
    }
};

struct Book {
    std::filesystem::path folder, original;
    Book() {
        folder = std::filesystem::temp_directory_path() / ("vyn-textbook-migration-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        original = folder / "v1.sqlite";
        OBRegistry::shared().def<TAsset, OBObject>("TBenchMigrationAsset").exposed("assetID", &TAsset::assetID);
        hxmodeltest::registerCFIReader();
        // Has to be in place before the first Opened, whose lessons load through it.
        HXModelContentLoadOperation::setReadingStep(readLesson);
        for (int i = 0; i < kLessons; ++i)
            OBFileManager::defaultManager()->createFileAtPath((folder / ("l" + std::to_string(i) + ".xhtml")).string(),
                                                              OBData::fromString("text"));
        // A local, so the version 1.0 book is closed when this constructor ends, before any run
        // copies its file.
        Opened v1(folder, original, false);
        Ref<OBManagedObjectContext> moc = v1.controller->p_newContext();
        v1.controller->p_openActionGroup();
        for (const auto& node : v1.root->navigationModel()->contentNodes()) {
            const int lesson = std::stoi(node->orivanePubRelativePath().substr(1));
            Ref<HXWPStorage> storage = node->bodyStorageForPresentationType(node->paginatedPresentationType());
            const std::string text = lessonText(lesson, false);
            for (int i = 0; i < kPerLesson; ++i) {
                const std::string s = sentence(lesson, i);
                // The text is plain ASCII, so byte offsets are also character indexes. Sentence 1
                // of lesson 0 gives {105, 51}: 53 characters less the final ". ".
                const OBRange range{uint64_t(text.find(s)), uint64_t(s.size() - 2)};
                // The block takes the range by value, so it does not depend on this loop's
                // variables.
                auto insert = HXInsertAnnotationAction::makeWithEntity_version_bookVersion_assetID_creatorID_contentNode_storage_updateBlock(
                    nullptr, "4", "1.0", "BENCH-M", "bench", node.get(), storage.get(), [range](DXAnnotation* a) {
                        a->setAnnotationType(DXAnnotationTypeHighlight);
                        a->setAnnotationStyle(2);
                        hx_setAnnotationStorageRange(a, range);
                    });
                v1.controller->p_performAction_undoable_moc(insert.get(), false, moc.get());
            }
        }
        // Closes the group opened before the loops, with the same context the inserts went
        // through.
        v1.controller->p_closeActionGroupWithContext(moc.get());
    }
    ~Book() { std::filesystem::remove_all(folder); }
};

Book& book() {
    static Book b;
    return b;
}

// Keeps its own clock, because the benchmark's time also covers copying and opening the store. The
// ratio uses the mean recorded at the end.
void MigrationOfTheWholeBook(benchmark::State& state) {
    Book& b = book();
    double total = 0;
    for (auto _ : state) {
        const std::filesystem::path store = b.folder / "v2.sqlite";
        // copy_file throws if the target exists. Side files left from the run before would be
        // taken by SQLite as belonging to the new copy, so they go too.
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(store.string() + suffix);
        std::filesystem::copy_file(b.original, store);
        Opened v2(b.folder, store, true);
        // The storages loaded before the clock starts: the loop below finds them loaded too.
        for (const auto& node : v2.root->navigationModel()->contentNodes()) node->bodyStorageForPresentationType(node->paginatedPresentationType());
        const auto start = std::chrono::steady_clock::now();
        const auto migrated =
            v2.controller->cachedAnnotationsForFetchRequest_migrateIfNecessary(v2.controller->annotationRequestForAllNotes().get(), true);
        // Read before the check below, which stays out of the time.
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        uint64_t placed = 0;
        // Counts a highlight when it carries the new version and still has a place in the text.
        for (const auto& a : migrated) placed += a->annotationBookVersion() == "2.0" && !a->annotationIsOrphan();
        if (placed != uint64_t(kLessons * kPerLesson)) state.SkipWithError("not every highlight was placed");
    }
    VynRatioReport::shared().record("migration", total / double(state.iterations()));
}
BENCHMARK(MigrationOfTheWholeBook)->Unit(benchmark::kMillisecond)->Iterations(3);

void TheSameTextsFoundWithStdSearch(benchmark::State& state) {
    Book& b = book();
    // Opened as version 2.0 for its lesson texts; the highlights are not asked for here. It must
    // outlive the timed closure, which reads its storages.
    Opened v2(b.folder, b.original, true);
    std::vector<std::pair<Ref<HXWPStorage>, std::vector<std::u16string>>> work;
    for (const auto& node : v2.root->navigationModel()->contentNodes()) {
        const int lesson = std::stoi(node->orivanePubRelativePath().substr(1));
        std::vector<std::u16string> texts;
        for (int i = 0; i < kPerLesson; ++i) {
            const std::string s = sentence(lesson, i);
            // Cut like the highlighted ranges, and in UTF-16 to match what the storage returns.
            texts.push_back(obUTF16String(s.substr(0, s.size() - 2)));
        }
        work.emplace_back(node->bodyStorageForPresentationType(node->paginatedPresentationType()), std::move(texts));
    }
    vynTimed(state, "std::search", [&] {
        uint64_t found = 0;
        for (const auto& [storage, texts] : work) {
            // Copying the text out of the storage is part of the measured loop. Each search then
            // starts again from the beginning of the lesson.
            const std::u16string haystack = storage->u16SubstringWithRange({0, storage->length()});
            for (const auto& t : texts) found += std::search(haystack.begin(), haystack.end(), t.begin(), t.end()) != haystack.end();
        }
        benchmark::DoNotOptimize(found);
        if (found != uint64_t(kLessons * kPerLesson)) state.SkipWithError("not every text was found");
    });
    VynRatioReport::shared().compare("migration", "std::search");
}
BENCHMARK(TheSameTextsFoundWithStdSearch)->Unit(benchmark::kMillisecond)->Iterations(5);
}  // namespace
