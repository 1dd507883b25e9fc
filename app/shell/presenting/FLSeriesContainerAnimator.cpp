/*
 * Plays the zoom between a library shelf and a series folder on it, in both directions.
 * animateTransition sorts the two screens into a regular and a series side, scrolls the folder
 * into view when opening, then hands over to one play step that measures the shelf and adds layer
 * animations inside a single transaction. The animations built here are described in their opening
 * sense, and closing runs the same from and to values backwards. When the transaction ends,
 * animationsCompleted undoes the temporary layer state and runs the stored completion. The roles
 * must be set before the other steps, which read them from shared fields.
 */
#include "app/shell/presenting/FLSeriesContainerAnimator.h"

#include "app/library/bookshelf/FLBookshelfCellSeries.h"
#include "app/library/bookshelf/FLLibraryBookshelfBackgroundView.h"
#include "app/library/bookshelf/FLLibraryBookshelfViewController.h"
#include "app/library/gridview/VXGridView.h"
#include "app/library/screen/FLLibraryViewController.h"
#include "app/mediacore/controllers/VXTransition.h"
#include "app/mediacore/imaging/UXLayer+VXAdditions.h"
#include "app/mediacore/imaging/UXView+VXAdditions.h"
#include "app/mediacore/imaging/UXViewController+VXAdditions.h"
#include "app/mediacore/tables/VXGradientView.h"
#include "app/mediacore/themes/VXThemdEdorahelf.h"
#include "app/mediacore/views/VXPassthroughView.h"
#include "app/mediacore/views/VXToolbar.h"
#include "app/shell/flow/FLBlurryWallpaperView.h"
#include "app/shell/presenting/FLAnimationDragCoefficient.h"
#include "app/shell/presenting/FLAspectFit.h"
#include "app/shell/presenting/UXMediaTimingFunction+FLReversible.h"
#include "platform/core/OBBoxing.h"
#include "platform/core/OBException.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/fllibrary/FLCollection.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/vxcommoncore/VXAssertionHandler.h"
#include "platform/frameworks/vxcommoncore/VXTilehomeWallpaperManager.h"
#include "platform/ui/UXBackdropView.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXGradientLayer.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTabBar.h"
#include "platform/ui/UXTabBarController.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/UXViewControllerContextTransitioning.h"
#include "platform/ui/UXViewControllerTransitionCoordinator.h"
#include "platform/ui/UXWindow.h"

#include <cmath>

OB_REGISTERS(FLSeriesContainerAnimator);

namespace {

// The table's fractions are single-precision constants.
constexpr double f(float fraction) { return double(fraction); }

// Null when the screen is null, is not a library, or has something other than a bookshelf on top,
// so the shelf fields can be null even in a valid transition.
FLLibraryBookshelfViewController* shelfOf(UXViewController* screen) {
    auto* library = dynamic_cast<FLLibraryViewController*>(screen);
    return library ? dynamic_cast<FLLibraryBookshelfViewController*>(library->topViewController()) : nullptr;
}

// A missing screen counts as having no visible tab bar.
bool tabBarVisibleFor(UXViewController* c) { return c && vx_tabBarVisible(vx_effectiveViewControllerForTabBarVisibility(c)); }

// The tab bar controller's own show and hide when it has them (the root tabs), else the bar's flag.
void setTabBarShown(UXViewController* side, bool shown) {
    UXTabBarController* tabs = side ? side->tabBarController() : nullptr;
    if (!tabs) return;
    static const OBSel show = obSel("showBarWithTransition:"), hide = obSel("hideBarWithTransition:");
    // The selectors are looked up at run time, so a controller lacking them falls through to the
    // bar's flag. That flag means hidden, hence the negation.
    if (const OBSel sel = shown ? show : hide; obRespondsToSelector(tabs, sel)) obSend<void>(tabs, sel, int64_t(0));
    else if (UXTabBar* bar = tabs->tabBar()) bar->setHidden(!shown);
}

Ref<UXMediaTimingFunction> curveNamed(std::string_view name) { return UXMediaTimingFunction::functionWithName(name); }

OBValue sizeValue(GFSize s) { return obBox(s); }
OBValue pointValue(GFPoint p) { return obBox(p); }
// Moves the rectangle vertically and keeps its size. addContainerLayers passes minus the toolbar
// height to go from shelf coordinates into the clipping layer, whose top lies that much lower.
GFRect inset(GFRect r, GFFloat dy) { return {{r.origin.x, r.origin.y + dy}, r.size}; }
GFFloat maxX(GFRect r) { return r.origin.x + r.size.width; }
GFFloat maxY(GFRect r) { return r.origin.y + r.size.height; }

UXLayer* layerOf(UXView* view) { return view ? view->layer() : nullptr; }

}  // namespace

// --- Timing -------------------------------------------------------------------------------------------------------

void setupAnimTiming(UXBasicAnimation* a, bool reverse, bool mirror, UXMediaTimingFunction* curve, double delay, double duration,
                     double total) {
    if (!a) return;
    // An autoreversing animation runs forwards for one duration and backwards for the next.
    // Starting it one duration in and playing half a repeat leaves just the backward leg, so
    // closing goes from the to-value to the from-value without the caller swapping them.
    a->setAutoreverses(reverse);
    a->setTimeOffset(reverse ? duration : 0);
    // Filling both ways shows the first value during the delay and holds the last one afterwards.
    // As the animation is not removed on completion either, it stays on the layer until the
    // clean-up removes it by key; the layers' own values are not changed to match.
    a->setFillMode(std::string(UXFillModeBoth));
    a->setRemovedOnCompletion(false);
    a->setRepeatCount(reverse ? 0.5f : 0);
    // In reverse the delay counts back from the end. Closing the banner with total 0.6, delay 0.42
    // and duration 0.18 gives 0.6 - (0.42 + 0.18) = 0, so it fades out during the first 0.18
    // seconds.
    a->setBeginTime(reverse ? total - (delay + duration) : delay);
    a->setDuration(duration);
    // Played backwards, an asymmetric curve would begin with its slow tail, so callers using the
    // default curve ask for mirroring. Ease-in-ease-out is symmetric and needs none.
    a->setTimingFunction(reverse && mirror ? reverseTimingFunction(curve) : Ref<UXMediaTimingFunction>(curve));
}

Ref<UXMediaTimingFunction> reverseTimingFunction(UXMediaTimingFunction* curve) { return reversedTimingFunction(curve); }

// Treats the animation's begin time as a delay and turns it into the layer's local time: a delay
// of 0.15 at local time 100 becomes 100.15. The key is the one the clean-up must use to remove the
// animation again.
void flAddSeriesAnimation(UXLayer* layer, UXAnimation* animation, const std::string& key) {
    if (!layer || !animation) return;
    const double relative = animation->beginTime(), now = layer->localTime();
    // At exactly 0 the layer would take it as "now" itself.
    animation->setBeginTime(std::isnan(now) ? relative : now + relative);
    layer->addAnimation_forKey(animation, key);
    // Puts the delay back so the caller can pass the same object to another layer, as addShelfZoom
    // and addFades do. Without this the second layer would add its own time on top of the first
    // one's.
    animation->setBeginTime(relative);
}

// Gives a part's delay and duration as fractions of the total time. Closing rows that go through
// animation() have their delay counted from the end, so {0.7, 0.3} means the first 30 percent,
// while {0, 0.7} starts at 0.3 and runs to the end.
FLSeriesContainerAnimator::Span FLSeriesContainerAnimator::span(Row row, bool opening) {
    switch (row) {
        case Row::Scene: return opening ? Span{0, f(0.8f)} : Span{f(0.2f), f(0.8f)};
        case Row::Banner: return opening ? Span{f(0.25f), f(0.6f)} : Span{f(0.7f), f(0.3f)};
        case Row::Grid: return opening ? Span{0, f(0.625f)} : Span{f(0.375f), f(0.625f)};
        case Row::RegularToolbar: return opening ? Span{0, f(0.3f)} : Span{0, f(0.7f)};
        case Row::SeriesToolbars: return opening ? Span{f(0.5f), f(0.5f)} : Span{f(0.7f), f(0.3f)};
        // This row is used directly by the play step, with no counting back from the end. Both
        // directions run to 1.15 of the total: with 0.6 seconds, opening starts at 0.33 and
        // closing at 0.42, and both finish at about 0.69.
        case Row::StatusBar: return opening ? Span{f(0.55f), f(0.6f)} : Span{f(0.7f), f(0.45f)};
        case Row::StackOpacity: return opening ? Span{0, f(0.3f)} : Span{0, f(0.9f)};
    }
    return {0, 0};
}

// False also for a null screen, a screen that is not a library and a library without a collection,
// so prepareRoles can ask about either side without checking first.
bool FLSeriesContainerAnimator::showsSeriesCollection(UXViewController* screen) {
    auto* library = dynamic_cast<FLLibraryViewController*>(screen);
    FLCollection* collection = library ? library->currentCollection() : nullptr;
    return collection && collection->isSeriesCollection();
}

// How far the shelf must grow for the folder to fill its width. In landscape a fixed strip is
// taken off first: a compact shelf 667 wide with a folder 129 wide gives (667 - 280) / 129 = 3. In
// portrait the full width counts, so 768 over 128 gives 6.
double FLSeriesContainerAnimator::zoomScaleForShelfWidth_folderWidth(GFFloat shelfWidth, GFFloat folderWidth, bool compact, bool portrait) {
    const GFFloat width = portrait ? shelfWidth : shelfWidth - (compact ? 280 : 350);
    // A folder without width would divide by zero, and a landscape shelf narrower than the strip
    // would give a negative scale, which flips the picture. Both fall back to 2.
    const double s = folderWidth > 0 ? width / folderWidth : 2;
    return s < 0 ? 2 : s;
}

// Pushes the cell's rectangle inwards until it keeps a margin from the shelf's edges; the size
// stays as it is. On compact portrait bounds of 375 by 667, a 90 by 110 cell at (300, 20) moves to
// (275, 86): the right edge 390 passes 365, and the top lies above the margin of 86.
GFRect FLSeriesContainerAnimator::focusRectForCellRect_inBounds(GFRect R, GFRect B, bool compact, bool portrait) {
    const GFFloat Mx = compact ? (portrait ? 10 : 50) : (portrait ? 10 : 70);
    const GFFloat My = compact ? (portrait ? 86 : 10) : 80;
    R.origin.x = std::max(R.origin.x, Mx);
    // Checked after the near edge, so the far edge wins when the rectangle does not fit between
    // both margins, and the origin may then end up below the margin.
    if (maxX(R) > maxX(B) - Mx) R.origin.x = B.size.width - R.size.width - Mx;
    R.origin.y = std::max(R.origin.y, My);
    if (maxY(R) > maxY(B) - My) R.origin.y = B.size.height - R.size.height - My;
    return R;
}

// The delays and durations are fractions of this value, so the drag coefficient stretches the
// whole schedule evenly and the parts keep their relative order.
double FLSeriesContainerAnimator::totalAnimationDuration() const {
    const double base = _isCompact ? (_isPortrait ? 0.5 : 0.55) : (_isPortrait ? 0.6 : 0.65);
    return base * FLAnimationDragCoefficient();
}

// Builds one animation from opening-sense values: from is the shelf at rest, to is the opened
// folder. Callers keep that order when closing too, since _openingContainer selects both the span
// and the reversed playback. It must therefore be set by prepareRoles beforehand.
Ref<UXBasicAnimation> FLSeriesContainerAnimator::animation(const std::string& keyPath, OBValue from, OBValue to, Row row, bool mirror,
                                                            UXMediaTimingFunction* curve) const {
    Ref<UXBasicAnimation> a = UXBasicAnimation::animationWithKeyPath(keyPath);
    a->setFromValue(std::move(from));
    a->setToValue(std::move(to));
    const double T = totalAnimationDuration();
    const Span s = span(row, _openingContainer);
    // The spans are fractions, so they are scaled to seconds here. Opening the scene with a total
    // of 0.6 gives a delay of 0 and a duration of about 0.48.
    setupAnimTiming(a.get(), !_openingContainer, mirror, curve, s.delay * T, s.duration * T, T);
    return a;
}

// --- Making and the transition's roles ------------------------------------------------------------------------------

Ref<FLSeriesContainerAnimator> FLSeriesContainerAnimator::initWithBook_regularLibraryViewController_viewType(FLLibraryAsset* book,
                                                                                                           FLLibraryViewController* regular,
                                                                                                           int64_t viewType) {
    Ref<FLSeriesContainerAnimator> a = adopt(new FLSeriesContainerAnimator());
    a->_book = Ref<FLLibraryAsset>(book);
    a->_regularLibraryVC = Ref<FLLibraryViewController>(regular);
    a->_viewType = viewType;
    // Size class and orientation are read once, here, and later steps choose their margins,
    // durations and offsets by them. Being compact in one direction is enough, and a square view
    // counts as landscape.
    if (UXView* view = regular ? regular->view() : nullptr) {
        a->_isCompact = vx_isCompactWidth(view) || vx_isCompactHeight(view);
        a->_isPortrait = view->bounds().size.width < view->bounds().size.height;
    }
    return a;
}

// Sorts the context's from and to screens into regular and series roles, so that the later steps
// can mostly ignore the direction. Run it before anything that uses _openingContainer or the shelf
// fields.
void FLSeriesContainerAnimator::prepareRoles(UXViewControllerContextTransitioning* context) {
    _fromVC = Ref<UXViewController>(context->viewControllerForKey(UXTransitionContextFromViewControllerKey));
    _toVC = Ref<UXViewController>(context->viewControllerForKey(UXTransitionContextToViewControllerKey));
    _fromShelfVC = Ref<FLLibraryBookshelfViewController>(shelfOf(_fromVC.get()));
    _toShelfVC = Ref<FLLibraryBookshelfViewController>(shelfOf(_toVC.get()));
    const bool fromSeries = showsSeriesCollection(_fromVC.get()), toSeries = showsSeriesCollection(_toVC.get());
    // Two series screens, or none, would leave the direction undecided, so both cases raise before
    // any role is assigned.
    if (fromSeries == toSeries)
        OBException::raise(OBInternalInconsistencyException,
                           "FLSeriesContainerAnim requires one and only one of either fromVC or toVC have a series collection");
    _openingContainer = toSeries;
    _regularVC = _openingContainer ? _fromVC : _toVC;
    // This side has just answered true to showsSeriesCollection, which requires a library, so the
    // cast succeeds. The shelves below carry no such guarantee.
    _seriesLibraryVC = Ref<FLLibraryViewController>(dynamic_cast<FLLibraryViewController*>((_openingContainer ? _toVC : _fromVC).get()));
    _seriesShelfVC = _openingContainer ? _toShelfVC : _fromShelfVC;
    _regularShelfVC = _openingContainer ? _fromShelfVC : _toShelfVC;
    if (_toShelfVC) _toShelfVC->dockHeaderDown(false);
    // These come from the library given to the factory, not from the context. The views are held
    // until animationsCompleted has restored their anchor points and lets them go.
    if (_regularLibraryVC) {
        _regularUpperToolbar = Ref<VXToolbar>(_regularLibraryVC->toolbar());
        _regularUpperToolbarScrim = Ref<UXView>(_regularLibraryVC->topBackdropView());
        _regularSearchBar = Ref<UXView>(_regularLibraryVC->embeddedHeaderContainerView());
    }
}

// Entry point of the transition: sets the roles, puts the regular view into the container and
// starts the play. The completion removes the outgoing view before it reports the transition as
// finished.
void FLSeriesContainerAnimator::animateTransition(UXViewControllerContextTransitioning* context) {
    if (!context) return;
    prepareRoles(context);
    UXView* container = context->containerView();
    // The destination gets its final frame before anything is measured. When closing, it is the
    // shelf whose bounds and folder position drive the zoom.
    if (UXView* to = _toVC->view(); to && to->frame() != context->finalFrameForViewController(_toVC.get()))
        to->setFrame(context->finalFrameForViewController(_toVC.get()));
    // The regular view goes in first and prepareScreens adds the series view after it, so the
    // series screen lies on top in both directions.
    if (container && _regularVC) container->addSubview(_regularVC->view());
    // The context lives until it completes: the completion holds the object behind it.
    Ref<OBObject> keep(dynamic_cast<OBObject*>(context));
    // The outgoing side: the regular screen when opening, the series screen when closing. It is
    // chosen and held now, so the completion does not depend on the role fields.
    Ref<UXView> leaving(_openingContainer ? _regularVC->view() : (_seriesLibraryVC ? _seriesLibraryVC->view() : nullptr));
    playSeriesContainerAnimationWithTransitionContext_completion(context, [context, keep, leaving] {
        if (leaving) leaving->removeFromSuperview();
        context->completeTransition(true);
    });
}

void FLSeriesContainerAnimator::playSeriesContainerAnimationWithTransitionContext_completion(UXViewControllerContextTransitioning* context,
                                                                                             Done completion) {
    // Blocks touches on the shelf from before the scroll until animationsCompleted turns them back
    // on.
    if (_regularShelfVC) _regularShelfVC->view()->setUserInteractionEnabled(false);
    // Closing, or having no shelf, skips the scroll and plays at once.
    if (!_openingContainer || !_regularShelfVC) return _playSeriesContainerAnimationWithTransitionContext_completion(context, std::move(completion));
    // The scroll finishes later, so the block holds both the animator and the object behind the
    // raw context pointer until then.
    Ref<FLSeriesContainerAnimator> self(this);
    Ref<OBObject> keep(dynamic_cast<OBObject*>(context));
    // The play waits for the scroll to end because seriesCell asks the grid for a live cell and
    // measure reads its position. Starting earlier would zoom from a place the folder is still
    // leaving.
    _regularShelfVC->scrollToMakeCellCompletelyVisibleForBook_animated_completionBlock(
        _book.get(), true, [self, context, keep, completion = std::move(completion)]() mutable {
            self->_playSeriesContainerAnimationWithTransitionContext_completion(context, std::move(completion));
        });
}

// --- The play step ---------------------------------------------------------------------------------------------------

struct FLSeriesContainerAnimator::Geometry {
    // Measurements shared by the steps of one play, in the shelf view's coordinates: B is the
    // shelf's bounds, F the folder's rectangle, E the height added to the opened container and H
    // the bottom of the toolbar, where clipping starts.
    GFRect B{}, F{};
    GFFloat E = 0, H = 0;
};

int64_t FLSeriesContainerAnimator::seriesCellIndex() const { return _regularShelfVC && _book ? _regularShelfVC->indexOfAsset(_book.get()) : OBNotFound; }

// Looks the cell up afresh on each call, because a grid reload may put another cell at the index.
// Callers must handle null: no grid, no such book, no cell at the index or a cell of another kind.
FLBookshelfCellSeries* FLSeriesContainerAnimator::seriesCell() const {
    const int64_t index = seriesCellIndex();
    VXGridView* grid = _regularShelfVC ? _regularShelfVC->gridView() : nullptr;
    if (!grid || index < 0 || index == int64_t(OBNotFound)) return nullptr;
    return dynamic_cast<FLBookshelfCellSeries*>(grid->cellForIndex(index));
}

// Records whether the destination shows its tab bar, which restoreAfterAnimations later puts into
// effect. Both visibilities are read before either bar is touched, so hiding one cannot alter the
// other answer.
void FLSeriesContainerAnimator::hideTabBarsForStart() {
    _toTabBarVisible = tabBarVisibleFor(_toVC.get());
    const bool fromVisible = tabBarVisibleFor(_fromVC.get());
    if (!_toTabBarVisible) setTabBarShown(_toVC.get(), false);
    // If the source still shows its bar, this call is skipped, and so is the source's own hide. A
    // destination with a visible bar leaves both sides alone.
    if (!_toTabBarVisible && !fromVisible) setTabBarShown(_fromVC.get(), false);
}

// Adds the series view above the regular one and forces layout on both, so the frames read by
// measure and the layers to be faded are up to date.
void FLSeriesContainerAnimator::prepareScreens(UXView* container) {
    if (container && _seriesLibraryVC) {
        container->addSubview(_seriesLibraryVC->view());
        _seriesLibraryVC->view()->layoutIfNeeded();
    }
    // Sent to the screen itself (the free function speaks to its children): its chrome turns transparent.
    if (_seriesLibraryVC) obSend<void>(_seriesLibraryVC.get(), OB_SEL("prepareForTransition:"), static_cast<VXTransition*>(nullptr));
    if (_regularVC) _regularVC->view()->layoutIfNeeded();
}

void FLSeriesContainerAnimator::storeCompletion(Done completion, Ref<OBObject> wallpaperPause) {
    // The block is stored in the animator itself, so a strong reference would form a cycle and
    // keep it alive.
    Weak<FLSeriesContainerAnimator> weak(this);
    // The folder's index is taken now and reused when the block runs, rather than looked up again
    // at the end.
    const int64_t index = seriesCellIndex();
    _seriesAnimCompletionBlock = [weak, index, completion = std::move(completion), wallpaperPause] {
        if (Ref<FLSeriesContainerAnimator> self = weak.lock(); self && !self->_openingContainer && self->_regularShelfVC)
            self->_regularShelfVC->setIndexOfCellTofadeMasks(index);
        if (completion) completion();
        // The wallpaper pause travels with the block and ends after the caller's completion, so
        // the wallpaper stays paused through the whole play and the removal of the outgoing view.
        if (auto* pause = dynamic_cast<VXTilehomeWallpaperPause*>(wallpaperPause.get())) pause->invalidate();
    };
}

// Collects the sizes for one play. Call it after prepareScreens, as it relies on finished layout.
FLSeriesContainerAnimator::Geometry FLSeriesContainerAnimator::measure() const {
    Geometry g;
    UXView* shelfView = _regularShelfVC ? _regularShelfVC->view() : nullptr;
    g.B = shelfView ? shelfView->bounds() : GFRect{};
    // With no folder cell, a 90 by 110 rectangle in the middle of the shelf stands in: on bounds
    // of 320 by 480 it sits at (115, 185). The zoom thus has a starting rectangle with a real
    // width in either case.
    if (FLBookshelfCellSeries* cell = seriesCell(); cell && shelfView)
        // The folder's rectangle is in its own layer's space, as are the stack's slots.
        g.F = shelfView->layer()->convertRect_fromLayer(cell->folderRect(), cell->folderLayer() ? static_cast<UXLayer*>(cell->folderLayer()) : cell->layer());
    else
        g.F = {{g.B.origin.x + (g.B.size.width - 90) / 2, g.B.origin.y + (g.B.size.height - 110) / 2}, {90, 110}};
    g.E = _isCompact ? (_isPortrait ? 0 : 120) : (_isPortrait ? 170 : 250);
    // Taken from the shelf being left, whichever side that is. Without a shelf or a delegate there
    // it stays 0, and the clipping then starts at the top of the shelf.
    if (_fromShelfVC)
        if (FLLibraryBooksViewControllerDelegate* d = _fromShelfVC->delegate()) g.H = d->bottomOfToolbarForLibraryBooksViewController(_fromShelfVC.get());
    return g;
}

// Runs one complete play: quiets the shelf, measures it, then adds the animations in one
// transaction. Every step before the transaction either changes state that the end must restore or
// fixes values that the animations read.
void FLSeriesContainerAnimator::_playSeriesContainerAnimationWithTransitionContext_completion(UXViewControllerContextTransitioning* context,
                                                                                              Done completion) {
    hideTabBarsForStart();
    prepareScreens(context ? context->containerView() : nullptr);
    Ref<OBObject> pause = VXTilehomeWallpaperManager::sharedManager()->pauseAnimation();
    VXGridView* grid = _regularShelfVC ? _regularShelfVC->gridView() : nullptr;
    if (_regularShelfVC) {
        // The two flags end at different moments: the size flag when the container's size
        // animation stops, the open and close flag in animationsCompleted.
        _regularShelfVC->setSeriesOpenCloseAnimInFlight(true);
        _regularShelfVC->setSeriesContainerSizeAnimInFlight(true);
    }
    if (grid) {
        // The grid is drawn into a bitmap while it is scaled and faded. Disabled actions keep the
        // switch itself from animating, and the screen's scale keeps the bitmap at full
        // resolution, as the default of 1 would look soft on dense screens.
        UXTransaction::begin();
        UXTransaction::setDisableActions(true);
        grid->layer()->setShouldRasterize(true);
        grid->layer()->setRasterizationScale(UXScreen::mainScreen()->scale());
        UXTransaction::commit();
    }
    FLLibrary* library = _regularShelfVC ? _regularShelfVC->mainLibrary() : nullptr;
    _seriesAsset = library && _book ? library->libraryAssetOnMainQueueWithAssetID(_book->seriesID()) : nullptr;
    if (grid) grid->setUserInteractionEnabled(false);
    // Pins the grid being left at its current offset, without animation, before the folder is
    // measured.
    if (VXGridView* fromGrid = _fromShelfVC ? _fromShelfVC->gridView() : nullptr) fromGrid->setContentOffset_animated(fromGrid->contentOffset(), false);
    if (_toShelfVC) {
        Ref<FLLibraryBookshelfViewController> to = _toShelfVC;
        // The bar is first hidden outright. The flag is then cleared at once, but the matching
        // update runs inside the delayed animation below, so the bar comes back late in the
        // transition.
        to->setHideStatusBar(true);
        to->setNeedsStatusBarAppearanceUpdate();
        to->setHideStatusBar(false);
        const double T = totalAnimationDuration();
        const Span s = span(Row::StatusBar, _openingContainer);
        UXView::animateWithDuration_delay_options_animations_completion(s.duration * T, s.delay * T, 0, [to] { to->setNeedsStatusBarAppearanceUpdate(); },
                                                                        nullptr);
    }
    FLBookshelfCellSeries* cell = seriesCell();
    // Closing keeps the real folder cell hidden until the end; opening clears any hold left on it.
    if (cell) cell->setRemainHiddenUntilSeriesAnimationCompletes(!_openingContainer);
    if (!_book)
        VXAssertionHandler::currentHandler()->handleFailureInFunction_file_lineNumber_description(
            "-[FLSeriesContainerAnimator _playSeriesContainerAnimationWithTransitionContext:completion:]", __FILE__, __LINE__,
            "invalid nil value for '%s'", "bookAsset");
    // Stored before any animation exists, since animationsCompleted takes the block from the
    // field.
    storeCompletion(std::move(completion), pause);
    CoverFlight flight = makeCoverFlight();
    prepareCovers(flight);
    const Geometry g = measure();
    _folderRect = g.F;
    // Kept in a field because addShelfZoom reads the scale from there, not from the geometry.
    _zoomScale = zoomScaleForShelfWidth_folderWidth(g.B.size.width, g.F.size.width, _isCompact, _isPortrait);

    UXTransaction::begin();
    // The steps below create layers and move anchor points, which would otherwise set off implicit
    // animations next to the explicit ones.
    UXTransaction::setDisableActions(true);
    Ref<FLSeriesContainerAnimator> self(this);
    // Must be set before the first animation is added, as the block waits for those added after
    // it. It also holds the animator strongly, which keeps it alive until the play is over.
    UXTransaction::setCompletionBlock([self] { self->animationsCompleted(); });
    addSceneAnimations(g);
    addContainerLayers(g);
    // Covers fly only from or to a real folder cell. Closing also needs at least one visible
    // rectangle to fly between.
    const bool covers = cell && (_openingContainer || !flight.visibleRects.empty());
    if (covers) flyCovers(flight);
    // Must come before addFades, which gives the zoom kept in _shelfZoom to the toolbars.
    addShelfZoom(g);
    addFades(g);
    if (covers || _openingContainer) {
        if (cell) cell->setHidden(true);
        if (_regularShelfVC && _book) _regularShelfVC->setHiddenCellDatabaseKey(_book->assetID());
        holdFolderCellHidden();
    }
    UXTransaction::commit();
    // Sends the transaction out right away instead of waiting for the run loop to finish its pass.
    UXTransaction::flush();
}

// Blends the regular screen's wallpaper tint and night darkening into those of the series screen
// over the main span. Both are animated on the regular side's layers, so animationsCompleted
// removes them there.
void FLSeriesContainerAnimator::addSceneAnimations(const Geometry&) {
    Ref<UXMediaTimingFunction> ease = curveNamed(UXMediaTimingFunctionEaseInEaseOut);
    FLBlurryWallpaperView* regularWallpaper = _regularLibraryVC ? _regularLibraryVC->wallpaperView() : nullptr;
    FLBlurryWallpaperView* seriesWallpaper = _seriesLibraryVC ? _seriesLibraryVC->wallpaperView() : nullptr;
    if (UXLayer* scrim = regularWallpaper ? regularWallpaper->scrimLayer() : nullptr) {
        UXColor* to = seriesWallpaper ? seriesWallpaper->scrimColor() : nullptr;
        flAddSeriesAnimation(scrim, animation("backgroundColor", OBValue(scrim->backgroundColor()), to ? OBValue(to->gfColor()) : OBValue(),
                                             Row::Scene, false, ease.get())
                                       .get(),
                                   "backgroundColor");
    }
    UXView* regularNight = _regularLibraryVC ? _regularLibraryVC->nightDarkenView() : nullptr;
    UXView* seriesNight = _seriesLibraryVC ? _seriesLibraryVC->nightDarkenView() : nullptr;
    // Without a night view on the series side, both ends use the regular view's own alpha and the
    // darkening stays constant.
    if (regularNight)
        flAddSeriesAnimation(regularNight->layer(),
            animation("opacity", OBValue(double(regularNight->alpha())), OBValue(double(seriesNight ? seriesNight->alpha() : regularNight->alpha())),
                      Row::Scene, false, ease.get())
                .get(),
            "opacity");
}

// Builds the growing folder as three nested layers: a clip that cuts at the toolbar, the container
// inside it and the banner inside that. Size and position are animated together, as a change of
// size alone would grow the layer about a fixed centre.
void FLSeriesContainerAnimator::addContainerLayers(const Geometry& g) {
    UXView* regularView = _regularVC ? _regularVC->view() : nullptr;
    if (!regularView) return;
    Ref<UXMediaTimingFunction> standard = curveNamed(UXMediaTimingFunctionDefault);
    const GFSize full{g.B.size.width, g.B.size.height + g.E};
    _containerClippingLayer = UXLayer::make();
    // The top moves down by H and the height shrinks by the same amount, so the bottom stays put.
    // For bounds of 768 by 1024 with E 170 and H 64, the clip starts at 64, is 1130 high and ends
    // at 1194.
    _containerClippingLayer->setFrame({{g.B.origin.x, g.B.origin.y + g.H}, {g.B.size.width, g.B.size.height + g.E - g.H}});
    _containerClippingLayer->setMasksToBounds(true);
    UXView* night = _regularLibraryVC ? _regularLibraryVC->nightDarkenView() : nullptr;
    // Placed under the night view, so the darkening covers the container too. Inserting below a
    // layer needs a common parent, hence the check; otherwise the clip goes on top.
    if (night && night->layer()->superlayer() == regularView->layer()) regularView->layer()->insertSublayer_below(_containerClippingLayer.get(), night->layer());
    else regularView->layer()->addSublayer(_containerClippingLayer.get());

    _containerLayer = UXLayer::make();
    _containerLayer->setFrame(inset(g.F, -g.H));
    _containerClippingLayer->addSublayer(_containerLayer.get());
    Ref<UXBasicAnimation> size = animation("bounds.size", sizeValue(g.F.size), sizeValue(full), Row::Scene, true, standard.get());
    // This animation reports its stop to the animator, which marks the end of the container's
    // growth.
    size->setDelegate(Ref<OBObject>(this));
    flAddSeriesAnimation(_containerLayer.get(), size.get(), "bounds.size");
    // Read back from the layer, because animationDidStop_finished compares identities and the
    // layer may hold a different object from the one passed in.
    _containerSizeAnim = _containerLayer->animationForKey("bounds.size").get();
    // The target is given in the clip's space, where the shelf's top lies at minus H. With the
    // same numbers, the full rectangle starts at -64 and is 1194 high, so the centre ends at (384,
    // 533).
    flAddSeriesAnimation(_containerLayer.get(),
        animation("position", pointValue(_containerLayer->position()), pointValue(flCentreOf({{g.B.origin.x, g.B.origin.y - g.H}, full})), Row::Scene,
                  true, standard.get())
            .get(),
        "position");

    _bannerLayer = UXLayer::make();
    _bannerLayer->setFrame(_containerLayer->bounds());
    _containerLayer->addSublayer(_bannerLayer.get());
    // Sublayers do not follow their parent's size, so the banner repeats the container's size
    // change with the same span and curve to stay aligned with it.
    flAddSeriesAnimation(_bannerLayer.get(), animation("bounds.size", sizeValue(g.F.size), sizeValue(full), Row::Scene, true, standard.get()).get(),
                                      "bounds.size");
    // Inside the container no toolbar offset applies: for the same numbers the centre ends at
    // (384, 597).
    flAddSeriesAnimation(_bannerLayer.get(),
        animation("position", pointValue(_bannerLayer->position()), pointValue(flCentreOf({g.B.origin, full})), Row::Scene, true, standard.get()).get(),
        "position");
    Ref<UXMediaTimingFunction> ease = curveNamed(UXMediaTimingFunctionEaseInEaseOut);
    // The banner stays transparent for the first quarter when opening and is gone within the first
    // 30 percent when closing, so it shows mainly while the container is large.
    flAddSeriesAnimation(_bannerLayer.get(), animation("opacity", OBValue(0.0), OBValue(1.0), Row::Banner, false, ease.get()).get(), "opacity");
}

// Scales the grid, the tab bar and the background together, with the folder as the point of
// interest. One animation object is reused with a new target for each group, which depends on
// addAnimation_forKey having stored a copy.
void FLSeriesContainerAnimator::addShelfZoom(const Geometry& g) {
    UXView* shelfView = _regularShelfVC ? _regularShelfVC->view() : nullptr;
    if (!shelfView) return;
    FLBookshelfCellSeries* cell = seriesCell();
    // Without a cell, the focus is the whole area of the opened container.
    const GFRect R = focusRectForCellRect_inBounds(cell ? shelfView->layer()->convertRect_fromLayer(cell->bounds(), cell->layer())
                                                        : GFRect{g.B.origin, {g.B.size.width, g.B.size.height + g.E}},
                                                   g.B, _isCompact, _isPortrait);
    _focusRect = R;
    GFPoint C = flCentreOf(R);
    C.y += _isCompact ? (_isPortrait ? 10 : -10) : (_isPortrait ? -15 : -24);
    const GFPoint mid = flCentreOf(shelfView->layer()->bounds());
    // The distance from the focus centre to the middle of the shelf. On a regular portrait shelf
    // of 768 by 1024 with the focus centre at (200, 300), the nudge makes it (200, 285) and the
    // result is (184, 227).
    const GFPoint D{mid.x - C.x, mid.y - C.y};
    const double s = _zoomScale;
    // The scale is applied before the translation, so the offset is not multiplied by it: with
    // (100, 50) and a scale of 3, the layer's anchor still moves by exactly (100, 50).
    auto zoom = [s](GFPoint t) { return obBox(UXTransform3DScale(UXTransform3DMakeTranslation(t.x, t.y, 0), s, s, 1)); };
    Ref<UXMediaTimingFunction> standard = curveNamed(UXMediaTimingFunctionDefault);
    Ref<UXBasicAnimation> transform = animation("transform", obBox(UXTransform3DIdentity), zoom(D), Row::Scene, true, standard.get());
    VXGridView* grid = _regularShelfVC->gridView();
    if (grid) flAddSeriesAnimation(grid->layer(), transform.get(), "transform");
    // The bar is transformed about its own centre, so its distance from the grid's centre,
    // measured in window coordinates, is added to the offset. A bar centred 488 points below the
    // grid's centre is pushed down by that much more.
    if (UXTabBarController* tabs = _regularShelfVC->tabBarController(); tabs && grid && tabs->tabBar() && tabs->tabBar()->superview() && grid->superview()) {
        UXTabBar* bar = tabs->tabBar();
        const GFPoint barCentre = bar->superview()->convertPoint_toView(bar->center(), nullptr);
        const GFPoint gridCentre = grid->superview()->convertPoint_toView(grid->center(), nullptr);
        transform->setToValue(zoom({D.x + barCentre.x - gridCentre.x, D.y + barCentre.y - gridCentre.y}));
        flAddSeriesAnimation(bar->layer(), transform.get(), "transform");
    }
    transform->setToValue(zoom({D.x, D.y + (_isCompact ? (_isPortrait ? -24 : -12) : -24)}));
    if (UXView* background = _regularShelfVC->backgroundView()) flAddSeriesAnimation(background->layer(), transform.get(), "transform");
    // The toolbars take the background's zoom (addFades).
    _shelfZoom = transform;
}

// Fades the shelf out and the series screen's bars and grid in, each on its own span, and attaches
// the shared zoom to the regular toolbars.
void FLSeriesContainerAnimator::addFades(const Geometry&) {
    Ref<UXMediaTimingFunction> ease = curveNamed(UXMediaTimingFunctionEaseInEaseOut);
    Ref<UXBasicAnimation> out = animation("opacity", OBValue(1.0), OBValue(0.0), Row::Grid, false, ease.get());
    VXGridView* grid = _regularShelfVC ? _regularShelfVC->gridView() : nullptr;
    UXView* background = _regularShelfVC ? _regularShelfVC->backgroundView() : nullptr;
    if (grid) flAddSeriesAnimation(grid->layer(), out.get(), "opacity");
    if (background) flAddSeriesAnimation(background->layer(), out.get(), "opacity");
    FLBlurryWallpaperView* wallpaper = _regularLibraryVC ? _regularLibraryVC->wallpaperView() : nullptr;
    auto* seriesTheme = dynamic_cast<VXThemdEdorahelf*>(_seriesLibraryVC ? _seriesLibraryVC->theme() : nullptr);
    // Blends the top gradient only if the series theme offers these colours. If either is missing,
    // the animation gets an empty target value.
    if (VXGradientView* gradient = wallpaper ? wallpaper->topFixedGradientView() : nullptr; gradient && seriesTheme) {
        const Ref<UXColor>& c0 = seriesTheme->backgroundFixedGradientColor0();
        const Ref<UXColor>& c1 = seriesTheme->backgroundFixedGradientColor1();
        OBValue to = c0 && c1 ? OBValue(OBArray{OBValue(c0->gfColor()), OBValue(c1->gfColor())}) : OBValue();
        flAddSeriesAnimation(gradient->layer(), animation("colors", gradient->gradientLayer()->colors(), to, Row::Grid, false, ease.get()).get(),
                                               "colors");
    }
    UXLayer* shelfLayer = _regularShelfVC ? _regularShelfVC->view()->layer() : nullptr;
    const GFPoint centre = shelfLayer ? flCentreOf(shelfLayer->bounds()) : GFPoint{};
    // Moves a bar's anchor to the shelf's centre without moving the bar, so the shared zoom scales
    // it about that point instead of its own middle. The old anchor is saved for
    // animationsCompleted to put back.
    auto reanchor = [&](UXView* view, GFPoint& old) {
        if (!view || !shelfLayer) return;
        old = view->layer()->anchorPoint();
        setAnchorPointNoMove(view->layer(), anchorPointFromPoint_inLayer(view->layer(), centre, shelfLayer));
    };
    reanchor(_regularUpperToolbar.get(), _regularUpperToolbarOldAnchorPoint);
    reanchor(_regularUpperToolbarScrim.get(), _regularUpperToolbarScrimOldAnchorPoint);
    reanchor(_regularSearchBar.get(), _regularSearchBarOldAnchorPoint);
    if (UXLayer* toolbar = layerOf(_regularUpperToolbar.get()))
        flAddSeriesAnimation(toolbar, animation("opacity", OBValue(1.0), OBValue(0.0), Row::RegularToolbar, false, ease.get()).get(), "opacity");
    for (UXView* v : {static_cast<UXView*>(_regularUpperToolbar.get()), _regularUpperToolbarScrim.get(), _regularSearchBar.get()})
        if (v && _shelfZoom) flAddSeriesAnimation(v->layer(), _shelfZoom.get(), "transform");
    Ref<UXBasicAnimation> in = animation("opacity", OBValue(0.0), OBValue(1.0), Row::SeriesToolbars, false, ease.get());
    for (UXLayer* layer : seriesFadingLayers()) flAddSeriesAnimation(layer, in.get(), "opacity");
}

// Used both to add the fades and to remove them, so a view added here is covered at both ends.
// Absent views are left out and the list holds no null layers.
std::vector<UXLayer*> FLSeriesContainerAnimator::seriesFadingLayers() const {
    std::vector<UXLayer*> layers;
    auto add = [&](UXView* view) {
        if (view) layers.push_back(view->layer());
    };
    if (_seriesLibraryVC) {
        add(_seriesLibraryVC->toolbar());
        add(_seriesLibraryVC->topBackdropView());
        add(_seriesLibraryVC->embeddedHeaderContainerView());
    }
    if (_seriesShelfVC) {
        add(_seriesShelfVC->toolbar());
        add(_seriesShelfVC->gridView());
    }
    return layers;
}

// --- The end -------------------------------------------------------------------------------------------------------------

void FLSeriesContainerAnimator::animationDidStop_finished(UXAnimation* animation, bool) {
    // Reacts to the container's size animation alone, and whether it finished or was cut short
    // makes no difference.
    if (!animation || animation != _containerSizeAnim) return;
    if (!_regularShelfVC) return;
    // The key is reset before the folder is hidden directly, so when closing it stays out of sight
    // after the shelf gives up hiding it by key.
    _regularShelfVC->setHiddenCellDatabaseKey({});
    _regularShelfVC->setSeriesContainerSizeAnimInFlight(false);
    holdFolderCellHidden();
}

void FLSeriesContainerAnimator::holdFolderCellHidden() {
    // The grid's reloads reuse cells, and a reused cell forgets its hold: the folder being closed into stays
    // hidden until the covers are back in it.
    if (_openingContainer) return;
    // The hold set here is released at the end of animationsCompleted.
    if (FLBookshelfCellSeries* cell = seriesCell()) {
        cell->setRemainHiddenUntilSeriesAnimationCompletes(true);
        cell->setHidden(true);
    }
}

// First half of the clean-up, run before the caller's completion. It ends the zoom but leaves the
// shelf's opacity animations in place: after opening, the grid snaps back to its normal size while
// still held transparent.
void FLSeriesContainerAnimator::restoreAfterAnimations() {
    VXGridView* grid = _regularShelfVC ? _regularShelfVC->gridView() : nullptr;
    UXView* background = _regularShelfVC ? _regularShelfVC->backgroundView() : nullptr;
    UXTabBarController* tabs = _regularShelfVC ? _regularShelfVC->tabBarController() : nullptr;
    UXView* bar = tabs ? tabs->tabBar() : nullptr;
    for (UXView* v : {static_cast<UXView*>(grid), bar, background, static_cast<UXView*>(_regularUpperToolbar.get()), _regularUpperToolbarScrim.get(),
                      _regularSearchBar.get()})
        if (v) v->layer()->removeAnimationForKey("transform");
    if (UXLayer* toolbar = layerOf(_regularUpperToolbar.get())) toolbar->removeAnimationForKey("opacity");
    // Brings the destination's tab bar to the state recorded at the start. The flag is then set as
    // well, so it agrees even when the controller's own show or hide was used.
    setTabBarShown(_toVC.get(), _toTabBarVisible);
    if (UXTabBarController* toTabs = _toVC ? _toVC->tabBarController() : nullptr; toTabs && toTabs->tabBar())
        toTabs->tabBar()->setHidden(!_toTabBarVisible);
    if (grid) {
        grid->layer()->setShouldRasterize(false);
        grid->layer()->setRasterizationScale(1.0);
        grid->setUserInteractionEnabled(true);
    }
}

// Ends the play in a fixed order: zooms come off, the caller's completion removes the outgoing
// view, and then the remaining animations, anchors and flags are reset.
void FLSeriesContainerAnimator::animationsCompleted() {
    if (_seriesLibraryVC) obSend<void>(_seriesLibraryVC.get(), OB_SEL("cleanupAfterTransition:"), static_cast<VXTransition*>(nullptr));
    restoreAfterAnimations();
    // The field is emptied before the call, so a second run would find no completion to repeat.
    if (Done done = std::exchange(_seriesAnimCompletionBlock, nullptr)) done();
    VXGridView* grid = _regularShelfVC ? _regularShelfVC->gridView() : nullptr;
    UXView* background = _regularShelfVC ? _regularShelfVC->backgroundView() : nullptr;
    // Done after the completion on purpose: when opening, the shelf is off screen by now.
    // Restoring its opacity earlier would let it flash up at full strength.
    for (UXView* v : {static_cast<UXView*>(grid), background})
        if (v) {
            v->layer()->setOpacity(1.0f);
            v->layer()->removeAnimationForKey("opacity");
        }
    FLBlurryWallpaperView* wallpaper = _regularLibraryVC ? _regularLibraryVC->wallpaperView() : nullptr;
    if (VXGradientView* gradient = wallpaper ? wallpaper->topFixedGradientView() : nullptr) gradient->layer()->removeAnimationForKey("colors");
    if (UXLayer* scrim = wallpaper ? wallpaper->scrimLayer() : nullptr) scrim->removeAnimationForKey("backgroundColor");
    if (UXView* night = _regularLibraryVC ? _regularLibraryVC->nightDarkenView() : nullptr) night->layer()->removeAnimationForKey("opacity");
    for (UXLayer* layer : seriesFadingLayers()) layer->removeAnimationForKey("opacity");
    if (_containerClippingLayer) _containerClippingLayer->removeFromSuperlayer();
    _containerClippingLayer = nullptr;
    // The container's size animation holds this animator as its delegate.
    if (_containerLayer) _containerLayer->removeAllAnimations();
    _containerSizeAnim = nullptr;
    if (UXLayer* toolbar = layerOf(_regularUpperToolbar.get())) toolbar->removeAllAnimations();
    for (UXView* v : {_regularUpperToolbarScrim.get(), _regularSearchBar.get()})
        if (v) v->layer()->removeAnimationForKey("transform");
    // Restored after the zoom is gone, so the saved anchors are applied to untransformed layers.
    // The references are dropped only afterwards.
    if (UXLayer* toolbar = layerOf(_regularUpperToolbar.get())) setAnchorPointNoMove(toolbar, _regularUpperToolbarOldAnchorPoint);
    if (_regularUpperToolbarScrim) setAnchorPointNoMove(_regularUpperToolbarScrim->layer(), _regularUpperToolbarScrimOldAnchorPoint);
    if (_regularSearchBar) setAnchorPointNoMove(_regularSearchBar->layer(), _regularSearchBarOldAnchorPoint);
    _regularUpperToolbar = nullptr;
    _regularUpperToolbarScrim = nullptr;
    _regularSearchBar = nullptr;
    if (_regularShelfVC) _regularShelfVC->setSeriesOpenCloseAnimInFlight(false);
    // Settles the status bar with a short animation of its own, in case the hide flag was set
    // again during the play.
    if (Ref<FLLibraryBookshelfViewController> to = _toShelfVC)
        UXView::animateWithDuration_delay_options_animations_completion(0.2, 0, 0, [to] {
            if (to->hideStatusBar()) to->setHideStatusBar(false);
            to->setNeedsStatusBarAppearanceUpdate();
        }, nullptr);
    if (_regularShelfVC) _regularShelfVC->view()->setUserInteractionEnabled(true);
    // After closing, the real folder takes over from the flown covers. This comes after the
    // completion and the removal of the container, so both are not shown at once.
    if (!_openingContainer)
        if (FLBookshelfCellSeries* cell = seriesCell()) {
            cell->setRemainHiddenUntilSeriesAnimationCompletes(false);
            cell->setHidden(false);
        }
}

// Plain creation is refused: it raises and names the initializer to use, as an animator without a
// book and library has nothing to work on.
Ref<FLSeriesContainerAnimator> FLSeriesContainerAnimator::make() {
    Ref<FLSeriesContainerAnimator> plain = adopt(new FLSeriesContainerAnimator());
    obRaiseUseDesignatedInitializer(plain.get(), "initWithBook:regularLibraryViewController:");
}

// Publishes the class to the runtime by name. The context and the animation call back through
// these selector strings, so a method renamed in C++ must keep its string here.
void FLSeriesContainerAnimator::obRegister(OBRegistry& r) {
    using C = FLSeriesContainerAnimator;
    r.def<C, OBObject>("FLSeriesContainerAnimator")
        .adopts("UXViewControllerAnimatedTransitioning")
        .adopts("UXAnimationDelegate")
        .classMethod("initWithBook:regularLibraryViewController:viewType:", &C::initWithBook_regularLibraryViewController_viewType)
        .classMethod("new", &C::make)
        .ivar("includeAllBooksInSeries", &C::_includeAllBooksInSeries, "B")
        .ivar("openingContainer", &C::_openingContainer, "B")
        .ivar("viewType", &C::_viewType, "q")
        .ivar("isCompact", &C::_isCompact, "B")
        .ivar("isPortrait", &C::_isPortrait, "B")
        .ivar("book", &C::_book)
        .ivar("regularLibraryVC", &C::_regularLibraryVC)
        .ivar("seriesLibraryVC", &C::_seriesLibraryVC)
        .ivar("containerClippingLayer", &C::_containerClippingLayer)
        .exposed("setIncludeAllBooksInSeries:", &C::setIncludeAllBooksInSeries)
        .exposed("totalAnimationDuration", &C::totalAnimationDuration)
        .exposed("transitionDuration:", &C::transitionDuration)
        .exposed("animateTransition:", &C::animateTransition)
        .exposed("animationDidStop:finished:", &C::animationDidStop_finished)
        .exposed("animationsCompleted", &C::animationsCompleted);
}
