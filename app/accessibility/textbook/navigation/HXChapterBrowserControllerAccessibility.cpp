// The chapter browser read by the screen reader: the dots name chapters ("chapter 2 of 3, Cells"), the
// thumbnail strip says which pages are in view and moves 40 % of its width at a time as the reader walks it,
// and a page change speaks the chapter and keeps the toolbar up (or down while intro media plays).
#include "app/accessibility/engine/OBNumberFormatter+RVAccessibility.h"
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "app/accessibility/engine/OBObject+RVAccessibility_Vyn.h"
#include "app/accessibility/textbook/HXAccessibility.h"
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "app/accessibility/textbook/navigation/HXAXChapterNumbers.h"
#include "app/accessibility/textbook/navigation/HXAXThumbnailStrip.h"
#include "app/textbook/bookview/chapterbrowser/HXPageThumbnailView.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBStringFormat.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The class the registration function builds at the end of this file. Calls to the implementation
// beneath this category start from it.
OBClass* category = nullptr;

// The addresses of these three variables are the keys of flags stored on the controller, so each
// flag needs its own variable although all hold 0. This one puts the chapter in front of the next
// strip status: _axDidInitiatePullThrough sets it and scrollStatus clears it.
const char kSpeakChapterWithThumbnails = 0;
// Set once the intro media is advanced past; the next didChangePage speaks the chapter and clears
// it.
const char kSpeakChapterOnPageChange = 0;
// Holds whether the intro media was inactive at the last refresh, which lets didChangePage notice
// the step from media to content.
const char kShowingContent = 0;

// Runs the browser's own implementation beneath this category, and does nothing where there is
// none, so a method can be wrapped without knowing that it exists.
template <class... A>
void own(OBObject* self, OBSel sel, A... args) {
    if (RVAccessibilitySuperResponds(category, sel)) RVAccessibilitySuper<void>(category, self, sel, args...);
}

// This and the two getters below look the view up by key on each call and keep nothing, so a
// replaced view is picked up. Callers check for null before using the result.
Ref<OBObject> pageControl(OBObject* self) {
    return hxaxCategoryForKey(self, "chapterPageControl", "HXChapterBrowserScrubbablePageControlAccessibility",
                              "HXChapterBrowserScrubbablePageControl");
}
Ref<OBObject> pagesScrollView(OBObject* self) {
    return hxaxCategoryForKey(self, "pagesScrollView", "HXUXScrollViewAccessibility", "UXScrollView");
}
Ref<OBObject> backgroundScrollView(OBObject* self) {
    return hxaxCategoryForKey(self, "backgroundScrollView", "HXUXScrollViewAccessibility", "UXScrollView");
}
bool introMediaActive(OBObject* self) { return rvaxBoolValueForKey(self, "introMediaControllerIsActive"); }
bool hasIntroPage(OBObject* self) { return rvaxBoolValueForKey(self, "hasIntroPage"); }

// Takes the chapter text from the dots' accessibility value, so page changes and scroll statuses
// speak the same words as the dots. Empty without a control.
std::string pageControlValue(OBObject* self) {
    Ref<OBObject> control = pageControl(self);
    return control ? UXAccessibility::value(control.get()) : std::string();
}

// For selectors the target may lack: a null target or one that does not respond is passed over
// silently, so setup and teardown go on with the rest.
void sendIfAnswered(OBObject* target, const char* selector, const OBArray& arguments = {}) {
    const OBSel sel = obSel(selector);
    if (target && obRespondsToSelector(target, sel)) obSendBoxed(target, sel, arguments);
}

// --- The chapters the dots name ------------------------------------------------------------------------------

Ref<OBObject> tileModel(OBObject* self, OBSel, uint64_t index) {
    // The tiles belong to the browser's delegate, so without a delegate that answers the selector
    // there is no tile. The index counts chapters alone; an intro page must already have been
    // taken off, as titleForPage does.
    Ref<OBObject> delegate = rvaxValueForKey(self, "delegate").object();
    static const OBSel tile = obSel("chapterBrowserController:tocTileModelAtIndex:");
    if (!delegate || !obRespondsToSelector(delegate.get(), tile)) return nullptr;
    return obSendBoxed(delegate.get(), tile, {OBValue(Ref<OBObject>(self)), OBValue(index)}).object();
}

std::string chapterTitle(OBObject* self, OBSel, uint64_t index) {
    Ref<OBObject> tile = tileModel(self, {}, index);
    return tile ? hxaxCastAsSpokenText(rvaxValueForKey(tile.get(), "frontTitleText")) : std::string();
}

// Reads the identifier from the tile's first portrait entry; later entries are not looked at. The
// result is declared outside the block, so it stays empty when the tile, the entries or the
// identifier cannot be had.
std::string sectionIdentifier(OBObject* self, OBSel, uint64_t index) {
    std::string identifier;
    __RVAccessibilityPerformSafeBlock([&] {
        Ref<OBObject> tile = tileModel(self, {}, index);
        const OBValue entries = tile ? hxaxCastAsArray(rvaxValueForKey(tile.get(), "portraitEntries")) : OBValue();
        // This return leaves the block, not the function. The empty identifier then counts as
        // number 0, and the title is spoken without a chapter number.
        if (!entries.isArray() || entries.array().empty()) return;
        const OBValue first = entries.array().front();
        if (first.isObject()) identifier = hxaxCastAsString(rvaxValueForKey(first.object().get(), "sectionIdentifier"));
    });
    return identifier;
}

uint64_t chapterCount(OBObject* self) {
    Ref<OBObject> delegate = rvaxValueForKey(self, "delegate").object();
    static const OBSel count = obSel("chapterCountForChapterBrowserController:");
    if (!delegate || !obRespondsToSelector(delegate.get(), count)) return 0;
    const OBValue answer = obSendBoxed(delegate.get(), count, {OBValue(Ref<OBObject>(self))});
    // The sign is checked before the cast, because -1 as an unsigned value would become a huge
    // count for regularChapters to walk.
    return answer.isNumber() && answer.longLongValue() > 0 ? uint64_t(answer.longLongValue()) : 0;
}

uint64_t regularChapters(OBObject* self, OBSel) {
    // Each chapter the walk asks for costs a trip to the delegate for its tile, and the result is
    // not cached, so every call starts afresh.
    return hxaxRegularChapterCount(chapterCount(self), [self](uint64_t i) { return hxaxSectionNumber(sectionIdentifier(self, {}, i)); });
}

// The index and count are those of the dots, where an intro page takes the first place. The answer
// joins the chapter's number and its title; an index outside the count gives an empty value.
OBValue titleForPage(OBObject* self, OBSel, uint64_t index, uint64_t count) {
    if (hasIntroPage(self)) {
        if (index == 0) return OBValue(HXAccessibilityLocalizedString("introduction.media"));
        // Turns dots into chapters: with an intro page and 4 dots, dot 2 is chapter index 1 of 3.
        // OBNotFound is left as it is, so that the check below still recognises it.
        if (index != OBNotFound) --index;
        if (count != OBNotFound && count > 0) --count;
    }
    if (index == OBNotFound || count == OBNotFound || index >= count) return {};
    std::string chapter;
    const int64_t n = hxaxSectionNumber(sectionIdentifier(self, {}, index));
    // For chapters numbered 1, 2, 3, A, 7 the regular count is 3. The second is spoken as 2 of 3,
    // the last as 7 without a total since 7 > 3, and A has number 0 and gets its title alone.
    if (n >= 1) {
        const uint64_t r = regularChapters(self, {});
        const std::string number = RVAccessibilityLocalizedUnsignedInteger(uint64_t(n));
        chapter = uint64_t(n) > r ? obStringWithFormat(HXAccessibilityLocalizedString("chapter.number"), number)
                                  : obStringWithFormat(HXAccessibilityLocalizedString("chapter.number.of.number"), number,
                                                       RVAccessibilityLocalizedUnsignedInteger(r));
    }
    return OBValue(__RVAccessibilityStringForVariables(true, {OBValue(chapter), OBValue(chapterTitle(self, {}, index)),
                                                              OBValue(__RVAccessibilityStringForVariablesSentinel)}));
}

// --- The thumbnail strip ---------------------------------------------------------------------------------------

struct StripView {
    // views and thumbs run in parallel: index i is the same thumbnail in both, so a position found
    // in one can be used in the other. The pointers own nothing, so the struct is meant for use at
    // once, while the scroll view still holds its subviews.
    UXScrollView* scroll = nullptr;
    std::vector<HXPageThumbnailView*> views;
    std::vector<HXAXStripThumbnail> thumbs;
};

StripView strip(UXScrollView* scroll, OBObject* focused) {
    StripView s{scroll, {}, {}};
    for (const Ref<UXView>& v : scroll->subviews()) {
        auto* thumb = dynamic_cast<HXPageThumbnailView*>(v.get());
        // Hidden thumbnails and other subviews are left out of both lists before anything is
        // pushed, which keeps their indexes in step.
        if (!thumb || thumb->isHidden()) continue;
        const GFRect f = thumb->frame();
        s.views.push_back(thumb);
        s.thumbs.push_back({thumb->chapterIndex(), thumb->pageIndex(), GFRectGetMinX(f), GFRectGetMaxX(f), thumb == focused});
    }
    return s;
}

std::string localizedPageNumber(OBObject* thumbnail) {
    // A thumbnail that does not answer gives an empty string, and thumbnailsStatus then says
    // nothing instead of half a range.
    static const OBSel number = obSel("hxaxLocalizedPageNumber");
    return obRespondsToSelector(thumbnail, number) ? obSend<std::string>(thumbnail, number) : std::string();
}

bool isScrollView(OBObject* self, const char* key, OBObject* scroll) {
    // Compares object identity. The null check matters: without it a null scroll view would match
    // a property that is not set.
    return scroll && rvaxValueForKey(self, key).object().get() == scroll;
}

std::string thumbnailsStatus(UXScrollView* scroll) {
    // The area in view follows the horizontal offset; its top is fixed at 0, so a vertical offset
    // plays no part.
    const GFRect visible{{scroll->contentOffset().x, 0}, scroll->frame().size};
    std::vector<Ref<OBObject>> shown;
    for (const Ref<UXView>& v : scroll->subviews())
        if (dynamic_cast<HXPageThumbnailView*>(v.get()) && !v->isHidden() && GFRectIntersectsRect(v->frame(), visible)) shown.emplace_back(v.get());
    // A range needs two ends, so a single thumbnail in view gives no status.
    if (shown.size() < 2) return {};
    // Subviews come in no promised reading order, so the thumbnails are sorted by their place on
    // screen before the first and last are taken as the ends of the range.
    std::stable_sort(shown.begin(), shown.end(), [](const Ref<OBObject>& a, const Ref<OBObject>& b) {
        return obSend<int64_t>(a.get(), obSel("accessibilityCompareGeometry:"), b.get()) < 0;
    });
    const std::string first = localizedPageNumber(shown.front().get()), last = localizedPageNumber(shown.back().get());
    if (first.empty() || last.empty()) return {};
    return obStringWithFormat(HXAccessibilityLocalizedString("thumbnails.number.to.number"), first, last);
}

// The strip answers with its page range, the background pager with the chapter, and other scroll
// views with an empty value.
OBValue scrollStatus(OBObject* self, OBSel, OBObject* scrollView) {
    if (isScrollView(self, "pagesScrollView", scrollView)) {
        auto* scroll = dynamic_cast<UXScrollView*>(scrollView);
        std::string status = scroll ? thumbnailsStatus(scroll) : std::string();
        // The flag is cleared as it is used, so one pull-through adds the chapter to one status;
        // later ones give the page range alone.
        if (__RVAccessibilityGetAssociatedBool(self, &kSpeakChapterWithThumbnails)) {
            __RVAccessibilitySetAssociatedBool(self, &kSpeakChapterWithThumbnails, false);
            status = __RVAccessibilityStringForVariables(true, {OBValue(pageControlValue(self)), OBValue(status),
                                                                OBValue(__RVAccessibilityStringForVariablesSentinel)});
        }
        return status.empty() ? OBValue() : OBValue(std::move(status));
    }
    if (isScrollView(self, "backgroundScrollView", scrollView)) return OBValue(pageControlValue(self));
    return {};
}

// The index of the last chapter, to compare with the thumbnails' chapter indexes. Four dots with
// an intro page are 3 chapters, so the answer is 2; without dots or without chapters it is 0.
uint64_t lastChapter(OBObject* self) {
    Ref<OBObject> control = pageControl(self);
    uint64_t pages = control ? rvaxUnsignedIntegerValueForKey(control.get(), "numberOfPages") : 0;
    if (pages > 0 && hasIntroPage(self)) --pages;
    return pages > 0 ? pages - 1 : 0;
}

// Has to run before the focus moves: the direction comes from the thumbnail still focused, next to
// the one about to be. Other scroll views and elements that are not thumbnails are ignored.
void scrollElementToVisible(OBObject* self, OBSel, OBObject* scrollView, OBObject* element) {
    auto* scroll = dynamic_cast<UXScrollView*>(scrollView);
    if (!scroll || !isScrollView(self, "pagesScrollView", scrollView) || !dynamic_cast<HXPageThumbnailView*>(element)) return;
    RVAccessibility* controller = RVAccessibility::sharedInstance();
    Ref<OBObject> focused = controller->currentlyFocusedElement();
    // When the element already has the focus, its neighbour no longer does and the direction
    // cannot be told, so validation builds a report of the wrong order.
    if (focused.get() == element && RVAccessibilityShouldPerformValidationChecks())
        RVAccessibilityReportAfterLaunch(
            "%@ was supposed to receive the accessibilityScrollToVisible message before becoming the focused element.",
            obClassNameOf(element));
    StripView s = strip(scroll, focused.get());
    const auto at = std::find(s.views.begin(), s.views.end(), element);
    // A hidden thumbnail, or one outside this strip, is not in the list and moves nothing.
    if (at == s.views.end()) return;
    const HXAXStrip geometry{scroll->contentOffset().x, scroll->frame().size.width, scroll->contentSize().width, lastChapter(self)};
    // The position in views serves as the index into thumbs. Without a value the strip stays put;
    // with one, x alone changes and y is kept.
    if (std::optional<double> x = hxaxStripOffsetBeforeFocusing(s.thumbs, size_t(at - s.views.begin()), geometry))
        scroll->setContentOffset_animated({*x, scroll->contentOffset().y}, false);
}

// --- Toolbar, focus and flags ----------------------------------------------------------------------------------

void refreshShowingContent(OBObject* self, OBSel) { __RVAccessibilitySetAssociatedBool(self, &kShowingContent, !introMediaActive(self)); }

// The flag is refreshed after the browser's own method, because that method may change whether the
// intro media is active and the flag must hold the state it leaves behind.
template <class... A>
void ownThenRefresh(OBObject* self, OBSel sel, A... args) {
    own(self, sel, args...);
    refreshShowingContent(self, {});
}

void toolbarStep(OBObject* self, bool hide) { obSend<void>(self, obSel(hide ? "_axHideToolbar" : "_axShowToolbar")); }

// A neighbouring chapter may be absent at either end of the book, so each lookup goes on only if
// the one before it found something.
void invalidateChapterCanvases(OBObject* self) {
    for (const char* key : {"previousChapterViewController", "chapterViewController", "nextChapterViewController"}) {
        Ref<OBObject> chapter = rvaxValueForKey(self, key).object();
        Ref<OBObject> canvasController = chapter ? rvaxValueForKey(chapter.get(), "interactiveCanvasController").object() : nullptr;
        Ref<OBObject> canvas = canvasController ? rvaxValueForKey(canvasController.get(), "canvasView").object() : nullptr;
        if (canvas) rvaxInvalidateChildrenEventually(canvas.get());
    }
}

// Shared end of both ways to change page, the dots and background scrolling. fromPageControl tells
// them apart, since a change made with the dots must not pull the focus away from them.
void didChangePage(OBObject* self, OBSel, bool fromPageControl) {
    const bool intro = hasIntroPage(self), active = introMediaActive(self);
    // Speaks the chapter for a change that followed the intro media and clears the flag, so the
    // next ordinary change is not announced here.
    if (__RVAccessibilityGetAssociatedBool(self, &kSpeakChapterOnPageChange)) {
        UXAccessibility::postNotification(UXAccessibilityPageScrolledNotification, OBValue(pageControlValue(self)));
        __RVAccessibilitySetAssociatedBool(self, &kSpeakChapterOnPageChange, false);
    }
    if (UXAccessibilityStatus::isScreenReaderRunning()) {
        // Hides the toolbar while there is an intro page with active media and shows it in every
        // other case. The layout notice comes after, once the toolbar has been told.
        toolbarStep(self, intro && active);
        RVAccessibilityPostLayoutChangedNotification();
    }
    if (intro) {
        // The old flag must be read before it is overwritten below; otherwise the step from media
        // to content could not be seen.
        const bool wasShowing = __RVAccessibilityGetAssociatedBool(self, &kShowingContent);
        // After scrolling from the media into the content, active and wasShowing are both false
        // and the focus goes to the close button. On the next scroll wasShowing is true, so the
        // focus is left alone.
        if (!active && !wasShowing && !fromPageControl) {
            Ref<OBObject> delegate = rvaxValueForKey(self, "delegate").object();
            Ref<OBObject> close = delegate ? rvaxValueForKey(delegate.get(), "closeButton").object() : nullptr;
            if (close) UXAccessibility::postNotification(UXAccessibilityMoveToElementNotification, OBValue(close));
        }
        __RVAccessibilitySetAssociatedBool(self, &kShowingContent, !active);
    }
    // From here on the steps run whether or not the screen reader is on, and with or without an
    // intro page.
    invalidateChapterCanvases(self);
    // The strip is rebuilt for the new chapter where the browser offers it by name.
    static const OBSel reset = obSel("p_resetPagesScrollViewAndCapThumbCount:firstVisibleRelativePage:resetContentOffset:");
    if (obRespondsToSelector(self, reset))
        __RVAccessibilityPerformSafeBlock([self] { obSendBoxed(self, reset, {OBValue(false), OBValue(uint64_t(0)), OBValue(true)}); });
}

// The strip and the pager: this controller is their scrolling delegate; the strip is a touch container of
// thumbnails that ignores the dots beside it and speaks after a short delay.
void adoptScrollViews(OBObject* self) {
    Ref<OBObject> pages = pagesScrollView(self), background = backgroundScrollView(self);
    if (pages) {
        // The new trait is added to those the strip already has, so none of them is lost.
        obSend<void>(pages.get(), obSel("setAccessibilityTraits:"), UXAccessibility::traits(pages.get()) | RVAccessibilityTraitTouchContainer);
        obSend<void>(pages.get(), obSel("setAccessibilityLabel:"), HXAccessibilityLocalizedString("page.thumbnails"));
        __RVAccessibilityPerformSafeBlock([&] {
            sendIfAnswered(pages.get(), "rvaxSetShouldIgnoreSiblingPageControl:", {OBValue(true)});
            sendIfAnswered(pages.get(), "hxaxSetScrollingDelegate:", {OBValue(Ref<OBObject>(self))});
            sendIfAnswered(pages.get(), "rvaxSetScrollAnnouncementDelay:", {OBValue(0.2)});
        });
    }
    // Each scroll view is set up on its own, so a missing strip does not keep the pager from
    // getting its delegate.
    if (background)
        __RVAccessibilityPerformSafeBlock([&] {
            sendIfAnswered(background.get(), "rvaxSetUseContentInset:", {OBValue(true)});
            sendIfAnswered(background.get(), "hxaxSetScrollingDelegate:", {OBValue(Ref<OBObject>(self))});
        });
}

void viewDidLoad(OBObject* self, OBSel sel) {
    // The browser's own loading goes first, so that the dots and scroll views it makes can be
    // found by the lookups that follow.
    own(self, sel);
    if (Ref<OBObject> control = pageControl(self)) {
        obSend<void>(control.get(), obSel("setIsAccessibilityElement:"), true);
        // The dots and both scroll views are handed this controller as their delegate;
        // clearWeakReferences takes it back from the same three.
        sendIfAnswered(control.get(), "hxaxSetDelegate:", {OBValue(Ref<OBObject>(self))});
    }
    adoptScrollViews(self);
}

// The browser takes the new index first, so the page change that follows describes the chapter
// arrived at.
void takeChapterIndexFrom(OBObject* self, OBSel sel, OBObject* control) {
    own(self, sel, control);
    didChangePage(self, {}, true);
}

void introAdvanced(OBObject* self, OBSel sel, UXViewController* media) {
    ownThenRefresh(self, sel, media);
    // Nothing is spoken here; the flag leaves the announcement to the next didChangePage.
    __RVAccessibilitySetAssociatedBool(self, &kSpeakChapterOnPageChange, true);
}

void setIntroMedia(OBObject* self, OBSel sel, UXViewController* media, bool show) {
    own(self, sel, media, show);
    // Showing the media hides the toolbar right away, without waiting for a page change. With show
    // false the toolbar is left to didChangePage.
    if (show) toolbarStep(self, true);
    refreshShowingContent(self, {});
}

// Undoes the delegate links made in viewDidLoad by sending null to each view. The views are read
// straight from their keys, and those that are missing are skipped.
void clearWeakReferences(OBObject* self, OBSel) {
    if (Ref<OBObject> control = rvaxValueForKey(self, "chapterPageControl").object())
        sendIfAnswered(control.get(), "hxaxSetDelegate:", {OBValue(Ref<OBObject>())});
    for (const char* key : {"pagesScrollView", "backgroundScrollView"})
        if (Ref<OBObject> scroll = rvaxValueForKey(self, key).object())
            sendIfAnswered(scroll.get(), "hxaxSetScrollingDelegate:", {OBValue(Ref<OBObject>())});
}

}  // namespace

OB_REGISTERS_FN(obRegisterHXChapterBrowserControllerAccessibility);

void obRegisterHXChapterBrowserControllerAccessibility(OBRegistry&) {
    // Selectors the browser already has, such as viewDidLoad, are wrapped and pass through to its
    // own method; the hxax and _ax ones answer the accessibility side. The functions are bound by
    // address, so their parameters must match the selector's arguments.
    RVAccessibilitySafeCategoryDefinition d("HXChapterBrowserControllerAccessibility", "HXChapterBrowserController");
    d.adopts("HXUXScrollViewAccessibilityDelegate")
        .adopts("HXChapterBrowserScrubbablePageControlAccessibilityDelegate")
        .method("hxaxDelegate", +[](OBObject* self, OBSel) { return rvaxValueForKey(self, "delegate").object(); })
        .method("hxaxFollowLink:", +[](OBObject* self, OBSel, OBObject* link) {
            __RVAccessibilityPerformSafeBlock([&] { obSendBoxed(self, obSel("followLink:"), {OBValue(Ref<OBObject>(link))}); });
        })
        .method("_hxaxChapterPageControl", +[](OBObject* self, OBSel) { return pageControl(self); })
        .method("_hxaxPagesScrollView", +[](OBObject* self, OBSel) { return pagesScrollView(self); })
        .method("_hxaxBackgroundScrollView", +[](OBObject* self, OBSel) { return backgroundScrollView(self); })
        .method("viewDidLoad", &viewDidLoad)
        .method("viewDidAppear:", +[](OBObject* self, OBSel sel, bool animated) {
            // The browser's own viewDidAppear: is handed over as a block, so its effects on the
            // media controller's state happen under the control of the receiving method. The block
            // copies self, sel and animated and so does not depend on this call's locals.
            obSend<void>(self, obSel("_axPerformBlockAffectingMediaControllerState:"), std::function<void()>([self, sel, animated] {
                             if (RVAccessibilitySuperResponds(category, sel)) RVAccessibilitySuper<void>(category, self, sel, animated);
                         }));
        })
        .method("viewWillAppear:", &ownThenRefresh<bool>)
        .method("willTransitionFromChapterIndex:", &ownThenRefresh<uint64_t>)
        .method("relinquishIntroMediaViewController", &ownThenRefresh<>)
        .method("setIntroMediaViewController:showIt:", &setIntroMedia)
        .method("introMediaControllerShouldAdvancePast:", &introAdvanced)
        .method("takeChapterIndexFrom:", &takeChapterIndexFrom)
        .method("p_backgroundScrollingDidEnd", +[](OBObject* self, OBSel sel) {
            // The browser settles on its new chapter before the change is handled. Passing false
            // marks it as a scroll, which allows the focus to move to the close button.
            own(self, sel);
            didChangePage(self, {}, false);
        })
        .method("_axClearWeakReferencesToSelf", &clearWeakReferences)
        .method("_axRefreshShowingContentFlag", &refreshShowingContent)
        .method("_axDidInitiatePullThrough",
                +[](OBObject* self, OBSel) { __RVAccessibilitySetAssociatedBool(self, &kSpeakChapterWithThumbnails, true); })
        .method("_axTileModelOfChapterAtIndex:", &tileModel)
        .method("_axTitleOfChapterAtIndex:", &chapterTitle)
        .method("_axSectionIdentifierOfChapterAtIndex:", &sectionIdentifier)
        .method("_axNumberOfRegularChapters", &regularChapters)
        .method("hxaxTitleForPageIndex:numberOfPages:", &titleForPage)
        .method("hxaxScrollStatusStringForScrollView:", &scrollStatus)
        .method("hxaxScrollView:scrollElementToVisible:", &scrollElementToVisible)
        .method("_axDidChangePageUsingChapterPageControl:", &didChangePage);
    // own and the viewDidAppear: block both look beneath this class, so it has to be stored before
    // any method registered above runs.
    category = d.categoryClass();
}
