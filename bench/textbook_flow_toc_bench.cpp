// A textbook's flow table of contents of 50 chapters and 2,000 entries (each chapter its own row, 13 lessons
// and two deeper entries under each lesson): every chapter opened in turn and then every one closed, through
// the controller (row model, maps, batch of inserted or deleted rows, the rows on screen laid out), over a plain
// table on a vector model given the same row insertions and deletions in the same window, in the same run.
// Row animations are off on both sides (their timers would be most of either figure, and would carry over from
// one side to the next): the figure is the row model's and the tables' work. The last entry prints the ratio
// (flow table of contents over plain table).
#include "app/reader/registry/UXViewController+VXFrameEnvironment.h"
#include "app/textbook/model/HXTOCModel.h"
#include "app/textbook/navigation/HXFlowTOCViewController.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/system/PSDeviceModelScope.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewCell.h"
#include "platform/ui/UXWindow.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kChapters = 50;
constexpr int kLessons = 13;
constexpr int kDeeper = 2;
constexpr int kEntriesPerChapter = 1 + kLessons * (1 + kDeeper);  // 40: 2,000 in all
constexpr GFSize kWindow{768, 1024};

double flowSeconds = 0, plainSeconds = 0;

// Animations off for a side's run, and whatever it left to the run loop drained after it.
struct Unanimated {
    Unanimated() { UXView::setAnimationsEnabled(false); }
    ~Unanimated() {
        UXView::setAnimationsEnabled(true);
        OBTestPump::drain();
    }
};

double since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

Ref<HXTOCModel> makeBook(RVPObjectContext* context) {
    Ref<HXTOCModel> model = HXTOCModel::makeWithContext(context);
    std::vector<Ref<HXTOCTileModel>> tiles;
    for (int c = 0; c < kChapters; ++c) {
        Ref<HXTOCTileModel> tile = HXTOCTileModel::makeWithTOCModel(model.get());
        std::vector<Ref<HXTOCTileModelEntry>> entries;
        const auto add = [&](int64_t level, const std::string& title) {
            Ref<HXTOCTileModelEntry> e = HXTOCTileModelEntry::make();
            e->setIndentLevel(level);
            e->setIncludeInTOC(true);
            e->setTitle(title);
            e->setSectionIdentifier(std::to_string(c + 1) + "." + std::to_string(entries.size()));
            e->setDisplayPageNumberValue(int64_t(c * kEntriesPerChapter + entries.size() + 1));
            entries.push_back(e);
        };
        add(0, "Chapter " + std::to_string(c + 1));
        for (int l = 0; l < kLessons; ++l) {
            add(1, "Lesson " + std::to_string(l + 1));
            for (int d = 0; d < kDeeper; ++d) add(2, "Topic " + std::to_string(d + 1));
        }
        tile->setPortraitEntries(std::move(entries));
        tiles.push_back(tile);
    }
    model->setTiles(std::move(tiles));
    model->setShowPageNumbers(true);
    return model;
}

// The plain peer: a section per chapter of row titles in vectors, the lessons inserted after the chapter's row.
class PlainRows : public OBObject, public UXTableViewDataSource {
public:
    std::vector<std::vector<std::string>> sections = std::vector<std::vector<std::string>>(kChapters, {"Chapter"});
    int64_t numberOfSectionsInTableView(UXTableView*) override { return int64_t(sections.size()); }
    int64_t tableView_numberOfRowsInSection(UXTableView*, int64_t section) override { return int64_t(sections[size_t(section)].size()); }
    Ref<UXTableViewCell> tableView_cellForRowAtIndexPath(UXTableView* table, OBIndexPath* path) override {
        Ref<UXTableViewCell> cell = table->dequeueReusableCellWithIdentifier("plain");
        if (!cell) cell = UXTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyleDefault, "plain");
        cell->textLabel()->setText(sections[size_t(path->section())][size_t(path->row())]);
        return cell;
    }
};

void registerPlainRows() {
    static bool once = [] {
        OBRegistry::shared()
            .def<PlainRows, OBObject>("BenchFlowTOCPlainRows")
            .adopts("UXTableViewDataSource")
            .exposed("numberOfSectionsInTableView:", &PlainRows::numberOfSectionsInTableView)
            .exposed("tableView:numberOfRowsInSection:", &PlainRows::tableView_numberOfRowsInSection)
            .exposed("tableView:cellForRowAtIndexPath:", &PlainRows::tableView_cellForRowAtIndexPath);
        return true;
    }();
    (void)once;
}

Ref<OBIndexPath> chapterRow(int c) { return OBIndexPath::indexPathForRow_inSection(0, c); }

void FlowTOC50Chapters2000Entries(benchmark::State& state) {
    PSDeviceModelScope tablet{PSDeviceModel::tablet()};
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXTOCModel> book = makeBook(context.get());
    Unanimated unanimated;
    for (auto _ : state) {
        Ref<HXFlowTOCViewController> flow = HXFlowTOCViewController::makeWithBookPropertiesDelegate_delegate(nullptr, nullptr);
        flow->setDataSource(book.get());
        flow->setHasPaginatedData(true);
        Ref<UXWindow> window = UXWindow::make({{0, 0}, kWindow});
        window->setRootViewController(flow.get());
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
        if (vx_frameEnvironmentBounds(flow.get()).size.width != kWindow.width) {
            state.SkipWithError("the table of contents is not its configuration's context");
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        for (int c = 0; c < kChapters; ++c) {
            flow->scrollToRowForChapterIndex_lessonIndex(uint64_t(c), 0);
            flow->makeSectionOpen_withSender(chapterRow(c).get(), nullptr);
            window->layoutIfNeeded();
        }
        for (int c = 0; c < kChapters; ++c) {
            flow->scrollToRowForChapterIndex_lessonIndex(uint64_t(c), 0);
            flow->makeSectionClosed_withSender(chapterRow(c).get(), nullptr);
            window->layoutIfNeeded();
        }
        flowSeconds = since(start);
        state.SetIterationTime(flowSeconds);
        benchmark::DoNotOptimize(flow->numberOfRowsInSection(0));
        window->setRootViewController(nullptr);
        window->setHidden(true);
    }
}
BENCHMARK(FlowTOC50Chapters2000Entries)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// The peer: the same rows inserted and deleted in the same batches on a plain table of the same row height.
void PlainTable50Sections(benchmark::State& state) {
    registerPlainRows();
    Unanimated unanimated;
    for (auto _ : state) {
        Ref<PlainRows> rows = adopt(new PlainRows());
        Ref<UXWindow> window = UXWindow::make({{0, 0}, kWindow});
        Ref<UXTableView> table = UXTableView::makeWithFrame_style(window->bounds(), UXTableViewStylePlain);
        table->setRowHeight(44);
        table->setDataSource(rows.get());
        window->addSubview(table.get());
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
        const auto lessonPaths = [](int c) {
            std::vector<Ref<OBIndexPath>> paths;
            for (int l = 0; l < kLessons; ++l) paths.push_back(OBIndexPath::indexPathForRow_inSection(1 + l, c));
            return paths;
        };
        const auto start = std::chrono::steady_clock::now();
        for (int c = 0; c < kChapters; ++c) {
            table->scrollToRowAtIndexPath_atScrollPosition_animated(chapterRow(c).get(), UXTableViewScrollPositionMiddle, false);
            auto& section = rows->sections[size_t(c)];
            for (int l = 0; l < kLessons; ++l) section.push_back("Lesson " + std::to_string(l + 1));
            table->beginUpdates();
            table->insertRowsAtIndexPaths_withRowAnimation(lessonPaths(c), UXTableViewRowAnimationTop);
            table->endUpdates();
            window->layoutIfNeeded();
        }
        for (int c = 0; c < kChapters; ++c) {
            table->scrollToRowAtIndexPath_atScrollPosition_animated(chapterRow(c).get(), UXTableViewScrollPositionMiddle, false);
            rows->sections[size_t(c)].resize(1);
            table->beginUpdates();
            table->deleteRowsAtIndexPaths_withRowAnimation(lessonPaths(c), UXTableViewRowAnimationTop);
            table->endUpdates();
            window->layoutIfNeeded();
        }
        plainSeconds = since(start);
        state.SetIterationTime(plainSeconds);
        window->setHidden(true);
    }
}
BENCHMARK(PlainTable50Sections)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

void Ratio(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(flowSeconds);
    const double ratio = plainSeconds > 0 ? flowSeconds / plainSeconds : 0;
    state.counters["flow_toc_over_plain"] = ratio;
    std::printf("%d chapters, %d entries opened and closed: %.2f ms vs %.2f ms, flow TOC / plain table = %.2f\n", kChapters,
                kChapters * kEntriesPerChapter, flowSeconds * 1e3, plainSeconds * 1e3, ratio);
}
BENCHMARK(Ratio)->Iterations(1);

}  // namespace

