// HXDocumentViewController: what shows past the current chapter's ends and the
// moves into the neighbouring chapters. Paginated, the side views hold the
// neighbours' page pictures (from the table of contents' tiles, nothing laid
// out) and a released drag slides the canvas a page width over before the new
// chapter lands; in flow, bars with the neighbours' number and title sit above
// and below the content and the canvas slides behind them.

#include "HXDocumentViewController.h"

#include "app/textbook/documentview/HXScrollView.h"
#include "app/textbook/layout/HXReflowablePaginationController.h"
#include "app/textbook/layout/HXSectionController.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXNavigationUnit.h"
#include "app/textbook/model/HXTOCModel.h"
#include "app/textbook/model/HXTOCTileModel.h"
#include "app/textbook/model/HXUtilities.h"
#include "platform/core/OBBoxing.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/draw/GFAttributedString.h"
#include "platform/draw/GFPath.h"
#include "platform/frameworks/rvreading/canvas/RVAInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/app/RVDVynCanvasViewController.h"
#include "platform/frameworks/rvreading/canvas/RVDBitmapImageProvider.h"
#include "platform/frameworks/rvreading/canvas/RVDCanvasView.h"
#include "platform/frameworks/rvreading/canvas/RVDScrollView.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/ui/GFAttributedString+UXStringDrawing.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXMediaTimingFunction.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXTransform3D.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"

#include <algorithm>
#include <cmath>

// Names the function at the end of the file that exposes the overscroll methods by selector name.
OB_REGISTERS_FN(obRegisterHXDocumentViewControllerOverscroll);

namespace {

// Given as the reason when a horizontal move has landed and when a vertical move back has landed.
constexpr const char* kScrollingReason = "HXVantageChangeReasonScrolling";
constexpr double kBarGap = 20;        // between the content and a flow bar
constexpr double kBarStripHeight = 48;  // the bar's text strip, at its inner edge

// Null stands for no root, no table of contents or an empty one, so a non-null result has at least
// one tile. The pointer looks into the model's own vector; the callers fetch it anew in each call
// and do not keep it.
const std::vector<Ref<HXTOCTileModel>>* tocTiles(HXDocumentRoot* root) {
    if (!root) return nullptr;
    Ref<HXTOCModel> toc = root->tocModel();
    return toc && !toc->tiles().empty() ? &toc->tiles() : nullptr;  // no tiles: as a book without them
}

// Accepts null, so callers can pass view members that have not been built.
void removeFromSuperview(const Ref<UXView>& view) {
    if (view) view->removeFromSuperview();
}

}  // namespace

// Not while rotating, and only zoomed out.
bool HXDocumentViewController::p_canOverscroll() const {
    if (_isRotating) return false;
    // Compared as floats with a tolerance, because a zoom that has run back rarely ends on the
    // exact value: 1.005 against 1 still counts as zoomed out, 1.02 does not.
    return std::fabs(float(currentViewScale()) - float(zoomedOutViewScale())) < 0.01f;
}

double HXDocumentViewController::p_horizontalOverscrollAnimationDuration() const {
    // With a screen reader running the duration is 0, and the horizontal move then lands at once
    // without sliding.
    return UXAccessibilityStatus::isScreenReaderRunning() ? 0 : 0.5;
}

double HXDocumentViewController::p_verticalOverscrollAnimationDuration() const {
    return UXAccessibilityStatus::isScreenReaderRunning() ? 0 : 0.75;
}

// The flow bar: "Chapter N Title" in one bold line, the prefix darker, centred in the frame.
Ref<UXImageView> HXDocumentViewController::p_overscrollBarWithFrame_chapterIndex_tocTile(GFRect frame, uint64_t,
                                                                                        HXTOCTileModel* tile) {
    Ref<UXImageView> bar = UXImageView::makeWithFrame<UXImageView>(frame);
    // Written as "not greater than zero" so that a NaN size is refused too. The caller still gets
    // a bar with its frame, just without a picture, so a missing tile needs no special case there.
    if (!tile || !(frame.size.width > 0) || !(frame.size.height > 0)) return bar;
    std::string label;
    // The number comes from the tile's first portrait entry. Without one the label stays empty,
    // and the bar shows the title alone with no prefix.
    if (!tile->portraitEntries().empty() && tile->portraitEntries().front())
        label = tile->portraitEntries().front()->sectionIdentifier();
    std::string prefix, text = tile->frontTitleText();
    if (!label.empty()) {
        prefix = HXLocalizedString("Chapter %@");
        // Puts the label where the localised text has its placeholder, so a translation can place
        // the number freely. With label "3" and title "Whales" the line reads "Chapter 3 Whales".
        if (size_t at = prefix.find("%@"); at != std::string::npos) prefix.replace(at, 2, label);
        text = prefix + " " + tile->frontTitleText();
    }
    Ref<UXFont> font = UXFont::boldSystemFontOfSize(20);
    Ref<GFAttributedString> line = GFAttributedString::make(
        text, OBDictionary{{std::string(GFFontAttributeName), OBValue(font)},
                           {std::string(GFForegroundColorAttributeName), OBValue(UXColor::colorWithWhite_alpha(170.0 / 255, 1))}});
    // Recolours the front of the line over the lighter grey set for the whole text. For "Chapter
    // 3" the range is {0, 9}, and the minimum keeps it from running past the end of the line.
    if (!prefix.empty())
        line->addAttribute(GFForegroundColorAttributeName, OBValue(UXColor::colorWithWhite_alpha(96.0 / 255, 1)),
                           GFRange{0, std::min<int64_t>(line->length(), int64_t(prefix.size()))});
    // Not opaque, so the overscroll view's own background shows around the text. The context has
    // to be ended below once the image is taken, or later drawing would go into it.
    UXGraphicsBeginImageContextWithOptions(frame.size, false, UXScreen::mainScreen()->scale());
    const GFRect bounds = UXBoundingRectWithSize(*line, {0, 0}, 0);
    const double x = (frame.size.width - bounds.size.width) / 2;
    const double y = std::floor((frame.size.height - bounds.size.height) / 2);
    // For a 48 high frame and bounds 24 high with origin.y -19, y is (48 - 24) / 2 = 12 and the
    // baseline goes to 12 + 19 = 31, which leaves the text centred.
    UXDrawWithRect(*line, {{x, y - bounds.origin.y}, bounds.size}, 0);  // one line: the rect's origin is the baseline
    bar->setImage(UXGraphicsGetImageFromCurrentImageContext());
    UXGraphicsEndImageContext();
    return bar;
}

Ref<HXOverscrollImageView> HXDocumentViewController::p_sideOverscrollView(GFRect frame, bool background) const {
    Ref<HXOverscrollImageView> side = HXOverscrollImageView::make(frame);
    // The neighbour views get the page background and a z position of -1, which puts them behind
    // the canvas where the two overlap. The book's edge after the last chapter is made without
    // either.
    if (background) {
        side->setBackgroundColor(backgroundColor());
        side->layer()->setZPosition(-1);
    }
    return side;
}

// A page picture: decoded by the engine's bitmap provider; a picture that does not decode leaves the background.
void HXDocumentViewController::p_addPageImage(UXView* into, GFRect frame, const RVPData* data) const {
    // Missing data and data that cannot be decoded both end as a null picture, which the code
    // below sets like any other.
    Ref<GFImage> image = data ? RVDBitmapImageProvider::GFImageForImageData(data) : nullptr;
    Ref<UXImage> picture = image ? UXImage::imageWithGFImage(image) : nullptr;
    // A null rect asks for the picture to fill the overscroll view itself, as with one page per
    // screen. A real rect adds a subview instead, which lets two pages stand side by side.
    if (auto* own = dynamic_cast<HXOverscrollImageView*>(into); own && GFRectIsNull(frame)) return own->setImage(picture);
    Ref<UXImageView> view = UXImageView::makeWithFrame<UXImageView>(frame);
    view->setImage(picture);
    into->addSubview(view.get());
}

// Brings the overscroll views in line with the current chapter, mode and zoom. It can be called
// again and again: a view is built only when its member is empty, attached only when it has no
// superview, and given a fresh frame each time, since the canvas size may have changed.
void HXDocumentViewController::p_setupOverscrollViews() {
    const bool enabled = p_canOverscroll();
    RVDScrollView* scroll = canvasScrollView();
    RVAInteractiveCanvasController* icc = interactiveCanvasController();
    if (enabled && scroll && icc) {
        // A view's frame cannot be relied on while it has a transform, so the transforms are reset
        // before the frames are set further down.
        for (const Ref<UXView>& bar : {_topOverscrollView, _bottomOverscrollView})
            if (bar) bar->layer()->setAffineTransform(GFAffineTransformIdentity);
        const double scale = currentViewScale();
        const GFSize desired = _activeSectionController ? p_desiredCanvasSize() : GFSize{};
        const GFSize canvas{desired.width * scale, desired.height * scale};
        const uint64_t c = currentChapter();
        // The views show one chapter's neighbours, so a change of chapter discards them and they
        // are built again below. Within the same chapter they are reused.
        if (c != _overscrollViewChapterNumber) {
            p_releaseOverscrollViews();
            _overscrollViewChapterNumber = c;
        }
        // Without a current chapter there are no neighbours. The old views were already released
        // just above if the chapter had changed.
        if (c == OBNotFound) return;
        const std::vector<Ref<HXTOCTileModel>>* tiles = tocTiles(hxDocumentRoot());
        const uint64_t tileCount = tiles ? tiles->size() : 0;
        const uint64_t units = navigationModel() ? navigationModel()->navigationUnits().size() : 0;
        // Without tiles the navigation units say where the neighbours are.
        const bool hasPrevious = c > 0 && (!tiles || c <= tileCount);
        // With 5 tiles, chapter 3 has a next one since 4 < 5, and chapter 4 has none. When this is
        // true with tiles at hand, (*tiles)[c + 1] below is a valid index.
        const bool hasNext = tiles ? c + 1 < tileCount : c + 1 < units;
        if (inFlowMode()) {
            scroll->setAlwaysBounceHorizontal(false);
            scroll->setAlwaysBounceVertical(true);
            // The paginated side views are detached but kept, so a switch back within the same
            // chapter can attach them again.
            removeFromSuperview(_leftOverscrollView);
            removeFromSuperview(_rightOverscrollView);
            const double W = scroll->frame().size.width, H = scroll->frame().size.height;
            // The lower end of the content, or of the view if the content is shorter, so the
            // bottom bar starts off screen either way. In a view 700 high, a canvas of 2000 puts
            // it at 2020 and a canvas of 300 puts it at 720.
            const double B = float(canvas.height) > float(H) ? canvas.height : H;
            if (hasPrevious && !_topOverscrollView) {
                // A full view height, so that it can cover the screen at the end of the slide.
                // With H at 700 it spans -720 to -20, and its 48 high text strip takes the lowest
                // part, next to the content.
                _topOverscrollView = UXView::makeWithFrame<UXView>({{0, -kBarGap - H}, {W, H}});
                _topOverscrollView->setBackgroundColor(backgroundColor());
                // A previous chapter without a tile gives null, and the bar then stays blank.
                HXTOCTileModel* tile = tiles && c - 1 < tileCount ? (*tiles)[c - 1].get() : nullptr;
                Ref<UXImageView> bar = p_overscrollBarWithFrame_chapterIndex_tocTile(
                    {{0, H - kBarStripHeight}, {W, kBarStripHeight}}, c - 1, tile);
                bar->setAutoresizingMask(UXViewAutoresizingFlexibleRightMargin | UXViewAutoresizingFlexibleTopMargin);
                _topOverscrollView->addSubview(bar.get());
            }
            if (hasNext && !_bottomOverscrollView) {
                _bottomOverscrollView = UXView::makeWithFrame<UXView>({{0, B + kBarGap}, {W, H}});
                _bottomOverscrollView->setBackgroundColor(backgroundColor());
                HXTOCTileModel* tile = tiles ? (*tiles)[c + 1].get() : nullptr;
                Ref<UXImageView> bar =
                    p_overscrollBarWithFrame_chapterIndex_tocTile({{0, 0}, {W, kBarStripHeight}}, c + 1, tile);
                bar->setAutoresizingMask(UXViewAutoresizingFlexibleRightMargin | UXViewAutoresizingFlexibleBottomMargin);
                _bottomOverscrollView->addSubview(bar.get());
            }
            // Covers both new bars and those detached while the paginated mode was on.
            for (const Ref<UXView>& bar : {_topOverscrollView, _bottomOverscrollView})
                if (bar && !bar->superview()) scroll->addSubview(bar.get());
            if (_topOverscrollView) _topOverscrollView->setFrame({{0, -kBarGap - H}, {W, H}});
            if (_bottomOverscrollView) _bottomOverscrollView->setFrame({{0, B + kBarGap}, {W, H}});
        } else {
            scroll->setAlwaysBounceHorizontal(true);  // a chapter exactly the view's width still pulls past its ends
            scroll->setAlwaysBounceVertical(false);
            removeFromSuperview(_topOverscrollView);
            removeFromSuperview(_bottomOverscrollView);
            const double W = scroll->bounds().size.width;
            // Before the scroll view has a content height, its own height is used so that the side
            // views are not flat.
            const double H = scroll->contentSize().height > 0 ? scroll->contentSize().height : scroll->bounds().size.height;
            double g = 1;
            // g is a one-point overlap between the side views and the canvas. It is dropped at
            // view scale 1 and for a single-page chapter in two-up.
            if ((_isTwoUp && p_isSinglePageChapter()) || icc->viewScale() == 1) g = 0;
            // h2 is the width of one page in two-up, and q the left margin that centres a lone
            // page. With W 1000 and g 0, w is 1000, h2 500 and q 250.
            const double w = W + g, h2 = w / 2, q = (w - h2) / 2;
            // EPUB books get plain side views in the background colour, without page pictures.
            const bool pictures = tiles && !isEpub();
            if (hasPrevious && !_leftOverscrollView) {
                // With W 1000 and g 1, w is 1001 and x is -1000, so the right edge lies at 1, one
                // point under the canvas.
                _leftOverscrollView = p_sideOverscrollView({{g - w, 0}, {w, H}}, true);
                const auto* thumbs = pictures && c - 1 < tileCount ? &(*tiles)[c - 1]->largerThumbs() : nullptr;
                if (const size_t n = thumbs ? thumbs->size() : 0; n > 0) {
                    if (_isTwoUp) {
                        // The previous chapter ends on this side, so its last page goes on the
                        // right half and the one before it on the left. A lone page is centred,
                        // and the background is made clear so that nothing but the page shows.
                        p_addPageImage(_leftOverscrollView.get(), {{n > 1 ? h2 : q, 0}, {h2, H}}, (*thumbs)[n - 1].get());
                        if (n > 1) p_addPageImage(_leftOverscrollView.get(), {{0, 0}, {h2, H}}, (*thumbs)[n - 2].get());
                        else _leftOverscrollView->setBackgroundColor(UXColor::clearColor());
                    } else {
                        p_addPageImage(_leftOverscrollView.get(), GFRectNull, (*thumbs)[n - 1].get());
                    }
                }
            }
            // Mirrors the left side: the right view begins g before the end of the canvas.
            const double X = canvas.width - g;
            if (!_rightOverscrollView) {
                if (tiles && c + 1 >= tileCount) {
                    // The last chapter: the book's edge, a shadow along the left side.
                    const uint64_t own = c < tileCount ? (*tiles)[c]->largerThumbs().size() : 0;
                    // In two-up the edge is shown only if the chapter has more than one page
                    // picture. This view has no chapter behind it, which is why the move to the
                    // next chapter checks for the last tile itself.
                    if (!isEpub() && (own > 1 || !_isTwoUp)) {
                        _rightOverscrollView = p_sideOverscrollView({{X, 0}, {w, H}}, false);
                        _rightOverscrollView->setClipsToBounds(true);
                        UXLayer* layer = _rightOverscrollView->layer();
                        layer->setShadowColor(UXColor::blackColor()->gfColor());
                        layer->setShadowOpacity(0.3f);
                        layer->setShadowOffset({5, 0});
                        const GFRect b = layer->bounds();
                        // The path is a strip from -10 to 0 beside the view's left edge, and the
                        // shadow offset of 5 moves it to -5 to 5, across that edge.
                        layer->setShadowPath(GFPath::makeWithRect({{b.origin.x - 10, b.origin.y}, {10, b.size.height}}));
                    }
                } else if (hasNext) {
                    _rightOverscrollView = p_sideOverscrollView({{X, 0}, {w, H}}, true);
                    const auto* thumbs = pictures ? &(*tiles)[c + 1]->largerThumbs() : nullptr;
                    if (const size_t n = thumbs ? thumbs->size() : 0; n > 0) {
                        if (_isTwoUp) {
                            // The next chapter begins on this side, so its first page goes on the
                            // left half and its second on the right; a lone page is centred as on
                            // the other side.
                            p_addPageImage(_rightOverscrollView.get(), {{n > 1 ? 0 : q, 0}, {h2, H}}, (*thumbs)[0].get());
                            if (n > 1) p_addPageImage(_rightOverscrollView.get(), {{h2, 0}, {h2, H}}, (*thumbs)[1].get());
                            else _rightOverscrollView->setBackgroundColor(UXColor::clearColor());
                        } else {
                            p_addPageImage(_rightOverscrollView.get(), GFRectNull, (*thumbs)[0].get());
                        }
                    }
                }
            }
            for (const Ref<HXOverscrollImageView>& side : {_leftOverscrollView, _rightOverscrollView})
                if (side && !side->superview()) scroll->addSubview(side.get());
            // Set on each call, because the height and the canvas width can change while the views
            // are kept.
            if (_leftOverscrollView) _leftOverscrollView->setFrame({{g - w, 0}, {w, H}});
            if (_rightOverscrollView) _rightOverscrollView->setFrame({{X, 0}, {w, H}});
        }
    }
    // While rotating or zoomed in, the existing views are hidden and not released, so they return
    // without being rebuilt. This runs outside the enabled branch for that reason.
    for (UXView* view : {_topOverscrollView.get(), _bottomOverscrollView.get(), static_cast<UXView*>(_leftOverscrollView.get()),
                         static_cast<UXView*>(_rightOverscrollView.get())})
        if (view) view->setHidden(!enabled);
}

// Drops the four neighbour views. A view already handed to a transition is held in
// _overscrollTransitionView and is not touched, so a chapter change in the middle of a move does
// not take away its cover.
void HXDocumentViewController::p_releaseOverscrollViews() {
    removeFromSuperview(_topOverscrollView);
    removeFromSuperview(_bottomOverscrollView);
    _topOverscrollView = nullptr;
    _bottomOverscrollView = nullptr;
    removeFromSuperview(_leftOverscrollView);
    removeFromSuperview(_rightOverscrollView);
    _leftOverscrollView = nullptr;
    _rightOverscrollView = nullptr;
}

// Takes over the view that covers the canvas while the chapter changes. As long as it is held, the
// horizontal moves refuse to start; p_fadeOutOverscrollTransition() lets it go at the end. The
// name and the count are a record that can be read through the exposed accessors.
void HXDocumentViewController::p_beginOverscrollTransition(const char* name, Ref<UXView> transitionView) {
    _overscrollTransitionView = std::move(transitionView);
    _lastOverscrollTransition = name;
    ++_overscrollTransitionCount;
}

// Horizontal moves.

void HXDocumentViewController::p_horizontalOverscrollPreviousChapter() {
    const uint64_t c = currentChapter();
    // Turned down while another transition view is held, before a reflowable book's pagination is
    // complete, when zoomed or rotating, or with no previous chapter. Page counts are needed below
    // to find the chapter's last page, so unfinished pagination cannot be used.
    if (_overscrollTransitionView || (_reflowablePagination && !_reflowablePagination->paginationComplete()) ||
        !p_canOverscroll() || !_leftOverscrollView || c == 0 || c == OBNotFound)
        return;
    HXNavigationUnit* unit = navigationUnitForChapterIndex(c - 1);
    if (!unit) return;
    const uint64_t count = unit->pageCountForPresentationType(currentPresentationType());
    // Moving the view out of its member means that setup and release no longer treat it as the
    // left view, and a new one can be built for the chapter that lands.
    p_beginOverscrollTransition("horizontalPrevious", std::move(_leftOverscrollView));
    // Lands on the last page, as if turning back: with 4 pages that is relative page 3. A count of
    // 0 gives page 0 instead of wrapping below zero.
    p_setupHorizontalOverscrollTransitionAnimationToAbsolutePageIndex(
        unit->absolutePageIndexForRelativePageIndex_forPresentationType(count > 0 ? count - 1 : 0, currentPresentationType()));
}

void HXDocumentViewController::p_horizontalOverscrollNextChapter() {
    const uint64_t c = currentChapter();
    const std::vector<Ref<HXTOCTileModel>>* tiles = tocTiles(hxDocumentRoot());
    // The right view alone does not prove there is a next chapter, because the last one has a view
    // too, the book's edge. The tile check stops the move there: with 5 tiles, chapter 4 gives 5
    // >= 5.
    if (_overscrollTransitionView || (_reflowablePagination && !_reflowablePagination->paginationComplete()) ||
        !p_canOverscroll() || !_rightOverscrollView || c == OBNotFound || (tiles && c + 1 >= tiles->size()))
        return;
    HXNavigationUnit* unit = navigationUnitForChapterIndex(c + 1);
    if (!unit) return;
    p_beginOverscrollTransition("horizontalNext", std::move(_rightOverscrollView));
    p_setupHorizontalOverscrollTransitionAnimationToAbsolutePageIndex(
        unit->absolutePageIndexForRelativePageIndex_forPresentationType(0, currentPresentationType()));
}

void HXDocumentViewController::p_setupHorizontalOverscrollTransitionAnimationToAbsolutePageIndex(uint64_t target) {
    _overscrollAnimationInProcess = true;
    // The blocks below may run after the slide, so they hold the controller weakly and do nothing
    // if it has gone.
    Weak<HXDocumentViewController> weak(this);
    auto animationDone = [weak] {
        Ref<HXDocumentViewController> self = weak.lock();
        if (!self) return;
        self->_overscrollAnimationInProcess = false;
        RVDScrollView* scroll = self->canvasScrollView();
        // Runs before the new page lands. Moving the picture out of the scroll view and into the
        // controller's view keeps it still on screen, centred over the scroll view, while the
        // canvas behind it changes.
        if (UXView* t = self->_overscrollTransitionView.get(); t && scroll) {
            self->view()->addSubview(t);
            t->setCenter(scroll->center());
        }
        // From now on the next finished layout may fade the cover. Set earlier, a layout during
        // the slide could fade it too soon.
        self->_overscrollTransitionInProcess = true;
        self->_lastStorageAnchor = nullptr;
        self->_justUpdatedPresentationType = false;
    };
    auto layoutDone = [weak] {
        // Told last, once the new page has landed, so listeners find the new position.
        if (Ref<HXDocumentViewController> self = weak.lock()) self->tellVantageReason("vantageDidChangeBy:reason:", kScrollingReason);
    };
    p_animateHorizontalOverscrollToPageIndex_duration_animationCompletionBlock_layoutCompletionBlock(
        target, p_horizontalOverscrollAnimationDuration(), animationDone, layoutDone);
}

// The page lands through the document navigator; until one is there, by its unit and relative index.
void HXDocumentViewController::p_landOnAbsolutePageIndex(uint64_t target) {
    static const OBSel show = obSel("setVisibleAbsolutePhysicalPageIndex:");
    // A navigator without this method is passed over, and the unit search below does the landing.
    if (OBObject* n = _documentNavigator.get(); n && obRespondsToSelector(n, show)) return obSend<void>(n, show, target);
    HXDocumentNavigationModel* model = navigationModel();
    if (!model || target == OBNotFound) return;
    for (const Ref<HXNavigationUnit>& unit : model->navigationUnits()) {
        const OBRange range = unit->absolutePageRangeForPresentationType(currentPresentationType());
        // A unit at 3 with length 4 holds target 5 at relative index 2. The subtraction comes
        // after the lower bound check, so it cannot wrap, and no sum of location and length is
        // needed. A target outside these ranges leaves the page as it is.
        if (target >= range.location && target - range.location < range.length)
            return setCurrentNavigationUnit_withRelativePageIndex_animated(unit.get(), target - range.location, false);
    }
}

void HXDocumentViewController::p_animateHorizontalOverscrollToPageIndex_duration_animationCompletionBlock_layoutCompletionBlock(
    uint64_t target, double duration, std::function<void()> animationCompletion, std::function<void()> layoutCompletion) {
    if (!inPaginatedMode())
        RVU_ASSERT_FAILURE("-[HXDocumentViewController p_animateHorizontalOverscrollToPageIndex:duration:animationCompletionBlock:"
                           "layoutCompletionBlock:]",
                           "This animation is only supported in paginated layout.");
    RVDScrollView* scroll = canvasScrollView();
    RVAInteractiveCanvasController* icc = interactiveCanvasController();
    // The landing used when nothing slides. It runs before this method returns, which is why it
    // can hold plain pointers. Layout is forced and flushed so that the page is on screen before
    // the completion is called.
    auto finishLanding = [this, target, icc](const std::function<void()>& layoutDone) {
        p_landOnAbsolutePageIndex(target);
        if (icc) {
            icc->layoutInvalidated();
            icc->layoutIfNeeded();
        }
        UXTransaction::flush();
        if (layoutDone) layoutDone();
    };
    double d = 0, D = 0;
    if (scroll) {
        const uint64_t s = currentAbsolutePageIndex();
        HXDocumentNavigationModel* model = navigationModel();
        const uint64_t r = model && s != OBNotFound
                               ? model->navigationUnitRelativePageIndexForAbsolutePageIndex_forPresentationType(s, currentPresentationType())
                               : 0;
        const GFPoint before = scroll->contentOffset();
        if (_activeSectionController && icc && r != OBNotFound) {
            // The overscroll taken back; a non-animated offset also ends any deceleration still under way.
            const double x = _activeSectionController->canvasRectForRelativePageIndex(r).origin.x * icc->viewScale();
            // A canvas origin that is not finite is ignored, and the offset then stays where the
            // drag left it.
            if (std::isfinite(x)) scroll->setContentOffset_animated({x, before.y}, false);
        }
        // d is the jump caused by taking the drag back: a page at 2000 dragged to 2120 gives -120.
        // Starting the slide from there keeps the picture where the finger left it.
        d = scroll->contentOffset().x - before.x;
        // The distance of the full move: to the left for a later page, to the right for an earlier
        // one. With a width of 1000, going forward slides from -120 to -1000.
        D = (s != OBNotFound && target > s ? -1 : 1) * scroll->bounds().size.width;
    }
    // Lands directly when there is nothing to slide, no distance left or no duration, as with a
    // screen reader. The order is the same as after a slide: the cover first, then the page, then
    // the layout completion.
    if (!scroll || !icc || std::fabs(d - D) < 0.01 || !(duration > 0)) {
        if (animationCompletion) animationCompletion();
        return finishLanding(layoutCompletion);
    }
    // Keeps layout and rendering off the background threads while the canvas slides. The
    // completion block turns this on again after landing, so the two calls belong together.
    icc->disableThreadedLayoutAndRender();
    scroll->setUserInteractionEnabled(false);
    auto* own = dynamic_cast<HXScrollView*>(scroll);
    // Remembers whether the guard was on, so that the completion restores it only in that case.
    const bool restoreBounceGuard = own && own->preventBounceAnimation();
    if (restoreBounceGuard) own->setPreventBounceAnimation(false);
    // The scroll view is kept alive for the completion block, which has to take the slide off its
    // layer even if the controller has gone by then.
    Ref<RVDScrollView> keepScroll(scroll);
    Weak<HXDocumentViewController> weak(this);
    UXTransaction::begin();
    UXTransaction::setAnimationDuration(duration);
    UXTransaction::setAnimationTimingFunction(UXMediaTimingFunction::functionWithName(UXMediaTimingFunctionEaseInEaseOut));
    // Set before the slide is added, since a transaction's completion block waits for the
    // animations added after it. Inside, the cover goes up first, then the page lands, and touches
    // are allowed again only after the flush.
    UXTransaction::setCompletionBlock([weak, keepScroll, restoreBounceGuard, animationCompletion, layoutCompletion, target] {
        keepScroll->layer()->removeAnimationForKey("slide-pages");
        Ref<HXDocumentViewController> self = weak.lock();
        if (animationCompletion) animationCompletion();
        if (!self) return;
        self->p_landOnAbsolutePageIndex(target);
        if (RVAInteractiveCanvasController* c = self->interactiveCanvasController()) c->enableThreadedLayoutAndRender();
        UXTransaction::flush();
        keepScroll->setUserInteractionEnabled(true);
        if (restoreBounceGuard)
            if (auto* hx = dynamic_cast<HXScrollView*>(keepScroll.get())) hx->setPreventBounceAnimation(true);
        if (layoutCompletion) layoutCompletion();
    });
    // Shifts what the scroll view shows as a whole without changing its content offset, so the
    // slide itself does not count as scrolling.
    Ref<UXBasicAnimation> slide = UXBasicAnimation::animationWithKeyPath("sublayerTransform");
    slide->setFromValue(obBox(UXTransform3DMakeTranslation(d, 0, 0)));
    slide->setToValue(obBox(UXTransform3DMakeTranslation(D, 0, 0)));
    slide->setTimingFunction(UXMediaTimingFunction::functionWithName(UXMediaTimingFunctionEaseInEaseOut));
    // Together with the forwards fill mode this holds the last frame until the completion block
    // removes the slide. Otherwise the old page could jump back into view before the new one has
    // landed.
    slide->setRemovedOnCompletion(false);
    slide->setFillMode(std::string(UXFillModeForwards));
    scroll->layer()->addAnimation_forKey(slide.get(), "slide-pages");
    UXTransaction::commit();
}

// Vertical moves (flow).

void HXDocumentViewController::p_verticalOverscrollPreviousChapter() {
    const uint64_t c = currentChapter();
    // The top bar is built only when there is a previous chapter, and a slide takes it out of its
    // member. A second call therefore does nothing until setup has made a new bar.
    if (c == 0 || c == OBNotFound || !_topOverscrollView) return;
    // Held by a strong reference because the landing block runs after the animation.
    Ref<HXNavigationUnit> unit(navigationUnitForChapterIndex(c - 1));
    if (!unit) return;
    p_slideVerticalOverscroll(false, [unit](HXDocumentViewController* self) {
        self->p_clearNavigatorFlowAnchorCache();
        self->p_verticalOverscrollSetPreviousChapterNavigationUnit(unit.get());
        self->p_updateVisibleInfos();
        self->tellVantageReason("vantageDidChangeBy:reason:", kScrollingReason);
    });
}

// The bar slides in with the canvas view beside it in a transition view (the canvas's layer does not lay out
// meanwhile); the canvas view then returns to the scroll view, and the landing runs on the main queue's next turn.
void HXDocumentViewController::p_slideVerticalOverscroll(bool next, std::function<void(HXDocumentViewController*)> land) {
    RVDScrollView* scroll = canvasScrollView();
    RVAInteractiveCanvasController* icc = interactiveCanvasController();
    Ref<UXView> canvas(icc ? icc->canvasView() : nullptr);
    // Taken out of its member here, so setup builds a new bar for the chapter that lands.
    Ref<UXView> bar = next ? std::move(_bottomOverscrollView) : std::move(_topOverscrollView);
    if (!scroll || !canvas || !bar) return;
    _overscrollAnimationInProcess = true;
    // The bar's place on screen at release, so the slide starts from where the drag left it.
    const GFRect R = scroll->convertRect_toView(bar->frame(), view());
    const double w = R.size.width, h = R.size.height;
    const GFRect F = canvas->frame();
    // Two view heights tall: for the next chapter the canvas takes the upper half and the bar the
    // lower, for the previous one the other way round. With h at 700 and the next bar at 500 on
    // screen, the transition view starts at -200 and the bar stays at 500.
    p_beginOverscrollTransition(next ? "verticalNext" : "verticalPrevious",
                                UXView::makeWithFrame<UXView>({{R.origin.x, R.origin.y - (next ? h : 0)}, {w, 2 * h}}));
    Ref<UXView> transition = _overscrollTransitionView;
    bar->removeFromSuperview();
    bar->setFrame({{0, next ? h : 0}, {w, h}});
    transition->addSubview(bar.get());
    view()->addSubview(transition.get());
    canvas->removeFromSuperview();
    // Keeps the gap of 20 between canvas and bar as it was in the scroll view: going on, the
    // canvas ends 20 above the bar; going back, it begins 20 below it.
    canvas->setFrame({{F.origin.x, next ? h - kBarGap - F.size.height : h + kBarGap}, F.size});
    transition->addSubview(canvas.get());
    const GFPoint S = scroll->frame().origin;
    // The end position puts the bar's half exactly over the scroll view, so it covers the canvas
    // while the chapter changes.
    const GFRect to{{S.x, S.y - (next ? h : 0)}, {w, 2 * h}};
    Weak<HXDocumentViewController> weak(this);
    UXView::animateWithDuration_delay_options_animations_completion(
        p_verticalOverscrollAnimationDuration(), 0, 0, [transition, to] { transition->setFrame(to); },
        [weak, canvas, F, land = std::move(land)](bool) {
            Ref<HXDocumentViewController> self = weak.lock();
            if (!self) return;
            canvas->removeFromSuperview();
            canvas->setFrame({{F.origin.x, 0}, F.size});
            // Back at index 0, beneath the scroll view's other subviews, and with its top at 0
            // again.
            if (RVDScrollView* scroll = self->canvasScrollView()) scroll->insertSubview_atIndex(canvas.get(), 0);
            self->_overscrollAnimationInProcess = false;
            OBOperationQueue::mainQueue()->addOperationWithBlock([weak, land] {
                Ref<HXDocumentViewController> self = weak.lock();
                if (!self) return;
                // Set before landing, because the layout that the landing causes is what starts
                // the fade, and the fade needs this flag.
                self->_overscrollTransitionInProcess = true;
                land(self.get());
            });
        });
}

void HXDocumentViewController::p_clearNavigatorFlowAnchorCache() {
    static const OBSel clear = obSel("clearFlowAnchorCache");
    // Does nothing without a navigator or with one that lacks the method.
    if (OBObject* n = documentNavigator(); n && obRespondsToSelector(n, clear)) obSend<void>(n, clear);
}

// The previous chapter's end shows: laid out from its bottom, the canvas rect at its last screenful.
void HXDocumentViewController::p_verticalOverscrollSetPreviousChapterNavigationUnit(HXNavigationUnit* unit) {
    RVAInteractiveCanvasController* icc = interactiveCanvasController();
    if (!unit || !icc) return;
    // Background layout is held off until the layout from the bottom below is done, and enabled
    // again afterwards.
    icc->disableThreadedLayoutAndRender();
    setCurrentNavigationUnit(unit);
    // Forgets the visible pages of the old chapter, so the update that follows works from the new
    // unit.
    _visibleRelativePageRange = {OBNotFound, 0};
    p_updateVisibleInfos();
    icc->layoutIfNeeded();  // the chapter's layouts made, to lay out from their bottom
    if (_activeSectionController)
        _activeSectionController->layoutContentFromBottom_layoutController(
            2 * icc->visibleUnscaledRect().size.height, layoutControllerForSectionController(_activeSectionController));
    icc->enableThreadedLayoutAndRender();
    const GFSize desired = p_desiredCanvasSize();
    const double Hs = canvasScrollView() ? canvasScrollView()->bounds().size.height : 0;
    // With a canvas of 3000 and a view of 700 the rect starts at 2300 and shows the last
    // screenful. A chapter of 400 fits, so it is shown whole from the top.
    p_setUnscaledCanvasRect(desired.height > Hs ? GFRect{{0, desired.height - Hs}, {desired.width, Hs}}
                                                : GFRect{{0, 0}, desired});
}

void HXDocumentViewController::p_verticalOverscrollNextChapter() {
    const uint64_t c = currentChapter();
    const std::vector<Ref<HXTOCTileModel>>* tiles = tocTiles(hxDocumentRoot());
    // Without tiles the check for a next chapter is left to the unit lookup below, which gives
    // null when there is none.
    if (c == OBNotFound || (tiles && c + 1 >= tiles->size()) || !_bottomOverscrollView) return;
    Ref<HXNavigationUnit> unit(navigationUnitForChapterIndex(c + 1));
    if (!unit) return;
    p_slideVerticalOverscroll(true, [unit](HXDocumentViewController* self) {
        self->setCurrentNavigationUnit(unit.get());
        self->p_clearNavigatorFlowAnchorCache();
        // The next chapter opens at its top, with a rect the size of the scroll view.
        if (RVDScrollView* scroll = self->canvasScrollView()) self->p_setUnscaledCanvasRect({{0, 0}, scroll->bounds().size});
        self->p_updateVisibleInfos();
    });
}

// Once the new chapter has laid out, the view that covered the canvas fades away.
void HXDocumentViewController::p_fadeOutOverscrollTransition() {
    // Needs both a cover and a finished slide; layouts at other times pass through without effect.
    if (!_overscrollTransitionView || !_overscrollTransitionInProcess) return;
    p_updateVisibleInfos();
    Weak<HXDocumentViewController> weak(this);
    Ref<UXView> transition = _overscrollTransitionView;
    UXView::animateWithDuration_delay_options_animations_completion(
        0.25, 0, 0, [transition] { transition->setAlpha(0); },
        [weak, transition](bool) {
            // Done before the controller is looked up, so the cover leaves the screen even if the
            // controller has gone.
            transition->removeFromSuperview();
            Ref<HXDocumentViewController> self = weak.lock();
            if (!self) return;
            // Another move may have put up its own cover during the fade, and that one must not be
            // dropped here.
            if (self->_overscrollTransitionView == transition) self->_overscrollTransitionView = nullptr;
            if (RVDVynCanvasViewController* cvc = self->canvasViewController()) cvc->becomeFirstResponder();
        });
    // Cleared as the fade begins, not when it ends, so a further layout within the quarter second
    // does not start a second fade.
    _overscrollTransitionInProcess = false;
    _lastStorageAnchor = nullptr;
    _justUpdatedPresentationType = false;
}

// After each canvas layout, on the main queue's next turn.
void HXDocumentViewController::p_interactiveCanvasControllerDidLayout() {
    if (!interactiveCanvasController() || !isDocumentLoaded()) return;  // torn down since
    // In flow the canvas height can change with each layout, so the bottom bar has to be placed
    // again.
    if (inFlowMode()) p_setupOverscrollViews();
    p_fadeOutOverscrollTransition();
}

// Adds to the class's registration, so these methods can be called by selector name. A name here
// has to match the one callers send, since a string is not checked by the compiler.
void obRegisterHXDocumentViewControllerOverscroll(OBRegistry& r) {
    using C = HXDocumentViewController;
    r.extend<C>()
        .exposed("interactiveCanvasControllerShouldIgnoreOverscroll:", &C::interactiveCanvasControllerShouldIgnoreOverscroll)
        .exposed("p_canOverscroll", &C::p_canOverscroll)
        .exposed("isRotating", &C::isRotating)
        .exposed("p_setupOverscrollViews", &C::p_setupOverscrollViews)
        .exposed("p_releaseOverscrollViews", &C::p_releaseOverscrollViews)
        .exposed("p_horizontalOverscrollPreviousChapter", &C::p_horizontalOverscrollPreviousChapter)
        .exposed("p_horizontalOverscrollNextChapter", &C::p_horizontalOverscrollNextChapter)
        .exposed("p_verticalOverscrollPreviousChapter", &C::p_verticalOverscrollPreviousChapter)
        .exposed("p_verticalOverscrollNextChapter", &C::p_verticalOverscrollNextChapter)
        .exposed("p_fadeOutOverscrollTransition", &C::p_fadeOutOverscrollTransition)
        .exposed("p_horizontalOverscrollAnimationDuration", &C::p_horizontalOverscrollAnimationDuration)
        .exposed("p_verticalOverscrollAnimationDuration", &C::p_verticalOverscrollAnimationDuration)
        .exposed("topOverscrollView", &C::topOverscrollView)
        .exposed("bottomOverscrollView", &C::bottomOverscrollView)
        .exposed("leftOverscrollView", &C::leftOverscrollView)
        .exposed("rightOverscrollView", &C::rightOverscrollView)
        .exposed("overscrollTransitionView", &C::overscrollTransitionView)
        .exposed("lastOverscrollTransition", &C::lastOverscrollTransition)
        .exposed("overscrollTransitionCount", &C::overscrollTransitionCount);
}
