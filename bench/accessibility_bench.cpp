// The screen reader's full walk of a window holding 10,000 labels (100 groups of 100)
// through the accessibility runtime, beside a plain C++ walk of the same views that
// collects the same labels. The last entry prints the ratio (driver over plain walk).
#include "bench/VynRatioReport.h"

#include "platform/ui/UXLabel.h"
#include "platform/ui/UXWindow.h"
#include "platform/ui/accessibility/UXAccessibilityDriver.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int groups = 100, perGroup = 100;

UXWindow* window() {
    static Ref<UXWindow> w = [] {
        Ref<UXWindow> made = UXWindow::make({{0, 0}, {320, 480}});
        for (int g = 0; g < groups; ++g) {
            Ref<UXView> group = UXView::make({{0, GFFloat(g) * 40}, {320, 40}});
            for (int i = 0; i < perGroup; ++i) {
                Ref<UXLabel> label = UXLabel::make({{GFFloat(i) * 3, 0}, {3, 40}});
                label->setText("Label " + std::to_string(g * perGroup + i));
                group->addSubview(label.get());
            }
            made->addSubview(group.get());
        }
        made->makeKeyAndVisible();
        return made;
    }();
    return w.get();
}

// What a walk without the runtime costs: the same tree, the same visible labels with text.
std::vector<UXLabel*> plainWalk(UXView* root) {
    std::vector<UXLabel*> out;
    std::vector<UXView*> stack{root};
    while (!stack.empty()) {
        UXView* v = stack.back();
        stack.pop_back();
        if (v->isHidden()) continue;
        if (auto* label = dynamic_cast<UXLabel*>(v); label && !label->text().empty()) {
            out.push_back(label);
            continue;
        }
        const auto& kids = v->subviews();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(it->get());
    }
    return out;
}

void DriverWalk10000Elements(benchmark::State& state) {
    Ref<UXAccessibilityDriver> driver = UXAccessibilityDriver::makeForWindow(window());
    size_t found = 0;
    vynTimed(state, "DriverWalk", [&] { found = driver->elements().size(); });
    if (found != size_t(groups * perGroup)) state.SkipWithError("the driver missed elements");
}

void PlainWalk10000Views(benchmark::State& state) {
    size_t found = 0;
    vynTimed(state, "PlainWalk", [&] { found = plainWalk(window()).size(); });
    if (found != size_t(groups * perGroup)) state.SkipWithError("the plain walk missed views");
}

void Ratios(benchmark::State& state) {
    for (auto _ : state) {
    }
    VynRatioReport::shared().compare("DriverWalk", "PlainWalk");
}

}  // namespace

BENCHMARK(DriverWalk10000Elements)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainWalk10000Views)->Unit(benchmark::kMillisecond);
BENCHMARK(Ratios)->Iterations(1);
