/*
 * Keeps the hosts for displayed pages in step with the canvas. An update flattens the canvas's
 * infos into pages, makes missing hosts and marks unused ones inside the mutex queue, then lays
 * hosts out, starts previews and tears down the marked ones outside it. A rep fetches its host by
 * page info, which unmarks it, and the host is marked again when it is handed back. The canvas
 * callbacks then recycle marked hosts and drop the previews of drawn pages. Drawing holds are
 * counted separately and park the infos meant for the canvas until the last release.
 */
#include "HXPageViewProvider.h"

#include "app/textbook/model/HXModelPageInfo.h"
#include "platform/core/OBRegistry.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/frameworks/rvreading/infos/RVDContainerInfo.h"
#include "platform/frameworks/rvreading/infos/RVDInfo.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

#include <cmath>

OB_REGISTERS(HXPageViewProvider);

namespace {

// A page ends the walk down its branch, so nothing inside a page is searched. Containers are
// opened down to depth 32, with the top infos at 0, which bounds the recursion. A null info fails
// both casts and adds nothing.
void collectPageInfo(OBObject* info, std::vector<HXModelPageInfo*>& out, int depth) {
    if (auto* page = dynamic_cast<HXModelPageInfo*>(info)) return out.push_back(page);
    auto* container = dynamic_cast<RVDContainerInfo*>(info);
    if (!container || depth > 32) return;
    for (const Ref<OBObject>& child : container->childInfos()) collectPageInfo(child.get(), out, depth + 1);
}

void collectPageInfos(const std::vector<Ref<RVDInfo>>& infos, std::vector<HXModelPageInfo*>& out) {
    for (const Ref<RVDInfo>& info : infos) collectPageInfo(info.get(), out, 0);
}

}  // namespace

uint64_t HXPageViewProviderDelegate::pageViewProvider_absolutePageIndexForPageInfo(HXPageViewProvider*, HXModelPageInfo* page) {
    return page ? page->absolutePageIndex() : OBNotFound;
}

Ref<HXPageViewProvider> HXPageViewProvider::makeWithInteractiveCanvasController_pageSize(RVDInteractiveCanvasController* icc,
                                                                                       GFSize pageSize) {
    Ref<HXPageViewProvider> provider = adopt(new HXPageViewProvider());
    provider->_icc = Ref<RVDInteractiveCanvasController>(icc);
    provider->_pageSize = pageSize;
    provider->_mutex = obDispatchQueueCreate("com.orivane.Folians.HXPageViewProvider.mutex", OBDispatchQueueSerial);
    provider->_previewQueue =
        obDispatchQueueCreate("com.orivane.Folians.HXPageViewProvider.previewLoadQueue", OBDispatchQueueConcurrent);
    // No delegate can be set yet, so these first hosts are placed by absolute index. A later
    // update lays them out again by relative index if they still have no rep.
    if (icc) provider->update(icc->infosToDisplay(), !provider->waiting());
    return provider;
}

HXPageViewProvider::~HXPageViewProvider() {
    if (!_tornDown) teardown();
}

bool HXPageViewProvider::waiting() const { return _icc && _icc->currentlyWaitingOnThreadedLayoutAndRender(); }

// The result is signed because a page may lie before the start: absolute 12 with start 10 gives 2,
// while 9 gives -1, which update places left of the origin and leaves out of the index set. If
// either index is not found, so is the result.
int64_t HXPageViewProvider::relativeIndexOf(HXModelPageInfo* page) {
    if (!_delegate) return page ? int64_t(page->absolutePageIndex()) : int64_t(OBNotFound);
    const uint64_t absolute = _delegate->pageViewProvider_absolutePageIndexForPageInfo(this, page);
    const uint64_t start = _delegate->pageViewProviderStartAbsolutePageIndex(this);
    if (absolute == OBNotFound || start == OBNotFound) return int64_t(OBNotFound);
    return int64_t(absolute) - int64_t(start);
}

void HXPageViewProvider::updateWithInfosToDisplay(const std::vector<Ref<RVDInfo>>& infos) { update(infos, !waiting()); }

// Outside teardown, removeUnused is false while a threaded layout and render is awaited, so hosts
// of pages no longer listed then stay for a later update.
void HXPageViewProvider::update(const std::vector<Ref<RVDInfo>>& infos, bool removeUnused) {
    if (_tornDown) return;
    std::vector<HXModelPageInfo*> pages;
    collectPageInfos(infos, pages);
    const double scale = _icc ? _icc->viewScale() : 1;
    // Relative indexes are asked of the delegate before the lock: it must not be entered from inside.
    std::vector<int64_t> indexes;
    for (HXModelPageInfo* page : pages) indexes.push_back(relativeIndexOf(page));
    // Takes every listed host without a rep, older ones too, so that they follow a changed scale
    // or page size. newIndexes gets only pages whose host is made in this call.
    std::vector<HXPageLayerAndSubviewHost*> added;
    Ref<OBIndexSet> newIndexes;
    obDispatchSync(_mutex.get(), [&] {
        for (size_t i = 0; i < pages.size(); ++i) {
            Ref<HXPageLayerAndSubviewHost>& host = _hosts[pages[i]];
            if (!host) {
                host = HXPageLayerAndSubviewHost::makeWithPageInfo_scrimEnabled_delegate(pages[i], _previewEnabled, this);
                if (indexes[i] >= 0 && uint64_t(indexes[i]) != OBNotFound) {
                    if (!newIndexes) newIndexes = OBIndexSet::make();
                    newIndexes->addIndex(uint64_t(indexes[i]));
                }
            }
            // A page that is listed again before its host was torn down keeps that host.
            _recycling.erase(host.get());
            if (!host->rep()) added.push_back(host.get());
        }
        if (removeUnused)
            for (auto& [page, host] : _hosts)
                if (!host->rep() && std::find(pages.begin(), pages.end(), page) == pages.end()) _recycling.insert(host.get());
    });
    // Hosts are touched on the main thread, after the lock.
    for (size_t i = 0, a = 0; i < pages.size() && a < added.size(); ++i) {
        HXPageLayerAndSubviewHost* host = _hosts[pages[i]].get();
        // added follows the order of pages, so one index walks both: with pages A, B, C where B
        // has a rep, added is A, C, and B is passed over without moving a.
        if (host != added[a]) continue;
        ++a;
        // Relative index 3 at a page width of 50 gives x 150. The frame is unscaled; the host
        // applies the scale itself.
        const double x = uint64_t(indexes[i]) == OBNotFound ? 0 : double(indexes[i]) * _pageSize.width;
        host->setUnscaledFrame_unscaledLayerOffset_viewScale({{x, 0}, _pageSize}, {0, 0}, scale);
        if (_previewEnabled) host->loadPreviewOnQueue(_previewQueue.get());
        // A host laid out again is already in the canvas and is not added twice. The border goes
        // in first so that it lies behind the view.
        if (_icc && !host->view()->superview()) {
            _icc->canvasView()->addSubview(host->borderView());
            _icc->canvasView()->addSubview(host->view());
        }
    }
    // The set is null when hosts were only laid out again and none was made, so a delegate must
    // accept null.
    if (!added.empty() && _delegate) _delegate->pageViewProviderViewsAdded_pageIndexSet(this, newIndexes.get());
    p_recyclePageHosts();
}

void HXPageViewProvider::p_recyclePageHosts() {
    if (!OBThread::isMainThread()) {
        RVU_ASSERT_FAILURE("-[HXPageViewProvider p_recyclePageHosts]", "This operation must only be performed on the main thread.");
        return;
    }
    // These references keep the hosts alive once the map lets go of them, so teardown can run
    // after the lock is left.
    std::vector<Ref<HXPageLayerAndSubviewHost>> gone;
    obDispatchSync(_mutex.get(), [&] {
        for (HXPageLayerAndSubviewHost* host : _recycling) {
            auto at = _hosts.find(host->pageInfo());
            if (at == _hosts.end() || at->second.get() != host) {
                RVU_ASSERT_FAILURE("-[HXPageViewProvider p_recyclePageHosts]", "pageInfoToPageHost[%s] = %s; expected %s", "page",
                                   "another host", host->description().c_str());
                continue;
            }
            gone.push_back(at->second);
            _hosts.erase(at);
        }
        _recycling.clear();
    });
    for (const Ref<HXPageLayerAndSubviewHost>& host : gone) host->teardown();
}

// A drawn page outside the visible bounds loses its preview at once, since no one would see a
// fade. A visible one fades, but only when the canvas is not scrolling; during a scroll it keeps
// its preview until a later call.
void HXPageViewProvider::p_updateRenderedPageHosts() {
    const GFRect visible = _delegate ? _delegate->pageViewProviderUnclippedVisibleBounds(this)
                                     : (_icc ? _icc->visibleBoundsRect() : GFRectZero);
    const bool scrolling = _icc && _icc->currentlyScrolling();
    std::vector<std::pair<HXPageLayerAndSubviewHost*, bool>> unloads;
    obDispatchSync(_mutex.get(), [&] {
        for (auto& [page, host] : _hosts) {
            // Drawn: a rep holds the host, or the canvas made the page's own rep.
            if (!host->rep() && !(_icc && _icc->repForInfo(page))) continue;
            if (!GFRectIntersectsRect(host->canvasBoundsFrame(), visible)) unloads.emplace_back(host.get(), false);
            else if (!scrolling) unloads.emplace_back(host.get(), true);
        }
    });
    for (auto& [host, animated] : unloads) host->unloadPreviewAnimated(animated);
}

// Matches the page's own absolute index, not the delegate's, and looks only among the infos the
// canvas displays now, so a host kept for a page that has left them is not found.
HXPageLayerAndSubviewHost* HXPageViewProvider::pageHostForAbsolutePageIndex(uint64_t index) {
    std::vector<HXModelPageInfo*> pages;
    if (_icc) collectPageInfos(_icc->infosToDisplay(), pages);
    for (HXModelPageInfo* page : pages) {
        if (page->absolutePageIndex() != index) continue;
        auto at = _hosts.find(page);
        if (at != _hosts.end()) return at->second.get();
    }
    RVU_ASSERT_FAILURE("-[HXPageViewProvider pageHostForAbsolutePageIndex:]", "failed to find a page host for page index %lu",
                       static_cast<unsigned long>(index));
    return nullptr;
}

void HXPageViewProvider::enumeratePageHostsUsingBlock(const std::function<void(HXPageLayerAndSubviewHost*)>& block) {
    if (!block) return;
    for (auto& [page, host] : _hosts) block(host.get());
}

// The block runs inside the mutex queue, so it must not call methods that enter it, such as
// layerAndSubviewHostForPageInfo: a serial queue entered synchronously from itself never gets on.
void HXPageViewProvider::syncPerformBlock(const std::function<void()>& block) {
    if (block) obDispatchSync(_mutex.get(), block);
}

// Each call replaces the infos held before, so only the latest display reaches the canvas. The
// flag is needed because an empty list can be held too.
bool HXPageViewProvider::holdInfosForCanvas(const std::vector<Ref<RVDInfo>>& infos) {
    if (_drawingHolds == 0 || _tornDown) return false;
    _heldInfos = infos;
    _hasHeldInfos = true;
    return true;
}

void HXPageViewProvider::popPageDrawingHold() {
    // Two pushes need two pops: the first goes from 2 to 1 and returns, the second reaches 0 and
    // releases. An extra pop stops at 0 before the decrement.
    if (_drawingHolds == 0 || --_drawingHolds > 0 || !_hasHeldInfos) return;
    std::vector<Ref<RVDInfo>> infos = std::move(_heldInfos);
    _heldInfos.clear();
    _hasHeldInfos = false;
    // The held state is already cleared here, so a call back from the delegate or the canvas finds
    // nothing held.
    if (_tornDown || (_delegate && _delegate->pageViewProviderDidReleasePageDrawing(this))) return;
    if (_icc) _icc->setInfosToDisplay(std::move(infos));
}

void HXPageViewProvider::popDisabled() {
    // Without this an unmatched pop would wrap the unsigned count round and leave recycling
    // disabled.
    if (_disabledCount == 0) return;
    if (--_disabledCount == 0 && !waiting()) p_updateRenderedPageHosts();
}

void HXPageViewProvider::canvasDidLayout() {
    if (waiting()) return;
    // Disabling holds back only the recycling here; previews of drawn pages are still dropped.
    if (_disabledCount == 0) p_recyclePageHosts();
    p_updateRenderedPageHosts();
}

void HXPageViewProvider::canvasDidStopScrolling() {
    if (!waiting() && _disabledCount == 0) p_recyclePageHosts();
    p_updateRenderedPageHosts();
}

void HXPageViewProvider::canvasDidLayoutAndRenderOnBackgroundThread() {
    if (waiting() || _disabledCount > 0) return;
    p_recyclePageHosts();
    p_updateRenderedPageHosts();
}

HXPageLayerAndSubviewHost* HXPageViewProvider::layerAndSubviewHostForPageInfo(HXModelPageInfo* page) {
    if (!page) return nullptr;
    HXPageLayerAndSubviewHost* result = nullptr;
    obDispatchSync(_mutex.get(), [&] {
        auto at = _hosts.find(page);
        if (at == _hosts.end()) return;
        result = at->second.get();
        // Unmarking keeps the next recycling pass from tearing down a host that a rep is about to
        // use.
        _recycling.erase(result);
    });
    if (!result) RVU_ASSERT_FAILURE("-[HXPageViewProvider layerAndSubviewHostForPageInfo:]", "invalid nil value for '%s'", "result");
    return result;
}

void HXPageViewProvider::pageLayerAndSubviewHostRecycle(HXPageLayerAndSubviewHost* host) {
    if (!host || _tornDown) return;
    // The host is only marked, not torn down, so a rep that asks for the same page before the next
    // pass gets it back.
    obDispatchSync(_mutex.get(), [&] { _recycling.insert(host); });
}

void HXPageViewProvider::teardown() {
    if (_tornDown) return;
    _drawingHolds = 0;
    _heldInfos.clear();
    _hasHeldInfos = false;
    // This must come before _tornDown is set, as update returns at once afterwards. The empty list
    // marks every host without a rep; one that a rep still holds stays and is reported below.
    update({}, true);
    if (!_hosts.empty())
        RVU_ASSERT_FAILURE("-[HXPageViewProvider teardown]", "there should be no pageHosts left:\n%lu", static_cast<unsigned long>(_hosts.size()));
    _tornDown = true;
    // Reads already started finish before the queues go; their results find no host waiting.
    obDispatchBarrierSync(_previewQueue.get(), [] {});
    obDispatchSync(_mutex.get(), [] {});
    _delegate = nullptr;
}

void HXPageViewProvider::obRegister(OBRegistry& r) {
    using C = HXPageViewProvider;
    r.def<C, OBObject>("HXPageViewProvider")
        .adopts("HXPageLayerAndSubviewHostProvider")
        .adopts("HXPageLayerAndSubviewHostDelegate")
        .exposed("layerAndSubviewHostForPageInfo:", &C::layerAndSubviewHostForPageInfo)
        .exposed("pushDisabled", &C::pushDisabled)
        .exposed("pushPageDrawingHold", &C::pushPageDrawingHold)
        .exposed("popPageDrawingHold", &C::popPageDrawingHold)
        .exposed("popDisabled", &C::popDisabled)
        .exposed("canvasDidLayout", &C::canvasDidLayout)
        .exposed("canvasDidStopScrolling", &C::canvasDidStopScrolling)
        .exposed("teardown", &C::teardown);
}
