/*
 * Draws endless-looking shelves with a few row views that are moved on every layout. Most setters
 * store a value and request a layout; the layout pass rebuilds the views if a setter flagged them
 * or the row count changed, then places them for the current scroll position. Colours are applied
 * separately, after a rebuild or a theme change. Inside the shelves view y = 0 is the first
 * shelf's top, so row k starts at k times the shelf height wherever the grid is scrolled. The top
 * shelf height setter requests no layout, so set it before the values that do.
 */
#include "app/library/bookshelf/FLLibraryBookshelfBackgroundView.h"

#include "app/mediacore/themes/VXThemdEdorahelf.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFGradient.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXGradientLayer.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXWindow.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(FLLibraryBookshelfBackgroundView);

namespace {
// Changes smaller than this are the same height.
constexpr GFFloat kTolerance = 0.01f;
// Without a usable shelf height (or a window) the view keeps this many rows.
constexpr size_t kFallbackRowCount = 2;

// Vertical, in unit coordinates from top centre to bottom centre. It starts hidden and without
// colours; _updatePerShelfOverlayGradients supplies those, and layoutShelves picks which of row
// 0's two gradients shows.
Ref<UXGradientLayer> rowTopGradient(GFRect frame) {
    Ref<UXGradientLayer> g = UXGradientLayer::make();
    g->setFrame(frame);
    g->setHidden(true);
    g->setOpacity(1);
    g->setStartPoint({0.5, 0});
    g->setEndPoint({0.5, 1});
    g->setType("axial");
    return g;
}

// The row gradient drawn down a (width × height) image from y `from` to its bottom.
Ref<UXColor> rowPattern(const GFGradient* gradient, GFFloat width, GFFloat height, GFFloat from) {
    // Writing the test as !(x > 0) also rejects NaN. A null result leaves the view without a
    // background colour.
    if (!gradient || !(width > 0 && height > 0) || !std::isfinite(width) || !std::isfinite(height) || !std::isfinite(from)) return nullptr;
    UXGraphicsBeginImageContextWithOptions({width, height}, false, UXScreen::mainScreen()->scale());
    UXGraphicsGetCurrentContext()->drawLinearGradient(*gradient, {0, from}, {0, height}, 0);
    Ref<UXImage> image = UXGraphicsGetImageFromCurrentImageContext();
    UXGraphicsEndImageContext();
    return image ? UXColor::colorWithPatternImage(image) : nullptr;
}

// Keeps origin and height, and leaves the layer alone when the width already matches.
void setWidth(UXLayer* layer, GFFloat width) {
    GFRect f = layer->frame();
    if (f.size.width != width) layer->setFrame({f.origin, {width, f.size.height}});
}
}  // namespace

// Defined here because the header only forward-declares the gradient layer and theme types that
// the Ref members hold.
FLLibraryBookshelfBackgroundView::FLLibraryBookshelfBackgroundView() = default;
FLLibraryBookshelfBackgroundView::~FLLibraryBookshelfBackgroundView() = default;

// Compared exactly, unlike the heights, so that even tiny scroll steps move the shelves.
void FLLibraryBookshelfBackgroundView::setFirstShelfTop(GFFloat top) {
    if (top == _firstShelfTop) return;
    _firstShelfTop = top;
    setNeedsLayout();
}

void FLLibraryBookshelfBackgroundView::setTopClip(GFFloat clip) {
    if (clip == _topClip) return;
    _topClip = clip;
    setNeedsLayout();
}

// The comparison is with the last accepted height, so small steps cannot add up unnoticed: from
// 100, 100.005 is ignored but 100.012 is taken. A new height changes the row count and the pattern
// images, hence the rebuild.
void FLLibraryBookshelfBackgroundView::setShelfHeight(GFFloat height) {
    if (std::abs(height - _shelfHeight) < kTolerance) return;
    _shelfHeight = height;
    _needsUpdateViews = true;
    setNeedsLayout();
}

void FLLibraryBookshelfBackgroundView::setCellHeight(GFFloat height) {
    if (std::abs(height - _cellHeight) < kTolerance) return;
    _cellHeight = height;
    // The cell height only decides where the bottom gradient starts under a theme with a row top
    // gradient. For other themes it is just stored, ready for a later theme change.
    if (hasRowTopGradient()) {
        _needsUpdateViews = true;
        setNeedsLayout();
    }
}

void FLLibraryBookshelfBackgroundView::setTheme(Ref<VXThemdEdorahelf> theme) {
    if (theme == _theme) return;
    // Two theme objects with the same identifier count as one theme, and the old object is kept.
    if (theme && _theme && theme->identifier() == _theme->identifier()) return;
    _theme = std::move(theme);
    setNeedsLayout();
    // Before the first layout there are no views to colour; _updateViews then calls _update
    // itself.
    if (_shelvesView) _update();
}

bool FLLibraryBookshelfBackgroundView::hasRowTopGradient() const { return _theme && _theme->hasRowTopGradient(); }

bool FLLibraryBookshelfBackgroundView::hasUsableShelfHeight() const { return std::isfinite(_shelfHeight) && _shelfHeight > 0; }

size_t FLLibraryBookshelfBackgroundView::rowViewCount() const {
    // A height that is 0, negative or not a number would make no count at all, or an unbounded one.
    if (!hasUsableShelfHeight()) return kFallbackRowCount;
    UXWindow* w = window();
    GFFloat side = 0;
    if (w) {
        const GFRect screen = w->screen()->bounds();
        // The larger side is used so that rotating the screen does not change the count.
        side = std::max(screen.size.width, screen.size.height);
    }
    const double rows = std::floor(side / _shelfHeight);
    // The two extra rows cover those cut off at the top and bottom. With side 850 and height 200
    // this gives 4 + 2 = 6, and scrolled by 199 the span 199 to 1049 does touch six rows. Clamping
    // comes before the conversion, as a double too large for size_t has no defined result.
    return size_t(std::clamp(rows, 0.0, 10000.0)) + 2;
}

void FLLibraryBookshelfBackgroundView::_updateViews() {
    const size_t n = rowViewCount();
    // Scrolling normally ends here and reuses the views. The first call gets through because the
    // list is still empty; moving to a window can change the count and so rebuild too.
    if (n == 0 || (!_needsUpdateViews && _shelfOverlayViews.size() == n)) return;
    _needsUpdateViews = false;
    const GFFloat W = bounds().size.width;
    const GFFloat sh = hasUsableShelfHeight() ? _shelfHeight : 0;
    const GFFloat tsh = std::isfinite(_topShelfHeight) ? _topShelfHeight : 0;
    // Created once and kept. The shelves view is added again after it on each rebuild and so stays
    // in front.
    if (!_topBackgroundView) {
        _topBackgroundView = UXView::make(GFRectZero);
        addSubview(_topBackgroundView.get());
    }
    if (_shelvesView) _shelvesView->removeFromSuperview();
    _shelvesView = UXView::make(GFRectZero);
    _topShelfBackgroundView = UXView::make(GFRectZero);
    _otherShelvesBackgroundView = UXView::make(GFRectZero);
    _shelvesView->addSubview(_topShelfBackgroundView.get());
    _shelvesView->addSubview(_otherShelvesBackgroundView.get());
    addSubview(_shelvesView.get());
    for (auto& g : _shelfOverlayGradients) g->removeFromSuperlayer();
    if (_topShelfOverlayGradientForFirstShelf) _topShelfOverlayGradientForFirstShelf->removeFromSuperlayer();
    for (auto& v : _shelfOverlayViews) v->removeFromSuperview();
    // The new views are made at this width, so impl_layoutSubviews sees no width change after a
    // rebuild.
    _shelfWidth = W;
    if (_shelfOverlayGradientClipView) _shelfOverlayGradientClipView->removeFromSuperview();
    _shelfOverlayGradientClipView = UXView::make({{0, 0}, {W, sh}});
    _shelfOverlayGradientClipView->setClipsToBounds(true);
    _shelvesView->addSubview(_shelfOverlayGradientClipView.get());
    std::vector<Ref<UXView>> views;
    std::vector<Ref<UXGradientLayer>> gradients;
    const GFFloat line = 1 / UXScreen::mainScreen()->scale();
    for (size_t i = 0; i < n; ++i) {
        Ref<UXView> overlay = UXView::make({{0, 0}, {W, sh}});
        Ref<UXGradientLayer> gradient = rowTopGradient({{0, 0}, {W, sh / 2}});
        overlay->layer()->addSublayer(gradient.get());
        gradients.push_back(gradient);
        // Row 0 carries two gradients: one for a full row, and one for the shorter first shelf,
        // which is aligned to the row's bottom. With shelf height 200 and top shelf height 170 the
        // second starts at y = 30 and is 85 high.
        if (i == 0) {
            _topShelfOverlayGradientForOtherShelf = gradient;
            _topShelfOverlayGradientForFirstShelf = rowTopGradient({{0, sh - tsh}, {W, tsh / 2}});
            overlay->layer()->addSublayer(_topShelfOverlayGradientForFirstShelf.get());
        }
        // Lies just past the overlay's own bounds, so an overlay that clipped its content would
        // hide it.
        Ref<UXView> light = UXView::make({{0, sh}, {W, line}});
        light->setAutoresizingMask(UXViewAutoresizingFlexibleWidth);
        light->setBackgroundColor(UXColor::colorWithWhite_alpha(1, 0.07));
        overlay->addSubview(light.get());
        (i == 0 ? _shelfOverlayGradientClipView.get() : _shelvesView.get())->addSubview(overlay.get());
        views.push_back(overlay);
    }
    _shelfOverlayViews = std::move(views);
    _shelfOverlayGradients = std::move(gradients);
    setNeedsLayout();
    if (_theme) _update();
}

void FLLibraryBookshelfBackgroundView::_update() {
    _updateShelfBackgroundImage();
    _updatePerShelfOverlayGradients();
}

void FLLibraryBookshelfBackgroundView::_updateShelfBackgroundImage() {
    // The top background view exists only once _updateViews has run, so it also tells whether
    // there are views to colour.
    if (!_theme || !_topBackgroundView) return;
    _topBackgroundView->setBackgroundColor(_theme->shelfTopColor());
    setBackgroundColor(UXColor::clearColor());
    const GFFloat W = bounds().size.width;
    const bool top = _theme->hasRowTopGradient();
    const GFGradient* gradient = _theme->rowBottomGradient().get();
    // With a row top gradient the bottom gradient starts one cell height above the row's bottom:
    // shelf 200 and cell 150 give y = 50. The images serve as repeating patterns, so one view can
    // paint all the rows after the first, and a purely vertical gradient shows no seams sideways.
    if (_topShelfBackgroundView)
        _topShelfBackgroundView->setBackgroundColor(rowPattern(gradient, W, _topShelfHeight, top ? _topShelfHeight - _cellHeight : 0));
    if (_otherShelvesBackgroundView)
        _otherShelvesBackgroundView->setBackgroundColor(rowPattern(gradient, W, _shelfHeight, top ? _shelfHeight - _cellHeight : 0));
}

void FLLibraryBookshelfBackgroundView::_updatePerShelfOverlayGradients() {
    OBValue colors;
    // Both colours or neither: if one is missing, the gradients get an empty value.
    if (_theme && _theme->rowTopGradientColor0() && _theme->rowTopGradientColor1())
        colors = OBValue(OBArray{OBValue(_theme->rowTopGradientColor0()->gfColor()), OBValue(_theme->rowTopGradientColor1()->gfColor())});
    const bool shown = hasRowTopGradient();
    for (auto& g : _shelfOverlayGradients) {
        g->setColors(colors);
        g->setHidden(!shown);
    }
    if (_shelfOverlayGradientClipView) _shelfOverlayGradientClipView->setClipsToBounds(shown);
    if (_topShelfOverlayGradientForFirstShelf) {
        // Hidden until layoutShelves compares the scroll offset with the top shelf height, so a
        // layout has to follow this call.
        _topShelfOverlayGradientForFirstShelf->setHidden(true);
        _topShelfOverlayGradientForFirstShelf->setColors(colors);
    }
}

void FLLibraryBookshelfBackgroundView::impl_layoutSubviews() {
    // Must come first, so that the views exist and have the right count when layoutShelves places
    // them in this same pass.
    _updateViews();
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("layoutSubviews"));
    const GFFloat previousWidth = _shelfWidth;
    _shelfWidth = bounds().size.width;
    if (_shelvesView && hasUsableShelfHeight() && std::isfinite(_firstShelfTop) && std::isfinite(_topClip)) layoutShelves();
    if (_shelfWidth != previousWidth) {
        // Layers have no autoresizing mask here, unlike the light lines, so their widths are set
        // by hand.
        for (auto& g : _shelfOverlayGradients) setWidth(g.get(), _shelfWidth);
        if (_topShelfOverlayGradientForFirstShelf) setWidth(_topShelfOverlayGradientForFirstShelf.get(), _shelfWidth);
        if (_shelfOverlayGradientClipView) setWidth(_shelfOverlayGradientClipView->layer(), _shelfWidth);
    }
}

void FLLibraryBookshelfBackgroundView::layoutShelves() {
    const GFFloat W = bounds().size.width, Hb = bounds().size.height;
    const GFFloat sh = _shelfHeight, tsh = _topShelfHeight, first = sh - tsh;
    // y0 is where the visible shelves begin, and o is how much of them is hidden above it. With
    // the first shelf top at -450 and a clip of 64, y0 is 64 and o is 514. Using o as the bounds
    // origin keeps row positions independent of scrolling.
    const GFFloat y0 = std::max({GFFloat(0), _firstShelfTop, _topClip});
    const GFFloat o = y0 - _firstShelfTop;
    _shelvesView->setFrame({{0, y0}, {W, Hb - y0}});
    _shelvesView->setBounds({{0, o}, {W, Hb - y0}});

    // The visible part of the first shelf. With shelf 200 and top shelf 170, o = 0 gives y 30,
    // height 170; o = 50 gives y 50, height 150; past 200 nothing is left.
    GFRect band = o > sh ? GFRect{{0, o}, {W, 0}} : o > first ? GFRect{{0, o}, {W, sh - o}} : GFRect{{0, first}, {W, tsh}};
    _topShelfBackgroundView->setFrame(band);
    // The bounds move with the cut, so the pattern is trimmed from above instead of sliding down.
    _topShelfBackgroundView->setBounds({{0, band.origin.y - first}, band.size});

    const bool rowTop = hasRowTopGradient();
    if (_topShelfOverlayGradientForFirstShelf && _topShelfOverlayGradientForOtherShelf) {
        // The same test decides row 0's frame in the loop below; the two must stay in step, or the
        // gradient shown would not fit the row.
        const bool inFirst = o < tsh;
        _topShelfOverlayGradientForFirstShelf->setHidden(!(inFirst && rowTop));
        _topShelfOverlayGradientForOtherShelf->setHidden(!(!inFirst && rowTop));
    }

    const GFFloat top = bounds().origin.y - _firstShelfTop;
    // Starts on a row boundary, but never before the second row, as the first has its own view.
    // Then the part above o is cut: for a first shelf top of -450, clip 64, shelf 200, view height
    // 800 and bounds at 0, v goes from 400 to 514 and the height from 850 to 736, with the bottom
    // still at 1250.
    GFFloat v = std::max(sh * std::floor(top / sh), sh);
    GFFloat height = top + Hb - v;
    if (o > v) {
        height -= o - v;
        v = o;
    }
    const GFRect others{{0, v}, {W, std::max<GFFloat>(0, height)}};
    _otherShelvesBackgroundView->setFrame(others);
    // Bounds equal to the frame keep y = 0 at the first shelf's top, so the repeating pattern
    // stays aligned with the rows.
    _otherShelvesBackgroundView->setBounds(others);

    // Reaches down to the first shelf's painted band, which starts `first` below the first shelf
    // top.
    _topBackgroundView->setFrame({{0, 0}, {W, std::max(y0, _firstShelfTop + first)}});

    const GFFloat E = _theme ? _theme->rowSolidFillColorTopmostAlpha() : 0;
    const GFFloat F = _theme ? _theme->rowSolidFillColorBottommostAlpha() : 0;
    // The divisor is at least two shelf heights, so never zero. With shelf 200 and view height
    // 800, alphas from 0.1 to 0.4 rise over 600 points, and a row 200 below the visible top gets
    // 0.2.
    const GFFloat slope = (F - E) / (std::max(3 * sh, Hb) - sh);
    const Ref<UXColor> fill = _theme ? _theme->rowSolidFillColor() : nullptr;
    const GFFloat w = _shelvesView->bounds().size.width;
    // The views are reused from the first row still visible: at o = 514 with shelf 200, view 0
    // sits at 400, view 1 at 600 and so on.
    const GFFloat base = sh * std::floor(o / sh);
    for (size_t k = 0; k < _shelfOverlayViews.size(); ++k) {
        UXView* view = _shelfOverlayViews[k].get();
        const GFFloat t = base + GFFloat(k) * sh;
        if (k == 0 && o < tsh) {
            view->setFrame({{0, t + first}, {w, tsh}});
            // The shifted bounds origin keeps the sublayers, which were placed in full-row
            // coordinates, at the right height in the shorter frame.
            view->setBounds({{0, first}, {w, tsh}});
        } else {
            view->setFrame({{0, t}, {w, sh}});
            view->setBounds({{0, 0}, {w, sh}});
        }
        // Rows that start above the visible top would fall below E, so the value is held within
        // the range.
        const GFFloat alpha = std::min(F, std::max(E, E + slope * (t - o)));
        view->setBackgroundColor(fill ? fill->colorWithAlphaComponent(std::isfinite(alpha) ? alpha : E) : nullptr);
    }

    const GFFloat J = std::max<GFFloat>(0, _topClip - _firstShelfTop);
    // Runs from the clip line to the end of the row it crosses: J = 514 with shelf 200 gives 514
    // to 600. This keeps row 0's gradient from showing above the clip.
    const GFRect clip{{0, J}, {W, sh + sh * std::floor(J / sh) - J}};
    _shelfOverlayGradientClipView->setFrame(clip);
    // Row 0 lives inside this view, and equal bounds let it use the same coordinates as the rows
    // outside it.
    _shelfOverlayGradientClipView->setBounds(clip);
}

void FLLibraryBookshelfBackgroundView::obRegister(OBRegistry& r) {
    using C = FLLibraryBookshelfBackgroundView;
    // The layoutSubviews entry ties the runtime's layout call to impl_layoutSubviews, where the
    // layouts requested by the setters are carried out.
    r.def<C, UXView>("FLLibraryBookshelfBackgroundView")
        .property("firstShelfTop", &C::firstShelfTop, &C::setFirstShelfTop)
        .property("topClip", &C::topClip, &C::setTopClip)
        .property("topShelfHeight", &C::topShelfHeight, &C::setTopShelfHeight)
        .property("shelfHeight", &C::shelfHeight, &C::setShelfHeight)
        .property("cellHeight", &C::cellHeight, &C::setCellHeight)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews);
}
