// An open series on the bookshelf: the header with the series' title and author above the first
// row, the series toolbar, the title fade the library screen reads, and the geometry the series
// open and close animation asks for.
#include "app/library/bookshelf/FLLibraryBookshelfViewController.h"

#include "app/library/bookshelf/FLLibraryBookshelfBackgroundView.h"
#include "app/library/booksviews/FLLibraryBookshelfConfiguration.h"
#include "app/library/booksviews/FLLibraryAsset+FLBookshelf.h"
#include "app/library/gridview/VXGridView.h"
#include "app/library/gridview/VXGridViewCell.h"
#include "app/mediacore/themes/VXThemdEdorahelf.h"
#include "app/mediacore/views/UXToolbar+VXAdditions.h"
#include "app/mediacore/views/VXToolbar.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/fllibrary/FLCollection.h"
#include "platform/frameworks/vxcommoncore/VXDevice.h"
#include "platform/ui/UXDelegateMessage.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXSegmentedControl.h"

#include <cmath>

namespace {
// The store may be shown unless the device's restrictions say no; without the application class
// (tools) nothing restricts it.
bool isStoreAllowed() {
    // The class is looked up by name at run time and its selector is checked before the send, so
    // an application class without this method also counts as unrestricted.
    OBClass* app = obClassNamed("FLApplication");
    if (!app || !obRespondsToSelector(app, obSel("isStoreAllowed"))) return true;
    return obSendBoxed(app, obSel("isStoreAllowed")).boolValue();
}

// Halves go away from zero: 10.5 becomes 11 and -10.5 becomes -11.
GFFloat roundHalfAway(GFFloat v) { return std::round(v); }
}  // namespace

// Switches the shelf to its series look; it does nothing for other collections. The base class
// runs first, and the view is loaded before the header and its labels are used, because they are
// dereferenced without a null test.
void FLLibraryBookshelfViewController::impl_updateForShowingSeries() {
    if (!isSeriesCollection()) return;
    obSendSuper<void>(this, obClassOf<FLLibraryBooksViewController>(), OB_SEL("updateForShowingSeries"));
    loadViewIfNeeded();
    // Not forced, so the toolbar's visibility stays as it is while the series open or close
    // animation runs.
    _setupToolbarVisibiltyForSeries_force(true, false);
    setBackgroundViewHidden(true);
    _seriesHeaderView->setHidden(false);
    _setupToolbarForSeries(true);
    FLLibrary* library = mainLibrary();
    Ref<FLLibraryAsset> series = library ? library->libraryAssetOnMainQueueWithAssetID(collection()->seriesID()) : nullptr;
    // The author is looked up only when the title differs from the one on the label, so repeated
    // calls for the same series skip that query.
    if (series && _seriesTitleLabel->text() != series->title()) {
        const std::string author = library->seriesAuthorForContainerID_context(collection()->seriesID(), library->uiChildContext());
        setSeriesHeaderTitle_author(series->title(), author);
    }
    // Layout needs the size given by a superview; without one it is not done here.
    if (view()->superview()) i_layoutBookshelfWithSize(view()->frame().size);
}

// Stretches both labels to the header's width from x 0, keeping their y and height, and then sets
// the texts. Final sizes and positions come from _layoutSeriesHeader.
void FLLibraryBookshelfViewController::setSeriesHeaderTitle_author(const std::string& title, const std::string& author) {
    const GFFloat width = _seriesHeaderView->frame().size.width;
    for (UXLabel* label : {_seriesTitleLabel.get(), _seriesAuthorLabel.get()}) {
        GFRect f = label->frame();
        label->setFrame({{0, f.origin.y}, {width, f.size.height}});
    }
    _seriesTitleLabel->setText(title);
    _seriesAuthorLabel->setText(author);
}

// The title alone decides; an author without a title does not bring up the header.
bool FLLibraryBookshelfViewController::_canShowSeriesHeader() { return _seriesTitleLabel && !_seriesTitleLabel->text().empty(); }

// Reads the header's current frame, so _layoutSeriesHeader has to run first whenever the title,
// the fonts or the width change. A header ending at 90 with a first row offset of 24 gives 114.
GFFloat FLLibraryBookshelfViewController::_seriesGridViewTopInset() {
    if (!_canShowSeriesHeader()) return _gridViewTopInsetForSize(GFSizeZero);
    return GFRectGetMaxY(_seriesHeaderView->frame()) + configuration()->seriesFirstRowOffset();
}

// Works from the top down: header width, title, author below the title, and last the header's
// height from the author's bottom edge. Each step reads frames set by the one before, so the order
// matters.
void FLLibraryBookshelfViewController::_layoutSeriesHeader() {
    if (!_seriesHeaderView || !_gridView) return;
    FLLibraryBookshelfConfiguration* c = configuration();
    if (!_seriesHeaderView->isHidden() || _canShowSeriesHeader()) {
        GFRect h = _seriesHeaderView->frame();
        _seriesHeaderView->setFrame({h.origin, {_gridView->bounds().size.width, h.size.height}});
    }
    // Read after the header has taken the grid's width, since both labels are centred within W.
    const GFFloat W = _seriesHeaderView->frame().size.width, s = _gridView->cellSpacing().width;
    if (!_canShowSeriesHeader()) {
        // Two zero frames make the header's height 0 at the end of this method, and
        // _seriesTitleOpacityForContentOffset then returns 1.
        _seriesTitleLabel->setFrame(GFRectZero);
        _seriesAuthorLabel->setFrame(GFRectZero);
    } else {
        GFRect t = _seriesTitleLabel->frame();
        // The width leaves one cell spacing free on each side and is set together with the font
        // before sizeToFit, which measures with both.
        _seriesTitleLabel->setFrame({t.origin, {_gridView->bounds().size.width - 2 * s, t.size.height}});
        _seriesTitleLabel->setFont(c->seriesTitleFont());
        _seriesTitleLabel->sizeToFit();
        const GFSize title = _seriesTitleLabel->frame().size;
        // Centred, but never closer to the left edge than one cell spacing. With W 768, a title
        // 700 wide and a spacing of 40, the centred x would be 34, so 40 is used.
        _seriesTitleLabel->setFrame({{std::max(roundHalfAway((W - title.width) / 2), s), c->seriesTitleOffset()}, title});
        const GFFloat titleBottom = GFRectGetMaxY(_seriesTitleLabel->frame());
        if (!_seriesAuthorLabel->text().empty()) {
            GFRect a = _seriesAuthorLabel->frame();
            _seriesAuthorLabel->setFont(c->seriesAuthorFont());
            _seriesAuthorLabel->setFrame({a.origin, {W, a.size.height}});
            _seriesAuthorLabel->sizeToFit();
            const GFSize author = _seriesAuthorLabel->frame().size;
            _seriesAuthorLabel->setFrame({{roundHalfAway((W - author.width) / 2), titleBottom + c->seriesAuthorOffset()}, author});
        } else {
            // An empty author gets a frame of no size at the title's bottom edge, so the height
            // computed below ends right under the title.
            _seriesAuthorLabel->setFrame({{0, titleBottom}, {0, 0}});
        }
    }
    GFRect h = _seriesHeaderView->frame();
    // With the title at 30 and 28 high, an author offset of 6 and an author 18 high, the header
    // becomes 30 + 28 + 6 + 18 = 82 high.
    _seriesHeaderView->setFrame({h.origin, {h.size.width, GFRectGetMaxY(_seriesAuthorLabel->frame())}});
}

void FLLibraryBookshelfViewController::setBackgroundViewHidden(bool hidden) {
    if (_backgroundView) _backgroundView->setHidden(hidden);
}

// Requests from outside are dropped, not queued, while the series animation runs. The code here
// that must get through calls _setToolbarHidden.
void FLLibraryBookshelfViewController::setToolbarHidden(bool hidden) {
    if (_seriesOpenCloseAnimInFlight) return;
    _setToolbarHidden(hidden);
}

void FLLibraryBookshelfViewController::_setToolbarHidden(bool hidden) {
    if (_toolbar) _toolbar->setHidden(hidden);
}

void FLLibraryBookshelfViewController::_setupToolbarVisibiltyForSeries_force(bool series, bool force) {
    if ((!force && _seriesOpenCloseAnimInFlight) || !_toolbar) return;
    setSeparatorsVisible(_toolbar.get(), !series);
    // The toolbar shows only for a series on a device that allows the store; an ordinary shelf and
    // a restricted device both hide it.
    _setToolbarHidden(!(series && isStoreAllowed()));
}

// Dresses the toolbar for a series or for the ordinary shelf. The theme and the delegate's control
// are each optional, and each is applied only if present.
void FLLibraryBookshelfViewController::_setupToolbarForSeries(bool series) {
    if (!_toolbar) return;
    Ref<VXThemdEdorahelf> theme = series ? obCast<VXThemdEdorahelf>(VXTheme::themeWithIdentifier(kVXThemeIdentifierSeriesTheme))
                                         : obCast<VXThemdEdorahelf>(Ref<OBObject>(this->theme()));
    // The delegate is asked for the control, with null as the answer when it offers none.
    UXView* offered = uxAskDelegate(delegateReference(), OB_SEL("toolbarControlForBooksViewController:forSeries:"),
                                    static_cast<UXView*>(nullptr), [&](FLLibraryBooksViewControllerDelegate* d) {
                                        return d->toolbarControlForBooksViewController_forSeries(this, series);
                                    });
    Ref<UXSegmentedControl> control = obCast<UXSegmentedControl>(offered);
    if (theme) {
        // Styled before sizeToFit below, so the measured size is that of the styled control.
        if (control) theme->stylizeSegmentedControl(control.get());
        _toolbar->setBarTintColor(theme->toolbarTintColor());
        _toolbar->setBarStyle(UXBarStyle(theme->toolbarStyle()));
    }
    if (control) {
        control->sizeToFit();
        // Clears the left and right items and puts the control in the title place. Without a
        // control the toolbar keeps the items it has.
        _toolbar->setLeftItems_rightItems_titleView_animated({}, {}, control, false);
    }
    // Comes last, so the delegate lays out a toolbar that already has its colours and items.
    uxTellDelegate(delegateReference(), OB_SEL("libraryBooksViewController:layoutToolbar:"),
                   [&](FLLibraryBooksViewControllerDelegate* d) { d->libraryBooksViewController_layoutToolbar(this, _toolbar.get()); });
}

// --- Title fade ---------------------------------------------------------------------------------------------------

GFFloat FLLibraryBookshelfViewController::impl_seriesTitleOpacity() {
    if (_seriesOpenCloseAnimInFlight || _seriesContainerSizeAnimInFlight) return _seriesTitleOpacityForContentOffset({0, 0});
    if (isSeriesCollection() && _gridView) return _seriesTitleOpacityForContentOffset(_gridView->contentOffset());
    return 1;
}

// Fades the title in as the header scrolls out of sight. For a header 100 high, 50 or more visible
// gives 0, 25 visible gives 0.5 and none visible gives 1.
GFFloat FLLibraryBookshelfViewController::_seriesTitleOpacityForContentOffset(GFPoint offset) {
    const GFFloat H = _seriesHeaderView ? _seriesHeaderView->frame().size.height : 0;
    if (!(H > 0)) return 1;
    const GFRect visible = seriesHeaderVisibleRectAtContentOffset(offset);
    // A null rect means that nothing of the header is in view, so its height is not read and 0 is
    // used instead.
    const GFFloat r = std::min<GFFloat>((GFRectIsNull(visible) ? 0 : visible.size.height) / H, 1);
    return r < 0.5 ? 1 - 2 * r : 0;
}

GFRect FLLibraryBookshelfViewController::seriesHeaderVisibleRect() {
    return _gridView ? seriesHeaderVisibleRectAtContentOffset(_gridView->contentOffset()) : GFRectNull;
}

// The header's frame and the offset share the grid's content coordinates. Callers must test the
// result with GFRectIsNull, as it is also null when there is no title or no grid.
GFRect FLLibraryBookshelfViewController::seriesHeaderVisibleRectAtContentOffset(GFPoint offset) {
    if (!_canShowSeriesHeader() || !_gridView) return GFRectNull;
    return GFRectIntersection(_seriesHeaderView->frame(), {offset, _gridView->bounds().size});
}

// --- Series geometry ------------------------------------------------------------------------------------------------

GFRect FLLibraryBookshelfViewController::seriesRectForCellAtIndex(int64_t index) {
    GFRect r = _gridView->rectForCellAtIndex(index);
    // Replaces the grid's current top inset with the one a series would have, so the rect is right
    // even before the grid has taken that inset. A cell at y 120 under an inset of 20 moves to 214
    // for a series inset of 114.
    r.origin.y += _seriesGridViewTopInset() - _gridView->gridInset().top;
    return r;
}

bool FLLibraryBookshelfViewController::_seriesBookAtIndex_isVisibleAtContentOffset_fullyVisible(int64_t index, GFPoint offset,
                                                                                               bool fully) {
    const GFRect R = seriesRectForCellAtIndex(index);
    // The toolbar's height is taken off the bottom of the visible area, so a book behind it does
    // not count as visible.
    const GFFloat toolbar = _toolbar ? _toolbar->bounds().size.height : 0;
    const GFRect V{offset, {_gridView->bounds().size.width, _gridView->bounds().size.height - toolbar}};
    const GFRect I = GFRectIntersection(R, V);
    if (!fully) return !GFRectIsNull(I);
    if (GFRectIsNull(I)) return false;
    // The book is fully visible when the intersection is the whole cell; the small tolerance
    // absorbs rounding in the floating point sums.
    return std::abs(I.origin.x - R.origin.x) < 0.01 && std::abs(I.origin.y - R.origin.y) < 0.01 &&
           std::abs(I.size.width - R.size.width) < 0.01 && std::abs(I.size.height - R.size.height) < 0.01;
}

// Asks about offset zero, whatever the current offset: the header is shown only if the book would
// be wholly in view together with it at the top.
bool FLLibraryBookshelfViewController::shouldShowSeriesHeaderForIndex(int64_t index) {
    return _canShowSeriesHeader() && _seriesBookAtIndex_isVisibleAtContentOffset_fullyVisible(index, {0, 0}, true);
}

// Predicts the visible cells from row arithmetic, without scrolling the grid. With a top inset of
// 100, a grid 800 high, rows of 200, 20 books in 3 columns and an offset of 500, s is 400 and f is
// 2. If that row is in view, the range starts at 6; the end is 21, cut to 20, so 14 cells.
OBRange FLLibraryBookshelfViewController::seriesVisibleCellsAtContentOffset_numCells_numColumns(GFPoint offset, int64_t n, int64_t c) {
    const GFFloat T = _seriesGridViewTopInset(), H = _gridView->bounds().size.height, y = offset.y;
    // An empty shelf, or a window that ends above the first row, gives OBNotFound as the location.
    if (n <= 0 || c <= 0 || y + H <= T) return {OBNotFound, 0};
    const GFFloat h = _gridView->cellSize().height + _gridView->cellSpacing().height;
    if (!(h > 0)) return {OBNotFound, 0};
    const GFFloat s = std::max<GFFloat>(y - T, 0);
    const int64_t f = int64_t(std::trunc(s / h));
    // Starts from the row after f, because the offset may fall in the gap below row f. If row 1
    // spans 300 to 480 and the offset is 490, row 1 is out of view and the range begins with row
    // 2.
    int64_t first = c * (f + 1);
    if (c * f < n && _seriesBookAtIndex_isVisibleAtContentOffset_fullyVisible(c * f, offset, false)) first = c * f;
    // While the offset is still above the first row, the space before that row is taken off the
    // height left for cells: 800 high with 100 above leaves 700.
    const GFFloat v = T > y ? H - (T - y) : H;
    const int64_t end = c * (int64_t(std::trunc((s + v) / h)) + 1);
    const int64_t last = std::min(n, end);
    // Past the last book the range is empty but keeps first as its location, unlike the OBNotFound
    // results above.
    if (last <= first) return {uint64_t(first), 0};
    return {uint64_t(first), uint64_t(last - first)};
}

// Gives the content offset that brings the last row to rest just above the toolbar, or 0 when
// everything fits without scrolling.
GFFloat FLLibraryBookshelfViewController::seriesBottomShelfOffsetForNumCells_numColumns(int64_t n, int64_t c) {
    if (n <= 0 || c <= 0) return 0;
    // Rounds up, so a partly filled last row counts: 7 books in 3 columns make 3 rows.
    const int64_t rows = (n + c - 1) / c;
    const GFFloat spacing = _gridView->cellSpacing().height, toolbar = _toolbar ? _toolbar->bounds().size.height : 0;
    // One spacing is taken off because none follows the last row. With an inset of 100, 3 rows of
    // 180 plus 20, a toolbar of 44 and a grid 500 high, the offset is 100 + 600 - 20 + 44 - 500 =
    // 224.
    return std::max<GFFloat>(0, _seriesGridViewTopInset() + GFFloat(rows) * (_gridView->cellSize().height + spacing) - spacing + toolbar -
                                    _gridView->bounds().size.height);
}

// --- Status bar and the book-open transition ---------------------------------------------------------------------------------

bool FLLibraryBookshelfViewController::impl_prefersStatusBarHidden() { return _hideStatusBar || (isPhone() && isLandscape()); }

// A series uses the series theme in place of the shelf's own, so the bar matches the toolbar set
// up by _setupToolbarForSeries. A theme of another kind falls back to the default style.
UXStatusBarStyle FLLibraryBookshelfViewController::impl_preferredStatusBarStyle() {
    Ref<VXTheme> theme = isSeriesCollection() ? VXTheme::themeWithIdentifier(kVXThemeIdentifierSeriesTheme) : Ref<VXTheme>(this->theme());
    Ref<VXThemdEdorahelf> shelf = obCast<VXThemdEdorahelf>(theme);
    return shelf ? UXStatusBarStyle(shelf->statusBarStyle()) : UXStatusBarStyleDefault;
}

// Only an open series offers views to the transition; an ordinary shelf answers with an empty
// list, here and in the method below.
std::vector<Ref<UXView>> FLLibraryBookshelfViewController::bookOpenTransitionContentViews() {
    if (!isSeriesCollection() || !_bookshelfContentView) return {};
    return {_bookshelfContentView};
}

std::vector<Ref<UXView>> FLLibraryBookshelfViewController::bookOpenTransitionAdditionalViews() {
    if (!isSeriesCollection() || !_toolbar) return {};
    return {Ref<UXView>(_toolbar.get())};
}
