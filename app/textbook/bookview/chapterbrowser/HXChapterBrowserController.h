/*
 * Joins a chapter pager and a thumbnail strip, and acts as delegate to the views in both. The tile
 * models give page counts, which fill the three regions in mChapterInfo; the strip's arithmetic
 * turns regions and thumbnail sizes into offsets and slot ranges, and the thumbnail views are
 * placed from those. mChapterViewControllers, mChapterInfo and mSlotChapters share one index order
 * (0 previous, 1 current, 2 next) and have to change together when the chapter does. Opening a
 * page adds a second state, the records in _thumbnailViewsInTransition, which runs from a begin
 * call to its clean-up, whether a tap, a pinch or a link started it.
 */
#pragma once
// The paginated table of contents of a textbook: one chapter at a time, its
// browser page (drawn by a chapter view, found by class name) above a strip of
// the chapter's page thumbnails. Chapters are swiped sideways on a pager or
// scrubbed with the row of dots; an intro page may lie before the first
// chapter. Three chapter slots (previous, current, next) are reused as the
// chapter changes by one. The strip lays out the previous, current and next
// chapters' thumbnails side by side, makes views only for the visible window
// and recycles them; pulling it far past either end carries the reader into the
// adjacent chapter. With a compact height the dots go and the strip may dock.
// Main thread only.
//
// The strip's side lives in HXChapterBrowserController+Thumbnails.cpp; opening a
// page from its thumbnail (the tap's grow, the pinch, links, entries, peek and
// pop) in HXChapterBrowserController+Transition.cpp.

#include "HXChapterBrowserControllerDelegate.h"
#include "HXChapterViewControllerDelegate.h"
#include "HXPageThumbnailViewDelegate.h"

#include "app/textbook/navigation/HXTOCViewController.h"
#include "app/textbook/bookview/HXToolbarThemeDelegate.h"
#include "app/textbook/widgets/HXWFreeTransformControllerDelegate.h"
#include "app/textbook/widgets/reps/RVWPassThroughView.h"
#include "platform/ui/UXGestureRecognizerDelegate.h"
#include "platform/ui/UXViewControllerPreviewingDelegate.h"

#include <array>
#include <cstdint>
#include <set>
#include <vector>

// Pointers, Ref and Weak are the only uses of these types in the header, so their names are
// enough; code that calls into them has to include their own headers.
class HXChapterBrowserScrubbablePageControl;
class HXChapterViewController;
class HXDocumentRoot;
class HXModelLink;
class HXPageThumbnailView;
class HXPageThumbnailViewInTransition;
class HXScrollView;
class HXScrollViewWithPassthrough;
class HXTOCTileModel;
class UXColor;
class UXImage;
class UXPanGestureRecognizer;
class UXTapGestureRecognizer;
class UXScrollView;

// One region of the strip: the thumbnails of the previous, current or next chapter.
struct HXChapterBrowserChapterInfo {
    // A sentinel is needed because 0 is an ordinary chapter number, the very value mChapterIndex
    // starts with.
    uint64_t chapterNumber = OBNotFound;  // OBNotFound: an empty region
    // Not to be read as the length of the chapter: while the strip is capped it is smaller than
    // what HXChapterBrowserStrip::pageCount returns for the same tile.
    uint64_t numberOfPages = 0;           // thumbnail slots laid out (fewer while capped)
    // Shares its coordinates with the minX and maxX given to slotsMeeting, so a visible window has
    // to be expressed in the strip's content before the two are compared.
    GFRect frame = GFRectZero;            // in the strip's content
    // A plain pointer that does not keep the tile alive. Once the owner of the tiles drops or
    // replaces them, the region must be filled again before this is read.
    HXTOCTileModel* tileModel = nullptr;  // not retained
    uint64_t firstRelativePageToShowDuringBackgroundScroll = 0;
    // Goes by the chapter number alone. Setting numberOfPages to 0 does not make a region empty,
    // and clearing a region means putting OBNotFound back.
    bool empty() const noexcept { return chapterNumber == OBNotFound; }
};

// The strip's thumbnail sizes: thumbnail, first (larger) thumbnail and their difference.
struct HXChapterBrowserThumbGeometry {
    // The first thumbnail of a region is wider than the rest by overlap.width, which is the ow in
    // the width formula. With thumb 100 wide, first 130 and overlap 30, a region of 5 pages takes
    // 5 × 100 + 30 = 530, the same as 130 + 4 × 100. The struct is filled by position in
    // geometry(), so the order of these three members matters.
    GFSize thumb, first, overlap;
    // Depends on nothing but its two arguments, so a new scale or a book of the other shape needs
    // a fresh call; sizes obtained earlier do not follow.
    static HXChapterBrowserThumbGeometry forScale(double scale, bool landscapeBook);
};

// The strip's arithmetic, free of views so that its edge cases can be checked alone.
namespace HXChapterBrowserStrip {
// A chapter's page count from its tile: its thumbnails, else the pages its first entry claims,
// never 0 and never more than the strip can lay out.
constexpr uint64_t kMaximumPages = 100000;
// The result lies between 1 and kMaximumPages. A tile that yields 0 still gets one slot, and one
// that claims 250000 pages is cut to 100000, so the strip's widths stay bounded whatever the
// book's data says.
uint64_t pageCount(const HXTOCTileModel* tile);
// A region's width: numberOfPages × tw + ow, or W when wider (computed in doubles).
double regionWidth(uint64_t numberOfPages, double tw, double ow, double chapterWidth);
// The offset that brings page i of region 1 (x, n pages) into a strip of width F, scrolled to current.
GFPoint offsetForThumbnail(uint64_t page, const HXChapterBrowserChapterInfo& region, const HXChapterBrowserThumbGeometry& g,
                           double stripWidth, GFRect stripBounds);
// The slots of a region that meet [minX, maxX): first slot and one past the last.
std::pair<uint64_t, uint64_t> slotsMeeting(const HXChapterBrowserChapterInfo& region, const HXChapterBrowserThumbGeometry& g,
                                           double minX, double maxX);
// Where slot k of a region starts.
double slotX(const HXChapterBrowserChapterInfo& region, const HXChapterBrowserThumbGeometry& g, uint64_t slot);
}  // namespace HXChapterBrowserStrip

// One object fills all these delegate roles, so a callback has to tell its sender from its
// argument: three chapter views, many thumbnails and two scroll views arrive at the same methods.
class HXChapterBrowserController : public HXTOCViewController,
                                   public HXPageThumbnailViewDelegate,
                                   public RVWPassThroughViewDelegate,
                                   public HXToolbarThemeDelegate,
                                   public UXGestureRecognizerDelegate,
                                   public HXWFreeTransformControllerDelegate,
                                   public UXViewControllerPreviewingDelegate,
                                   public HXChapterViewControllerDelegate {
public:
    static constexpr double kPageControlHeight = 48;
    static constexpr double kCloseness = 0.01;
    static constexpr double kLandscapeBandHeight = 141, kPortraitBandHeight = 189;
    // A bit mask with four bits set, 2 + 4 + 8 + 16 = 30. Three methods return it, so narrowing it
    // changes the answer for the browser and for its chapter views alike.
    static constexpr uint64_t kAllOrientations = 30;
    static constexpr double kGrowDuration = 0.3;
    static constexpr double kPinchShroudDuration = 0.25;
    static constexpr double kBorderFadeDuration = 0.15;
    static constexpr double kLiveCanvasScale = 3;
    static constexpr double kTinyThumbScale = 1.2;

    // "initWithBookPropertiesDelegate:delegate:"
    static Ref<HXChapterBrowserController> makeWithBookPropertiesDelegate_delegate(OBObject* properties, OBObject* delegate);
    // Takes neither the book properties nor the delegate. Those come in through the factory above
    // or through impl_initWithNibName_bundle_bookPropertiesDelegate_delegate, and until then
    // questions to the delegate have nobody to go to.
    HXChapterBrowserController();
    ~HXChapterBrowserController() override;

    // --- Chapters and views ---
    uint64_t chapterIndex() const noexcept { return mChapterIndex; }
    void setChapterIndex(uint64_t index);
    uint64_t chapterCount() const;
    // Slot 1 is the current chapter, 0 the one before and 2 the one after. The type is the general
    // view controller because a slot may hold a static picture, so test the type before treating
    // the result as a chapter view. The pointer is borrowed and null when the slot holds nothing.
    UXViewController* chapterViewController() const noexcept { return mChapterViewControllers[1].get(); }
    UXViewController* previousChapterViewController() const noexcept { return mChapterViewControllers[0].get(); }
    UXViewController* nextChapterViewController() const noexcept { return mChapterViewControllers[2].get(); }
    // The chapter a slot's view shows, OBNotFound when empty.
    uint64_t chapterInSlot(size_t slot) const;
    uint64_t previousChapterIndex() const noexcept { return _previousChapterIndex; }
    // Stores the value and nothing else; it neither moves the pager nor touches a slot.
    // OBNotFound, the starting value, stands for no previous chapter.
    void setPreviousChapterIndex(uint64_t index) { _previousChapterIndex = index; }
    double chapterWidth() const noexcept { return mChapterWidth; }
    // Changes the number alone. Chapter view frames, region widths and the strip's content size
    // keep their old values until they are laid out again.
    void setChapterWidth(double width) { mChapterWidth = width; }
    GFSize cachedFrameSize() const noexcept { return _cachedFrameSize; }
    void setCachedFrameSize(GFSize size) { _cachedFrameSize = size; }
    bool isPinchingDownFromCanvas() const noexcept { return mIsPinchingDownFromCanvas; }
    void setIsPinchingDownFromCanvas(bool on) { mIsPinchingDownFromCanvas = on; }
    UXColor* pageAreaBackgroundColor() const noexcept { return _pageAreaBackgroundColor.get(); }
    void setPageAreaBackgroundColor(UXColor* color);
    // Returned by value, so the caller can walk the list while the controller changes its own.
    std::vector<Ref<OBObject>> contentNodesAskedToLoad() const;

    // This and the view getters after it lend a pointer without passing on ownership. They give
    // null as long as the field is empty, so code that may run before the view has loaded has to
    // test the result.
    UXView* wrapperView() const noexcept { return mWrapperView.get(); }
    HXScrollView* backgroundScrollView() const noexcept { return mBackgroundScrollView.get(); }
    UXView* backgroundsView() const noexcept { return mBackgroundsView.get(); }
    RVWPassThroughView* bottomWrapperView() const noexcept { return mBottomWrapperView.get(); }
    HXScrollViewWithPassthrough* pagesScrollView() const noexcept { return mPagesScrollView.get(); }
    UXView* pageAreaBackground() const noexcept { return mPageAreaBackground.get(); }
    HXChapterBrowserScrubbablePageControl* chapterPageControl() const noexcept { return mChapterPageControl.get(); }
    UXView* chapterPageControlWrapper() const noexcept { return mChapterPageControlWrapper.get(); }
    UXTapGestureRecognizer* showToolbarRecognizer() const noexcept { return _showToolbarRecognizer.get(); }

    void willTransitionFromChapterIndex(uint64_t chapter);
    void didTransitionFromCanvas();
    void hideBackground();
    void showBackground();
    void didRotateFromFlowInPortraitLockedBook();
    UXView* transitionContentView();
    bool shouldAutorotate() const { return true; }
    uint64_t supportedInterfaceOrientations() const { return kAllOrientations; }
    void followAnchor_pulse(OBObject* anchor, bool pulse);
    bool followLink(OBObject* link);
    bool followLink_animated(OBObject* link, bool animated);

    // --- The intro page ---
    bool hasIntroPage() const noexcept { return mHasIntroPage; }
    // Sets the flag only. The pager's extent depends on whether there is an intro page, so a
    // change after layout needs the pager laid out again.
    void setHasIntroPage(bool on) { mHasIntroPage = on; }
    UXViewController* introMediaViewController() const noexcept { return mIntroMediaViewController.get(); }
    void setIntroMediaViewController(UXViewController* controller);

    // --- Toolbar and status bar ---
    void tapToShowToolbarGesture(UXGestureRecognizer* recognizer);
    // Besides the tap recogniser, both overloads of chapterViewControllerWasTapped end here, so a
    // change affects taps on the chapter views too.
    void toggleToolbar();
    Ref<UXColor> foregroundTintColorForToolbar(HXToolbar*) override;
    Ref<UXColor> backgroundColorForToolbar(HXToolbar*) override;
    Ref<UXColor> titleColorForToolbar(HXToolbar*) override;
    bool toolbarIsTranslucent(HXToolbar*) override { return false; }
    GFFloat contentHeightForToolbar(HXToolbar*) override { return 0; }
    bool gestureRecognizerShouldBegin(UXGestureRecognizer* recognizer) override;

    // --- Answers to the chapter views ---
    Ref<OBObject> documentRootForChapterViewController(OBObject* chapterView);
    // The versions taking OBObject* and the overrides further down form overload pairs, chosen by
    // the static type of the argument. Calls through HXChapterViewControllerDelegate reach the
    // typed override, so a change to one answer has to hold for its twin as well.
    Ref<OBObject> chapterViewController_previewViewControllerForModelLink(OBObject* chapterView, OBObject* link);
    uint64_t supportedInterfaceOrientationsForChapterViewController(OBObject*) { return kAllOrientations; }
    GFRect frameForChapterViewController(OBObject* chapterView);
    GFRect frameForChapterViewController_withSize(OBObject* chapterView, GFSize size);
    bool paginatedTOCShowsStatusBar() override;
    void chapterViewControllerWasTapped(OBObject*) { toggleToolbar(); }
    Ref<OBObject> presentingViewControllerForChapterViewController(OBObject*);
    // The same answers as the chapter views ask them.
    Ref<UXViewController> chapterViewController_previewViewControllerForModelLink(HXChapterViewController* chapterView,
                                                                               HXModelLink* link) override;
    HXDocumentRoot* documentRootForChapterViewController(HXChapterViewController* chapterView) override;
    void chapterViewController_displayPageForModelLink(HXChapterViewController* chapterView, HXModelLink* link) override;
    uint64_t supportedInterfaceOrientationsForChapterViewController(HXChapterViewController*) override { return kAllOrientations; }
    GFRect frameForChapterViewController(HXChapterViewController* chapterView) override;
    GFRect frameForChapterViewController_withSize(HXChapterViewController* chapterView, GFSize size) override;
    void chapterViewControllerWasTapped(HXChapterViewController*) override { toggleToolbar(); }
    // Overloads the const getter of the same name. On a controller that is not const this one is
    // chosen and returns a Ref; through a const reference the other returns a borrowed pointer.
    Ref<UXColor> pageAreaBackgroundColor() override { return _pageAreaBackgroundColor; }
    Ref<OBObject> chapterViewController_actionForHyperlink_inRep_gesture(HXChapterViewController* chapterView, OBObject* hyperlink,
                                                                        OBObject* rep, OBObject* gesture) override;
    void chapterViewController_followLink(HXChapterViewController* chapterView, HXModelLink* link) override;
    UXViewController* presentingViewControllerForChapterViewController(HXChapterViewController* chapterView) override;

    // --- The page control ---
    void draggingStartedFromPageControl(OBObject* control);
    void takeDragInsideFromPageControl(OBObject* control);
    void takeTouchUpFromPageControl(OBObject* control);
    // Dispatched: the dots' value changed (the accessibility layer follows it).
    void takeChapterIndexFrom(OBObject* control);

    // --- The pager's and the strip's scroll callbacks ---
    void scrollViewDidScroll(UXScrollView* scrollView) override;
    void scrollViewWillBeginDragging(UXScrollView* scrollView) override;
    // With decelerate false the scroll is already over and scrollViewDidEndDecelerating does not
    // follow, so work due at the end of a scroll must be done from this call as well.
    void scrollViewDidEndDragging_willDecelerate(UXScrollView* scrollView, bool decelerate) override;
    // target is read and written: it arrives with the natural resting offset, and a value stored
    // through it becomes the place where the scroll view comes to rest.
    void scrollViewWillEndDragging_withVelocity_targetContentOffset(UXScrollView* scrollView, GFPoint velocity,
                                                                    GFPoint* target) override;
    void scrollViewWillBeginDecelerating(UXScrollView* scrollView) override;
    void scrollViewDidEndDecelerating(UXScrollView* scrollView) override;
    // Follows an animated scroll started by code, not a finger. A scroll can therefore end in
    // three ways: here, after deceleration, or on lifting the finger without deceleration.
    void scrollViewDidEndScrollingAnimation(UXScrollView* scrollView) override;

    // --- The thumbnail strip ---
    GFSize thumbSize() const noexcept { return _thumbSize; }
    GFSize firstThumbSize() const noexcept { return _firstThumbSize; }
    GFSize firstThumbOverlap() const noexcept { return _firstThumbOverlap; }
    double thumbScale() const noexcept { return _thumbScale; }
    // Leaves the three thumbnail sizes as they were. They match the new scale only after they have
    // been computed again through HXChapterBrowserThumbGeometry::forScale.
    void setThumbScale(double scale) { _thumbScale = scale; }
    // Signed, while page numbers are uint64_t. Mixing the two makes the result unsigned: page 2
    // minus a limit of 5 comes out as a huge number, not -3, unless the page is cast to int64_t
    // first.
    int64_t maximumNumberOfThumbsToRightOfLeftmostDuringBackgroundDrag() const noexcept {
        return _maximumNumberOfThumbsToRightOfLeftmostDuringBackgroundDrag;
    }
    int64_t maximumNumberOfThumbsToLeftOfLeftmostDuringBackgroundDrag() const noexcept {
        return _maximumNumberOfThumbsToLeftOfLeftmostDuringBackgroundDrag;
    }
    // The index is not checked; 0, 1 and 2 are the valid regions. The reference shows the live
    // entry, whose contents change when the regions are filled again.
    const HXChapterBrowserChapterInfo& chapterInfo(size_t region) const noexcept { return mChapterInfo[region]; }
    std::vector<HXPageThumbnailView*> thumbnailSubviews() const;
    // A copy in ascending order without duplicates, since it is built from a set. The entries are
    // bare page numbers with no chapter attached, so they lose their meaning once another chapter
    // becomes current.
    std::vector<uint64_t> thumbnailsHiddenForPinch() const { return {_thumbnailsHiddenForPinch.begin(), _thumbnailsHiddenForPinch.end()}; }
    GFRect frameForPageThumbAtIndex_chapterIndex(uint64_t page, uint64_t chapter);
    void prepareToScrollToThumbnailAtIndex_chapterIndex(uint64_t page, uint64_t chapter);
    // No chapter is passed, so the right one has to be settled before the call;
    // prepareToScrollToThumbnailAtIndex_chapterIndex is the variant that names it.
    void scrollToThumbnailAtIndex(uint64_t page);
    void hidePageThumbnailAtIndex(uint64_t page);
    void hidePageThumbnailAtIndex_chapterIndex_scrollIfNecessary(uint64_t page, uint64_t chapter, bool scroll);
    void showPageThumbnailAtIndex(uint64_t page);
    GFRect rectForPageThumbnailAtIndex_inLayer(uint64_t page, UXLayer* layer);
    GFRect rectForPageThumbnail(uint64_t page, uint64_t chapter, UXLayer* layer);
    Ref<UXImage> thumbnailImageForPageAtIndex_chapterIndex_tinyThumb(uint64_t page, uint64_t chapter, bool tiny);
    std::vector<uint64_t> visibleThumbnailIndexes() const;
    void flushThumbnails();
    void scrollToContentOffset(GFPoint offset);
    GFPoint preservedThumbnailOffset() const noexcept { return mPreservedThumbnailOffset; }
    bool pullThroughInProgress() const noexcept { return mPullThroughInProgress; }
    UXPanGestureRecognizer* thumbnailDockGR() const noexcept { return mThumbnailDockGR.get(); }
    double thumbnailDockUpPosition() const noexcept { return mThumbnailDockUpPosition; }
    double thumbnailDockDownPosition() const noexcept { return mThumbnailDockDownPosition; }
    bool p_thumbnailsAreDockedDown();
    void p_dockThumbnailsAnimated(bool animated);
    void p_undockThumbnailsAnimated(bool animated);
    void p_thumbnailDockDidPan(UXPanGestureRecognizer* recognizer);
    bool passthroughView_shouldAcceptHitAtPoint_onView_withEvent(RVWPassThroughView* view, GFPoint point, UXView* hit,
                                                                UXEvent* event) override;
    void willBeginAutomaticTransitionToCanvas(std::function<void()> animations);

    // --- Thumbnail touches ---
    void thumbnailWasPressed_atPoint_forLong(HXPageThumbnailView* thumbnail, GFPoint point, bool isLong) override;
    bool thumbnailWasTapped_atPoint_forLong(HXPageThumbnailView* thumbnail, GFPoint point, bool isLong) override;

    // --- Opening a page from its thumbnail (HXChapterBrowserController+Transition.cpp) ---
    void transitionPageToDVC_chapterIndex(uint64_t page, uint64_t chapter);
    Ref<OBObject> chapterViewController_actionForHyperlink_inRep_gesture(OBObject* chapterView, OBObject* hyperlink, OBObject* rep,
                                                                        OBObject* gesture);
    bool chapterViewController_followLink(OBObject* chapterView, OBObject* link);
    void chapterViewController_displayPageForModelLink(OBObject* chapterView, OBObject* link);
    bool p_transitionThumbnailToDVC(HXPageThumbnailView* thumbnail);
    // Starts the sequence that p_transitionFromPageThumbnail_destinationRect_shouldShroud,
    // p_animationDidStopForThumbnailView and p_cleanupAfterTransitionFromPageThumbnail carry on.
    // Several thumbnails can be under way at once, and first marks the one that opens the series.
    GFRect p_beginTransitionFromPageThumbnail_transformView_freeTransform_firstThumbNailToTransition(HXPageThumbnailView* thumbnail,
                                                                                                   UXView* moving, bool pinch,
                                                                                                   bool first);
    void p_transitionFromPageThumbnail_destinationRect_shouldShroud(HXPageThumbnailView* thumbnail, GFRect destination, bool shroud);
    void p_animationDidStopForThumbnailView(HXPageThumbnailView* thumbnail);
    // Must be reached for every thumbnail whose transition has begun, including abandoned ones.
    // The low-priority dispatcher stays suspended until the last clean-up, so one that is left out
    // would hold back its work indefinitely.
    void p_cleanupAfterTransitionFromPageThumbnail(HXPageThumbnailView* thumbnail);
    // A reference to the live list. A clean-up that removes a record invalidates iterators into
    // it, so loop over a copy when the loop body can end a transition.
    const std::vector<Ref<HXPageThumbnailViewInTransition>>& thumbnailViewsInTransition() const noexcept {
        return _thumbnailViewsInTransition;
    }
    // The strong reference from lock() ends with the return, so the pointer is not kept alive for
    // the caller. It is null once the superview is gone, and needs a test before the canvas is put
    // back.
    UXView* originalCanvasScrollViewSuperview() const { return _originalCanvasScrollViewSuperview.lock().get(); }
    GFRect originalCanvasScrollViewFrame() const noexcept { return _originalCanvasScrollViewFrame; }
    bool transitioningPageToDVC() const noexcept { return _transitioningPageToDVC; }
    uint64_t transitioningThumbnailIndex() const noexcept { return _transitioningThumbnailIndex; }
    bool isIgnoringThumbnailTaps() const noexcept { return mIgnoringThumbnailTaps; }
    bool isDoingFreeTransform() const noexcept { return mDoingFreeTransform; }
    OBObject* previewingContext() const noexcept { return _previewingContext.get(); }

    // Peek and pop.
    Ref<UXViewController> previewingContext_viewControllerForLocation(UXPreviewingContext* context, GFPoint location) override;
    // Comes after a peek that the reader carries through; a peek that is let go gets no such call,
    // so nothing that must be undone may wait for it.
    void previewingContext_commitViewController(UXPreviewingContext* context, UXViewController* controller) override;

    // The free-transform controller of a pinched thumbnail.
    bool freeTransformControllerWantsCurtainFadeOut(HXWFreeTransformController*) override { return false; }
    Ref<UXColor> curtainColorForFreeTransformController(HXWFreeTransformController*) override;
    GFSize curtainSizeForFreeTransformController(HXWFreeTransformController*) override { return {}; }
    void freeTransformControllerDidBegin(HXWFreeTransformController* controller) override;
    void freeTransformControllerDidContinue_withScale(HXWFreeTransformController* controller, double scale) override;
    // Unlike the three calls after it, this one is not told whether the threshold was passed, so
    // the rectangle has to be worked out from the controller and the recorded state.
    GFRect freeTransformControllerRectForCompletionAnimation(HXWFreeTransformController* controller) override;
    // passed separates the two outcomes of a pinch, opening the page or falling back to the strip.
    // The same value is an argument of the two end calls below, and each has to cope with both.
    void freeTransformControllerWillBeginCompletionAnimation_passedThreshold(HXWFreeTransformController* controller,
                                                                           bool passed) override;
    void freeTransformControllerWillEnd_passedThreshold(HXWFreeTransformController* controller, bool passed) override;
    void freeTransformControllerDidEnd_passedThreshold(HXWFreeTransformController* controller, bool passed) override;
    UXView* unmovingParentViewForFreeTransformController(HXWFreeTransformController*) override;
    HXWFreeTransformShadowProperties shadowPropertiesForFreeTransformController_defaults(HXWFreeTransformController* controller,
                                                                                        HXWFreeTransformShadowProperties) override;
    // Refuses in every case, without looking at either recogniser, so no other gesture is granted
    // leave to run alongside the pinch.
    bool freeTransformController_shouldRecognizeSimultaneouslyWithGestureRecognizer(HXWFreeTransformController*,
                                                                                   UXGestureRecognizer*) override {
        return false;
    }
    bool freeTransformControllerShouldFadeShadowOut(HXWFreeTransformController*) override { return true; }
    bool freeTransformControllerShouldUseEffectsWindow(HXWFreeTransformController*) override { return false; }
    bool freeTransformControllerShouldBegin(HXWFreeTransformController* controller) override;

    static void obRegister(OBRegistry&);
    static void obRegisterTransition(OBRegistry&);

private:
    // The outlet fields have getters but mostly no setters, so the struct needs this access to
    // reach them. Renaming such a field means changing the struct too.
    friend struct HXChapterBrowserControllerOutlets;

    // Lifecycle; the initialiser passes the interface name on to the base.
    void impl_initWithNibName_bundle_bookPropertiesDelegate_delegate(const std::string& nibName, OBBundle* bundle,
                                                                     OBObject* properties, OBObject* delegate);
    void impl_loadView();
    void impl_viewDidLoad();
    void impl_viewWillAppear(bool animated);
    void impl_viewDidAppear(bool animated);
    void impl_viewWillDisappear(bool animated);
    void impl_viewDidDisappear(bool animated);
    void impl_viewDidLayoutSubviews();
    void impl_didReceiveMemoryWarning();
    void impl_traitCollectionDidChange(UXTraitCollection* previous);
    void impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator);
    bool impl_prefersStatusBarHidden();
    UXStatusBarStyle impl_preferredStatusBarStyle();
    UXViewController* impl_introMediaViewController() { return mIntroMediaViewController.get(); }
    UXView* impl_viewToShroud();
    void impl_relinquishIntroMediaViewController();
    void impl_setIntroMediaViewController_showIt(UXViewController* controller, bool show);
    bool impl_animatesPageDuringTransition() { return true; }
    // The impl_ forwarders hold no logic of their own. Put changes in the public method, so that
    // both ways in keep the same behaviour.
    void impl_willTransitionFromChapterIndex(uint64_t chapter) { willTransitionFromChapterIndex(chapter); }
    void impl_didTransitionFromCanvas() { didTransitionFromCanvas(); }
    GFRect impl_rectForPageThumbnail(uint64_t page, uint64_t chapter, UXLayer* layer) {
        return rectForPageThumbnail(page, chapter, layer);
    }
    bool impl_introMediaControllerIsActive();
    bool impl_introMediaControllerIsOffscreen();
    void impl_introMediaControllerShouldAdvancePast(UXViewController* media);
    void impl_introMediaControllerMoviePlayerWillShowControls();
    void impl_introMediaControllerMoviePlayerWillHideControls();
    // Calling this directly bypasses the dispatch of takeChapterIndexFrom, and with it the
    // accessibility layer that follows that call.
    void impl_takeChapterIndexFrom(OBObject* sender);
    void impl_backgroundScrollingDidEnd();
    bool impl_closeButtonIsNeeded() { return false; }
    void releaseOutlets();

    // Delegate and data source
    HXTOCTileModel* tileForChapter(uint64_t chapter) const;
    // The question is named by a string, so the compiler cannot catch a misspelt selector; it has
    // to match the delegate's method exactly, trailing colon included.
    bool delegateSays(const char* selector);
    HXTOCViewControllerDelegate* tocDelegate() const;
    bool hasViews() const;
    // Asked anew on each call and not stored, so the answer can change between two calls around a
    // rotation. Code that must be consistent within one layout pass should ask once and keep the
    // result.
    bool isCompactHeight() { return delegateSays("isCompactHeightForChapterBrowserController:"); }
    bool isCompactWidth() { return delegateSays("isCompactWidthForChapterBrowserController:"); }
    bool bookIsLandscape() const;

    // Chapter slots
    void p_setupChapterView(size_t slot, uint64_t chapter, bool allowThumbnail);
    void p_clearChapterView(size_t slot);
    void p_updatePreviousChapterView();
    void p_updateNextChapterView();
    void p_updateAdjacentChapterViews();
    void p_fixChapterViewFrames();
    void p_removeAdjacentChapterViews();
    void p_tearDownSlot(size_t slot);
    void p_placeBackgroundsView();
    void p_changeChapterIndex(uint64_t chapter, bool scrub, bool stillScrolling);
    uint64_t chapterUnderPager() const;
    size_t slotOf(OBObject* chapterView) const;
    void p_backgroundScrollViewDidEndScrolling();

    // Page control and bands
    bool pageControlInUse() { return !isCompactHeight(); }
    void p_updatePageControl();
    void p_refreshPageControl();
    void p_placeBottomBand();
    void p_applyIntroEffects(double offsetX);
    void p_startOrStopIntroMedia();
    void p_adjustToSize(GFSize size);
    void refreshStatusBarAppearance();

    // The strip (HXChapterBrowserController+Thumbnails.cpp)
    HXChapterBrowserThumbGeometry geometry() const { return {_thumbSize, _firstThumbSize, _firstThumbOverlap}; }
    void p_configureThumbsAndUpdateLayout(bool layout);
    void p_configureThumbCaps();
    void p_fillRegions(bool capping, uint64_t firstVisible);
    double p_updateChapterWidths();
    // Capping shortens the regions and so moves what lies after them. A chapter cut to 8 of its
    // 200 pages takes 8 × tw + ow, not 200 × tw + ow, unless the chapter width is larger. An
    // offset computed under one layout is therefore wrong under the other, which is why resetting
    // the offset is a choice made in the same call.
    void p_resetPagesScrollViewAndCapThumbCount_firstVisibleRelativePage_resetContentOffset(bool capping, uint64_t first,
                                                                                           bool reset);
    void p_applyStripContentSize();
    void p_updatePagesScrollView();
    void p_updatePageThumbnails(bool immediate);
    GFPoint p_offsetForThumbnailAtIndex_chapterIndex(uint64_t page, uint64_t chapter);
    void p_scrollPageScrollViewToOffset(GFPoint offset);
    void p_preloadContentNodesForVisibleThumbnails();
    void p_updateThumbLayout();
    void p_configureDocking();
    HXPageThumbnailView* p_pageThumbnailViewForPageIndex(uint64_t page) const;
    // Takes the chapter first and then the page, the reverse of the ..._chapterIndex methods. Both
    // are uint64_t, so swapped arguments compile without a warning.
    HXPageThumbnailView* p_thumbShownForChapter_index(uint64_t chapter, uint64_t page) const;
    void p_pagesScrollViewDidScroll();
    void p_pagesScrollViewWillBeginDecelerating();
    // Opens a bracket: p_stripFollowsPager relies on the starting state taken at the beginning of
    // a swipe, and p_endStripFollowingSwipe has to close it, or the strip would go on following
    // the pager.
    void p_beginStripFollowingSwipe();
    void p_stripFollowsPager();
    void p_endStripFollowingSwipe();
    void p_cancelPreload();
    double pullThreshold();
    bool p_thumbnailDockShouldBegin(UXGestureRecognizer* recognizer);
    void reportChapterMismatch(uint64_t given);

    // Opening a page (HXChapterBrowserController+Transition.cpp)
    void p_highlightTarget(HXPageThumbnailView* thumbnail, GFPoint point, bool isLong);
    bool p_canGrowThumbnail(HXPageThumbnailView* thumbnail) const;
    void p_abandonTransition(HXPageThumbnailView* thumbnail);
    void p_finishTransitioningPageToDVC();
    void p_showThumbImage(HXPageThumbnailView* thumbnail, bool tiny);
    void p_setNeighbourBorders(HXPageThumbnailView* thumbnail, bool on);
    void p_endTransitionBookkeeping();
    HXPageThumbnailView* p_thumbnailOfController(HXWFreeTransformController* controller);
    HXPageThumbnailViewInTransition* p_recordFor(HXPageThumbnailView* thumbnail) const;
    Ref<UXScrollView> canvasScrollView();

    // Fields, in the order they are declared for the runtime.
    Ref<UXView> mWrapperView;
    Ref<HXScrollView> mBackgroundScrollView;
    Ref<UXView> mBackgroundsView;
    Ref<RVWPassThroughView> mBottomWrapperView;
    Ref<HXScrollViewWithPassthrough> mPagesScrollView;
    Ref<UXView> mPageAreaBackground;
    Ref<HXChapterBrowserScrubbablePageControl> mChapterPageControl;
    uint64_t mChapterIndex = 0;
    bool mPullThroughInProgress = false;
    Weak<UXScrollView> mUpdatingScrollView;
    double mPageThumbScrollerStartContentOffset = 0;
    double mPageThumbScrollerStartContentOffsetBeforeBackgroundDrag = 0;
    // When the reader moves from chapter 4 to 5, the slots go from 3, 4, 5 to 4, 5, 6: two are
    // reused one place further down and one is filled afresh. mSlotChapters has to shift in the
    // same step, or a slot would be taken for the wrong chapter.
    std::array<Ref<UXViewController>, 3> mChapterViewControllers;
    std::array<HXChapterBrowserChapterInfo, 3> mChapterInfo;
    bool mDoingFreeTransform = false;
    bool mDeferExtendedLayout = false;
    // A count, not a flag, so suspensions can nest and updates resume at 0. It is unsigned: one
    // release too many wraps to a huge number and keeps updates off, so each increment needs
    // exactly one decrement.
    uint64_t mSuspendThumbViewUpdates = 0;
    GFPoint mPreservedThumbnailOffset = GFPointZero;
    Ref<UXViewController> mIntroMediaViewController;
    bool mDidPurgeIntroMediaController = false;
    Ref<UXView> mIntroMediaContainerView;
    bool mCBCIsOnscreen = false;
    bool mIsPinchingDownFromCanvas = false;
    bool mDeferPagesScrollViewScrolls = false;
    bool mDeferBackgroundScrollViewScrolls = false;
    bool mDraggingInScrubber = false;
    bool mBackgroundSwipeDidInitiateScroll = false;
    uint64_t mBackgroundSwipeBeginningChapter = 0;
    bool mUsingTinyThumb = false;
    bool mIgnoringThumbnailTaps = false;
    bool mDidAutoHideToolbar = false;
    struct Flags {
        bool transitioning = false;
    } _flags;
    bool mHasIntroPage = false;
    bool _transitioningPageToDVC = false;
    // Page 0 can be opened like any other, so OBNotFound marks that no thumbnail is in transition.
    uint64_t _transitioningThumbnailIndex = OBNotFound;
    Ref<UXView> mChapterPageControlWrapper;
    std::vector<Ref<OBObject>> mContentNodesAskedToLoad;
    Ref<UXPanGestureRecognizer> mThumbnailDockGR;
    double mThumbnailDockUpPosition = 0, mThumbnailDockDownPosition = 0;
    double mChapterWidth = 0;
    Ref<UXColor> _pageAreaBackgroundColor;
    Ref<UXTapGestureRecognizer> _showToolbarRecognizer;
    int64_t _maximumNumberOfThumbsToRightOfLeftmostDuringBackgroundDrag = 0;
    int64_t _maximumNumberOfThumbsToLeftOfLeftmostDuringBackgroundDrag = 0;
    uint64_t _previousChapterIndex = OBNotFound;
    double _thumbScale = 0;
    GFSize _thumbSize{}, _firstThumbSize{}, _firstThumbOverlap{};
    // The frame in the next field is expressed in this view's coordinates, so the two belong
    // together and should be recorded at the same moment.
    Weak<UXView> _originalCanvasScrollViewSuperview;
    // Starts as the null rectangle, which differs from GFRectZero and so cannot be mistaken for a
    // recorded frame of no size.
    GFRect _originalCanvasScrollViewFrame = GFRectNull;
    std::vector<Ref<HXPageThumbnailViewInTransition>> _thumbnailViewsInTransition;
    std::set<uint64_t> _thumbnailsHiddenForPinch;
    Ref<OBObject> _previewingContext;
    GFSize _cachedFrameSize{};
    bool mDockConfigured = false;
    bool mPullThroughArmed = false;
    double mStripReleaseSpeed = 0;
    // Together with mCountedSource this remembers the result of chapterCount, and both are mutable
    // so that the const method can fill them. The count holds only for the source it was taken
    // from; as that reference is weak, a source that has gone reads as null and a new object at
    // the same address is not mistaken for it.
    mutable uint64_t mChapterCount = 0;
    mutable Weak<OBObject> mCountedSource;
    // The chapter each slot shows (OBNotFound when empty), kept here as a slot may be a static picture.
    std::array<uint64_t, 3> mSlotChapters{OBNotFound, OBNotFound, OBNotFound};
    // The low-priority dispatcher is held from the first thumbnail's begin to the last clean-up.
    bool mSuspendedLowPriorityDispatcher = false;
    // The thumbnail a peek rose from, and its preview (neither held).
    Weak<HXPageThumbnailView> mPeekedThumbnail;
    // Reads null once the preview is gone, so a peek that was let go leaves nothing to release.
    // Code that commits a preview has to lock this and allow for null.
    Weak<UXViewController> mPeekPreview;
};
