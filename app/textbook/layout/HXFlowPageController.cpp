/*
 * Keeps the body text of a one-page section as a run of chunks with estimated heights, and answers
 * questions about its geometry and characters. prepareForLayout, or the first request that needs a
 * layout, cuts the storage into chunks; measured heights come back through
 * i_setHeight_forBodyIndex and push later chunks along. Questions about laid out text go through
 * p_withPageLayoutPerformBlock, which uses the registered page layout or has one made offscreen.
 * Methods take the lock again while already holding it, so it has to be re-entrant. teardown must
 * run before the last reference goes.
 */
#include "HXFlowPageController.h"

#include "HXFlowLayoutAnchor.h"
#include "HXFlowPageLayout.h"
#include "HXOffscreenLayoutController.h"
#include "HXPagePositionController.h"
#include "HXSectionInfo.h"

#include "app/textbook/model/HXModelBodyTextInfo.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelFlowPageInfo.h"
#include "app/textbook/model/HXModelStorageAnchor.h"
#include "app/textbook/model/HXPresentationType.h"
#include "app/textbook/model/HXWPStorage.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvreading/textlayout/RVWPColumn.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXFlowPageController);

namespace {
constexpr const char* kClass = "HXFlowPageController";
#define HX_REPORT(selector, ...) OB_REPORT("-[HXFlowPageController " selector "]", __VA_ARGS__)
}  // namespace

HXFlowPageController::HXFlowPageController(HXPageControllerDelegate* delegate, HXFlowLayoutObserver* observer,
                                           HXModelContentNode* node, HXPresentationType* type)
    : _delegate(delegate), _layoutObserver(observer), _contentNode(node), _presentationType(type),
      _drawablesLayoutController(HXOffscreenLayoutController::makeForPresentationType(type)), _offscreenSectionInfo(HXSectionInfo::make()) {
    _drawablesLayoutController->setDelegate(this);
}

Ref<HXFlowPageController> HXFlowPageController::makeWithDelegate_layoutObserver_contentNode_presentationType(
    HXPageControllerDelegate* delegate, HXFlowLayoutObserver* observer, HXModelContentNode* node,
    HXPresentationType* type) {
    Ref<HXFlowPageController> controller = adopt(new HXFlowPageController(delegate, observer, node, type));
    controller->_offscreenSectionInfo->setPageController(controller.get());
    // A node not yet counted (none, or not-found while its body loads) is not one of many pages.
    const uint64_t count = delegate ? delegate->pageCountForPageController_presentationType(controller.get(), type) : 1;
    if (count > 1 && count != OBNotFound)
        HX_REPORT("initWithDelegate:layoutObserver:contentNode:presentationType:",
                  "flow mode only supports one page per section");
    return controller;
}

HXFlowPageController::~HXFlowPageController() {
    if (!_tornDown) OB_REPORT("-[HXFlowPageController dealloc]", "should have called -teardown on flow page controller");
}

// A second call returns at once, and later requests for a layout do nothing because _tornDown
// stays set.
void HXFlowPageController::teardown() {
    Lock lock(_lock);
    if (_tornDown) return;
    // The page layout's background work ends here, wherever the layout lives on.
    if (Ref<HXFlowPageLayout> layout = _cachedPageLayout.lock()) layout->stopBackgroundLayout();
    if (_drawablesLayoutController) {
        // Runs before _tornDown is set, so a layout that unregisters during this pass is still
        // taken out of the cache. With the flag already set, i_unregisterPageLayout would return
        // without doing anything.
        _drawablesLayoutController->setInfos({});
        _drawablesLayoutController->validateLayouts();
        _drawablesLayoutController->setDelegate(nullptr);
    }
    _tornDown = true;
    if (Ref<HXSectionInfo> section = std::move(_offscreenSectionInfo)) {
        section->setPages({});
        section->setPageController(nullptr);
    }
    _drawablesLayoutController = nullptr;
    _cachedPageLayout = Weak<HXFlowPageLayout>();
    _cachedPageLayoutValidated = false;
    _cachedAnchorForRect = nullptr;
    _rectForAnchor = GFRect{};
    _delegate = nullptr;
    _layoutObserver = nullptr;
    _contentNode = nullptr;
    _presentationType = nullptr;
    _pageInfo = nullptr;
    _bodyInfo = nullptr;
    _bodyHints.clear();
    _isLoaded = false;
}

HXPagePositionController* HXFlowPageController::pagePositionController() {
    return _delegate ? _delegate->pagePositionControllerForPageController(this) : nullptr;
}

bool HXFlowPageController::isTornDown() const {
    Lock lock(_lock);
    return _tornDown;
}

void HXFlowPageController::setContentNode(HXModelContentNode* node) {
    Lock lock(_lock);
    _contentNode = Ref<HXModelContentNode>(node);
}

void HXFlowPageController::setPresentationType(HXPresentationType* type) {
    Lock lock(_lock);
    _presentationType = Ref<HXPresentationType>(type);
}

HXModelPageInfo* HXFlowPageController::pageInfoForRelativePageIndex(uint64_t index) {
    if (index != 0) HX_REPORT("pageInfoForRelativePageIndex:", "only one page in flow mode");
    return flowPageInfo();
}

// Asked of the delegate and then kept. A null info or one of the wrong kind is reported and not
// kept, so the next call asks again; without a delegate the answer is null and nothing is
// reported.
HXModelFlowPageInfo* HXFlowPageController::flowPageInfo() {
    Lock lock(_lock);
    if (!_pageInfo && _delegate) {
        _pageInfo = obCast<HXModelFlowPageInfo>(
            _delegate->pageInfoForPageController_pageIndex_presentationType(this, 0, _presentationType.get()));
        if (!_pageInfo) HX_REPORT("pageInfoForRelativePageIndex:", "invalid nil value for '%s'", "_pageInfo");
    }
    return _pageInfo.get();
}

// Uses the page's first body and keeps it. Extra bodies are reported but do not stop the lookup;
// finding none gives null, and the next call looks again.
HXModelBodyTextInfo* HXFlowPageController::bodyInfo() {
    Lock lock(_lock);
    if (_bodyInfo) return _bodyInfo.get();
    HXModelFlowPageInfo* page = flowPageInfo();
    if (!page) return nullptr;
    const std::vector<Ref<HXModelBodyTextInfo>> bodies = page->modelBodyInfos();
    if (bodies.size() > 1) HX_REPORT("bodyInfo", "should only have one body info in flow");
    if (bodies.empty()) {
        HX_REPORT("bodyInfo", "invalid nil value for '%s'", "_bodyInfo");
        return nullptr;
    }
    _bodyInfo = bodies.front();
    return _bodyInfo.get();
}

HXWPStorage* HXFlowPageController::bodyStorage() {
    return _delegate ? _delegate->bodyStorageForPageController_presentationType(this, _presentationType.get()) : nullptr;
}

bool HXFlowPageController::isLoaded() const {
    Lock lock(_lock);
    return _isLoaded;
}

std::vector<HXFlowPageController::BodyHint> HXFlowPageController::bodyHints() const {
    Lock lock(_lock);
    return _bodyHints;
}

// Once loaded, further calls leave the chunks alone, since a rebuild would put estimates back over
// measured heights.
void HXFlowPageController::prepareForLayout() {
    Lock lock(_lock);
    if (!_isLoaded) buildBodyHints();
}

// Callers hold the lock. Paragraphs are grouped in order, kParagraphsPerChunk at a time or singly
// in compact presentation, and the last chunk takes what is left: groups of 4 would cut 10
// paragraphs into 4, 4 and 2. Tops are a running sum of heights, counted from the top of the body
// and not of the page.
void HXFlowPageController::buildBodyHints() {
    _bodyHints.clear();
    HXWPStorage* storage = bodyStorage();
    const uint64_t count = storage && storage->length() > 0 ? storage->paragraphCount() : 0;
    double top = 0;
    for (uint64_t paragraph = 0; paragraph < count;) {
        const bool compact = _delegate && _delegate->isCompactFlowPresentationForPageController(this);
        const uint64_t take = std::min(compact ? uint64_t(1) : kParagraphsPerChunk, count - paragraph);
        const OBRange first = storage->textRangeForParagraphAtIndex(paragraph);
        const OBRange last = storage->textRangeForParagraphAtIndex(paragraph + take - 1);
        // The range is stored as a start and a length: paragraphs covering 100 to 130 and 130 to
        // 180 give {100, 80}.
        _bodyHints.push_back({top, kEstimatedChunkHeight, OBRange{first.location, last.end() - first.location},
                              HXFlowBodyChunkInfo::makeWithBodyInfo(bodyInfo())});
        top += kEstimatedChunkHeight;
        paragraph += take;
    }
    // Set even when the storage was missing or empty, so being loaded does not mean that
    // _bodyHints has entries.
    _isLoaded = true;
}

// The observer has the last word on the frame, and its y becomes the space above the first chunk.
// It is asked anew on each call, so a new answer moves the chunks on the page without touching
// their stored tops.
GFRect HXFlowPageController::bodyFrame() {
    HXModelBodyTextInfo* body = bodyInfo();
    const GFRect frame = body && body->geometry() ? body->geometry()->boundsBeforeRotation() : GFRect{};
    return _layoutObserver ? _layoutObserver->flowPageController_overrideForBodyFrame(this, frame) : frame;
}

double HXFlowPageController::bodyOffset() { return bodyFrame().origin.y; }

// Takes a point in page coordinates and looks at its y alone. The first chunk whose bottom lies
// below the point wins, so a point above the body gives chunk 0 and one past the end gives the
// last chunk. The strict comparison puts a shared edge in the lower chunk: with offset 40 and
// heights of 750, y 789 gives 0 and y 790 gives 1.
uint64_t HXFlowPageController::bodyIndexClosestToPoint(GFPoint point) {
    const double offset = bodyOffset();
    Lock lock(_lock);
    if (!_isLoaded || _bodyHints.empty()) return 0;
    for (uint64_t i = 0; i < _bodyHints.size(); ++i)
        if (offset + _bodyHints[i].top + _bodyHints[i].height > point.y) return i;
    return _bodyHints.size() - 1;
}

// Gives a page coordinate. Before loading, the answer is the body offset whatever the index, which
// matches the chunk 0 that bodyIndexClosestToPoint gives then.
double HXFlowPageController::bodyTopAtIndex(uint64_t index) {
    const double offset = bodyOffset();
    Lock lock(_lock);
    if (!_isLoaded) return offset;
    if (index >= _bodyHints.size()) {
        HX_REPORT("bodyTopAtIndex:", "invalid body index");
        return offset;
    }
    return offset + _bodyHints[index].top;
}

// The height follows the chunks, so it changes as they are measured. The last chunk's bottom, body
// offset, autosize margin, 20 and gutter overhang are added and rounded up: three chunks of 750
// below an offset of 40, with no margin or overhang, give 2250 + 40 + 20 = 2310.
GFSize HXFlowPageController::desiredPageSizeForRelativePageIndex(uint64_t index) {
    if (index != 0) HX_REPORT("desiredPageSizeForRelativePageIndex:", "only one page in flow mode");
    HXPagePositionController* positioner = pagePositionController();
    const double width = positioner ? positioner->pageSize().width : 0;
    Lock lock(_lock);
    if (!_isLoaded) return {width, kHeightBeforeLoading};
    HXModelFlowPageInfo* page = flowPageInfo();
    const bool flows = page && page->hasBodyFlow() && !_bodyHints.empty();
    const float bottom = flows ? float(_bodyHints.back().top + _bodyHints.back().height) : 0.0f;
    const float margin = page ? float(page->autosizeMargin().height) : 0.0f;
    const float height = std::ceil(bottom + float(bodyOffset()) + margin + 20.0f + float(_gutterOverhang));
    // A sum that is NaN or infinite, as from a bad body frame or margin, is replaced by the height
    // used before loading.
    return {width, std::isfinite(height) ? double(height) : kHeightBeforeLoading};
}

// Caps the height at 20 less than the page's: for a page 768 high, 900 becomes 748 and 600 stays.
// With no presentation type the size comes back unchanged.
GFSize HXFlowPageController::widgetStackMaxContainerSizeForSize(GFSize size) {
    const double limit = _presentationType ? _presentationType->pageSize().height - 20 : size.height;
    return {size.width, std::min(size.height, limit)};
}

// Moves the resting place of a fling to the top of a chunk. True means targetOffset was rewritten;
// a slow drag, a body without chunks or the lack of a suitable top leaves it as it was and gives
// false. Offsets are canvas coordinates, which is why originY is added to the page positions.
bool HXFlowPageController::scrollViewWillEndDragging_withVelocity_originalContentOffset_targetContentOffset(
    double visibleHeight, GFPoint velocity, GFPoint originalOffset, GFPoint* targetOffset) {
    Lock lock(_lock);
    if (!targetOffset || std::fabs(velocity.y) <= kSnapVelocity || _bodyHints.empty()) return false;
    const double originY = _delegate ? _delegate->canvasOriginForPageController(this).y : 0;
    const double target = targetOffset->y;
    const bool up = velocity.y < 0;
    const double visibleBottom = originalOffset.y + visibleHeight;
    double fallback = NAN;
    for (uint64_t i = 0; i < _bodyHints.size(); ++i) {
        const double top = originY + i_rectForBodyIndex(i).origin.y;
        const double bottom = top + _bodyHints[i].height;
        if (top < target && target < bottom) {
            if (up) {
                targetOffset->y = top;
                return true;
            }
            // A downward fling goes on to the next chunk if its top lies above visibleBottom,
            // which is measured from originalOffset. With the canvas origin at 0, chunks of 750
            // from y 40 and a view 800 high starting at 0, a target of 500 becomes 790; a target
            // of 900 would need 1540, beyond 800, and stays put.
            if (i + 1 < _bodyHints.size()) {
                const double next = originY + i_rectForBodyIndex(i + 1).origin.y;
                if (next < visibleBottom) {
                    targetOffset->y = next;
                    return true;
                }
            }
            break;
        }
        if (std::isnan(fallback) && (up ? bottom < target : top > target)) fallback = top;
    }
    if (std::isnan(fallback)) return false;
    targetOffset->y = fallback;
    return true;
}

// The caller holds the lock and passes its own selector, so the report names the method that was
// given the bad index.
bool HXFlowPageController::hasChunk(uint64_t index, const char* selector, const char* message) {
    if (index < _bodyHints.size()) return true;
    OB_REPORT(selector, "%s", message);
    return false;
}

uint64_t HXFlowPageController::i_bodyCount() {
    Lock lock(_lock);
    if (!_isLoaded) HX_REPORT("i_bodyCount", "don't know body count before being loaded");
    return _bodyHints.size();
}

// Gives page coordinates: x and width come from the body frame, y from the frame plus the chunk's
// top. A bad index is reported and yields the whole body frame, not an empty rect.
GFRect HXFlowPageController::i_rectForBodyIndex(uint64_t index) {
    const GFRect frame = bodyFrame();
    Lock lock(_lock);
    if (!hasChunk(index, "-[HXFlowPageController i_rectForBodyIndex:]", "no height for this body index")) return frame;
    const BodyHint& hint = _bodyHints[index];
    return {{frame.origin.x, frame.origin.y + hint.top}, {frame.size.width, hint.height}};
}

// Replaces a chunk's height and moves the later chunks by the difference, so that a top stays the
// sum of the heights before it. From three heights of 750, setting chunk 0 to 300 turns the tops
// 0, 750, 1500 into 0, 300, 1050.
void HXFlowPageController::i_setHeight_forBodyIndex(double height, uint64_t index) {
    Lock lock(_lock);
    if (!hasChunk(index, "-[HXFlowPageController i_setHeight:forBodyIndex:]", "no height for this body index")) return;
    // A NaN would spread through delta into the tops below, and no later difference could take it
    // out again.
    if (!std::isfinite(height) || height < 0) {
        HX_REPORT("i_setHeight:forBodyIndex:", "chunk %llu measured at %g keeps its height", (unsigned long long)index,
                  height);
        return;
    }
    const double delta = height - _bodyHints[index].height;
    if (delta == 0) return;
    // Called before anything moves, so an anchor made during this call records the old positions.
    // The lock is held here, and calls back into the controller on this thread take it again.
    if (_layoutObserver) _layoutObserver->flowPageControllerWillChangeContentHeight(this);
    _bodyHints[index].height = height;
    for (uint64_t i = index + 1; i < _bodyHints.size(); ++i) _bodyHints[i].top += delta;
}

OBRange HXFlowPageController::i_textRangeForBodyIndex(uint64_t index) {
    Lock lock(_lock);
    if (!hasChunk(index, "-[HXFlowPageController i_textRangeForBodyIndex:]", "no text range for this body index"))
        return {0, 0};
    return _bodyHints[index].textRange;
}

HXFlowBodyChunkInfo* HXFlowPageController::i_infoForBodyIndex(uint64_t index) {
    Lock lock(_lock);
    if (!hasChunk(index, "-[HXFlowPageController i_infoForBodyIndex:]", "no info for this body index")) return nullptr;
    return _bodyHints[index].info.get();
}

// Binary search for the first chunk whose range ends after index, which relies on the ranges being
// in storage order. With chunks {0, 100} and {100, 150}, index 100 lands in the second, while 250
// is past the last end and gives null without a report. The flag is ignored, since the chunks can
// be searched without any layout.
HXModelBodyTextInfo* HXFlowPageController::bodyInfoForCharIndex_forceLayout(uint64_t index, bool) {
    Lock lock(_lock);
    auto chunk = std::upper_bound(_bodyHints.begin(), _bodyHints.end(), index,
                                  [](uint64_t i, const BodyHint& hint) { return i < hint.textRange.end(); });
    if (chunk == _bodyHints.end()) return nullptr;
    // The search compared ends alone, so an index in a gap before the found range is caught here.
    if (!chunk->textRange.contains(index)) {
        HX_REPORT("bodyInfoForCharIndex:forceLayout:", "found the wrong body hint");
        return nullptr;
    }
    return chunk->info.get();
}

HXModelBodyTextInfo* HXFlowPageController::bodyInfoForAnchoredCharIndex_forceLayout(uint64_t index, bool force) {
    return bodyInfoForCharIndex_forceLayout(index, force);
}

double HXFlowPageController::i_gutterOverhang() {
    Lock lock(_lock);
    return _gutterOverhang;
}

// The overhang goes straight into the page height, so a value that is not finite is refused and
// the former one stays.
void HXFlowPageController::i_setGutterOverhang(double overhang) {
    Lock lock(_lock);
    if (!std::isfinite(overhang)) {
        HX_REPORT("i_setGutterOverhang:", "gutter overhang %g is not finite", overhang);
        return;
    }
    _gutterOverhang = overhang;
}

// Has the same size as the section's rect but sits at the page's own origin. The section's rect
// starts at the canvas origin, which is what turns page positions into canvas ones.
GFRect HXFlowPageController::i_rectForPageLayout() { return {{0, 0}, desiredPageSizeForRelativePageIndex(0)}; }

GFRect HXFlowPageController::i_rectForSectionLayout() {
    const GFPoint origin = _delegate ? _delegate->canvasOriginForPageController(this) : GFPoint{};
    return {origin, desiredPageSizeForRelativePageIndex(0)};
}

// The page layout.

HXFlowPageLayout* HXFlowPageController::cachedPageLayout() const {
    // The cache is weak, so this turns null once the layout's owners have let it go.
    Lock lock(_lock);
    return _cachedPageLayout.lock().get();
}

bool HXFlowPageController::cachedPageLayoutValidated() const {
    Lock lock(_lock);
    return _cachedPageLayoutValidated;
}

void HXFlowPageController::setCachedPageLayoutValidated(bool validated) {
    Lock lock(_lock);
    _cachedPageLayoutValidated = validated;
}

HXModelStorageAnchor* HXFlowPageController::cachedAnchorForRect() const {
    Lock lock(_lock);
    return _cachedAnchorForRect.get();
}

GFRect HXFlowPageController::rectForAnchor() const {
    Lock lock(_lock);
    return _rectForAnchor;
}

// Makes the given layout the one that requests use, not yet validated. It must be a flow layout
// for this controller's own page info; anything else is reported and ignored.
void HXFlowPageController::i_registerPageLayout(HXPageLayout* pageLayout) {
    Lock lock(_lock);
    if (_tornDown) return;
    auto* flow = dynamic_cast<HXFlowPageLayout*>(pageLayout);
    if (!flow || !pageLayout->pageInfo() || pageLayout->pageInfo() != flowPageInfo()) {
        HX_REPORT("i_registerPageLayout:", "page is from different section");
        return;
    }
    Ref<HXFlowPageLayout> existing = _cachedPageLayout.lock();
    if (existing && existing.get() != flow) {
        RVDLayoutController* controller = existing->layoutController();
        if (controller && controller == _drawablesLayoutController.get()) {
            // The page shown on a canvas takes over from the one made offscreen.
            _drawablesLayoutController->setInfos({});
            // Comes before the cache changes below: a layout unregistering during this pass still
            // matches the cached one, whereas afterwards it would be reported as a second layout.
            _drawablesLayoutController->validateLayouts();
        } else if (controller && !controller->isLayoutOffscreen()) {
            HX_REPORT("i_registerPageLayout:", "should only have one onscreen layout at a time");
        }
    }
    _cachedPageLayout = Weak<HXFlowPageLayout>(flow);
    _cachedPageLayoutValidated = false;
}

// The anchor kept for the last rect goes with the layout, since it was worked out from that
// layout's text.
void HXFlowPageController::i_unregisterPageLayout(HXPageLayout* pageLayout) {
    Lock lock(_lock);
    if (_tornDown) return;
    if (!pageLayout || pageLayout->pageInfo() != flowPageInfo()) {
        HX_REPORT("i_unregisterPageLayout:", "page is from different section");
        return;
    }
    if (_cachedPageLayout.lock().get() != pageLayout) {
        HX_REPORT("i_unregisterPageLayout:", "should only have one page layout at a time");
        return;
    }
    _cachedPageLayout = Weak<HXFlowPageLayout>();
    _cachedAnchorForRect = nullptr;
    _rectForAnchor = GFRect{};
    _cachedPageLayoutValidated = false;
}

// Requests that need a layout come through here: chunks first, then a layout, then validation,
// then the block, which runs before this returns and with the lock held. After teardown, or when
// no layout can be had, the block does not run and callers keep the defaults they set beforehand.
void HXFlowPageController::p_withPageLayoutPerformBlock(const std::function<void(HXFlowPageLayout*)>& block) {
    Lock lock(_lock);
    if (_tornDown) return;
    if (!_isLoaded) buildBodyHints();
    Ref<HXFlowPageLayout> layout = _cachedPageLayout.lock();
    if (!layout) {
        HXModelFlowPageInfo* page = flowPageInfo();
        if (page && _offscreenSectionInfo && _drawablesLayoutController) {
            // Validating returns no layout. One made for the page has to call i_registerPageLayout
            // during the pass, taking the lock again on the way, and so fill the cache that is
            // read once more below.
            _offscreenSectionInfo->setPages({Ref<HXModelPageInfo>(page)});
            _drawablesLayoutController->setInfos({_offscreenSectionInfo});
            _drawablesLayoutController->validateLayouts();
        }
        layout = _cachedPageLayout.lock();
        if (!layout) {
            HX_REPORT("p_withPageLayoutPerformBlock:", "should have found or created a page layout");
            return;
        }
    }
    // Done once for a registered layout, until a new registration or setCachedPageLayoutValidated
    // clears the flag. The obscured edge is set first so that validation works with it.
    if (!_cachedPageLayoutValidated) {
        const bool obscured = _layoutObserver && _layoutObserver->respondsToIsEdgeObscured() &&
                              _layoutObserver->flowPageController_isEdgeObscured(this, 2);
        layout->setMaxXEdgeObscured(obscured);
        if (RVDLayoutController* controller = layout->layoutController())
            controller->validateLayoutWithDependencies(layout.get());
        _cachedPageLayoutValidated = true;
    }
    if (block) block(layout.get());
}

// Serves requests meant for the screen. An offscreen layout is reported under the caller's
// selector but still returned; null means there was none to be had.
HXFlowPageLayout* HXFlowPageController::pageLayoutForRequest(const char* selector) {
    HXFlowPageLayout* found = nullptr;
    p_withPageLayoutPerformBlock([&](HXFlowPageLayout* layout) { found = layout; });
    if (found && found->layoutController() == _drawablesLayoutController.get())
        OB_REPORT(selector, "should be laying out into an onscreen layout");
    return found;
}

// The anchor names a chunk and an offset, not a canvas y, so it still points at the same text
// after heights above it have changed. A null argument makes the call do nothing.
void HXFlowPageController::layoutContentAtLayoutAnchor_padAbove_padBelow(HXFlowLayoutAnchor* anchor, double* padAbove,
                                                                          double* padBelow) {
    Lock lock(_lock);
    if (!anchor || !padAbove || !padBelow) return;
    if (HXFlowPageLayout* layout = pageLayoutForRequest("-[HXFlowPageController layoutContentAtLayoutAnchor:padAbove:padBelow:]"))
        layout->layoutContentAtBodyIndex_offsetFromTop_padAbove_padBelow(anchor->bodyIndex(), anchor->offsetFromBodyTop(),
                                                                        padAbove, padBelow);
}

void HXFlowPageController::layoutContentFromBottom(double* padAbove) {
    Lock lock(_lock);
    if (!padAbove) return;
    p_withPageLayoutPerformBlock([&](HXFlowPageLayout* layout) { layout->layoutContentFromBottom(padAbove); });
}

void HXFlowPageController::layoutContentFromTop(double* padBelow) {
    Lock lock(_lock);
    if (!padBelow) return;
    p_withPageLayoutPerformBlock([&](HXFlowPageLayout* layout) { layout->layoutContentFromTop(padBelow); });
}

namespace {
// The gap between two rects, 0 when they touch or overlap. Along an axis the differences between
// facing edges are negative on overlap, and the 0.0 absorbs them. Gaps of 30 across and 40 down
// give 50.
double rectDistance(GFRect a, GFRect b) {
    const double dx = std::max({0.0, GFRectGetMinX(a) - GFRectGetMaxX(b), GFRectGetMinX(b) - GFRectGetMaxX(a)});
    const double dy = std::max({0.0, GFRectGetMinY(a) - GFRectGetMaxY(b), GFRectGetMinY(b) - GFRectGetMaxY(a)});
    return std::hypot(dx, dy);
}
}  // namespace

// Picks the laid out chunk nearest to rect, the earlier one on a tie, and asks its columns for the
// character at one of its corners. Gives OBNotFound when no chunk is laid out or the nearest has
// no columns.
uint64_t HXFlowPageController::closestBodyCharacterIndex(HXFlowPageLayout& layout, GFRect rect) {
    HXFlowBodyLayout* nearest = nullptr;
    double best = INFINITY;
    // Only chunks with lines can answer a character.
    for (const Ref<HXFlowBodyLayout>& body : layout.flowBodyLayouts()) {
        if (!body->isLaidOut()) continue;
        const double distance = rectDistance(rect, layout.bodyRectForChildLayout(body.get()));
        if (distance < best) best = distance, nearest = body.get();
    }
    if (!nearest || nearest->columns().empty()) return OBNotFound;
    const GFRect body = layout.bodyRectForChildLayout(nearest);
    // A rect centred below the chunk's middle takes the bottom right corner, any other the top
    // left. Both points are measured from the chunk's own origin, not the page's.
    const bool below = GFRectGetMidY(rect) > GFRectGetMidY(body);
    const GFPoint point = below ? GFPoint{body.size.width, body.size.height} : GFPoint{0, 0};
    bool atEnd = false, leading = false;
    return RVWPColumn::charIndexForPoint_inColumnsArray_allowPastBreak_allowNotFound_isAtEndOfLine_leadingEdge(
        point, nearest->columns(), false, false, &atEnd, &leading);
}

uint64_t HXFlowPageController::firstBodyCharacterIndexOverlappingPageRect_forRelativePageIndex(GFRect rect, uint64_t page) {
    return firstBodyCharacterIndexOverlappingPageRect_forRelativePageIndex_onMissReturnClosestBody(rect, page, false);
}

// An overlapping character is preferred; the nearest chunk is tried after a miss, and then if
// closest asks for it. OBNotFound becomes 0 at the end, so a caller cannot tell a miss from a hit
// on the first character.
uint64_t HXFlowPageController::firstBodyCharacterIndexOverlappingPageRect_forRelativePageIndex_onMissReturnClosestBody(
    GFRect rect, uint64_t, bool closest) {
    Lock lock(_lock);
    uint64_t index = OBNotFound;
    p_withPageLayoutPerformBlock([&](HXFlowPageLayout* layout) {
        index = layout->firstBodyCharacterIndexOverlappingPageRect(rect);
        if (index == OBNotFound && closest) index = closestBodyCharacterIndex(*layout, rect);
    });
    return index == OBNotFound ? 0 : index;
}

Ref<HXModelStorageAnchor> HXFlowPageController::bodyAnchorForRect(GFRect rect) {
    return bodyAnchorForRect_onMissReturnClosestBody(rect, false);
}

// Turns a page rect into an anchor one character long in the body storage. The last answer is kept
// with its rect, so asking again for an equal rect skips the layout work. A rect that meets no
// text still gives an anchor, at character 0 unless the nearest chunk supplies one.
Ref<HXModelStorageAnchor> HXFlowPageController::bodyAnchorForRect_onMissReturnClosestBody(GFRect rect, bool closest) {
    Lock lock(_lock);
    if (_cachedAnchorForRect && GFRectEqualToRect(rect, _rectForAnchor)) return _cachedAnchorForRect;
    if (_tornDown || !_contentNode) return nullptr;
    const uint64_t index = firstBodyCharacterIndexOverlappingPageRect_forRelativePageIndex_onMissReturnClosestBody(rect, 0, closest);
    const std::string uid = _contentNode->nodeUniqueIDForInfo_forPresentationType(bodyStorage(), _presentationType.get());
    Ref<HXModelStorageAnchor> anchor =
        HXModelStorageAnchor::storageAnchorWithContentNode_storageUID_range(_contentNode.get(), uid, {index, 1});
    _cachedAnchorForRect = anchor;
    _rectForAnchor = rect;
    return anchor;
}

GFPoint HXFlowPageController::originOfCharacterIndex_forRelativePageIndex(uint64_t index, uint64_t) {
    Lock lock(_lock);
    GFPoint origin{};
    p_withPageLayoutPerformBlock([&](HXFlowPageLayout* layout) { origin = layout->originOfCharacterIndex(index); });
    return origin;
}

OBRange HXFlowPageController::firstLineInRect_fromCharIndex(GFRect rect, uint64_t charIndex) {
    Lock lock(_lock);
    // Stays as it is when no layout could be asked, so the caller sees not-found instead of an
    // empty line at 0.
    OBRange line{OBNotFound, 0};
    p_withPageLayoutPerformBlock([&](HXFlowPageLayout* layout) { line = layout->firstLineInRect_fromCharIndex(rect, charIndex); });
    return line;
}

// The rest of the page-controller protocol: one page, no hints, no search.

GFPoint HXFlowPageController::pageOriginForRelativePageIndex_pageFrame(uint64_t index, GFRect) {
    HXPagePositionController* positioner = pagePositionController();
    return positioner ? positioner->pageOriginForRelativePageIndex(index) : GFPoint{};
}

bool HXFlowPageController::allowsDescendersToClip() {
    return _delegate && _delegate->allowsDescendersToClipForPageController(this);
}

// The methods from here down to obRegister do nothing but report the call and, where a result is
// due, return a neutral one, so a stray call changes no state.
HXPageHint* HXFlowPageController::i_pageHintForPageIndex(uint64_t) {
    HX_REPORT("i_pageHintForPageIndex:", "flow page controller doesn't have normal page hints");
    return nullptr;
}

void HXFlowPageController::i_setPageHintSize_forRelativePageIndex(GFSize, uint64_t) {
    HX_REPORT("i_setPageHintSize:forRelativePageIndex:", "flow page controller doesn't want to be told the page size");
}

void HXFlowPageController::i_trimPageAtIndex_toCharIndex_inTarget_removeAutoNumberFootnoteCount(uint64_t, uint64_t,
                                                                                               RVWPLayoutTarget*, uint64_t) {
    HX_REPORT("i_trimPageAtIndex:toCharIndex:inTarget:removeAutoNumberFootnoteCount:",
              "flow page controller doesn't support trimming");
}

RVWPOffscreenColumn* HXFlowPageController::i_columnPriorToPageIndex(uint64_t) {
    HX_REPORT("i_columnPriorToPageIndex:", "flow page controller doesn't support prior column");
    return nullptr;
}

RVWPOffscreenColumn* HXFlowPageController::i_columnAfterPageIndex(uint64_t) {
    HX_REPORT("i_columnAfterPageIndex:", "flow page controller doesn't support following column");
    return nullptr;
}

RVDHint* HXFlowPageController::i_firstChildHintAfterPageIndex(uint64_t) {
    HX_REPORT("i_firstChildHintAfterPageIndex:", "flow page controller doesn't support child hints");
    return nullptr;
}

void HXFlowPageController::i_inflateColumnsInBodyLayout(HXBodyLayout*) {
    HX_REPORT("i_inflateColumnsInBodyLayout:", "flow page controller doesn't support inflation");
}

uint64_t HXFlowPageController::rootSearchTargetCountThroughIndex(uint64_t) {
    HX_REPORT("rootSearchTargetCountThroughIndex:", "flow page controller can't search yet");
    return 0;
}

void HXFlowPageController::withRootSearchTargetAtIndex_executeBlock(uint64_t, const std::function<void(OBObject*)>&) {
    HX_REPORT("withRootSearchTargetAtIndex:executeBlock:", "flow page controller can't search yet");
}

// Handing back start means that the search has not moved, whatever the direction.
uint64_t HXFlowPageController::nextRootSearchTargetIndexFromIndex_forString_options_inDirection(uint64_t start,
                                                                                              const std::string&,
                                                                                              uint64_t, int64_t) {
    HX_REPORT("nextRootSearchTargetIndexFromIndex:forString:options:inDirection:", "flow page controller can't search yet");
    return start;
}

// The strings are the names by which these methods are reached at run time, with one colon for
// each argument. Renaming a C++ method leaves them as they are; changing a string breaks callers
// that use the name.
void HXFlowPageController::obRegister(OBRegistry& r) {
    using C = HXFlowPageController;
    r.def<C, OBObject>(kClass)
        .adopts("HXPageController")
        .exposed("teardown", &C::teardown)
        .exposed("clearLayout", &C::clearLayout)
        .exposed("clearCTCache", &C::clearCTCache)
        .exposed("needsAnnotationSourceForLayout:", &C::needsAnnotationSourceForLayout)
        .exposed("allowsDescendersToClip", &C::allowsDescendersToClip)
        .exposed("bodyAnchorForRect:", &C::bodyAnchorForRect)
        .exposed("bodyAnchorForRect:onMissReturnClosestBody:", &C::bodyAnchorForRect_onMissReturnClosestBody)
        .exposed("firstBodyCharacterIndexOverlappingPageRect:forRelativePageIndex:",
                 &C::firstBodyCharacterIndexOverlappingPageRect_forRelativePageIndex)
        .exposed("firstBodyCharacterIndexOverlappingPageRect:forRelativePageIndex:onMissReturnClosestBody:",
                 &C::firstBodyCharacterIndexOverlappingPageRect_forRelativePageIndex_onMissReturnClosestBody)
        .exposed("originOfCharacterIndex:forRelativePageIndex:", &C::originOfCharacterIndex_forRelativePageIndex)
        .exposed("firstLineInRect:fromCharIndex:", &C::firstLineInRect_fromCharIndex)
        .exposed("pageOriginForRelativePageIndex:pageFrame:", &C::pageOriginForRelativePageIndex_pageFrame)
        .exposed("relativePageIndexForCharIndex:forceLayout:", &C::relativePageIndexForCharIndex_forceLayout)
        .exposed("relativePageIndexForAnchoredCharIndex:forceLayout:", &C::relativePageIndexForAnchoredCharIndex_forceLayout)
        .exposed("rootSearchTargetCountThroughIndex:", &C::rootSearchTargetCountThroughIndex)
        .exposed("nextRootSearchTargetIndexFromIndex:forString:options:inDirection:",
                 &C::nextRootSearchTargetIndexFromIndex_forString_options_inDirection)
        .exposed("prepareForLayout", &C::prepareForLayout)
        .exposed("pageCount", &C::pageCount)
        .exposed("bodyOffset", &C::bodyOffset)
        .exposed("bodyIndexClosestToPoint:", &C::bodyIndexClosestToPoint)
        .exposed("bodyTopAtIndex:", &C::bodyTopAtIndex)
        .exposed("desiredPageSizeForRelativePageIndex:", &C::desiredPageSizeForRelativePageIndex)
        .exposed("widgetStackMaxContainerSizeForSize:", &C::widgetStackMaxContainerSizeForSize)
        .exposed("i_bodyCount", &C::i_bodyCount)
        .exposed("i_rectForBodyIndex:", &C::i_rectForBodyIndex)
        .exposed("i_setHeight:forBodyIndex:", &C::i_setHeight_forBodyIndex)
        .exposed("i_textRangeForBodyIndex:", &C::i_textRangeForBodyIndex)
        .exposed("i_infoForBodyIndex:", &C::i_infoForBodyIndex)
        .exposed("bodyInfoForCharIndex:forceLayout:", &C::bodyInfoForCharIndex_forceLayout)
        .exposed("bodyInfoForAnchoredCharIndex:forceLayout:", &C::bodyInfoForAnchoredCharIndex_forceLayout)
        .exposed("i_gutterOverhang", &C::i_gutterOverhang)
        .exposed("i_setGutterOverhang:", &C::i_setGutterOverhang)
        .exposed("i_rectForPageLayout", &C::i_rectForPageLayout)
        .exposed("i_rectForSectionLayout", &C::i_rectForSectionLayout);
}
