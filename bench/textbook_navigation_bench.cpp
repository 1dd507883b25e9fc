// Textbook navigation at a book's size, one run each, with its peer in the same run: a book of
// 40 chapters of 50 loaded content nodes (2,000 nodes, 1–30 pages of 100 characters each),
// - 100,000 absolute page indexes turned into unit-relative ones by the navigation model,
//   against a plain prefix sum of the same counts and std::upper_bound;
// - 100,000 page lookups of a storage anchor in a node's pages, against std::upper_bound
//   over the same page ranges.
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContainerNode.h"
#include "app/textbook/model/HXModelContentNodeBody.h"
#include "app/textbook/model/HXModelPageInfo.h"
#include "bench/VynRatioReport.h"
#include "platform/core/OBFileManager.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

namespace {

// Builds one synthetic book and times two kinds of page lookup on it, each beside a
// standard-library search that answers from plain arrays. The book is made on first use and shared
// by the four benchmarks, which call book() before their timed section so that building it is not
// measured. While it is built, a reading step turns small files holding page counts into page
// ranges, and the same counts go into a prefix sum for the peers. Both sides of a pair walk the
// same queries. The labels given to vynTimed are the strings by which kPairs matches the sides, so
// the two must change together.
constexpr int kChapters = 40, kNodesPerChapter = 50, kQueries = 100000;
constexpr uint64_t kPageLength = 100;

// Each entry's text is its page count; the body gets that many pages of kPageLength characters.
bool readCountedPages(HXModelContentLoadOperation* operation, HXModelContentLoadOperation::DocumentForm,
                      HXContentLoadResult& result) {
    // An entry with no data fails the load here, before any body is made, and leaves result
    // untouched.
    auto data = operation->readEntryData();
    if (!data) return false;
    // The text has to begin with a number, since std::stoull throws otherwise. An entry reading
    // "12" gives 12 pages, the last ending at character 1200.
    const uint64_t pages = std::stoull(std::string(reinterpret_cast<const char*>(data->bytes()), data->length()));
    RVPObjectContext* context = operation->contentNode()->context();
    auto body = HXModelContentNodeBody::makeWithContext(context);
    // Neighbouring pages share their boundary: page 0 covers 0 to 100 and page 1 covers 100 to
    // 200. The peer for anchor lookups has to settle character 100 by the same rule as the model,
    // or the two would do different work.
    for (uint64_t p = 0; p < pages; ++p) {
        auto page = HXModelPageInfo::makeWithContext(context);
        page->setPageStartCharIndex(p * kPageLength);
        page->setPageEndCharIndex((p + 1) * kPageLength);
        body->addPageInfo(page);
    }
    // The body is filed under the paginated type, the one the benchmarks later pass when they ask
    // for pages.
    result.bodies.emplace_back(HXPresentationType::paginatedPresentationTypeInContext(context), body);
    return true;
}

// The book with its queries and the plain arrays the peers search. The context is declared before
// root and type because their initialisers use it. nodes and unitStart run in parallel, prefix has
// one entry more, and anchors[i] is built from anchorQueries[i].
struct Book {
    Ref<RVUTemporaryDirectory> folder = RVUTemporaryDirectory::make();
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    Ref<HXPresentationType> type = HXPresentationType::paginatedPresentationTypeInContext(context.get());
    Ref<HXDocumentNavigationModel> model;
    std::vector<Ref<HXModelContentNode>> nodes;
    // Node n owns the absolute pages from prefix[n] up to, but not including, prefix[n + 1]. Nodes
    // of 3 and 5 pages give {0, 3, 8}. The leading 0 lets the first node follow the same rule as
    // the others.
    std::vector<uint64_t> prefix{0};     // pages before each node, and the total last
    std::vector<uint64_t> unitStart;     // the absolute first page of each node's unit
    std::vector<uint64_t> pageQueries;   // absolute page indexes
    std::vector<std::pair<size_t, uint64_t>> anchorQueries;  // node and character location
    std::vector<Ref<HXModelStorageAnchor>> anchors;
};

// Builds the book on the first call and returns the same one afterwards. It is held by a pointer
// that is never deleted, so no destructor of it runs at program exit.
Book& book() {
    static Book* b = [] {
        auto* b = new Book;
        // The reading step is installed before any node is told to read, so that the loads go
        // through readCountedPages.
        HXModelContentLoadOperation::setReadingStep(readCountedPages);
        // The fixed seed makes page counts and queries the same in every run. Adding or moving a
        // call to rng() changes all the values drawn after it.
        std::mt19937 rng(7);
        auto top = HXModelContainerNode::makeWithTitle_includeInTOC_context("Book", false, b->context.get());
        b->root->setRootNode(top);
        for (int c = 0; c < kChapters; ++c) {
            auto chapter = HXModelContainerNode::makeWithTitle_includeInTOC_context("Chapter", true, b->context.get());
            // Taken before the chapter's nodes extend prefix, so it is the chapter's first
            // absolute page. All 50 nodes of the chapter store this same value in unitStart.
            const uint64_t start = b->prefix.back();
            for (int n = 0; n < kNodesPerChapter; ++n) {
                // At least one page a node keeps prefix strictly increasing and keeps the
                // character count, a divisor further down, above zero.
                const uint64_t pages = 1 + rng() % 30;
                const std::string entry = std::to_string(c) + "-" + std::to_string(n) + ".xhtml";
                OBFileManager::defaultManager()->createFileAtPath(b->folder->path() + "/" + entry,
                                                                  OBData::fromString(std::to_string(pages)));
                auto node = HXModelContentNode::makeWithTitle_includeInTOC_context("Section", true, b->context.get());
                node->setOrivanePubURL(b->folder->path());
                node->setOrivanePubRelativePath(entry);
                chapter->addNode(node);
                b->nodes.push_back(node);
                b->prefix.push_back(b->prefix.back() + pages);
                b->unitStart.push_back(start);
            }
            top->addNode(chapter);
        }
        for (const auto& node : b->nodes) node->willRead();
        b->model = HXDocumentNavigationModel::makeWithDocumentRoot_navigationUnitsNodes(b->root.get(), std::nullopt);
        for (int i = 0; i < kQueries; ++i) {
            // The remainder keeps the index below the total page count, so the peer's search
            // always finds a larger entry in prefix.
            b->pageQueries.push_back(rng() % b->prefix.back());
            const size_t node = rng() % b->nodes.size();
            // A node of 3 pages has 300 characters, so its anchors fall at 0 to 299, inside its
            // pages.
            const uint64_t characters = (b->prefix[node + 1] - b->prefix[node]) * kPageLength;
            b->anchorQueries.emplace_back(node, rng() % characters);
            b->anchors.push_back(HXModelStorageAnchor::storageAnchorWithContentNode_storageUID_range(
                b->nodes[node].get(), "body", {b->anchorQueries.back().second, 0}));
        }
        return b;
    }();
    return *b;
}

void BM_NavigationUnitRelativeIndexes(benchmark::State& state) {
    Book& b = book();
    uint64_t sum = 0;
    vynTimed(state, "navigation model", [&] {
        for (uint64_t absolute : b.pageQueries)
            sum += b.model->navigationUnitRelativePageIndexForAbsolutePageIndex_forPresentationType(absolute, b.type.get());
    });
    // The sum is also a check: it stays zero only if no conversion gave a page beyond the first of
    // its unit.
    if (sum == 0) state.SkipWithError("no conversions");
    benchmark::DoNotOptimize(sum);
}

void BM_PrefixSumRelativeIndexes(benchmark::State& state) {
    Book& b = book();
    uint64_t sum = 0;
    vynTimed(state, "prefix sum", [&] {
        for (uint64_t absolute : b.pageQueries) {
            // upper_bound finds the first entry above the page, and the one before it is the
            // owning node. With prefix {0, 3, 8}, page 3 stops at the 8, index 2, which gives node
            // 1. Subtracting its unit's start, not its own, makes the result relative to the
            // chapter.
            const size_t node = size_t(std::upper_bound(b.prefix.begin(), b.prefix.end(), absolute) - b.prefix.begin()) - 1;
            sum += absolute - b.unitStart[node];
        }
    });
    benchmark::DoNotOptimize(sum);
}

void BM_PageInfoForStorageAnchor(benchmark::State& state) {
    Book& b = book();
    uint64_t found = 0;
    vynTimed(state, "page of an anchor", [&] {
        for (size_t i = 0; i < b.anchors.size(); ++i)
            found += b.nodes[b.anchorQueries[i].first]->pageInfoForStorageAnchor_forPresentationType(b.anchors[i].get(),
                                                                                                    b.type.get())
                         ? 1
                         : 0;
    });
    // Each anchor was drawn inside its node's pages, so a single miss makes the run invalid.
    if (found != b.anchors.size()) state.SkipWithError("an anchor found no page");
    benchmark::DoNotOptimize(found);
}

// Peer of the anchor lookup. The page ends are rebuilt from prefix before the timing starts, so
// only the searches are measured. With ends {100, 200}, location 100 gives page 0 and location 101
// gives page 1.
void BM_UpperBoundPageRanges(benchmark::State& state) {
    Book& b = book();
    // The same ranges as plain page ends per node.
    std::vector<std::vector<uint64_t>> ends(b.nodes.size());
    for (size_t n = 0; n < b.nodes.size(); ++n)
        for (uint64_t p = 0; p < b.prefix[n + 1] - b.prefix[n]; ++p) ends[n].push_back((p + 1) * kPageLength);
    uint64_t sum = 0;
    vynTimed(state, "upper_bound over ranges", [&] {
        for (const auto& [node, location] : b.anchorQueries) {
            const auto& e = ends[node];
            // The first page whose end is at or after the location: a boundary belongs to the earlier page.
            sum += uint64_t(std::lower_bound(e.begin(), e.end(), location) - e.begin());
        }
    });
    benchmark::DoNotOptimize(sum);
}

// Exists for the side effect of its initialiser, which registers the pairs with the model's label
// first and the peer's second. The attribute quiets the warning about a constant nobody reads.
[[maybe_unused]] const bool kPairs = [] {
    VynRatioReport::shared().compare("navigation model", "prefix sum");
    VynRatioReport::shared().compare("page of an anchor", "upper_bound over ranges");
    return true;
}();

}  // namespace

// One iteration is fixed because a single pass already makes 100,000 lookups; otherwise the
// library would choose the count itself.
BENCHMARK(BM_NavigationUnitRelativeIndexes)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrefixSumRelativeIndexes)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageInfoForStorageAnchor)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpperBoundPageRanges)->Iterations(1)->Unit(benchmark::kMillisecond);
