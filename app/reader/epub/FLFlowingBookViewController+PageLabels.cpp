// The flowing-book reader's page labels in the margins: the printed page names where each printed
// page starts, and in the scroll layouts (without printed pages) the reader's own page numbers beside
// the start of each page.

#include "FLFlowingBookViewController.h"

#include "FLEPubContentViewController.h"
#include "FLTappyScrollView.h"

#include "app/mediacore/imaging/UXView+VXAdditions.h"
#include "app/mediacore/views/VXToolbar.h"
#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLAnchorPathLocation.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/pageturning/FLPageTurningViewController.h"
#include "app/reader/pageturning/FLScrollingPageViewController.h"
#include "app/reader/shell/base/FLSendIfAnswered.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTraitCollection.h"
#include "platform/web/view/UXWebView.h"

#include <algorithm>
#include <cmath>

namespace {
// Labels a document may have: a book's page list or page count cannot fill memory with views.
constexpr size_t kMaximumPageLabels = 5000;
// A printed page's name is a few characters; a longer one from a book is cut (between characters).
constexpr int64_t kMaximumPageNameLength = 64;

// Halves round away from zero, so 10.5 becomes 11. The label code uses it to put labels on whole
// coordinates.
GFFloat nearest(GFFloat v) { return std::round(v); }

// A 320 wide rect with 20 on the left and 30 on the right starts 20 further in and is 270 wide.
// Nothing is clamped: insets larger than the rect give a negative size.
GFRect insetBy(GFRect r, GFEdgeInsets insets) {
    return {{r.origin.x + insets.left, r.origin.y + insets.top},
            {r.size.width - insets.left - insets.right, r.size.height - insets.top - insets.bottom}};
}

// A label of its fitted size at x, of the given width, aligned.
void place(UXLabel* label, GFFloat x, GFFloat y, GFFloat width, UXTextAlignment alignment) {
    // The height is kept from the label's present frame, so the text must be set and sizeToFit
    // called before this.
    label->setFrame({{x, y}, {width, label->frame().size.height}});
    label->setTextAlignment(alignment);
}
}  // namespace

// Null means there is nowhere to put labels, and both add methods then place none. In the scroll
// layouts each chapter has a view of its own for them, while in pages all shown contents share the
// one page container.
UXView* FLFlowingBookViewController::adornmentContainerViewForContent(FLContentViewController* content) {
    if (!content) return nullptr;
    if (configuration()->isScroll()) {
        auto* chapter = dynamic_cast<FLEPubContentViewController*>(content);
        return chapter ? chapter->adornmentScrollView() : nullptr;
    }
    // Having a navigation controller is not enough: it must also be the page view controller in
    // use, and the content must be one of those it shows now.
    if (!_navigationController || _pageViewController.get() != _navigationController.get()) return nullptr;
    for (const Ref<FLContentViewController>& shown : pageControllerContents())
        if (shown.get() == content) return _navigationController->pageContainer();
    return nullptr;
}

// The result holds strong references, so the contents stay alive while a caller loops over them,
// even if the page controller drops one meanwhile. Values that are not content view controllers
// are left out.
std::vector<Ref<FLContentViewController>> FLFlowingBookViewController::pageControllerContents() {
    std::vector<Ref<FLContentViewController>> out;
    auto add = [&](const OBArray& controllers) {
        for (const OBValue& value : controllers)
            if (auto* content = dynamic_cast<FLContentViewController*>(value.object().get())) out.emplace_back(content);
    };
    // Chapters scrolled out of sight count as contents here too, so refreshAdornments keeps their
    // labels instead of clearing them.
    if (auto* scrolling = dynamic_cast<FLScrollingPageViewController*>(_pageViewController.get())) {
        add(scrolling->viewControllers());
        add(scrolling->offscreenViewControllers());
    } else if (_navigationController) {
        add(_navigationController->pageViewControllers());
    }
    return out;
}

// Returns a copy, so the caller may replace the stored set while walking the labels. A set whose
// content has been freed locks to null and therefore matches no live content.
std::vector<Ref<UXLabel>> FLFlowingBookViewController::pageLabelsForContent(FLContentViewController* content) {
    for (const PageLabelSet& set : _pageLabelSets)
        if (set.content.lock().get() == content) return set.labels;
    return {};
}

// Keeps one set per content by dropping the old one first. Only the bookkeeping changes: views of
// the old set stay in their superview, so removePageLabelsForContent has to run before new labels
// are added.
void FLFlowingBookViewController::setPageLabels_forContent(std::vector<Ref<UXLabel>> labels, FLContentViewController* content) {
    std::erase_if(_pageLabelSets, [&](const PageLabelSet& set) { return set.content.lock().get() == content; });
    if (content) _pageLabelSets.push_back({Weak<FLContentViewController>(content), std::move(labels)});
}

// Labels come in the order of the page controller's contents, and within a content in the order
// they were made.
std::vector<Ref<UXLabel>> FLFlowingBookViewController::pageLabels() {
    std::vector<Ref<UXLabel>> out;
    for (const Ref<FLContentViewController>& content : pageControllerContents()) {
        std::vector<Ref<UXLabel>> labels = pageLabelsForContent(content.get());
        out.insert(out.end(), labels.begin(), labels.end());
    }
    return out;
}

// The views are detached before the set is emptied, because the set is the list by which they are
// found. An empty set stays behind for the content.
void FLFlowingBookViewController::removePageLabelsForContent(FLContentViewController* content) {
    for (const Ref<UXLabel>& label : pageLabelsForContent(content)) label->removeFromSuperview();
    setPageLabels_forContent({}, content);
}

// Gives a label without text, size or place. The callers set the text, fit the size and only then
// place it, since the alignment sums need the fitted width.
Ref<UXLabel> FLFlowingBookViewController::impl_newPageMarginLabel() {
    Ref<UXLabel> label = UXLabel::make();
    // The view is asked for its size class only once it is loaded; until then the label gets the
    // larger font.
    const bool compact = isViewLoaded() && (vx_isCompactWidth(view()) || vx_isCompactHeight(view()));
    label->setFont(UXFont::boldSystemFontOfSize(compact ? 10 : 12));
    label->setBackgroundColor(UXColor::clearColor());
    // Goes with the fitting set on the next line: where the margin is narrower than the fitted
    // label, the text may shrink to half, 12 points to 6 at the least.
    label->setMinimumScaleFactor(0.5);
    label->setAdjustsFontSizeToFitWidth(true);
    VXTheme* t = theme();
    if (t) label->setTextColor(t->headerTextColorDimmed());
    // Paged layouts show their labels with the chrome.
    const bool shown = controlsVisible() || configuration()->isScroll();
    // The alpha is settled when the label is made. A paged label made while the controls are
    // hidden is still placed and stored, with alpha 0.
    label->setAlpha(shown ? (t && t->isNight() ? 1.0 : 0.7) : 0);
    return label;
}

// Makes one label for each entry of the printed page map that can be placed, then stores them as
// the content's set. It does not detach earlier labels; refreshAdornmentsForContent does that
// first.
void FLFlowingBookViewController::addPhysicalPageLabelsForContent(FLContentViewController* content) {
    auto* chapter = dynamic_cast<FLEPubContentViewController*>(content);
    if (!chapter) return;
    std::vector<Ref<UXLabel>> labels;
    Ref<FLDocument> document = chapter->document();
    const std::optional<OBArray> map = document && book() ? book()->physicalPageMapForDocument(document.get()) : std::nullopt;
    UXView* container = adornmentContainerViewForContent(content);
    // With no map, no container or no loaded view an empty set is stored, so pageLabelsForContent
    // lists nothing for this content.
    if (!map || !container || !chapter->isViewLoaded()) return setPageLabels_forContent(std::move(labels), content);
    const bool scroll = configuration()->isScroll();
    const GFFloat g5 = vx_isCompactWidth(view()) ? 0 : 5;
    const GFRect bounds = chapter->view()->bounds();
    GFRect cb = chapter->view()->convertRect_toView(bounds, container);
    // In the scroll layouts the box shrinks to the text area, so labels stand beside the text; in
    // pages the margin is measured from the edge of the chapter's view.
    if (scroll) cb = insetBy(cb, configuration()->contentInsets());
    // Gaps beside and above the label. Text starting at x 40 gives 16 and 16; text starting at x
    // 10 leaves little margin, so the gaps become 0 and 10.
    const GFFloat sg = cb.origin.x > 16 ? 16 : 0, vg = cb.origin.x > 16 ? 16 : 10;
    const GFRect containerFrame = container->frame();
    GFRect previous = GFRectNull;
    for (const OBValue& entry : *map) {
        // The limit counts labels made, not map entries: entries skipped below do not use it up.
        if (labels.size() >= kMaximumPageLabels) break;
        const OBValue href = entry["href"];
        Ref<FLAnchorPathLocation> where = FLAnchorPathLocation::makeWithPath(href.isString() ? href.string() : std::string());
        where->setOrdinal(chapter->ordinal());
        const GFRect r = chapter->rectForLocation(where.get());
        // Two entries at one place: the rest of the map cannot be placed either.
        if (GFRectEqualToRect(r, previous)) break;
        // Remembered before the visibility test, so an entry off the page still counts when the
        // next one is compared with it.
        previous = r;
        // In pages only places that meet the visible page get a label, so the set must be rebuilt
        // after a page turn. The scroll layouts label the whole chapter at once.
        if (GFRectIsNull(r) || (!scroll && !GFRectIntersectsRect(r, bounds))) continue;
        const GFRect j = chapter->view()->convertRect_toView(r, container);
        Ref<UXLabel> label = newPageMarginLabel();
        const OBValue name = entry["name"];
        // Cut before the label is measured, so an overlong name cannot stretch the fitted width
        // used below.
        label->setText(name.isString() ? cutSearchString(name.string(), kMaximumPageNameLength) : std::string());
        label->sizeToFit();
        const GFFloat w = label->frame().size.width, h = label->frame().size.height;
        if (_layout == LayoutHorizontalScroll) {
            // The label starts at the place's left edge, or ends there in right-to-left. With the
            // scrubber's top at 400 and a gap of 16 it sits at y 384, and never above 0.
            place(label.get(), GFRectGetMinX(j) - (vx_isRTL() ? w : 0),
                  std::max<GFFloat>(GFRectGetMinY(configuration()->scrubberFrame()) - vg, 0), w, UXTextAlignmentLeft);
        } else if (scroll) {
            const bool tablet = traitCollection()->userInterfaceIdiom() == UXUserInterfaceIdiomPad;
            // Text at x 100, a gap of 16 and a label 30 wide give x 54 and width 30, ending at 84.
            // A label 90 wide would start at -6, so it starts at 0 and gets the 84 there are.
            const GFFloat x = std::max<GFFloat>(nearest(GFRectGetMinX(cb) - w - sg), 0);
            // The label's bottom lies 40 below the top of the place, or 60 on a tablet: a place at
            // y 200 and a height of 14 give y 226.
            place(label.get(), x, nearest(GFRectGetMinY(j) - h + (tablet ? 60 : 40)), GFRectGetMinX(cb) - sg - x,
                  UXTextAlignmentRight);
        } else if (obSend<bool>(chapter, OB_SEL("locationIsVertical:"), static_cast<FLLocation*>(where.get()))) {
            // Vertical text: the label stands above its column, between the top toolbar and the text.
            const GFFloat toolbarBottom =
                _topRightToolbar ? GFRectGetMaxY(_topRightToolbar->convertRect_toView(_topRightToolbar->bounds(), container)) : 0;
            // Centred between the toolbar's bottom and the top of the page: 44 and 100 give 72,
            // and a height of 14 puts the label at y 65. Without a toolbar the space is measured
            // from 0.
            const GFFloat y = nearest(nearest((toolbarBottom + GFRectGetMinY(cb)) * 0.5) - h * 0.5);
            // Centred on the column but never starting left of it: for a column at x 200, 20 wide,
            // a label 30 wide would start at 195 and is moved to 200.
            place(label.get(), nearest(std::max<GFFloat>(GFRectGetMidX(j) - w * 0.5, GFRectGetMinX(j))), y, w, UXTextAlignmentLeft);
        } else {
            // Centred on the line but never above its top: a line at y 100, 20 high, puts a label
            // 14 high at 103, while one 30 high starts at 100 instead of 95.
            const GFFloat y = nearest(std::max<GFFloat>(GFRectGetMidY(j) - h * 0.5, GFRectGetMinY(j)));
            // In a spread the outer margins are used: places in the left half of the container are
            // named on the left, the others on the right. A single page uses the left margin.
            const bool leftMargin = !flHasSpreadPages() || GFRectGetMinX(j) < GFRectGetMidX(container->bounds());
            if (leftMargin) {
                const GFFloat x = std::max<GFFloat>(nearest(GFRectGetMinX(cb) - w - g5), 0);
                place(label.get(), x, y, GFRectGetMinX(cb) - g5 - x, UXTextAlignmentRight);
            } else {
                const GFFloat x = nearest(g5 + GFRectGetMaxX(cb));
                // The width ends at the container's right edge, so a long name is squeezed, not
                // pushed past it.
                place(label.get(), x, y, std::min<GFFloat>(GFRectGetMaxX(containerFrame) - x, w), UXTextAlignmentLeft);
            }
        }
        container->addSubview(label.get());
        labels.push_back(label);
    }
    setPageLabels_forContent(std::move(labels), content);
}

// Labels the second and later pages of a scrolled chapter, counting on from the number of its
// first page. The early returns leave the stored set as it is, so the caller must have cleared it
// before.
void FLFlowingBookViewController::addScrollModePageNumbersForContent(FLContentViewController* content) {
    auto* chapter = dynamic_cast<FLEPubContentViewController*>(content);
    const OBValue first = content ? flSendIfAnswered(paginationController(), "pageNumberForDocumentOrdinal:",
                                                     {OBValue(content->ordinal())})
                                  : OBValue();
    // The pagination controller may not answer the message or may not know the number yet; without
    // a real number from 1 up nothing is labelled.
    if (!chapter || !first.isNumber() || first.longLongValue() == NotFound || first.longLongValue() < 1) return;
    const int64_t total = chapter->totalPages();
    UXView* container = adornmentContainerViewForContent(content);
    if (total == NotFound || total < 0 || !container || !chapter->isViewLoaded()) return;
    const bool compact = vx_isCompactWidth(view()) || vx_isCompactHeight(view());
    const GFFloat a = compact ? 10 : 16, b = configuration()->pageLabelEdgePadding();
    const GFRect cb = insetBy(chapter->view()->convertRect_toView(chapter->view()->bounds(), container),
                              configuration()->contentInsets());
    // Without a web view the scrolled size is zero, so no label fits the allowed area: numbers are
    // made and stored but none is shown.
    UXScrollView* scroller = chapter->webView() ? chapter->webView()->scroller() : nullptr;
    const GFSize scrolled = scroller ? scroller->contentSize() : GFSize{0, 0};
    const bool sideways = _layout == LayoutHorizontalScroll;
    // Along the scrolling direction the limit is the size of the scrolled content, across it the
    // size of the container.
    const GFRect allowed{{0, 0},
                         {sideways ? scrolled.width : container->bounds().size.width,
                          sideways ? container->bounds().size.height : scrolled.height}};
    std::vector<Ref<UXLabel>> labels;
    // The loop starts at 1, so the limit is one above the maximum to allow exactly 5000 labels. A
    // total of 3 gives two labels; 0 or 1 gives none.
    const int64_t last = std::min<int64_t>(total, int64_t(kMaximumPageLabels) + 1);
    for (int64_t i = 1; i < last; ++i) {
        const GFRect e = chapter->view()->convertRect_toView(chapter->rectForPageOffset(i), container);
        Ref<UXLabel> label = newPageMarginLabel();
        // Offsets count from 0, so offset 1 in a document that starts on page 21 is page 22.
        label->setText(std::to_string(first.longLongValue() + i));
        label->sizeToFit();
        labels.push_back(label);
        // The label is already stored, so a page without a rect does not shift the rest: the label
        // at index i - 1 belongs to offset i.
        if (GFRectIsNull(e)) continue;
        const GFFloat w = label->frame().size.width;
        if (sideways) {
            // Set 12 inside the edge where the page begins. For a page from x 320 to 640 that is
            // 332, or in right-to-left 608 for a label 20 wide.
            place(label.get(), vx_isRTL() ? GFRectGetMaxX(e) - w - 12 : GFRectGetMinX(e) + 12,
                  std::max<GFFloat>(GFRectGetMinY(configuration()->scrubberFrame()) - a, 0), w, UXTextAlignmentLeft);
        } else if (configuration()->pageLabelOnLeft()) {
            // With text at x 60, padding 8 and a number 20 wide, x is 32 and the label ends at 52.
            // In a narrower margin it starts at 0 and takes the width left.
            const GFFloat x = std::max<GFFloat>(nearest(GFRectGetMinX(cb) - w - b), 0);
            place(label.get(), x, GFRectGetMinY(e), GFRectGetMinX(cb) - b - x, UXTextAlignmentRight);
        } else {
            const GFFloat x = nearest(b + GFRectGetMaxX(cb));
            place(label.get(), x, GFRectGetMinY(e), std::min<GFFloat>(GFRectGetMaxX(container->frame()) - x, w),
                  UXTextAlignmentLeft);
        }
        // A number whose place leaves the scrollable area is kept but not shown.
        if (GFRectContainsRect(allowed, label->frame())) container->addSubview(label.get());
    }
    setPageLabels_forContent(std::move(labels), content);
}

// Old labels go first, because the add methods replace the stored set without detaching its views.
// Printed pages win over the reader's own numbers; a paged layout without printed pages gets no
// labels. Stickies are reloaded in each case.
void FLFlowingBookViewController::refreshAdornmentsForContent(FLContentViewController* content) {
    if (!content) return;
    removePageLabelsForContent(content);
    if (showPhysicalPages()) addPhysicalPageLabelsForContent(content);
    else if (configuration()->isScroll()) addScrollModePageNumbersForContent(content);
    reloadNoteStickiesForContent(content);
}

// Clears what belongs to contents no longer in the page controller, then rebuilds the rest. The
// clearing is needed because the loop at the end reaches only the contents present now.
void FLFlowingBookViewController::refreshAdornments() {
    const std::vector<Ref<FLContentViewController>> shown = pageControllerContents();
    // The labels of a content that has left the page controller go with it.
    std::erase_if(_pageLabelSets, [&](const PageLabelSet& set) {
        Ref<FLContentViewController> content = set.content.lock();
        if (content && std::find(shown.begin(), shown.end(), content) != shown.end()) return false;
        // The set owns its labels, so they can be detached even when the content itself has been
        // freed.
        for (const Ref<UXLabel>& label : set.labels) label->removeFromSuperview();
        return true;
    });
    // So do its stickies.
    std::erase_if(_stickyContents, [&](const Weak<FLContentViewController>& weak) {
        Ref<FLContentViewController> content = weak.lock();
        if (content && std::find(shown.begin(), shown.end(), content) != shown.end()) return false;
        // A freed content cannot be passed on, so only its entry is dropped.
        if (content) removeNoteStickiesForContent(content.get());
        return true;
    });
    for (const Ref<FLContentViewController>& content : shown) refreshAdornmentsForContent(content.get());
}
