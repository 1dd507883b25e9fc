// The contents list of a book of 2,000 entries, made and scrolled through: each
// row's height measured as the list measures it (the contents cell's class
// operation, the title wrapped at the row's width less its indent), then a
// table of contents cells scrolled from top to bottom a screenful at a time,
// each screen laid out. The peer is Pango laying out the same titles at the
// same widths in a plain loop; the run prints the ratio (ours over Pango).
#include "VynRatioReport.h"

#include "app/reader/pageturning/FLTOCTableViewCell.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXTableView.h"

#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <string>
#include <vector>

namespace {

// Times two benchmarks over one shared list of generated titles and has VynRatioReport compare
// them. BenchContents serves as both data source and delegate of the table. It measures the row
// heights first, and the table then asks it for counts, heights and cells while being scrolled.
// The Pango benchmark is registered second and asks for the comparison at its end, once both names
// have been timed.
constexpr int64_t kEntries = 2000;
constexpr GFFloat kWidth = 320, kHeight = 568, kFontSize = 17, kIndent = 16;

struct Title {
    std::string text;
    int64_t level;
};

// Builds the titles once, on the first call, and returns the same list afterwards, so both
// benchmarks lay out identical text.
const std::vector<Title>& titles() {
    static const std::vector<Title> all = [] {
        static const char* words[] = {"The", "Lantern", "Keeper", "and", "a", "Storm", "over", "the", "Northern", "Harbour",
                                      "Light", "returns", "at", "dusk", "when", "ships", "come", "home"};
        std::vector<Title> out;
        for (int64_t i = 0; i < kEntries; ++i) {
            std::string text = "Chapter " + std::to_string(i + 1) + ":";
            // A title gets 3 to 13 words. Stepping by 5 through 18 words repeats none within a
            // title, since 5 and 18 share no factor. Entry 0 takes words 0, 5 and 10 and reads
            // "Chapter 1: The Storm Light".
            for (int64_t w = 0; w < 3 + (i * 7) % 11; ++w) text += std::string(" ") + words[(i + w * 5) % 18];
            out.push_back({text, i % 3});
        }
        return out;
    }();
    return all;
}

class BenchContents : public OBObject, public UXTableViewDataSource, public UXTableViewDelegate {
public:
    // One height per title, in title order, because the row number is used directly as the index.
    std::vector<GFFloat> heights;
    Ref<UXFont> font = UXFont::systemFontOfSize(kFontSize);

    // Must run before the table asks for any height, as the delegate method reads the vector
    // without a bounds check. Clearing first keeps index and row aligned if it runs again. No row
    // is lower than 52.
    void measure() {
        heights.clear();
        for (const Title& t : titles())
            heights.push_back(std::max<GFFloat>(
                52, FLTOCTableViewCell::cellHeightForCellWidth_pageLabelWidth_text_indentationLevel_indentationWidth_font(
                        kWidth, 30, t.text, t.level, kIndent, font.get())));
    }
    int64_t tableView_numberOfRowsInSection(UXTableView*, int64_t) override { return kEntries; }
    Ref<UXTableViewCell> tableView_cellForRowAtIndexPath(UXTableView* table, OBIndexPath* path) override {
        Ref<UXTableViewCell> cell = table->dequeueReusableCellWithIdentifier("tocCell");
        // An empty reuse queue gives a null cell and the cast then gives null too, so a new cell
        // is made under the same identifier.
        auto* toc = dynamic_cast<FLTOCTableViewCell*>(cell.get());
        Ref<FLTOCTableViewCell> made = toc ? Ref<FLTOCTableViewCell>(toc) : FLTOCTableViewCell::make("tocCell");
        const Title& t = titles()[size_t(path->row())];
        // A reused cell still carries its former row, so text, font, indentation and page label
        // are all set again before a fresh layout is asked for.
        made->textLabel()->setText(t.text);
        made->textLabel()->setFont(font);
        made->setIndentationLevel(t.level);
        made->setIndentationWidth(kIndent);
        made->pageLabel()->setText(std::to_string(path->row() + 1));
        made->setNeedsLayout();
        return made;
    }
    GFFloat tableView_heightForRowAtIndexPath(UXTableView*, OBIndexPath* path) override { return heights[size_t(path->row())]; }
};

void registerContents() {
    // The static's initialiser runs once, however often the benchmark function is entered, so the
    // class is registered a single time.
    static bool once = [] {
        OBRegistry::shared()
            .def<BenchContents, OBObject>("BenchContents")
            .exposed("tableView:numberOfRowsInSection:", &BenchContents::tableView_numberOfRowsInSection)
            .exposed("tableView:cellForRowAtIndexPath:", &BenchContents::tableView_cellForRowAtIndexPath)
            .exposed("tableView:heightForRowAtIndexPath:", &BenchContents::tableView_heightForRowAtIndexPath);
        return true;
    }();
    (void)once;
}

void BM_ContentsListMadeAndScrolled(benchmark::State& state) {
    registerContents();
    Ref<BenchContents> contents = adopt(new BenchContents());
    vynTimed(state, "contents list", [&] {
        // Measuring is part of the timed work and comes before the table exists, so the heights
        // are ready when it first lays out.
        contents->measure();
        Ref<UXTableView> table = UXTableView::makeWithFrame_style({{0, 0}, {kWidth, kHeight}}, UXTableViewStylePlain);
        table->setDataSource(contents.get());
        table->setDelegate(contents.get());
        table->layoutIfNeeded();
        // The offset moves by one full screen height. If all 2,000 rows had the minimum height of
        // 52 they would add up to 104,000, which takes 184 stops of 568.
        for (GFFloat y = 0; y < table->contentSize().height; y += kHeight) {
            table->setContentOffset({0, y});
            table->layoutIfNeeded();
        }
        benchmark::DoNotOptimize(table->contentSize().height);
    });
}

void BM_PangoLaysOutTheTitles(benchmark::State& state) {
    PangoFontMap* map = pango_cairo_font_map_new();
    PangoContext* context = pango_font_map_create_context(map);
    pango_cairo_context_set_resolution(context, 72);
    PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans");
    // An absolute size is in device units and bypasses the resolution; Pango wants it multiplied
    // by PANGO_SCALE.
    pango_font_description_set_absolute_size(font, kFontSize * PANGO_SCALE);
    vynTimed(state, "pango titles", [&] {
        int total = 0;
        for (const Title& t : titles()) {
            PangoLayout* layout = pango_layout_new(context);
            pango_layout_set_font_description(layout, font);
            // Deeper entries wrap in a narrower column: level 0 gets 280, level 1 gets 264 and
            // level 2 gets 320 - 40 - 32 = 248.
            pango_layout_set_width(layout, int((kWidth - 40 - GFFloat(t.level) * kIndent) * PANGO_SCALE));
            pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
            pango_layout_set_text(layout, t.text.data(), int(t.text.size()));
            int width = 0, height = 0;
            // Pango lays text out lazily, so asking for the size is what forces the shaping and
            // line breaking being timed.
            pango_layout_get_pixel_size(layout, &width, &height);
            total += height;
            g_object_unref(layout);
        }
        benchmark::DoNotOptimize(total);
    });
    // The two names have to match those given to vynTimed.
    VynRatioReport::shared().compare("contents list", "pango titles");
    // A font description is not a GObject, so it has its own free function.
    pango_font_description_free(font);
    g_object_unref(context);
    g_object_unref(map);
}

BENCHMARK(BM_ContentsListMadeAndScrolled)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PangoLaysOutTheTitles)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
