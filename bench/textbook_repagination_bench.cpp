// A reflowable textbook re-paginated in the background: 20 chapters of 200 KB
// (4 MB of paragraphs of varied length) in DejaVu Serif 11 over Pango, each a
// content node with a flow body, paginated by the re-pagination controller on
// its queues into 600 × 800 pages. The peer is Pango laying each chapter's same
// paragraphs out at the page's width in a plain loop. The same book opened
// again adopts its cache file, beside it. Counters: the book ÷ Pango, and the
// book from its cache file ÷ the book paginated.
#include "app/textbook/layout/HXReflowablePaginationController.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContainerNode.h"
#include "app/textbook/model/HXModelContentLoadOperation.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXPlainTextReadingStep.h"
#include "app/textbook/model/HXPresentationType.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include "bench/VynPangoPeer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kWidth = 600, kHeight = 800, kSize = 11;
constexpr int kChapters = 20;
constexpr size_t kChapterBytes = 200u << 10;

double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::string chapterText(int chapter) {
    static const char* words[] = {"the", "membrane", "of", "a", "cell", "holds", "energy", "and", "protein",
                                  "transport", "across", "its", "surface", "while", "water", "flows", "freely"};
    std::mt19937 rng(unsigned(chapter) + 11);
    std::string text;
    while (text.size() < kChapterBytes) {
        const size_t length = 8 + rng() % 140;
        for (size_t w = 0; w < length; ++w) text += std::string(words[rng() % std::size(words)]) + (w + 1 < length ? " " : ".\n");
    }
    return text;
}

// The book's description as the document object gives it: its asset ID names the cache file.
class BenchDescription : public OBObject {
public:
    std::string databaseKey() { return "repagination-bench"; }
    std::string bookVersionString() { return "1"; }
};

struct Book {
    Ref<RVUTemporaryDirectory> folder = RVUTemporaryDirectory::make();
    std::vector<std::string> texts;

    Book() {
        for (int c = 0; c < kChapters; ++c) {
            texts.push_back(chapterText(c));
            OBFileManager::defaultManager()->createFileAtPath(folder->path() + "/c" + std::to_string(c) + ".txt",
                                                              OBData::fromString(texts.back()));
        }
    }
    // One opening: a root over the chapters, paginated (or adopted from the cache file) until its queues empty.
    double open(bool loadCache, uint64_t* pages, bool* complete) const {
        Ref<RVPObjectContext> context = RVPObjectContext::make();
        Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
        root->setBookDescription(adopt(new BenchDescription()));
        Ref<HXModelContainerNode> top = HXModelContainerNode::makeWithTitle_includeInTOC_context("Book", false, context.get());
        std::vector<Ref<HXModelContentNode>> nodes;
        for (int c = 0; c < kChapters; ++c) {
            Ref<HXModelContentNode> node = HXModelContentNode::makeWithTitle_includeInTOC_context("Chapter", true, context.get());
            node->setNodeGUID("chapter-" + std::to_string(c));
            node->setOrivanePubURL(folder->path());
            node->setOrivanePubRelativePath("c" + std::to_string(c) + ".txt");
            top->addNode(node);
            nodes.push_back(node);
        }
        root->setRootNode(top);
        root->documentDidLoad();
        Ref<HXPresentationType> flow = HXPresentationType::flowPresentationTypeInContext(context.get());
        Ref<HXPresentationType> target = HXPresentationType::paginatedPresentationTypeInContext_pageSize(context.get(), {kWidth, kHeight});
        target->setFontSize(uint64_t(kSize));
        const auto start = Clock::now();
        Ref<HXReflowablePaginationController> c =
            HXReflowablePaginationController::makeWithDocumentRoot_sourcePresentationType_targetPresentationType_loadCache_observer(
                root.get(), flow.get(), target.get(), loadCache, nullptr);
        root->setReflowablePaginationController(c.get());
        c->assignContentNodes();
        c->paginate();
        while (c->loadQueue()->operationCount() + c->paginationQueue()->operationCount() > 0) {
            c->loadQueue()->waitUntilAllOperationsAreFinished();
            c->paginationQueue()->waitUntilAllOperationsAreFinished();
        }
        const double seconds = since(start);
        *complete = c->paginationComplete();
        *pages = 0;
        for (const auto& node : nodes) *pages += node->pageCountForPresentationType(target.get());
        c->willClose();  // keeps the results in the cache file
        c->teardown();
        root->willClose();
        return seconds;
    }
};

void registerBenchClasses() {
    static bool once = (OBRegistry::shared()
                            .def<BenchDescription, OBObject>("BenchRepaginationDescription")
                            .exposed("databaseKey", &BenchDescription::databaseKey)
                            .exposed("bookVersionString", &BenchDescription::bookVersionString),
                        true);
    (void)once;
}

void BM_BookRepaginatedInTheBackground(benchmark::State& state) {
    registerBenchClasses();
    HXModelContentLoadOperation::setReadingStep(HXPlainTextReadingStep("DejaVu Serif", kSize));
    for (auto _ : state) {
        OBTemporaryDeviceRoot device;  // the cache file's folder
        Book book;
        uint64_t pages = 0, cachedPages = 0;
        bool complete = false, cachedComplete = false;
        const double paginated = book.open(false, &pages, &complete);
        const double cached = book.open(true, &cachedPages, &cachedComplete);
        double pango = 0;
        for (const std::string& text : book.texts) pango += vynPangoLayoutSeconds(text, kWidth, kSize);
        if (!complete || !cachedComplete || cachedPages != pages) {
            state.SkipWithError("the book did not paginate the same from its cache file");
            break;
        }
        state.counters["pages"] = double(pages);
        state.counters["book_s"] = paginated;
        state.counters["pango_s"] = pango;
        state.counters["book_over_pango"] = paginated / pango;
        state.counters["cached_s"] = cached;
        state.counters["cached_over_book"] = cached / paginated;
    }
    HXModelContentLoadOperation::setReadingStep({});
}
BENCHMARK(BM_BookRepaginatedInTheBackground)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
