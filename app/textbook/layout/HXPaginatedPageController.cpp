/*
 * Flows a node's body text through its pages in order and keeps one hint per finished page, from
 * which page layouts rebuild their columns and character, range and search questions are answered.
 * _firstPageIndexNeedingLayout divides the pages: those below it hold a hint, the others wait. An
 * ask first adopts stored pagination results if there are no hints, then advances page by page,
 * either deriving a hint from known line data or laying the page out offscreen and deflating it. A
 * storage change moves the dividing point back, so the next ask redoes the pages from there.
 * Shared state is guarded by _lock, and teardown has to run before the last reference goes.
 */
#include "HXPaginatedPageController.h"

#include "HXBodyLayout.h"
#include "HXBodyTextWrapController.h"
#include "HXModelContentNodeReflowablePaginationResults.h"
#include "HXOffscreenLayoutController.h"
#include "HXPageLayout.h"
#include "HXPagePositionController.h"
#include "HXSectionInfo.h"
#include "HXVisibleColumnProxy.h"

#include "app/textbook/model/HXModelBodyTextInfo.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelPageInfo.h"
#include "app/textbook/model/HXPresentationType.h"
#include "app/textbook/model/HXWPStorage.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutGeometry.h"
#include "app/textbook/model/HXSearchTargets.h"
#include "platform/frameworks/rvreading/storage/RVWPDrawableAttachment.h"
#include "platform/frameworks/rvreading/textlayout/RVWPColumnStyleMetrics.h"
#include "platform/frameworks/rvreading/textlayout/RVWPLayoutManager.h"
#include "platform/frameworks/rvreading/textlayout/RVWPLayoutState.h"
#include "platform/frameworks/rvreading/textlayout/RVWPLineHintCollection.h"
#include "platform/frameworks/rvreading/textlayout/RVWPTopicNumberHints.h"

#include <algorithm>

OB_REGISTERS(HXPaginatedPageController);

namespace {
constexpr const char* kClass = "HXPaginatedPageController";
// The selector is pasted between string literals, so it has to be a literal itself and not a
// variable.
#define HX_REPORT(selector, ...) OB_REPORT("-[HXPaginatedPageController " selector "]", __VA_ARGS__)
}  // namespace

// The offscreen controller is built from _presentationType, so that member has to be initialised
// first. Members initialise in the order the class declares them, not in the order of this list.
HXPaginatedPageController::HXPaginatedPageController(HXPageControllerDelegate* delegate, HXModelContentNode* node,
                                                     OBObject* paginationController, HXPresentationType* type)
    : _delegate(delegate), _contentNode(node), _presentationType(type ? type->copyFixingSize() : nullptr),
      _pageHints(HXPageHintController::make()), _wrapController(HXBodyTextWrapController::make()),
      _layoutController(HXOffscreenLayoutController::makeForPresentationType(_presentationType.get())), _sectionInfo(HXSectionInfo::make()),
      _paginationController(paginationController) {}

Ref<HXPaginatedPageController> HXPaginatedPageController::makeWithDelegate_contentNode_paginationController_presentationType(
    HXPageControllerDelegate* delegate, HXModelContentNode* node, OBObject* paginationController,
    HXPresentationType* type) {
    Ref<HXPaginatedPageController> controller = adopt(new HXPaginatedPageController(delegate, node, paginationController, type));
    // The section info gets a plain pointer back to its controller; teardown clears that link by
    // passing null.
    controller->_sectionInfo->setPageController(controller.get());
    return controller;
}

// Destruction only reports; it releases nothing in an orderly way. The hints and the offscreen
// controller exist from construction until teardown, so the report appears whenever teardown was
// left out.
HXPaginatedPageController::~HXPaginatedPageController() {
    if (_layoutManager || _layoutController || _pageHints)
        OB_REPORT("-[HXPaginatedPageController dealloc]", "someone forgot to call teardown");
}

// The layout state goes before the manager, because destroyLayoutState needs the manager to
// dispose of it. The section info is moved out first, so the member is already null when the
// section loses its controller. A second call finds the members null and passes over them.
void HXPaginatedPageController::teardown() {
    Lock lock(_lock);
    // cachedLayoutsFrom hands back a copied list of strong references, so a layout that
    // unregisters while leaving its parent changes the cache but not this loop.
    for (const Ref<HXPageLayout>& layout : cachedLayoutsFrom(0)) layout->removeFromParent();
    _pageLayoutCache.clear();
    destroyLayoutState();
    if (_layoutController) _layoutController->setInfos({});
    if (_sectionInfo) _sectionInfo->setPages({});
    _wrapController = nullptr;
    _layoutManager = nullptr;
    _layoutController = nullptr;
    if (Ref<HXSectionInfo> section = std::move(_sectionInfo)) section->setPageController(nullptr);
    _pageHints = nullptr;
    _presentationType = nullptr;
    _contentNode = nullptr;
    _delegate = nullptr;
    _lastColumnProxy = nullptr;
}

HXPageHintController* HXPaginatedPageController::pageHints() {
    Lock lock(_lock);
    // Borrowed pointer: it is null after teardown, and one fetched earlier is not kept alive by
    // the caller.
    return _pageHints.get();
}

uint64_t HXPaginatedPageController::firstPageIndexNeedingLayout() const {
    Lock lock(_lock);
    return _firstPageIndexNeedingLayout;
}

// Counts living layouts, not cache entries. An entry whose layout has gone can stay in the map
// until dropOrphans removes it.
size_t HXPaginatedPageController::cachedPageLayoutCount() const {
    Lock lock(_lock);
    return cachedLayoutsFrom(0).size();
}

// Made on first need and again after clearLayout has dropped it. While the delegate has no storage
// the answer is null and nothing is remembered, so a later call tries again.
RVWPLayoutManager* HXPaginatedPageController::layoutManager() {
    if (!_layoutManager) {
        HXWPStorage* storage = bodyStorage();
        if (!storage) return nullptr;
        _layoutManager = RVWPLayoutManager::makeWithStorage_owner(storage, this);
    }
    return _layoutManager.get();
}

// The state is handed back to the manager before the reference is dropped, so callers that also
// release the manager must call this first. Afterwards the next page has to find its starting
// place from the hints of earlier pages.
void HXPaginatedPageController::destroyLayoutState() {
    if (_layoutState && _layoutManager) _layoutManager->destroyLayoutState(_layoutState.get());
    _layoutState = nullptr;
}

// Hints and layout point are reset together: a point above 0 without hints would claim finished
// pages that cannot be rebuilt. The manager goes as well, so the next layout makes one for the
// storage the delegate then reports.
void HXPaginatedPageController::clearLayout() {
    Lock lock(_lock);
    if (_pageHints) _pageHints->removeAllHints();
    _firstPageIndexNeedingLayout = 0;
    clearOffscreenLayouts();
    if (_layoutManager) _layoutManager->clearTypesetterCache();
    destroyLayoutState();
    _layoutManager = nullptr;
}

void HXPaginatedPageController::clearCTCache() {
    Lock lock(_lock);
    if (_layoutManager) _layoutManager->clearTypesetterCache();
}

// A null or equal type leaves the finished pages alone; any other type discards all layout, since
// the hints were made for the old one.
void HXPaginatedPageController::setPresentationType(HXPresentationType* type) {
    if (!type || (_presentationType && _presentationType->isEqualIncludingSize(type))) return;
    Lock lock(_lock);
    _presentationType = type->copyFixingSize();
    // clearLayout takes _lock again while it is held here, so the lock has to be recursive. Other
    // methods of this class rely on that too.
    clearLayout();
}

void HXPaginatedPageController::setContentNode(HXModelContentNode* node) {
    // Only the node is exchanged. The hints and the layout point stay as they are; clearLayout is
    // what resets them.
    Lock lock(_lock);
    _contentNode = Ref<HXModelContentNode>(node);
}

HXPagePositionController* HXPaginatedPageController::pagePositionController() {
    return _delegate ? _delegate->pagePositionControllerForPageController(this) : nullptr;
}

uint64_t HXPaginatedPageController::pageCount() {
    // The count is asked afresh each time and may be OBNotFound, which i_rectForSectionLayout
    // handles on its own. Without a delegate, as after teardown, it is 0.
    return _delegate ? _delegate->pageCountForPageController_presentationType(this, _presentationType.get()) : 0;
}

HXWPStorage* HXPaginatedPageController::bodyStorage() {
    return _delegate ? _delegate->bodyStorageForPageController_presentationType(this, _presentationType.get()) : nullptr;
}

HXModelPageInfo* HXPaginatedPageController::pageInfoForRelativePageIndex(uint64_t index) {
    return _delegate ? _delegate->pageInfoForPageController_pageIndex_presentationType(this, index, _presentationType.get())
                     : nullptr;
}

// Compares the layout point with the count the delegate gives now. With 5 pages done and a count
// of 5 this is true; if the count becomes 7 it turns false, and the next ask goes on at page 5.
bool HXPaginatedPageController::layoutIsComplete() {
    Lock lock(_lock);
    return _firstPageIndexNeedingLayout == pageCount();
}

GFSize HXPaginatedPageController::desiredPageSizeForRelativePageIndex(uint64_t index) {
    HXModelPageInfo* page = pageInfoForRelativePageIndex(index);
    return page && page->geometry() ? page->geometry()->size() : GFSize{};
}

GFPoint HXPaginatedPageController::pageOriginForRelativePageIndex_pageFrame(uint64_t index, GFRect pageFrame) {
    HXPagePositionController* positioner = pagePositionController();
    GFPoint origin = positioner ? positioner->pageOriginForRelativePageIndex(index) : GFPoint{};
    // A lone page shown two-up is centred in a section that i_rectForSectionLayout made twice as
    // wide: a 500 wide page in a 1000 wide section moves right by (1000 - 500) / 2 = 250.
    if (singlePageChapterShownTwoUp()) {
        const GFRect section = i_rectForSectionLayout();
        origin.x += (section.size.width - pageFrame.size.width) / 2;
    }
    return origin;
}

// The count tested is that of the navigation unit, which is asked separately from pageCount().
// Both the section's doubled width and the page's centring depend on this answer, so they have to
// keep using the same test.
bool HXPaginatedPageController::singlePageChapterShownTwoUp() {
    return _delegate && _delegate->displaySinglePageChapterSeparatelyForPageController(this) &&
           _delegate->isTwoUpForNavigationUnitForPageController(this) &&
           _delegate->pageCountForNavigationUnitForPageController(this) == 1;
}

bool HXPaginatedPageController::needsAnnotationSourceForLayout(OBObject* layout) {
    return _delegate && _delegate->pageController_needsAnnotationSourceForLayout(this, layout);
}

bool HXPaginatedPageController::allowsDescendersToClip() {
    return _delegate && _delegate->allowsDescendersToClipForPageController(this);
}

RVWPTextWrap* HXPaginatedPageController::textWrapper() { return _wrapController.get(); }

RVWPLineHintCollection* HXPaginatedPageController::lineHintsForTarget(RVWPLayoutTarget* target) {
    // Only body layouts carry line hints. Another kind of target, or null, fails the cast and gets
    // none.
    auto* body = dynamic_cast<HXBodyLayout*>(target);
    HXModelBodyTextInfo* info = body ? body->bodyInfo() : nullptr;
    return info ? info->lineHints() : nullptr;
}

bool HXPaginatedPageController::shouldAllowFinishingPartionedAttachmentLayout() {
    // Without a delegate the answer is true, while the yes-or-no questions above fall back to
    // false.
    return !_delegate || _delegate->shouldAllowFinishingPartionedAttachmentLayoutForPageController(this);
}

// Pagination results.

Ref<OBObject> HXPaginatedPageController::paginationResults() {
    // The pagination controller is held weakly and addressed by selector, so its class need not be
    // known here. If it has gone or does not answer the selector, there are simply no results and
    // the pages get laid out.
    static const OBSel resultSel = obSel("paginationResultForContentNode:");
    Ref<OBObject> controller = _paginationController.lock();
    if (!controller || !obRespondsToSelector(controller.get(), resultSel)) return nullptr;
    return obSend<Ref<OBObject>>(controller.get(), resultSel, _contentNode.get());
}

namespace {
// The results' page hints and count; at most a node's page limit of hints. A record of the cache's kind
// is checked first (it may come from a file): a bad one, one past the text, or one claiming more pages
// than the text fills, gives nothing.
HXPageHintController::PageHints resultHints(OBObject* results, uint64_t storageLength, uint64_t* pageCount) {
    static const OBSel hintsSel = obSel("pageHints");
    static const OBSel countSel = obSel("pageCount");
    HXPageHintController::PageHints hints;
    *pageCount = 0;
    if (auto* record = dynamic_cast<HXModelContentNodeReflowablePaginationResults*>(results)) {
        if (!record->fitsStorageLength(storageLength)) return hints;
        const auto& all = record->pageHints();
        // Only the hints are cut to the page limit; the count is passed on as recorded.
        hints.assign(all.begin(), all.begin() + std::min<size_t>(all.size(), HXPageHintController::kMaxPageCount));
        *pageCount = record->pageCount();
        return hints;
    }
    if (!results || !obRespondsToSelector(results, hintsSel)) return hints;
    const OBValue list = obSendBoxed(results, hintsSel);
    const size_t count = std::min<size_t>(list.array().size(), HXPageHintController::kMaxPageCount);
    hints.reserve(count);
    // The position in the list is the page index, so entries are copied in order and none is
    // skipped. adoptPaginationResults later cuts the list at the first null.
    for (size_t i = 0; i < count; ++i) hints.push_back(list.array()[i].objectAs<HXPageHint>());
    // Without this selector the count stays 0. The hints are still adopted then, but no page gets
    // its character indexes from them.
    if (obRespondsToSelector(results, countSel)) *pageCount = obSendBoxed(results, countSel).unsignedLongLongValue();
    return hints;
}
}  // namespace

uint64_t HXPaginatedPageController::storageLength() {
    HXWPStorage* storage = bodyStorage();
    return storage ? storage->length() : 0;
}

// Runs only while there are no hints, so stored results never replace a page laid out here. Hints
// A, B, null, D shrink to A, B and the layout point becomes 2: page 2 is the next to be laid out,
// and D is dropped because nothing may be missing below the point.
void HXPaginatedPageController::adoptPaginationResults() {
    if (!_pageHints || _pageHints->pageCount() > 0) return;
    Ref<OBObject> results = paginationResults();
    if (!results) return;
    uint64_t resultPageCount = 0;
    HXPageHintController::PageHints hints = resultHints(results.get(), storageLength(), &resultPageCount);
    // Every adopted slot must hold a hint: pages below the layout point are laid out.
    const auto hole = std::find(hints.begin(), hints.end(), nullptr);
    hints.erase(hole, hints.end());
    // Both bounds matter: with three hints and a result count of 1, only page 0 gets its indexes.
    // The end index written is one past the page's last character, and a page whose range is not
    // found keeps what it had.
    for (uint64_t i = 0; i < hints.size() && i < resultPageCount; ++i) {
        HXModelPageInfo* page = pageInfoForRelativePageIndex(i);
        const OBRange range = hints[i]->range();
        if (!page || range.isNotFound()) continue;
        page->setPageStartCharIndex(range.location);
        page->setPageEndCharIndex(range.end());
    }
    _pageHints->setPageHints(hints);
    _firstPageIndexNeedingLayout = hints.size();
}

// Reads the results again instead of the adopted hints, so it can still supply a page whose own
// slot is empty. Every call copies the whole list to return one entry.
Ref<HXPageHint> HXPaginatedPageController::resultsHintForPage(uint64_t page) {
    Ref<OBObject> results = paginationResults();
    if (!results) return nullptr;
    uint64_t count = 0;
    HXPageHintController::PageHints hints = resultHints(results.get(), storageLength(), &count);
    return page < hints.size() ? hints[page] : nullptr;
}

// Layout.

void HXPaginatedPageController::layoutThroughRelativePageIndex_layoutController(uint64_t index,
                                                                               RVDLayoutController* layoutController) {
    Lock lock(_lock);
    // Adoption comes before layout so that the run starts behind the adopted pages: with 4 hints
    // adopted, asking for page 2 lays out nothing.
    adoptPaginationResults();
    layoutThrough(index, layoutController);
}

// Finishes pages up to and including index. With the layout point at 3 and index 5 it does pages
// 3, 4 and 5 and leaves the point at 6, unless a page yields no hint. The caller holds the lock.
void HXPaginatedPageController::layoutThrough(uint64_t index, RVDLayoutController* layoutController) {
    // A delegate or a storage change heard while pages are laid out (a page's own layout or the hint made
    // for it without one) asks for none: the run going on would lose its place.
    if (_doingLayout || _layingPages) {
        HX_REPORT("layoutThroughRelativePageIndex:layoutController:", "shouldn't trigger layout during layout");
        return;
    }
    if (!_pageHints) return;
    processWidowsAndInflation(layoutController);
    const bool wasComplete = layoutIsComplete();
    if (!wasComplete && index >= _firstPageIndexNeedingLayout) {
        bool laidOut = false, stopped = false;
        // This flag spans the whole loop, while _doingLayout is set only around a page's real
        // layout. Without it, a call arriving while a hint is made without layout could start a
        // second run.
        _layingPages = true;
        // A node's page limit bounds the run whatever count the delegate answers.
        while (!stopped && !layoutIsComplete() && _firstPageIndexNeedingLayout <= index &&
               _firstPageIndexNeedingLayout < HXPageHintController::kMaxPageCount) {
            // A page that yields no hint leaves the layout point where it was, so the loop has to
            // stop or it would try the same page for ever.
            stopped = !layoutNextPage(layoutController);
            laidOut = laidOut || !stopped;
        }
        _layingPages = false;
        if (laidOut || stopped) clearOffscreenLayouts();
        if (laidOut) {
            // The second pass is needed because the run has moved the layout point: it also
            // reaches the cached pages that were just finished.
            processWidowsAndInflation(layoutController);
            afterLayout();
        }
    }
    if (wasComplete && pageCount() > _firstPageIndexNeedingLayout) {
        for (const Ref<HXPageLayout>& layout : cachedLayoutsFrom(_firstPageIndexNeedingLayout, index))
            if (RVDLayoutController* controller = layout->layoutController())
                controller->validateLayoutWithDependencies(layout.get());
    }
}

void HXPaginatedPageController::processWidowsAndInflation(RVDLayoutController* layoutController) {
    if (!layoutController) return;
    // At 0 the subtraction below would wrap round to the largest index and take in every cached
    // page.
    if (_firstPageIndexNeedingLayout == 0) return;
    for (const Ref<HXPageLayout>& page : cachedLayoutsFrom(0, _firstPageIndexNeedingLayout - 1))
        if (page->layoutController() == layoutController)
            for (const Ref<HXBodyLayout>& body : page->bodyLayouts()) body->processWidowAndInflation();
}

// Finishes the page at the layout point, from known line data if that is enough, else by real
// layout. It returns false, with the point unmoved, when the page ends up without a hint.
bool HXPaginatedPageController::layoutNextPage(RVDLayoutController* preferred) {
    const uint64_t page = _firstPageIndexNeedingLayout;
    HXPageLayout* cached = cachedLayout(page, preferred);
    // True when a cached layout of this page has a body that needs no inflation. Such a page is
    // laid out for real even if a hint could be derived.
    bool inflatedBody = false;
    if (cached)
        for (const Ref<HXBodyLayout>& body : cached->bodyLayouts()) inflatedBody |= !body->needsInflation();
    // The hint is made and stored before inflatedBody is looked at, so the real layout below may
    // find a hint already in the slot; recordPageHint then reuses it.
    if (makeHintWithoutLayout(page) && !inflatedBody) {
        // A state left from the page before does not stand at the end of this one, since no text
        // was flowed. Dropping it makes the next real layout resume from the hints.
        destroyLayoutState();
    } else if (RVWPLayoutManager* manager = layoutManager()) {
        bool textLeft = true;
        // Page 0 begins with a null state, which means the start of the text. A later page lacks
        // one after adopted or derived pages, or after a storage change.
        if (!_layoutState && page > 0) {
            // The run continues after the last page that holds text (pages without bodies hold none).
            Ref<HXPageHint> previous;
            for (uint64_t q = page; q-- > 0 && !previous;)
                if (Ref<HXPageHint> h = _pageHints->hintForRelativePageIndex(q); h && h->nonEmptyBodyCount() > 0)
                    previous = h;
            HXBodyLayout* firstBody = cached && !cached->bodyLayouts().empty() ? cached->bodyLayouts().front().get() : nullptr;
            if (previous) {
                RVWPTargetHint* last = previous->lastHint();
                // If the last text ended at 900 and the storage is 900 long, textLeft is false:
                // realLayout flows nothing into the page, and bodies without columns give it an
                // empty stub hint.
                HXWPStorage* storage = bodyStorage();
                // After the page where the text ended there is none left: never start it again.
                textLeft = last && storage && last->range().end() < storage->length();
                if (textLeft)
                    _layoutState = manager->layoutStateForLayoutTarget_afterHint_childHint_topicNumbers_textIsVertical(
                        firstBody, last, previous->lastChildHint(), previous->topicNumbers(), false);
                // No state here must not be passed on as null, because the manager would then
                // begin at the first character and repeat the text on this page.
                textLeft = textLeft && _layoutState;
            }
        }
        if (_doingLayout) HX_REPORT("p_layoutNextPage:", "already laying out a page");
        // While this is set, i_inflateColumnsInBodyLayout returns at once: the page's columns are
        // being made and have no finished hint to come from.
        _doingLayout = true;
        performWithPageLayout(page, preferred, [&](HXPageLayout* layout) {
            if (layout) realLayout(*layout, textLeft);
        });
        _doingLayout = false;
    }
    // Every page below the layout point holds a hint: one that got none is laid out again on the next ask.
    if (!_pageHints->hintForRelativePageIndex(page)) {
        destroyLayoutState();
        return false;
    }
    ++_firstPageIndexNeedingLayout;
    // Between pages the state is kept, so the next page goes on exactly where this one ended.
    // After the last page nothing more will use it.
    if (layoutIsComplete()) destroyLayoutState();
    return true;
}

// Builds the page's hint from the line hints in its model, or takes it from the pagination
// results. It returns false, leaving the slot untouched, when neither is usable; true means the
// hint is stored.
bool HXPaginatedPageController::makeHintWithoutLayout(uint64_t page) {
    HXModelPageInfo* info = pageInfoForRelativePageIndex(page);
    if (!info) return false;
    Ref<HXPageHint> hint = HXPageHint::makeWithPageInfo(info);
    HXWPStorage* storage = bodyStorage();
    const uint64_t length = storage ? storage->length() : 0;
    const auto bodies = info->modelBodyInfos();
    if (bodies.empty()) setBodylessStubHint(*hint, page);
    for (uint64_t i = 0; i < bodies.size(); ++i) {
        RVWPLineHintCollection* lines = bodies[i]->lineHints();
        // One body without usable lines is enough to give up on the model's lines: the hint from
        // the results replaces the whole page hint, including bodies already filled in by this
        // loop.
        if (!lines || (lines->count() > 0 && !lines->isValidForStorageLength(length))) {
            Ref<HXPageHint> fromResults = resultsHintForPage(page);
            if (!fromResults) return false;
            hint = fromResults;
            break;
        }
        // No lines means the text did not reach this body. Text fills the bodies in order, so the
        // later ones are left empty too.
        if (lines->count() == 0) break;
        // Ordering the two ends keeps hi - lo from wrapping: a first start of 120 and a last end
        // of 80 give the range {80, 40}.
        const uint64_t lo = std::min(lines->firstLineStart(), lines->lastLineEnd());
        const uint64_t hi = std::max(lines->firstLineStart(), lines->lastLineEnd());
        Ref<RVWPTargetHint> target = RVWPTargetHint::make();
        const GFRect bounds = bodies[i]->geometry() ? bodies[i]->geometry()->boundsBeforeRotation() : GFRect{};
        target->setFrameBounds({{0, 0}, bounds.size});
        target->setRange({lo, hi - lo});
        target->setNextWidowPullsDownFromCharIndex(hi);
        target->setAnchoredRange({lo, hi - lo});
        target->setColumnCount(RVWPColumnStyleMetrics::makeWithStyle(bodies[i]->columnStyle())->columnCount());
        hint->setHints_forBodyIndex({target}, i);
        hint->setNonEmptyBodyCount(i + 1);
    }
    Ref<HXPageHint> previous = page > 0 ? _pageHints->hintForRelativePageIndex(page - 1) : nullptr;
    RVWPTargetHint* first = hint->firstHint();
    // Numbering goes on from the previous page, or from character 0 if that page has none. The
    // numbers are copied before being advanced to this page's first character; otherwise the
    // previous page's own hint would move along.
    if (storage && first) {
        Ref<RVWPTopicNumberHints> numbers =
            previous && previous->topicNumbers() ? previous->topicNumbers()->copy()
                                                 : RVWPTopicNumberHints::makeAtCharIndex_inStorage(0, storage);
        numbers->advanceToCharIndex_inStorage(first->range().location, storage);
        hint->setTopicNumbers(numbers.get());
    }
    _pageHints->setHint_forRelativePageIndex(hint, page);
    return true;
}

// Gives a page without text an empty range where the previous page ends: after a page ending at
// 500 it is {500, 0}, and on page 0 it is {0, 0}. Page ranges therefore still never go backwards,
// which pageIndexForCharIndex needs for its walk.
void HXPaginatedPageController::setBodylessStubHint(HXPageHint& hint, uint64_t page) {
    Ref<RVWPTargetHint> stub = RVWPTargetHint::make();
    Ref<HXPageHint> previous = page > 0 ? _pageHints->hintForRelativePageIndex(page - 1) : nullptr;
    RVWPTargetHint* last = previous ? previous->lastHint() : nullptr;
    const uint64_t end = last ? last->range().end() : 0;
    stub->setFrameBounds(GFRectNull);
    stub->setRange({end, 0});
    stub->setNextWidowPullsDownFromCharIndex(end);
    stub->setAnchoredRange({end, 0});
    hint.setBodylessStubHint(*stub);
}

void HXPaginatedPageController::realLayout(HXPageLayout& pageLayout, bool textLeft) {
    RVWPLayoutManager* manager = layoutManager();
    if (!manager) return;
    for (const Ref<HXBodyLayout>& body : pageLayout.bodyLayouts()) {
        if (!textLeft) break;
        // Each body starts from the state the one before returned, so the bodies have to be filled
        // in page order.
        _layoutState = manager->layoutIntoTarget_withLayoutState_outSync(body.get(), _layoutState.get(), nullptr);
        if (!_layoutState) break;  // the text ended: the page's later boxes stay empty
    }
    // The hint has to be recorded before the columns are dropped below, because it is deflated
    // from them. The sizes come after it, since they are written into the hint that this call
    // stores.
    recordPageHint(pageLayout.relativePageIndex(), pageLayout);
    writeBodySizes(pageLayout);
    // The lines went into the hint: this page and its other layouts rebuild from it.
    for (const Ref<HXBodyLayout>& body : pageLayout.bodyLayouts()) {
        body->killColumns();
        body->invalidate();
    }
    const uint64_t page = pageLayout.relativePageIndex();
    // The same page can have layouts under other controllers. Their columns show the old text, so
    // they are dropped as well.
    for (const Ref<HXPageLayout>& other : cachedLayoutsFrom(page, page))
        if (other.get() != &pageLayout)
            for (const Ref<HXBodyLayout>& body : other->bodyLayouts()) body->killColumns();
}

// Turns the columns just laid out into the page's hint. A page equal to the hint count adds a slot
// at the end; a greater one would leave a gap and is refused.
void HXPaginatedPageController::recordPageHint(uint64_t page, HXPageLayout& pageLayout) {
    static const char* const sel = "-[HXPaginatedPageController p_updateHintForPageIndex:withTargets:]";
    if (page != _firstPageIndexNeedingLayout) OB_REPORT(sel, "updating a surprising page index");
    if (page > _pageHints->pageCount()) {
        OB_REPORT(sel, "updating hints out of order");
        return;
    }
    HXModelPageInfo* info = pageLayout.pageInfo();
    Ref<HXPageHint> hint = _pageHints->hintForRelativePageIndex(page);
    if (!hint) {
        hint = HXPageHint::makeWithPageInfo(info);
        _pageHints->setHint_forRelativePageIndex(hint, page);
    }
    uint64_t filled = 0;
    Ref<RVWPTopicNumberHints> pageNumbers;
    const auto bodies = pageLayout.bodyLayouts();
    for (uint64_t i = 0; i < bodies.size(); ++i) {
        HXBodyLayout& body = *bodies[i];
        // The first body without columns marks the end of the text, so the bodies after it are not
        // looked at.
        if (body.columns().empty()) break;
        HXBodyHint::TargetHints targets;
        std::vector<Ref<RVDHint>> childHints;
        HXBodyHint::AnchoredPositions positions;
        // Every body works on its own copy of the page's numbers. The hint's numbers are replaced
        // only after the loop, so a later body does not start from an earlier one's result.
        Ref<RVWPTopicNumberHints> numbers = hint->topicNumbers() ? hint->topicNumbers()->copy() : nullptr;
        _layoutManager->deflateTarget_intoHints_childHints_anchoredAttachmentPositions_topicNumbers_layoutState(
            &body, &targets, &childHints, &positions, &numbers, _layoutState.get());
        if (targets.empty()) OB_REPORT(sel, "Failed to deflate into hints");
        // The numbers of the first body are the ones kept for the page; those of later bodies are
        // discarded.
        if (i == 0) pageNumbers = numbers;
        hint->setAnchoredAttachmentPositions_forBodyIndex(positions, i);
        hint->setHints_forBodyIndex(targets, i);
        // Both ends are kept because the neighbours ask for them: the next page's layout and
        // inflation use the last child hint, and i_firstChildHintAfterPageIndex returns the first.
        hint->setFirstChildHint_forBodyIndex(childHints.empty() ? nullptr : childHints.front(), i);
        hint->setLastChildHint_forBodyIndex(childHints.empty() ? nullptr : childHints.back(), i);
        filled = i + 1;
    }
    // i_inflateColumnsInBodyLayout rebuilds only bodies below this count, and layoutNextPage skips
    // pages where it is 0 when it looks for the end of the text.
    hint->setNonEmptyBodyCount(filled);
    if (!filled) setBodylessStubHint(*hint, page);
    if (pageNumbers) hint->setTopicNumbers(pageNumbers.get());
    // The question is optional for a delegate, so whether it answers has to be checked before it
    // is asked.
    if (_delegate && _delegate->respondsToWantsPageCharIndicesFilled() &&
        _delegate->wantsPageCharIndicesFilledForPageController(this)) {
        const OBRange range = hint->range();
        if (!info) OB_REPORT(sel, "invalid nil value for '%s'", "pageInfo");
        else if (range.isNotFound()) OB_REPORT(sel, "Failed to get page character range.");
        else {
            info->setPageStartCharIndex(range.location);
            info->setPageEndCharIndex(range.end());
        }
    }
}

void HXPaginatedPageController::writeBodySizes(HXPageLayout& pageLayout) {
    Ref<HXPageHint> hint = _pageHints->hintForRelativePageIndex(pageLayout.relativePageIndex());
    if (!hint) return;
    const auto bodies = pageLayout.bodyLayouts();
    // Sizes are written for all bodies, the empty ones too; one without geometry gets a zero size.
    for (uint64_t i = 0; i < bodies.size(); ++i)
        hint->setSize_forBodyIndex(bodies[i]->geometry() ? bodies[i]->geometry()->size() : GFSize{}, i);
}

// Tidies up once every page is done. If 7 hints exist but the text now takes 5 pages, the hints
// from page 5 on are cleared and cached layouts from that page on lose their columns.
void HXPaginatedPageController::afterLayout() {
    if (!layoutIsComplete()) return;
    if (_firstPageIndexNeedingLayout > _pageHints->pageCount())
        HX_REPORT("p_afterLayout", "should have at least as many page hints as we have pages");
    if (_firstPageIndexNeedingLayout < _pageHints->pageCount())
        _pageHints->clearHintsOnRelativePageIndex(_firstPageIndexNeedingLayout);
    for (const Ref<HXPageLayout>& layout : cachedLayoutsFrom(_firstPageIndexNeedingLayout))
        for (const Ref<HXBodyLayout>& body : layout->bodyLayouts()) body->killColumns();
}

// Page layouts and their cache.

void HXPaginatedPageController::p_performBlock_withPageLayoutAtRelativeIndex(const std::function<void(HXPageLayout*)>& block,
                                                                           uint64_t page) {
    // Brings layout up to the page, then runs the block before returning and with the lock held.
    // The block may get null, or may not run at all when the page has no info, so callers set
    // their default answer beforehand.
    Lock lock(_lock);
    adoptPaginationResults();
    layoutThrough(page, _delegate ? _delegate->layoutControllerForPageController(this) : nullptr);
    performWithPageLayout(page, nullptr, block);
}

void HXPaginatedPageController::performWithPageLayout(uint64_t page, RVDLayoutController* preferred,
                                                      const std::function<void(HXPageLayout*)>& block) {
    static const char* const sel = "-[HXPaginatedPageController p_performBlock:withPageLayoutAtRelativeIndex:preferringLayoutController:]";
    if (!_layoutController || !_sectionInfo) return;
    // A page may be asked for when it is below the layout point or is the very one being laid out.
    // Beyond that it is reported, unless layout is complete.
    if (page > _firstPageIndexNeedingLayout && !(layoutIsComplete() && page <= pageCount()))
        OB_REPORT(sel, "trying to generate a layout for a page past where we need layout");
    if (HXPageLayout* found = cachedLayout(page, preferred)) {
        if (RVDLayoutController* controller = found->layoutController()) {
            // Validation can rebuild the tree that owns this layout. The reference keeps it alive
            // until the block has finished.
            Ref<HXPageLayout> held(found);
            controller->validateLayoutWithDependencies(found);
            block(found);
            return;
        }
        // A cached layout without a controller is no longer part of a tree, so it is dropped and a
        // new one is generated below.
        dropOrphans();
    }
    HXModelPageInfo* info = pageInfoForRelativePageIndex(page);
    if (!info) return;
    // The offscreen section holds one page at a time; setting this page replaces whichever was
    // there.
    _sectionInfo->setPages({Ref<HXModelPageInfo>(info)});
    _layoutController->setInfos({_sectionInfo});
    // The section's layout may be there from another page: its children follow the new page.
    if (RVDLayout* section = _layoutController->layoutForInfo(_sectionInfo.get())) section->invalidateChildren();
    dropOrphans();
    _layoutController->validateLayouts();
    // The new layout is picked up from the cache, so it must have registered itself through
    // i_registerPageLayout during the validation above.
    HXPageLayout* made = cachedLayout(page, nullptr);
    if (!made) {
        OB_REPORT(sel, "should have found or created a page layout");
        block(nullptr);
        return;
    }
    // A differing number of bodies is only reported. The block still runs, on the bodies the
    // layout has.
    if (made->bodyLayouts().size() != info->modelBodyInfos().size())
        OB_REPORT(sel, "Body layout count = %lu, Body info count = %lu", (unsigned long)made->bodyLayouts().size(),
                  (unsigned long)info->modelBodyInfos().size());
    Ref<HXPageLayout> held(made);
    block(made);
}

// Empties the offscreen section and then validates, which carries the change through to the
// layouts. The cache holds its entries weakly, so layouts kept by other controllers are still
// found there.
void HXPaginatedPageController::clearOffscreenLayouts() {
    if (!_layoutController || !_sectionInfo) return;
    _layoutController->setInfos({});
    _sectionInfo->setPages({});
    _layoutController->validateLayouts();
}

void HXPaginatedPageController::dropOrphans() {
    for (auto it = _pageLayoutCache.begin(); it != _pageLayoutCache.end();) {
        Ref<HXPageLayout> layout = it->second.lock();
        // The iterator moves on either by next or by what erase returns, because erasing
        // invalidates the current one.
        it = layout && layout->layoutController() ? std::next(it) : _pageLayoutCache.erase(it);
    }
}

// Both bounds are inclusive, and a page can appear several times, once for each layout registered
// for it. The strong references let callers change the cache while they go through the list.
std::vector<Ref<HXPageLayout>> HXPaginatedPageController::cachedLayoutsFrom(uint64_t first, uint64_t last) const {
    std::vector<Ref<HXPageLayout>> out;
    for (auto it = _pageLayoutCache.lower_bound(first); it != _pageLayoutCache.end() && it->first <= last; ++it)
        if (Ref<HXPageLayout> layout = it->second.lock()) out.push_back(layout);
    return out;
}

// Returns the first living layout of the preferred controller, or otherwise the last living one of
// any controller. A caller that needs a particular controller must check what it got.
HXPageLayout* HXPaginatedPageController::cachedLayout(uint64_t page, RVDLayoutController* preferred) const {
    auto [it, end] = _pageLayoutCache.equal_range(page);
    if (it == end) return nullptr;
    // The layouts are held by their layout controllers' trees; a pointer stays good while they are.
    HXPageLayout* last = nullptr;
    for (; it != end; ++it) {
        Ref<HXPageLayout> layout = it->second.lock();
        if (!layout) continue;
        if (!preferred || layout->layoutController() == preferred) return layout.get();
        last = layout.get();
    }
    return last;
}

void HXPaginatedPageController::i_registerPageLayout(HXPageLayout* pageLayout) {
    Lock lock(_lock);
    if (!pageLayout) {
        HX_REPORT("i_registerPageLayout:", "can't register or unregister nil");
        return;
    }
    if (!pageLayout->layoutController()) {
        HX_REPORT("i_registerPageLayout:", "invalid nil value for '%s'", "pageLayout.layoutController");
        return;
    }
    // Reaching the limit triggers a clearing of the offscreen layouts, not a refusal: the new
    // layout is entered in any case.
    if (_pageLayoutCache.size() >= kLayoutCacheLimit) clearOffscreenLayouts();
    _pageLayoutCache.emplace(pageLayout->relativePageIndex(), Weak<HXPageLayout>(pageLayout));
}

void HXPaginatedPageController::i_unregisterPageLayout(HXPageLayout* pageLayout) {
    Lock lock(_lock);
    if (!pageLayout) {
        HX_REPORT("i_unregisterPageLayout:", "can't register or unregister nil");
        // Only this exact layout is taken out; others registered for the same page stay.
        return;
    }
    // Its page may have moved since it registered: look for the layout itself.
    for (auto it = _pageLayoutCache.begin(); it != _pageLayoutCache.end(); ++it)
        if (it->second.lock().get() == pageLayout) {
            _pageLayoutCache.erase(it);
            return;
        }
}

// Services to layouts.

HXPageHint* HXPaginatedPageController::i_pageHintForPageIndex(uint64_t index) {
    Lock lock(_lock);
    // The hint count is the bound here, not the layout point, so a hint left beyond the point is
    // returned as well. Callers that want finished pages only have to compare with the point
    // themselves.
    if (!_pageHints || index >= _pageHints->pageCount()) return nullptr;
    Ref<HXPageHint> hint = _pageHints->hintForRelativePageIndex(index);
    if (!hint && index < _firstPageIndexNeedingLayout)
        HX_REPORT("i_pageHintForPageIndex:", "page hint prior to _firstPageIndexNeedingLayout is not a HXPageHint");
    return hint.get();  // the slot keeps it
}

void HXPaginatedPageController::i_setPageHintSize_forRelativePageIndex(GFSize size, uint64_t index) {
    Lock lock(_lock);
    // The size feeds i_rectForSectionLayout, which uses it in place of the common page size. For a
    // page without a hint it is dropped.
    if (HXPageHint* hint = i_pageHintForPageIndex(index)) hint->setSize(size);
}

void HXPaginatedPageController::i_trimPageAtIndex_toCharIndex_inTarget_removeAutoNumberFootnoteCount(
    uint64_t pageIndex, uint64_t charIndex, RVWPLayoutTarget* target, uint64_t footnoteCount) {
    static const char* const sel = "-[HXPaginatedPageController i_trimPageAtIndex:toCharIndex:inTarget:removeAutoNumberFootnoteCount:]";
    Lock lock(_lock);
    // Trimming is meant for the page just finished: while page 4 is laid out the point is still 4,
    // so page 3 may be shortened. Page 4 and later are refused; a page before 3 is reported but
    // trimmed all the same.
    if (pageIndex >= _firstPageIndexNeedingLayout) {
        OB_REPORT(sel, "trimming on or after where layout is");
        return;
    }
    if (pageIndex + 1 != _firstPageIndexNeedingLayout) OB_REPORT(sel, "trimming on an unexpected page");
    HXPageHint* hint = i_pageHintForPageIndex(pageIndex);
    if (HXBodyHint* last = hint ? hint->lastColumn() : nullptr)
        last->trimToCharIndex_inTarget_removeAutoNumberFootnoteCount(charIndex, target, footnoteCount);
}

// If the previous page has a cached layout, the answer is a proxy for that page, otherwise the
// last column kept in its hint. Null means that there is no page before or nothing is known of it.
RVWPOffscreenColumn* HXPaginatedPageController::i_columnPriorToPageIndex(uint64_t index) {
    Lock lock(_lock);
    if (index == 0 || index == OBNotFound) return nullptr;
    if (index > _firstPageIndexNeedingLayout)
        HX_REPORT("i_columnPriorToPageIndex:", "requesting a column from a page that needs layout");
    if (cachedLayout(index - 1, nullptr) && i_pageHintForPageIndex(index - 1)) {
        Ref<HXVisibleColumnProxy> proxy = HXVisibleColumnProxy::makeWithPageIndex_pageController(index - 1, this);
        // The caller gets a plain pointer, so this member is what keeps the proxy alive. The next
        // call that makes a proxy replaces it, and the earlier pointer must not be used after
        // that.
        _lastColumnProxy = proxy;
        return proxy.get();
    }
    HXPageHint* previous = i_pageHintForPageIndex(index - 1);
    return previous ? previous->lastColumn() : nullptr;
}

RVWPOffscreenColumn* HXPaginatedPageController::i_columnAfterPageIndex(uint64_t index) {
    Lock lock(_lock);
    if (index > _firstPageIndexNeedingLayout)
        HX_REPORT("i_columnAfterPageIndex:",
                  "requesting a column past one page after where we've laid out to / are currently laying out");
    // The comparison keeps OBNotFound, and the index just before it, from being turned into a page
    // to look up.
    HXPageHint* next = index + 1 < OBNotFound ? i_pageHintForPageIndex(index + 1) : nullptr;
    return next ? next->firstColumn() : nullptr;
}

RVDHint* HXPaginatedPageController::i_firstChildHintAfterPageIndex(uint64_t index) {
    Lock lock(_lock);
    HXPageHint* next = index + 1 < OBNotFound ? i_pageHintForPageIndex(index + 1) : nullptr;
    return next ? next->firstChildHint() : nullptr;
}

RVWPTopicNumberHints* HXPaginatedPageController::i_topicHintsPriorToPageIndex(uint64_t index) {
    Lock lock(_lock);
    if (index == 0 || index == OBNotFound) return nullptr;
    if (index > _firstPageIndexNeedingLayout)
        HX_REPORT("i_topicHintsPriorToPageIndex:", "requesting topicNumberHints from a page that needs layout");
    HXPageHint* previous = i_pageHintForPageIndex(index - 1);
    return previous ? previous->topicNumbers() : nullptr;
}

RVWPTopicNumberHints* HXPaginatedPageController::i_topicHintsAfterPageIndex(uint64_t index) {
    Lock lock(_lock);
    // The following page has to be finished already: a hint left beyond the layout point is not
    // used here, unlike in i_columnAfterPageIndex.
    if (index + 1 >= pageCount() || index + 1 >= _firstPageIndexNeedingLayout) return nullptr;
    HXPageHint* next = i_pageHintForPageIndex(index + 1);
    return next ? next->topicNumbers() : nullptr;
}

// Rebuilds a body's columns from the page's hint, the reverse of what recordPageHint does. It
// needs a page below the layout point, and it does nothing while a page is being laid out.
void HXPaginatedPageController::i_inflateColumnsInBodyLayout(HXBodyLayout* body) {
    static const char* const sel = "-[HXPaginatedPageController i_inflateColumnsInBodyLayout:]";
    Lock lock(_lock);
    if (_doingLayout || !body) return;
    const uint64_t page = uint32_t(body->relativePageIndex());
    if (page >= _firstPageIndexNeedingLayout) {
        OB_REPORT(sel, "trying to inflate a page that hasn't been laid out");
        return;
    }
    HXPageHint* hint = i_pageHintForPageIndex(page);
    if (!hint) {
        OB_REPORT(sel, "should have a page hint for a page before the first one needing layout");
        return;
    }
    HXPageHint* previous = page > 0 ? i_pageHintForPageIndex(page - 1) : nullptr;
    const uint64_t bodyIndex = body->bodyIndexInPageLayout();
    RVWPLayoutManager* manager = layoutManager();
    // A body at or past the filled count has no text, so it is left without columns. Its size is
    // still recorded below.
    if (manager && bodyIndex < hint->nonEmptyBodyCount()) {
        manager->inflateTarget_fromHints_childHint_anchoredAttachmentPositions_topicNumbers(
            body, hint->hintsForBodyIndexNoCopy(bodyIndex), previous ? previous->lastChildHint() : nullptr,
            &hint->anchoredAttachmentPositionsForBodyChildAtIndex(bodyIndex), hint->topicNumbers());
        if (body->columns().empty()) OB_REPORT(sel, "should have created columns unless we're in the process of doing layout");
    }
    if (bodyIndex != OBNotFound)
        hint->setSize_forBodyIndex(body->geometry() ? body->geometry()->size() : GFSize{}, bodyIndex);
}

// Adds the pages up along the paging direction, starting from an extent of 0. Three pages 768
// wide, one of them with a hint 700 wide, give 768 + 700 + 768 = 2236.
GFRect HXPaginatedPageController::i_rectForSectionLayout() {
    Lock lock(_lock);
    HXPagePositionController* positioner = pagePositionController();
    if (!positioner) return {};
    GFSize size = positioner->pageSizeWithZeroInPagingDirection();
    uint64_t count = pageCount();
    // An unknown count is taken as one page, so that the section does not collapse to nothing.
    if (count == OBNotFound) count = 1;
    count = std::min<uint64_t>(count, HXPageHintController::kMaxPageCount);
    for (uint64_t i = 0; i < count; ++i) {
        Ref<HXPageHint> hint = _pageHints ? _pageHints->hintForRelativePageIndex(i) : nullptr;
        size = positioner->offsetSize_inPagingDirectionWithOffset(size, hint ? hint->size() : positioner->pageSize());
    }
    GFPoint origin = _delegate ? _delegate->canvasOriginForPageController(this) : GFPoint{};
    if (_delegate && _delegate->respondsToCanvasOriginDelta()) {
        const GFPoint delta = _delegate->canvasOriginDeltaForPageController(this);
        origin = {origin.x + delta.x, origin.y + delta.y};
    }
    if (singlePageChapterShownTwoUp())
        size.width *= 2;
    return {origin, size};
}

// Storage changes.

uint64_t HXPaginatedPageController::endOfLaidOutText() {
    // Returns 0 both when nothing is laid out and when the last finished page has no usable hint,
    // so the result alone does not tell the two apart.
    if (_firstPageIndexNeedingLayout == 0) return 0;
    Ref<HXPageHint> hint = _pageHints->hintForRelativePageIndex(_firstPageIndexNeedingLayout - 1);
    if (!hint) {
        HX_REPORT("layoutManagerNeedsLayout:", "page hint before _firstPageIndexNeedingLayout isn't a page hint");
        return 0;
    }
    RVWPTargetHint* last = hint->lastHint();
    if (!last) {
        HX_REPORT("layoutManagerNeedsLayout:", "should have found a last hint");
        return 0;
    }
    return last->range().end();
}

// The layout point only ever moves down here: from 6, page 2 brings it to 2, while page 8 leaves
// it. The state stood behind the last finished page and is useless once the point drops. The
// delegate is told last, when the point and hints already agree.
void HXPaginatedPageController::pageNeedsLayout(uint64_t page) {
    if (page < _firstPageIndexNeedingLayout) {
        _firstPageIndexNeedingLayout = page;
        destroyLayoutState();
    }
    _pageHints->clearHintsOnRelativePageIndex(page);
    if (_delegate) _delegate->pageControllerNeedsLayout(this);
}

void HXPaginatedPageController::layoutManagerNeedsLayout(RVWPLayoutManager* manager) {
    Lock lock(_lock);
    if (!_pageHints || !manager) return;
    adoptPaginationResults();
    const OBRange dirty = manager->dirtyRange();
    if (dirty.isNotFound()) return;
    // The character before the change counts too, because an edit at a page's start can alter how
    // the previous page ends. If page 2 starts at 500 and the change is at 500, character 499
    // gives page 1, and layout restarts there. At location 0 the subtraction would wrap, so 0 is
    // used.
    const uint64_t before = dirty.location ? dirty.location - 1 : 0;
    const uint64_t page = std::min(pageIndexForCharIndex(before, false, false, false),
                                   pageIndexForCharIndex(dirty.location, false, false, true));
    HXWPStorage* storage = bodyStorage();
    // No finished page may hold either character although the change directly follows the laid-out
    // text. With page 0 finished empty at {0, 0}, more pages to come and 40 characters arriving at
    // {0, 40}, the last finished page is laid out again to take them in.
    if (page != OBNotFound) {
        pageNeedsLayout(page);
    } else if (_firstPageIndexNeedingLayout > 0 && storage && dirty.location == endOfLaidOutText() &&
               dirty.end() == storage->length()) {
        if (_firstPageIndexNeedingLayout != _pageHints->pageCount())
            HX_REPORT("layoutManagerNeedsLayout:", "_firstPageIndexNeedingLayout and self.pageHints.count should be equal");
        pageNeedsLayout(_firstPageIndexNeedingLayout - 1);
    }
    // The state is dropped even if no finished page was hit, since it was made for the text before
    // the change.
    destroyLayoutState();
    if (layoutIsComplete())
        HX_REPORT("layoutManagerNeedsLayout:", "layout should not be complete after the layout manager claims to need layout");
}

void HXPaginatedPageController::layoutManager_didClearDirtyRangeWithDelta_afterCharIndex(RVWPLayoutManager*, int64_t delta,
                                                                                        uint64_t) {
    Lock lock(_lock);
    if (!_doingLayout) HX_REPORT("layoutManager:didClearDirtyRangeWithDelta:afterCharIndex:", "should only clear dirty range during layout");
    if (!delta || !_pageHints) return;
    // The page at the layout point is being rewritten and gets fresh positions, so the shift
    // starts one page later. With the point at 2, 6 hints and a delta of 10, pages 3, 4 and 5 move
    // by 10.
    for (uint64_t i = _firstPageIndexNeedingLayout + 1; i < _pageHints->pageCount(); ++i)
        if (Ref<HXPageHint> hint = _pageHints->hintForRelativePageIndex(i)) hint->offsetStartCharIndicesBy(delta);
}

// Lookups.

HXPageHint* HXPaginatedPageController::pageHintFor(uint64_t page, bool force, bool allowAfterLayoutPoint) {
    static const char* const sel = "-[HXPaginatedPageController p_pageHintForRelativePageIndex:forceLayout:allowAfterLayoutPoint:]";
    // With force, the page is laid out first if need be. Without it, a page beyond the point gives
    // null, or, when allowAfterLayoutPoint is set, whatever hint is still there, which may
    // describe older text.
    if (force) layoutThrough(page, _delegate ? _delegate->layoutControllerForPageController(this) : nullptr);
    if (!_pageHints) return nullptr;
    if (page >= _firstPageIndexNeedingLayout && !allowAfterLayoutPoint) return nullptr;
    if (page >= _pageHints->pageCount()) {
        if (!allowAfterLayoutPoint) OB_REPORT(sel, "we should need layout at this index if we don't have a page hint for it");
        return nullptr;
    }
    Ref<HXPageHint> hint = _pageHints->hintForRelativePageIndex(page);
    if (!hint && !allowAfterLayoutPoint) OB_REPORT(sel, "page hint prior to _firstPageIndexNeedingLayout should be a HXPageHint");
    return hint.get();
}

OBRange HXPaginatedPageController::bodyRangeFor(uint64_t page, bool force, bool allowAfterLayoutPoint, bool anchored) {
    HXPageHint* hint = pageHintFor(page, force, allowAfterLayoutPoint);
    RVWPTargetHint* first = hint ? hint->firstHint() : nullptr;
    RVWPTargetHint* last = hint ? hint->lastHint() : nullptr;
    if (hint && !first) HX_REPORT("p_bodyRangeForRelativePageIndex:forceLayout:allowAfterLayoutPoint:", "invalid nil value for '%s'", "firstHint");
    if (hint && !last) HX_REPORT("p_bodyRangeForRelativePageIndex:forceLayout:allowAfterLayoutPoint:", "invalid nil value for '%s'", "lastHint");
    if (!first || !last) return {OBNotFound, 0};
    const OBRange a = anchored ? first->anchoredRange() : first->range();
    const OBRange b = anchored ? last->anchoredRange() : last->range();
    // The range runs from the first hint to the last: {100, 40} and {180, 20} give {100, 100}. The
    // end is never taken below the start, so the length cannot wrap.
    const uint64_t start = std::min(a.location, b.location);
    const uint64_t end = std::max(b.end(), start);
    return {start, end - start};
}

// Finds the last page holding a body, searching from the end down to the given page. If pages 3
// and 4 of 5 have none, page 2 answers 2 and page 1 also answers 2, so the end of the text belongs
// to page 2 and not to an empty page behind it.
uint64_t HXPaginatedPageController::lastPageIndexWithBodyAfterPageIndex(uint64_t page) {
    const uint64_t count = _pageHints->pageCount();
    if (count == 0) return 0;
    if (page >= count) return count;
    for (uint64_t i = count; i-- > page;) {
        Ref<HXPageHint> hint = _pageHints->hintForRelativePageIndex(i);
        if (hint && hint->bodyCount() > 0) return i;
    }
    return page;
}

uint64_t HXPaginatedPageController::pageIndexForCharIndex(uint64_t index, bool force, bool searchAfterLayoutPoint,
                                                          bool anchored) {
    // Walks the pages from the start, relying on their ranges ascending. With pages {0, 500} and
    // {500, 400}, character 500 is on page 1. Index 900 lies behind all text and counts as page 1
    // only once layout is complete. With force, each step may lay out a page.
    for (uint64_t page = 0; page < HXPageHintController::kMaxPageCount; ++page) {
        const OBRange range = bodyRangeFor(page, force, searchAfterLayoutPoint, anchored);
        if (range.isNotFound()) return OBNotFound;
        if (range.location > index) {
            if (!searchAfterLayoutPoint)
                HX_REPORT("p_relativePageIndexForCharIndex:caretAffinity:forceLayout:searchAfterLayoutPoint:",
                          anchored ? "anchoredCharIndex is before this page, but we haven't returned yet"
                                   : "charIndex is before this page, but we haven't returned yet");
            return OBNotFound;
        }
        if (range.contains(index)) return page;
        if (index == range.end()) {
            const bool complete = layoutIsComplete();
            const bool last = anchored ? complete && page + 1 == _firstPageIndexNeedingLayout
                                       : complete && lastPageIndexWithBodyAfterPageIndex(page) == page;
            if (last) return page;
        }
    }
    return OBNotFound;
}

uint64_t HXPaginatedPageController::relativePageIndexForCharIndex_forceLayout(uint64_t index, bool force) {
    Lock lock(_lock);
    // This search may use hints beyond the layout point, while the anchored one below stops at the
    // point.
    return pageIndexForCharIndex(index, force, true, false);
}

uint64_t HXPaginatedPageController::relativePageIndexForAnchoredCharIndex_forceLayout(uint64_t index, bool force) {
    Lock lock(_lock);
    return pageIndexForCharIndex(index, force, false, true);
}

HXModelBodyTextInfo* HXPaginatedPageController::bodyInfoFor(uint64_t index, bool force, bool anchored) {
    const uint64_t page = anchored ? relativePageIndexForAnchoredCharIndex_forceLayout(index, force)
                                   : relativePageIndexForCharIndex_forceLayout(index, force);
    if (page == OBNotFound) return nullptr;
    Lock lock(_lock);
    // The search may have named a page beyond the layout point. Without force that page gives no
    // hint here, so the answer is null.
    HXPageHint* hint = pageHintFor(page, force, false);
    HXModelPageInfo* info = pageInfoForRelativePageIndex(page);
    if (!hint || !info || hint->bodyCount() == 0) return nullptr;
    const auto bodies = info->modelBodyInfos();
    const uint64_t count = std::min<uint64_t>(hint->bodyCount(), bodies.size());
    if (count == 0) return nullptr;
    for (uint64_t i = 0; i < count; ++i) {
        const OBRange range = anchored ? hint->anchoredRangeForBodyIndex(i) : hint->rangeForBodyIndex(i);
        if (!range.isNotFound() && range.contains(index)) return bodies[i].get();
    }
    // An index at the very end of the page lies in no body's range, yet the page was found for it;
    // the last body takes it.
    return bodies[count - 1].get();
}

HXModelBodyTextInfo* HXPaginatedPageController::bodyInfoForCharIndex_forceLayout(uint64_t index, bool force) {
    return bodyInfoFor(index, force, false);
}

HXModelBodyTextInfo* HXPaginatedPageController::bodyInfoForAnchoredCharIndex_forceLayout(uint64_t index, bool force) {
    return bodyInfoFor(index, force, true);
}

uint64_t HXPaginatedPageController::firstBodyCharacterIndexOverlappingPageRect_forRelativePageIndex(GFRect rect,
                                                                                                  uint64_t page) {
    // Tries three answers in turn: what the page's layout finds in the rect, the first character
    // of the page's hint, and finally 0. Only a page other than the first is reported when it
    // comes down to 0.
    uint64_t found = OBNotFound;
    p_performBlock_withPageLayoutAtRelativeIndex(
        [&](HXPageLayout* layout) {
            if (layout) found = layout->firstBodyCharacterIndexOverlappingPageRect(rect);
        },
        page);
    if (found != OBNotFound) return found;
    Lock lock(_lock);
    HXPageHint* hint = pageHintFor(page, true, true);
    RVWPTargetHint* first = hint ? hint->firstHint() : nullptr;
    found = first ? first->range().location : OBNotFound;
    if (found != OBNotFound) return found;
    if (page != 0) HX_REPORT("firstBodyCharacterIndexOverlappingPageRect:forRelativePageIndex:", "Found no hint for page that was not first");
    return 0;
}

GFPoint HXPaginatedPageController::originOfCharacterIndex_forRelativePageIndex(uint64_t index, uint64_t page) {
    GFPoint origin{};
    p_performBlock_withPageLayoutAtRelativeIndex(
        [&](HXPageLayout* layout) {
            if (layout) origin = layout->originOfCharacterIndex(index);
        },
        page);
    // Stays at the zero point if the page could not be produced.
    return origin;
}

uint64_t HXPaginatedPageController::rootSearchTargetCountThroughIndex(uint64_t index) {
    Lock lock(_lock);
    layoutThrough(index, _delegate ? _delegate->layoutControllerForPageController(this) : nullptr);
    // Gives the count of all pages, not of those up to index, and asks for it only after the
    // layout has run.
    return pageCount();
}

void HXPaginatedPageController::withRootSearchTargetAtIndex_executeBlock(uint64_t index,
                                                                        const std::function<void(HXPageLayout*)>& block) {
    p_performBlock_withPageLayoutAtRelativeIndex(block, index);
}

// A node's page limit bounds a search's walk over pages whatever count the delegate answers.
uint64_t HXPaginatedPageController::searchablePageCount() {
    return std::min<uint64_t>(pageCount(), HXPageHintController::kMaxPageCount);
}

bool HXPaginatedPageController::attachmentsOfPageHoldString(uint64_t page, std::string_view needle, uint64_t options) {
    HXWPStorage* storage = bodyStorage();
    const OBRange range = bodyRangeFor(page, true, false, true);
    // A range reaching past the storage's end belongs to other text, so the page is treated as
    // having no match.
    if (!storage || range.isNotFound() || range.end() > storage->length()) return false;
    std::vector<Ref<OBObject>> targets;
    storage->enumerateAttachmentsInTextRange_usingBlock(range, [&](RVWPAttachment* attachment, uint64_t) {
        // A drawable attachment is searched through its drawable, any other attachment directly.
        // The matches are gathered first and searched once the enumeration is over.
        auto* drawable = dynamic_cast<RVWPDrawableAttachment*>(attachment);
        if (drawable && drawable->drawable()) targets.push_back(drawable->drawable());
        else if (attachment) targets.push_back(Ref<OBObject>(attachment));
    });
    return HXSearchTargetsContainString(targets, needle, options);
}

bool HXPaginatedPageController::drawablesOfPageHoldString(uint64_t page, std::string_view needle, uint64_t options) {
    HXModelPageInfo* info = pageInfoForRelativePageIndex(page);
    // Looks at the page's model alone, so unlike the attachment search it needs no layout.
    return info && HXSearchTargetDescendantsContainString(info, needle, options);
}

// The lowest page after the start with a hit in its body text, its attachments or its own drawables.
uint64_t HXPaginatedPageController::nextSearchTarget(uint64_t start, std::string_view needle, uint64_t options) {
    // Each stage narrows the next. Starting from page 2 ending at 500, the text from 500 on is
    // searched; a hit on page 5 leaves pages 3 and 4 for attachments, and a hit on page 4 leaves
    // only page 3 for drawables. The storage must exist, which the public method checks.
    HXWPStorage* storage = bodyStorage();
    const uint64_t length = storage->length();
    OBRange text{0, length};
    const uint64_t first = start == OBNotFound ? 0 : start + 1;
    if (start != OBNotFound) {
        const OBRange page = bodyRangeFor(start, false, false, false);
        if (page.isNotFound()) {
            OB_REPORT(searchSelector, "this page should have been laid out already");
        } else {
            const uint64_t from = std::min(page.end(), length);
            text = {from, length - from};
        }
    }
    const OBRange hit = text.length ? storage->rangeOfString_searchOptions_range(needle, options, text) : OBInvalidRange;
    // Force is on, so finding the page of a hit can lay out every page up to it.
    uint64_t found = hit.isNotFound() ? OBNotFound : pageIndexForCharIndex(hit.location, true, true, false);
    const uint64_t bound = std::min(searchablePageCount(), found);  // not found is no bound
    if (text.length && storage->attachmentIndexRangeForTextRange(text).length)
        for (uint64_t page = first; page < bound; ++page)
            if (attachmentsOfPageHoldString(page, needle, options)) {
                found = page;
                break;
            }
    const uint64_t last = std::min(searchablePageCount(), found);
    for (uint64_t page = first; page < last; ++page)
        if (drawablesOfPageHoldString(page, needle, options)) return page;
    return found;
}

// The highest page before the start with a hit of any kind; the text backwards with the engine's backward
// bit set and its anchored and regular-expression bits cleared.
uint64_t HXPaginatedPageController::previousSearchTarget(uint64_t start, std::string_view needle, uint64_t options) {
    // Mirrors the forward search, with the text ending where the start page begins. Without a
    // start, all pages from the last one down are candidates.
    HXWPStorage* storage = bodyStorage();
    const uint64_t length = storage->length();
    OBRange text{0, length};
    const uint64_t upper = std::min(start == OBNotFound ? pageCount() : start, searchablePageCount());
    if (start != OBNotFound) {
        const OBRange page = bodyRangeFor(start, false, false, false);
        if (page.isNotFound()) OB_REPORT(searchSelector, "this page should have been laid out already");
        else text = {0, std::min(page.location, length)};
    }
    const uint64_t backwards = (options | 4) & ~uint64_t(8 | 16);
    const OBRange hit = text.length ? storage->rangeOfString_searchOptions_range(needle, backwards, text, true) : OBInvalidRange;
    uint64_t found = hit.isNotFound() ? OBNotFound : pageIndexForCharIndex(hit.location, true, true, false);
    // The lowest page still worth looking at, read again at every step. With 5 as the upper limit
    // and a text hit on page 2, only pages 4 and 3 are tried.
    auto above = [&] { return found == OBNotFound ? 0 : found + 1; };
    if (text.length && storage->attachmentIndexRangeForTextRange(text).length)
        for (uint64_t page = upper; page-- > above();)
            if (attachmentsOfPageHoldString(page, needle, options)) {
                found = page;
                break;
            }
    for (uint64_t page = upper; page-- > above();)
        if (drawablesOfPageHoldString(page, needle, options)) return page;
    return found;
}

uint64_t HXPaginatedPageController::nextRootSearchTargetIndexFromIndex_forString_options_inDirection(
    uint64_t start, const std::string& needle, uint64_t options, int64_t direction) {
    Lock lock(_lock);
    // Direction 0 goes forwards and 1 backwards; any other value finds nothing. Both searches use
    // the storage without testing it, so this check has to stay in front of them.
    if (!bodyStorage() || needle.empty() || (direction != 0 && direction != 1)) return OBNotFound;
    return direction == 0 ? nextSearchTarget(start, needle, options) : previousSearchTarget(start, needle, options);
}

void HXPaginatedPageController::withRootSearchTargetAtIndex_executeBlock(uint64_t index,
                                                                        const std::function<void(OBObject*)>& block) {
    // Wraps a block that takes a plain object for the page-layout call. A null block is dropped
    // here, before any layout is run for it.
    if (block) p_performBlock_withPageLayoutAtRelativeIndex([&](HXPageLayout* page) { block(page); }, index);
}

void HXPaginatedPageController::obRegister(OBRegistry& r) {
    using C = HXPaginatedPageController;
    // withRootSearchTargetAtIndex_executeBlock has two overloads, so its entry needs the cast to
    // name one: the version whose block takes an OBObject.
    r.def<C, OBObject>(kClass)
        .adopts("HXPageController")
        .adopts("RVWPLayoutOwner")
        .adopts("RVKSearchTargetProvider")
        .exposed("teardown", &C::teardown)
        .exposed("clearLayout", &C::clearLayout)
        .exposed("clearCTCache", &C::clearCTCache)
        .exposed("pageCount", &C::pageCount)
        .exposed("relativePageIndexForCharIndex:forceLayout:", &C::relativePageIndexForCharIndex_forceLayout)
        .exposed("relativePageIndexForAnchoredCharIndex:forceLayout:", &C::relativePageIndexForAnchoredCharIndex_forceLayout)
        .exposed("desiredPageSizeForRelativePageIndex:", &C::desiredPageSizeForRelativePageIndex)
        .exposed("rootSearchTargetCountThroughIndex:", &C::rootSearchTargetCountThroughIndex)
        .exposed("withRootSearchTargetAtIndex:executeBlock:",
                 static_cast<void (C::*)(uint64_t, const std::function<void(OBObject*)>&)>(&C::withRootSearchTargetAtIndex_executeBlock))
        .exposed("nextRootSearchTargetIndexFromIndex:forString:options:inDirection:",
                 &C::nextRootSearchTargetIndexFromIndex_forString_options_inDirection)
        .exposed("i_rectForSectionLayout", &C::i_rectForSectionLayout);
}
