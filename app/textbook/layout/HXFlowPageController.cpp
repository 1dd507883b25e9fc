#include "HXFlowPageController.h"

#include "HXPagePositionController.h"

#include "app/textbook/model/HXModelBodyTextInfo.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelFlowPageInfo.h"
#include "app/textbook/model/HXPresentationType.h"
#include "app/textbook/model/HXWPStorage.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(HXFlowPageController);

namespace {
constexpr const char* kClass = "HXFlowPageController";
#define HX_REPORT(selector, ...) OB_REPORT("-[HXFlowPageController " selector "]", __VA_ARGS__)
}  // namespace

HXFlowPageController::HXFlowPageController(HXPageControllerDelegate* delegate, HXFlowLayoutObserver* observer,
                                           HXModelContentNode* node, HXPresentationType* type)
    : _delegate(delegate), _layoutObserver(observer), _contentNode(node), _presentationType(type) {}

Ref<HXFlowPageController> HXFlowPageController::makeWithDelegate_layoutObserver_contentNode_presentationType(
    HXPageControllerDelegate* delegate, HXFlowLayoutObserver* observer, HXModelContentNode* node,
    HXPresentationType* type) {
    Ref<HXFlowPageController> controller = adopt(new HXFlowPageController(delegate, observer, node, type));
    if (delegate && delegate->pageCountForPageController_presentationType(controller.get(), type) != 1)
        HX_REPORT("initWithDelegate:layoutObserver:contentNode:presentationType:",
                  "flow mode only supports one page per section");
    return controller;
}

HXFlowPageController::~HXFlowPageController() {
    if (!_tornDown) OB_REPORT("-[HXFlowPageController dealloc]", "should have called -teardown on flow page controller");
}

void HXFlowPageController::teardown() {
    Lock lock(_lock);
    _tornDown = true;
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

HXModelFlowPageInfo* HXFlowPageController::pageInfoForRelativePageIndex(uint64_t index) {
    Lock lock(_lock);
    if (index != 0) HX_REPORT("pageInfoForRelativePageIndex:", "only one page in flow mode");
    if (!_pageInfo && _delegate) {
        _pageInfo = obCast<HXModelFlowPageInfo>(
            _delegate->pageInfoForPageController_pageIndex_presentationType(this, 0, _presentationType.get()));
        if (!_pageInfo) HX_REPORT("pageInfoForRelativePageIndex:", "invalid nil value for '%s'", "_pageInfo");
    }
    return _pageInfo.get();
}

HXModelBodyTextInfo* HXFlowPageController::bodyInfo() {
    Lock lock(_lock);
    if (_bodyInfo) return _bodyInfo.get();
    HXModelFlowPageInfo* page = pageInfoForRelativePageIndex(0);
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

void HXFlowPageController::prepareForLayout() {
    Lock lock(_lock);
    if (!_isLoaded) buildBodyHints();
}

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
        _bodyHints.push_back({top, kEstimatedChunkHeight, OBRange{first.location, last.end() - first.location},
                              HXFlowBodyChunkInfo::makeWithBodyInfo(bodyInfo())});
        top += kEstimatedChunkHeight;
        paragraph += take;
    }
    _isLoaded = true;
}

GFRect HXFlowPageController::bodyFrame() {
    HXModelBodyTextInfo* body = bodyInfo();
    const GFRect frame = body && body->geometry() ? body->geometry()->boundsBeforeRotation() : GFRect{};
    return _layoutObserver ? _layoutObserver->flowPageController_overrideForBodyFrame(this, frame) : frame;
}

double HXFlowPageController::bodyOffset() { return bodyFrame().origin.y; }

uint64_t HXFlowPageController::bodyIndexClosestToPoint(GFPoint point) {
    const double offset = bodyOffset();
    Lock lock(_lock);
    if (!_isLoaded || _bodyHints.empty()) return 0;
    for (uint64_t i = 0; i < _bodyHints.size(); ++i)
        if (offset + _bodyHints[i].top + _bodyHints[i].height > point.y) return i;
    return _bodyHints.size() - 1;
}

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

GFSize HXFlowPageController::desiredPageSizeForRelativePageIndex(uint64_t index) {
    if (index != 0) HX_REPORT("desiredPageSizeForRelativePageIndex:", "only one page in flow mode");
    HXPagePositionController* positioner = pagePositionController();
    const double width = positioner ? positioner->pageSize().width : 0;
    Lock lock(_lock);
    if (!_isLoaded) return {width, kHeightBeforeLoading};
    HXModelFlowPageInfo* page = pageInfoForRelativePageIndex(0);
    const bool flows = page && page->hasBodyFlow() && !_bodyHints.empty();
    const float bottom = flows ? float(_bodyHints.back().top + _bodyHints.back().height) : 0.0f;
    const float margin = page ? float(page->autosizeMargin().height) : 0.0f;
    const float height = std::ceil(bottom + float(bodyOffset()) + margin + 20.0f + float(_gutterOverhang));
    return {width, std::isfinite(height) ? double(height) : kHeightBeforeLoading};
}

GFSize HXFlowPageController::widgetStackMaxContainerSizeForSize(GFSize size) {
    const double limit = _presentationType ? _presentationType->pageSize().height - 20 : size.height;
    return {size.width, std::min(size.height, limit)};
}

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

GFRect HXFlowPageController::i_rectForBodyIndex(uint64_t index) {
    const GFRect frame = bodyFrame();
    Lock lock(_lock);
    if (!hasChunk(index, "-[HXFlowPageController i_rectForBodyIndex:]", "no height for this body index")) return frame;
    const BodyHint& hint = _bodyHints[index];
    return {{frame.origin.x, frame.origin.y + hint.top}, {frame.size.width, hint.height}};
}

void HXFlowPageController::i_setHeight_forBodyIndex(double height, uint64_t index) {
    Lock lock(_lock);
    if (!hasChunk(index, "-[HXFlowPageController i_setHeight:forBodyIndex:]", "no height for this body index")) return;
    if (!std::isfinite(height) || height < 0) {
        HX_REPORT("i_setHeight:forBodyIndex:", "chunk %llu measured at %g keeps its height", (unsigned long long)index,
                  height);
        return;
    }
    const double delta = height - _bodyHints[index].height;
    if (delta == 0) return;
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

HXModelBodyTextInfo* HXFlowPageController::bodyInfoForCharIndex_forceLayout(uint64_t index, bool) {
    Lock lock(_lock);
    auto chunk = std::upper_bound(_bodyHints.begin(), _bodyHints.end(), index,
                                  [](uint64_t i, const BodyHint& hint) { return i < hint.textRange.end(); });
    if (chunk == _bodyHints.end()) return nullptr;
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

void HXFlowPageController::i_setGutterOverhang(double overhang) {
    Lock lock(_lock);
    if (!std::isfinite(overhang)) {
        HX_REPORT("i_setGutterOverhang:", "gutter overhang %g is not finite", overhang);
        return;
    }
    _gutterOverhang = overhang;
}

GFRect HXFlowPageController::i_rectForPageLayout() { return {{0, 0}, desiredPageSizeForRelativePageIndex(0)}; }

GFRect HXFlowPageController::i_rectForSectionLayout() {
    const GFPoint origin = _delegate ? _delegate->canvasOriginForPageController(this) : GFPoint{};
    return {origin, desiredPageSizeForRelativePageIndex(0)};
}

void HXFlowPageController::obRegister(OBRegistry& r) {
    using C = HXFlowPageController;
    r.def<C, OBObject>(kClass)
        .exposed("teardown", &C::teardown)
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
