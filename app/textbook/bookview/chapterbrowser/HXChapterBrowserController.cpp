/*
 * Shows a book's chapters as pages of a horizontal pager, with a strip of page thumbnails in a
 * band at the bottom and a scrubbing page control under it. Three reusable chapter views, the
 * slots for previous, current and next, ride in one container that is moved along the pager so
 * that the middle slot lies under the current chapter. Scroll callbacks and the scrubber both end
 * in p_changeChapterIndex, which rotates or refills the slots and moves the container. An optional
 * intro page lives at negative pager offsets, one chapter width to the left of chapter 0. The code
 * sets scroll offsets itself in many places, so shared flags tell the scroll callbacks to ignore
 * those moves. The outlets have to be filled while the view loads; without them the controller
 * does little more than remember its chapter index.
 */
#include "HXChapterBrowserController.h"

#include "HXChapterBrowserControllerMessages.h"
#include "HXChapterBrowserScrubbablePageControl.h"
#include "HXChapterViewController.h"
#include "HXPageThumbnailView.h"
#include "HXPageThumbnailViewInTransition.h"

#include "app/textbook/navigation/HXTOCView.h"
#include "app/mediacore/themes/VXThemeTambleClassic.h"
#include "app/textbook/bookview/HXToolbar.h"
#include "app/textbook/documentview/HXScrollView.h"
#include "app/textbook/documentview/HXScrollViewWithPassthrough.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelLink.h"
#include "app/textbook/model/HXTOCTileModel.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/frameworks/rvreading/canvas/RVDBitmapImageProvider.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXNib.h"
#include "platform/ui/UXPanGestureRecognizer.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTapGestureRecognizer.h"
#include "platform/ui/UXTransaction.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXChapterBrowserController);

using namespace hxchapterbrowser;

namespace {

// One name for both ends: obRegister ties the builder to it, and the initialiser passes it
// whatever name its caller gave.
constexpr const char* kNibName = "HXChapterBrowserController";

// The resource views; the rest is made in code.
UXNibContents buildInterface(OBObject* owner, const OBDictionary&) {
    // The main screen's size is only a starting point. The band and the strip begin as empty
    // rectangles and get their real frames in viewDidLoad, and later sizes arrive through
    // p_adjustToSize.
    const GFRect screen = UXScreen::mainScreen()->bounds();
    Ref<UXView> view = HXTOCView::make(screen);
    Ref<UXView> wrapper = UXView::make(view->bounds());
    Ref<HXScrollView> pager = HXScrollView::make(view->bounds());
    Ref<UXView> backgrounds = UXView::make(view->bounds());
    Ref<UXView> backdrop = UXView::make(view->bounds());
    Ref<RVWPassThroughView> band = RVWPassThroughView::make(GFRectZero);
    Ref<HXScrollViewWithPassthrough> strip = HXScrollViewWithPassthrough::make(GFRectZero);
    wrapper->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    pager->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    // Paging stops at multiples of the pager's own width, so the pager must stay exactly
    // mChapterWidth wide for a stop to fall on a chapter.
    pager->setPagingEnabled(true);
    pager->setShowsHorizontalScrollIndicator(false);
    pager->setShowsVerticalScrollIndicator(false);
    pager->setDirectionalLockEnabled(true);
    strip->setShowsHorizontalScrollIndicator(false);
    strip->setShowsVerticalScrollIndicator(false);
    strip->setAlwaysBounceHorizontal(true);
    // Stacking: the backdrop behind the pages, the pager filling the view, the band and the dots above it.
    pager->addSubview(backdrop.get());
    // The slot views go into this container and not into the pager, so that one change of frame
    // shifts all three together.
    pager->addSubview(backgrounds.get());
    wrapper->addSubview(pager.get());
    band->addSubview(strip.get());
    wrapper->addSubview(band.get());
    view->addSubview(wrapper.get());
    // An owner of another class still gets the view tree, but nothing is wired to it.
    if (auto* browser = dynamic_cast<HXChapterBrowserController*>(owner))
        HXChapterBrowserControllerOutlets::set(browser, wrapper, pager, backgrounds, band, strip, backdrop);
    // The root view alone leaves through the outlet table; the inner views have already been put
    // straight into the controller's fields.
    UXNibContents contents;
    contents.topObjects = {view};
    contents.outlets = {{"view", view}};
    return contents;
}

}  // namespace

// --- Making ------------------------------------------------------------------------------------------------

Ref<HXChapterBrowserController> HXChapterBrowserController::makeWithBookPropertiesDelegate_delegate(OBObject* properties,
                                                                                                 OBObject* delegate) {
    // Building and initialising are two steps, so the object already exists when its initialiser
    // hands it on to the parent class.
    Ref<HXChapterBrowserController> c = makeController<HXChapterBrowserController>();
    c->initWithNibName_bundle_bookPropertiesDelegate_delegate(kNibName, nullptr, properties, delegate);
    return c;
}

// The nib name argument is left unnamed and unused: this controller loads its own interface in any
// case.
void HXChapterBrowserController::impl_initWithNibName_bundle_bookPropertiesDelegate_delegate(const std::string&, OBBundle* bundle,
                                                                                             OBObject* properties,
                                                                                             OBObject* delegate) {
    initWithNibName_bundle(kNibName, bundle);
    // The qualified call runs the parent's body directly. An unqualified call would find this same
    // method and recurse without end.
    HXTOCViewController::impl_initWithNibName_bundle_bookPropertiesDelegate_delegate(kNibName, bundle, properties, delegate);
    p_configureThumbsAndUpdateLayout(false);
}

HXChapterBrowserController::HXChapterBrowserController() = default;

HXChapterBrowserController::~HXChapterBrowserController() {
    // The controller made itself the delegate of this registration in viewDidLoad, so it withdraws
    // it before its fields go.
    if (_previewingContext) unregisterForPreviewingWithContext(dynamic_cast<UXPreviewingContext*>(_previewingContext.get()));
    _previewingContext = nullptr;
    releaseOutlets();
}

// Order matters here. The scroll view delegates go first, so that taking the content apart can't
// call back into a half-emptied controller; the thumbnails, the intro and the slots are then
// released while the views that contain them still exist.
void HXChapterBrowserController::releaseOutlets() {
    if (mBackgroundScrollView) mBackgroundScrollView->setDelegate(nullptr);
    if (mPagesScrollView) mPagesScrollView->setDelegate(nullptr);
    flushThumbnails();
    setIntroMediaViewController(nullptr);
    for (size_t slot = 0; slot < 3; ++slot) p_tearDownSlot(slot);
    // Marks the intro as gone, so that the next viewDidAppear asks the delegate for it again.
    mDidPurgeIntroMediaController = true;
    mWrapperView = nullptr;
    mBackgroundScrollView = nullptr;
    mIntroMediaContainerView = nullptr;
    mBackgroundsView = nullptr;
    mPagesScrollView = nullptr;
    mChapterPageControl = nullptr;
    mChapterPageControlWrapper = nullptr;
    mBottomWrapperView = nullptr;
    mContentNodesAskedToLoad.clear();
    mThumbnailDockGR = nullptr;
    _pageAreaBackgroundColor = nullptr;
    _thumbnailViewsInTransition.clear();
    _showToolbarRecognizer = nullptr;
    _thumbnailsHiddenForPinch.clear();
}

// Fills exactly the six fields that hasViews tests. A caller therefore turns the browser from its
// viewless mode into its full one with a single call, and must pass all six.
void HXChapterBrowserControllerOutlets::set(HXChapterBrowserController* c, Ref<UXView> wrapper, Ref<HXScrollView> pager,
                                            Ref<UXView> backgrounds, Ref<RVWPassThroughView> band,
                                            Ref<HXScrollViewWithPassthrough> strip, Ref<UXView> backdrop) {
    c->mWrapperView = std::move(wrapper);
    c->mBackgroundScrollView = std::move(pager);
    c->mBackgroundsView = std::move(backgrounds);
    c->mBottomWrapperView = std::move(band);
    c->mPagesScrollView = std::move(strip);
    c->mPageAreaBackground = std::move(backdrop);
}

// --- The data source and the delegate ------------------------------------------------------------------------

// Asked once per data source and again on each appearance: the count is wanted on every layout pass, and
// an empty table of contents reports each time it is asked.
uint64_t HXChapterBrowserController::chapterCount() const {
    // The cached count is tied to the identity of the data source through a weak reference. A new
    // source, or one that has died, fails the comparison and causes a fresh question; with no
    // source at all the question is put each time, so an old number isn't reused. The cache fields
    // change inside a const method.
    OBObject* source = dataSource();
    if (!source || mCountedSource.lock().get() != source) {
        const int64_t n = hxAskByName<int64_t>(source, "toc:numberOfTilesInDivision:", int64_t(0),
                                       static_cast<OBObject*>(const_cast<HXChapterBrowserController*>(this)), int64_t(0));
        // A negative answer becomes 0. Cast straight to unsigned, -1 would turn into an enormous
        // count and every index test against it would pass.
        mChapterCount = n > 0 ? uint64_t(n) : 0;
        mCountedSource = Weak<OBObject>(source);
    }
    return mChapterCount;
}

HXTOCTileModel* HXChapterBrowserController::tileForChapter(uint64_t chapter) const {
    // Indexes come from 0 to count - 1; with 12 chapters, 11 gets a tile and 12 gets null.
    // p_setupChapterView hands such a null on to showChapter.
    if (chapter == OBNotFound || chapter >= chapterCount()) return nullptr;
    // The data source keeps its tiles; the regions hold them unretained.
    return hxAskByName<Ref<HXTOCTileModel>>(dataSource(), "toc:tileModelForChapterIndex:", Ref<HXTOCTileModel>(),
                                    static_cast<OBObject*>(const_cast<HXChapterBrowserController*>(this)), chapter)
        .get();
}

HXTOCViewControllerDelegate* HXChapterBrowserController::tocDelegate() const {
    // Gives null when the delegate does not implement the typed interface, so callers test the
    // result. Other questions to the same delegate go by selector name and need no such cast.
    return dynamic_cast<HXTOCViewControllerDelegate*>(delegate());
}

bool HXChapterBrowserController::delegateSays(const char* selector) {
    // The false in the middle is the fallback answer, so a yes has to come from the delegate
    // itself.
    return hxAskByName<bool>(delegate(), selector, false, static_cast<OBObject*>(this));
}

bool HXChapterBrowserController::bookIsLandscape() const {
    return hxAskByName<bool>(bookPropertiesDelegate(), "bookIsPaginatedForLandscape", false);
}

void HXChapterBrowserController::setPageAreaBackgroundColor(UXColor* color) {
    // The colour is stored even when the backdrop does not exist yet; viewDidLoad applies the
    // stored one.
    _pageAreaBackgroundColor = Ref<UXColor>(color);
    if (mPageAreaBackground) mPageAreaBackground->setBackgroundColor(_pageAreaBackgroundColor);
}

std::vector<Ref<OBObject>> HXChapterBrowserController::contentNodesAskedToLoad() const { return mContentNodesAskedToLoad; }

// A subclass may make its own view without the interface's; the browser then keeps only its chapter.
bool HXChapterBrowserController::hasViews() const {
    // The page control, its wrapper and the intro container are not tested, because viewDidLoad
    // creates them only after this test has passed. Code that may run earlier checks those fields
    // for itself.
    return mWrapperView && mBackgroundScrollView && mBackgroundsView && mBottomWrapperView && mPagesScrollView && mPageAreaBackground;
}

UXView* HXChapterBrowserController::impl_viewToShroud() { return mBackgroundScrollView.get(); }
UXView* HXChapterBrowserController::transitionContentView() { return mBackgroundScrollView.get(); }

// --- View set-up -------------------------------------------------------------------------------------------

void HXChapterBrowserController::impl_loadView() {
    obSendSuper<void>(this, obClassOf<HXTOCViewController>(), OB_SEL("loadView"));
}

void HXChapterBrowserController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<HXTOCViewController>(), OB_SEL("viewDidLoad"));
    if (!hasViews()) return;
    // The controller is also this recogniser's delegate, which lets gestureRecognizerShouldBegin
    // turn down taps that land on the page control.
    _showToolbarRecognizer = UXGestureRecognizer::makeWithTarget_action<UXTapGestureRecognizer>(this, obSel("tapToShowToolbarGesture:"));
    _showToolbarRecognizer->setCancelsTouchesInView(true);
    _showToolbarRecognizer->setDelegate(this);
    view()->addGestureRecognizer(_showToolbarRecognizer.get());

    const GFSize screen = UXScreen::mainScreen()->bounds().size;
    view()->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    // Size and position are set through bounds and centre: a screen 1024 wide and 768 high gives a
    // centre of 512, 384.
    view()->setBounds({{0, 0}, screen});
    view()->setCenter({screen.width / 2, screen.height / 2});
    const double W = screen.width;
    // Needed before any frame or offset is worked out, since the position of a chapter, a slot or
    // the intro is a multiple of this width.
    mChapterWidth = W;
    const double g = bookIsLandscape() ? kLandscapeBandHeight : kPortraitBandHeight;
    // Flush with the bottom edge for now. Once the page control is in place, p_placeBottomBand
    // lifts the band above it.
    mBottomWrapperView->setFrame({{0, screen.height - g}, {W, g}});
    mPagesScrollView->setFrame({{0, 0}, {W, g}});
    mWrapperView->setFrame({{0, 0}, {W, screen.height}});
    // Three chapters wide and starting one chapter to the left. With a width of 1000 it runs from
    // -1000 to 2000, so the middle slot, at 1000 inside it, falls on pager offset 0, which is
    // chapter 0.
    mBackgroundsView->setFrame({{-W, 0}, {3 * W, screen.height}});

    mPagesScrollView->setBackgroundColor(UXColor::clearColor());
    mPagesScrollView->setDelegate(this);
    // Applies a colour that was set before the view existed.
    mPageAreaBackground->setBackgroundColor(_pageAreaBackgroundColor);
    mBackgroundScrollView->setPreventBounceAnimation(true);
    // Touches reach the chapter views at once, without the pager first waiting to see whether a
    // drag begins.
    mBackgroundScrollView->setDelaysContentTouches(false);
    mBackgroundScrollView->setDelegate(this);
    showBackground();
    mDeferExtendedLayout = false;

    // The container sits directly left of chapter 0. It is not added to the pager here; that
    // happens when an intro controller is installed, together with the inset that makes a negative
    // offset reachable.
    mIntroMediaContainerView = UXView::make({{-W, 0}, {W, view()->bounds().size.height}});
    mIntroMediaContainerView->setBackgroundColor(UXColor::blackColor());
    mIntroMediaContainerView->setClipsToBounds(true);

    // 154 is the inset of 77 taken from both sides, so a view 1024 wide leaves a control of 870.
    // p_updatePageControl works the frame out again and uses a smaller inset for compact widths.
    mChapterPageControl = HXChapterBrowserScrubbablePageControl::make({{77, 0}, {view()->bounds().size.width - 154, kPageControlHeight}});
    mChapterPageControl->setAutoresizingMask(UXViewAutoresizingNone);
    mChapterPageControl->setExclusiveTouch(true);
    // These registrations give the course of a scrub: touch down raises mDraggingInScrubber, a
    // drag fades the strip out, each change of value sets a chapter, and touch up drops the flag
    // and brings the strip back.
    mChapterPageControl->addTarget_action_forControlEvents(this, obSel("draggingStartedFromPageControl:"), UXControlEventTouchDown);
    mChapterPageControl->addTarget_action_forControlEvents(this, obSel("takeDragInsideFromPageControl:"), UXControlEventTouchDragInside);
    // A finger often leaves the control while scrubbing, so lifting it outside has to end the
    // scrub just as lifting it inside does.
    mChapterPageControl->addTarget_action_forControlEvents(this, obSel("takeTouchUpFromPageControl:"),
                                                           UXControlEventTouchUpInside | UXControlEventTouchUpOutside);
    mChapterPageControl->addTarget_action_forControlEvents(this, obSel("takeChapterIndexFrom:"), UXControlEventValueChanged);
    // The answer serves only to decide how the first dot is drawn and is not kept here.
    Ref<OBObject> intro = hxAskByName<Ref<OBObject>>(delegate(), "introMediaViewControllerForChapterBrowserController:", Ref<OBObject>(),
                                             static_cast<OBObject*>(this));
    if (intro) mChapterPageControl->setFirstDotSpecialRendering(hxAskByName<bool>(intro.get(), "isMovie", false));

    // Made but not yet attached. Whether the wrapper has a superview is how the layout code later
    // knows that the control is showing.
    mChapterPageControlWrapper = UXView::make({{0, view()->bounds().size.height - kPageControlHeight}, {view()->bounds().size.width, kPageControlHeight}});
    mChapterPageControlWrapper->setBackgroundColor(UXColor::blackColor());
    mChapterPageControlWrapper->addSubview(mChapterPageControl.get());

    _previewingContext = registerForPreviewingWithDelegate_sourceView(this, view());
}

// Clearing the root's colour lets whatever lies behind this view show through; showBackground
// restores the black.
void HXChapterBrowserController::hideBackground() { view()->setBackgroundColor(UXColor::clearColor()); }
void HXChapterBrowserController::showBackground() { view()->setBackgroundColor(UXColor::blackColor()); }

// --- The page control and the bottom band ------------------------------------------------------------------

void HXChapterBrowserController::p_updatePageControl() {
    // Both tests are needed: a loaded view may come from a subclass without the outlets, and the
    // page control exists only when the outlets do.
    if (!isViewLoaded() || !hasViews()) return;
    const GFRect bounds = view()->bounds();
    if (pageControlInUse()) {
        // The inset counts on both sides: 320 points in a compact width leave 320 - 64 = 256 for
        // the dots, and 1024 in a regular one leaves 870.
        const double inset = isCompactWidth() ? 32 : 77;
        mChapterPageControlWrapper->setFrame({{0, bounds.size.height - kPageControlHeight}, {bounds.size.width, kPageControlHeight}});
        mChapterPageControl->setFrame({{inset, 0}, {bounds.size.width - 2 * inset, kPageControlHeight}});
        p_refreshPageControl();
        if (!mChapterPageControlWrapper->superview()) mWrapperView->addSubview(mChapterPageControlWrapper.get());
    } else {
        // Taking the wrapper out of the tree is what frees its height; p_placeBottomBand then
        // measures from the bottom of the view.
        mChapterPageControlWrapper->removeFromSuperview();
    }
    // Has to come last, because it reads the wrapper's superview and frame, which were settled
    // just above.
    p_placeBottomBand();
}

void HXChapterBrowserController::p_placeBottomBand() {
    // The band stands on top of the page control, or on the bottom edge if the control is
    // detached. Say the view is 768 high, the control 30 and the band 150: top is 738, the band
    // starts at 588 and the backdrop is 738 high, ending where the control begins.
    const double top = mChapterPageControlWrapper && mChapterPageControlWrapper->superview()
                           ? mChapterPageControlWrapper->frame().origin.y
                           : view()->bounds().size.height;
    GFRect band = mBottomWrapperView->frame();
    band.origin.y = top - band.size.height;
    mBottomWrapperView->setFrame(band);
    GFRect backdrop = mPageAreaBackground->frame();
    backdrop.size.height = top;
    mPageAreaBackground->setFrame(backdrop);
}

void HXChapterBrowserController::p_refreshPageControl() {
    if (!mChapterPageControl) return;
    const uint64_t count = chapterCount();
    // The intro takes a dot of its own in front of the chapters, so 12 chapters with an intro make
    // 13 dots.
    mChapterPageControl->setNumberOfPages(count + (mHasIntroPage ? 1 : 0));
    // Chapter 4 is dot 4 without an intro and dot 5 with one. On the intro itself mChapterIndex is
    // still 0, so only the negative pager offset tells the two apart: dot 0 for the intro, dot 1
    // for chapter 0. An index that is not set counts as chapter 0.
    uint64_t page = mChapterIndex == OBNotFound ? 0 : mChapterIndex;
    if (mHasIntroPage) {
        page += 1;
        if (mBackgroundScrollView->contentOffset().x < 0) page -= 1;
    }
    mChapterPageControl->setCurrentPage(page);
    if (UXView* superview = mChapterPageControl->superview()) {
        GFPoint centre = mChapterPageControl->center();
        centre.x = superview->bounds().size.width / 2;
        mChapterPageControl->setCenter(centre);
    }
}

// --- Chapter slots -----------------------------------------------------------------------------------------

uint64_t HXChapterBrowserController::chapterInSlot(size_t slot) const { return slot < 3 ? mSlotChapters[slot] : OBNotFound; }

// Returns 3, one past the last slot, for a view that is in no slot. The null test matters because
// an empty slot also holds null and would otherwise match.
size_t HXChapterBrowserController::slotOf(OBObject* chapterView) const {
    for (size_t slot = 0; slot < 3; ++slot)
        if (chapterView && mChapterViewControllers[slot].get() == chapterView) return slot;
    return 3;
}

GFRect HXChapterBrowserController::frameForChapterViewController(OBObject* chapterView) {
    return frameForChapterViewController_withSize(chapterView, view()->bounds().size);
}

GFRect HXChapterBrowserController::frameForChapterViewController_withSize(OBObject* chapterView, GFSize size) {
    // The rectangle is in the coordinates of the three-slot container, not of the pager: with a
    // chapter width of 1000, the next chapter's view is at 2000 whatever the chapter number. The
    // page control's height is left out at the bottom while that control is in use.
    const double height = pageControlInUse() ? size.height - kPageControlHeight : size.height;
    return {{double(slotOf(chapterView)) * mChapterWidth, 0}, {size.width, height}};
}

void HXChapterBrowserController::p_setupChapterView(size_t slot, uint64_t chapter, bool allowThumbnail) {
    if (!isViewLoaded()) return;
    // A reference into the array, so that a controller made below is stored in the slot itself.
    Ref<UXViewController>& held = mChapterViewControllers[slot];
    // A slot's controller is made on first need and then kept; later chapters are shown in the
    // same one. The delegate picks the kind of presentation at that moment, and the new controller
    // becomes a proper child before any content goes in.
    if (!held) {
        held = makeChapterView(this, hxAskByName<Ref<OBObject>>(delegate(), "presentationTypeForChapterBrowserController:", Ref<OBObject>(),
                                                        static_cast<OBObject*>(this)));
        mBackgroundsView->addSubview(held->view());
        addChildViewController(held.get());
        held->didMoveToParentViewController(this);
        letCanvasPressWorkWithPager(held.get(), mBackgroundScrollView->panGestureRecognizer());
    }
    // A slot that already shows the chapter is left alone, its frame included. Callers that need a
    // refill first set the slot's chapter to OBNotFound, and callers that have moved slots around
    // run p_fixChapterViewFrames afterwards.
    if (mSlotChapters[slot] == chapter) return;
    mSlotChapters[slot] = chapter;
    HXTOCTileModel* tile = tileForChapter(chapter);
    // A node returned here is remembered once, however often the chapter is shown, so that a scrub
    // can cancel its loading later.
    if (Ref<OBObject> node = showChapter(held.get(), tile, chapter, allowThumbnail);
        node && std::find(mContentNodesAskedToLoad.begin(), mContentNodesAskedToLoad.end(), node) == mContentNodesAskedToLoad.end())
        mContentNodesAskedToLoad.push_back(node);
    held->view()->setFrame(frameForChapterViewController(held.get()));
}

// Empties the slot but keeps its controller for reuse, unlike p_tearDownSlot. With the stored
// chapter reset, the next p_setupChapterView on this slot can't return early.
void HXChapterBrowserController::p_clearChapterView(size_t slot) {
    mSlotChapters[slot] = OBNotFound;
    if (UXViewController* held = mChapterViewControllers[slot].get()) showChapter(held, nullptr, OBNotFound, true);
}

void HXChapterBrowserController::p_updatePreviousChapterView() {
    // Slot 0 and the intro stand for the same place, the page to the left. A chapter above 0 has a
    // real neighbour there and the intro leaves the tree; at chapter 0 the slot is emptied and the
    // intro takes its place.
    if (mChapterIndex != OBNotFound && mChapterIndex > 0) {
        p_setupChapterView(0, mChapterIndex - 1, true);
        // The loaded test keeps the intro's view from being created merely to be removed.
        if (mIntroMediaViewController && mIntroMediaViewController->isViewLoaded()) mIntroMediaViewController->view()->removeFromSuperview();
        return;
    }
    p_clearChapterView(0);
    if (mIntroMediaViewController && mIntroMediaContainerView) {
        UXView* intro = mIntroMediaViewController->view();
        intro->setFrame(mIntroMediaContainerView->bounds());
        mIntroMediaContainerView->addSubview(intro);
    }
}

void HXChapterBrowserController::p_updateNextChapterView() {
    // With 12 chapters, index 10 still fills the slot with 11, while index 11 has nothing after it
    // and clears the slot.
    if (mChapterIndex != OBNotFound && mChapterIndex + 1 < chapterCount()) p_setupChapterView(2, mChapterIndex + 1, true);
    else p_clearChapterView(2);
    // Repeated from the previous-chapter update because a step forward refreshes only this side.
    // Going from chapter 0 to 1 therefore removes the intro here.
    if (mChapterIndex != 0 && mIntroMediaViewController && mIntroMediaViewController->isViewLoaded())
        mIntroMediaViewController->view()->removeFromSuperview();
}

// The frames come last, since p_setupChapterView skips the frame when the slot already held the
// right chapter.
void HXChapterBrowserController::p_updateAdjacentChapterViews() {
    p_updatePreviousChapterView();
    p_updateNextChapterView();
    p_fixChapterViewFrames();
}

void HXChapterBrowserController::p_fixChapterViewFrames() {
    // A rotation of the slots changes which index a view has but not where it sits, so frames are
    // worked out again from the index. Frames that already agree are not touched, which spares the
    // chapter views a needless layout.
    for (const Ref<UXViewController>& held : mChapterViewControllers) {
        if (!held) continue;
        const GFRect frame = frameForChapterViewController(held.get());
        if (!GFRectEqualToRect(held->view()->frame(), frame)) held->view()->setFrame(frame);
    }
}

void HXChapterBrowserController::p_tearDownSlot(size_t slot) {
    // The controller is moved out first, so the slot already reads as empty while the removal
    // callbacks run, and the local reference keeps the controller alive to the last line.
    Ref<UXViewController> held = std::move(mChapterViewControllers[slot]);
    mSlotChapters[slot] = OBNotFound;
    if (!held) return;
    held->willMoveToParentViewController(nullptr);
    held->removeFromParentViewController();
    if (held->isViewLoaded()) held->view()->removeFromSuperview();
    tearDownChapterView(held.get());
}

// The middle slot stays, so the current chapter is still there when the view comes back;
// p_updateAdjacentChapterViews makes these two again.
void HXChapterBrowserController::p_removeAdjacentChapterViews() {
    p_tearDownSlot(0);
    p_tearDownSlot(2);
}

void HXChapterBrowserController::p_placeBackgroundsView() {
    if (!mBackgroundsView) return;
    GFRect frame = mBackgroundsView->frame();
    // Places the container so that its middle slot meets the chapter's pager offset. For chapter 3
    // and a width of 1000 the origin is 2000, and slot 1, at 1000 inside it, lands on 3000, which
    // is 3 times the width. An unset index is placed like chapter 0.
    const double chapter = mChapterIndex == OBNotFound ? 0 : double(mChapterIndex);
    frame.origin.x = chapter * mChapterWidth - mChapterWidth;
    mBackgroundsView->setFrame(frame);
}

// --- Changing the chapter ----------------------------------------------------------------------------------

void HXChapterBrowserController::setChapterIndex(uint64_t index) {
    // Asking for the current chapter again does nothing, so this method can't be used to force a
    // redraw; willTransitionFromChapterIndex shows how that is done.
    if (index == OBNotFound || index == mChapterIndex) return;
    // The outlets are filled during loading, so asking hasViews before this call could give the
    // wrong answer.
    loadViewIfNeeded();
    if (!hasViews()) {
        mChapterIndex = index;
        return;
    }
    p_changeChapterIndex(index, false, false);
    // The remembered strip position belonged to the old chapter. At 0 it fails the test in
    // viewDidAppear, which would otherwise scroll the new chapter's strip to it.
    mPreservedThumbnailOffset.x = 0;
    p_resetPagesScrollViewAndCapThumbCount_firstVisibleRelativePage_resetContentOffset(false, 0, true);
    // A negative offset means that the intro is showing, and then the pager stays there while only
    // the chapter behind it changes.
    if (mBackgroundScrollView->contentOffset().x >= 0) {
        // While the flag is up scrollViewDidScroll returns at once. Otherwise this jump would be
        // taken for a swipe and could change the chapter a second time.
        const DeferFlag defer(mDeferBackgroundScrollViewScrolls);
        mBackgroundScrollView->setContentOffset({double(index) * mChapterWidth, 0});
    }
}

// The two flags choose how much work is done. A scrub fills the middle slot, moves the container
// and leaves at once, since it may pass many chapters in a moment. A change in the middle of a
// swipe keeps the neighbours up to date but starts no preloading. With both flags false the pager
// is taken to be at rest.
void HXChapterBrowserController::p_changeChapterIndex(uint64_t c, bool scrub, bool stillScrolling) {
    UXTransaction::begin();
    const uint64_t old = mChapterIndex;
    if (c != old) {
        // An unset index isn't worth going back to, so _previousChapterIndex keeps its last real
        // value.
        if (old != OBNotFound) _previousChapterIndex = old;
        mChapterIndex = c;
        // This branch commits for itself before returning, because each begin needs its commit.
        // The page control isn't refreshed, as it is the source of the change.
        if (scrub) {
            p_setupChapterView(1, c, true);
            p_placeBackgroundsView();
            UXTransaction::commit();
            return;
        }
        p_refreshPageControl();
        // One step back reuses the loaded views. Slots holding 4, 5, 6 become 6, 4, 5 when the
        // chapter goes from 5 to 4, and only the first slot then has to be refilled, with 3.
        if (old != OBNotFound && c + 1 == old) {
            // Right: the previous view becomes current, the current one next, the old next is reused as previous.
            std::rotate(mChapterViewControllers.rbegin(), mChapterViewControllers.rbegin() + 1, mChapterViewControllers.rend());
            std::rotate(mSlotChapters.rbegin(), mSlotChapters.rbegin() + 1, mSlotChapters.rend());
            p_updatePreviousChapterView();
            p_fixChapterViewFrames();
        } else if (old != OBNotFound && c == old + 1) {
            // The mirror case: 4, 5, 6 become 5, 6, 4 on the way from 5 to 6, and the last slot is
            // refilled with 7. Controllers and chapter numbers must turn together, or the early
            // return in p_setupChapterView would compare a view with another view's chapter.
            std::rotate(mChapterViewControllers.begin(), mChapterViewControllers.begin() + 1, mChapterViewControllers.end());
            std::rotate(mSlotChapters.begin(), mSlotChapters.begin() + 1, mSlotChapters.end());
            p_updateNextChapterView();
            p_fixChapterViewFrames();
        } else {
            p_setupChapterView(1, c, true);
            if (stillScrolling) p_updateAdjacentChapterViews();
        }
        // After a single step this cancels the shift of the slots: a view that moved one slot to
        // the left is carried one chapter to the right with its container. It stays where it was
        // on screen, and the transaction lets both moves take effect together.
        p_placeBackgroundsView();
    }
    UXTransaction::commit();
    // Preloading waits until the pager has settled, because the set of visible thumbnails keeps
    // changing while it moves.
    if (!scrub && !stillScrolling) p_preloadContentNodesForVisibleThumbnails();
}

uint64_t HXChapterBrowserController::chapterUnderPager() const {
    // Rounds the offset to the nearest chapter, with half a width tipping to the next. At a width
    // of 1000, offset 2400 gives 2 and 2500 gives 3. The intro at -1000 gives 0, and the test for
    // negative values comes before the cast, which is not defined for them. The width test
    // prevents a division by zero before layout.
    if (mChapterWidth <= 0) return 0;
    const double under = mBackgroundScrollView->contentOffset().x / mChapterWidth + 0.5;
    return under <= 0 ? 0 : uint64_t(std::trunc(under));
}

void HXChapterBrowserController::willTransitionFromChapterIndex(uint64_t chapter) {
    loadViewIfNeeded();
    if (!hasViews()) {
        if (chapter != OBNotFound) mChapterIndex = chapter;
        return;
    }
    // While this flag is up viewDidAppear lets the current chapter show a thumbnail and does not
    // announce the title; didTransitionFromCanvas lowers it and announces the title itself.
    mIsPinchingDownFromCanvas = true;
    // Tells viewDidAppear to leave the neighbouring chapters for later, so that they are not built
    // in the middle of the pinch.
    mDeferExtendedLayout = true;
    if (chapter != mChapterIndex && chapter != OBNotFound) {
        setChapterIndex(chapter);
        // Forgetting the slot's chapter forces the refill on the next line; setChapterIndex has
        // just filled the slot, and p_setupChapterView would return early.
        mSlotChapters[1] = OBNotFound;
        p_setupChapterView(1, chapter, true);
        p_resetPagesScrollViewAndCapThumbCount_firstVisibleRelativePage_resetContentOffset(false, 0, true);
    }
    const DeferFlag defer(mDeferBackgroundScrollViewScrolls);
    // Done even when the chapter is unchanged, because setChapterIndex leaves the pager on the
    // intro if that was showing, and the pinch must end on the chapter.
    mBackgroundScrollView->setContentOffset({double(mChapterIndex) * mChapterWidth, 0});
}

void HXChapterBrowserController::didTransitionFromCanvas() {
    Weak<HXChapterBrowserController> weak(this);
    // The neighbours are built in a later turn of the main queue, after the caller has finished,
    // and only then is the deferral lifted. The weak reference means that a queued block does not
    // keep a closed browser alive.
    OBOperationQueue::mainQueue()->addOperationWithBlock([weak] {
        Ref<HXChapterBrowserController> self = weak.lock();
        if (!self) return;
        self->p_updateAdjacentChapterViews();
        self->mDeferExtendedLayout = false;
    });
    mIsPinchingDownFromCanvas = false;
    // Makes up for the title update that viewDidAppear leaves out during a pinch.
    hxTellByName(delegate(), "chapterBrowserController:updateTitleForChapterIndex:", static_cast<OBObject*>(this), mChapterIndex);
}

void HXChapterBrowserController::didRotateFromFlowInPortraitLockedBook() {
    p_placeBackgroundsView();
    p_refreshPageControl();
}

void HXChapterBrowserController::followAnchor_pulse(OBObject* anchor, bool pulse) {
    hxTellByName(delegate(), "followAnchor:pulse:", anchor, pulse);
}

bool HXChapterBrowserController::followLink(OBObject* link) { return followLink_animated(link, true); }

// The animation flag goes no further: the delegate is given the browser and the link, and its
// answer says whether the link was followed.
bool HXChapterBrowserController::followLink_animated(OBObject* link, bool) {
    return hxAskByName<bool>(delegate(), "chapterBrowserController:navigateToLinkInDVC:", false, static_cast<OBObject*>(this), link);
}

// --- Swiping between chapters ------------------------------------------------------------------------------

void HXChapterBrowserController::scrollViewWillBeginDragging(UXScrollView* scrollView) {
    // A drag on the strip blocks the page control until the strip has come to rest, so that the
    // two can't set positions against each other. The rest of the method is for the pager.
    if (scrollView != mBackgroundScrollView.get()) {
        if (scrollView == mPagesScrollView.get() && mChapterPageControl) mChapterPageControl->setUserInteractionEnabled(false);
        return;
    }
    p_cancelPreload();
    mBackgroundSwipeDidInitiateScroll = true;
    // Setting the offset to its present value looks idle but stops a strip that is still gliding.
    mPagesScrollView->setContentOffset(mPagesScrollView->contentOffset());
    // A new swipe that catches the pager still gliding belongs to the movement already under way,
    // so the starting chapter and the strip's starting point are kept from the first one.
    if (!mBackgroundScrollView->isDecelerating()) {
        mBackgroundSwipeBeginningChapter = mChapterIndex;
        p_beginStripFollowingSwipe();
    }
    // Strip and page control stay blocked until impl_backgroundScrollingDidEnd opens them again.
    mPagesScrollView->setUserInteractionEnabled(false);
    if (mChapterPageControl) mChapterPageControl->setUserInteractionEnabled(false);
}

void HXChapterBrowserController::scrollViewDidScroll(UXScrollView* scrollView) {
    if (scrollView == mPagesScrollView.get()) {
        p_pagesScrollViewDidScroll();
        return;
    }
    // Leaves out offsets that the controller sets itself; those callers do the remaining updates
    // on their own.
    if (scrollView != mBackgroundScrollView.get() || mDeferBackgroundScrollViewScrolls) return;
    const double x = mBackgroundScrollView->contentOffset().x, W = mChapterWidth;
    const uint64_t c = mChapterIndex;
    // The chapter changes during a swipe only when the pager has gone more than a full chapter
    // past the current one. For chapter 3 and a width of 1000 that means below 2000 or above 4000,
    // the point where the three filled slots no longer cover the screen. The first and last
    // chapters have no limit on their outer side, so a bounce there changes nothing.
    if (c != OBNotFound && ((c > 0 && x < double(c - 1) * W) || (c + 1 < chapterCount() && x > double(c + 1) * W)))
        p_changeChapterIndex(chapterUnderPager(), false, true);
    // The strip must not follow while it is itself the view being moved, while updates are
    // suspended, or while the scrubber has faded it out.
    if (mUpdatingScrollView.lock().get() != mPagesScrollView.get() && mSuspendThumbViewUpdates == 0 && !mDraggingInScrubber)
        p_stripFollowsPager();
    p_applyIntroEffects(x);
    // No bouncing while the intro is in sight, so it can't be dragged away from the left edge. On
    // the chapters bouncing is on again.
    if (mHasIntroPage) mBackgroundScrollView->setBounces(x >= 0);
}

void HXChapterBrowserController::p_applyIntroEffects(double x) {
    // Only the part of the offset left of chapter 0 counts. At -300 the strip is shifted 300 to
    // the right and so leaves together with chapter 0; at 0 or above the shift is nil.
    const double b = std::min(x, 0.0);
    GFAffineTransform t = mPagesScrollView->transform();
    // The vertical part is carried over, because replacing the whole transform would lose any
    // upward or downward shift the strip has at the moment.
    mPagesScrollView->setTransform(GFAffineTransformMakeTranslation(-b, t.ty));
    mBottomWrapperView->setUserInteractionEnabled(b == 0);
    if (!mIntroMediaViewController) return;
    // The intro fills the screen, give or take kCloseness. A movie then gets the screen without
    // the page control, except during a scrub, when the finger is still on that control.
    if (std::fabs(-b - mChapterWidth) <= kCloseness) {
        if (hxAskByName<bool>(mIntroMediaViewController.get(), "isMovie", false) && !mDraggingInScrubber)
            mChapterPageControlWrapper->setAlpha(0);
        // Hides the toolbar once per visit. Without the flag each further scroll event would hide
        // it again after the reader had called it back.
        if (!mDidAutoHideToolbar) {
            if (HXTOCViewControllerDelegate* d = tocDelegate()) d->TOCHideToolbarAnimated(false);
            mDidAutoHideToolbar = true;
        }
        return;
    }
    hxTellByName(mIntroMediaViewController.get(), "prepareControlsForTOC");
    mChapterPageControlWrapper->setAlpha(1);
    // Past the halfway point the toolbar goes with an animation; back on the other side the flag
    // is reset, ready for the next visit. With a width of 1000, -600 hides it and -400 resets.
    // Nothing is hidden during a size change, when offsets say little about what the reader is
    // doing.
    if (b < -mChapterWidth / 2) {
        if (!mDidAutoHideToolbar && !_flags.transitioning) {
            if (HXTOCViewControllerDelegate* d = tocDelegate()) d->TOCHideToolbarAnimated(true);
            mDidAutoHideToolbar = true;
        }
    } else {
        mDidAutoHideToolbar = false;
    }
}

void HXChapterBrowserController::scrollViewDidEndDragging_willDecelerate(UXScrollView* scrollView, bool decelerate) {
    if (scrollView == mPagesScrollView.get()) {
        // Without momentum no deceleration callback follows, so the closing work for the strip is
        // done here.
        if (!decelerate) {
            p_preloadContentNodesForVisibleThumbnails();
            if (mChapterPageControl) mChapterPageControl->setUserInteractionEnabled(true);
            return;
        }
        const HXChapterBrowserChapterInfo& r1 = mChapterInfo[1];
        // The strip has to be pulled past its chapter's run by the threshold. With a run from 1000
        // to 3000, a width of 1000 and a threshold of 80, anything below 920 arms the step back
        // and 2080 or more arms the step forward. Chapter 0 can't go back, and an empty entry for
        // the next chapter rules out going forward.
        const double x = mPagesScrollView->contentOffset().x, threshold = pullThreshold();
        // A strip let go without momentum only springs back, however far it was pulled.
        mPullThroughArmed = mStripReleaseSpeed != 0 &&
                            ((x < r1.frame.origin.x - threshold && mChapterIndex != 0) ||
                             (!mChapterInfo[2].empty() && x + mChapterWidth >= GFRectGetMaxX(r1.frame) + threshold));
        return;
    }
    // With momentum the same call comes from scrollViewDidEndDecelerating instead, so each swipe
    // is finished once.
    if (scrollView == mBackgroundScrollView.get() && !decelerate) p_backgroundScrollViewDidEndScrolling();
}

void HXChapterBrowserController::scrollViewWillEndDragging_withVelocity_targetContentOffset(UXScrollView* scrollView, GFPoint velocity,
                                                                                        GFPoint*) {
    // The speed is reported before the end of the drag, and
    // scrollViewDidEndDragging_willDecelerate reads it there.
    if (scrollView == mPagesScrollView.get()) mStripReleaseSpeed = velocity.x;
}

void HXChapterBrowserController::scrollViewWillBeginDecelerating(UXScrollView* scrollView) {
    if (scrollView == mPagesScrollView.get()) p_pagesScrollViewWillBeginDecelerating();
}

void HXChapterBrowserController::scrollViewDidEndDecelerating(UXScrollView* scrollView) {
    if (scrollView == mPagesScrollView.get()) {
        // If a pager swipe was what set things moving, preloading is left to the pager's own end.
        if (!mBackgroundSwipeDidInitiateScroll) p_preloadContentNodesForVisibleThumbnails();
        if (mChapterPageControl) mChapterPageControl->setUserInteractionEnabled(true);
        return;
    }
    if (scrollView == mBackgroundScrollView.get()) p_backgroundScrollViewDidEndScrolling();
}

void HXChapterBrowserController::scrollViewDidEndScrollingAnimation(UXScrollView* scrollView) {
    Weak<HXChapterBrowserController> weak(this);
    // Settled now, so that the queued block carries a plain flag and no pointer to a scroll view
    // that might be gone by then.
    const bool pager = scrollView == mBackgroundScrollView.get();
    OBOperationQueue::mainQueue()->addOperationWithBlock([weak, pager] {
        Ref<HXChapterBrowserController> self = weak.lock();
        if (!self || !self->isViewLoaded()) return;
        if (pager) self->p_backgroundScrollViewDidEndScrolling();
        // The thumbnails are updated once the pulled-through chapter has arrived, and the flag is
        // lowered first so that this update already sees the movement as over.
        if (self->mPullThroughInProgress) {
            self->mPullThroughInProgress = false;
            self->p_updatePageThumbnails(true);
        }
        self->mUpdatingScrollView = nullptr;
        // A page asked for off screen opens once the strip has brought its thumbnail in.
        if (!pager && self->_transitioningPageToDVC) self->p_finishTransitioningPageToDVC();
    });
}

// Dispatched ("p_backgroundScrollingDidEnd"): the accessibility layer speaks the chapter the pager stopped on.
void HXChapterBrowserController::p_backgroundScrollViewDidEndScrolling() {
    // Sent through the runtime instead of called directly, so that a replacement registered for
    // the selector gets its turn.
    static const OBSel sel = obSel("p_backgroundScrollingDidEnd");
    obSend<void>(this, sel);
}

// The single end point for a pager movement, whether it stopped by finger, by momentum or by
// animation. It fixes the chapter first, since the strip, the intro and the page control below all
// depend on it.
void HXChapterBrowserController::impl_backgroundScrollingDidEnd() {
    mBackgroundSwipeDidInitiateScroll = false;
    p_changeChapterIndex(chapterUnderPager(), false, false);
    // p_changeChapterIndex does nothing when the chapter is the same as before, so a middle slot
    // that was emptied or holds something else is put right here.
    if (mSlotChapters[1] != mChapterIndex) p_setupChapterView(1, mChapterIndex, true);
    mUpdatingScrollView = Weak<UXScrollView>(mBackgroundScrollView.get());
    p_endStripFollowingSwipe();
    mUpdatingScrollView = nullptr;
    if (!mDraggingInScrubber) {
        p_startOrStopIntroMedia();
        // Chapter 0 and the intro share the index 0, so a swipe between them is no change of
        // chapter and the dot would stay behind without this extra refresh.
        if (chapterUnderPager() == 0) p_refreshPageControl();
    }
    mPagesScrollView->setUserInteractionEnabled(true);
    if (mChapterPageControl) mChapterPageControl->setUserInteractionEnabled(true);
}

// --- The page control (scrubber) ---------------------------------------------------------------------------

void HXChapterBrowserController::draggingStartedFromPageControl(OBObject*) {
    // While this is up the strip ignores the pager, the intro is not started, and the page control
    // is not hidden under the finger.
    mDraggingInScrubber = true;
    hxTellByName(mIntroMediaViewController.get(), "prepareControlsForTOC");
}

void HXChapterBrowserController::takeDragInsideFromPageControl(OBObject*) {
    p_cancelPreload();
    // Drag events come in quick succession; after the first one the alpha is below 1, so the fade
    // isn't started again.
    if (mPagesScrollView->alpha() >= 1) {
        Weak<UXView> strip(mPagesScrollView.get());
        UXView::animateWithDuration_animations(0.25, [strip] {
            if (Ref<UXView> held = strip.lock()) held->setAlpha(0);
        });
    }
}

void HXChapterBrowserController::takeChapterIndexFrom(OBObject* control) {
    // As with the end of scrolling, the public method only sends the selector; the work is in the
    // registered body below.
    static const OBSel sel = obSel("takeChapterIndexFrom:");
    obSend<void>(this, sel, control);
}

void HXChapterBrowserController::impl_takeChapterIndexFrom(OBObject* sender) {
    if (!sender || sender != mChapterPageControl.get()) return;
    p_cancelPreload();
    // Content requested for chapters that the scrub is leaving is no longer wanted, so those loads
    // are cancelled and the list starts afresh.
    for (const Ref<OBObject>& node : mContentNodesAskedToLoad) hxTellByName(node.get(), "cancelLoading");
    mContentNodesAskedToLoad.clear();
    // Saved by hand, because the index is cleared on the next line and p_changeChapterIndex does
    // not record an unset one.
    _previousChapterIndex = mChapterIndex;
    // An unset index differs from any target, so the change below runs in full even when the
    // scrubber returns to the same chapter.
    mChapterIndex = OBNotFound;
    // The slot shows what it showed; the chapter is set anew below.
    const uint64_t page = mChapterPageControl->currentPage();
    // Turns a dot back into a chapter. With an intro, dot 3 is chapter 2, and both dot 1 and the
    // intro's dot 0 lead to chapter 0.
    const uint64_t target = mHasIntroPage && page > 0 ? page - 1 : page;
    UXTransaction::begin();
    p_changeChapterIndex(target, true, false);
    {
        const DeferFlag defer(mDeferBackgroundScrollViewScrolls);
        // The offset keeps apart what the chapter number can't. With a width of 1000 and an intro,
        // dot 0 goes to -1000, dot 1 to 0 and dot 3 to 2000.
        mBackgroundScrollView->setContentOffset({double(page) * mChapterWidth - (mHasIntroPage ? mChapterWidth : 0), 0});
    }
    // scrollViewDidScroll was held off during the jump, so its effects on the strip and the
    // toolbar are applied by hand.
    p_applyIntroEffects(mBackgroundScrollView->contentOffset().x);
    UXTransaction::commit();
    // In mid-scrub the intro is only made ready to play; whether to start or stop it is decided
    // when the finger lifts.
    if (!mDraggingInScrubber) p_startOrStopIntroMedia();
    else if (mBackgroundScrollView->contentOffset().x < 0) hxTellByName(mIntroMediaViewController.get(), "ensureReadyToPlay");
}

void HXChapterBrowserController::takeTouchUpFromPageControl(OBObject*) {
    mUpdatingScrollView = Weak<UXScrollView>(mBackgroundScrollView.get());
    // Lowered before the calls below, which are to treat the scrub as over.
    mDraggingInScrubber = false;
    // The strip did not follow during the scrub, so it is rebuilt for the final chapter before it
    // fades in again.
    p_resetPagesScrollViewAndCapThumbCount_firstVisibleRelativePage_resetContentOffset(false, 0, true);
    Weak<UXView> strip(mPagesScrollView.get());
    UXView::animateWithDuration_animations(0.25, [strip] {
        if (Ref<UXView> held = strip.lock()) held->setAlpha(1);
    });
    // Supplies the neighbours that the scrub branch of p_changeChapterIndex passed over.
    p_updateAdjacentChapterViews();
    p_preloadContentNodesForVisibleThumbnails();
    mUpdatingScrollView = nullptr;
    // An exact comparison is enough here, because a scrub to the intro sets the offset to 0 times
    // the width minus the width, with no rounding.
    if (mBackgroundScrollView->contentOffset().x == -mChapterWidth) {
        p_startOrStopIntroMedia();
        const bool movie = hxAskByName<bool>(mIntroMediaViewController.get(), "isMovie", false);
        mChapterPageControlWrapper->setAlpha(movie ? 0 : 1);
        if (!movie) refreshStatusBarAppearance();
    }
}

void HXChapterBrowserController::p_cancelPreload() {
    hxTellByName(delegate(), "cancelPreloadOfContentNodesForChapterBrowserController:", static_cast<OBObject*>(this));
}

// --- The intro page ----------------------------------------------------------------------------------------

void HXChapterBrowserController::setIntroMediaViewController(UXViewController* controller) {
    if (controller == mIntroMediaViewController.get()) return;
    // The old controller's delegate is cleared only if it is still this browser; someone else may
    // have taken the controller over in the meantime.
    if (mIntroMediaViewController &&
        hxAskByName<OBObject*>(mIntroMediaViewController.get(), "delegate", static_cast<OBObject*>(nullptr)) == static_cast<OBObject*>(this))
        hxTellByName(mIntroMediaViewController.get(), "setDelegate:", static_cast<OBObject*>(nullptr));
    mIntroMediaViewController = Ref<UXViewController>(controller);
    hxTellByName(controller, "setDelegate:", static_cast<OBObject*>(this));
}

void HXChapterBrowserController::impl_setIntroMediaViewController_showIt(UXViewController* controller, bool show) {
    // Null is refused because removing an intro also means undoing the pager's inset, which
    // relinquishIntroMediaViewController does.
    if (!controller) {
        RVU_ASSERT_FAILURE("-[HXChapterBrowserController setIntroMediaViewController:showIt:]",
                           "use relinquishIntroMediaViewController instead");
        return;
    }
    // The container is created in viewDidLoad, so the view has to be there first.
    loadViewIfNeeded();
    mBackgroundScrollView->addSubview(mIntroMediaContainerView.get());
    setIntroMediaViewController(controller);
    {
        // The left inset of one chapter width opens up the offsets from -width to 0. A changed
        // inset may move the pager, so the offset is saved and put back, with the scroll callback
        // silenced in between.
        const DeferFlag defer(mDeferBackgroundScrollViewScrolls);
        const GFPoint kept = mBackgroundScrollView->contentOffset();
        mBackgroundScrollView->setContentInset({0, mChapterWidth, 0, 0});
        mBackgroundScrollView->setContentOffset(kept);
    }
    mHasIntroPage = true;
    // The intro's view is added at once only when it is to be shown or the chapter is 0 or 1, from
    // where it is at most two pages away; otherwise p_updatePreviousChapterView adds it on
    // reaching chapter 0.
    if (show || mChapterIndex < 2) {
        controller->view()->setFrame(mIntroMediaContainerView->bounds());
        mIntroMediaContainerView->addSubview(controller->view());
    }
    if (show) {
        // Outside the deferral on purpose, it seems from the effect: the scroll callback may run
        // for this move and apply the intro's effects on strip and toolbar.
        mBackgroundScrollView->setContentOffset({-mChapterWidth, 0});
        mChapterPageControlWrapper->setAlpha(0);
    }
    p_refreshPageControl();
}

void HXChapterBrowserController::impl_relinquishIntroMediaViewController() {
    setIntroMediaViewController(nullptr);
    // Giving up the media does not load a view; with no pager there is no inset to undo.
    if (!mBackgroundScrollView) return;
    const DeferFlag defer(mDeferBackgroundScrollViewScrolls);
    // The same saving and restoring as when the inset was added, so that the chapter on screen
    // stays put.
    const GFPoint kept = mBackgroundScrollView->contentOffset();
    mBackgroundScrollView->setContentInset({0, 0, 0, 0});
    mBackgroundScrollView->setContentOffset(kept);
}

void HXChapterBrowserController::p_startOrStopIntroMedia() {
    // The sign of the offset decides: below 0 the intro is at least partly on screen, from 0 up a
    // chapter is.
    if (mBackgroundScrollView->contentOffset().x < 0) {
        // Puts the strip at its start, along with the stored starting points for following a
        // swipe, so that the next swipe to chapter 0 begins with its first thumbnails.
        mPagesScrollView->setContentOffset({0, mPagesScrollView->contentOffset().y});
        mPageThumbScrollerStartContentOffset = mPageThumbScrollerStartContentOffsetBeforeBackgroundDrag = 0;
        if (HXTOCViewControllerDelegate* d = tocDelegate()) d->TOCViewControllerDidShowIntroMedia(this);
        if (!mIntroMediaViewController) {
            RVU_ASSERT_FAILURE("-[HXChapterBrowserController p_startOrStopIntroMedia]",
                               "invalid nil value for 'self.introMediaViewController'");
            return;
        }
        // The view may have been taken out while a later chapter was current, so it is sized and
        // added again before playing.
        mIntroMediaViewController->view()->setFrame(mIntroMediaContainerView->bounds());
        mIntroMediaContainerView->addSubview(mIntroMediaViewController->view());
        hxTellByName(mIntroMediaViewController.get(), "ensureReadyToPlay");
        hxTellByName(mIntroMediaViewController.get(), "playForIntroMediaBecomesVisible");
        return;
    }
    if (HXTOCViewControllerDelegate* d = tocDelegate()) d->TOCViewControllerDidShowChapter(this);
    // Paused only if it is playing; the call that readies the movie for another visit is made
    // either way.
    if (hxAskByName<bool>(mIntroMediaViewController.get(), "isPlaying", false)) hxTellByName(mIntroMediaViewController.get(), "pause");
    hxTellByName(mIntroMediaViewController.get(), "prepareMovieForTOC");
}

bool HXChapterBrowserController::impl_introMediaControllerIsActive() {
    // Active means fully on screen. It reads mChapterWidth, so it has to be asked before a new
    // width is stored, as p_adjustToSize does.
    return mIntroMediaViewController && mBackgroundScrollView &&
           std::fabs(mBackgroundScrollView->contentOffset().x + mChapterWidth) <= kCloseness;
}

bool HXChapterBrowserController::impl_introMediaControllerIsOffscreen() {
    // Not the opposite of active: at -500 with a width of 1000 the intro is half visible, and both
    // questions are answered with no.
    return !mBackgroundScrollView || mBackgroundScrollView->contentOffset().x >= 0;
}

void HXChapterBrowserController::impl_introMediaControllerShouldAdvancePast(UXViewController*) {
    // Does nothing if the reader has already moved on. Otherwise the pager glides to chapter 0,
    // and scrollViewDidEndScrollingAnimation completes the change.
    if (!mBackgroundScrollView || mBackgroundScrollView->contentOffset().x >= 0) return;
    hxTellByName(mIntroMediaViewController.get(), "pause");
    mBackgroundScrollView->setContentOffset_animated({0, 0}, true);
    hxTellByName(mIntroMediaViewController.get(), "prepareControlsForTOC");
}

void HXChapterBrowserController::impl_introMediaControllerMoviePlayerWillShowControls() {
    if (mChapterPageControlWrapper) mChapterPageControlWrapper->setAlpha(1);
}

void HXChapterBrowserController::impl_introMediaControllerMoviePlayerWillHideControls() {
    // The movie's controls take the page control with them only while the intro fills the screen;
    // in the middle of a swipe the dots stay visible.
    if (mChapterPageControlWrapper && mBackgroundScrollView &&
        std::fabs(-std::min(mBackgroundScrollView->contentOffset().x, 0.0) - mChapterWidth) <= kCloseness)
        mChapterPageControlWrapper->setAlpha(0);
}

// --- Toolbar and status bar --------------------------------------------------------------------------------

void HXChapterBrowserController::tapToShowToolbarGesture(UXGestureRecognizer*) { toggleToolbar(); }

void HXChapterBrowserController::toggleToolbar() {
    if (HXTOCViewControllerDelegate* d = tocDelegate()) {
        if (d->isToolbarHidden()) d->TOCShowToolbarAnimated(true);
        else d->TOCHideToolbarAnimated(true);
    }
    // Asked for even without a typed delegate, since the status bar's state is worked out afresh
    // in impl_prefersStatusBarHidden.
    refreshStatusBarAppearance();
}

void HXChapterBrowserController::refreshStatusBarAppearance() { setNeedsStatusBarAppearanceUpdate(); }

bool HXChapterBrowserController::gestureRecognizerShouldBegin(UXGestureRecognizer* recognizer) {
    if (recognizer == _showToolbarRecognizer.get()) {
        // The point is taken in the control's own coordinates, to match its bounds. A tap on the
        // dots is left to the control and does not toggle the toolbar.
        if (mChapterPageControl && mChapterPageControl->superview() &&
            GFRectContainsPoint(mChapterPageControl->bounds(), recognizer->locationInView(mChapterPageControl.get())))
            return false;
        return true;
    }
    if (recognizer == mThumbnailDockGR.get()) return p_thumbnailDockShouldBegin(recognizer);
    return true;
}

bool HXChapterBrowserController::paginatedTOCShowsStatusBar() {
    // The status bar is given up where height is scarce; the delegate knows whether that is so.
    return !delegateSays("isCompactHeightForChapterBrowserController:");
}

bool HXChapterBrowserController::impl_prefersStatusBarHidden() {
    // More than a question: each time the platform asks, the status bar's owner and the delegate
    // are told the answer too, so that their own layout keeps in step.
    const bool hidden = impl_introMediaControllerIsActive() || !paginatedTOCShowsStatusBar();
    if (auto* owner = dynamic_cast<HXStatusBarOwner*>(statusBarOwner())) owner->setStatusBarBackgroundHidden(hidden);
    if (HXTOCViewControllerDelegate* d = tocDelegate()) d->statusBarVisiblityWillChangeTo(hidden);
    return hidden;
}

UXStatusBarStyle HXChapterBrowserController::impl_preferredStatusBarStyle() {
    return impl_introMediaControllerIsActive() ? UXStatusBarStyleDefault : UXStatusBarStyleLightContent;
}

// The colours come from the dark theme whichever toolbar is asking; the argument isn't looked at.
Ref<UXColor> HXChapterBrowserController::foregroundTintColorForToolbar(HXToolbar*) { return VXThemeTambleClassic::darkToolbarForegroundColor(); }
Ref<UXColor> HXChapterBrowserController::titleColorForToolbar(HXToolbar*) { return VXThemeTambleClassic::darkToolbarForegroundColor(); }
Ref<UXColor> HXChapterBrowserController::backgroundColorForToolbar(HXToolbar*) { return VXThemeTambleClassic::darkToolbarBackgroundColor(); }

// --- Answers to the chapter views --------------------------------------------------------------------------

Ref<OBObject> HXChapterBrowserController::documentRootForChapterViewController(OBObject*) {
    return hxAskByName<Ref<OBObject>>(delegate(), "documentRootForChapterBrowserController:", Ref<OBObject>(), static_cast<OBObject*>(this));
}

Ref<OBObject> HXChapterBrowserController::chapterViewController_previewViewControllerForModelLink(OBObject*, OBObject* link) {
    return hxAskByName<Ref<OBObject>>(delegate(), "chapterBrowserController:previewViewControllerForModelLink:", Ref<OBObject>(),
                              static_cast<OBObject*>(this), link);
}

Ref<UXViewController> HXChapterBrowserController::chapterViewController_previewViewControllerForModelLink(HXChapterViewController* chapterView,
                                                                                                       HXModelLink* link) {
    // The casts choose the overload that takes plain objects, which is the one registered for the
    // selector. Without them the typed method would call itself. The other typed methods in this
    // section work the same way.
    return obCast<UXViewController>(chapterViewController_previewViewControllerForModelLink(static_cast<OBObject*>(chapterView),
                                                                                           static_cast<OBObject*>(link)));
}

// The book view holds its root; the chapter view only borrows it.
HXDocumentRoot* HXChapterBrowserController::documentRootForChapterViewController(HXChapterViewController* chapterView) {
    // Yields null when the delegate's answer is not of this type.
    return dynamic_cast<HXDocumentRoot*>(documentRootForChapterViewController(static_cast<OBObject*>(chapterView)).get());
}

void HXChapterBrowserController::chapterViewController_displayPageForModelLink(HXChapterViewController* chapterView, HXModelLink* link) {
    chapterViewController_displayPageForModelLink(static_cast<OBObject*>(chapterView), static_cast<OBObject*>(link));
}

GFRect HXChapterBrowserController::frameForChapterViewController(HXChapterViewController* chapterView) {
    return frameForChapterViewController(static_cast<OBObject*>(chapterView));
}

GFRect HXChapterBrowserController::frameForChapterViewController_withSize(HXChapterViewController* chapterView, GFSize size) {
    return frameForChapterViewController_withSize(static_cast<OBObject*>(chapterView), size);
}

Ref<OBObject> HXChapterBrowserController::chapterViewController_actionForHyperlink_inRep_gesture(HXChapterViewController* chapterView,
                                                                                                OBObject* hyperlink, OBObject* rep,
                                                                                                OBObject* gesture) {
    return chapterViewController_actionForHyperlink_inRep_gesture(static_cast<OBObject*>(chapterView), hyperlink, rep, gesture);
}

void HXChapterBrowserController::chapterViewController_followLink(HXChapterViewController* chapterView, HXModelLink* link) {
    chapterViewController_followLink(static_cast<OBObject*>(chapterView), static_cast<OBObject*>(link));
}

// The book view presents on itself and keeps itself.
UXViewController* HXChapterBrowserController::presentingViewControllerForChapterViewController(HXChapterViewController* chapterView) {
    // The reference returned by the inner call ends with this statement, so the caller gets a bare
    // pointer and must not store it as if it owned the object.
    return dynamic_cast<UXViewController*>(presentingViewControllerForChapterViewController(static_cast<OBObject*>(chapterView)).get());
}

Ref<OBObject> HXChapterBrowserController::presentingViewControllerForChapterViewController(OBObject*) {
    return hxAskByName<Ref<OBObject>>(delegate(), "presentingViewControllerForChapterBrowserController:", Ref<OBObject>(),
                              static_cast<OBObject*>(this));
}

// --- Lifecycle ---------------------------------------------------------------------------------------------

void HXChapterBrowserController::impl_viewWillAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<HXTOCViewController>(), OB_SEL("viewWillAppear:"), animated);
    if (!hasViews()) return;
    // Drops the tie to the data source, so the number of chapters is asked for again and a changed
    // table of contents is noticed.
    mCountedSource = nullptr;
    if (!isViewLoaded() || mChapterIndex == OBNotFound) return;
    // Only chapters count here: 12 of them at a width of 1000 make 12000. The intro lies outside,
    // in the left inset.
    mBackgroundScrollView->setContentSize({double(chapterCount()) * mChapterWidth, mBackgroundScrollView->bounds().size.height});
    // Lasts to the end of the method and keeps the strip from following the pager while both are
    // being set up.
    const SuspendUpdates suspended(mSuspendThumbViewUpdates);
    // A reader who left from the intro comes back to it; in other cases the pager is put on the
    // current chapter.
    if (!impl_introMediaControllerIsActive()) {
        const DeferFlag defer(mDeferBackgroundScrollViewScrolls);
        mBackgroundScrollView->setContentOffset({double(mChapterIndex) * mChapterWidth, 0});
    }
    p_updateChapterWidths();
}

void HXChapterBrowserController::impl_viewDidAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<HXTOCViewController>(), OB_SEL("viewDidAppear:"), animated);
    if (!hasViews()) return;
    // Comes before the chapter views are framed, because their height depends on the page control.
    p_updatePageControl();
    if (HXTOCViewControllerDelegate* d = tocDelegate()) d->setupDVCForTOCController(this);
    UXTransaction::begin();
    // Holds back the strip's scroll handling until the strip has been rebuilt and the flag is
    // lowered further down.
    mDeferPagesScrollViewScrolls = true;
    if (isViewLoaded() && mChapterIndex != OBNotFound) {
        // Normally the slot still holds this chapter and nothing happens. After a memory warning
        // it is empty and the view is made anew.
        p_setupChapterView(1, mChapterIndex, mIsPinchingDownFromCanvas);
        p_fixChapterViewFrames();
        p_placeBackgroundsView();
        p_refreshPageControl();
        // Set when the outlets were released. The intro is fetched again without being shown, so
        // the reader stays on the current chapter.
        if (mDidPurgeIntroMediaController) {
            mDidPurgeIntroMediaController = false;
            Ref<OBObject> intro = hxAskByName<Ref<OBObject>>(delegate(), "introMediaViewControllerForChapterBrowserController:",
                                                     Ref<OBObject>(), static_cast<OBObject*>(this));
            if (auto* media = dynamic_cast<UXViewController*>(intro.get())) impl_setIntroMediaViewController_showIt(media, false);
        }
    }
    p_configureThumbCaps();
    if (!mChapterViewControllers[1]) RVU_ASSERT_FAILURE("-[HXChapterBrowserController viewDidAppear:]", "The current chapter view should not be nil.");
    p_resetPagesScrollViewAndCapThumbCount_firstVisibleRelativePage_resetContentOffset(false, 0, false);
    if (!mChapterViewControllers[1] && mChapterIndex != OBNotFound) {
        RVU_ASSERT_FAILURE("-[HXChapterBrowserController viewDidAppear:]",
                           "The current chapter view is nil, likely caused by memory issues.");
        p_setupChapterView(1, mChapterIndex, mIsPinchingDownFromCanvas);
        p_fixChapterViewFrames();
    }
    // During a pinch the neighbours are left to didTransitionFromCanvas.
    if (!mDeferExtendedLayout) p_updateAdjacentChapterViews();
    for (HXPageThumbnailView* thumb : thumbnailSubviews()) thumb->updateFreeTransformUnmovingParentView();
    mDeferPagesScrollViewScrolls = false;
    if (!impl_introMediaControllerIsActive()) mChapterPageControlWrapper->setAlpha(1);
    if (!mIsPinchingDownFromCanvas)
        hxTellByName(delegate(), "chapterBrowserController:updateTitleForChapterIndex:", static_cast<OBObject*>(this), mChapterIndex);
    // Returns the strip to where it was on leaving, if that differs and lies past the start: with
    // 640 saved and the strip at 0 it scrolls. Otherwise the thumbnails are only brought up to
    // date.
    if (std::fabs(mPagesScrollView->contentOffset().x - mPreservedThumbnailOffset.x) > kCloseness && mPreservedThumbnailOffset.x > 0)
        scrollToContentOffset(mPreservedThumbnailOffset);
    else p_updatePageThumbnails(false);
    mCBCIsOnscreen = true;
    mIgnoringThumbnailTaps = false;
    mBackgroundSwipeDidInitiateScroll = false;
    UXTransaction::commit();
    // The delegate hears of it after the commit, when the whole set-up has been applied.
    if (HXTOCViewControllerDelegate* d = tocDelegate()) d->tocIsReadyToPresent(this);
}

void HXChapterBrowserController::impl_viewWillDisappear(bool animated) {
    obSendSuper<void>(this, obClassOf<HXTOCViewController>(), OB_SEL("viewWillDisappear:"), animated);
    hxTellByName(mIntroMediaViewController.get(), "stop");
    // Stays up until viewDidAppear lowers it, so scroll events on the way out do not disturb the
    // strip.
    mDeferPagesScrollViewScrolls = true;
}

void HXChapterBrowserController::impl_viewDidDisappear(bool animated) {
    obSendSuper<void>(this, obClassOf<HXTOCViewController>(), OB_SEL("viewDidDisappear:"), animated);
    if (!hasViews()) return;
    mCBCIsOnscreen = false;
    mIsPinchingDownFromCanvas = false;
    // Off screen only the current chapter is worth its memory.
    p_removeAdjacentChapterViews();
}

void HXChapterBrowserController::impl_didReceiveMemoryWarning() {
    obSendSuper<void>(this, obClassOf<HXTOCViewController>(), OB_SEL("didReceiveMemoryWarning"));
    if (!hasViews()) return;
    // On screen nothing is given up, since all of it may be visible.
    if (mCBCIsOnscreen) return;
    // The local reference keeps the controller alive through the teardown, so that the closing
    // half of its disappearance can still be delivered. The slot then reads as empty, and
    // viewDidAppear fills it again.
    if (Ref<UXViewController> current = mChapterViewControllers[1]) {
        current->beginAppearanceTransition_animated(false, false);
        p_tearDownSlot(1);
        current->endAppearanceTransition();
    }
    flushThumbnails();
}

void HXChapterBrowserController::impl_traitCollectionDidChange(UXTraitCollection* previous) {
    obSendSuper<void>(this, obClassOf<HXTOCViewController>(), OB_SEL("traitCollectionDidChange:"), previous);
    if (!isViewLoaded() || !hasViews()) return;
    // Passes true where the initialiser passes false, as there is now a loaded view to lay out.
    p_configureThumbsAndUpdateLayout(true);
    p_configureDocking();
    // The inset of the dots depends on whether the width is compact.
    p_updatePageControl();
    setNeedsStatusBarAppearanceUpdate();
}

void HXChapterBrowserController::impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator) {
    _flags.transitioning = true;
    obSendSuper<void>(this, obClassOf<HXTOCViewController>(), OB_SEL("viewWillTransitionToSize:withTransitionCoordinator:"), size,
                      coordinator);
    Weak<HXChapterBrowserController> weak(this);
    // If no completion could be arranged, the flag is lowered at once. Left up, it would keep
    // p_applyIntroEffects from hiding the toolbar from then on.
    if (!whenTransitionCompletes(coordinator, [weak] {
            if (Ref<HXChapterBrowserController> self = weak.lock()) self->_flags.transitioning = false;
        }))
        _flags.transitioning = false;
}

void HXChapterBrowserController::impl_viewDidLayoutSubviews() {
    obSendSuper<void>(this, obClassOf<HXTOCViewController>(), OB_SEL("viewDidLayoutSubviews"));
    if (!hasViews()) return;
    // Layout passes are frequent, and p_adjustToSize returns at once when the size is the same.
    // The steps after it run each time.
    p_adjustToSize(view()->frame().size);
    p_updateChapterWidths();
    p_configureThumbCaps();
    refreshStatusBarAppearance();
}

void HXChapterBrowserController::p_adjustToSize(GFSize S) {
    if (S.width == _cachedFrameSize.width && S.height == _cachedFrameSize.height) return;
    _cachedFrameSize = S;
    // Has to be read before the width changes: it compares the present offset with the old chapter
    // width, and against the new one a visible intro would seem to have gone.
    const bool introActive = impl_introMediaControllerIsActive();
    const double W = S.width;
    mChapterWidth = W;
    {
        const DeferFlag defer(mDeferBackgroundScrollViewScrolls);
        // A frame has no dependable meaning while a transform is in force, so the transform is
        // removed first.
        mBackgroundScrollView->setTransform(GFAffineTransformIdentity);
        mBackgroundScrollView->setFrame(view()->bounds());
        if (mIntroMediaViewController) mBackgroundScrollView->setContentInset({0, W, 0, 0});
        mBackgroundScrollView->setContentSize({double(chapterCount()) * W, S.height});
        const double chapter = mChapterIndex == OBNotFound ? 0 : double(mChapterIndex);
        // Keeps the same page at the new width. Chapter 3 moves from 3000 to 2400 when the width
        // goes from 1000 to 800, and the intro from -1000 to -800.
        mBackgroundScrollView->setContentOffset({introActive ? -W : chapter * W, 0});
    }
    // Only the size matters here; the next call sets the horizontal position from the chapter
    // index.
    mBackgroundsView->setFrame({{0, 0}, {3 * W, S.height}});
    p_placeBackgroundsView();
    // The backdrop reaches one page beyond the chapters on each side, under the intro and the
    // bounce at the end. With 12 chapters at 1000 it runs from -1000 to 13000. Its height is left
    // to p_placeBottomBand, reached through p_updatePageControl below.
    mPageAreaBackground->setFrame({{-W, 0}, {double(chapterCount() + 2) * W, mPageAreaBackground->frame().size.height}});
    GFRect band = mBottomWrapperView->frame();
    band.size.width = W;
    mBottomWrapperView->setFrame(band);
    GFRect strip = mPagesScrollView->frame();
    strip.size.width = W;
    mPagesScrollView->setFrame(strip);
    p_fixChapterViewFrames();
    mIntroMediaContainerView->setFrame({{-W, 0}, {W, S.height}});
    // The callback was silenced while the offset changed, so the strip's shift is worked out again
    // for the new width.
    p_applyIntroEffects(mBackgroundScrollView->contentOffset().x);
    p_updatePageControl();
    // Comes after the band and the page control have their new places, so the thumbnails are laid
    // out in the final band.
    p_updateThumbLayout();
}

// --- Registration ------------------------------------------------------------------------------------------

void HXChapterBrowserController::obRegister(OBRegistry& r) {
    using C = HXChapterBrowserController;
    // Makes the interface known under the name the initialiser uses, so loading it runs
    // buildInterface.
    UXNib::registerBuilder_forNibName(kNibName, &buildInterface);
    registerDelegateProtocol(r);
    // Publishes the class to the runtime under string names, which are a contract: the selectors
    // given as control actions in viewDidLoad are looked up here, and some field names differ from
    // the C++ member, such as hasIntroPage for mHasIntroPage. Entries marked dispatched point at
    // the impl_ bodies, so a send reaches those. Where a method has typed and untyped overloads,
    // pick names the untyped signature.
    r.def<C, HXTOCViewController>("HXChapterBrowserController")
        .factory([] { return Ref<OBObject>(makeController<C>()); })
        .adopts("UXViewControllerPreviewingDelegate")
        .adopts("HXWFreeTransformControllerDelegate")
        .adopts("HXChapterViewControllerDelegate")
        .adopts("HXLinkTraversalDelegate")
        .adopts("HXPageThumbnailViewDelegate")
        .adopts("UXGestureRecognizerDelegate")
        .adopts("RVWPassThroughViewDelegate")
        .adopts("RVKScrollViewDelegate")
        .adopts("HXToolbarThemeDelegate")
        .adopts("FLBookOpenTransitioning")
        .ivar("mWrapperView", &C::mWrapperView)
        .ivar("mBackgroundScrollView", &C::mBackgroundScrollView)
        .ivar("mBackgroundsView", &C::mBackgroundsView)
        .ivar("mBottomWrapperView", &C::mBottomWrapperView)
        .ivar("mPagesScrollView", &C::mPagesScrollView)
        .ivar("mPageAreaBackground", &C::mPageAreaBackground)
        .ivar("mChapterPageControl", &C::mChapterPageControl)
        .ivar("mChapterIndex", &C::mChapterIndex)
        .ivar("mPullThroughInProgress", &C::mPullThroughInProgress)
        .ivar("mUpdatingScrollView", &C::mUpdatingScrollView)
        .ivar("mPageThumbScrollerStartContentOffset", &C::mPageThumbScrollerStartContentOffset)
        .ivar("mPageThumbScrollerStartContentOffsetBeforeBackgroundDrag", &C::mPageThumbScrollerStartContentOffsetBeforeBackgroundDrag)
        .ivar("mChapterViewControllers", &C::mChapterViewControllers)
        .ivar("mChapterInfo", &C::mChapterInfo)
        .ivar("mDoingFreeTransform", &C::mDoingFreeTransform)
        .ivar("mDeferExtendedLayout", &C::mDeferExtendedLayout)
        .ivar("mSuspendThumbViewUpdates", &C::mSuspendThumbViewUpdates)
        .ivar("mPreservedThumbnailOffset", &C::mPreservedThumbnailOffset)
        .ivar("mIntroMediaViewController", &C::mIntroMediaViewController)
        .ivar("mDidPurgeIntroMediaController", &C::mDidPurgeIntroMediaController)
        .ivar("mIntroMediaContainerView", &C::mIntroMediaContainerView)
        .ivar("mCBCIsOnscreen", &C::mCBCIsOnscreen)
        .ivar("mIsPinchingDownFromCanvas", &C::mIsPinchingDownFromCanvas)
        .ivar("mDeferPagesScrollViewScrolls", &C::mDeferPagesScrollViewScrolls)
        .ivar("mDeferBackgroundScrollViewScrolls", &C::mDeferBackgroundScrollViewScrolls)
        .ivar("mDraggingInScrubber", &C::mDraggingInScrubber)
        .ivar("mBackgroundSwipeDidInitiateScroll", &C::mBackgroundSwipeDidInitiateScroll)
        .ivar("mBackgroundSwipeBeginningChapter", &C::mBackgroundSwipeBeginningChapter)
        .ivar("mUsingTinyThumb", &C::mUsingTinyThumb)
        .ivar("mIgnoringThumbnailTaps", &C::mIgnoringThumbnailTaps)
        .ivar("mDidAutoHideToolbar", &C::mDidAutoHideToolbar)
        .ivar("_flags", &C::_flags)
        .ivar("hasIntroPage", &C::mHasIntroPage)
        .ivar("_transitioningPageToDVC", &C::_transitioningPageToDVC)
        .ivar("_transitioningThumbnailIndex", &C::_transitioningThumbnailIndex)
        .ivar("mChapterPageControlWrapper", &C::mChapterPageControlWrapper)
        .ivar("contentNodesAskedToLoad", &C::mContentNodesAskedToLoad)
        .ivar("mThumbnailDockGR", &C::mThumbnailDockGR)
        .ivar("mThumbnailDockUpPosition", &C::mThumbnailDockUpPosition)
        .ivar("mThumbnailDockDownPosition", &C::mThumbnailDockDownPosition)
        .ivar("mChapterWidth", &C::mChapterWidth)
        .ivar("_pageAreaBackgroundColor", &C::_pageAreaBackgroundColor)
        .ivar("_showToolbarRecognizer", &C::_showToolbarRecognizer)
        .ivar("_maximumNumberOfThumbsToRightOfLeftmostDuringBackgroundDrag", &C::_maximumNumberOfThumbsToRightOfLeftmostDuringBackgroundDrag)
        .ivar("_maximumNumberOfThumbsToLeftOfLeftmostDuringBackgroundDrag", &C::_maximumNumberOfThumbsToLeftOfLeftmostDuringBackgroundDrag)
        .ivar("_previousChapterIndex", &C::_previousChapterIndex)
        .ivar("_thumbScale", &C::_thumbScale)
        .ivar("_thumbSize", &C::_thumbSize)
        .ivar("_firstThumbSize", &C::_firstThumbSize)
        .ivar("_firstThumbOverlap", &C::_firstThumbOverlap)
        .ivar("_originalCanvasScrollViewSuperview", &C::_originalCanvasScrollViewSuperview)
        .ivar("_originalCanvasScrollViewFrame", &C::_originalCanvasScrollViewFrame)
        .ivar("_thumbnailViewsInTransition", &C::_thumbnailViewsInTransition)
        .ivar("_thumbnailsHiddenForPinch", &C::_thumbnailsHiddenForPinch)
        .ivar("_previewingContext", &C::_previewingContext)
        .ivar("_cachedFrameSize", &C::_cachedFrameSize)
        .dispatched("initWithNibName:bundle:bookPropertiesDelegate:delegate:", &C::impl_initWithNibName_bundle_bookPropertiesDelegate_delegate)
        .exposed("hasIntroPage", &C::hasIntroPage)
        .exposed("setHasIntroPage:", &C::setHasIntroPage)
        .exposed("thumbnailDockGR", &C::thumbnailDockGR)
        .exposed("showToolbarRecognizer", &C::showToolbarRecognizer)
        .exposed("thumbnailDockUpPosition", &C::thumbnailDockUpPosition)
        .exposed("thumbnailDockDownPosition", &C::thumbnailDockDownPosition)
        .exposed("maximumNumberOfThumbsToRightOfLeftmostDuringBackgroundDrag", &C::maximumNumberOfThumbsToRightOfLeftmostDuringBackgroundDrag)
        .exposed("maximumNumberOfThumbsToLeftOfLeftmostDuringBackgroundDrag", &C::maximumNumberOfThumbsToLeftOfLeftmostDuringBackgroundDrag)
        .property("chapterWidth", &C::chapterWidth, &C::setChapterWidth)
        .exposed("contentNodesAskedToLoad", &C::contentNodesAskedToLoad)
        .property("previousChapterIndex", &C::previousChapterIndex, &C::setPreviousChapterIndex)
        .property("cachedFrameSize", &C::cachedFrameSize, &C::setCachedFrameSize)
        .exposed("thumbSize", &C::thumbSize)
        .exposed("firstThumbSize", &C::firstThumbSize)
        .exposed("firstThumbOverlap", &C::firstThumbOverlap)
        .property("thumbScale", &C::thumbScale, &C::setThumbScale)
        .exposed("chapterPageControlWrapper", &C::chapterPageControlWrapper)
        .exposed("wrapperView", &C::wrapperView)
        .exposed("backgroundScrollView", &C::backgroundScrollView)
        .exposed("backgroundsView", &C::backgroundsView)
        .exposed("bottomWrapperView", &C::bottomWrapperView)
        .exposed("pagesScrollView", &C::pagesScrollView)
        .exposed("chapterPageControl", &C::chapterPageControl)
        .property("pageAreaBackgroundColor", pick<UXColor*() const noexcept>(&C::pageAreaBackgroundColor), &C::setPageAreaBackgroundColor)
        .exposed("setIntroMediaViewController:", &C::setIntroMediaViewController)
        .property("chapterIndex", &C::chapterIndex, &C::setChapterIndex)
        .exposed("chapterViewController", &C::chapterViewController)
        .exposed("previousChapterViewController", &C::previousChapterViewController)
        .exposed("nextChapterViewController", &C::nextChapterViewController)
        .property("isPinchingDownFromCanvas", &C::isPinchingDownFromCanvas, &C::setIsPinchingDownFromCanvas)
        .exposed("hideBackground", &C::hideBackground)
        .exposed("showBackground", &C::showBackground)
        .exposed("didRotateFromFlowInPortraitLockedBook", &C::didRotateFromFlowInPortraitLockedBook)
        .exposed("transitionContentView", &C::transitionContentView)
        .exposed("shouldAutorotate", &C::shouldAutorotate)
        .exposed("supportedInterfaceOrientations", &C::supportedInterfaceOrientations)
        .exposed("followAnchor:pulse:", &C::followAnchor_pulse)
        .exposed("followLink:", &C::followLink)
        .exposed("followLink:animated:", &C::followLink_animated)
        .exposed("tapToShowToolbarGesture:", &C::tapToShowToolbarGesture)
        .exposed("foregroundTintColorForToolbar:", &C::foregroundTintColorForToolbar)
        .exposed("titleColorForToolbar:", &C::titleColorForToolbar)
        .exposed("backgroundColorForToolbar:", &C::backgroundColorForToolbar)
        .exposed("toolbarIsTranslucent:", &C::toolbarIsTranslucent)
        .exposed("contentHeightForToolbar:", &C::contentHeightForToolbar)
        .exposed("documentRootForChapterViewController:", pick<Ref<OBObject>(OBObject*)>(&C::documentRootForChapterViewController))
        .exposed("chapterViewController:previewViewControllerForModelLink:",
                 pick<Ref<OBObject>(OBObject*, OBObject*)>(&C::chapterViewController_previewViewControllerForModelLink))
        .exposed("supportedInterfaceOrientationsForChapterViewController:",
                 pick<uint64_t(OBObject*)>(&C::supportedInterfaceOrientationsForChapterViewController))
        .exposed("frameForChapterViewController:", pick<GFRect(OBObject*)>(&C::frameForChapterViewController))
        .exposed("frameForChapterViewController:withSize:", pick<GFRect(OBObject*, GFSize)>(&C::frameForChapterViewController_withSize))
        .exposed("chapterViewControllerWasTapped:", pick<void(OBObject*)>(&C::chapterViewControllerWasTapped))
        .exposed("presentingViewControllerForChapterViewController:",
                 pick<Ref<OBObject>(OBObject*)>(&C::presentingViewControllerForChapterViewController))
        .exposed("draggingStartedFromPageControl:", &C::draggingStartedFromPageControl)
        .exposed("takeDragInsideFromPageControl:", &C::takeDragInsideFromPageControl)
        .exposed("takeTouchUpFromPageControl:", &C::takeTouchUpFromPageControl)
        .dispatched("takeChapterIndexFrom:", &C::impl_takeChapterIndexFrom)
        .dispatched("p_backgroundScrollingDidEnd", &C::impl_backgroundScrollingDidEnd)
        .exposed("p_resetPagesScrollViewAndCapThumbCount:firstVisibleRelativePage:resetContentOffset:",
                 &C::p_resetPagesScrollViewAndCapThumbCount_firstVisibleRelativePage_resetContentOffset)
        .exposed("frameForPageThumbAtIndex:chapterIndex:", &C::frameForPageThumbAtIndex_chapterIndex)
        .exposed("prepareToScrollToThumbnailAtIndex:chapterIndex:", &C::prepareToScrollToThumbnailAtIndex_chapterIndex)
        .exposed("scrollToThumbnailAtIndex:", &C::scrollToThumbnailAtIndex)
        .exposed("hidePageThumbnailAtIndex:", &C::hidePageThumbnailAtIndex)
        .exposed("hidePageThumbnailAtIndex:chapterIndex:scrollIfNecessary:", &C::hidePageThumbnailAtIndex_chapterIndex_scrollIfNecessary)
        .exposed("showPageThumbnailAtIndex:", &C::showPageThumbnailAtIndex)
        .exposed("rectForPageThumbnailAtIndex:inLayer:", &C::rectForPageThumbnailAtIndex_inLayer)
        .exposed("thumbnailImageForPageAtIndex:chapterIndex:tinyThumb:", &C::thumbnailImageForPageAtIndex_chapterIndex_tinyThumb)
        .exposed("visibleThumbnailIndexes", &C::visibleThumbnailIndexes)
        .exposed("flushThumbnails", &C::flushThumbnails)
        .exposed("scrollToContentOffset:", &C::scrollToContentOffset)
        .exposed("p_thumbnailsAreDockedDown", &C::p_thumbnailsAreDockedDown)
        .exposed("p_thumbnailDockDidPan:", &C::p_thumbnailDockDidPan)
        .exposed("passthroughView:shouldAcceptHitAtPoint:onView:withEvent:", &C::passthroughView_shouldAcceptHitAtPoint_onView_withEvent)
        .exposed("thumbnailWasPressed:atPoint:forLong:", &C::thumbnailWasPressed_atPoint_forLong)
        .exposed("thumbnailWasTapped:atPoint:forLong:", &C::thumbnailWasTapped_atPoint_forLong)
        .exposed("willBeginAutomaticTransitionToCanvas:", &C::willBeginAutomaticTransitionToCanvas)
        .exposed("scrollViewDidScroll:", &C::scrollViewDidScroll)
        .exposed("scrollViewWillBeginDragging:", &C::scrollViewWillBeginDragging)
        .exposed("scrollViewDidEndDragging:willDecelerate:", &C::scrollViewDidEndDragging_willDecelerate)
        .exposed("scrollViewWillBeginDecelerating:", &C::scrollViewWillBeginDecelerating)
        .exposed("scrollViewWillEndDragging:withVelocity:targetContentOffset:", &C::scrollViewWillEndDragging_withVelocity_targetContentOffset)
        .exposed("scrollViewDidEndDecelerating:", &C::scrollViewDidEndDecelerating)
        .exposed("scrollViewDidEndScrollingAnimation:", &C::scrollViewDidEndScrollingAnimation)
        .exposed("gestureRecognizerShouldBegin:", &C::gestureRecognizerShouldBegin)
        .dispatched("loadView", &C::impl_loadView)
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .dispatched("viewWillAppear:", &C::impl_viewWillAppear)
        .dispatched("viewDidAppear:", &C::impl_viewDidAppear)
        .dispatched("viewWillDisappear:", &C::impl_viewWillDisappear)
        .dispatched("viewDidDisappear:", &C::impl_viewDidDisappear)
        .dispatched("viewDidLayoutSubviews", &C::impl_viewDidLayoutSubviews)
        .dispatched("didReceiveMemoryWarning", &C::impl_didReceiveMemoryWarning)
        .dispatched("traitCollectionDidChange:", &C::impl_traitCollectionDidChange)
        .dispatched("viewWillTransitionToSize:withTransitionCoordinator:", &C::impl_viewWillTransitionToSize)
        .dispatched("prefersStatusBarHidden", &C::impl_prefersStatusBarHidden)
        .dispatched("preferredStatusBarStyle", &C::impl_preferredStatusBarStyle)
        .dispatched("viewToShroud", &C::impl_viewToShroud)
        .dispatched("introMediaViewController", &C::impl_introMediaViewController)
        .dispatched("setIntroMediaViewController:showIt:", &C::impl_setIntroMediaViewController_showIt)
        .dispatched("relinquishIntroMediaViewController", &C::impl_relinquishIntroMediaViewController)
        .dispatched("animatesPageDuringTransition", &C::impl_animatesPageDuringTransition)
        .dispatched("willTransitionFromChapterIndex:", &C::impl_willTransitionFromChapterIndex)
        .dispatched("didTransitionFromCanvas", &C::impl_didTransitionFromCanvas)
        .dispatched("rectForPageThumbnailAtIndex:chapterIndex:inLayer:", &C::impl_rectForPageThumbnail)
        .dispatched("introMediaControllerIsActive", &C::impl_introMediaControllerIsActive)
        .dispatched("introMediaControllerIsOffscreen", &C::impl_introMediaControllerIsOffscreen)
        .dispatched("introMediaControllerShouldAdvancePast:", &C::impl_introMediaControllerShouldAdvancePast)
        .dispatched("introMediaControllerMoviePlayerWillShowControls", &C::impl_introMediaControllerMoviePlayerWillShowControls)
        .dispatched("introMediaControllerMoviePlayerWillHideControls", &C::impl_introMediaControllerMoviePlayerWillHideControls)
        .dispatched("closeButtonIsNeeded", &C::impl_closeButtonIsNeeded);
    // The members that belong to the transition are registered separately, after the class itself
    // has been defined above.
    obRegisterTransition(r);
}
