/*
 * Shows a checklist of the highlight styles that the study options let through. Row 0 stands for
 * all styles, and each later row n for entry n - 1 of the shared style table. A tap changes only
 * the options; the check marks are then redrawn from them when the options report a filter change.
 * For that, the controller observes the options from the time its view appears until it has
 * disappeared, so the options stay the one source of what is checked.
 */
#include "HXHighlightTableViewController.h"

#include "HXStudyOptions.h"

#include "app/textbook/model/HXUtilities.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFContext.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationTheme.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXTableViewCell.h"

OB_REGISTERS(HXHighlightTableViewController);

namespace {

const std::string kCellIdentifier = "StudyOptionsHighlightTableCell";
constexpr int32_t kUnderlineStyle = 6;
// The page theme whose highlight colours the samples show.
constexpr int64_t kSamplePageTheme = 4;

// The underline sample's own picture when the app has none: a dark bar under the middle.
void drawUnderlineMark(GFContext* c, GFFloat side) {
    c->setFillColor(UXColor::colorWithWhite_alpha(0.2, 1)->gfColor());
    // The bar scales with the sample except for its thickness: on a side of 20 it starts at (6,
    // 12.4) and is 8 wide and 2 high.
    c->fillRect({{side * 0.3, side * 0.62}, {side * 0.4, 2}});
}

void drawUnderlineSample(GFContext* c, GFFloat side) {
    if (Ref<UXImage> mark = UXImage::imageNamed("fl_text_pop_icon_highlight_underline")) {
        const GFSize s = mark->size();
        // The picture keeps its own size and is centred, not stretched: one 10 wide on a side of
        // 20 starts at 5.
        mark->drawInRect({{(side - s.width) / 2, (side - s.height) / 2}, s});
    } else {
        drawUnderlineMark(c, side);
    }
    c->setStrokeColor(UXColor::colorWithWhite_alpha(217.0 / 255.0, 1)->gfColor());
    // A stroke spreads to both sides of its path, so the circle is set in by 1 on each side to
    // keep the image edge from cutting it off.
    c->strokeEllipseInRect({{1, 1}, {side - 2, side - 2}});
}

}  // namespace

Ref<HXHighlightTableViewController> HXHighlightTableViewController::makeWithOptions(HXStudyOptions* options) {
    // Null options are reported and give an empty reference, so the caller has to check the
    // result.
    if (!options) {
        RVU_ASSERT_FAILURE("-[HXHighlightTableViewController initWithOptions:]", "invalid nil value for '%s'", "options");
        return {};
    }
    Ref<HXHighlightTableViewController> c = makeController<HXHighlightTableViewController>();
    c->setTableViewStyle(UXTableViewStylePlain);
    c->_options = Ref<HXStudyOptions>(options);
    c->setTitle(HXLocalizedString("Highlights and Notes"));
    c->setPreferredContentSize({320, 294});
    return c;
}

Ref<UXImage> HXHighlightTableViewController::sampleImageForStyle(int32_t style) {
    // Not opaque, so the corners around the circle let the cell show through; a scale of 0 means
    // the screen's own scale.
    UXGraphicsBeginImageContextWithOptions({kSampleSide, kSampleSide}, false, 0);
    if (GFContext* c = UXGraphicsGetCurrentContext()) {
        if (style == kUnderlineStyle) {
            drawUnderlineSample(c, kSampleSide);
        } else if (Ref<DXAnnotationTheme> theme = DXAnnotationTheme::themeForAnnotationStyle_pageTheme(style, kSamplePageTheme)) {
            if (Ref<UXColor> colour = theme->highlightColor()) c->setFillColor(colour->gfColor());
            c->fillEllipseInRect({{0, 0}, {kSampleSide, kSampleSide}});
        }
    }
    // The image has to be taken before the context ends, and the end must be reached on each path
    // to balance the begin above. That is why the drawing code has no early return.
    Ref<UXImage> image = UXGraphicsGetImageFromCurrentImageContext();
    UXGraphicsEndImageContext();
    return image;
}

void HXHighlightTableViewController::impl_viewDidLoad() {
    // This method replaces the inherited one in dispatch, so it passes the call on to the table
    // controller itself before touching the table.
    obSendSuper<void>(this, obClassOf<UXTableViewController>(), OB_SEL("viewDidLoad"));
    UXTableView* table = tableView();
    if (!table) return;
    table->setSeparatorStyle(UXTableViewCellSeparatorStyleSingleLine);
    table->setSeparatorColor(UXColor::colorWithWhite_alpha(0.79, 1));
    // An empty footer keeps a plain table from drawing separators for blank rows below the last
    // one.
    Ref<UXView> footer = UXView::make();
    footer->setBackgroundColor(UXColor::clearColor());
    table->setTableFooterView(footer);
    table->setBounces(false);
    table->setAlwaysBounceHorizontal(false);
    table->setAlwaysBounceVertical(false);
    table->setRowHeight(kRowHeight);
}

void HXHighlightTableViewController::impl_viewWillAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<UXTableViewController>(), OB_SEL("viewWillAppear:"), animated);
    // Paired with the removal in viewDidDisappear:; a change to one needs the same change to the
    // other.
    if (_options) _options->addObserver(this);
}

void HXHighlightTableViewController::impl_viewDidDisappear(bool animated) {
    obSendSuper<void>(this, obClassOf<UXTableViewController>(), OB_SEL("viewDidDisappear:"), animated);
    if (_options) _options->removeObserver(this);
}

bool HXHighlightTableViewController::rowIsChecked(int64_t row) const {
    if (!_options) return false;
    // Row 0 has no entry in the style table, so its mark comes from the options' answer for all
    // styles together.
    if (row == 0) return _options->shouldShowAllAnnotationStyles();
    const auto& table = HXStudyOptions::styleTable();
    // Row 0 takes a place of its own, so the last valid row equals the table's size, hence <=. Row
    // 1 reads index 0. Rows outside the table count as unchecked.
    return row > 0 && size_t(row) <= table.size() && _options->shouldShowAnnotationStyle(table[size_t(row - 1)].style);
}

Ref<UXTableViewCell> HXHighlightTableViewController::tableView_cellForRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) {
    Ref<UXTableViewCell> cell = table->dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) cell = UXTableViewCell::makeWithStyle_reuseIdentifier(UXTableViewCellStyleDefault, kCellIdentifier);
    cell->setBackgroundColor(UXColor::whiteColor());
    // A missing index path is treated as row 0.
    const int64_t row = indexPath ? indexPath->row() : 0;
    const auto& styles = HXStudyOptions::styleTable();
    if (row == 0) {
        cell->textLabel()->setText(HXLocalizedString("All Highlights and Notes"));
        // A reused cell may still carry a style's sample, so the image is cleared.
        cell->imageView()->setImage(nullptr);
        // The text lines up with the style names beside their samples.
        cell->setIndentationLevel(0);
        cell->setIndentationWidth(kIndentation);
        cell->setSeparatorInset({0, kIndentation, 0, 0});
    } else if (size_t(row) <= styles.size()) {
        // Names and styles are matched by index, and only the size of the style table is checked.
        // The two lists must keep the same order, and there must be a name for each style.
        cell->textLabel()->setText(HXStudyOptions::styleNames()[size_t(row - 1)]);
        cell->imageView()->setImage(sampleImageForStyle(styles[size_t(row - 1)].style));
    }
    // Set for both kinds of row, so a reused cell does not keep the mark of its former row.
    cell->setAccessoryType(rowIsChecked(row) ? UXTableViewCellAccessoryCheckmark : UXTableViewCellAccessoryNone);
    return cell;
}

// The toggle is done here, before the selection. Returning the path unchanged lets the selection
// go ahead, and tableView_didSelectRowAtIndexPath then fades it out. No check mark is set here;
// that is left to the observer callback.
Ref<OBIndexPath> HXHighlightTableViewController::tableView_willSelectRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) {
    if (!indexPath || !_options) return Ref<OBIndexPath>(indexPath);
    const int64_t row = indexPath->row();
    const auto& styles = HXStudyOptions::styleTable();
    if (row == 0) {
        // Row 0 goes by the mark on its cell: checked hides all styles, while an unchecked or
        // absent cell shows them all.
        UXTableViewCell* cell = table->cellForRowAtIndexPath(indexPath);
        if (cell && cell->accessoryType() == UXTableViewCellAccessoryCheckmark) _options->hideAllAnnotationStyles();
        else _options->showAllAnnotationStyles();
    } else if (row > 0 && size_t(row) <= styles.size()) {
        const int32_t style = styles[size_t(row - 1)].style;
        // The other rows ask the options instead of the cell, so the toggle works from the stored
        // choice.
        if (_options->shouldShowAnnotationStyle(style)) _options->hideAnnotationStyle(style);
        else _options->showAnnotationStyle(style);
    }
    return Ref<OBIndexPath>(indexPath);
}

void HXHighlightTableViewController::tableView_didSelectRowAtIndexPath(UXTableView* table, OBIndexPath* indexPath) {
    // The check mark carries the choice, so the row must not stay selected as well.
    table->deselectRowAtIndexPath_animated(indexPath, true);
}

void HXHighlightTableViewController::studyOptionsDidChangeFilterOptions(HXStudyOptions*) {
    // Asks whether the view is loaded before reaching for the table, so a change in the options
    // does not touch a table that is not there yet.
    UXTableView* table = isViewLoaded() ? tableView() : nullptr;
    if (!table) return;
    // One tap can change more than its own row, as row 0 switches all styles, so the marks of all
    // visible rows are set again. Rows off screen get theirs from tableView_cellForRowAtIndexPath
    // when they scroll in.
    for (const Ref<OBIndexPath>& p : table->indexPathsForVisibleRows())
        if (UXTableViewCell* cell = table->cellForRowAtIndexPath(p.get()))
            cell->setAccessoryType(rowIsChecked(p->row()) ? UXTableViewCellAccessoryCheckmark : UXTableViewCellAccessoryNone);
}

void HXHighlightTableViewController::obRegister(OBRegistry& r) {
    using C = HXHighlightTableViewController;
    // The strings are the runtime names under which these methods are found. Renaming a C++ method
    // does not change them, and a changed string answers a different selector.
    r.def<C, UXTableViewController>("HXHighlightTableViewController")
        .factory([] { return Ref<OBObject>(makeController<C>()); })
        .adopts("HXStudyOptionsObserver")
        .ivar("_options", &C::_options)
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .dispatched("viewWillAppear:", &C::impl_viewWillAppear)
        .dispatched("viewDidDisappear:", &C::impl_viewDidDisappear)
        .exposed("options", &C::options)
        .exposed("tableView:numberOfRowsInSection:", &C::tableView_numberOfRowsInSection)
        .exposed("tableView:cellForRowAtIndexPath:", &C::tableView_cellForRowAtIndexPath)
        .exposed("tableView:willSelectRowAtIndexPath:", &C::tableView_willSelectRowAtIndexPath)
        .exposed("tableView:didSelectRowAtIndexPath:", &C::tableView_didSelectRowAtIndexPath)
        .exposed("studyOptionsWillChangeShuffle:", &C::studyOptionsWillChangeShuffle)
        .exposed("studyOptionsDidChangeShuffle:", &C::studyOptionsDidChangeShuffle)
        .exposed("studyOptionsWillChangeFilterOptions:", &C::studyOptionsWillChangeFilterOptions)
        .exposed("studyOptionsDidChangeFilterOptions:", &C::studyOptionsDidChangeFilterOptions);
}
