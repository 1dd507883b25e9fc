// The textbook model at a book's size, one run each, with its peer in the same run:
// - 100,000 page conversions (absolute to node and relative, and back) on a tree of
//   40 chapters of 50 content nodes (2,000 nodes, 1–30 pages each), against a binary
//   search over a prefix-sum array of the same counts;
// - a 1 MB textbook storage with 2,000 highlights, the flow text size at step 7 and a
//   night theme, laid out on 600 × 800 pages, against the same text in a plain
//   engine storage.
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContainerNode.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXThemeProvider.h"
#include "app/textbook/model/HXWPAnnotationSource.h"
#include "app/textbook/model/HXWPStorage.h"
#include "bench/VynRatioReport.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"
#include "platform/frameworks/rvreading/styles/RVWPParagraphStyle.h"
#include "platform/frameworks/rvreading/textlayout/RVWPBoxTarget.h"
#include "platform/frameworks/rvreading/textlayout/RVWPColumn.h"
#include "platform/frameworks/rvreading/textlayout/RVWPColumnStyleMetrics.h"
#include "platform/frameworks/rvreading/textlayout/RVWPLayoutManager.h"
#include "platform/frameworks/rvreading/textlayout/RVWPLayoutState.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

namespace {

// 40 × 50 gives the 2,000 nodes, and the prefix array one entry more.
constexpr int kChapters = 40, kNodesPerChapter = 50, kConversions = 100000;
constexpr size_t kUnits = 1u << 20;
constexpr int kHighlights = 2000;
constexpr double kWidth = 600, kHeight = 800, kMargin = 60;

// --- page conversions ---------------------------------------------------------------

struct Tree {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    // The conversions start from this node. It is given no parent here, so an index relative to it
    // is also the absolute index.
    Ref<HXModelContainerNode> top;
    Ref<HXPresentationType> type;  // the one type object the book's nodes share, as in the app
    std::vector<Ref<HXModelContentNode>> nodes;
    std::vector<uint64_t> prefix;  // pages before each node, and the total last
    std::vector<uint64_t> queries;
};

// Built once, at the first call and outside the timers, then kept for the whole process. Both
// conversion benchmarks read this one tree, so they answer the same queries over the same page
// counts.
Tree& tree() {
    static Tree* t = [] {
        auto* t = new Tree;
        std::mt19937 rng(3);
        Ref<HXPresentationType> type = HXPresentationType::paginatedPresentationTypeInContext(t->context.get());
        t->type = type;
        t->top = HXModelContainerNode::makeWithTitle_includeInTOC_context("Book", true, t->context.get());
        t->prefix.push_back(0);
        for (int c = 0; c < kChapters; ++c) {
            auto chapter = HXModelContainerNode::makeWithTitle_includeInTOC_context("Chapter", true, t->context.get());
            for (int n = 0; n < kNodesPerChapter; ++n) {
                auto node = HXModelContentNode::makeWithTitle_includeInTOC_context("Section", true, t->context.get());
                // A node has 1 to 30 pages and never zero, so the prefix sums rise strictly and a
                // page index belongs to exactly one node.
                const uint64_t pages = 1 + rng() % 30;
                node->setPageCount_forPresentationType(pages, type.get());
                chapter->addNode(node);
                t->nodes.push_back(node);
                // Node sizes of 5 and 12 would give 0, 5, 17: a node's first page sits at its own
                // position, and the total comes last.
                t->prefix.push_back(t->prefix.back() + pages);
            }
            t->top->addNode(chapter);
        }
        // The remainder keeps a query between 0 and the total minus 1, inside the book. Both
        // benchmarks depend on this: one uses the node it finds without a null check, the other
        // indexes the array directly.
        for (int i = 0; i < kConversions; ++i) t->queries.push_back(rng() % t->prefix.back());
        return t;
    }();
    return *t;
}

void BM_TreeConversions(benchmark::State& state) {
    Tree& t = tree();
    Ref<HXPresentationType> type = t.type;
    uint64_t sum = 0;
    vynTimed(state, "tree conversions", [&] {
        for (uint64_t absolute : t.queries) {
            Ref<HXModelContentNode> node = t.top->contentNodeForRelativePageIndex_forPresentationType(absolute, type.get());
            const uint64_t relative = node->relativePageIndexForAbsolutePageIndex_forPresentationType(absolute, type.get());
            // Turns the relative index back into an absolute one. The type object is the one the
            // page counts were stored under in tree().
            sum += node->absolutePageIndexForRelativePageIndex_forPresentationType(relative, type.get());
        }
    });
    if (sum == 0) state.SkipWithError("no conversions");
    benchmark::DoNotOptimize(sum);
}

void BM_PrefixSumConversions(benchmark::State& state) {
    Tree& t = tree();
    uint64_t sum = 0;
    vynTimed(state, "prefix sums", [&] {
        for (uint64_t absolute : t.queries) {
            // Finds the first node starting after the page and steps back one. With sums 0, 5, 17,
            // page 5 finds position 2, so the node is 1 and the relative index 0. The total at the
            // end is greater than any query, so the search does not run off the array.
            const size_t node = size_t(std::upper_bound(t.prefix.begin(), t.prefix.end(), absolute) - t.prefix.begin()) - 1;
            const uint64_t relative = absolute - t.prefix[node];
            // The sum restores the query itself, so this side's total is the plain sum of the
            // queries.
            sum += t.prefix[node] + relative;
        }
    });
    benchmark::DoNotOptimize(sum);
}

// --- the textbook storage laid out -------------------------------------------------------

class BenchHighlight : public OBObject {
public:
    // A highlight is a fixed range of the storage. Its two methods are made known by name in
    // registerBenchClasses, so renaming one means changing its registration too.
    BenchHighlight(OBRange r) : range(r) {}
    int64_t annotationStyle() { return 1; }
    OBRange annotationStorageRange() { return range; }
    OBRange range;
};

// A fixed set of highlights. Requests to follow changes are ignored, since the list is complete
// before the source is attached to the storage.
class BenchAnnotations : public OBObject, public HXWPAnnotationSource {
public:
    void addInterest(OBObject*) override {}
    void removeInterest(OBObject*) override {}
    // The requested range is ignored and the full list returned, so a caller has to pick out what
    // it needs. The vector is returned by value, which copies 2,000 references per call.
    std::vector<Ref<OBObject>> annotationsForRange(OBRange) override { return highlights; }
    std::vector<Ref<OBObject>> highlights;
};

class BenchNightTheme : public HXThemeProvider {
public:
    Ref<RVUColor> impl_background() { return RVUColor::blackColor(); }
    Ref<RVUColor> impl_text() { return RVUColor::colorWithWhite_alpha(0.9, 1); }
};

// The static initializer runs the registration once however often this is called. text() calls it
// before creating the theme, and the layout benchmark calls text() before creating highlights, so
// the classes are registered before their first instance.
void registerBenchClasses() {
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<BenchHighlight, OBObject>("BenchHighlight")
            .exposed("annotationStyle", &BenchHighlight::annotationStyle)
            .exposed("annotationStorageRange", &BenchHighlight::annotationStorageRange);
        r.def<BenchAnnotations, OBObject>("BenchAnnotations").adopts("HXWPAnnotationSource");
        r.def<BenchNightTheme, HXThemeProvider>("BenchNightTheme")
            .factory({})
            .dispatched("backgroundColor", &BenchNightTheme::impl_background)
            .dispatched("textColor", &BenchNightTheme::impl_text);
        return true;
    }();
    (void)once;
}

// What the two storage benchmarks share: context, stylesheet, paragraph style, text and page
// metrics. The context comes first because the root is created in it during initialization.
struct Text {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    Ref<RVSStylesheet> sheet;
    Ref<RVSStyle> body;
    std::string text;
    // One column with a 60-point inset on each side, which leaves 480 × 680 points of a page for
    // text.
    Ref<RVWPColumnStyleMetrics> metrics =
        RVWPColumnStyleMetrics::makeWithColumnCount_gap_insets(1, 0, {kMargin, kMargin, kMargin, kMargin});
};

// Built once, outside the timers, so neither storage benchmark is charged for generating the text.
Text& text() {
    static Text* t = [] {
        registerBenchClasses();
        auto* t = new Text;
        t->sheet = RVSStylesheet::makeWithContext_canCullStyles(t->context.get(), false);
        t->body = RVWPParagraphStyle::makeWithContext_name_overridePropertyMap_isVariation(t->context.get(), "Body", nullptr, false);
        t->body->setValue_forProperty(OBValue("DejaVu Serif"), 16);
        t->body->setValue_forProperty(OBValue(11.0), 17);
        static const char* words[] = {"the", "membrane", "of", "a", "cell", "holds", "energy", "and", "protein",
                                      "transport", "across", "its", "surface", "while", "water", "flows"};
        std::mt19937 rng(5);
        // Stops after the paragraph that reaches 1,048,576 bytes, so the last paragraph is whole
        // and the text a little longer than that.
        while (t->text.size() < kUnits) {
            const size_t length = 8 + rng() % 140;
            for (size_t w = 0; w < length; ++w)
                t->text += std::string(words[rng() % std::size(words)]) + (w + 1 < length ? " " : ".\n");
        }
        t->root->setThemeProvider(adopt(new BenchNightTheme()));
        return t;
    }();
    return *t;
}

// Lays the storage out on pages until its text ends; answers the page count.
size_t layOutAll(RVWPStorage* storage, const Text& t) {
    // The layout state carries the position in the text from page to page. It is null going into
    // the first page, and a null result means nothing is left to lay out.
    Ref<RVWPLayoutManager> manager = RVWPLayoutManager::makeWithStorage_owner(storage, nullptr);
    Ref<RVWPLayoutState> state;
    Ref<RVWPBoxTarget> previous;
    size_t pages = 0;
    do {
        Ref<RVWPBoxTarget> target = RVWPBoxTarget::makeWithSize({kWidth, kHeight});
        target->setColumnMetrics(t.metrics.get());
        // Links the page to the one before it; the first page has none.
        if (previous) target->setPreviousTarget(previous.get());
        state = manager->layoutIntoTarget_withLayoutState_outSync(target.get(), state.get(), nullptr);
        previous = target;
        // Counted before the state is tested, so the page on which the text ends is included. The
        // body runs at least once, so the answer is never 0.
        ++pages;
    } while (state);
    return pages;
}

void BM_TextbookStorageLayout(benchmark::State& state) {
    Text& t = text();
    // The storage, its settings and its highlights are prepared before the timer starts; layOutAll
    // is the timed part.
    Ref<HXWPStorage> storage = HXWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle(
        t.context.get(), t.text, RVWPStorageKindBody, t.sheet.get(), t.body.get());
    storage->setUsesApplicationFontScaling(true);
    storage->setFontSize(7);
    auto annotations = adopt(new BenchAnnotations());
    // Starts go up to length - 201 and lengths from 20 to 199, so a highlight ends at length - 2
    // at the latest, inside the text. The storage must be longer than 200 for the remainder to
    // work. Ranges may overlap and are not sorted.
    std::mt19937 rng(9);
    for (int i = 0; i < kHighlights; ++i)
        annotations->highlights.push_back(adopt(new BenchHighlight({rng() % (storage->length() - 200), 20 + rng() % 180})));
    storage->setAnnotationSource(annotations.get());
    size_t pages = 0;
    vynTimed(state, "textbook storage", [&] { pages = layOutAll(storage.get(), t); });
    // The text size step can change how much fits on a page, so this count helps when reading the
    // ratio to the plain storage.
    state.counters["pages"] = double(pages);
}

void BM_PlainStorageLayout(benchmark::State& state) {
    Text& t = text();
    // Same text, stylesheet and paragraph style as the textbook storage, but with no highlights or
    // text size step set.
    Ref<RVWPStorage> storage = RVWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle_listStyle(
        t.context.get(), t.text, RVWPStorageKindBody, t.sheet.get(), t.body.get());
    size_t pages = 0;
    vynTimed(state, "plain storage", [&] { pages = layOutAll(storage.get(), t); });
    state.counters["pages"] = double(pages);
}

// Runs during static initialization, so the pairs are declared before any benchmark starts. The
// names have to match the labels given to vynTimed.
const bool kPairs = [] {
    VynRatioReport::shared().compare("tree conversions", "prefix sums");
    VynRatioReport::shared().compare("textbook storage", "plain storage");
    return true;
}();

}  // namespace

BENCHMARK(BM_TreeConversions)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrefixSumConversions)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextbookStorageLayout)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainStorageLayout)->Iterations(1)->Unit(benchmark::kMillisecond);
