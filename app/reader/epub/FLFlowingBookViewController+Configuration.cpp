// The flowing-book reader's layout metrics put into effect: the chrome's frames
// from the configuration, the page scrubber and its callout, the bookmark
// button, the highlights kept through a finger curl, and the fade shown over a
// change of theme or layout.

#include "FLFlowingBookViewController.h"

#include "FLEPubContentViewController.h"

#include "app/reader/shell/content/FLUpsellPage.h"
#include "app/mediacore/imaging/UXView+VXAdditions.h"
#include "app/mediacore/themes/VXTheme.h"
#include "app/mediacore/views/VXToolbar.h"
#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/pageturning/FLPageTurningViewController.h"
#include "app/reader/pageturning/FLScrollingPageViewController.h"
#include "app/reader/shell/base/FLSendIfAnswered.h"
#include "app/reader/shell/content/FLUpsellContentViewController.h"
#include "app/reader/shell/controls/FLScrubberCalloutView.h"
#include "app/reader/shell/controls/FLScrubberControl.h"
#include "app/reader/shell/controls/FLToolbarButton.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBObject+OBPerforming.h"
#include "app/mediacore/imaging/VXPerformSelectorProxy.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXLayerTransition.h"
#include "platform/ui/UXMediaTimingFunction.h"
#include "platform/ui/UXPopoverPresentationController.h"

#include <cmath>

namespace {
// Reads frames and insets from the plist configuration and lays them on whichever bars, containers
// and pages exist at that moment, with animations switched off. Scrubber events run through three
// target methods: one empties the callout's frame, one shows, hides and places the callout, one
// writes its text. A change of look lays a snapshot over the reader and schedules its fade on a
// delayed selector; the snapshot member also marks that a fade is still waiting, so a second
// change does not stack another. Most views are optional, so a null one is skipped or ends the
// method early. The registry at the end carries the selector names used by the delayed and
// control-event calls.
constexpr double kCrossFadeSeconds = 0.15, kSnapshotFadeSeconds = 0.15, kSnapshotHoldSeconds = 1.0;
constexpr double kCalloutHideDelay = 0.3, kCalloutHideSeconds = 0.2, kRibbonFadeSeconds = 0.2;
// Posted around each snapshot fade, for a change of theme as well as of layout. The end goes out
// only from a completion that reports finished and still finds the reader alive.
constexpr std::string_view kPagedToScrolledStart = "kDXTestDriverPagedToScrolledAnimationStart";
constexpr std::string_view kPagedToScrolledEnd = "kDXTestDriverPagedToScrolledAnimationEnd";

bool isUpsell(UXViewController* controller) { return FLIsUpsellPage(controller); }

// Numbers as the user's locale writes them, without grouping.
std::string number(int64_t n) { return std::to_string(n); }
}  // namespace

// Fills each plain "%@" from left to right, one per value. Spare values are dropped at the first
// failed search, and spare placeholders stay in the text as they are.
std::string FLFlowingBookViewController::formattedText(std::string format, const std::vector<std::string>& values) {
    // Each value goes in whole: text from the book is never read as a format.
    size_t at = 0;
    for (const std::string& value : values) {
        at = format.find("%@", at);
        if (at == std::string::npos) break;
        format.replace(at, 2, value);
        // Moves the search past the text just put in. With "%@-%@" and the values "%@" and "v",
        // the first value lands at 0 and the search goes on from 2, so the result is "%@-v";
        // searching from 0 again would overwrite the first value.
        at += value.size();
    }
    return format;
}

// --- The configuration applied -------------------------------------------------------------------

void FLFlowingBookViewController::updateConfiguration() {
    // Invalidated before any frame is asked for, because the chapter frames below are read from
    // this same configuration. applyConfiguration invalidates once more, after the spine location
    // has been updated.
    configuration()->invalidate();
    const int64_t shown = section();
    // Section 1 is the table of contents. Its switcher is reached by selector name, and an answer
    // that is not an array is passed over.
    if (shown == 1 && _directorySwitcher) {
        const OBValue pages = flSendIfAnswered(_directorySwitcher.get(), "viewControllers");
        if (pages.isArray())
            for (const OBValue& page : pages.array()) flSendIfAnswered(page.object().get(), "setNeedsRestyle");
    }
    if ((shown == 0 || shown == 1) && isViewLoaded()) {
        const bool paged = !configuration()->isScroll();
        // The loop walks its own copy of the map, so a chapter that is added or dropped as a
        // result of a restyle cannot invalidate the iteration.
        for (auto& [key, content] : ContentMap(contentViewControllers())) {
            auto* chapter = dynamic_cast<FLEPubContentViewController*>(content.get());
            // Only paged layout sets chapter frames here, and only for chapters whose view is
            // already loaded. In scrolled layout, and for unloaded chapters, the restyle mark
            // below is all that happens.
            if (paged && chapter && chapter->isViewLoaded()) {
                // The second argument is true for the primary page alone; every other chapter in
                // the map gets the inset frame of a page that is not primary.
                const GFRect frame = configuration()->insetContentViewFromContentContainerFrame_isPrimary(
                    view()->bounds(), content == _primaryContentController);
                chapter->view()->setFrame(frame);
                if (chapter->webView()) chapter->webView()->setFrame(frame);
            }
            content->setNeedsRestyle();
        }
    }
    // The order matters: the spine location is settled first, then applyConfiguration reads the
    // metrics anew, and the appearance is brought up to date on the final frames.
    updateSpineLocation();
    applyConfiguration();
    updateAppearance();
}

// Uses the page controller's frame as the record of the last layout, since applyConfiguration
// copies the view's bounds into it. The exact comparison works because the numbers are copied
// unchanged: after a turn from 320 by 480 to 480 by 320 the widths differ and the layout runs
// once, then the two agree again.
void FLFlowingBookViewController::applyConfigurationIfNeeded() {
    if (!isViewLoaded() || !_pageViewController || !_pageViewController->isViewLoaded()) return;
    const GFRect bounds = view()->bounds(), frame = _pageViewController->view()->frame();
    if (bounds.origin.x != frame.origin.x || bounds.origin.y != frame.origin.y || bounds.size.width != frame.size.width ||
        bounds.size.height != frame.size.height)
        applyConfiguration();
}

// Safe to repeat, as each frame is set outright and none is built from its former value. Before
// the view loads it does nothing, so a later call has to place the chrome.
void FLFlowingBookViewController::applyConfiguration() {
    if (!isViewLoaded()) return;
    // The former setting is kept and put back at the end, so a caller that had already turned
    // animations off finds them still off. An early return added between here and the last line
    // would leave them off for the whole application.
    const bool animations = UXView::areAnimationsEnabled();
    UXView::setAnimationsEnabled(false);
    FLFlowingBookPlistConfiguration* c = configuration();
    c->invalidate();
    const bool toc = section() == 1;
    // Told to the configuration after it is invalidated and before the first frame is read, so
    // that the metrics are asked for with the right section in force.
    c->setShowingTOC(toc);
    const GFRect bounds = view()->bounds();
    if (_pageViewController && _pageViewController->isViewLoaded()) _pageViewController->view()->setFrame(bounds);
    // Null unless the page-turning controller has its view loaded; the containers and the final
    // frame adjustment are then left for a later call.
    FLPageTurningViewController* pages = _navigationController && _navigationController->isViewLoaded() ? _navigationController.get() : nullptr;
    if (pages) {
        if (pages->curlContainer()) pages->curlContainer()->setFrame(bounds);
        if (pages->pageContainer()) pages->pageContainer()->setFrame(bounds);
        // The primary container has one frame for both sections, while the secondary one has a
        // separate frame for the table of contents.
        if (pages->primaryContentContainer()) pages->primaryContentContainer()->setFrame(c->primaryContentContainerFrame());
        if (pages->secondaryContentContainer())
            pages->secondaryContentContainer()->setFrame(toc ? c->secondaryContentContainerFrameTOC() : c->secondaryContentContainerFrame());
    }
    // Header and top toolbars sit in the same place in both sections; the footer and the bottom
    // toolbars have their own frames in the table of contents. Bars not made yet are null here and
    // are skipped by the loop.
    const std::pair<UXView*, GFRect> frames[] = {
        {_header.get(), c->headerFrame()},
        {_topLeftToolbar.get(), c->topLeftToolbarFrame()},
        {_topRightToolbar.get(), c->topRightToolbarFrame()},
        {_footer.get(), toc ? c->footerFrameTOC() : c->footerFrame()},
        {_bottomLeftToolbar.get(), toc ? c->bottomLeftToolbarFrameTOC() : c->bottomLeftToolbarFrame()},
        {_bottomRightToolbar.get(), toc ? c->bottomRightToolbarFrameTOC() : c->bottomRightToolbarFrame()},
    };
    for (const auto& [bar, frame] : frames)
        if (bar) bar->setFrame(frame);
    if (_scrubber && _footer) {
        // The scrubber lives in the footer.
        GFRect frame = c->scrubberFrame();
        // The configuration gives the scrubber's frame in the reader's coordinates, so the
        // footer's top is taken off: a scrubber at y 730 in a footer at y 700 is set at 30. This
        // has to follow the loop above, which gives the footer its new frame.
        frame.origin.y -= _footer->frame().origin.y;
        _scrubber->setFrame(frame);
    }
    // Kept for layoutScrubberCallout, which takes the width from here and asks only for the height
    // from the callout itself.
    _scrubberCalloutWidth = c->scrubberCalloutWidth();
    if (_titleLabel) _titleLabel->sizeToFit();
    if (_directorySwitcher) {
        // Insets go to the switcher before it is asked to set its frame, and a layout pass is
        // requested last, if its view is loaded.
        flSendIfAnswered(_directorySwitcher.get(), "setContentInsets:", {obBox(c->contentInsets())});
        flSendIfAnswered(_directorySwitcher.get(), "setFrameOnViewController:forTransition:",
                         {OBValue(_directorySwitcher.get()), OBValue(false)});
        if (auto* switcher = dynamic_cast<UXViewController*>(_directorySwitcher.get()); switcher && switcher->isViewLoaded())
            switcher->view()->setNeedsLayout();
    }
    // An upsell page takes insets of its own, so a spread with a chapter on one side and the
    // upsell on the other gets two different values.
    for (FLContentViewController* content : visibleContentControllers())
        content->setContentInsets(isUpsell(content) ? c->upsellContentInsets() : c->contentInsets());
    // Runs after the containers have their frames and the visible pages their insets, so the pages
    // are fitted to the new sizes and not the old ones.
    if (pages) pages->adjustContentControllerFrames();
    UXView::setAnimationsEnabled(animations);
}

// Refused only for a loaded view of compact width. Before the view loads the answer is true, so an
// early answer may change once the view is there.
bool FLFlowingBookViewController::allowsFullScreen() { return !(isViewLoaded() && vx_isCompactWidth(view())); }

// Zero at compact height, whatever the application reports, and zero when there is no application
// object. Before the view loads, the application's own frame decides.
double FLFlowingBookViewController::statusBarHeight() {
    if (isViewLoaded() && vx_isCompactHeight(view())) return 0;
    UXApplication* app = UXApplication::sharedApplication();
    return app ? app->statusBarFrame().size.height : 0;
}

// --- The scrubber and its callout -------------------------------------------------------------------

bool FLFlowingBookViewController::shouldHidePageJumpingControls() {
    // Progress 1 with no page number means that counting has ended without a page to show. Either
    // one alone keeps the scrubber: a missing page while counting goes on only leaves it disabled.
    if (_scrubber && _scrubber->pageNumber() == NotFound && _scrubber->progress() == 1) return true;
    return section() == 1;
}

// Copies the count, page, visibility and progress into the scrubber. The hidden state is worked
// out last, because shouldHidePageJumpingControls reads back the page number and progress written
// here.
void FLFlowingBookViewController::updateScrubber() {
    if (!_scrubber) return;
    const int64_t count = pageCount();
    _scrubber->setPageCount(count);
    const OBRange pages = currentPages();
    // Shows the last page in view: a spread at location 2 with length 2 gives 2 + 2 - 1 = 3. With
    // no current page the scrubber keeps the number it had.
    if (pages.location != OBNotFound && pages.length > 0) _scrubber->setPageNumber(int64_t(pages.location + pages.length - 1));
    _scrubber->setAlpha(controlsVisible() ? 1 : 0);
    const OBValue progress = flSendIfAnswered(paginationController(), "progress");
    // A pagination controller that gives no number leaves the earlier progress in place.
    if (progress.isNumber()) _scrubber->setProgress(progress.doubleValue());
    _scrubber->setEnabled(count != NotFound && count > 0);
    _scrubber->setHidden(shouldHidePageJumpingControls());
}

// Writes the chapter title and the page line for the thumb's position, without turning a page.
// Pages count from 1, so page 0 or an unknown page or count clears both labels.
void FLFlowingBookViewController::impl_scrubValueChanged(OBObject* sender) {
    auto* scrubber = dynamic_cast<FLScrubberControl*>(sender);
    if (!scrubber || !_scrubberCallout) return;
    const int64_t n = scrubber->pageNumber(), c = scrubber->pageCount();
    const bool known = n != NotFound && c != NotFound;
    std::string title = known && n >= 1 ? titleForChapterAtPageNumber(n) : std::string();
    std::string subtitle;
    std::vector<std::string> titles;
    const bool physical = showPhysicalPages();
    // One page may carry no printed name, one or several. Answers that are not strings are left
    // out, so the list may be empty.
    auto physicalTitles = [&](int64_t page) {
        std::vector<std::string> list;
        const OBValue found = flSendIfAnswered(paginationController(), "physicalPageTitlesForPageNumber:", {OBValue(page)});
        if (found.isArray())
            for (const OBValue& each : found.array())
                if (each.isString()) list.push_back(each.string());
        return list;
    };
    // A spread pairs an even page with the odd one after it, while page 1 stands alone. Page 3 of
    // 10 gives 3 - 1 = 2, hence 2 and 3. Page 10 of 10 has no partner and falls to the single-page
    // branch, but page 9 of 9 pairs with 8. The test on the count keeps the second number from
    // passing the end.
    if (known && n > 1 && flHasSpreadPages() && (n < c || (n == c && c % 2 != 0))) {
        const int64_t even = n - n % 2;
        if (physical) {
            titles = physicalTitles(even);
            for (std::string& each : physicalTitles(even + 1)) titles.push_back(std::move(each));
        } else {
            subtitle = formattedText(localizedString("Pages #s"), {number(even), number(even + 1)});
        }
    } else if (known && n >= 1) {
        if (physical) titles = physicalTitles(n);
        else subtitle = formattedText(localizedString("Page #"), {number(n)});
    }
    // Printed names replace the numbers, and only the first and last are shown: "iv" and "v" make
    // a range, "vi" twice makes a single page. When printed names are on but none is found, the
    // page line stays empty and does not fall back to the number.
    if (!titles.empty()) {
        const std::string& first = titles.front();
        const std::string& last = titles.back();
        subtitle = titles.size() > 1 && last != first ? formattedText(localizedString("Pages x-y"), {first, last})
                                                      : formattedText(localizedString("Page x"), {first});
    }
    // Both labels are set every time, empty text included, so nothing is left over from the
    // previous thumb position.
    _scrubberCallout->title()->setText(title);
    _scrubberCallout->subtitle()->setText(subtitle);
}

// Centres the callout above the footer, which must have its frame by now. The height is measured
// on each call, since the labels may have changed.
void FLFlowingBookViewController::layoutScrubberCallout() {
    if (!_scrubberCallout || !isViewLoaded() || !_footer) return;
    const GFFloat height = _scrubberCallout->sizeThatFits(GFSize{0, 0}).height;
    const GFFloat width = GFFloat(_scrubberCalloutWidth);
    const GFRect bounds = view()->bounds();
    const bool rtlScroll = configuration()->isScroll() && vx_isRTL();
    const bool tablet = traitCollection()->userInterfaceIdiom() == UXUserInterfaceIdiomPad;
    // The distance kept above the footer is wider in a scrolled right-to-left layout, on tablet
    // and phone alike.
    const GFFloat gap = tablet ? (rtlScroll ? 58 : 34) : (rtlScroll ? 45 : 24);
    // With a view 320 wide and a callout 200 wide, x is 60. With the footer at 436, a callout 40
    // high and the phone's gap of 24, y is 436 - 40 - 1 - 24 = 371.
    GFRect frame{{bounds.origin.x + std::round((bounds.size.width - width) * 0.5), _footer->frame().origin.y - height - 1 - gap},
                 {width, height}};
    _scrubberCallout->setFrame(GFRectIntegral(frame));
    _scrubberCallout->setNeedsLayout();
}

// Stops the pending hiding of the controls, which would otherwise take the scrubber away under the
// finger. The emptied frame lasts until scrubberTouch_forEvent lays the callout out again.
void FLFlowingBookViewController::scrubberTouchDown(OBObject*) {
    cancelPendingHidePageControls();
    if (_scrubberCallout) _scrubberCallout->setFrame(GFRectZero);
}

void FLFlowingBookViewController::scrubberTouch_forEvent(OBObject* sender, OBObject*) {
    auto* scrubber = dynamic_cast<FLScrubberControl*>(sender);
    if (!scrubber || !_scrubberCallout) return;
    // Tracking is written as the alpha it calls for, so a plain comparison tells whether anything
    // has to change.
    const double tracking = scrubber->isTracking() ? 1 : 0;
    if (tracking != _scrubberCallout->alpha()) {
        // The callout appears at once but leaves slowly: it waits 0.3 seconds after the finger
        // lifts, then fades for 0.2. The fade starts only from full alpha, so further events after
        // the release do not start it again.
        if (tracking == 1) {
            _scrubberCallout->setAlpha(1);
        } else if (_scrubberCallout->alpha() == 1) {
            // The animation holds its own reference, so the callout lives through the delay even
            // if the reader lets go of it.
            Ref<FLScrubberCalloutView> callout = _scrubberCallout;
            UXView::animateWithDuration_delay_options_animations_completion(
                kCalloutHideSeconds, kCalloutHideDelay, UXViewAnimationOptionBeginFromCurrentState,
                [callout] { callout->setAlpha(0); }, {});
        }
    }
    layoutScrubberCallout();
}

// The selector names here must match those in registerConfiguration letter for letter, since the
// events reach the methods by name.
void FLFlowingBookViewController::wireScrubber() {
    if (!_scrubber) return;
    _scrubber->addTarget_action_forControlEvents(this, OB_SEL("scrubValueChanged:"), UXControlEventValueChanged);
    _scrubber->addTarget_action_forControlEvents(this, OB_SEL("scrubberTouchDown:"), UXControlEventTouchDown);
    _scrubber->addTarget_action_forControlEvents(this, OB_SEL("scrubberTouch:forEvent:"), UXControlEventAllTouchEvents);
}

// --- Bookmarks ---------------------------------------------------------------------------------------

bool FLFlowingBookViewController::shouldBookmarkButtonsBeEnabled() {
    // One visible end-of-sample page is enough to disable the button, even beside a chapter in a
    // spread. With nothing visible the button stays enabled.
    for (FLContentViewController* content : visibleContentControllers())
        if (content->ordinal() == upsellOrdinal()) return false;
    return true;
}

void FLFlowingBookViewController::updatePageBookmarkButton() {
    if (!_bookmarkButton) return;
    const bool hidden = section() == 1 || !shouldAddBookmarkButton();
    _bookmarkButton->setHidden(hidden);
    _bookmarkButton->setEnabled(shouldBookmarkButtonsBeEnabled());
    if (hidden) {
        // The ribbon is cleared here because updateBookmarkButton, which otherwise sets its alpha,
        // is not called for a hidden button.
        if (_actionlessBookmarkButton) _actionlessBookmarkButton->setAlpha(0);
    } else {
        updateBookmarkButton(false);
    }
    // Holds in both branches: the ribbon only shows the state, and taps belong to the other
    // button.
    if (_actionlessBookmarkButton) _actionlessBookmarkButton->setEnabled(false);
}

void FLFlowingBookViewController::impl_updateBookmarkButton(bool animated) {
    if (!_bookmarkButton) return;
    const bool marked = isPageBookmarked();
    // A marked page shows the picture in its own colours; an unmarked one uses a template that
    // takes the button's tint.
    Ref<UXImage> image = readerImage(marked ? "fl_tb_icon_bookmark-P" : "fl_tb_icon_bookmark-N");
    if (image)
        image = image->imageWithRenderingMode(marked ? UXImageRenderingMode::AlwaysOriginal : UXImageRenderingMode::AlwaysTemplate);
    _bookmarkButton->setImage_forState(image, UXControlStateNormal);
    // The opposite action goes before the new one is added. If both stayed, one tap would add the
    // bookmark and remove it again.
    _bookmarkButton->removeTarget_action_forControlEvents(this, obSel(marked ? "bookmarkPage:" : "unbookmarkPage:"),
                                                         UXControlEventTouchUpInside);
    _bookmarkButton->addTarget_action_forControlEvents(this, obSel(marked ? "unbookmarkPage:" : "bookmarkPage:"),
                                                      UXControlEventTouchUpInside);
    if (!_actionlessBookmarkButton) return;
    const double alpha = marked ? 1 : 0;
    // Image and action above are refreshed on each call, but a ribbon already at the right alpha
    // is left alone, so a repeated call starts no second fade.
    if (_actionlessBookmarkButton->alpha() == alpha) return;
    if (!animated) return _actionlessBookmarkButton->setAlpha(alpha);
    Ref<FLToolbarButton> ribbon = _actionlessBookmarkButton;
    UXView::beginAnimations_context("bookmarkFade", nullptr);
    UXView::setAnimationDuration(kRibbonFadeSeconds);
    ribbon->setAlpha(alpha);
    UXView::commitAnimations();
}

// --- Highlights kept through a finger curl -----------------------------------------------------------

void FLFlowingBookViewController::stashHighlights() {
    _stashedPrimaryHighlights = _primaryContentController ? _primaryContentController->highlightViews() : std::vector<Ref<UXView>>{};
    _stashedSecondaryHighlights =
        _secondaryContentController ? _secondaryContentController->highlightViews() : std::vector<Ref<UXView>>{};
    _stashedHighlightOwners = {Weak<FLContentViewController>(_primaryContentController.get()),
                               Weak<FLContentViewController>(_secondaryContentController.get())};
}

void FLFlowingBookViewController::restoreStashedHighlights() {
    // A page's highlights go back only to the page they were kept from (a finished curl shows others).
    auto giveBack = [](const std::vector<Ref<UXView>>& views, FLContentViewController* shown, const Weak<FLContentViewController>& owner) {
        // An empty stash is not handed over, so it cannot wipe highlights the page has gained
        // since. An owner that is gone locks to null and never equals the page shown.
        if (!views.empty() && shown && owner.lock().get() == shown) shown->setHighlightViews(views);
    };
    giveBack(_stashedPrimaryHighlights, _primaryContentController.get(), _stashedHighlightOwners.first);
    giveBack(_stashedSecondaryHighlights, _secondaryContentController.get(), _stashedHighlightOwners.second);
    // Emptied whether or not the views were given back, so a second restore does nothing.
    _stashedPrimaryHighlights.clear();
    _stashedSecondaryHighlights.clear();
    _stashedHighlightOwners = {};
}

// For highlights that are to be dropped: it empties the stash without touching the pages.
void FLFlowingBookViewController::clearStashedHighlights() {
    _stashedPrimaryHighlights.clear();
    _stashedSecondaryHighlights.clear();
    _stashedHighlightOwners = {};
}

// --- Change fades ------------------------------------------------------------------------------------

Ref<UXView> FLFlowingBookViewController::themeSnapshotView() {
    UXView* source = configuration()->isScroll() || !_pageViewController ? view() : _pageViewController->view();
    return source ? source->snapshotViewAfterScreenUpdates(false) : nullptr;
}

// Picks one of two fades; the colour passed in is not used. When a snapshot already waits, a
// second call leaves it and its timer alone: changes at 0 and 0.6 seconds still fade once, at 1.0.
void FLFlowingBookViewController::addCrossFadeTransitionWithColor(OBObject*) {
    if (!isViewLoaded()) return;
    bool snapshot = false;
    // The layouts differ in strictness: when scrolled, one visible chapter is enough for a
    // snapshot, while in paged layout an upsell page on either side rules it out.
    if (configuration()->isScroll()) {
        for (FLContentViewController* content : visibleContentControllers())
            if (!isUpsell(content)) snapshot = true;
    } else {
        snapshot = !isUpsell(_primaryContentController.get()) && !isUpsell(_secondaryContentController.get());
    }
    // This path fades the view's own layer. It leaves no snapshot and no timer behind and posts
    // neither notification.
    if (!snapshot) {
        Ref<UXLayerTransition> fade = UXLayerTransition::animation();
        fade->setDuration(kCrossFadeSeconds);
        fade->setTimingFunction(UXMediaTimingFunction::functionWithName(UXMediaTimingFunctionEaseInEaseOut));
        view()->layer()->addAnimation_forKey(fade.get(), "crossfade");
        return;
    }
    // Off screen there is nothing to fade from.
    if (_themeChangeTransitionView || !view()->window()) return;
    Ref<UXView> shot = themeSnapshotView();
    if (!shot) return;
    _pendingOrientation = -1;
    shot->setFrame(view()->bounds());
    // Touches pass through to the pages underneath while the picture lies on top.
    shot->setUserInteractionEnabled(false);
    view()->addSubview(shot.get());
    _themeChangeTransitionView = shot;
    static const OBSel fade = obSel("_fadeFSView");
    // The cancel must name the same proxy, selector and empty argument as the delayed call below,
    // or an older call would survive and cut the one-second hold short.
    obCancelPreviousPerformRequests(performSelectorProxy(), fade, OBValue());
    performSelectorProxy()->performSelector_withObject_afterDelay(fade, OBValue(), kSnapshotHoldSeconds);
}

// Reached from the timer, after the hold. The queued style is applied at the end even when there
// is no snapshot.
void FLFlowingBookViewController::fadeFSView() {
    if (Ref<UXView> shot = _themeChangeTransitionView) {
        OBNotificationCenter::defaultCenter()->postNotificationName_object(kPagedToScrolledStart, this);
        const bool night = theme() && theme()->isNight();
        Weak<FLFlowingBookViewController> weak(this);
        // Read and reset in one step, so the arrow is hidden for a single fade and the next one
        // starts with the flag down.
        const bool hideArrow = std::exchange(_hidePopoverArrow, false);
        UXView::animateWithDuration_delay_options_animations_completion(
            kSnapshotFadeSeconds, 0, UXViewAnimationOptionBeginFromCurrentState,
            [weak, shot, night, hideArrow] {
                // Done before the reader is looked up, so the picture still fades if the reader
                // has gone.
                shot->setAlpha(0);
                Ref<FLFlowingBookViewController> self = weak.lock();
                if (!self) return;
                self->setOverlayWindowVisible_animated_adjustStatusBar(night, true, true);
                self->setNeedsStatusBarAppearanceUpdate();
                if (UXViewController* presented = hideArrow ? self->presentedViewController() : nullptr)
                    if (UXPopoverPresentationController* popover = presented->popoverPresentationController())
                        popover->setPermittedArrowDirections(UXPopoverArrowDirectionUnknown);
            },
            [weak, shot, night](bool finished) {
                if (!finished) return;
                // The closures hold the last references to the picture; taking it out of its
                // parent here ends its life on screen.
                shot->removeFromSuperview();
                Ref<FLFlowingBookViewController> self = weak.lock();
                if (!self) return;
                self->setOverlayWindowVisible_animated_adjustStatusBar(night, false, true);
                // Asked for only after the picture is gone, so a rotation does not happen
                // underneath it.
                UXViewController::attemptRotationToDeviceOrientation();
                OBNotificationCenter::defaultCenter()->postNotificationName_object(kPagedToScrolledEnd, self.get());
            });
        // Cleared as soon as the fade begins, so a change that arrives while the old picture is
        // fading can take a new one, the queued style applied below included.
        _themeChangeTransitionView = nullptr;
    }
    applyQueuedAppearanceStyle();
}

// Ends a waiting change at once, without animation or notifications. A style still queued is
// applied even if there is no snapshot, and with neither the call does nothing.
void FLFlowingBookViewController::endThemeChangeFade() {
    if (!_themeChangeTransitionView && !_queuedAppearanceStyle) return;
    static const OBSel fade = obSel("_fadeFSView");
    // Without this the delayed call could still arrive later, when this change has already been
    // settled.
    obCancelPreviousPerformRequests(performSelectorProxy(), fade, OBValue());
    if (Ref<UXView> shot = std::exchange(_themeChangeTransitionView, nullptr)) shot->removeFromSuperview();
    applyQueuedAppearanceStyle();
}

// The first page in order with a non-empty path decides; pages of other types are passed over, and
// the answer is empty when none has a track.
std::string FLFlowingBookViewController::impl_currentSoundtrack() {
    if (!_navigationController) return {};
    for (const OBValue& each : _navigationController->pageViewControllers())
        if (auto* content = dynamic_cast<FLContentViewController*>(each.object().get()))
            if (std::string track = content->pathForSoundtrack(); !track.empty()) return track;
    return {};
}

void FLFlowingBookViewController::registerConfiguration(OBRegistry& r) {
    using C = FLFlowingBookViewController;
    // The names are the contract and need not match the method: "_bookCanBeBookmarked" leads to
    // shouldAddBookmarkButton. The dispatched entries lead to the impl_ methods, while callers
    // such as updatePageBookmarkButton use the name without that prefix.
    r.extend<C>()
        .exposed("_updateConfiguration", &C::updateConfiguration)
        .exposed("_applyConfigurationIfNeeded", &C::applyConfigurationIfNeeded)
        .exposed("_applyConfiguration", &C::applyConfiguration)
        .exposed("allowsFullScreen", &C::allowsFullScreen)
        .exposed("statusBarHeight", &C::statusBarHeight)
        .exposed("toolbarHeight", &C::toolbarHeight)
        .exposed("vx_isRTL", &C::vx_isRTL)
        .exposed("_shouldHidePageJumpingControls", &C::shouldHidePageJumpingControls)
        .exposed("_updateScrubber", &C::updateScrubber)
        .dispatched("scrubValueChanged:", &C::impl_scrubValueChanged)
        .exposed("layoutScrubberCallout", &C::layoutScrubberCallout)
        .exposed("scrubberTouchDown:", &C::scrubberTouchDown)
        .exposed("scrubberTouch:forEvent:", &C::scrubberTouch_forEvent)
        .exposed("_shouldBookmarkButtonsBeEnabled", &C::shouldBookmarkButtonsBeEnabled)
        .exposed("_bookCanBeBookmarked", &C::shouldAddBookmarkButton)
        .exposed("_updatePageBookmarkButton", &C::updatePageBookmarkButton)
        .exposed("isPageBookmarked", &C::isPageBookmarked)
        .dispatched("updateBookmarkButton:", &C::impl_updateBookmarkButton)
        .exposed("stashHighlights", &C::stashHighlights)
        .exposed("restoreStashedHighlights", &C::restoreStashedHighlights)
        .exposed("_addCrossFadeTransitionWithColor:", &C::addCrossFadeTransitionWithColor)
        .exposed("_fadeFSView", &C::fadeFSView)
        .dispatched("currentSoundtrack", &C::impl_currentSoundtrack);
}
