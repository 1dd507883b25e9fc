/*
 * Pages through a glossary list by keeping a few entry controllers keyed by list position and
 * turning the scroll offset into such a position. A new list waits for a superview, then takes
 * over the live pages whose entries it also has. Showing, scrolling and layout all lead to
 * p_updateForContentFrame, which loads the pages around a position and releases distant ones. A
 * released page waits in mUnloadingEntries until its unload completes, then joins mRecycledEntries
 * or, if a purge came between, is torn down. p_initCommon must run first, as it makes the page
 * dictionary.
 */
#include "app/textbook/glossary/screen/HXGlossaryDefinitionsViewController.h"

#include "app/textbook/glossary/HXGlossaryController.h"
#include "app/textbook/glossary/HXGlossaryIndex.h"
#include "app/textbook/glossary/HXModelGlossaryEntry.h"
#include "app/textbook/glossary/entry/HXGlossaryEntryViewController.h"
#include "app/textbook/glossary/layout/HXGlossaryDimensions.h"
#include "app/textbook/glossary/layout/HXGlossaryEntryLayoutStyleProvider.h"
#include "app/textbook/glossary/screen/HXGlossaryDefinitionsViewControllerDelegate.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "platform/core/OBRange.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUColor.h"
#include "platform/frameworks/rvutility/RVUIntegerKeyDictionary.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

OB_REGISTERS(HXGlossaryDefinitionsViewController);

namespace {
// The value of mScrollTargetEntryIndex while no animated move runs; signed, so it compares
// directly with positions.
constexpr int64_t kNone = int64_t(OBNotFound);
// Further than this many pages a move is a jump, not a scroll.
constexpr int64_t kAnimatedMoveLimit = 3;
// One more than the neighbours that get loaded, so a page just passed stays live when the reader
// turns back.
constexpr int64_t kLivePagesEachSide = 2;

// For sizes: NaN, infinities and negative values become 0, so a page height is never below 0.
GFFloat usable(GFFloat value) { return std::isfinite(value) && value > 0 ? value : 0; }
// For origins and offsets, where negative values are valid. Casting NaN or an infinity to int64_t
// is undefined in C++, so the offsets pass through here before they become positions.
GFFloat finiteOr0(GFFloat value) { return std::isfinite(value) ? value : 0; }
Ref<UXColor> uxColor(const Ref<RVUColor>& colour) { return colour ? colour->UXColor() : UXColor::clearColor(); }
}  // namespace

Ref<HXGlossaryDefinitionsViewController> HXGlossaryDefinitionsViewController::make() {
    return makeController<HXGlossaryDefinitionsViewController>();
}

void HXGlossaryDefinitionsViewController::impl_initWithNibName(const std::string& nibName, OBBundle* bundle) {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("initWithNibName:bundle:"), nibName, bundle);
    p_initCommon();
}

// The dictionary is null until this has run, and layout, recycling and the destructor call through
// it directly.
void HXGlossaryDefinitionsViewController::p_initCommon() {
    mRecycledEntries.clear();
    mScrollTargetEntryIndex = kNone;
    mEntryViewControllers = RVUIntegerKeyDictionary::make();
}

HXGlossaryDefinitionsViewController::~HXGlossaryDefinitionsViewController() {
    _didLayoutBlock = nullptr;
    // The scroll view may be held elsewhere and outlive this object, so it must stop calling back
    // before the pages go.
    if (mScrollView) mScrollView->setDelegate(nullptr);
    // Pages still live go the way of recycled ones; a page still loading is kept by its own unload until the
    // load's next step has unloaded it, so no step runs on a freed controller.
    for (const Ref<OBObject>& value : mEntryViewControllers->valueEnumerator())
        if (auto* page = dynamic_cast<HXGlossaryEntryViewController*>(value.get())) mUnloadingEntries.push_back(Ref(page));
    // The live pages are now held by mUnloadingEntries, next to those whose unload was already
    // under way, so one loop handles both.
    mEntryViewControllers = nullptr;
    for (const Ref<HXGlossaryEntryViewController>& page : mUnloadingEntries) {
        if (UXView* shown = page->viewIfLoaded()) shown->removeFromSuperview();
        Ref<HXGlossaryEntryViewController> keep = page;
        // The completion owns a reference to the page and none to this object, so teardown can
        // still run after the destructor has finished.
        page->unloadEntryOnComplete([keep](HXGlossaryEntryViewController* unloaded) { unloaded->teardown(); });
    }
    mUnloadingEntries.clear();
    p_tearDownRecycled();
}

// The pointer is not owned: the locked reference ends with this statement, so a caller that needs
// the controller for longer must take its own reference.
HXGlossaryController* HXGlossaryDefinitionsViewController::glossaryController() const { return mGlossaryController.lock().get(); }
void HXGlossaryDefinitionsViewController::setGlossaryController(HXGlossaryController* controller) {
    mGlossaryController = Weak<HXGlossaryController>(controller);
}

// --- Geometry ------------------------------------------------------------------------------------------------

GFRect HXGlossaryDefinitionsViewController::p_definitionViewFrame() {
    // Without a delegate or a fitting provider the frame is zero, and pages then stand 1 point
    // apart until a later layout finds a real frame.
    auto* provider = dynamic_cast<HXGlossaryEntryLayoutStyleProvider*>(p_layoutStyleProvider());
    if (!provider) return GFRectZero;
    const GFRect frame = provider->glossaryEntryLayoutViewFrame();
    return {{finiteOr0(frame.origin.x), finiteOr0(frame.origin.y)}, {usable(frame.size.width), usable(frame.size.height)}};
}

// Never below 1, since the height is at least 0, so dividing by the stride needs no zero check.
GFFloat HXGlossaryDefinitionsViewController::p_pageStride() { return p_definitionViewFrame().size.height + 1; }

// Only x and the size come from the provider's frame; y comes from the position. With a height of
// 700, positions 0, 1 and 2 start at 0, 701 and 1402.
GFRect HXGlossaryDefinitionsViewController::p_contentFrameForEntryIndex(int64_t position) {
    const GFRect f = p_definitionViewFrame();
    return {{f.origin.x, GFFloat(position) * (f.size.height + 1)}, f.size};
}

// Rounds to the nearest page. With a stride of 701, y = 1000 gives 1.93 and so page 1, while y =
// 1060 gives 2.01 and so page 2. Truncation goes towards zero, so pulling above the first page by
// less than one and a half strides still gives 0.
int64_t HXGlossaryDefinitionsViewController::p_entryIndexForContentFrame(GFRect rect) {
    const GFFloat page = finiteOr0(rect.origin.y) / p_pageStride() + 0.5;
    return int64_t(std::trunc(page));
}

// A paging scroll view moves by its own height, so the extra point makes one step equal one
// stride. At the bare page height of 700 each step would fall a point further behind pages that
// are 701 apart.
GFRect HXGlossaryDefinitionsViewController::p_scrollViewFrameForPaging(bool paging) {
    GFRect frame = p_contentFrameForEntryIndex(0);
    if (paging) frame.size.height += 1;
    return frame;
}

// Rounds down, unlike p_entryIndexForContentFrame: at a height of 701, offset 1401 is still page 1
// and 1402 is page 2. It divides by the scroll view's present height, so the answer only holds
// while that height matches the layout the offset belongs to. A zero height divides by 1 instead.
int64_t HXGlossaryDefinitionsViewController::p_currentEntryIndex() const {
    if (!mScrollView) return 0;
    const GFFloat height = usable(mScrollView->bounds().size.height);
    return int64_t(std::trunc(finiteOr0(mScrollView->contentOffset().y) / (height > 0 ? height : 1)));
}

void HXGlossaryDefinitionsViewController::p_setContentSize() {
    if (!mScrollView) return;
    const uint64_t count = mEntryIndex ? mEntryIndex->numberOfEntries() : 0;
    // Counts the gap after the last page too: three pages of 700 give 2103, so the largest offset
    // is 2103 - 701 = 1402, exactly where the last page starts.
    mScrollView->setContentSize({mScrollView->bounds().size.width, GFFloat(count) * p_pageStride()});
}

// --- The view ------------------------------------------------------------------------------------------------

void HXGlossaryDefinitionsViewController::impl_loadView() {
    Ref<UXView> root = UXView::make(GFRectZero);
    root->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    root->setBackgroundColor(uxColor(HXGlossaryDimensions::definitionsViewBackgroundColor()).get());
    root->setClipsToBounds(true);
    mScrollView = UXScrollView::make(p_scrollViewFrameForPaging(true));
    mScrollView->setScrollEnabled(true);
    // The root does the clipping, so a neighbouring page can show outside the scroll view's frame
    // but not outside the pane.
    mScrollView->setClipsToBounds(false);
    mScrollView->setBackgroundColor(uxColor(HXGlossaryDimensions::definitionScrollViewBackgroundColor()).get());
    mScrollView->setDelegate(this);
    mScrollView->setPagingEnabled(true);
    // Paging moves exactly one page: no bar's inset shifts the pages.
    mScrollView->setContentInsetAdjustmentBehavior(UXScrollViewContentInsetAdjustmentNever);
    root->addSubview(mScrollView.get());
    setView(root.get());
}

void HXGlossaryDefinitionsViewController::impl_viewDidLayoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("viewDidLayoutSubviews"));
    // The block may lead to code that lets go of the pane; this reference keeps it alive until the
    // method returns.
    Ref<HXGlossaryDefinitionsViewController> keep(this);
    layoutScrollView();
    if (!_didLayoutBlock) return;
    // Moved out and cleared before the call: if the pane still has no superview, displayIndex
    // stores a new block, and clearing afterwards would lose it.
    std::function<void()> block = std::move(_didLayoutBlock);
    _didLayoutBlock = nullptr;
    block();
}

// Fits the scroll view and its pages to the current style frame while keeping the same entry in
// front.
void HXGlossaryDefinitionsViewController::layoutScrollView() {
    if (!mScrollView) return;
    // Read before the frame changes, since the old offset only fits the old height. Page 3 at a
    // stride of 701 has offset 2103; divided by a new height of 501 it would come out as page 4.
    const int64_t current = p_currentEntryIndex();
    const GFRect paging = p_scrollViewFrameForPaging(true);
    // Only a new geometry lays the pages out anew: a layout that changes nothing keeps their canvases.
    const bool moved = !mLaidOutFrame || *mLaidOutFrame != paging;
    if (moved) p_recycleEveryPage();
    mLaidOutFrame = paging;
    mScrollView->setFrame(paging);
    // Must follow setFrame, because the content width is taken from the scroll view's new bounds.
    p_setContentSize();
    HXModelGlossaryEntry* entry = mEntryIndex ? mEntryIndex->entryAtIndex(current) : nullptr;
    if (!entry) return;
    p_updateForContentFrame(p_contentFrameForEntryIndex(current));
    // A changed stride moves every page, so the old offset has to be replaced by the entry's new
    // one; the move is not animated.
    if (moved) p_showEntry_animated(entry, false);
}

// Gives up all pages but the current one. The release comes before the purge, so pages that unload
// at once are torn down from the recycled set, and those still unloading carry the older
// generation and are torn down when they finish.
void HXGlossaryDefinitionsViewController::impl_didReceiveMemoryWarning() {
    if (mEntryViewControllers->count() > 1) {
        const int64_t current = p_currentEntryIndex();
        for (uint64_t position : mEntryViewControllers->allKeys())
            if (int64_t(position) != current) p_releaseControllerForIndex(int64_t(position));
    }
    p_tearDownRecycled();
    obSendSuper<void>(this, obClassOf<UXViewController>(), OB_SEL("didReceiveMemoryWarning"));
}

// --- Pages ---------------------------------------------------------------------------------------------------

HXGlossaryEntryViewController* HXGlossaryDefinitionsViewController::entryViewControllerAtIndex(int64_t position) const {
    // A negative position cast to uint64_t would become a huge key, so it is turned away first.
    if (position < 0 || !mEntryViewControllers) return nullptr;
    return dynamic_cast<HXGlossaryEntryViewController*>(mEntryViewControllers->objectForKey(uint64_t(position)).get());
}

std::vector<int64_t> HXGlossaryDefinitionsViewController::livePositions() const {
    std::vector<int64_t> out;
    if (mEntryViewControllers)
        for (uint64_t key : mEntryViewControllers->allKeys()) out.push_back(int64_t(key));
    return out;
}

// Takes a page off screen and starts its unload. The caller must already have dropped it from the
// live dictionary or be about to replace that dictionary, or a page under reuse would still count
// as live.
void HXGlossaryDefinitionsViewController::p_recycleEntry(HXGlossaryEntryViewController* page) {
    if (!page) return;
    Ref<HXGlossaryEntryViewController> held(page);
    page->viewWillDisappear(false);
    if (UXView* shown = page->viewIfLoaded()) shown->removeFromSuperview();
    page->viewDidDisappear(false);
    // Has to come before the unload is asked for: the completion looks the page up here and does
    // nothing if it is not found, which would also be the outcome for a completion that runs at
    // once.
    mUnloadingEntries.push_back(held);
    Weak<HXGlossaryDefinitionsViewController> weak(this);
    // If the unload starts at generation 4 and a memory warning raises it to 5 before the end, the
    // two differ and the page is torn down.
    const uint64_t generation = mPurgeGeneration;
    page->unloadEntryOnComplete([weak, generation](HXGlossaryEntryViewController* unloaded) {
        Ref<HXGlossaryDefinitionsViewController> self = weak.lock();
        if (!self) return;
        auto& waiting = self->mUnloadingEntries;
        auto found = std::find_if(waiting.begin(), waiting.end(), [&](const auto& p) { return p.get() == unloaded; });
        if (found == waiting.end()) return;
        Ref<HXGlossaryEntryViewController> done = *found;
        waiting.erase(found);
        // Purged meanwhile: it goes without its canvas rather than back into the set.
        if (generation != self->mPurgeGeneration) done->teardown();
        else self->mRecycledEntries.push_back(done);
    });
}

void HXGlossaryDefinitionsViewController::p_releaseControllerForIndex(int64_t position) {
    // Taken before the removal, which may drop the last other reference to the page.
    Ref<HXGlossaryEntryViewController> page(entryViewControllerAtIndex(position));
    if (position >= 0) mEntryViewControllers->removeObjectForKey(uint64_t(position));
    p_recycleEntry(page.get());
}

void HXGlossaryDefinitionsViewController::p_recycleEveryPage() {
    for (uint64_t position : mEntryViewControllers->allKeys()) p_releaseControllerForIndex(int64_t(position));
}

void HXGlossaryDefinitionsViewController::p_tearDownRecycled() {
    // Reaches the pages still unloading, which are not in mRecycledEntries yet: their completions
    // compare against this number.
    ++mPurgeGeneration;
    // The set is emptied before any teardown runs, so code called from there cannot be handed a
    // page that is going away.
    std::vector<Ref<HXGlossaryEntryViewController>> recycled = std::move(mRecycledEntries);
    mRecycledEntries.clear();
    for (const Ref<HXGlossaryEntryViewController>& page : recycled) page->teardown();
}

// Hands out the page recycled last, or null when none waits; the caller becomes its owner.
Ref<HXGlossaryEntryViewController> HXGlossaryDefinitionsViewController::p_dequeueRecycledEntryController() {
    if (mRecycledEntries.empty()) return nullptr;
    Ref<HXGlossaryEntryViewController> page = mRecycledEntries.back();
    mRecycledEntries.pop_back();
    return page;
}

Ref<HXGlossaryEntryViewController> HXGlossaryDefinitionsViewController::p_createGlossaryEntryViewController() {
    // A reused page returns here, so the navigator, provider and link handler below are set on
    // newly made pages only.
    if (Ref<HXGlossaryEntryViewController> reused = p_dequeueRecycledEntryController()) return reused;
    auto* d = dynamic_cast<HXGlossaryDefinitionsViewControllerDelegate*>(delegate());
    HXGlossaryController* glossary = glossaryController();
    Ref<HXDocumentRoot> root = glossary ? glossary->documentRoot() : nullptr;
    Ref<HXGlossaryEntryViewController> page =
        HXGlossaryEntryViewController::makeWithDocumentRoot_bookNavigator(root.get(), d ? d->bookNavigator() : nullptr);
    page->setGlossaryController(glossary);
    page->setModalViewControllerProvider(d ? d->modalViewControllerProviderForGlossaryDefinitionsViewController(this) : nullptr);
    page->setLinkHandler(glossaryViewController());
    return page;
}

void HXGlossaryDefinitionsViewController::p_entryDidLoad(HXGlossaryEntryViewController* page) {
    static const OBSel sel = obSel("p_entryDidLoad:");
    // Sent by selector rather than called directly, so an implementation put in place of the
    // registered empty one is reached.
    obSend<void>(this, sel, page);
}

OBObject* HXGlossaryDefinitionsViewController::p_layoutStyleProvider() {
    auto* d = dynamic_cast<HXGlossaryDefinitionsViewControllerDelegate*>(delegate());
    return d ? d->glossaryEntryLayoutStyleProvider() : nullptr;
}

// Makes sure a page stands at the position, then loads the entry into it and scrolls it to the
// given location once loaded.
void HXGlossaryDefinitionsViewController::p_loadEntryAtIndex_scrollLocation(int64_t position, int64_t location) {
    // The first page asks for position -1 and the last for one past the end; where the list has no
    // entry, no page is made.
    HXModelGlossaryEntry* entry = mEntryIndex ? mEntryIndex->entryAtIndex(position) : nullptr;
    if (!entry || !mScrollView) return;
    Ref<HXGlossaryEntryViewController> page(entryViewControllerAtIndex(position));
    if (!page) {
        page = p_createGlossaryEntryViewController();
        // Entered under its position before it gets a view, so a lookup made while the view loads
        // or appears finds this page and does not make a second one.
        mEntryViewControllers->setObject_forKey(page, uint64_t(position));
        page->view()->setFrame(p_contentFrameForEntryIndex(position));
        page->viewWillAppear(false);
        mScrollView->addSubview(page->view());
        page->viewDidAppear(false);
    }
    // Both captures are weak, so a slow load keeps neither the pane nor the entry alive.
    Weak<HXGlossaryDefinitionsViewController> weak(this);
    Weak<HXModelGlossaryEntry> asked(entry);
    page->loadEntry_withLayoutStyleProvider_onComplete(entry, p_layoutStyleProvider(), [weak, asked, location](HXGlossaryEntryViewController* loaded) {
        Ref<HXGlossaryDefinitionsViewController> self = weak.lock();
        // A page recycled or a pane gone meanwhile is not scrolled.
        if (!self || !loaded->entry() || loaded->entry() != asked.lock().get()) return;
        self->p_entryDidLoad(loaded);
        loaded->scrollToLocation_animated(location, false);
    });
}

// Brings the live pages in line with a rect in content coordinates. At page 5 it loads 5, 4 and 6
// and releases whatever lies outside 3 to 7; pages 3 and 7 stay if they are live but are not
// created.
void HXGlossaryDefinitionsViewController::p_updateForContentFrame(GFRect rect) {
    const int64_t a = p_entryIndexForContentFrame(rect);
    // While an animated move runs, the pages it passes keep their own scroll positions.
    const bool jumping = mScrollTargetEntryIndex != kNone;
    p_loadEntryAtIndex_scrollLocation(a, HXGlossaryEntryScrollLocationKeep);
    // The previous page opens at its end and the next one at its start, so reading carries on
    // across the boundary in either direction.
    p_loadEntryAtIndex_scrollLocation(a - 1, jumping ? HXGlossaryEntryScrollLocationKeep : HXGlossaryEntryScrollLocationBottom);
    p_loadEntryAtIndex_scrollLocation(a + 1, jumping ? HXGlossaryEntryScrollLocationKeep : HXGlossaryEntryScrollLocationTop);
    for (uint64_t key : mEntryViewControllers->allKeys()) {
        const int64_t position = int64_t(key);
        if (position < a - kLivePagesEachSide || position > a + kLivePagesEachSide) p_releaseControllerForIndex(position);
    }
}

void HXGlossaryDefinitionsViewController::p_showEntry_animated(HXModelGlossaryEntry* entry, bool animated) {
    if (!mEntryIndex || !mScrollView) return;
    const int64_t b = p_currentEntryIndex();
    const uint64_t found = mEntryIndex->indexForEntry(entry);
    // An entry the list lacks leaves the offset, the pages and the scroll target as they were.
    if (found == OBNotFound) return;
    const int64_t c = int64_t(found);
    // From page 4, a move to 6 is animated (distance 2) and a move to 7 is a jump (distance 3).
    const bool animate = animated && std::llabs(c - b) < kAnimatedMoveLimit;
    // Set before the pages are updated, because p_updateForContentFrame reads it to decide whether
    // neighbours keep their scroll positions.
    mScrollTargetEntryIndex = animate ? c : kNone;
    const GFRect page = p_contentFrameForEntryIndex(c);
    // Creates the target page if needed, so the lookup on the next line can find it and the scroll
    // does not arrive at an empty place.
    p_updateForContentFrame(page);
    if (HXGlossaryEntryViewController* shown = entryViewControllerAtIndex(c)) shown->scrollToLocation_animated(HXGlossaryEntryScrollLocationTop, animate);
    // The rect is as high as the scroll view, not the page. A 700-point rect at 1402 would already
    // be fully visible at offset 1401, which p_currentEntryIndex reads as page 1; with 701 points
    // only offset 1402 shows it all.
    mScrollView->scrollRectToVisible_animated({page.origin, {page.size.width, mScrollView->bounds().size.height}}, animate);
}

// --- Lists ---------------------------------------------------------------------------------------------------

void HXGlossaryDefinitionsViewController::displayIndex_withEntry_animated(HXGlossaryIndex* index, HXModelGlossaryEntry* entry,
                                                                          bool animated) {
    UXView* shown = viewIfLoaded();
    // Without a superview the request is stored and run after the next layout. A later request
    // replaces an earlier one, and the block holds the list and entry strongly but the pane
    // weakly, since the pane owns the block.
    if (!shown || !shown->superview()) {
        Weak<HXGlossaryDefinitionsViewController> weak(this);
        _didLayoutBlock = [weak, list = Ref<HXGlossaryIndex>(index), held = Ref<HXModelGlossaryEntry>(entry), animated] {
            if (Ref<HXGlossaryDefinitionsViewController> self = weak.lock())
                self->displayIndex_withEntry_animated(list.get(), held.get(), animated);
        };
        return;
    }
    // An entry the list does not have shows nothing: the pane empties and waits for the next list.
    if (!index || index->indexForEntry(entry) == OBNotFound) {
        unload();
        // After unload() there is no list, so this sets the content height to 0.
        p_setContentSize();
        return;
    }
    // An equal list keeps the current pages and only moves to the entry, animated if asked and
    // near enough.
    if (!mEntryIndex || !mEntryIndex->isEqual(index)) {
        mEntryIndex = Ref<HXGlossaryIndex>(index);
        // Pages are re-keyed into a second dictionary because old and new positions overlap:
        // moving the page at 1 to 2 in place would overwrite the one still waiting at 2. An entry
        // at 5 in the full list and at 1 in a shorter one keeps its loaded page, which just moves
        // to y = 701.
        Ref<RVUIntegerKeyDictionary> moved = RVUIntegerKeyDictionary::make();
        for (uint64_t key : mEntryViewControllers->allKeys()) {
            Ref<HXGlossaryEntryViewController> page(entryViewControllerAtIndex(int64_t(key)));
            const uint64_t position = page ? index->indexForEntry(page->entry()) : OBNotFound;
            if (position == OBNotFound) {
                p_recycleEntry(page.get());
                continue;
            }
            moved->setObject_forKey(page, position);
            page->view()->setFrame(p_contentFrameForEntryIndex(int64_t(position)));
        }
        mEntryViewControllers = moved;
        p_setContentSize();
        // The offset still belongs to the old list, so the distance to the entry means nothing and
        // the move has to be a jump.
        animated = false;
    }
    p_showEntry_animated(entry, animated);
}

// Follows the scroll offset, so during an animated move this is the entry being passed, not the
// target; null without a list.
HXModelGlossaryEntry* HXGlossaryDefinitionsViewController::displayedEntry() const {
    return mEntryIndex ? mEntryIndex->entryAtIndex(p_currentEntryIndex()) : nullptr;
}

void HXGlossaryDefinitionsViewController::unload() {
    // A display still waiting for a layout goes too: an unloaded pane loads nothing until asked again.
    _didLayoutBlock = nullptr;
    // Recycling comes first so that the purge after it covers these pages too, whether their
    // unload has ended or not.
    p_recycleEveryPage();
    mEntryViewControllers = RVUIntegerKeyDictionary::make();
    p_tearDownRecycled();
    mEntryIndex = nullptr;
    mScrollTargetEntryIndex = kNone;
}

// --- Scrolling -----------------------------------------------------------------------------------------------

void HXGlossaryDefinitionsViewController::scrollViewDidScroll(UXScrollView* scrollView) {
    // The origin of a scroll view's bounds is its content offset, so the bounds serve directly as
    // the rect in content coordinates.
    if (scrollView) p_updateForContentFrame(scrollView->bounds());
}

// The end of a swipe. The delegate is told from here only, so a move started through displayIndex
// does not report back to it.
void HXGlossaryDefinitionsViewController::scrollViewDidEndDecelerating(UXScrollView*) {
    mScrollTargetEntryIndex = kNone;
    if (auto* d = dynamic_cast<HXGlossaryDefinitionsViewControllerDelegate*>(delegate())) d->didScrollToEntry(displayedEntry());
}

// The animated move has landed: no jump is in progress any more.
void HXGlossaryDefinitionsViewController::scrollViewDidEndScrollingAnimation(UXScrollView*) { mScrollTargetEntryIndex = kNone; }

// Binds the runtime's selectors and ivar names to the C++ members. The name "p_entryDidLoad:" must
// stay the same as the one the p_entryDidLoad wrapper sends, and the dispatched entries are the
// ones reached by selector.
void HXGlossaryDefinitionsViewController::obRegister(OBRegistry& r) {
    using C = HXGlossaryDefinitionsViewController;
    r.def<C, UXViewController>("HXGlossaryDefinitionsViewController")
        .adopts("UXScrollViewDelegate")
        .ivar("mEntryIndex", &C::mEntryIndex)
        .ivar("mEntryViewControllers", &C::mEntryViewControllers)
        .ivar("mScrollView", &C::mScrollView)
        .ivar("mScrollTargetEntryIndex", &C::mScrollTargetEntryIndex)
        .exposed("glossaryController", &C::glossaryController)
        .exposed("setGlossaryController:", &C::setGlossaryController)
        .exposed("delegate", &C::delegate)
        .exposed("setDelegate:", &C::setDelegate)
        .exposed("glossaryViewController", &C::glossaryViewController)
        .exposed("setGlossaryViewController:", &C::setGlossaryViewController)
        .exposed("scrollView", &C::scrollView)
        .exposed("layoutScrollView", &C::layoutScrollView)
        .exposed("displayIndex:withEntry:animated:", &C::displayIndex_withEntry_animated)
        .exposed("displayedEntry", &C::displayedEntry)
        .exposed("p_currentEntryIndex", &C::p_currentEntryIndex)
        .exposed("unload", &C::unload)
        .exposed("scrollViewDidScroll:", &C::scrollViewDidScroll)
        .exposed("scrollViewDidEndDecelerating:", &C::scrollViewDidEndDecelerating)
        .exposed("scrollViewDidEndScrollingAnimation:", &C::scrollViewDidEndScrollingAnimation)
        .dispatched("initWithNibName:bundle:", &C::impl_initWithNibName)
        .dispatched("loadView", &C::impl_loadView)
        .dispatched("viewDidLayoutSubviews", &C::impl_viewDidLayoutSubviews)
        .dispatched("didReceiveMemoryWarning", &C::impl_didReceiveMemoryWarning)
        .dispatched("p_entryDidLoad:", &C::impl_p_entryDidLoad);
    // Declares the selectors and signatures a delegate has to provide; the calls in this class go
    // through the C++ delegate type, and one that is not of that type is treated as absent.
    r.protocol(HXGlossaryDefinitionsViewControllerDelegateProtocol)
        .required<OBObject*()>("glossaryEntryLayoutStyleProvider")
        .required<void(HXModelGlossaryEntry*)>("didScrollToEntry:")
        .required<OBObject*()>("bookNavigator")
        .required<OBObject*(HXGlossaryDefinitionsViewController*)>("documentNavigatorForGlossaryDefinitionsViewController:")
        .required<OBObject*(HXGlossaryDefinitionsViewController*)>("modalViewControllerProviderForGlossaryDefinitionsViewController:");
}
