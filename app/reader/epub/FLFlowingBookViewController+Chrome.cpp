// The flowing-book reader's chrome: the page numbers under the pages, the jump buttons (the page of
// the history's entry, or the pages left in the chapter), showing and hiding the chrome (dimmed in
// pages, never gone), and the taps that toggle it, the bookmark or the selection.

#include "FLFlowingBookViewController.h"

#include "app/reader/bookweb/FLWebView.h"

#include "FLEPubContentViewController.h"

#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLHistoryEntity.h"
#include "app/reader/bookmodel/FLNavigationHistory.h"
#include "app/reader/pageturning/FLBookContainerView.h"
#include "app/reader/pageturning/FLPageTurningViewController.h"
#include "app/reader/shell/base/FLSendIfAnswered.h"
#include "app/reader/shell/controls/FLScrubberControl.h"
#include "app/reader/shell/controls/FLToolbarButton.h"
#include "platform/core/OBNumberFormatter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/ui/UXControl.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXGestureRecognizer.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTableView.h"

#include <cmath>

namespace {
// Length of an animated change. A change without animation takes the same path with a duration of
// 0.
constexpr double kChromeSeconds = 0.25;
// The jump buttons take touches at least this high.
constexpr GFFloat kMinimumTouchHeight = 34;

// Grouping is switched off because the decimal style may separate thousands: page 1234 reads 1234,
// not 1,234.
std::string wholeNumber(int64_t n) {
    Ref<OBNumberFormatter> formatter = OBNumberFormatter::make();
    formatter->setNumberStyle(OBNumberFormatterDecimalStyle);
    formatter->setUsesGroupingSeparator(false);
    return formatter->stringFromNumber(OBValue(n));
}

// Does nothing without a label, so callers can pass one that was never made. Only x and the height
// are rounded down; rounding the width down as well could cut the end of the text.
void setLabel(UXLabel* label, const std::string& text) {
    if (!label) return;
    label->setText(text);
    label->sizeToFit();
    GFRect frame = label->frame();
    frame.origin.x = std::floor(frame.origin.x);
    frame.size.height = std::floor(frame.size.height);
    label->setFrame(frame);
    // Sized from where it stood: the bar that holds it centres it again at its next layout.
    if (UXView* holder = label->superview()) holder->setNeedsLayout();
}
}  // namespace

// --- Page numbers ----------------------------------------------------------------------------------

std::string FLFlowingBookViewController::pageNumberTextForPage(int64_t page, FLContentViewController* titles, int64_t offset) {
    // With printed page names on, the chapter supplies the text from its own offset, and neither
    // the page number nor the total is looked at.
    auto* chapter = dynamic_cast<FLEPubContentViewController*>(titles);
    if (chapter && showPhysicalPages()) return pageNumberText(chapter, offset);
    const int64_t total = pageCount();
    // An empty text stands for a page that cannot be named: not known, not counted yet, below 1 or
    // past the total, such as page 12 of 10.
    if (page == NotFound || total == NotFound || total < page || page < 1) return {};
    if (!controlsVisible()) return wholeNumber(page);
    std::string format = localizedString("Page_Range_Print_Formatter");
    // A lookup that finds nothing is taken to return the key itself, so the key counts as missing
    // too. Page 3 of 12 then reads "3 of 12".
    if (format.empty() || format == "Page_Range_Print_Formatter") format = "%@ of %@";
    return obStringWithFormat(format, wholeNumber(page), wholeNumber(total));
}

// Brings everything that depends on the current page up to date. The adornments, jump buttons and
// bookmark button come before the first return, so they are refreshed even without a page label or
// a counted book.
void FLFlowingBookViewController::updatePageNumber() {
    // The margins' page labels follow the pages shown, as the number does.
    refreshAdornments();
    updatePageNumberSpecificControls();
    updatePageBookmarkButton();
    if (!_pageCountLabel) return;
    // The total as the pagination controller has it now (it counts on while the reader reads).
    static const OBSel totalSel = obSel("pageTotal");
    // The controller is a plain object that need not offer a total; if it doesn't, the count set
    // earlier stays.
    if (OBObject* pagination = paginationController(); pagination && obRespondsToSelector(pagination, totalSel))
        setPageCount(obSendBoxed(pagination, totalSel).longLongValue());
    // Until the book is counted each chapter numbers its own pages.
    if (pageCount() == NotFound) return updatePageNumberFromChapters();
    // The range holds the first page shown and how many are shown: location 4 and length 2 mean
    // pages 4 and 5.
    const OBRange pages = currentPages();
    // Both sides start empty, so a side that gets no page below is cleared and does not keep its
    // old number.
    std::string left, right;
    if (pages.location != OBNotFound) {
        const int64_t b = int64_t(pages.location), n = int64_t(pages.length);
        FLContentViewController* primary = _primaryContentController.get();
        FLContentViewController* secondary = _secondaryContentController.get();
        const int64_t e = primary ? primary->effectivePageOffset() : 0;
        // Without a secondary controller one chapter fills both sides. The second page then uses
        // the primary's titles with an offset one away from e.
        FLContentViewController* second = secondary ? secondary : primary;
        if (!flHasSpreadPages()) {
            FLContentViewController* first = firstContent();
            left = pageNumberTextForPage(b, first, first ? first->effectivePageOffset() : 0);
        } else if (layoutDirection() != 1) {
            // Left to right, page 1 stands alone on the right and any other single page on the
            // left. With b = 4 and n = 2, the left shows 4 and the right b + n - 1 = 5.
            if (b == 1) right = pageNumberTextForPage(1, second, secondary ? secondary->effectivePageOffset() : e);
            else if (n == 1) left = pageNumberTextForPage(b, primary, e);
            else {
                left = pageNumberTextForPage(b, primary, e);
                right = pageNumberTextForPage(b + n - 1, second, secondary ? secondary->effectivePageOffset() : e + 1);
            }
        } else if (n == 1) {
            (b == 1 ? left : right) = pageNumberTextForPage(b, primary ? primary : secondary, e);
        } else {
            // Right to left, the later page is on the left: b = 2 and n = 2 give 3 on the left and
            // 2 on the right. The primary's offset belongs to the later page, so a chapter filling
            // both sides has the earlier one at e - 1.
            left = pageNumberTextForPage(b + n - 1, primary, e);
            right = pageNumberTextForPage(b, second, secondary ? secondary->effectivePageOffset() : e - 1);
        }
    }
    // applyChromeDimming gets here from inside an animation block; without this guard the labels'
    // new frames would be animated along with the fade.
    UXView::performWithoutAnimation([&] {
        setLabel(_pageCountLabel.get(), left);
        setLabel(_secondaryPageCountLabel.get(), right);
    });
}

// Works from the visible slots and their offsets within a chapter, because page numbers of the
// whole book don't exist yet. In a spread, a slot count other than one or two clears both labels.
void FLFlowingBookViewController::updatePageNumberFromChapters() {
    std::string left, right;
    const std::vector<Slot> pages = visiblePages();
    if (!flHasSpreadPages()) {
        if (!pages.empty()) left = pageNumberText(pages.front().content.get(), pages.front().offset);
    } else if (pages.size() == 1) {
        // A page alone stands on its own side: the book's first on the right, right to left on the left.
        const Slot& page = pages.front();
        // The right side needs a page that belongs to the secondary controller alone. If both
        // controllers hold the same chapter, the page counts as left.
        const bool onRight = page.content == _secondaryContentController && _primaryContentController != page.content;
        (onRight ? right : left) = pageNumberText(page.content.get(), page.offset);
    } else if (pages.size() == 2) {
        std::string first = pageNumberText(pages[0].content.get(), pages[0].offset);
        std::string second = pageNumberText(pages[1].content.get(), pages[1].offset);
        // The slots are taken in reading order, so right to left the first one belongs on the
        // right.
        if (layoutDirection() == 1) std::swap(first, second);
        left = std::move(first);
        right = std::move(second);
    }
    setLabel(_pageCountLabel.get(), left);
    setLabel(_secondaryPageCountLabel.get(), right);
}

// --- Jump buttons ----------------------------------------------------------------------------------

void FLFlowingBookViewController::updatePageNumberSpecificControls() {
    // Asks whether the view is there without loading it, so a call before the reader is shown
    // changes nothing.
    if (!isViewLoaded()) return;
    updateScrubber();
    _updateJumpBackButton();
    _updateJumpAheadButton();
}

// The key under which history entries look up their page number. A pagination controller that
// doesn't answer, or answers with something other than a string, gives an empty key.
std::string FLFlowingBookViewController::currentLookupKey() {
    const OBValue key = flSendIfAnswered(paginationController(), "currentLookupKey");
    return key.isString() ? key.stringValue() : std::string();
}

// Sends the selector instead of calling the body below, so the call goes through the method
// registered for it in registerChrome.
void FLFlowingBookViewController::_configureJumpButton_historyEntity(FLToolbarButton* button, FLHistoryEntity* entry) {
    obSend<void>(this, OB_SEL("_configureJumpButton:historyEntity:"), button, entry);
}

// Prefers the printed page name when such names are on, then the page number under the current
// lookup key. The wording depends on which of the two jump buttons is passed; any other button
// gets an empty title.
void FLFlowingBookViewController::impl__configureJumpButton_historyEntity(FLToolbarButton* button, FLHistoryEntity* entry) {
    if (!button || !entry) return;
    std::string title = showPhysicalPages() ? entry->pageTitle() : std::string();
    if (title.empty()) {
        const int64_t page = entry->pageForLookupKey(currentLookupKey());
        if (page != NotFound) title = wholeNumber(page);
    }
    // The page's name from the book is an argument of the format, never the format.
    std::string text;
    if (!title.empty() && button == _jumpBackButton.get()) text = configuration()->backToPageWithPageTitle(title);
    else if (!title.empty() && button == _jumpAheadButton.get()) text = configuration()->goToPageWithPageTitle(title);
    // Set even when the text is empty, so that no earlier page stays on the button.
    button->setTitle_forState(text, UXControlStateNormal);
    button->sizeToFit();
}

// Shows the button only with the chrome visible, the book counted and an earlier entry in the
// history. It is hidden through its alpha and stays in its bar, so a later update can simply bring
// it back.
void FLFlowingBookViewController::_updateJumpBackButton() {
    if (!_jumpBackButton) return;
    FLNavigationHistory* history = navigationHistory();
    const int64_t total = pageCount();
    Ref<FLHistoryEntity> previous = history ? history->previousEntity() : nullptr;
    if (!controlsVisible() || total == NotFound || total < 1 || shouldHidePageJumpingControls() || !previous) {
        _jumpBackButton->setAlpha(0);
        return;
    }
    _configureJumpButton_historyEntity(_jumpBackButton.get(), previous.get());
    // Negative insets widen the touch area beyond the frame. A button 20 high gets -(34 - 20) / 2
    // = -7 above and below, which makes 34.
    const GFFloat inset = -(kMinimumTouchHeight - _jumpBackButton->frame().size.height) / 2;
    _jumpBackButton->setTouchInsets({inset, 0, inset, 0});
    _jumpBackButton->setAlpha(1);
}

// Gives the chapter as first page and page count, or OBNotFound when it can't be told. The page
// matters only to the pagination controller: the fallback takes the first document shown, so it
// fits only a page of that document.
OBRange FLFlowingBookViewController::chapterRangeAtPageNumber(int64_t page) {
    static const OBSel chapterRange = obSel("pageRangeForChapterAtPageNumber:");
    if (OBObject* pagination = paginationController(); pagination && obRespondsToSelector(pagination, chapterRange))
        return obSend<OBRange>(pagination, chapterRange, page);
    // Without chapters from the pagination controller, the document of the page is its chapter.
    FLContentViewController* first = firstContent();
    if (!first) return OBMakeRange(OBNotFound, 0);
    // Both numbers are needed. A document starting on page 5 with 10 pages gives {5, 10}, while
    // one not counted yet gives no range.
    const int64_t start = pageNumberForOrdinal_pageOffset(first->ordinal(), 0), count = pageCountOfOrdinal(first->ordinal());
    if (start == NotFound || count < 1) return OBMakeRange(OBNotFound, 0);
    return OBMakeRange(uint64_t(start), uint64_t(count));
}

// The button has three states: hidden, enabled with the page of the next history entry, or
// disabled as a plain text with the pages left in the chapter. The history is tried first, and
// this method may cut it.
void FLFlowingBookViewController::_updateJumpAheadButton() {
    if (!_jumpAheadButton) return;
    const OBRange pages = currentPages();
    const int64_t b = pages.location == OBNotFound ? NotFound : int64_t(pages.location), n = int64_t(pages.length);
    if (shouldHidePageJumpingControls() || b == NotFound || b < 1 || n == 0) {
        _jumpAheadButton->setAlpha(0);
        return;
    }
    const bool spreads = flHasSpreadPages();
    // In a spread the second page is the one compared and counted from: pages 4 and 5 give c = 5.
    const int64_t c = spreads ? b + 1 : b;
    if (FLNavigationHistory* history = navigationHistory(); history && history->nextEntity()) {
        Ref<FLHistoryEntity> current = history->currentEntity();
        const int64_t d = current ? current->pageForLookupKey(currentLookupKey()) : NotFound;
        // Decides whether the reader still stands where the forward entries apply. On single pages
        // with d = 7, page 7 keeps them and page 8 cuts them. In a spread with d = 4, c may be 4
        // to 6: pages 4 and 5 (c = 5) keep them, pages 6 and 7 (c = 7) cut them. An unknown page,
        // a rotation or scrolling never cuts, as the page number then proves no move.
        const bool stays = d == NotFound || _isRotating || c == d || configuration()->isScroll() || (spreads && d <= c && c <= d + 2);
        if (stays) {
            _configureJumpButton_historyEntity(_jumpAheadButton.get(), history->nextEntity().get());
            _jumpAheadButton->setAlpha(1);
            _jumpAheadButton->setEnabled(true);
            return;
        }
        // The reader has moved on from where the forward entries were made.
        history->truncateHistory();
    }
    const OBRange chapter = chapterRangeAtPageNumber(c);
    const int64_t s = chapter.location == OBNotFound ? NotFound : int64_t(chapter.location), k = int64_t(chapter.length);
    // Pages after c up to the chapter's last one: a chapter from page 5 with 10 pages ends on 14,
    // so c = 12 leaves 2. The result is negative when c already lies past the end, as when a
    // chapter ends on the first page of a spread.
    const int64_t r = s == NotFound ? -1 : s + k - 1 - c;
    FLContentViewController* first = firstContent();
    Ref<FLLocation> opening = book() ? book()->firstDocumentLocation() : nullptr;
    // Documents before the book's opening one are not treated as chapters, so no pages left are
    // told there.
    const bool frontMatter = first && opening && first->ordinal() < opening->ordinal();
    // A chapter of one page has nothing left to count, hence k < 2.
    if (s == NotFound || k < 2 || r < 0 || frontMatter) {
        _jumpAheadButton->setAlpha(0);
        return;
    }
    FLFlowingBookPlistConfiguration* c2 = configuration();
    const std::string text = r == 0   ? c2->lastPageInChapterString()
                             : r == 1 ? c2->singularPagesLeftInChapterWithRemainingPageCount(1)
                                      : c2->pluralPagesLeftInChapterWithRemainingPageCount(r);
    // The title goes to the disabled state because the button is disabled below; the history's
    // title is kept under the normal state.
    _jumpAheadButton->setTitle_forState_allowAnimation(text, UXControlStateDisabled, false);
    // The size comes from a separate label in bold 12, so the frame fits only while the button
    // draws its title in that font. Rounding up keeps the last letter from being cut.
    Ref<UXLabel> measure = UXLabel::make();
    measure->setFont(UXFont::boldSystemFontOfSize(12));
    measure->setText(text);
    measure->sizeToFit();
    GFRect frame = _jumpAheadButton->frame();
    frame.size = {std::ceil(measure->frame().size.width), std::ceil(measure->frame().size.height)};
    _jumpAheadButton->setFrame(frame);
    // Disabled, the button only informs. The history branch has to enable it again, since both
    // uses share one button.
    _jumpAheadButton->setEnabled(false);
    _jumpAheadButton->setAlpha(1);
}

// --- Showing and hiding the chrome ------------------------------------------------------------------

void FLFlowingBookViewController::setControlsVisible_animated_completion(bool visible, bool animated,
                                                                         std::function<void(bool)> completion) {
    // Over the contents, the appearance popover or the search the chrome stays.
    if (section() == 1 || _appearanceContainerViewController || presentedViewController()) visible = true;
    // Read before the base call, which changes it. Comparing the real states and not the argument
    // also means that asking for the present state again restyles nothing.
    const bool was = controlsVisible();
    FLBookViewController::setControlsVisible_animated_completion(visible, animated, std::move(completion));
    // What the base kept: a hide that was refused (the chrome held while an assistive technology runs) hides nothing.
    if (was != controlsVisible()) _setControlsHiddenState_animated(!controlsVisible(), animated);
}

void FLFlowingBookViewController::impl_hidePageControls(OBObject*) { setControlsVisible_animated_completion(false, true, {}); }

// Fits the look to the present state without changing that state. In section 1 the chrome counts
// as shown whatever controlsVisible() says.
void FLFlowingBookViewController::_updateControlsHiddenState_animated(bool animated) {
    _setControlsHiddenState_animated(!controlsVisible() && section() != 1, animated);
}

// Changes only the look. Scrolling, the bars and the scrubber fade to v; in pages the bars stay,
// their labels are dimmed, and snapshots cover the change.
void FLFlowingBookViewController::_setControlsHiddenState_animated(bool hidden, bool animated) {
    const GFFloat v = hidden ? 0 : 1;
    const double duration = animated ? kChromeSeconds : 0;
    // The animation blocks hold the reader weakly, so a fade doesn't keep a closed reader alive.
    Weak<FLFlowingBookViewController> weak(this);
    if (configuration()->isScroll()) {
        updateToolbars(false);
        updatePageNumberSpecificControls();
        if (UXLabel* title = _titleLabel.get()) title->setAlpha(shouldShowTitle() ? 1 : 0);
        // Without group opacity the parts of a bar fade singly instead of as one flattened
        // picture. The completion switches it on again, so both loops must cover the same bars.
        for (UXView* bar : {_header.get(), _footer.get()})
            if (bar) bar->layer()->setAllowsGroupOpacity(false);
        UXView::animateWithDuration_animations_completion(
            duration,
            [weak, v] {
                if (Ref<FLFlowingBookViewController> self = weak.lock())
                    for (UXView* each : {self->_header.get(), self->_footer.get(), static_cast<UXView*>(self->_scrubber.get())})
                        if (each) each->setAlpha(v);
            },
            [weak](bool) {
                if (Ref<FLFlowingBookViewController> self = weak.lock())
                    for (UXView* bar : {self->_header.get(), self->_footer.get()})
                        if (bar) bar->layer()->setAllowsGroupOpacity(true);
            });
        return;
    }
    // Animated, the bars as they were fade out over them while they change underneath.
    std::vector<Ref<UXView>> snapshots;
    // Has to come before updateToolbars, since a snapshot taken later would show the bars already
    // changed. A bar without a superview is skipped, as there is nowhere to put its snapshot.
    if (animated)
        for (UXView* bar : {_header.get(), _footer.get()})
            if (Ref<UXView> snapshot = bar && bar->superview() ? bar->snapshotViewAfterScreenUpdates(false) : nullptr) {
                snapshot->setFrame(bar->frame());
                bar->superview()->insertSubview_aboveSubview(snapshot.get(), bar);
                snapshots.push_back(std::move(snapshot));
            }
    // The labels keep their alpha through the toolbars' update; the change below sets it.
    std::vector<std::pair<UXLabel*, GFFloat>> kept;
    for (UXLabel* label : {_titleLabel.get(), _pageCountLabel.get(), _secondaryPageCountLabel.get()})
        if (label) kept.emplace_back(label, label->alpha());
    updateToolbars(false);
    for (auto [label, alpha] : kept) label->setAlpha(alpha);
    // The snapshots are captured by value, which keeps them alive through the fade and lets them
    // fade out even if the reader has gone.
    auto change = [weak, hidden, v, snapshots] {
        for (const Ref<UXView>& snapshot : snapshots) snapshot->setAlpha(0);
        if (Ref<FLFlowingBookViewController> self = weak.lock()) self->applyChromeDimming(hidden, v);
    };
    // Without animation the list of snapshots is empty and the duration 0, so the same call just
    // applies the change.
    UXView::animateWithDuration_animations_completion(duration, change, [snapshots](bool) {
        for (const Ref<UXView>& snapshot : snapshots) snapshot->removeFromSuperview();
    });
}

// Sets the look of the labels, scrubber and buttons for either state, and is run inside the
// animation block of _setControlsHiddenState_animated. Without a theme the label colours stay as
// they are, and the rest still follows v.
void FLFlowingBookViewController::applyChromeDimming(bool hidden, GFFloat v) {
    VXTheme* t = theme();
    Ref<UXColor> colour = t ? (hidden ? t->headerTextColorDimmed() : t->headerTextColor()) : nullptr;
    if (colour) {
        // The transparency moves from the colour to the label: a colour with alpha 0.5 becomes
        // opaque text in a label of alpha 0.5. Leaving it in both would apply it twice and give
        // 0.25.
        const GFFloat a = colour->alphaComponent();
        Ref<UXColor> opaque = colour->colorWithAlphaComponent(1);
        for (UXLabel* label : {_authorLabel.get(), _pageCountLabel.get(), _secondaryPageCountLabel.get(), _titleLabel.get()}) {
            if (!label) continue;
            // A fade still running from an earlier change would otherwise go on over the values
            // set here.
            label->layer()->removeAllAnimations();
            // A title that shouldn't show stays at 0 in both states; the other labels take the
            // colour's alpha.
            label->setAlpha(label == _titleLabel.get() && !shouldShowTitle() ? 0 : a);
            label->setTextColor(opaque);
        }
        if (_jumpAheadButton) _jumpAheadButton->setTitleColor_forState(t->headerTextColorDimmed(), UXControlStateDisabled);
    }
    // With v = 1 this also raises a jump button that has no page to offer. The updates below take
    // it back to 0, so they must come after this loop.
    for (UXView* each : {static_cast<UXView*>(_scrubber.get()), static_cast<UXView*>(_jumpBackButton.get()),
                         static_cast<UXView*>(_jumpAheadButton.get())})
        if (each) each->setAlpha(v);
    if (!hidden) updatePageNumberSpecificControls();
    // The number's form follows the chrome: with the total while it shows, alone while it hides.
    updatePageNumber();
    // At night the page labels show at full strength, otherwise at 0.7; hidden, v = 0 takes them
    // away in both cases.
    const GFFloat labelAlpha = t && t->isNight() ? v : 0.7 * v;
    for (const Ref<UXLabel>& label : pageLabels()) label->setAlpha(labelAlpha);
}

// --- Taps ------------------------------------------------------------------------------------------

void FLFlowingBookViewController::controlsTapGesture(OBObject* sender) {
    auto* tap = dynamic_cast<UXGestureRecognizer*>(sender);
    controlsTapGestureAtPoint_sender(tap ? tap->locationInView(view()) : GFPoint{}, sender);
}

// The corner sets or removes a bookmark only in pages, with the chrome hidden and a book that can
// be bookmarked. If one of these fails, the tap toggles the chrome like a tap anywhere else.
void FLFlowingBookViewController::controlsTapGestureAtPoint_sender(GFPoint point, OBObject* sender) {
    if (!controlsVisible() && !configuration()->isScroll() && isInBookmarkCorner(point) && bookCanBeBookmarked()) {
        toggleBookmark(sender);
        updatePageBookmarkButton();
        updateToolbars(false);
        return;
    }
    toggleShowPageControls(sender);
    updateToolbars(true);
}

void FLFlowingBookViewController::hideSelectionTapGesture(OBObject*) {
    clearSearchResult();
    clearSelection();
}

// The corner is a square at the top right. In a view 320 wide, a side of 60 makes it run from
// (260, 0) to (320, 60).
bool FLFlowingBookViewController::isInBookmarkCorner(GFPoint point) {
    const GFFloat side = configuration()->bookmarkHotspotDimension();
    const GFRect bounds = view() ? view()->bounds() : GFRect{};
    return GFRectContainsPoint({{bounds.origin.x + bounds.size.width - side, bounds.origin.y}, {side, side}}, point);
}

// Offers a tap the page didn't use to one taker after another: a selection to clear, the bookmark
// corner, the page container, and last the chrome. The point arrives in the content view's
// coordinates and is converted for each taker.
void FLFlowingBookViewController::contentView_unhandledClickAtPoint(FLContentViewController* content, GFPoint point) {
    if (impl_hasTextSelected()) return hideSelectionTapGesture(nullptr);
    // The bookmark corner is the reader's tap, never a turn of the pages around it.
    if (content && content->isViewLoaded() && view()) {
        if (const GFPoint inReader = content->view()->convertPoint_toView(point, view()); isInBookmarkCorner(inReader))
            return controlsTapGestureAtPoint_sender(inReader, nullptr);
    }
    if (!configuration()->isScroll() && _navigationController && content && content->isViewLoaded()) {
        FLBookContainerView* container = _navigationController->bookContainerView();
        UXView* pages = _navigationController->view();
        point = content->view()->convertPoint_toView(point, pages);
        // True means the container has used the tap, so the chrome must not toggle as well.
        if (container && container->unhandledClickAtPoint(pages->convertPoint_toView(point, container))) return;
    } else if (content && content->isViewLoaded()) {
        point = content->view()->convertPoint_toView(point, view());
    }
    controlsTapGestureAtPoint_sender(point, nullptr);
}

// Climbs from the touched view through its superviews, so a view nested deep inside a web view is
// found too. Null gives false.
static bool insideBookWebView(UXView* view) {
    for (; view; view = view->superview())
        if (dynamic_cast<FLWebView*>(view)) return true;
    return false;
}

// Decides only for the reader's own two tap recognizers and lets every other one have its touch.
bool FLFlowingBookViewController::gestureRecognizer_shouldReceiveTouch(UXGestureRecognizer* recognizer, UXTouch* touch) {
    const bool chrome = recognizer == _controlsTapRecognizer.get(), selection = recognizer == _hideSelectionTapRecognizer.get();
    if (!chrome && !selection) return true;
    UXView* touched = touch ? touch->view() : nullptr;
    // Looks two levels up because the content of a table row lies in a cell, which lies in the
    // table. Such a touch is left to the table, as one on a control is left to the control.
    UXView* grand = touched && touched->superview() ? touched->superview()->superview() : nullptr;
    if (dynamic_cast<UXControl*>(touched) || dynamic_cast<UXTableView*>(grand)) return false;
    // A book page tells of the taps nothing in it took (contentView:unhandledClickAtPoint:): a tap on a
    // link or a note is the page's alone.
    if (chrome && insideBookWebView(touched)) return false;
    // The chrome's tap is off in section 1, where the chrome stays shown. The other recognizer
    // acts only while there is a selection to clear.
    return chrome ? section() != 1 : impl_hasTextSelected();
}

void FLFlowingBookViewController::registerChrome(OBRegistry& r) {
    using C = FLFlowingBookViewController;
    // For the jump button's selector the impl body is registered, not the method of the plain
    // name. That method sends this very selector and would end up calling itself.
    r.extend<C>()
        .exposed("_updatePageNumber", &C::updatePageNumber)
        .exposed("updatePageNumberSpecificControls", &C::updatePageNumberSpecificControls)
        .dispatched("_configureJumpButton:historyEntity:", &C::impl__configureJumpButton_historyEntity)
        .exposed("_updateJumpBackButton", &C::_updateJumpBackButton)
        .exposed("_updateJumpAheadButton", &C::_updateJumpAheadButton)
        .exposed("setControlsVisible:animated:completion:", &C::setControlsVisible_animated_completion)
        .dispatched("hidePageControls:", &C::impl_hidePageControls)
        .exposed("_updateControlsHiddenState", &C::_updateControlsHiddenState)
        .exposed("_updateControlsHiddenState:", &C::_updateControlsHiddenState_animated)
        .exposed("_setControlsHiddenState:animated:", &C::_setControlsHiddenState_animated)
        .exposed("controlsTapGesture:", &C::controlsTapGesture)
        .exposed("controlsTapGestureAtPoint:sender:", &C::controlsTapGestureAtPoint_sender)
        .exposed("hideSelectionTapGesture:", &C::hideSelectionTapGesture)
        .exposed("contentView:unhandledClickAtPoint:", &C::contentView_unhandledClickAtPoint)
        .exposed("gestureRecognizer:shouldReceiveTouch:", &C::gestureRecognizer_shouldReceiveTouch);
}
