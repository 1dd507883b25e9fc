// The book view's layout pass: where the navigation overlay lives (inside a
// reflowable book's pages, else over the book view), the title toolbar a
// paginated reflowable book shows its title in (with the real toolbar moved
// onto it and a copy of the bookmark indicator beside it), the centre title
// lined up with that title, and the room the page number has between the
// overlay's buttons.

#include "HXBookViewController.h"
#include "HXSendByName.h"

#include "app/mediacore/views/VXToolbar.h"
#include "app/textbook/bookview/HXToolbar.h"
#include "app/textbook/documentview/HXDocumentViewController.h"
#include "app/textbook/model/HXPresentationType.h"
#include "app/textbook/navigation/HXNavigationOverlayView.h"
#include "app/textbook/navigation/HXPageNumberView.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXLabel.h"

#include <algorithm>

namespace {

// Used for both the fade in and the fade out, in seconds.
constexpr double kTitleToolbarFadeSeconds = 0.15;

// Layout passes run these again and again: a view is moved or a frame set only when it changes, so a pass
// never asks for another.
void placeBelow(UXView* root, UXView* view, UXView* above) {
    // Only when above is a direct child of root is there an order to keep. With children [bar,
    // toolbar] nothing moves, while [toolbar, bar] puts bar at index 1 over toolbar at index 0, so
    // bar is inserted again beneath it. A view that is already somewhere lower stays there, even
    // with others in between.
    if (above && above->superview() == root) {
        const auto& subviews = root->subviews();
        // Both iterators come from the same child list, so comparing them compares depth: a later
        // child is drawn over an earlier one.
        auto at = [&](UXView* v) { return std::find_if(subviews.begin(), subviews.end(), [v](const Ref<UXView>& s) { return s.get() == v; }); };
        const auto mine = at(view), theirs = at(above);
        if (view->superview() != root || mine == subviews.end() || mine > theirs) root->insertSubview_belowSubview(view, above);
    } else if (view->superview() != root) {
        // With no usable sibling the view is simply added on top, and one already in root keeps
        // its place.
        root->addSubview(view);
    }
}

void setFrameIfChanged(UXView* view, GFRect frame) {
    if (!GFRectEqualToRect(view->frame(), frame)) view->setFrame(frame);
}

// No document controller, or one that has no presentation type yet, counts as not paginated, so
// the title toolbar and the title override stay off until the pages can answer.
bool isPaginated(HXDocumentViewController* pages) {
    HXPresentationType* type = pages ? pages->currentPresentationType() : nullptr;
    return type && type->isPaginated();
}

}  // namespace

// The superclass goes first. The configuration is dropped here, ahead of the overlay and title
// step, because that step reads pageJumpMargin and topToolbarFrame from it and would otherwise
// place views for the old size.
void HXBookViewController::impl_viewWillLayoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewWillLayoutSubviews"));
    // The pages choose their layout values again for the new size.
    if (mDocumentViewController) mDocumentViewController->invalidateConfiguration();
}

// The pass after the status-bar strip is laid out (HXBookViewController+Vantage.cpp).
void HXBookViewController::p_layoutNavigationOverlayAndTitle() {
    // The overlay is placed first, since its superview then decides whether the title toolbar may
    // show, and the title is lined up last, once the label has its place. A missing overlay skips
    // the placing but not the later steps.
    auto* overlay = dynamic_cast<HXNavigationOverlayView*>(navigationOverlayView.get());
    OBObject* configuration = mDocumentViewController ? mDocumentViewController->configuration() : nullptr;
    if (overlay) {
        setFrameIfChanged(overlay, p_navigationOverlayFrame());
        overlay->setMarginOffset(hxAskByName<double>(configuration, "pageJumpMargin", 0.0));
        // Only a reflowable book offers a container. Without one the overlay falls back to the
        // book view, and the page number view is left where it is.
        UXView* container = mDocumentViewController && isBookEpub() ? mDocumentViewController->navigationOverlayContainer() : nullptr;
        UXView* numbers = container ? mDocumentViewController->navOverlayPageNumberView() : nullptr;
        if (container) {
            if (overlay->superview() != container) container->addSubview(overlay);
            // The number has to be inside the overlay, because updatePageNumberWidth works out its
            // room from the overlay's own width and buttons.
            if (numbers && numbers->superview() != overlay) overlay->addSubview(numbers);
        } else if (overlay->superview() != view()) {
            view()->addSubview(overlay);
        }
    }
    // A split transition runs the title toolbar itself.
    if (!mTOCToDocumentViewTransitionView.lock() && !mDocumentToTOCViewTransitionView.lock()) {
        // The superview is tested for null before the comparison. An overlay with no parent and
        // pages with no container would otherwise compare equal and count as being in the pages.
        const bool overlayInPages = overlay && mDocumentViewController && overlay->superview() &&
                                    overlay->superview() == mDocumentViewController->navigationOverlayContainer();
        const bool inFront = mDocumentViewController && _visibleViewController.get() == mDocumentViewController.get();
        // An expanded view controller over the pages takes the title toolbar away, even though the
        // pages are still the visible controller.
        const bool expanded = inFront && hxAskByName<Ref<OBObject>>(mDocumentViewController.get(), "expandedViewController", nullptr);
        // A layout pass shows or hides at once. The fade is for callers that ask for it.
        p_updateTitleLabelToolbarVisible_animated(overlayInPages && isPaginated(mDocumentViewController.get()) && inFront && !expanded, false);
    }
    p_syncCenterTitleFrameIfNecesssary();
}

// --- The title toolbar --------------------------------------------------------------------------------------

void HXBookViewController::p_updateTitleLabelToolbarVisible_animated(bool visible, bool animated) {
    // Showing runs all its placement on each call and skips only the final reveal when the bar is
    // already up, so a resize still moves everything. A request to show while the pages are not
    // paginated is treated as a request to hide.
    auto* bar = dynamic_cast<VXToolbar*>(mTitleLabelToolbar.get());
    auto* ribbon = dynamic_cast<UXView*>(mActionlessBookmarkButton.get());
    if (!bar) return;
    // The animation blocks run after this method has returned, so they hold their own references
    // to the views. The ribbon's may be null.
    Ref<VXToolbar> held(bar);
    Ref<UXView> heldRibbon(ribbon);
    if (visible && isPaginated(mDocumentViewController.get())) {
        HXToolbarController* controller = hxToolbarController();
        HXToolbar* toolbar = controller ? controller->toolbar() : nullptr;
        placeBelow(view(), bar, toolbar);
        OBObject* configuration = mDocumentViewController ? mDocumentViewController->configuration() : nullptr;
        const GFRect frame = hxAskByName<GFRect>(configuration, "topToolbarFrame", GFRectZero);
        setFrameIfChanged(bar, frame);
        // The real toolbar fades in and out over the title toolbar, in the same place.
        if (toolbar) {
            // The toolbar is placed by size, centre and transform together. For a frame at y 20,
            // 768 wide and 44 high, the bounds become 768 by 44, the centre (384, 22), and the
            // translation of 20 brings the toolbar to y 20 through 64, over the title toolbar.
            if (toolbar->contentHeightOverride() != frame.size.height) toolbar->setContentHeightOverride(frame.size.height);
            const GFAffineTransform moved = GFAffineTransformMakeTranslation(0, frame.origin.y);
            if (!(toolbar->transform() == moved)) toolbar->setTransform(moved);
            if (!GFRectEqualToRect(toolbar->bounds(), {{0, 0}, frame.size})) toolbar->setBounds({{0, 0}, frame.size});
            const GFPoint centre{frame.size.width / 2, frame.size.height / 2};
            if (toolbar->center().x != centre.x || toolbar->center().y != centre.y) toolbar->setCenter(centre);
        }
        // The label is handed over only when it is not in the bar yet, as after a hide that
        // emptied the bar. It is sized to its text then.
        if (mTitleLabel && mTitleLabel->superview() != bar) {
            bar->setLeftItems_rightItems_titleView_animated({}, {}, mTitleLabel, false);
            mTitleLabel->sizeToFit();
        }
        if (ribbon) {
            placeBelow(view(), ribbon, toolbar);
            p_syncActionlessBookmarkToolbarButtonFrame();
        }
        if (!bar->isHidden() && bar->alpha() == 1) return;
        if (!animated) {
            bar->setAlpha(1);
            bar->setHidden(false);
            return;
        }
        UXView::animateWithDuration_animations_completion(
            kTitleToolbarFadeSeconds, [held] { held->setAlpha(1); }, [held](bool) { held->setHidden(false); });
        return;
    }
    if (!animated) {
        // Already fully away, ribbon included: repeated passes stop here and do not empty the bar
        // again.
        if (bar->isHidden() && bar->alpha() == 0 && (!ribbon || ribbon->alpha() == 0)) return;
        bar->setLeftItems_rightItems_titleView_animated({}, {}, nullptr, false);
        bar->setAlpha(0);
        bar->setHidden(true);
        if (ribbon) ribbon->setAlpha(0);
        return;
    }
    // The bar is marked hidden only in the completion, because a hidden view would not show its
    // fade.
    UXView::animateWithDuration_animations_completion(
        kTitleToolbarFadeSeconds,
        [held, heldRibbon] {
            held->setAlpha(0);
            if (heldRibbon) heldRibbon->setAlpha(0);
        },
        // An interrupted fade keeps the items: the next pass decides again.
        [held](bool finished) {
            if (!finished) return;
            held->setLeftItems_rightItems_titleView_animated({}, {}, nullptr, false);
            held->setHidden(true);
        });
}

// The copy is a child of the book view while the real button sits deeper in the toolbar, so the
// button's frame is converted from its own superview. This runs after the toolbar is moved, or the
// copy would land at the old place.
void HXBookViewController::p_syncActionlessBookmarkToolbarButtonFrame() {
    auto* ribbon = dynamic_cast<UXView*>(mActionlessBookmarkButton.get());
    UXButton* button = bookmarkToolbarButton();
    if (!ribbon || !button || !button->superview()) return;
    setFrameIfChanged(ribbon, button->superview()->convertRect_toView(button->frame(), view()));
}

// Makes the toolbar's centre item cover the same spot as the title label, so the two line up when
// one fades over the other. The null rectangle stands for no override.
void HXBookViewController::p_syncCenterTitleFrameIfNecesssary() {
    HXToolbarController* controller = hxToolbarController();
    HXToolbar* toolbar = controller ? controller->toolbar() : nullptr;
    if (!toolbar) return;
    auto* bar = dynamic_cast<VXToolbar*>(mTitleLabelToolbar.get());
    const bool inFront = mDocumentViewController && _visibleViewController.get() == mDocumentViewController.get();
    UXBarButtonItem* centre = toolbar->centerItem();
    UXView* centreView = centre ? centre->customView() : nullptr;
    // Both views need a superview, as the conversion goes from one parent's coordinates to the
    // other's. When a condition fails, an override left from an earlier pass is cleared.
    if (!(inFront && isBookEpub() && isPaginated(mDocumentViewController.get()) && bar && mTitleLabel && mTitleLabel->superview() &&
          centreView && centreView->superview())) {
        if (!GFRectIsNull(toolbar->centerItemFrameOverride())) toolbar->setCenterItemFrameOverride(GFRectNull);
        return;
    }
    // The label's frame is current only after the bar has laid itself out.
    bar->layoutIfNeeded();
    const GFRect label = mTitleLabel->superview()->convertRect_toView(mTitleLabel->frame(), centreView->superview());
    // The override is cut to the room the toolbar has: a label from x 200 to 600 with room from
    // 250 to 700 gives 250 to 600.
    const GFRect override = GFRectIntersection(label, toolbar->rectAvailableToCenterItem());
    if (!GFRectEqualToRect(toolbar->centerItemFrameOverride(), override)) toolbar->setCenterItemFrameOverride(override);
}

void HXBookViewController::updatePageNumberWidth() {
    auto* overlay = dynamic_cast<HXNavigationOverlayView*>(navigationOverlayView.get());
    auto* numbers = mDocumentViewController ? dynamic_cast<HXPageNumberView*>(mDocumentViewController->navOverlayPageNumberView()) : nullptr;
    if (!overlay || !numbers) return;
    // The buttons' frames depend on their captions, so pending layout is finished before they are
    // measured.
    overlay->layoutIfNeeded();
    const double half = overlay->frame().size.width / 2;
    // In an overlay 600 wide with the previous button ending at 180 and the next starting at 450,
    // the gaps from the centre are 120 and 150. The smaller is doubled, giving 240, which spans
    // 180 to 420. A missing button leaves its whole half free.
    const double left = overlay->prevButton() ? half - GFRectGetMaxX(overlay->prevButton()->frame()) : half;
    const double right = overlay->nextButton() ? GFRectGetMinX(overlay->nextButton()->frame()) - half : half;
    // Centred, the number never runs into either button.
    numbers->updateMaxWidth(2 * std::min(left, right));
}

void HXBookViewController::obRegisterLayout(OBRegistry& r) {
    using C = HXBookViewController;
    // updateNavigationAffordances calls updatePageNumberWidth by its registered string, so the two
    // spellings must stay the same.
    r.extend<C>()
        .dispatched("viewWillLayoutSubviews", &C::impl_viewWillLayoutSubviews)
        .exposed("p_updateTitleLabelToolbarVisible:animated:", &C::p_updateTitleLabelToolbarVisible_animated)
        .exposed("p_syncActionlessBookmarkToolbarButtonFrame", &C::p_syncActionlessBookmarkToolbarButtonFrame)
        .exposed("p_syncCenterTitleFrameIfNecesssary", &C::p_syncCenterTitleFrameIfNecesssary)
        .exposed("updatePageNumberWidth", &C::updatePageNumberWidth);
}
