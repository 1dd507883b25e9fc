/*
 * Fills a grid view from the tree and puts it in the state to be pictured: at rest, editing, with
 * a cell lifted, or part of the way through a rotation. applyGridKeys sets the cell size, makes
 * the covers at that size, and gives them to a source object that acts as both data source and
 * delegate. The layout then pulls its cells from that source. At the end the animations are
 * stripped from the grid's whole layer tree, so the picture shows final values. A view that is not
 * a grid is left alone.
 */
#include "tools/ux-render/ux-render-grid.h"

#include "app/library/booksviews/FLLibraryBookshelfConfiguration.h"
#include "app/library/gridview/VXCellRotationContainer.h"
#include "app/library/gridview/VXGridView.h"
#include "app/library/gridview/VXGridViewCell.h"
#include "app/reader/registry/VXFrameEnvironment.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBValue.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFContext.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXLayer.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The tree's grids' sources: a grid holds its data source weakly, and they live for the run.
class RenderGridSource : public OBObject, public VXGridViewDataSource, public VXGridViewDelegate {
public:
    std::vector<Ref<UXImage>> covers;
    // Zero or less leaves the count to the grid's own reckoning for its size.
    int64_t columns = 0;

    static Ref<RenderGridSource> make() {
        // The static's initialiser registers the class and its selectors on the first call and is
        // skipped on later ones.
        static bool once = [] {
            OBRegistry::shared()
                .def<RenderGridSource, OBObject>("UXRenderGridSource")
                .adopts("VXGridViewDataSource")
                .adopts("VXGridViewDelegate")
                .exposed("numberOfCellsInGridView:", &RenderGridSource::numberOfCellsInGridView)
                .exposed("gridView:cellForIndex:", &RenderGridSource::gridView_cellForIndex)
                .exposed("gridView:canDeleteCellAtIndex:", &RenderGridSource::gridView_canDeleteCellAtIndex)
                .exposed("gridView:numberOfColumnsForSize:", &RenderGridSource::gridView_numberOfColumnsForSize);
            return true;
        }();
        (void)once;
        return adopt(new RenderGridSource());
    }
    int64_t numberOfCellsInGridView(VXGridView*) override { return int64_t(covers.size()); }
    VXGridViewCell* gridView_cellForIndex(VXGridView* grid, int64_t index) override {
        VXGridViewCell* cell = grid->dequeueReusableCell();
        if (!cell) {
            Ref<VXGridViewCell> made = VXGridViewCell::make({{0, 0}, grid->cellSize()});
            // The cell must join the grid before this block ends: `made` lets go of it there, and
            // the raw pointer is still used and returned below.
            grid->addSubview(made.get());
            cell = made.get();
        }
        // The image is set even when it is null, since a reused cell would otherwise keep the
        // cover of its former index.
        cell->imageView()->setImage(index >= 0 && index < int64_t(covers.size()) ? covers[size_t(index)] : nullptr);
        // Titles count from 1, so the cell at index 0 is titled "1".
        cell->setTitle(std::to_string(index + 1));
        return cell;
    }
    bool gridView_canDeleteCellAtIndex(VXGridView*, int64_t) override { return true; }
    int64_t gridView_numberOfColumnsForSize(VXGridView* grid, GFSize size) override {
        return columns > 0 ? columns : grid->numberOfColumnsForSize(size);
    }
};

std::vector<Ref<RenderGridSource>>& keptSources() {
    // The list is allocated once and never deleted, so the sources are not torn down with the
    // static objects at exit.
    static auto* kept = new std::vector<Ref<RenderGridSource>>;
    return *kept;
}

// A plain cover: the colour with a darker spine and a light title band.
Ref<UXImage> coverOfColor(const Ref<GFColor>& color, GFSize size) {
    UXGraphicsBeginImageContextWithOptions(size, true, 0);
    GFContext* c = UXGraphicsGetCurrentContext();
    c->setFillColor(color);
    c->fillRect({{0, 0}, size});
    c->setFillColorRGBA(0, 0, 0, 0.25);
    // The spine is 6% of the width but at least 2 points: 6 on a cover 100 wide, and 2 rather than
    // 1.2 on one 20 wide.
    c->fillRect({{0, 0}, {std::max<GFFloat>(2, size.width * 0.06), size.height}});
    c->setFillColorRGBA(1, 1, 1, 0.6);
    c->fillRect({{size.width * 0.15, size.height * 0.2}, {size.width * 0.7, size.height * 0.12}});
    // The image has to be taken before the context ends, and each begin needs its end, or later
    // drawing would land in this context.
    Ref<UXImage> image = UXGraphicsGetImageFromCurrentImageContext();
    UXGraphicsEndImageContext();
    return image;
}

bool readCovers(const OBValue& grid, GFSize cell, const std::string& folder, std::vector<Ref<UXImage>>& covers) {
    static const uint32_t palette[] = {0xC0392B, 0x2980B9, 0x27AE60, 0x8E44AD, 0xD35400, 0x16A085, 0x2C3E50, 0xF39C12};
    if (grid.isNumber()) {
        // The count is held to 0 to 100000, so -3 gives an empty grid and a huge number cannot ask
        // for endless covers.
        const int64_t n = std::clamp<int64_t>(grid.longLongValue(), 0, 100000);
        // The colours come round every eight cells, so the cell at index 8 looks like the one at
        // index 0.
        for (int64_t i = 0; i < n; ++i) covers.push_back(coverOfColor(GFColor::makeWithHexValue(palette[i % 8], 1), cell));
        return true;
    }
    for (const OBValue& e : grid.array()) {
        // An entry that is no string is skipped and gets no empty cell, so the covers after it
        // move up: ["#FF0000", 5, "a.png"] makes two cells.
        if (!e.isString()) continue;
        const std::string s = e.string();
        if (!s.empty() && s[0] == '#') {
            Ref<GFColor> c = GFColor::makeWithHexString(s);
            if (!c) {
                std::fprintf(stderr, "ux-render: cannot read the cover colour %s\n", s.c_str());
                return false;
            }
            covers.push_back(coverOfColor(c, cell));
            continue;
        }
        const std::string path = s[0] == '/' ? s : folder + "/" + s;
        Ref<UXImage> image = UXImage::imageWithContentsOfFile(path);
        if (!image) {
            std::fprintf(stderr, "ux-render: cannot read the cover %s\n", path.c_str());
            return false;
        }
        covers.push_back(image);
    }
    return true;
}

// Gives two numbers, or an empty vector for anything else, which callers take as the key being
// absent.
std::vector<double> pair(const OBValue& v) {
    if (!v.isArray() || v.array().size() != 2 || !v.array()[0].isNumber() || !v.array()[1].isNumber()) return {};
    return {v.array()[0].doubleValue(), v.array()[1].doubleValue()};
}

// The turn from "rotateFrom" to the grid's frame, shown a fraction along: the slots between their two
// places, each old cell faded out that far and each new one in.
void showRotation(VXGridView* grid, const OBValue& d) {
    const std::vector<double> from = pair(d["rotateFrom"]);
    if (from.empty()) return;
    const double f = std::clamp(d["rotation"].doubleValue(), 0.0, 1.0);
    const GFRect target = grid->frame();
    // The grid is laid out at its old size before prepareToRotate, so that the turn starts from
    // the cells of that size. The origin stays the same; only the size differs.
    grid->setFrame({target.origin, {from[0], from[1]}});
    grid->layoutIfNeeded();
    grid->prepareToRotate();
    // The old origins are kept row by row in one flat list. The second loop walks the containers
    // in the same order with k, so it relies on the turn keeping their number and order.
    std::vector<GFPoint> before;
    for (const auto& row : grid->rotationCellContainers())
        for (const auto& container : row) before.push_back(container->frame().origin);
    grid->setFrame(target);
    // With a duration of 0 the containers take their end places straight away, and the loop below
    // can read them as the far end of the path.
    grid->performRotationWithDuration(0);
    size_t k = 0;
    for (const auto& row : grid->rotationCellContainers())
        for (const auto& container : row) {
            const GFPoint a = before[k++], b = container->frame().origin;
            // A straight line between the two places: from x 100 to x 200 at a rotation of 0.25
            // the slot stands at 125.
            container->setOrigin({a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f});
            // A slot with nothing after the turn fades in half the time.
            const double out = container->endCell() ? f : std::min(1.0, 2 * f);
            // At a rotation of 0.25 an old cell has alpha 0.75 if a new one follows it and 0.5 if
            // none does; in the second case it is gone from 0.5 on.
            if (container->startCell()) container->startCell()->setAlpha(1 - out);
            if (container->endCell()) container->endCell()->setAlpha(f);
        }
}

// The picture shows where the fades and the lift end: the tool renders at once, before they would.
void settle(UXLayer* layer) {
    layer->removeAllAnimations();
    for (const Ref<UXLayer>& sub : layer->sublayers()) settle(sub.get());
}

}  // namespace

bool applyGridKeys(UXView* view, const OBValue& d, const std::string& folder) {
    auto* grid = dynamic_cast<VXGridView*>(view);
    if (!grid) return true;
    Ref<RenderGridSource> source = RenderGridSource::make();
    // The size must be settled before readCovers, which draws the colour covers at the grid's cell
    // size.
    if (std::vector<double> s = pair(d["cellSize"]); !s.empty()) grid->setCellSize({s[0], s[1]});
    else if (obConformsToProtocol(grid, VXFrameEnvironmentProtocol))
        // Without a size the covers take the bookshelf's size for the grid's display.
        if (GFSize cover = FLLibraryBookshelfConfiguration::initWithContext(grid)->coverSize(); cover.width > 0) grid->setCellSize(cover);
    if (d["columns"].isNumber()) source->columns = d["columns"].longLongValue();
    if (!readCovers(d["grid"], grid->cellSize(), folder, source->covers)) return false;
    // The source is kept before the grid gets it, as the grid's weak hold would not outlast this
    // function's own reference.
    keptSources().push_back(source);
    // Automatic insets would shift the cells away from where the tree's frame puts them.
    grid->setContentInsetAdjustmentBehavior(UXScrollViewContentInsetAdjustmentNever);
    UXView::performWithoutAnimation([&] {
        grid->setDataSource(source.get());
        grid->setDelegate(source.get());
        // This comes after setDelegate because the column count is the delegate's to answer.
        grid->invalidateNumberOfColumns();
        // A rotation is shown on its own: the return leaves the block, so "editing" and "grabbed"
        // are not read with it.
        if (d["rotation"].isNumber()) return showRotation(grid, d);
        grid->layoutIfNeeded();
        if (d["editing"].isBool() && d["editing"].boolValue()) {
            grid->setEditing(true);
            grid->layoutIfNeeded();
        }
        // An index for which the grid has no cell lifts nothing and is no error.
        if (d["grabbed"].isNumber())
            if (VXGridViewCell* cell = grid->cellForIndex(d["grabbed"].longLongValue())) grid->setGrabbedCell(cell);
    });
    settle(grid->layer());
    return true;
}
